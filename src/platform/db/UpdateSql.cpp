// The update-SQL object and the scanning of local SQL text.
#include "UpdateSql.h"

#include <sqlite3.h>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/SqlScanner.h"
#include "platform/db/Statement.h"

namespace db {

namespace sqltext {

namespace {

using sqlscan::Kind;

// A token with the number of parentheses around it; blanks and comments are dropped.
struct Token {
    Kind kind;
    // Offsets into the scanned text, the end exclusive, so that callers can cut the original and
    // keep the blanks and comments inside the piece.
    qsizetype begin;
    qsizetype end;
    int depth;
};

// An opening parenthesis is stored before the depth rises and a closing one after it falls, so
// both carry the outer depth: in "A (B) C" only B gets 1. An unmatched closing one leaves the
// depth at 0, and the words after it still count as top level.
std::vector<Token> tokens(QStringView sql)
{
    std::vector<Token> out;
    int depth = 0;
    for (const sqlscan::Token& t : sqlscan::tokenize(sql)) {
        if (t.kind == Kind::Space || t.kind == Kind::Comment)
            continue;
        const bool punct = t.kind == Kind::Punct;
        if (punct && sql[t.begin] == u')')
            depth = std::max(0, depth - 1);
        out.push_back({t.kind, t.begin, t.end, depth});
        if (punct && sql[t.begin] == u'(')
            ++depth;
    }
    return out;
}

QStringView textOf(QStringView sql, const Token& t) { return sql.mid(t.begin, t.end - t.begin); }

bool isWord(QStringView sql, const Token& t, QStringView word)
{
    return t.kind == Kind::Word && textOf(sql, t).compare(word, Qt::CaseInsensitive) == 0;
}

bool isTopWord(QStringView sql, const Token& t, std::initializer_list<QStringView> words)
{
    if (t.depth != 0 || t.kind != Kind::Word)
        return false;
    for (QStringView w : words)
        if (isWord(sql, t, w))
            return true;
    return false;
}

// Keywords that end a FROM or WHERE clause.
constexpr std::initializer_list<QStringView> clauseEnds = {u"WHERE", u"GROUP", u"ORDER", u"HAVING", u"UNION",
                                                           u"INTERSECT", u"EXCEPT", u"LIMIT", u"PLAN"};

} // namespace

QStringList parameterNames(const QString& sql)
{
    QStringList names;
    for (const Token& t : tokens(sql))
        if (t.kind == Kind::Parameter && sql[t.begin] == u':') {
            const QString name = sql.mid(t.begin + 1, t.end - t.begin - 1);
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
        }
    return names;
}

// The text is scanned from its start even when the search begins later, since the depth at that
// point depends on what stands before it.
qsizetype findKeyword(const QString& sql, QStringView keyword, qsizetype from)
{
    for (const Token& t : tokens(sql))
        if (t.begin >= from && t.depth == 0 && isWord(sql, t, keyword))
            return t.begin;
    return -1;
}

// Only words outside parentheses open or close the clause, so the WHERE or ORDER of a subselect
// stays inside it. "UPDATE T SET A = 1 WHERE B = 2" gives "B = 2"; without a closing keyword the
// clause runs to the end of the text.
QString whereClause(const QString& sql)
{
    const auto all = tokens(sql);
    qsizetype begin = -1;
    for (const Token& t : all) {
        if (begin < 0) {
            if (t.depth == 0 && isWord(sql, t, u"WHERE"))
                begin = t.end;
        } else if (isTopWord(sql, t, clauseEnds)) {
            return sql.mid(begin, t.begin - begin).trimmed();
        }
    }
    return begin < 0 ? QString() : sql.mid(begin).trimmed();
}

// The name is returned just as its token is written, so that checkStoredRow can put it into a new
// SELECT. Statements other than UPDATE, DELETE FROM and INSERT INTO give an empty result.
QString statementTable(const QString& sql)
{
    const auto all = tokens(sql);
    if (all.size() < 2)
        return {};
    size_t name = 0;
    if (isWord(sql, all[0], u"UPDATE"))
        name = 1;
    else if ((isWord(sql, all[0], u"DELETE") && isWord(sql, all[1], u"FROM"))
             || (isWord(sql, all[0], u"INSERT") && isWord(sql, all[1], u"INTO")))
        name = 2;
    if (name == 0 || name >= all.size() || (all[name].kind != Kind::Word && all[name].kind != Kind::Identifier))
        return {};
    return textOf(sql, all[name]).toString();
}

// Turns "SELECT A FROM T" with column ID into "SELECT ID, A FROM T", or returns a null string when
// the text is not a plain read of one table. DISTINCT, grouping and set operations are refused
// because one more column could change the rows or make the joined parts differ in width.
QString withLeadingColumn(const QString& sql, const QString& column)
{
    const auto all = tokens(sql);
    if (all.size() < 4 || !isWord(sql, all[0], u"SELECT") || isWord(sql, all[1], u"DISTINCT"))
        return {};
    size_t from = 0;
    for (size_t i = 1; i < all.size(); ++i) {
        if (isTopWord(sql, all[i], {u"GROUP", u"HAVING", u"UNION", u"INTERSECT", u"EXCEPT"}))
            return {};
        if (from == 0 && all[i].depth == 0 && isWord(sql, all[i], u"FROM"))
            from = i;
    }
    if (from == 0)
        return {};
    // One table, optionally with an alias: "T", "T A", "T AS A".
    size_t i = from + 1;
    // Counts the table and its alias but not AS, so "T AS A" gives 2. A comma is no name and JOIN
    // is excluded, which refuses a second table.
    size_t names = 0;
    for (; i < all.size() && !isTopWord(sql, all[i], clauseEnds); ++i) {
        const bool name = all[i].kind == Kind::Identifier || (all[i].kind == Kind::Word && !isWord(sql, all[i], u"JOIN"));
        if (!name)
            return {};
        if (!isWord(sql, all[i], u"AS"))
            ++names;
    }
    if (names < 1 || names > 2)
        return {};
    return sql.left(all[0].end) + u' ' + column + u',' + sql.mid(all[0].end);
}

} // namespace sqltext

void UpdateRow::bindValue(Statement& statement, int index, const QString& fieldName, bool old) const
{
    statement.bind(index, fieldValue(fieldName, old).value_or(QVariant()));
}

namespace {

Error recordChanged(const QString& sql)
{
    return Error(RecordChanged, QStringLiteral("Record changed or deleted by another user"), sql);
}

// ":NAME" stands for the new value of the field NAME and ":OLD_NAME" for its old value.
std::vector<UpdateSql::BoundParameter> boundParameters(const Statement& statement)
{
    std::vector<UpdateSql::BoundParameter> parameters;
    // The position in the list is the parameter's index, so a nameless parameter gets an entry
    // too; skipping it would shift the values after it.
    for (int i = 0; i < statement.parameterCount(); ++i) {
        const QString name = statement.parameterName(i);
        const bool old = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        parameters.push_back({old ? name.mid(4) : name, old});
    }
    return parameters;
}

// Binds each parameter to its field's value; a parameter naming no field stays NULL.
void bindRow(Statement& statement, const UpdateRow& row, const std::vector<UpdateSql::BoundParameter>& parameters)
{
    for (size_t i = 0; i < parameters.size(); ++i)
        row.bindValue(statement, int(i), parameters[i].field, parameters[i].old);
}

// Reads the names from the statement itself. The SELECT of checkStoredRow needs this: it holds
// only the parameters of the WHERE clause, at other positions than in the full update.
void bindRow(Statement& statement, const UpdateRow& row) { bindRow(statement, row, boundParameters(statement)); }

bool isNumber(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double;
}

// Whether a stored value equals a value of the data set, compared as the engine stores them.
bool sameStored(QVariant stored, const QVariant& mine)
{
    // Both sides take their stored form first, so an empty text equals NULL. The order of the
    // tests matters: NULL equals only NULL, two numbers compare by value, so 1 equals 1.0, bytes
    // come next, and the rest compares as text, so the number 5 equals the text "5".
    stored = Statement::storageValue(stored);
    const QVariant other = Statement::storageValue(mine);
    if (!stored.isValid() || !other.isValid())
        return stored.isValid() == other.isValid();
    if (isNumber(stored) && isNumber(other))
        return stored.toDouble() == other.toDouble();
    if (stored.typeId() == QMetaType::QByteArray || other.typeId() == QMetaType::QByteArray)
        return stored.toByteArray() == other.toByteArray();
    return stored.toString() == other.toString();
}

// Reads the stored row the statement addresses and compares it with the row's old values, so
// that a change made meanwhile by someone else is never overwritten silently.
void checkStoredRow(Database& database, const QString& sql, const UpdateRow& row)
{
    // Without a WHERE clause or a recognised table there is no row to look up and the comparison
    // is passed over; the count of changed rows in Apply is then the remaining test.
    const QString where = sqltext::whereClause(sql);
    const QString table = sqltext::statementTable(sql);
    if (where.isEmpty() || table.isEmpty())
        return;
    Statement select(database, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + where);
    bindRow(select, row);
    if (!select.step())
        throw recordChanged(sql);
    // Only the first row found is compared, and columns without an old value in the row are left
    // out. SQLite gives no table name for a column that is an expression.
    for (int i = 0; i < select.columnCount(); ++i) {
        const char* origin = sqlite3_column_table_name(select.handle(), i);
        const auto old = row.oldColumnValue(origin ? QString::fromUtf8(origin) : QString(), select.columnName(i));
        if (old && !sameStored(select.value(i), *old))
            throw recordChanged(sql);
    }
}

} // namespace

// For table T, columns ID and NAME and key ID, the update sets "NAME = :NAME" where "ID =
// :OLD_ID"; KeyColumn::Written adds "ID = :ID". The WHERE goes by the old key, so the row is found
// even when the update changes that key.
void UpdateSql::Generate(const QString& table, const QStringList& columns, const QStringList& key, KeyColumn keyColumn)
{
    QStringList values, sets, where;
    for (const QString& column : columns) {
        values << QLatin1Char(':') + column;
        if (keyColumn == KeyColumn::Written || !key.contains(column, Qt::CaseInsensitive))
            sets << QStringLiteral("  ") + column + QStringLiteral(" = :") + column + QLatin1Char(',');
    }
    if (!sets.isEmpty())
        sets.last().chop(1);
    for (const QString& column : key)
        where << (where.isEmpty() ? QStringLiteral("  ") : QStringLiteral("  AND ")) + column + QStringLiteral(" = :OLD_") +
                     column;
    InsertSQL = {QStringLiteral("INSERT INTO ") + table, QStringLiteral("  (") + columns.join(QStringLiteral(", ")) + u')',
                 QStringLiteral("VALUES"), QStringLiteral("  (") + values.join(QStringLiteral(", ")) + u')'};
    ModifySQL = QStringList{QStringLiteral("UPDATE ") + table, QStringLiteral("SET")} + sets +
                QStringList{QStringLiteral("WHERE")} + where;
    DeleteSQL = QStringList{QStringLiteral("DELETE FROM ") + table, QStringLiteral("WHERE")} + where;
}

QStringList& UpdateSql::SQL(UpdateKind kind)
{
    return kind == UpdateKind::Insert ? InsertSQL : kind == UpdateKind::Modify ? ModifySQL : DeleteSQL;
}

const QStringList& UpdateSql::SQL(UpdateKind kind) const { return const_cast<UpdateSql*>(this)->SQL(kind); }

void UpdateSql::Apply(Database& database, UpdateKind kind, const UpdateRow& row) const
{
    ParameterPlan& plan = plans_[int(kind)];
    const QStringList& lines = SQL(kind);
    // The plan's copy shares its buffer with the list it came from, so an edit of that list
    // detaches it to a new address. Same address and size thus mean unchanged lines, with no texts
    // compared; an empty sql marks a plan not filled yet.
    const bool planned = plan.lines.constData() == lines.constData() && plan.lines.size() == lines.size() && !plan.sql.isEmpty();
    const QString sql = planned ? plan.sql : lines.join(QLatin1Char('\n')).trimmed();
    if (sql.isEmpty())
        throw Error(InvalidSql, QStringLiteral("No update statement for this kind of change"));
    if (kind != UpdateKind::Insert)
        checkStoredRow(database, sql, row);
    const KeptStatement::Use statement = plan.statement.use(database, sql);
    // The parameters are read anew when the lines changed or their number differs from the
    // prepared statement's, since bindRow goes by position.
    if (!planned || plan.parameters.size() != size_t(statement->parameterCount())) {
        plan.lines = lines;
        plan.sql = sql;
        plan.parameters = boundParameters(*statement);
    }
    bindRow(*statement, row, plan.parameters);
    // An update or delete that changes no row is taken as a row gone or rekeyed since it was read;
    // an insert is not judged by its count.
    if (statement->execute() == 0 && kind != UpdateKind::Insert)
        throw recordChanged(sql);
}

} // namespace db
