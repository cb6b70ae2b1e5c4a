// The connection to the program's database: a named database over an alias, one SQLite
// file in the alias's folder. Statements are given in local SQL and translated before
// SQLite sees them. Open data sets register here so that restore, repair and pack can
// close them all.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Anything the connection may have to close (data sets).
class Closable {
public:
    virtual ~Closable() = default;
    virtual void closeForConnection() = 0;
};

class StatementCache;
class Error;

class Database {
public:
    Database(const QString& databaseName, const QString& aliasName);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The open database of that name, or nullptr.
    static Database* find(const QString& databaseName);
    // As find, but raises db::Error when there is none.
    static Database& named(const QString& databaseName);

    QString databaseName() const { return name_; }
    QString aliasName() const { return alias_; }
    // The alias's folder; raises UnknownAlias when the alias does not exist.
    QString folder() const;
    QString fileName() const;

    void open();
    // Opens with an exclusive lock: no other connection can read or write meanwhile.
    void openExclusive();
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    // Whether the open file can only be read (a read-only file or folder); every write then
    // fails with ReadOnlyDatabase, so the program says so once when it starts.
    bool isReadOnly() const { return readOnly_; }
    sqlite3* handle() const;

    // Runs one or more statements; a multi-statement text runs all or nothing.
    void exec(const QString& sql);
    // Rows changed by the last statement.
    int changes() const;

    // Transactions. Nested starts are joined into the outermost one.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return depth_ > 0; }
    // Whether SQLite ended the open transaction by itself (a full disk, an I/O error): its
    // writes are gone, so until the scopes that opened it have rolled back every write and
    // every commit raises the error that ended it, rather than writing outside a transaction.
    bool transactionLost() const { return lost_ != nullptr; }
    // Raises the error that ended the transaction, when SQLite ended it.
    void checkTransaction() const;
    // Called after every statement: notes when SQLite has ended the open transaction.
    void noteStatementEnd();
    // Runs the action after the outermost transaction commits (now, when none is open);
    // dropped when it rolls back. File removals that belong to a delete go here.
    void afterCommit(std::function<void()> action);
    // Runs the action when the outermost transaction rolls back (never, when none is open);
    // dropped when it commits.
    void afterRollback(std::function<void()> action);

    void registerDataSet(Closable* dataSet);
    void unregisterDataSet(Closable* dataSet);
    void closeDataSets();
    int openDataSetCount() const { return int(dataSets_.size()); }

    // The names of the tables of the database, in name order.
    QStringList tableNames() const;

    // The prepared statements kept for this opening of the connection (nullptr while closed).
    std::shared_ptr<StatementCache> statementCache() const { return statements_; }
    // Drops the kept statements: after a change of the schema.
    void forgetStatements();
    // Counts the schema changes made through this connection, so that what was read of the
    // schema can tell it is out of date.
    quint64 schemaGeneration() const { return schemaGeneration_; }
    // Counts the outermost transactions begun on this connection: what was read inside one
    // holds while it is open and this has not changed (no other connection writes meanwhile).
    quint64 transactionSerial() const { return transactionSerial_; }
    // Whether the SQLite text of a statement changes the schema.
    static bool changesSchema(const char* sqliteText);

private:
    void openFile(bool exclusive);
    void configure();

    // The statements of a row's savepoint, run once per row of a batch: prepared once for the
    // opening of the connection rather than parsed for every row.
    enum class RowStatement { Begin, Release, RollBack };
    void runRowStatement(RowStatement which);
    bool tryRowStatement(RowStatement which);
    sqlite3_stmt* rowStatement(RowStatement which);
    void finalizeRowStatements();
    sqlite3_stmt* rowStatements_[3] = {};

    QString name_;
    QString alias_;
    sqlite3* handle_ = nullptr;
    int depth_ = 0;
    bool readOnly_ = false;
    bool rollbackOnly_ = false;
    std::shared_ptr<const Error> lost_;
    void endTransaction(bool committed);
    void endActionsFrom(size_t first, bool committed);
    friend class Savepoint;

    struct EndAction {
        std::function<void()> action;
        bool onCommit;
    };
    std::vector<EndAction> pending_;
    std::vector<Closable*> dataSets_;
    std::shared_ptr<StatementCache> statements_;
    quint64 schemaGeneration_ = 0;
    quint64 transactionSerial_ = 0;
};

// Scoped transaction: commits only when told, rolls back when left otherwise; joins an
// outer transaction when one is open.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& database_;
    bool done_ = false;
};

// One row of a batch inside the batch's transaction: a savepoint, so that a refused row undoes
// its own writes only and leaves the others of its chunk to be committed. Released only when
// told; left otherwise, its writes are undone, the actions it queued for the commit dropped and
// those for a rollback run. A transaction of its own when none is open.
class Savepoint {
public:
    explicit Savepoint(Database& database);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    // Keeps the row's writes for the transaction's commit; raises db::Error (the row undone)
    // when a nested transaction inside it rolled back, or the transaction is lost.
    void release();

private:
    void undo();

    Database& database_;
    bool own_ = false;
    bool done_ = false;
    bool outerRollbackOnly_ = false;
    size_t firstAction_ = 0;
};

// A long batch (an import, a copy, a verification run) in transactions of a number of steps
// each: one commit, one flush to the disk, per chunk instead of per row. Call step() after
// each item; commit() ends the batch. Left otherwise, the open chunk rolls back; the chunks
// committed before stay. Inside an outer transaction every chunk joins it.
class BatchTransaction {
public:
    explicit BatchTransaction(Database& database, int chunkSize = 500);
    ~BatchTransaction();
    BatchTransaction(const BatchTransaction&) = delete;
    BatchTransaction& operator=(const BatchTransaction&) = delete;
    void step();
    void commit();

private:
    Database& database_;
    int chunkSize_;
    int steps_ = 0;
    bool open_ = false;
};

} // namespace db
