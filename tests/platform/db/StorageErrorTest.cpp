// Storage errors: a full disk, a read-only database, a damaged file and a database held by
// another program each reach the caller with an engine code of their own and a text to act
// on, and nothing written before is lost.
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"

#include "support/ScratchDatabase.h"
#include "support/SmallDisk.h"

namespace {

using test::SmallDisk;

class StorageErrorTest : public ::testing::Test {
protected:
    // A database of its own in the folder, under an alias of its own.
    std::unique_ptr<db::Database> databaseIn(const QString& folder)
    {
        db::Aliases::add(QStringLiteral("StorageLink"), folder);
        const QString file = folder + QLatin1Char('/') + db::DatabaseFileName;
        if (!QFile::exists(file)) {
            QFile created(file);
            EXPECT_TRUE(created.open(QIODevice::WriteOnly));
        }
        auto database = std::make_unique<db::Database>(QStringLiteral("StorageBase"), QStringLiteral("StorageLink"));
        database->open();
        return database;
    }

    static QString scalar(db::Database& database, const QString& sql)
    {
        db::Statement statement(database, sql);
        return statement.step() ? statement.text(0) : QString();
    }

    static void fill(db::Database& database, int rows)
    {
        database.exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, BODY TEXT)");
        db::Transaction transaction(database);
        for (int i = 0; i < rows; ++i)
            database.exec(QStringLiteral("INSERT INTO T (BODY) VALUES ('row %1 ' || hex(zeroblob(40)))").arg(i));
        transaction.commit();
    }

    // The engine code of the error the statement raises, 0 when it runs.
    static int codeOf(db::Database& database, const QString& sql)
    {
        try {
            database.exec(sql);
        } catch (const db::Error& e) {
            EXPECT_EQ(e.native(), 0) << "the reporter matches storage errors by code alone";
            EXPECT_FALSE(db::storageErrorText(e.code()).isEmpty()) << e.message().toStdString();
            return e.code();
        }
        return 0;
    }

    test::ScratchDatabase scratch{QStringLiteral("StorageScratch")};
};

// On a small tmpfs where mounting is allowed, otherwise on a database whose page count is
// capped, which SQLite reports the same way.
TEST_F(StorageErrorTest, FullDiskRefusesTheWriteAndKeepsWhatWasWritten)
{
    SmallDisk disk("size=256k");
    std::unique_ptr<db::Database> own = disk.mounted() ? databaseIn(disk.folder()) : nullptr;
    db::Database& database = own ? *own : scratch.database();
    RecordProperty("disk", own ? "tmpfs" : "max_page_count");
    fill(database, 20);
    if (!own)
        database.exec("PRAGMA max_page_count = " + scalar(database, "PRAGMA page_count"));
    int code = 0;
    int written = 20;
    for (int i = 0; i < 400 && code == 0; ++i) {
        code = codeOf(database, "INSERT INTO T (BODY) VALUES (hex(randomblob(3000)))");
        written += code == 0;
    }
    EXPECT_EQ(code, db::DiskFull);
    EXPECT_EQ(scalar(database, "SELECT COUNT(*) FROM T"), QString::number(written));
    EXPECT_EQ(scalar(database, "SELECT BODY FROM T WHERE ID = 1").left(6), "row 0 ");
    EXPECT_EQ(scalar(database, "PRAGMA integrity_check"), "ok");
}

