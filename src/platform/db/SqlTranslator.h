// Translation of the local SQL the program builds into SQLite's dialect. Only the
// constructs SQLite lacks are rewritten; text inside string literals is never touched, so a
// text shaped like a date stays that text (dates come into SQL through db::dateLiteral).
#pragma once

#include <QString>

namespace db {

// Rewrites SUBSTRING(x FROM a [FOR b]), EXTRACT(YEAR|MONTH|DAY|HOUR|MINUTE|SECOND FROM x),
// and quoted table file names ("NAME.DB") to the bare name. A text holding none of
// these comes back unchanged at the cost of one scan; translations are cached per thread.
QString translateSql(const QString& localSql);

} // namespace db
