// One prepared statement of local SQL: translated, parameters bound by ":NAME" or position,
// stepped row by row. Values are written the engine's way: empty texts and dates become NULL,
// dates ISO text. The prepared form comes from and goes back to the connection's statement
// cache; the literals of WHERE comparisons are bound as parameters (db::liftLiterals), so a
// statement built anew for each row is prepared once.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/db/LiteralLift.h"
#include "platform/db/StatementCache.h"

struct sqlite3_stmt;

namespace db {

class Database;
namespace detail {
struct RawValue;
}

class Statement {
public:
    // Prepares the first statement of the text; raises db::Error on a syntax error.
    Statement(Database& database, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    QString sql() const { return sql_; }
    sqlite3_stmt* handle() const { return stmt_; }

    int parameterCount() const;
    // The parameter's name without its colon; empty for a positional "?".
    QString parameterName(int index) const;
    int parameterIndex(const QString& name) const; // -1 when absent
    void bind(int index, const QVariant& value);
    // The values of literals the caller wrote as "?", bound in their order as the statement's own
    // lifting binds its literals (and again after each reset), in place of those bound before;
    // raises db::Error unless the text has exactly as many parameters.
    void bindLiterals(std::vector<LiftedValue> values);
    // A cell of a data set as it is stored (see Field::PlainCell).
    void bindCell(int index, const detail::RawValue& cell);
    void bind(const QString& name, const QVariant& value);

    // Advances to the next row; false when the statement is done.
    bool step();
    void reset();
    // Back to the start, the parameters keeping their values (a statement run again with all of
    // them bound anew).
    void rewind();
    // Steps to the end; returns the rows changed.
    int execute();

    int columnCount() const;
    QString columnName(int column) const;
    QString columnDeclType(int column) const;
    // Name, declared type and origin of every column, read once for each prepared form.
    const std::vector<ColumnInfo>& columns() const;
    bool isNull(int column) const;
    QVariant value(int column) const;
    QString text(int column) const;

    // The value as SQLite stores it: empty texts become NULL, dates become ISO text.
    static QVariant storageValue(const QVariant& value);

private:
    void prepare(const QByteArray& text);
    void prepareLocal(const std::shared_ptr<StatementCache>& cache);
    void bindLifted();

    Database& database_;
    QString sql_;
    sqlite3_stmt* stmt_ = nullptr;
    std::weak_ptr<StatementCache> cache_;
    QByteArray cacheKey_; // empty: not kept after use
    std::vector<LiftedValue> lifted_;
    bool ownLiterals_ = false; // lifted_ holds the literals of the statement's own text
    // The first 64 parameters bound to a value since the bindings were last cleared (a statement
    // prepared or taken from the cache has them all NULL): binding NULL to another is a no-op.
    quint64 valued_ = 0;
    void noteBinding(int index, bool null);
    bool changesSchema_ = false;
    mutable ColumnInfos columns_;
    mutable ParameterNames parameters_;
};

} // namespace db
