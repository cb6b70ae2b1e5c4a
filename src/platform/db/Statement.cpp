/*
 * Runs one SQLite statement from its text to its rows. The constructor takes a prepared form from
 * the connection's cache, or translates the text, lifts its literals and prepares it; the caller
 * then binds, steps and reads columns, and the destructor gives the form back to the cache or
 * finalizes it. Parameter indexes count from 0 here and from 1 in SQLite. Failures of preparing,
 * stepping and the caller's binds are thrown as Error with the text the caller wrote, not the
 * translated one.
 */
#include "Statement.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <sqlite3.h>

#include "Database.h"
#include "DateLiteral.h"
#include "Error.h"
#include "DataSet.h"
#include "SqlTranslator.h"
#include "StatementCache.h"

namespace db {

namespace {
// Statements worth keeping: those a program runs again with other values.
bool keepable(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t'))
        ++i;
    for (const char* word : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "REPLACE"})
        if (sqlite3_strnicmp(text.constData() + i, word, int(qstrlen(word))) == 0)
            return true;
    return false;
}
} // namespace

Statement::Statement(Database& database, const QString& sql) : database_(database), sql_(sql)
{
    database_.handle(); // raises while the connection is closed
    const std::shared_ptr<StatementCache> cache = database_.statementCache();
    if (const QByteArray* known = cache ? cache->knownText(sql) : nullptr) {
        // A text run before without literals: no translating and scanning again.
        cache_ = cache;
        // The text is copied because it is needed until the destructor, which files the form under
        // it again.
        cacheKey_ = *known;
        PreparedForm kept = cache->take(cacheKey_);
        stmt_ = kept.statement;
        columns_ = std::move(kept.columns);
        parameters_ = std::move(kept.parameters);
        if (!stmt_)
            prepare(cacheKey_);
    } else {
        prepareLocal(cache);
    }
    changesSchema_ = Database::changesSchema(sqlite3_sql(stmt_));
    // Set once, before bindLiterals can fill lifted_ as well: it tells values lifted from this
    // statement's own text from values handed in later.
    ownLiterals_ = !lifted_.empty();
    bindLifted();
}

// The lifted text is the cache key, so "ID = 'A17'" and "ID = 'B02'" both look for the form of "ID
// = ?". Translation comes first, since lifting works on the text SQLite will get.
void Statement::prepareLocal(const std::shared_ptr<StatementCache>& cache)
{
    const QString translated = translateSql(sql_);
    LiftedSql lifted = liftLiterals(translated);
    const QByteArray text = lifted.text.toUtf8();
    if (cache && keepable(text)) {
        cache_ = cache;
        cacheKey_ = text;
        PreparedForm kept = cache->take(text);
        stmt_ = kept.statement;
        columns_ = std::move(kept.columns);
        parameters_ = std::move(kept.parameters);
    }
    if (!stmt_) {
        try {
            prepare(text);
        } catch (const Error&) {
            if (lifted.values.empty())
                throw;
            // The text as written gives the error its own words.
            cacheKey_.clear();
            // From here the statement runs with its literals in place. The key was cleared so that
            // the destructor does not file this form under the lifted text, and the values go
            // because the text has no "?" to take them.
            lifted.values.clear();
            prepare(translated.toUtf8());
        }
    }
    lifted_ = std::move(lifted.values);
    // Only a text without lifted values is noted: the short way through the constructor binds
    // none, so a noted text with literals would run without them. A key is set only where there is
    // a cache, so the pointer holds here.
    if (!cacheKey_.isEmpty() && lifted_.empty())
        cache->noteText(sql_, cacheKey_);
}

void Statement::prepare(const QByteArray& text)
{
    sqlite3* handle = database_.handle();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK) {
        // The error is built before the finalize, because the code and message belong to the
        // connection and a later call on it may replace them.
        const Error error = Error::fromSqlite(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)), sql_);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw error;
    }
    // SQLite reports success but gives no statement for a text of nothing but blanks or comments.
    if (!stmt_)
        throw Error(InvalidSql, QStringLiteral("Empty statement"), sql_);
}