TEST_F(StorageErrorTest, ReadOnlyDatabaseIsKnownAtOpenAndRefusesWrites)
{
    SmallDisk disk("size=1m");
    QString folder;
    if (disk.mounted()) {
        fill(*databaseIn(disk.folder()), 10);
        ASSERT_TRUE(disk.remountReadOnly());
        folder = disk.folder();
    } else if (::geteuid() != 0) {
        folder = scratch.filePath("readonly");
        QDir().mkpath(folder);
        fill(*databaseIn(folder), 10);
        QFile::setPermissions(folder + QLatin1Char('/') + db::DatabaseFileName, QFile::ReadOwner);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    } else {
        GTEST_SKIP() << "root without mount: nothing here is read-only";
    }
    // The temporary folder must be removable afterwards.
    const auto writable = qScopeGuard([&] {
        if (!disk.mounted())
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    auto database = databaseIn(folder);
    EXPECT_TRUE(database->isReadOnly());
    EXPECT_FALSE(scratch.database().isReadOnly());
    EXPECT_EQ(codeOf(*database, "INSERT INTO T (BODY) VALUES ('new')"), db::ReadOnlyDatabase);
    EXPECT_EQ(codeOf(*database, "UPDATE T SET BODY = 'changed'"), db::ReadOnlyDatabase);
    EXPECT_EQ(scalar(*database, "SELECT COUNT(*) FROM T WHERE BODY LIKE 'row %'"), "10");
}

TEST_F(StorageErrorTest, DamagedPageIsReportedAsADamagedDatabase)
{
    db::Database& original = scratch.database();
    fill(original, 400);
    const int pageSize = scalar(original, "PRAGMA page_size").toInt();
    original.close();
    const QString copyFolder = scratch.filePath("copy");
    QDir().mkpath(copyFolder);
    const QString copy = copyFolder + QLatin1Char('/') + db::DatabaseFileName;
    ASSERT_TRUE(QFile::copy(original.fileName(), copy));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(qint64(3) * pageSize)); // a leaf page of T
    file.write(QByteArray(pageSize, '\x5A'));
    file.close();

    auto damaged = databaseIn(copyFolder);
    EXPECT_EQ(codeOf(*damaged, "SELECT SUM(length(BODY)) FROM T"), db::DatabaseCorrupt);
    EXPECT_TRUE(db::storageErrorText(db::DatabaseCorrupt).contains("数据修复"));
    original.open();
    EXPECT_EQ(scalar(original, "SELECT COUNT(*) FROM T"), "400");
}

// Another program holding the write lock past the wait (two seconds).
TEST_F(StorageErrorTest, DatabaseInUseByAnotherProgram)
{
    db::Database& database = scratch.database();
    fill(database, 5);
    db::Database other(QStringLiteral("OtherProgram"), test::ScratchDatabase::AliasName);
    other.open();
    other.exec("BEGIN IMMEDIATE");
    EXPECT_EQ(codeOf(database, "INSERT INTO T (BODY) VALUES ('waiting')"), db::DatabaseBusy);
    other.exec("ROLLBACK");
    EXPECT_EQ(codeOf(database, "INSERT INTO T (BODY) VALUES ('later')"), 0);
    EXPECT_EQ(scalar(database, "SELECT COUNT(*) FROM T"), "6");
}

// A full disk inside a transaction: SQLite rolls the whole transaction back by itself. The engine
// takes that as the end of the transaction too: every later write and the commit raise the
// full disk, nothing is written outside a transaction, and the scopes unwind cleanly.
TEST_F(StorageErrorTest, AFullDiskThatEndsTheTransactionEndsItForTheEngineToo)
{
    db::Database& database = scratch.database();
    fill(database, 20);
    database.exec("PRAGMA max_page_count = " + scalar(database, "PRAGMA page_count"));
    bool rolledBack = false, committed = false;
    int code = 0;
    {
        db::Transaction outer(database);
        database.afterRollback([&] { rolledBack = true; });
        database.afterCommit([&] { committed = true; });
        for (int i = 0; i < 400 && code == 0; ++i) {
            db::Transaction row(database);
            code = codeOf(database, "INSERT INTO T (BODY) VALUES (hex(randomblob(3000)))");
            if (code == 0)
                row.commit();
        }
        ASSERT_EQ(code, db::DiskFull);
        EXPECT_TRUE(database.transactionLost());
        EXPECT_TRUE(database.inTransaction()) << "the scopes that opened it still hold it";
        // The next row's write would have committed on its own: it is refused instead.
        EXPECT_EQ(codeOf(database, "INSERT INTO T (BODY) VALUES ('outside')"), db::DiskFull);
        db::Statement insert(database, "INSERT INTO T (BODY) VALUES (:B)");
        insert.bind("B", QStringLiteral("outside"));
        EXPECT_THROW(insert.execute(), db::Error);
        EXPECT_EQ(scalar(database, "SELECT COUNT(*) FROM T"), "20") << "reads still run";
        try {
            outer.commit();
            ADD_FAILURE() << "a lost transaction committed";
        } catch (const db::Error& error) {
            EXPECT_EQ(error.code(), db::DiskFull);
        }
    }
    EXPECT_FALSE(database.inTransaction());
    EXPECT_FALSE(database.transactionLost());
    EXPECT_TRUE(rolledBack);
    EXPECT_FALSE(committed);
    EXPECT_EQ(scalar(database, "SELECT COUNT(*) FROM T WHERE BODY = 'outside'"), "0");
    EXPECT_EQ(scalar(database, "SELECT COUNT(*) FROM T"), "20");
    // Room again: the next transaction is an ordinary one.
    database.exec("PRAGMA max_page_count = 100000");
    db::Transaction next(database);
    database.exec("INSERT INTO T (BODY) VALUES ('after')");
    next.commit();
    EXPECT_EQ(scalar(database, "SELECT COUNT(*) FROM T"), "21");
}

// A row of a batch in its own savepoint: a refused row (a nested transaction rolled back inside
// it) undoes only its own writes and actions; the chunk's other rows commit.
TEST_F(StorageErrorTest, ASavepointUndoesOnlyItsOwnRow)
{
    db::Database& database = scratch.database();
    fill(database, 0);
    QStringList ended;
    {
        db::BatchTransaction chunk(database, 100);
        for (int i = 0; i < 3; ++i) {
            try {
                db::Savepoint row(database);
                database.exec(QStringLiteral("INSERT INTO T (ID, BODY) VALUES (%1, 'row')").arg(i));
                database.afterCommit([&ended, i] { ended << QStringLiteral("commit %1").arg(i); });
                database.afterRollback([&ended, i] { ended << QStringLiteral("undo %1").arg(i); });
                if (i == 1) {
                    db::Transaction inner(database);
                    database.exec("INSERT INTO T (ID, BODY) VALUES (1, 'twice')");
                }
                row.release();
            } catch (const db::Error& error) {
                EXPECT_EQ(error.code(), db::KeyViolation);
            }
        }
        chunk.commit();
    }
    EXPECT_EQ(scalar(database, "SELECT group_concat(ID) FROM T"), "0,2");
    EXPECT_EQ(ended, QStringList({"undo 1", "commit 0", "commit 2"}));
}

// The commit of a chunk that fails (here the disk filled up within it): the batch's chunk stays
// open for its scope to roll back, never left half ended.
TEST_F(StorageErrorTest, AChunkWhoseCommitFailsIsRolledBackByItsScope)
{
    db::Database& database = scratch.database();
    fill(database, 1);
    database.exec("PRAGMA max_page_count = " + scalar(database, "PRAGMA page_count"));
    {
        db::BatchTransaction batch(database, 500);
        int code = 0;
        for (int i = 0; i < 400 && code == 0; ++i)
            code = codeOf(database, "INSERT INTO T (BODY) VALUES (hex(randomblob(3000)))");
        ASSERT_EQ(code, db::DiskFull);
        EXPECT_THROW(batch.commit(), db::Error);
        EXPECT_TRUE(database.inTransaction());
    }
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(scalar(database, "SELECT COUNT(*) FROM T"), "1");
}

} // namespace
