// Verify, rebuild and pack over SQLite. The stored definitions are run as SQLite keeps them,
// straight through the C API, never through the local-SQL translator; values are copied as
// SQLite values, so types and texts stay exactly as they were.
#include "TableUtility.h"

#include <limits>
#include <optional>
#include <sqlite3.h>

#include "Database.h"
#include "Error.h"

using namespace Qt::StringLiterals;

namespace db {

namespace {

QString quoted(const QString& name) { return u'"' + QString(name).replace(u"\""_s, u"\"\""_s) + u'"'; }

[[noreturn]] void fail(sqlite3* handle, const QString& sql)
{
    throw Error::fromSqlite(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)), sql);
}

void run(sqlite3* handle, const QString& sql)
{
    if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(handle, sql);
}

// A prepared statement that is finalized when it goes out of scope.
class Query {
public:
    Query(sqlite3* handle, const QString& sql) : handle_(handle), sql_(sql)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt_);
            fail(handle, sql);
        }
    }
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    // SQLITE_ROW, SQLITE_DONE or the error code; the statement is reset after DONE or an error.
    int step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW)
            sqlite3_reset(stmt_);
        return rc;
    }
    bool next()
    {
        const int rc = step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail(handle_, sql_);
        return rc == SQLITE_ROW;
    }
    void bind(int index, const QString& text)
    {
        const QByteArray bytes = text.toUtf8();
        sqlite3_bind_text(stmt_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, qint64 value) { sqlite3_bind_int64(stmt_, index, value); }
    // Columns from..from+count-1 of source become parameters 1..count.
    void bindRow(sqlite3_stmt* source, int from, int count)
    {
        for (int c = 0; c < count; ++c)
            sqlite3_bind_value(stmt_, c + 1, sqlite3_column_value(source, from + c));
    }
    QString text(int column) const
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column));
    }

private:
    sqlite3* handle_;
    QString sql_;
    sqlite3_stmt* stmt_ = nullptr;
};

bool isDamage(int rc) { return (rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB; }

QStringList columnNames(sqlite3* handle, const QString& table)
{
    Query info(handle, u"PRAGMA table_info("_s + quoted(table) + u')');
    QStringList names;
    while (info.next())
        names << info.text(1);
    return names;
}

QString placeholders(qsizetype count)
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), count);
    return marks.join(u", ");
}

QString columnList(const QStringList& columns)
{
    QStringList list;
    for (const QString& column : columns)
        list << quoted(column);
    return list.join(u", ");
}

// Copies the readable rows of a table into a holding table, in rowid order. A stretch that
// cannot be read is passed over: the scan resumes at the first rowid past it that can be
// read again. Returns the number of stretches passed over.
class RowRescuer {
public:
    RowRescuer(sqlite3* handle, const QString& table, const QStringList& columns, const QString& holding)
        : handle_(handle),
          scanSql_(u"SELECT rowid, "_s + columnList(columns) + u" FROM main."_s + quoted(table) +
                   u" NOT INDEXED WHERE rowid >= ? ORDER BY rowid"_s),
          insert_(handle, u"INSERT INTO "_s + holding + u" VALUES ("_s + placeholders(columns.size()) + u')'),
          columnCount_(int(columns.size()))
    {
    }

    qint64 run()
    {
        qint64 damaged = 0;
        std::optional<qint64> from = std::numeric_limits<qint64>::min();
        while (from) {
            from = scan(*from);
            if (from) {
                ++damaged;
                from = resumePoint(*from);
            }
        }
        return damaged;
    }

private:
    // Copies rows from the rowid on; returns the rowid whose reading failed, or nothing at the end.
    std::optional<qint64> scan(qint64 from)
    {
        Query rows(handle_, scanSql_);
        rows.bind(1, from);
        int rc;
        while ((rc = rows.step()) == SQLITE_ROW) {
            insert_.bindRow(rows.get(), 1, columnCount_);
            insert_.next();
            const qint64 rowid = sqlite3_column_int64(rows.get(), 0);
            if (rowid == std::numeric_limits<qint64>::max())
                return {};
            from = rowid + 1;
        }
        if (rc == SQLITE_DONE)
            return {};
        if (!isDamage(rc))
            fail(handle_, scanSql_);
        return from;
    }