// Keeps one bit per parameter in valued_, set while it holds a value; index 3 is the bit of value
// 8. bindCell takes a clear bit to mean that the parameter is null already. Indexes from 64 on
// have no bit, and bindCell binds them every time.
void Statement::noteBinding(int index, bool null)
{
    if (index >= 64)
        return;
    if (null)
        valued_ &= ~(quint64(1) << index);
    else
        valued_ |= quint64(1) << index;
}

// SQLITE_STATIC makes SQLite read the text straight from lifted_ without a copy. The strings must
// therefore stay alive and unchanged as long as they are bound; whoever replaces lifted_ has to
// call this again before the next step.
void Statement::bindLifted()
{
    for (size_t i = 0; i < lifted_.size(); ++i) {
        const LiftedValue& value = lifted_[i];
        const int slot = int(i) + 1;
        noteBinding(int(i), false);
        if (value.integer)
            sqlite3_bind_int64(stmt_, slot, value.number);
        else
            sqlite3_bind_text(stmt_, slot, value.text.constData(), int(value.text.size()), SQLITE_STATIC);
    }
}

Statement::~Statement()
{
    // The cache is held weakly, so a statement may outlive it; then, or without a key, the form is
    // finalized here. The column and parameter lists travel with the form and spare the next user
    // reading them again.
    if (const std::shared_ptr<StatementCache> cache = cacheKey_.isEmpty() ? nullptr : cache_.lock())
        cache->keep(cacheKey_, {stmt_, std::move(columns_), std::move(parameters_)});
    else
        sqlite3_finalize(stmt_);
}

// Lifted literals are no parameters of the caller's: a statement with them has none of its own.
int Statement::parameterCount() const { return lifted_.empty() ? sqlite3_bind_parameter_count(stmt_) : 0; }

// Reads all names at the first call. The mark in front is cut off, so ":ID" is found as "ID"; a
// bare "?" has an empty name. An index out of range gives an empty text too, a negative one
// because it turns into a huge size_t.
QString Statement::parameterName(int index) const
{
    if (!parameters_) {
        auto names = std::make_shared<std::vector<QString>>();
        for (int i = 0; i < sqlite3_bind_parameter_count(stmt_); ++i) {
            const char* name = sqlite3_bind_parameter_name(stmt_, i + 1);
            names->push_back(name ? QString::fromUtf8(name + 1) : QString());
        }
        parameters_ = std::move(names);
    }
    return size_t(index) < parameters_->size() ? parameters_->at(size_t(index)) : QString();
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

// Brings a value into the form the tables hold; an invalid QVariant stands for NULL. Dates and
// times become text, with the fraction of a second dropped, and empty texts and empty byte arrays
// become NULL.
QVariant Statement::storageValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return textOrNull(value.toString());
    case QMetaType::QDate:
        return textOrNull(isoDateText(value.toDate()));
    case QMetaType::QTime:
        return textOrNull(value.toTime().toString(QStringLiteral("HH:mm:ss")));
    case QMetaType::QDateTime:
        return textOrNull(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::Bool:
        // A Bool is stored as one of these two texts, so a condition on such a column has to
        // compare with the text and not with 1 or 0.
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
    noteBinding(index, !value.isValid());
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
            // SQLITE_TRANSIENT has SQLite copy the bytes, which are gone at the end of this block;
            // the text below needs the same.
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

// For a statement written with "?" whose values come from a lifted text elsewhere. The counts must
// match: two "?" and one value raise an error. It may be called again with other values, but not
// on a statement that lifted literals of its own.
void Statement::bindLiterals(std::vector<LiftedValue> values)
{
    if (ownLiterals_ || sqlite3_bind_parameter_count(stmt_) != int(values.size()))
        throw Error(InvalidSql, QStringLiteral("%1 values for the statement's parameters").arg(values.size()), sql_);
    lifted_ = std::move(values);
    bindLifted();
}

// Binds a raw cell without going through QVariant or storageValue, so no value is reshaped on the
// way. The bytes need to last only for the call, as SQLite copies them.
void Statement::bindCell(int index, const detail::RawValue& cell)
{
    // A null for a parameter that is null already needs no call, which spares work on rows with
    // many empty columns.
    if (cell.kind == detail::NullCell && index < 64 && !(valued_ & (quint64(1) << index)))
        return;
    int rc = SQLITE_OK;
    const int slot = index + 1;
    noteBinding(index, cell.kind == detail::NullCell);
    switch (cell.kind) {
    case detail::IntCell:
        rc = sqlite3_bind_int64(stmt_, slot, cell.integer);
        break;
    case detail::RealCell:
        rc = sqlite3_bind_double(stmt_, slot, cell.real);
        break;
    case detail::TextCell:
        rc = sqlite3_bind_text(stmt_, slot, cell.data, int(cell.size), SQLITE_TRANSIENT);
        break;
    case detail::BlobCell:
        rc = sqlite3_bind_blob(stmt_, slot, cell.data, int(cell.size), SQLITE_TRANSIENT);
        break;
    default:
        rc = sqlite3_bind_null(stmt_, slot);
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
    // A write never runs outside the transaction SQLite ended under it.
    if (database_.transactionLost() && !sqlite3_stmt_readonly(stmt_))
        database_.checkTransaction();
    const int rc = sqlite3_step(stmt_);
    // Done whether or not the step succeeded, and before the error below is thrown.
    if (changesSchema_)
        database_.forgetStatements();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3* handle = sqlite3_db_handle(stmt_);
    const Error error =
        Error::fromSqlite(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)), sql_);
    // Called only after the error was read, since work on the connection could replace its
    // message.
    database_.noteStatementEnd();
    throw error;
}

// The order matters: SQLite takes new bindings only after the reset, and valued_ is cleared before
// bindLifted sets the bits of the lifted values again. The caller's own parameters are all null
// afterwards.
void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    valued_ = 0;
    bindLifted();
}

