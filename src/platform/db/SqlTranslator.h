// Translation of the local SQL the program builds into SQLite's dialect. Only the
// constructs SQLite lacks are rewritten; text inside string literals is never touched
// (except a literal that is exactly an 'MM/DD/YYYY' date, which becomes 'YYYY-MM-DD').
#pragma once

#include <QString>

namespace db {

QString translateSql(const QString& localSql);

} // namespace db