    bool readable(qint64 from)
    {
        Query probe(handle_, scanSql_ + u" LIMIT 1"_s);
        probe.bind(1, from);
        const int rc = probe.step();
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

    // The first rowid past the damage from which a scan can go on: steps doubling in length,
    // then a binary search back over the last step.
    std::optional<qint64> resumePoint(qint64 failed)
    {
        constexpr qint64 Max = std::numeric_limits<qint64>::max();
        qint64 bad = failed;
        for (qint64 step = 1;; step *= 2) {
            if (bad > Max - step)
                return {};
            const qint64 candidate = bad + step;
            if (readable(candidate)) {
                qint64 good = candidate;
                while (good - bad > 1) {
                    const qint64 middle = bad + (good - bad) / 2;
                    (readable(middle) ? good : bad) = middle;
                }
                return good;
            }
            bad = candidate;
            if (step > Max / 2)
                return {};
        }
    }

    sqlite3* handle_;
    QString scanSql_;
    Query insert_;
    int columnCount_;
};

// Dropping a parent table with foreign keys enforced would delete or refuse its children's
// rows; enforcement is switched off for the rebuild (before its transaction: it cannot change
// inside one).
class ForeignKeysOff {
public:
    explicit ForeignKeysOff(Database& database) : handle_(database.handle())
    {
        Query state(handle_, u"PRAGMA foreign_keys"_s);
        wasOn_ = state.next() && sqlite3_column_int(state.get(), 0) != 0;
        if (wasOn_)
            run(handle_, u"PRAGMA foreign_keys=OFF"_s);
    }
    ~ForeignKeysOff()
    {
        if (wasOn_)
            sqlite3_exec(handle_, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    }
    ForeignKeysOff(const ForeignKeysOff&) = delete;
    ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;

private:
    sqlite3* handle_;
    bool wasOn_ = false;
};

bool hasSequenceTable(sqlite3* handle)
{
    Query find(handle, u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'"_s);
    return find.next();
}

// The AUTOINCREMENT counter, which dropping the table forgets; nothing when the table has none.
std::optional<qint64> sequence(sqlite3* handle, const QString& table)
{
    if (!hasSequenceTable(handle))
        return {};
    Query read(handle, u"SELECT seq FROM sqlite_sequence WHERE name = ?"_s);
    read.bind(1, table);
    if (!read.next())
        return {};
    return sqlite3_column_int64(read.get(), 0);
}

void restoreSequence(sqlite3* handle, const QString& table, qint64 value)
{
    Query update(handle, u"UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"_s);
    update.bind(1, value);
    update.bind(2, table);
    update.next();
    if (sqlite3_changes(handle) > 0)
        return;
    Query insert(handle, u"INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"_s);
    insert.bind(1, table);
    insert.bind(2, value);
    insert.next();
}

// Moves the held rows into the fresh table; rows it refuses are counted, not copied.
RebuildResult refill(sqlite3* handle, const QString& table, const QStringList& columns, const QString& holding)
{
    RebuildResult result;
    Query read(handle, u"SELECT * FROM "_s + holding + u" ORDER BY rowid"_s);
    Query write(handle, u"INSERT INTO main."_s + quoted(table) + u" ("_s + columnList(columns) + u") VALUES ("_s +
                            placeholders(columns.size()) + u')');
    while (read.next()) {
        write.bindRow(read.get(), 0, int(columns.size()));
        const int rc = write.step();
        if (rc == SQLITE_DONE)
            ++result.copied;
        else if ((rc & 0xFF) == SQLITE_CONSTRAINT)
            ++result.skipped;
        else
            fail(handle, table);
    }
    return result;
}

// The lines of an integrity pragma run on one table, "ok" left out; damage that stops the
// check itself is reported as a line too.
QStringList checkTable(sqlite3* handle, const QString& pragma, const QString& table)
{
    Query check(handle, u"PRAGMA "_s + pragma + u'(' + quoted(table) + u')');
    QStringList problems;
    int rc;
    while ((rc = check.step()) == SQLITE_ROW)
        if (const QString line = check.text(0); line != u"ok")
            problems << line;
    if (isDamage(rc))
        problems << QString::fromUtf8(sqlite3_errmsg(handle));
    else if (rc != SQLITE_DONE)
        fail(handle, table);
    return problems;
}

// A connection-private table that holds the rescued rows; its untyped columns apply no
// affinity, so the held values are the stored ones.
class HoldingTable {
public:
    HoldingTable(sqlite3* handle, qsizetype columns) : handle_(handle)
    {
        QStringList names;
        for (qsizetype c = 0; c < columns; ++c)
            names << u"c"_s + QString::number(c);
        run(handle, u"DROP TABLE IF EXISTS "_s + name());
        run(handle, u"CREATE TABLE "_s + name() + u" ("_s + names.join(u", ") + u')');
    }
    ~HoldingTable() { sqlite3_exec(handle_, "DROP TABLE IF EXISTS temp.zw_rebuild_rows", nullptr, nullptr, nullptr); }
    HoldingTable(const HoldingTable&) = delete;
    HoldingTable& operator=(const HoldingTable&) = delete;
    static QString name() { return u"temp.zw_rebuild_rows"_s; }

private:
    sqlite3* handle_;
};

// Pages too damaged to be freed one by one cannot be dropped: the table's schema entries are
// forgotten instead and its pages left over for packing.
void forgetTable(sqlite3* handle, const QString& table)
{
    run(handle, u"PRAGMA writable_schema=ON"_s);
    Query forget(handle, u"DELETE FROM sqlite_master WHERE tbl_name = ? AND type IN ('table', 'index', 'trigger')"_s);
    forget.bind(1, table);
    try {
        forget.next();
    } catch (...) {
        sqlite3_exec(handle, "PRAGMA writable_schema=RESET", nullptr, nullptr, nullptr);
        throw;
    }
    run(handle, u"PRAGMA writable_schema=RESET"_s);
}

} // namespace

TableDefinition tableDefinition(Database& database, const QString& table)
{
    sqlite3* handle = database.handle();
    Query read(handle, u"SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE "
                       u"AND type IN ('table', 'index', 'trigger') AND sql IS NOT NULL "
                       u"ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 ELSE 2 END, rowid"_s);
    read.bind(1, table);
    TableDefinition definition;
    while (read.next()) {
        const QString type = read.text(0);
        if (type == u"table") {
            definition.name = read.text(1);
            definition.createTable = read.text(2);
        } else {
            (type == u"index" ? definition.createIndexes : definition.createTriggers) << read.text(2);
        }
    }
    if (definition.createTable.isEmpty() || definition.name.startsWith(u"sqlite_", Qt::CaseInsensitive))
        throw Error(InvalidSql, QStringLiteral("No such table: %1").arg(table));
    return definition;
}

VerifyResult verifyTable(Database& database, const QString& table)
{
    const TableDefinition definition = tableDefinition(database, table);
    return {checkTable(database.handle(), u"integrity_check"_s, definition.name)};
}

RebuildResult rebuildTable(Database& database, const QString& table)
{
    // Once SQLite meets a damaged page inside a transaction, that transaction can write no
    // more; so the check and the rescue run before the one transaction that swaps the table.
    if (database.inTransaction())
        throw Error(TablesOpen, QStringLiteral("A table cannot be rebuilt inside a transaction"));
    const TableDefinition definition = tableDefinition(database, table);
    sqlite3* handle = database.handle();
    const QStringList columns = columnNames(handle, definition.name);
    // The quick check leaves index contents aside: what it finds are pages DROP cannot free.
    const bool damagedPages = !checkTable(handle, u"quick_check"_s, definition.name).isEmpty();
    const HoldingTable holding(handle, columns.size());
    const qint64 unreadable = RowRescuer(handle, definition.name, columns, HoldingTable::name()).run();

    ForeignKeysOff foreignKeys(database);
    Transaction transaction(database);
    const std::optional<qint64> counter = sequence(handle, definition.name);
    if (damagedPages)
        forgetTable(handle, definition.name);
    else
        run(handle, u"DROP TABLE main."_s + quoted(definition.name));
    run(handle, definition.createTable);
    // Indexes before the rows, so that a unique index refuses duplicates instead of failing;
    // triggers after them, so that copying fires none.
    for (const QString& index : definition.createIndexes)
        run(handle, index);
    RebuildResult result = refill(handle, definition.name, columns, HoldingTable::name());
    for (const QString& trigger : definition.createTriggers)
        run(handle, trigger);
    if (counter)
        restoreSequence(handle, definition.name, *counter);
    transaction.commit();
    result.skipped += unreadable;
    result.pagesLeftOver = damagedPages;
    return result;
}

void packDatabase(Database& database)
{
    if (database.inTransaction())
        throw Error(TablesOpen, QStringLiteral("The database cannot be packed inside a transaction"));
    run(database.handle(), u"VACUUM"_s);
}

} // namespace db
