/*
 * Opens one SQLite file per named database, runs translated SQL on it and keeps nested
 * transactions, row savepoints and batches in step with what SQLite really did. depth_ counts
 * nested starts, of which only the outermost sends BEGIN and COMMIT; rollbackOnly_ and lost_
 * record that the open transaction can no longer be committed. Transaction, Savepoint and
 * BatchTransaction wrap this state in scopes whose destructors undo what was not committed.
 * Actions queued for the end wait in pending_ until the transaction ends or their savepoint is
 * undone.
 */
#include "Database.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <utility>
#include <sqlite3.h>

#include "Aliases.h"
#include "Error.h"
#include "GbkCodec.h"
#include "SqlTranslator.h"
#include "StatementCache.h"

namespace db {

namespace {
// Maps the upper-cased name to its Database without owning it. A static inside a function is built
// at first use, so a Database constructed during program start finds the map ready.
QHash<QString, Database*>& registry()
{
    static QHash<QString, Database*> databases;
    return databases;
}

// The connection asked for last, by the name it was asked by: most asks repeat it.
struct LastFound {
    QString name;
    Database* database = nullptr;
};
LastFound& lastFound()
{
    static LastFound last;
    return last;
}

QString key(const QString& name) { return name.toUpper(); }

// The pages a batch's row savepoint journals stay in memory up to this size. Past it SQLite
// moves the statement journal into a temporary file, and every later row of the transaction
// writes its pages there: one row that splits many pages (a copy into a large class) would
// slow every row after it.
constexpr int StatementJournalInMemory = 4 * 1024 * 1024;

// Library settings, made before the first connection opens (later they cannot be, and the
// defaults hold).
void configureLibrary()
{
    // SQLite accepts this setting only before it is initialized, which the first open does; the
    // static makes the call run once however many databases open.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, StatementJournalInMemory) == SQLITE_OK;
    (void)configured;
}

QString lastMessage(sqlite3* handle)
{
    return handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("no connection");
}
} // namespace

Database::Database(const QString& databaseName, const QString& aliasName)
    : name_(databaseName), alias_(aliasName)
{
    registry().insert(key(name_), this);
    // The new database may take over a name already cached, so the cached pointer is dropped.
    lastFound() = {};
}

Database::~Database()
{
    close();
    if (registry().value(key(name_)) == this)
        registry().remove(key(name_));
    lastFound() = {};
}

// A database is found from its construction to its destruction, open or not. The cache compares
// the name exactly as asked, so a different spelling of case goes to the map, as does a repeated
// miss.
Database* Database::find(const QString& databaseName)
{
    LastFound& last = lastFound();
    if (last.database && last.name == databaseName)
        return last.database;
    Database* database = registry().value(key(databaseName));
    last = {databaseName, database};
    return database;
}

Database& Database::named(const QString& databaseName)
{
    Database* database = find(databaseName);
    if (!database)
        throw Error(UnknownAlias, QStringLiteral("Unknown database: %1").arg(databaseName));
    return *database;
}

QString Database::folder() const
{
    const QString path = Aliases::path(alias_);
    if (path.isEmpty())
        throw Error(UnknownAlias, QStringLiteral("Unknown alias: %1").arg(alias_));
    return path;
}

QString Database::fileName() const { return folder() + QLatin1Char('/') + DatabaseFileName; }

sqlite3* Database::handle() const
{
    if (!handle_)
        throw Error(OpenFailed, QStringLiteral("Database %1 is not open").arg(name_));
    return handle_;
}

void Database::open() { openFile(false); }
void Database::openExclusive() { openFile(true); }

// The order matters: library settings, connection, connection settings, then the exclusive lock.
// handle_ is set before configure because exec works through it, and a failure after that closes
// the connection again.
void Database::openFile(bool exclusive)
{
    if (handle_)
        close();
    const QString file = fileName();
    if (!QFileInfo::exists(file))
        throw Error(OpenFailed, QStringLiteral("Database file not found: %1").arg(QDir::toNativeSeparators(file)));
    configureLibrary();
    sqlite3* handle = nullptr;
    // Without the create flag a missing file is an error, not a new empty database. A
    // write-protected file can still open, for reading only.
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = lastMessage(handle);
        sqlite3_close(handle);
        throw Error(OpenFailed, message + QStringLiteral(": ") + file, {}, rc);
    }
    handle_ = handle;
    statements_ = std::make_shared<StatementCache>();
    // A folder that cannot be written cannot take the journal either.
    readOnly_ = sqlite3_db_readonly(handle_, "main") == 1 || !QFileInfo(QFileInfo(file).absolutePath()).isWritable();
    sqlite3_extended_result_codes(handle_, 1);
    sqlite3_busy_timeout(handle_, 2000);
    try {
        configure();
        if (exclusive) {
            exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            exec(QStringLiteral("BEGIN EXCLUSIVE"));
            exec(QStringLiteral("COMMIT"));
        }
    } catch (...) {
        close();
        throw;
    }
}

