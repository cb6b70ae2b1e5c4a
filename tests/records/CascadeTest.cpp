// The archive cascade on the fixture: a failure injected at each step (a trigger that raises)
// leaves every row and every stored file; success removes the rows and then the files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ArchiveListFixture.h"
#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "records/lists/Cascade.h"
#include "records/lists/ListKinds.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

// Runs the archive cascade against the fixture's database and attachment files, then compares what
// is left of both with what should be left. The tests pass R1, or R1 and R2, to DeleteCascade and
// check the result, single queries or snapshot(), which lists row counts per table and the ids of
// stored files. The parameterised suite makes a different step fail on each run. The plain tests
// cover the descriptor itself, attachments whose detail row is gone, an enclosing transaction, and
// a file that cannot be removed.
class CascadeTest : public test::ArchiveListFixture {
protected:
    void SetUp() override
    {
        ArchiveListFixture::SetUp();
        ArchiveDetailTitle = u"档案明细资料"_s;
    }

    // A folder does not count as stored: isFile() is false for it just as for a missing path.
    bool stored(const QString& id) { return QFileInfo(storedFile(id)).isFile(); }
};

// The parameter is an index into ArchiveCascade().Steps.
class CascadeFailureTest : public CascadeTest, public ::testing::WithParamInterface<int> {};

TEST_P(CascadeFailureTest, AFailingStepLeavesRowsAndFilesAsTheyWere)
{
    // The spec is held in a local because failing, below, is a reference into its Steps.
    const CascadeSpec cascade = ArchiveCascade();
    const CascadeStep& failing = cascade.Steps[size_t(GetParam())];
    // The trigger fires per deleted row, so a step fails here only if R1 gives it a row to delete.
    // ABORT undoes the failing statement alone and leaves the transaction open; what earlier steps
    // deleted comes back only through a rollback.
    exec(u"CREATE TRIGGER injected BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'injected'); END"_s.arg(failing.Table));
    const QStringList before = snapshot();
    try {
        DeleteCascade(database(), cascade, {u"R1"_s});
        // FAIL() returns from the test, so the comparisons below are not reached when nothing was
        // thrown.
        FAIL() << "the step on " << failing.Table.toStdString() << " should have failed";
    } catch (const CascadeError& error) {
        // The error has two parts: message() is the step's own text, cause() carries what the
        // database reported.
        EXPECT_EQ(error.message(), failing.FailureMessage);
        EXPECT_TRUE(error.cause().contains(u"injected"_s)) << error.cause().toStdString();
    }
    // Matching rows would not show by themselves that the failed cascade also ended its
    // transaction.
    EXPECT_FALSE(database().inTransaction());
    EXPECT_EQ(snapshot(), before);
}

// Range excludes its end, so this runs indexes 0 to 6, one for each of the seven steps listed in
// StepsAndMessagesOfTheArchive. A step added to the cascade needs a larger end here, or its
// failure goes untested.
INSTANTIATE_TEST_SUITE_P(ArchiveSteps, CascadeFailureTest, ::testing::Range(0, 7),
                         [](const auto& info) {
                             // Test names must be unique and made of letters, digits and
                             // underscores; the steps' table names meet both conditions.
                             return ArchiveCascade().Steps[size_t(info.param)].Table.toStdString();
                         });

TEST_F(CascadeTest, StepsAndMessagesOfTheArchive)
{
    QStringList steps;
    for (const CascadeStep& step : ArchiveCascade().Steps)
        steps << step.Table + u" "_s + step.FailureMessage + (step.Files ? u" files"_s : QString());
    // The order counts as much as the texts: attachments and details come before the archive row
    // they hang on, and the archive table is last. The " files" suffix makes a step that gains or
    // loses its Files part fail here too.
    EXPECT_EQ(steps, (QStringList{
                         u"ZW_MARCHIVE_MASTER_FILE_TABLE 该档案的电子文档记录删除过程发生错误 files"_s,
                         u"ZW_MARCHIVE_MASTER_PICTURE_TABLE 该档案的图片资料删除过程发生错误 files"_s,
                         u"ZW_ARCHIVE_DETAIL_TABLE 该档案的档案明细资料删除过程发生错误"_s,
                         u"ZW_DARCHIVE_MASTER_FILE_TABLE 该档案的档案明细资料的电子文档记录删除过程发生错误 files"_s,
                         u"ZW_DARCHIVE_MASTER_PICTURE_TABLE 该档案的档案明细资料的图片资料删除过程发生错误 files"_s,
                         u"ZW_ARCHIVE_LEND_TABLE 该档案借阅记录删除过程发生错误"_s,
                         u"ZW_ARCHIVE_MASTER_TABLE 该档案记录删除过程发生错误"_s,
                     }));
}

