// The table utility that table repair and packing use: verify one table, read its
// definition, rebuild it from that definition keeping its readable rows, pack the database.
#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Database;

struct VerifyResult {
    QStringList problems; // as SQLite's integrity check words them
    bool ok() const { return problems.isEmpty(); }
};

// What a table is made of: its CREATE TABLE statement, then those of its indexes and
// triggers, as the database stores them.
struct TableDefinition {
    QString name;
    QString createTable;
    QStringList createIndexes;
    QStringList createTriggers;
};

struct RebuildResult {
    qint64 copied = 0;
    // Rows left out: rows the fresh table refused (a duplicate key a damaged index had let in,
    // a missing required value) and, at least one each, stretches of the table that could not
    // be read at all.
    qint64 skipped = 0;
    // The damaged table could not be dropped page by page, so its pages were let go of
    // unfreed; packDatabase gives them back.
    bool pagesLeftOver = false;
};

// Checks the table and its indexes. Problems found are returned; db::Error is raised only
// when the check cannot run (no such table, database not open).
VerifyResult verifyTable(Database& database, const QString& table);

// Raises db::Error when the table does not exist or its definition cannot be read.
TableDefinition tableDefinition(Database& database, const QString& table);

// Replaces the table by a fresh one of the same definition holding every readable row. The
// rows are first read into a private holding table, then one transaction swaps the tables: on
// failure (db::Error) the table is left as it was. Raises db::Error (TablesOpen) inside a
// transaction, because SQLite stops writing in a transaction that has met a damaged page.
RebuildResult rebuildTable(Database& database, const QString& table);

// Gives the space of deleted rows back to the file system (VACUUM). The open data sets must be
// closed first; raises db::Error (TablesOpen) inside a transaction.
void packDatabase(Database& database);

} // namespace db