// Unlike reset it leaves the bindings and valued_ alone, so the next run needs only the values
// that change. SQLite refuses to bind to a statement that was stepped and not yet reset.
void Statement::rewind() { sqlite3_reset(stmt_); }

// Runs to the end and drops any rows. The count is the connection's for its latest INSERT, UPDATE
// or DELETE, so it means something only after one of these. The statement is not rewound here.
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
    // SQLite has no declared type for an expression such as COUNT(*), and the result is then
    // empty.
    const char* type = sqlite3_column_decltype(stmt_, column);
    return type ? QString::fromUtf8(type) : QString();
}

const std::vector<ColumnInfo>& Statement::columns() const
{
    // A form SQLite prepared again after another connection changed the schema may have others.
    if (!columns_ || int(columns_->size()) != columnCount()) {
        auto read = std::make_shared<std::vector<ColumnInfo>>();
        for (int i = 0; i < columnCount(); ++i) {
            // Both names are null for a column that is computed and not read from a table. SQLite
            // offers these calls only when built with SQLITE_ENABLE_COLUMN_METADATA.
            const char* table = sqlite3_column_table_name(stmt_, i);
            const char* origin = sqlite3_column_origin_name(stmt_, i);
            read->push_back({columnName(i), columnDeclType(i), table ? QString::fromUtf8(table) : QString(),
                             origin ? QString::fromUtf8(origin) : QString()});
        }
        columns_ = std::move(read);
    }
    return *columns_;
}

// To be asked before text() on the same column: once SQLite has converted a value, the type it
// reports is undefined.
bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

QVariant Statement::value(int column) const
{
    // The type is that of the value in this row, not the declared one, so one column can give
    // different types from row to row.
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
    // The text is fetched before its length, because fetching may convert the value, and the
    // length has to be that of the UTF-8 result. NULL gives a null QString, and a number its
    // digits.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column)) : QString();
}

} // namespace db
