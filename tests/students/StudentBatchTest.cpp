// The students' batches on the small school: verification (states × chosen state × all),
// copies with distinct record ids even within one second, moves, deletions that refuse a
// verified student and go on, and Stop.
#include <gtest/gtest.h>

#include "StudentFixture.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Statement.h"
#include "students/StudentBatch.h"

using namespace Qt::StringLiterals;

namespace {

// Calls the verify, copy, move and delete batches directly on the database, without a window, and
// compares the returned outcome and the stored rows with literals. The user name and today's text
// are globals that SetUp fills first, because the batches stamp the user into the rows they
// change. Copies receive a fixed time, so their record ids can be written out in full.
class StudentBatchTest : public test::StudentFixture {
protected:
    void SetUp() override
    {
        StudentFixture::SetUp();
        CurrentUserName = u"王审核"_s;
        TodayText = u"2026-12-27"_s;
        // Gives the already verified students an earlier verifier, so a batch that wrongly stamps
        // them again becomes visible. It acts on existing rows, so it has to follow the base
        // SetUp.
        exec(u"UPDATE ZW_STUDENTS_TABLE SET VERIFY_NAME = '早先', VERIFY_DATE = '2026-01-01' WHERE STATUS = '已审核'"_s);
    }
    const QDateTime Noon{QDate(2026, 12, 27), QTime(12, 0, 0)};
};

TEST_F(StudentBatchTest, VerificationChangesOnlyRowsInAnotherState)
{
    // The ids are the chosen students. The after list holds the three students whether chosen or
    // not, so a change to an unchosen one also fails.
    const struct {
        const char* name;
        QStringList ids;
        QString state;
        QStringList after; // id|STATUS|VERIFY_NAME of S1, S2, S3
    } cases[] = {
        {"verify one unverified", {u"S1"_s}, u"已审核"_s,
         {u"S1|已审核|王审核"_s, u"S2|已审核|早先"_s, u"S3|未审核|NULL"_s}},
        {"verify all keeps earlier verifiers", {u"S1"_s, u"S2"_s, u"S3"_s}, u"已审核"_s,
         {u"S1|已审核|王审核"_s, u"S2|已审核|早先"_s, u"S3|已审核|王审核"_s}},
        {"back to unverified stamps the user", {u"S2"_s}, u"未审核"_s,
         {u"S1|未审核|NULL"_s, u"S2|未审核|王审核"_s, u"S3|未审核|NULL"_s}},
        {"all back to unverified", {u"S1"_s, u"S2"_s, u"S3"_s}, u"未审核"_s,
         {u"S1|未审核|NULL"_s, u"S2|未审核|王审核"_s, u"S3|未审核|NULL"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each starts by putting S1 and S3 back to unverified and
        // S2 to verified by 早先. Without this a case would depend on the one before it.
        exec(u"UPDATE ZW_STUDENTS_TABLE SET STATUS = '未审核', VERIFY_NAME = NULL WHERE STUDENTS_RECORD_ID IN ('S1','S3')"_s);
        exec(u"UPDATE ZW_STUDENTS_TABLE SET STATUS = '已审核', VERIFY_NAME = '早先' WHERE STUDENTS_RECORD_ID = 'S2'"_s);
        VerifyStudents(database(), c.ids, c.state);
        // S4 is left out because the two updates above do not reset it.
        EXPECT_EQ(rows(u"SELECT STUDENTS_RECORD_ID, STATUS, VERIFY_NAME FROM ZW_STUDENTS_TABLE WHERE "
                       "STUDENTS_RECORD_ID <> 'S4' ORDER BY 1"_s),
                  c.after);
    }
}

TEST_F(StudentBatchTest, CopiesWithinOneSecondGetDistinctIdsAndMoveOnASecondAfter999)
{
    QStringList sources;
    // More than 1000 copies are needed to exhaust the numbers 0 to 999 of one second. Using the
    // same source throughout means the source cannot help to make the ids distinct.
    for (int i = 0; i < 1200; ++i)
        sources << u"S1"_s;
    const StudentBatchOutcome outcome = CopyStudents(database(), sources, u"001001002"_s, Noon);
    EXPECT_EQ(outcome.Done, 1200);
    EXPECT_TRUE(outcome.Failures.isEmpty());
    // The id is E, twelve digits of time and an unpadded number. Number 0 gives E261227120000 and
    // 0, number 999 ends in 999, and the next copy moves to second 01 and starts at 0 again.
    EXPECT_EQ(outcome.NewIds.first(), u"E2612271200000"_s);
    EXPECT_EQ(outcome.NewIds[999], u"E261227120000999"_s);
    EXPECT_EQ(outcome.NewIds[1000], u"E2612271200010"_s);
    EXPECT_EQ(QSet<QString>(outcome.NewIds.begin(), outcome.NewIds.end()).size(), 1200);
    // The order id is the target class's path 001001002 followed by the five-digit number 00002.
    // The creator is the current user.
    EXPECT_EQ(rows(u"SELECT STUDENTS_NAME, STATUS, YEAR_CLASS_ID, STUDENTS_ORDER_ID, CREATE_NAME FROM ZW_STUDENTS_TABLE "
                   "WHERE STUDENTS_RECORD_ID = 'E2612271200000'"_s),
              QStringList{u"张三|未审核|001001002|00100100200002|王审核"_s});
    // A second run in the same second does not meet the first one's ids.
    EXPECT_EQ(CopyStudents(database(), {u"S2"_s}, u"001001002"_s, Noon).NewIds,
              QStringList{u"E2612271200020"_s}) << "its number 0 is taken in two seconds";
}

TEST_F(StudentBatchTest, ACopyTakesThePhotoFileWithoutOverwriting)
{
    // A photo consists of the extension in this column and a file stored under the record id, so
    // the test sets up both for S1 and neither for S3.
    exec(u"UPDATE ZW_STUDENTS_TABLE SET STUDENTS_PICTURE = '.JPG' WHERE STUDENTS_RECORD_ID = 'S1'"_s);
    storeFile(u"S1"_s);
    const StudentBatchOutcome outcome = CopyStudents(database(), {u"S1"_s, u"S3"_s}, u"001001002"_s, Noon);
    // An ASSERT, because the lines below index the list and must not run if it is shorter.
    ASSERT_EQ(outcome.NewIds.size(), 2);
    EXPECT_TRUE(stored(outcome.NewIds[0]));
    EXPECT_FALSE(stored(outcome.NewIds[1])) << "a student without photo gets no file";
}

TEST_F(StudentBatchTest, MovesStampTheEditorAndKeepTheOrderPath)
{
    const StudentBatchOutcome outcome = MoveStudents(database(), {u"S1"_s, u"S2"_s}, u"001001002"_s);
    EXPECT_EQ(outcome.Done, 2);
    // The class changes to 001001002, while the order ids still begin with the old path 001001001.
    EXPECT_EQ(rows(u"SELECT STUDENTS_RECORD_ID, YEAR_CLASS_ID, STUDENTS_ORDER_ID, EDIT_NAME FROM ZW_STUDENTS_TABLE "
                   "WHERE STUDENTS_RECORD_ID IN ('S1','S2') ORDER BY 1"_s),
              (QStringList{u"S1|001001002|00100100100001|王审核"_s, u"S2|001001002|00100100100002|王审核"_s}));
}

TEST_F(StudentBatchTest, DeletionRefusesAVerifiedStudentAndGoesOn)
{
    // This note belongs to the student who will be refused, so it shows whether the refusal also
    // spares the detail rows.
    exec(u"INSERT INTO ZW_STUDENTS_NOTE_TABLE (STUDENTS_RECORD_ID, STUDENTS_NOTE) VALUES ('S2','留下')"_s);
    // The verified S2 stands between two deletable students. The deletion of S3 proves that the
    // run continued after the refusal.
    const StudentBatchOutcome outcome = DeleteStudents(database(), {u"S1"_s, u"S2"_s, u"S3"_s});
    EXPECT_EQ(outcome.Done, 2);
    ASSERT_EQ(outcome.Failures.size(), 1);
    EXPECT_EQ(outcome.Failures[0], u"学号: 00002\r\n姓名: 李四\r\n状态为： “ 已审核 ”   的记录不能删除"_s);
    EXPECT_EQ(rows(u"SELECT STUDENTS_RECORD_ID FROM ZW_STUDENTS_TABLE ORDER BY 1"_s), (QStringList{u"S2"_s, u"S4"_s}));
    EXPECT_EQ(count(u"ZW_STUDENTS_NOTE_TABLE"_s), u"1"_s);
}

TEST_F(StudentBatchTest, StopEndsTheRunWithWhatWasDoneCommitted)
{
    // The callback receives the number of students passed and ends the run by returning false: 1
    // lets it go on, 2 stops it, so S3 is not reached.
    const StudentBatchOutcome outcome =
        MoveStudents(database(), {u"S1"_s, u"S2"_s, u"S3"_s}, u"002001001"_s, [](int passed) { return passed < 2; }, 1);
    EXPECT_TRUE(outcome.Stopped);
    EXPECT_EQ(outcome.Done, 2);
    EXPECT_FALSE(database().inTransaction());
    // Three rows are the two moved students and one that was in the class before.
    EXPECT_EQ(count(u"ZW_STUDENTS_TABLE"_s, u"YEAR_CLASS_ID = '002001001'"_s), u"3"_s);
}

TEST_F(StudentBatchTest, OrderPathsFollowTheTree)
{
    EXPECT_EQ(ClassOrderPath(database(), u"001001002"_s), u"001001002"_s);
    // Each level contributes its order number as three digits, so changing the middle level to 7
    // turns 001001002 into 001007002 although the class id stays the same.
    exec(u"UPDATE ZW_YEAR_CLASS_TABLE SET ORDER_ID = 7 WHERE YEAR_CLASS_ID = '001001'"_s);
    EXPECT_EQ(ClassOrderPath(database(), u"001001002"_s), u"001007002"_s);
    // An unknown class gives an empty path, not an error.
    EXPECT_EQ(ClassOrderPath(database(), u"009"_s), QString());
    // The class now has the path 001007001. Its students still carry ids beginning with 001001001,
    // which do not match, so numbering restarts at 00001.
    EXPECT_EQ(NextStudentOrderId(database(), u"001001001"_s), u"00100700100001"_s) << "the old path's rows do not count";
}

} // namespace
