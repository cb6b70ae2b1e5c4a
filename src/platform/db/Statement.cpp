#include "Statement.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <sqlite3.h>

#include "Database.h"
#include "Error.h"
#include "SqlTranslator.h"

namespace db {

Statement::Statement(Database& database, const QString& sql) : database_(database), sql_(sql)
{
    const QByteArray text = translateSql(sql).toUtf8();
    sqlite3* handle = database_.handle();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK) {
        const Error error = Error::fromSqlite(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)), sql);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw error;
    }
    if (!stmt_)
        throw Error(InvalidSql, QStringLiteral("Empty statement"), sql);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

QString Statement::parameterName(int index) const
{
    const char* name = sqlite3_bind_parameter_name(stmt_, index + 1);
    return name ? QString::fromUtf8(name + 1) : QString();
}

int Statement::parameterIndex(const QString& name) const
{
    for (int i = 0; i < parameterCount(); ++i)
        if (parameterName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {
// An empty text is no value; nor is a null date, whose text is empty (Qt 6 variants holding
// one are not null themselves).
QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }
} // namespace

QVariant Statement::storageValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return textOrNull(value.toString());
    case QMetaType::QDate:
        return textOrNull(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QTime:
        return textOrNull(value.toTime().toString(QStringLiteral("HH:mm:ss")));
    case QMetaType::QDateTime:
        return textOrNull(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::QByteArray:
        return value.toByteArray().isEmpty() ? QVariant() : value;
    default:
        return value;
    }
}

void Statement::bind(int index, const QVariant& raw)
{
    const QVariant value = storageValue(raw);
    int rc = SQLITE_OK;
    const int slot = index + 1;
    if (!value.isValid()) {
        rc = sqlite3_bind_null(stmt_, slot);
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            rc = sqlite3_bind_int64(stmt_, slot, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, slot, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(stmt_, slot, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, slot, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        throw Error::fromSqlite(rc, QStringLiteral("Cannot bind parameter %1").arg(index + 1), sql_);
}

void Statement::bind(const QString& name, const QVariant& value)
{
    const int index = parameterIndex(name);
    if (index < 0)
        throw Error(InvalidSql, QStringLiteral("Parameter %1 not found").arg(name), sql_);
    bind(index, value);
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3* handle = sqlite3_db_handle(stmt_);
    throw Error::fromSqlite(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)), sql_);
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::execute()
{
    while (step()) {
    }
    return sqlite3_changes(sqlite3_db_handle(stmt_));
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(stmt_, column)); }

QString Statement::columnDeclType(int column) const
{
    const char* type = sqlite3_column_decltype(stmt_, column);
    return type ? QString::fromUtf8(type) : QString();
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, column));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt_, column)));
    }
    case SQLITE_NULL:
        return {};
    default:
        return QVariant(text(column));
    }
}

QString Statement::text(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column)) : QString();
}

} // namespace db
