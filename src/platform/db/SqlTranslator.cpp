#include "SqlTranslator.h"

namespace db {

// Placeholder until the translator lands: passes the text through.
QString translateSql(const QString& localSql) { return localSql; }

} // namespace db
