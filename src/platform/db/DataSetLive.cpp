// Live writes of a data set.
#include "DataSetLive.h"

#include <QStringList>
#include <sqlite3.h>

#include "platform/db/DataSetStore.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"

namespace db::detail {

namespace {

// Writes one changed row of a live result to its table and reads it back. writeLive picks the
// columns to write, builds the statement, binds the new values and then the row condition, and
// executes it. The condition tests the row id and the old value of each writable column, so an
// update or delete that hits no row means the record changed meanwhile and raises an error. The
// SQL text and the bindings are built separately and must keep the same column order and the same
// treatment of NULL cells.
Error recordChangedError(const QString& sql)
{
    return Error(RecordChanged, QStringLiteral("Record changed or deleted by another user"), sql);
}

// "rowid = ?" and one test per column that the row still holds what was read. The engine
// reads an empty text as NULL, so NULL also stands for an empty text or blob.
QString rowCondition(const ResultStore& s, const std::vector<int>& columns, quint32 oldRow)
{
    QStringList tests{QStringLiteral("rowid = ?")};
    for (int c : columns) {
        const QString name = quotedName(s.columns[size_t(c)].origin);
        // The NULL test has no placeholder, so bindRowCondition must skip exactly these columns,
        // or the later values would shift.
        tests << (s.kind(oldRow, c) == NullCell ? QStringLiteral("(%1 IS NULL OR length(%1) = 0)").arg(name)
                                                : name + QStringLiteral(" IS ?"));
    }
    return tests.join(QStringLiteral(" AND "));
}

void bindRowCondition(Statement& statement, int& index, const ResultStore& s, const std::vector<int>& columns,
                      quint32 oldRow)
{
    // The index carries on from the values bound before; it is 0 for a delete.
    statement.bind(index++, s.variant(oldRow, s.hidden));
    for (int c : columns)
        if (s.kind(oldRow, c) != NullCell)
            statement.bind(index++, s.variant(oldRow, c));
}

// Reads the written columns of the row back from the table by its row id.
void readBack(Database& database, ResultStore& s, const std::vector<int>& columns, quint32 row)
{
    if (columns.empty())
        return;
    QStringList names;
    for (int c : columns)
        names << quotedName(s.columns[size_t(c)].origin);
    Statement statement(database, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                      .arg(names.join(u','), quotedName(s.liveTable)));
    statement.bind(0, s.variant(row, s.hidden));
    if (!statement.step())
        return;
    for (size_t i = 0; i < columns.size(); ++i)
        s.readCell(row, columns[i], statement.handle(), int(i));
}

} // namespace

void writeLive(Database& database, ResultStore& s, const std::vector<int>& columns, quint32 row, quint32 oldRow,
               UpdateKind kind)
{
    const QString table = quotedName(s.liveTable);
    std::vector<int> written;
    // An insert leaves out NULL cells so that the table's defaults apply; an update names only the
    // cells that differ from the old row.
    for (int c : columns)
        if (kind == UpdateKind::Modify ? !s.sameCell(row, oldRow, c) : kind == UpdateKind::Insert && s.kind(row, c) != NullCell)
            written.push_back(c);
    QStringList names;
    for (int c : written)
        names << quotedName(s.columns[size_t(c)].origin);
    QString sql;
    switch (kind) {
    case UpdateKind::Delete:
        sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, rowCondition(s, columns, oldRow));
        break;
    case UpdateKind::Modify:
        // Without a changed cell there is no valid SET list, and nothing is sent to the table.
        if (written.empty())
            return;
        sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                  .arg(table, names.join(QStringLiteral(" = ?, ")), rowCondition(s, columns, oldRow));
        break;
    case UpdateKind::Insert:
        // SQLite accepts no empty column list, so a row with only NULL cells needs the DEFAULT
        // VALUES form.
        sql = written.empty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(table, names.join(u','), QStringList(qsizetype(written.size()), QStringLiteral("?")).join(u','));
        break;
    }
    Statement statement(database, sql);
    int index = 0;
    // Changing A from 1 to 2 while B is NULL gives, quoting aside, SET A = ? WHERE rowid = ? AND A
    // IS ? AND (B IS NULL OR length(B) = 0), bound as 2, the row id, 1.
    if (kind != UpdateKind::Delete)
        for (int c : written)
            statement.bind(index++, s.variant(row, c));
    if (kind != UpdateKind::Insert)
        bindRowCondition(statement, index, s, columns, oldRow);
    if (statement.execute() == 0 && kind != UpdateKind::Insert)
        throw recordChangedError(sql);
    // Must come before readBack, which finds the row by this id, and before another insert on the
    // connection replaces it.
    if (kind == UpdateKind::Insert)
        s.set(row, s.hidden, qlonglong(sqlite3_last_insert_rowid(database.handle())));
    if (kind != UpdateKind::Delete)
        readBack(database, s, columns, row);
}

} // namespace db::detail