void Database::configure()
{
    // Collations and the LIKE setting belong to the connection, not to the file, so every open
    // must set them again.
    gbk::registerCollation(handle_);
    exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    exec(QStringLiteral("PRAGMA case_sensitive_like=ON"));
}

void Database::close()
{
    if (!handle_)
        return;
    closeDataSets();
    if (depth_ > 0)
        sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
    // With the depth at zero, a Transaction still in scope finds nothing to roll back when it
    // ends.
    depth_ = 0;
    lost_.reset();
    pending_.clear();
    // Statements still held elsewhere see the cache gone and finalize their own.
    statements_.reset();
    finalizeRowStatements();
    // This form of close accepts statements that are still alive: SQLite frees the connection when
    // the last of them is finalized.
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
}

// Compiles the first statement once just to see whether another follows, then runs the text
// statement by statement, dropping result rows. A text of several statements cannot contain its
// own BEGIN, which SQLite refuses inside a savepoint.
void Database::exec(const QString& sql)
{
    const QByteArray text = translateSql(sql).toUtf8();
    const char* tail = text.constData();
    const char* end = tail + text.size();
    // Several statements are one unit: a failure part way leaves nothing written.
    bool multi = false;
    {
        sqlite3_stmt* probe = nullptr;
        const char* rest = nullptr;
        if (sqlite3_prepare_v2(handle(), tail, int(end - tail), &probe, &rest) == SQLITE_OK) {
            while (rest && rest < end && (*rest == ' ' || *rest == '\n' || *rest == '\r' || *rest == '\t' || *rest == ';'))
                ++rest;
            multi = rest && rest < end;
        }
        sqlite3_finalize(probe);
    }
    const bool ownSavepoint = multi;
    // Its savepoint would open a transaction of its own where the lost one was.
    if (ownSavepoint)
        checkTransaction();
    // Outside a transaction the savepoint is the transaction: it is ended with a rollback, not
    // a release, which would have to commit.
    const bool outermost = sqlite3_get_autocommit(handle_) != 0;
    if (ownSavepoint)
        sqlite3_exec(handle_, "SAVEPOINT zw_exec", nullptr, nullptr, nullptr);
    const auto abandon = [this, outermost] {
        // ROLLBACK TO undoes the writes but leaves the savepoint on SQLite's stack; the second
        // statement removes it.
        sqlite3_exec(handle_, "ROLLBACK TO zw_exec", nullptr, nullptr, nullptr);
        sqlite3_exec(handle_, outermost ? "ROLLBACK" : "RELEASE zw_exec", nullptr, nullptr, nullptr);
    };
    while (tail < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* next = nullptr;
        int rc = sqlite3_prepare_v2(handle_, tail, int(end - tail), &stmt, &next);
        if (rc == SQLITE_OK && stmt && lost_ && !sqlite3_stmt_readonly(stmt)) {
            sqlite3_finalize(stmt);
            // Raises, as lost_ is set here: in autocommit the write would be kept at once.
            // Statements that only read are let through.
            checkTransaction();
        }
        if (rc == SQLITE_OK && stmt) {
            do {
                rc = sqlite3_step(stmt);
            } while (rc == SQLITE_ROW);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
            else
                rc = sqlite3_extended_errcode(handle_);
        }
        if (stmt && changesSchema(sqlite3_sql(stmt)))
            forgetStatements();
        if (rc != SQLITE_OK && !ownSavepoint)
            noteStatementEnd();
        if (rc != SQLITE_OK) {
            // The error is taken before the statements of abandon replace the connection's last
            // message.
            const Error error = Error::fromSqlite(sqlite3_extended_errcode(handle_), lastMessage(handle_), sql);
            sqlite3_finalize(stmt);
            if (ownSavepoint) {
                abandon();
                noteStatementEnd();
            }
            throw error;
        }
        sqlite3_finalize(stmt);
        if (!next || next == tail)
            break;
        tail = next;
    }
    // There the release is the commit, which another connection's reader can refuse.
    if (ownSavepoint && sqlite3_exec(handle_, "RELEASE zw_exec", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const Error error = Error::fromSqlite(sqlite3_extended_errcode(handle_), lastMessage(handle_), sql);
        abandon();
        noteStatementEnd();
        throw error;
    }
}

// Autocommit back on while depth_ is above zero means SQLite rolled back by itself. exec asks only
// after a failure: a successful COMMIT also turns autocommit on while depth_ is still 1, and would
// pass for a loss. The first error is kept.
void Database::noteStatementEnd()
{
    if (depth_ == 0 || lost_ || !handle_ || sqlite3_get_autocommit(handle_) == 0)
        return;
    lost_ = std::make_shared<const Error>(
        Error::fromSqlite(sqlite3_extended_errcode(handle_), lastMessage(handle_), {}));
}

void Database::checkTransaction() const
{
    if (lost_)
        throw *lost_;
}

int Database::changes() const { return sqlite3_changes(handle()); }

void Database::startTransaction()
{
    if (depth_ == 0) {
        // IMMEDIATE takes the write lock now, so a busy database refuses here and not at the first
        // write; depth_ then stays 0.
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        ++transactionSerial_;
        rollbackOnly_ = false;
    }
    ++depth_;
}

void Database::commit()
{
    if (depth_ == 0)
        return;
    // Nothing of a lost transaction can be committed, at any depth: its scopes roll back.
    checkTransaction();
    if (depth_ > 1) {
        --depth_;
        return;
    }
    // An inner scope that rolled back from depth 2 to 1 has set the flag; this outer commit then
    // undoes everything and raises, so the caller cannot take it for saved.
    if (rollbackOnly_) {
        rollback();
        throw Error(InvalidSql, QStringLiteral("Transaction rolled back by an inner failure"));
    }
    // If COMMIT is refused as busy, exec raises with depth_ still 1, and the scope that owns the
    // transaction rolls it back.
    exec(QStringLiteral("COMMIT"));
    depth_ = 0;
    endTransaction(true);
}

void Database::endTransaction(bool committed) { endActionsFrom(0, committed); }

// Ends the actions queued from the first on: runs those for the end that came, drops the others.
void Database::endActionsFrom(size_t first, bool committed)
{
    if (first >= pending_.size())
        return;
    // Moved out before any runs, because an action that queues another would change the vector
    // under the loop. With 3 queued before a savepoint and 2 in it, first is 3 and the earlier 3
    // stay.
    std::vector<EndAction> actions(std::make_move_iterator(pending_.begin() + qsizetype(first)),
                                   std::make_move_iterator(pending_.end()));
    pending_.resize(first);
    for (auto& end : actions)
        if (end.onCommit == committed)
            end.action();
}

// A refused ROLLBACK is not reported: the scopes call this from their destructors, which must not
// raise.
void Database::rollback()
{
    if (depth_ == 0)
        return;
    if (depth_ > 1) {
        // An inner failure dooms the outer transaction.
        --depth_;
        rollbackOnly_ = true;
        return;
    }
    depth_ = 0;
    rollbackOnly_ = false;
    // A transaction SQLite ended has nothing left to roll back.
    if (handle_ && !lost_)
        sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
    lost_.reset();
    endTransaction(false);
}

void Database::afterCommit(std::function<void()> action)
{
    if (depth_ == 0)
        action();
    else
        pending_.push_back({std::move(action), true});
}

void Database::afterRollback(std::function<void()> action)
{
    if (depth_ > 0)
        pending_.push_back({std::move(action), false});
}

// The pointer is not owned: a data set must unregister before it is destroyed.
void Database::registerDataSet(Closable* dataSet)
{
    if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end())
        dataSets_.push_back(dataSet);
}

