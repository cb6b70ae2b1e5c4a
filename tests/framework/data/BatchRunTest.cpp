// The batch routine: a refused row costs only itself, a storage error ends the batch once, and
// the counts are those of the committed rows.
#include <gtest/gtest.h>

#include "framework/data/BatchRun.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"

#include "support/ScratchDatabase.h"

using namespace Qt::StringLiterals;

namespace {

class BatchRunTest : public ::testing::Test {
protected:
    void SetUp() override { database.exec(u"CREATE TABLE T (ID INTEGER PRIMARY KEY, BODY TEXT)"_s); }

    int rows()
    {
        db::Statement count(database, u"SELECT COUNT(*) FROM T"_s);
        count.step();
        return count.value(0).toInt();
    }
    QString insert(int id, const QString& body)
    {
        db::Statement statement(database, u"INSERT INTO T (ID, BODY) VALUES (:ID, :BODY)"_s);
        statement.bind(u"ID"_s, id);
        statement.bind(u"BODY"_s, body);
        statement.execute();
        return {};
    }

    test::ScratchDatabase scratch{u"BatchBase"_s};
    db::Database& database = scratch.database();
};

// Rows refused by a text, by a silent abort and by the database (a key taken, after the row
// wrote once) each undo only themselves; the chunk they are in commits the others.
TEST_F(BatchRunTest, RefusedRowsUndoOnlyThemselves)
{
    insert(100, u"there"_s);
    BatchRun batch(database, 4);
    batch.FailureText = [](int row, const db::Error&) { return u"第%1行重复"_s.arg(row); };
    const BatchOutcome outcome = batch.Run(7, [&](int row) -> QString {
        insert(row, u"row"_s);
        if (row == 1)
            return u"不要"_s;
        if (row == 2)
            db::abort();
        if (row == 5)
            insert(100, u"again"_s);
        return {};
    });
    EXPECT_EQ(outcome.Done, 4);
    EXPECT_EQ(outcome.Refused, 3);
    EXPECT_EQ(outcome.Left, 0);
    EXPECT_EQ(outcome.DoneRows, QList<int>({0, 3, 4, 6}));
    EXPECT_EQ(outcome.Failures, QStringList({u"不要"_s, u"第5行重复"_s}));
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(outcome.EndText(u"完成"_s, u"条"_s), u"已完成4条,未完成3条\r\n不要\r\n第5行重复"_s);
}

// The disk fills up in the third chunk: SQLite ends that chunk's transaction. The batch stops
// there with the full disk's text; the first two chunks stay, and are all it counts.
TEST_F(BatchRunTest, AFullDiskEndsTheBatchWithTheCommittedRowsCounted)
{
    db::Statement pages(database, u"PRAGMA page_count"_s);
    pages.step();
    database.exec(u"PRAGMA max_page_count = "_s + QString::number(pages.value(0).toInt() + 30));
    BatchRun batch(database, 5);
    int visited = 0;
    const BatchOutcome outcome = batch.Run(1000, [&](int row) {
        ++visited;
        return insert(row, QString(1000, u'x'));
    });
    EXPECT_EQ(outcome.StorageError, db::storageErrorText(db::DiskFull));
    EXPECT_GT(outcome.Done, 0);
    EXPECT_EQ(outcome.Done % 5, 0) << "only whole chunks";
    EXPECT_EQ(rows(), outcome.Done);
    EXPECT_EQ(outcome.Left, 1000 - outcome.Done);
    EXPECT_LE(visited, outcome.Done + 5) << "the batch stops after the row that met the full disk";
    EXPECT_FALSE(database.inTransaction());
    EXPECT_TRUE(outcome.EndText(u"完成"_s, u"条"_s).startsWith(db::storageErrorText(db::DiskFull) + u"\r\n已完成"_s));
}

// Another program holds the write lock: the batch says so once and writes nothing.
TEST_F(BatchRunTest, ALockedDatabaseEndsTheBatchBeforeItsFirstRow)
{
    db::Database other(u"OtherProgram"_s, test::ScratchDatabase::AliasName);
    other.open();
    other.exec(u"BEGIN IMMEDIATE"_s);
    BatchRun batch(database, 5);
    int visited = 0;
    const BatchOutcome outcome = batch.Run(20, [&](int row) {
        ++visited;
        return insert(row, u"row"_s);
    });
    other.exec(u"ROLLBACK"_s);
    EXPECT_EQ(outcome.StorageError, db::storageErrorText(db::DatabaseBusy));
    EXPECT_EQ(visited, 0);
    EXPECT_EQ(outcome.Done, 0);
    EXPECT_EQ(outcome.Left, 20);
    EXPECT_EQ(rows(), 0);
}

} // namespace
