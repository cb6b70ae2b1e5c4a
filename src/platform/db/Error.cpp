#include "Error.h"

#include <sqlite3.h>

namespace db {

Error::Error(int code, const QString& message, const QString& sql, int native)
    : std::runtime_error((message + (sql.isEmpty() ? QString() : QStringLiteral("\nSQL: ") + sql)).toStdString()),
      code_(code), native_(native), message_(message), sql_(sql)
{
}

Error Error::fromSqlite(int extendedCode, const QString& message, const QString& sql)
{
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return Error(KeyViolation, message, sql);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
    case SQLITE_CONSTRAINT_TRIGGER:
        return Error(ReferencedRecord, message, sql);
    case SQLITE_TOOBIG:
        return Error(RecordTooBig, message, sql);
    default:
        break;
    }
    switch (extendedCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Error(TablesOpen, message, sql);
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
        return Error(OpenFailed, message, sql, extendedCode);
    default:
        return Error(InvalidSql, message, sql, extendedCode);
    }
}

} // namespace db