void Database::unregisterDataSet(Closable* dataSet)
{
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), dataSet), dataSets_.end());
}

void Database::closeDataSets()
{
    // Closing unregisters, so work on a copy.
    const auto open = dataSets_;
    for (Closable* dataSet : open)
        dataSet->closeForConnection();
    dataSets_.clear();
}

QStringList Database::tableNames() const
{
    QStringList names;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle(), "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
                           -1, &stmt, nullptr) != SQLITE_OK)
        throw Error::fromSqlite(sqlite3_extended_errcode(handle_), lastMessage(handle_), QStringLiteral("sqlite_master"));
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return names;
}

void Database::forgetStatements()
{
    ++schemaGeneration_;
    if (statements_)
        statements_->clear();
}

bool Database::changesSchema(const char* sqliteText)
{
    if (!sqliteText)
        return false;
    while (*sqliteText == ' ' || *sqliteText == '\n' || *sqliteText == '\r' || *sqliteText == '\t')
        ++sqliteText;
    for (const char* word : {"CREATE", "DROP", "ALTER", "ATTACH", "DETACH"})
        if (sqlite3_strnicmp(sqliteText, word, int(qstrlen(word))) == 0)
            return true;
    return false;
}

namespace {
// In the order of the RowStatement values, which index this array.
const char* const RowStatementTexts[] = {"SAVEPOINT zw_row", "RELEASE zw_row", "ROLLBACK TO zw_row"};
} // namespace