TEST_F(CascadeTest, EveryStepNamesInstalledColumnsAndTheLastOneTheListsOwnRows)
{
    const ListKind& list = ArchiveList();
    ASSERT_TRUE(list.Cascade);
    const CascadeSpec cascade = list.Cascade();
    for (const CascadeStep& step : cascade.Steps) {
        SCOPED_TRACE(step.Table.toStdString());
        // The statement is compiled but not stepped. SQLite resolves table and column names while
        // compiling, so a misspelt one throws even on an empty table.
        EXPECT_NO_THROW(db::Statement(database(), u"SELECT %1 FROM %2"_s.arg(step.OwnerColumn, step.Table)));
        // Through is optional; where a step has one, it has to compile as a statement of its own.
        if (!step.Through.isEmpty()) {
            EXPECT_NO_THROW(db::Statement(database(), step.Through));
        }
        // Files must name the step's own table, so that the files removed belong to the rows
        // deleted.
        if (step.Files) {
            EXPECT_EQ(step.Files->Table, step.Table);
        }
    }
    EXPECT_EQ(cascade.Steps.back().Table, list.Table);
    EXPECT_EQ(cascade.Steps.back().OwnerColumn, list.KeyField);
}

TEST_F(CascadeTest, RemovesTheArchiveWithEverythingOnItAndOnlyThat)
{
    const CascadeResult result = DeleteCascade(database(), ArchiveCascade(), {u"R1"_s});
    EXPECT_EQ(result.Owners, 1);
    ASSERT_TRUE(result.Files);
    // Of the eight files that R1 and R2 lose together in
    // FilesGoOnlyWhenTheOuterTransactionCommits, four are R1's.
    EXPECT_EQ(result.Files->Removed, 4);
    EXPECT_TRUE(result.Files->Kept.isEmpty());
    EXPECT_EQ(snapshot(), (QStringList{
                              u"ZW_ARCHIVE_MASTER_TABLE 4"_s, u"ZW_ARCHIVE_DETAIL_TABLE 1"_s, u"ZW_ARCHIVE_LEND_TABLE 1"_s,
                              u"ZW_MARCHIVE_MASTER_FILE_TABLE 1"_s, u"ZW_MARCHIVE_MASTER_PICTURE_TABLE 1"_s,
                              u"ZW_DARCHIVE_MASTER_FILE_TABLE 1"_s, u"ZW_DARCHIVE_MASTER_PICTURE_TABLE 1"_s,
                              // R2's files, and the file of R1's untitled row, which names no file of its own
                              u"A2"_s, u"B2"_s, u"C3"_s, u"D3"_s, u"A0"_s,
                          }));
    // The counts above cannot tell which detail survived; DT3 is the one outside R1.
    EXPECT_EQ(rows(u"SELECT DETAIL_RECORD_ID FROM ZW_ARCHIVE_DETAIL_TABLE"_s), QStringList{u"DT3"_s});
}

// A detail deleted without its documents and pictures (by an older program, by hand) leaves
// them behind: the next archive's delete takes them with their files, and leaves the
// documents and pictures of details still there.
TEST_F(CascadeTest, AnArchivesDeleteSweepsTheAttachmentsOfDetailsAlreadyGone)
{
    // DT3 is not a detail of R1, so its document C3 and picture D3 can go below only through the
    // sweep, not as part of R1's own data.
    exec(u"DELETE FROM ZW_ARCHIVE_DETAIL_TABLE WHERE DETAIL_RECORD_ID = 'DT3'"_s);
    DeleteCascade(database(), ArchiveCascade(), {u"R1"_s});
    EXPECT_TRUE(rows(u"SELECT FILE_RECORD_ID FROM ZW_DARCHIVE_MASTER_FILE_TABLE"_s).isEmpty());
    EXPECT_TRUE(rows(u"SELECT PICTURE_RECORD_ID FROM ZW_DARCHIVE_MASTER_PICTURE_TABLE"_s).isEmpty());
    EXPECT_FALSE(stored(u"C3"_s) || stored(u"D3"_s));
    EXPECT_TRUE(stored(u"A2"_s) && stored(u"B2"_s)) << "the other archive's own attachments stay";
}

