// The connection: aliases, statements, errors and transactions.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"

#include "support/ScratchDatabase.h"

namespace {

// Checks the connection layer against a scratch database with one keyed table: how errors are
// reported, what a failed write leaves behind, how transactions nest or run in chunks, and how
// empty values are bound. Most tests provoke a failure or leave a guard's scope, then count the
// rows through a fresh statement to see what was kept. A second connection to the same alias
// supplies the lock conflict.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { database.exec("CREATE TABLE T (ID VARCHAR(10) PRIMARY KEY, N INTEGER)"); }
    // Must precede the reference below, which is taken from it.
    test::ScratchDatabase scratch{"TestBase"};
    db::Database& database = scratch.database();
};

TEST_F(DatabaseTest, MissingAliasIsAClearError)
{
    // Constructing with an unknown alias is accepted; the alias is looked up on opening, so only
    // open() belongs in the try block.
    db::Database other("Other", "NoSuchAlias");
    try {
        other.open();
        FAIL() << "opened a database without an alias";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::UnknownAlias);
        EXPECT_TRUE(e.message().contains("NoSuchAlias"));
    }
}

TEST_F(DatabaseTest, RejectedStatementCarriesCodeAndSql)
{
    // Occupies key 'A', so that the next insert breaks the primary key.
    database.exec("INSERT INTO T VALUES ('A', 1)");
    try {
        database.exec("INSERT INTO T VALUES ('A', 2)");
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::KeyViolation);
        EXPECT_EQ(e.category(), 38);
        EXPECT_EQ(e.subcode(), 1);
        // A key violation reports a native code of 0, while the malformed statement below carries
        // a nonzero one.
        EXPECT_EQ(e.native(), 0);
        EXPECT_EQ(e.sql(), "INSERT INTO T VALUES ('A', 2)");
    }
    try {
        database.exec("SELEC * FROM T");
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::InvalidSql);
        EXPECT_NE(e.native(), 0);
        EXPECT_EQ(e.sql(), "SELEC * FROM T");
    }
}

// COUNT(*) yields one row even for an empty table, so a single step is enough. The statement is
// local and doesn't hold its read beyond the call.
int count(db::Database& database)
{
    db::Statement s(database, "SELECT COUNT(*) FROM T");
    s.step();
    return s.value(0).toInt();
}

TEST_F(DatabaseTest, FailedMultiStatementWriteLeavesNothing)
{
    // The third insert repeats key 'A'. The two before it had succeeded, and a count of 0 shows
    // they were undone with it.
    EXPECT_THROW(database.exec("INSERT INTO T VALUES ('A', 1); INSERT INTO T VALUES ('B', 2); INSERT INTO T VALUES ('A', 3)"),
                 db::Error);
    EXPECT_EQ(count(database), 0);
}

// The commit of a multi-statement write can be refused (another connection still reads):
// that is a failure, and it leaves neither the rows nor an open transaction behind.
TEST_F(DatabaseTest, RefusedCommitOfAMultiStatementWriteIsAnErrorAndLeavesNothing)
{
    database.exec("INSERT INTO T VALUES ('R', 0)");
    db::Database other("OtherBase", test::ScratchDatabase::AliasName);
    other.open();
    // With no busy timeout the refusal comes at once. Waiting would be pointless, since the reader
    // is on this same thread and can't finish meanwhile.
    sqlite3_busy_timeout(database.handle(), 0);
    {
        // A statement part way through its rows keeps its read open.
        db::Statement read(other, "SELECT COUNT(*) FROM T");
        ASSERT_TRUE(read.step());
        EXPECT_THROW(database.exec("INSERT INTO T VALUES ('A', 1); INSERT INTO T VALUES ('B', 2)"), db::Error);
    }
    // SQLite returns nonzero here when no transaction is open.
    EXPECT_TRUE(sqlite3_get_autocommit(database.handle())) << "a transaction was left open";
    EXPECT_EQ(count(database), 1);
    // The reader's scope has ended, so the same connection can commit again. The other one then
    // sees R, C and D, three rows.
    database.exec("INSERT INTO T VALUES ('C', 3); INSERT INTO T VALUES ('D', 4)");
    EXPECT_EQ(count(other), 3);
}