sqlite3_stmt* Database::rowStatement(RowStatement which)
{
    sqlite3_stmt*& kept = rowStatements_[int(which)];
    if (!kept) {
        const char* text = RowStatementTexts[int(which)];
        if (sqlite3_prepare_v3(handle(), text, -1, SQLITE_PREPARE_PERSISTENT, &kept, nullptr) != SQLITE_OK) {
            const Error error = Error::fromSqlite(sqlite3_extended_errcode(handle_), lastMessage(handle_), QString::fromLatin1(text));
            sqlite3_finalize(kept);
            kept = nullptr;
            throw error;
        }
    }
    return kept;
}

// Runs the statement; a failure is left to the caller (an undo that cannot do more).
bool Database::tryRowStatement(RowStatement which)
{
    sqlite3_stmt* statement = rowStatement(which);
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    return done;
}

void Database::runRowStatement(RowStatement which)
{
    sqlite3_stmt* statement = rowStatement(which);
    if (sqlite3_step(statement) == SQLITE_DONE) {
        sqlite3_reset(statement);
        return;
    }
    // Read before the reset, which would report the error again as its own.
    const Error error = Error::fromSqlite(sqlite3_extended_errcode(handle_), lastMessage(handle_),
                                          QString::fromLatin1(RowStatementTexts[int(which)]));
    sqlite3_reset(statement);
    noteStatementEnd();
    throw error;
}

void Database::finalizeRowStatements()
{
    for (sqlite3_stmt*& statement : rowStatements_) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
}

Transaction::Transaction(Database& database) : database_(database) { database_.startTransaction(); }

// Also acts when commit raised, as done_ is set only after it returns. If commit already rolled
// back, depth_ is 0 and nothing happens.
Transaction::~Transaction()
{
    if (!done_)
        database_.rollback();
}

void Transaction::commit()
{
    database_.commit();
    done_ = true;
}

// Clears rollbackOnly_ for the row, so that a failure inside it can be told from an earlier one,
// and marks where its actions begin. Savepoints can nest under one name: SQLite takes the
// innermost.
Savepoint::Savepoint(Database& database) : database_(database)
{
    if (!database_.inTransaction()) {
        own_ = true;
        database_.startTransaction();
        return;
    }
    database_.checkTransaction();
    database_.runRowStatement(Database::RowStatement::Begin);
    outerRollbackOnly_ = std::exchange(database_.rollbackOnly_, false);
    firstAction_ = database_.pending_.size();
}

Savepoint::~Savepoint()
{
    if (!done_)
        undo();
}

void Savepoint::undo()
{
    done_ = true;
    if (own_) {
        database_.rollback();
        return;
    }
    if (!database_.lost_ && database_.handle_) {
        database_.tryRowStatement(Database::RowStatement::RollBack);
        database_.tryRowStatement(Database::RowStatement::Release);
        database_.noteStatementEnd();
    }
    // A failure inside the row is undone with it, so the flag returns to what it was before the
    // row.
    database_.rollbackOnly_ = outerRollbackOnly_;
    database_.endActionsFrom(firstAction_, false);
}

void Savepoint::release()
{
    if (own_) {
        database_.commit();
        done_ = true;
        return;
    }
    database_.checkTransaction();
    // The constructor cleared the flag, so a transaction nested in this row must have rolled back.
    if (database_.rollbackOnly_) {
        undo();
        throw Error(InvalidSql, QStringLiteral("Row rolled back by an inner failure"));
    }
    database_.runRowStatement(Database::RowStatement::Release);
    database_.rollbackOnly_ = outerRollbackOnly_;
    done_ = true;
}

// A chunk size under 1 becomes 1, as step divides by it.
BatchTransaction::BatchTransaction(Database& database, int chunkSize)
    : database_(database), chunkSize_(std::max(chunkSize, 1))
{
    database_.startTransaction();
    open_ = true;
}

BatchTransaction::~BatchTransaction()
{
    if (open_)
        database_.rollback();
}

// With chunks of 500 and 1200 items, commits come at 500 and 1000, and commit() ends with the last
// 200.
void BatchTransaction::step()
{
    if (++steps_ % chunkSize_ != 0)
        return;
    // A commit that fails leaves the chunk open, for the destructor to roll back.
    database_.commit();
    // False until the next start succeeds, so that a start that raises leaves the destructor
    // nothing to roll back.
    open_ = false;
    database_.startTransaction();
    open_ = true;
}

void BatchTransaction::commit()
{
    if (!open_)
        return;
    database_.commit();
    open_ = false;
}

} // namespace db