TEST_F(CascadeTest, TheSweepLeavesTheAttachmentsOfDetailsStillThere)
{
    // In SQL, "x NOT IN (...)" is not true for any x once the list holds a NULL, so a sweep built
    // on it would stop taking anything after this insert. The detail id is NULL here to cover that
    // case.
    exec(u"INSERT INTO ZW_ARCHIVE_DETAIL_TABLE (ARCHIVE_RECORD_ID, DETAIL_RECORD_ID) VALUES ('R3', NULL)"_s);
    DeleteCascade(database(), ArchiveCascade(), {u"R1"_s});
    EXPECT_EQ(rows(u"SELECT FILE_RECORD_ID FROM ZW_DARCHIVE_MASTER_FILE_TABLE"_s), QStringList{u"C3"_s})
        << "a detail row without an id neither stops the sweep nor widens it";
    EXPECT_EQ(rows(u"SELECT PICTURE_RECORD_ID FROM ZW_DARCHIVE_MASTER_PICTURE_TABLE"_s), QStringList{u"D3"_s});
    EXPECT_TRUE(stored(u"C3"_s) && stored(u"D3"_s));
}

TEST_F(CascadeTest, FilesGoOnlyWhenTheOuterTransactionCommits)
{
    const QStringList before = snapshot();
    {
        db::Transaction outer(database());
        const CascadeResult result = DeleteCascade(database(), ArchiveCascade(), {u"R1"_s, u"R2"_s});
        EXPECT_EQ(result.Owners, 2);
        EXPECT_TRUE(stored(u"A1"_s) && stored(u"D3"_s)) << "nothing leaves the store before the commit";
        // Removed counts files actually gone, so it is still 0 while the transaction is open.
        EXPECT_EQ(result.Files->Removed, 0);
    } // rolled back
    EXPECT_EQ(snapshot(), before);

    // Declared outside the block because its Files are read after the commit. The result is
    // returned before the files go, yet shows 8 afterwards, so Files must stay linked to the work
    // done at commit.
    CascadeResult committed;
    {
        db::Transaction outer(database());
        committed = DeleteCascade(database(), ArchiveCascade(), {u"R1"_s, u"R2"_s});
        EXPECT_TRUE(stored(u"A1"_s));
        outer.commit();
    }
    EXPECT_EQ(committed.Files->Removed, 8);
    for (const QString& id : StoredIds)
        EXPECT_FALSE(stored(id)) << id.toStdString();
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_ARCHIVE_LEND_TABLE"_s), QStringList{u"0"_s});
}

TEST_F(CascadeTest, AFileThatCannotBeRemovedIsReportedAndItsRowIsGone)
{
    // A folder where the picture's file should be: the store cannot remove it.
    ASSERT_TRUE(QFile::remove(storedFile(u"B1"_s)));
    // The inner folder keeps B1 from being empty, so removing it as an empty directory would fail
    // as well.
    ASSERT_TRUE(QDir().mkpath(storedFile(u"B1"_s) + u"/inside"_s));
    const CascadeResult result = DeleteCascade(database(), ArchiveCascade(), {u"R1"_s});
    EXPECT_EQ(result.Files->Removed, 3);
    // Kept holds the full path of the file, not its record id.
    EXPECT_EQ(result.Files->Kept, QStringList{storedFile(u"B1"_s)});
    EXPECT_TRUE(rows(u"SELECT * FROM ZW_MARCHIVE_MASTER_PICTURE_TABLE WHERE ARCHIVE_RECORD_ID = 'R1'"_s).isEmpty());
}

} // namespace