TEST_F(DatabaseTest, TransactionGuardRollsBackUnlessCommittedAndJoinsOuter)
{
    bool removed = false;
    {
        db::Transaction outer(database);
        database.exec("INSERT INTO T VALUES ('A', 1)");
        {
            db::Transaction inner(database);
            database.exec("INSERT INTO T VALUES ('B', 2)");
            // Registered inside the inner transaction, yet held until the outermost one ends; the
            // inner commit alone doesn't run it.
            database.afterCommit([&] { removed = true; });
            inner.commit();
        }
        EXPECT_FALSE(removed);
    }
    // The outer guard ends without a commit, which also undoes row 'B' although the inner one had
    // committed.
    EXPECT_EQ(count(database), 0);
    EXPECT_FALSE(removed);
    {
        db::Transaction outer(database);
        // Key 'A' is free again only because the first attempt was rolled back.
        database.exec("INSERT INTO T VALUES ('A', 1)");
        database.afterCommit([&] { removed = true; });
        outer.commit();
    }
    EXPECT_EQ(count(database), 1);
    EXPECT_TRUE(removed);
}

// A batch commits chunk by chunk: a failure part way loses only the chunk it was in.
TEST_F(DatabaseTest, BatchCommitsInChunksAndLosesOnlyTheOpenChunk)
{
    int rolledBack = 0;
    {
        db::BatchTransaction batch(database, 3);
        for (int i = 0; i < 7; ++i) {
            database.exec(QStringLiteral("INSERT INTO T VALUES ('R%1', %1)").arg(i));
            // Each row registers a callback, but those of committed chunks are dropped. Only the
            // seventh row's runs, so the counter ends at 1.
            database.afterRollback([&] { ++rolledBack; });
            // Chunks close after the third and sixth steps, leaving row R6 alone in an open
            // transaction.
            batch.step();
        }
        EXPECT_TRUE(database.inTransaction());
    } // left without commit(): the seventh row goes
    EXPECT_EQ(count(database), 6);
    EXPECT_EQ(rolledBack, 1);
    EXPECT_FALSE(database.inTransaction());
    {
        db::BatchTransaction batch(database, 3);
        database.exec("INSERT INTO T VALUES ('S', 1)");
        batch.step();
        // One row doesn't fill a chunk of three, so it's kept only by this explicit commit: six
        // rows become seven.
        batch.commit();
    }
    EXPECT_EQ(count(database), 7);
}

TEST_F(DatabaseTest, EmptyTextIsStoredAsNull)
{
    db::Statement insert(database, "INSERT INTO T (ID, N) VALUES (:ID, :N)");
    insert.bind("ID", QString("X"));
    // Parameter names match regardless of case, so "n" binds :N. An invalid variant is stored as
    // NULL, which the count below confirms.
    insert.bind("n", QVariant());
    insert.execute();
    db::Statement update(database, "UPDATE T SET ID = :ID WHERE ID = 'X'");
    // Binding a name the SQL doesn't contain throws instead of being ignored. The update itself is
    // never executed.
    EXPECT_THROW(update.bind("NOPE", 1), db::Error);
    db::Statement check(database, "SELECT COUNT(*) FROM T WHERE N IS NULL");
    check.step();
    EXPECT_EQ(check.value(0).toInt(), 1);
    EXPECT_FALSE(db::Statement::storageValue(QString()).isValid());
    // A valid date is stored as text in year-month-day order.
    EXPECT_EQ(db::Statement::storageValue(QDate(2024, 5, 6)).toString(), "2024-05-06");
    // An empty date, time or timestamp is no value either: it must not become an empty text.
    for (const QVariant& empty : {QVariant(QString("")), QVariant(QDate()), QVariant(QTime()), QVariant(QDateTime())}) {
        // Names the variant's type in a failure message, as the loop's values would otherwise look
        // alike.
        SCOPED_TRACE(empty.typeName());
        EXPECT_FALSE(db::Statement::storageValue(empty).isValid());
    }
}

} // namespace
