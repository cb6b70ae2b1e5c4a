// The update-SQL object of cached updates: the insert, modify and delete statements that write
// one cached change, with ":NAME" parameters for new values and ":OLD_NAME" for old ones. Also
// the scanning of local SQL text that data sets need: parameters, clauses, the single table.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "platform/db/KeptStatement.h"

namespace db {

class Database;
class Statement;

enum class UpdateKind { Modify, Insert, Delete };

// Whether a generated modify statement writes the key column too, or leaves it as it was.
enum class KeyColumn { Written, Kept };

// What writing a change needs of its row.
class UpdateRow {
public:
    virtual ~UpdateRow() = default;
    // The field's value (old: as read or last applied); nullopt when the data set has no such field.
    virtual std::optional<QVariant> fieldValue(const QString& fieldName, bool old) const = 0;
    // The old value of the data set's column read from table.column; nullopt when it has none.
    virtual std::optional<QVariant> oldColumnValue(const QString& table, const QString& column) const = 0;
    // Binds the field's value (NULL for no such field) to the statement's parameter index.
    virtual void bindValue(Statement& statement, int index, const QString& fieldName, bool old) const;
};

class UpdateSql : public QObject {
    Q_OBJECT
public:
    explicit UpdateSql(QObject* parent = nullptr) : QObject(parent) {}

    QStringList InsertSQL;
    QStringList ModifySQL;
    QStringList DeleteSQL;

    // Fills the three statements for a row of the table with these columns, found by the old
    // values of its key columns (":OLD_NAME"): insert and modify write every column (the modify
    // leaves the key alone when it is kept), delete removes the row the key names.
    void Generate(const QString& table, const QStringList& columns, const QStringList& key,
                  KeyColumn keyColumn = KeyColumn::Written);

    QStringList& SQL(UpdateKind kind);
    const QStringList& SQL(UpdateKind kind) const;

    // Runs the statement of the kind for the row. A modify or delete first reads the stored row
    // by the statement's WHERE clause: when there is none, or its columns differ from the row's
    // old values, or the statement changes nothing, it raises db::Error RecordChanged.
    void Apply(Database& database, UpdateKind kind, const UpdateRow& row) const;

    // A statement parameter as bound: the field it names, and whether its old value.
    struct BoundParameter {
        QString field;
        bool old = false;
    };

private:
    // The parameters of each kind's statement, worked out once for its text, and the statement
    // kept prepared for the rows after.
    struct ParameterPlan {
        QStringList lines; // a copy: while it shares the statement's lines, they are unchanged
        QString sql;
        std::vector<BoundParameter> parameters;
        KeptStatement statement;
    };
    mutable ParameterPlan plans_[3];
};

namespace sqltext {

// The ":NAME" parameters outside literals, quoted names and comments, each name once.
QStringList parameterNames(const QString& sql);
// Position of the keyword outside literals, quoted names and parentheses; -1 when absent.
qsizetype findKeyword(const QString& sql, QStringView keyword, qsizetype from = 0);
// The condition after the top-level WHERE (up to GROUP, ORDER and the like); empty when none.
QString whereClause(const QString& sql);
// The table an UPDATE, DELETE FROM or INSERT INTO statement writes, as written; empty otherwise.
QString statementTable(const QString& sql);
// For a plain SELECT from one table (no DISTINCT, join, grouping or union), the text with
// column prepended to the select list; empty for any other statement.
QString withLeadingColumn(const QString& sql, const QString& column);

} // namespace sqltext

} // namespace db
