// The students' list without its window: the statement (tree node × find × sort) run on the
// small school, the default layout seeded once per school year, the student cascade. The
// cascade through the window and the card is one row of the app's delete table.
#include <gtest/gtest.h>

#include "StudentFixture.h"
#include "platform/db/Statement.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "records/lists/Cascade.h"
#include "records/lists/FieldLists.h"
#include "records/lists/ListKinds.h"
#include "records/lists/ListStatement.h"

using namespace Qt::StringLiterals;
using namespace records;

namespace {

// Runs the list's SQL and the student cascade straight against the fixture's database, with no
// window opened. The list tests build a statement from a node, a find and a sort, and compare the
// record ids it returns, order included. The seeding test writes the default fields of two school
// years and derives the list's columns and sort choices from the first. The cascade fixtures below
// inherit this one and add rows and files for S1, with a few for S3 as a control. A snapshot of
// table counts and stored files then shows what a delete took, or that a failed one took nothing.
class StudentListTest : public test::StudentFixture {
protected:
    // Gives the record ids in the order the statement returns them, so one comparison covers both
    // the choice of rows and their sort.
    QStringList listed(const ListStatement& statement)
    {
        QStringList ids;
        db::Statement select(database(), statement.Sql());
        int key = -1;
        // The key column is found by its name, so the test does not depend on where the list
        // places it among its fields.
        for (int column = 0; column < select.columnCount(); ++column)
            if (select.columnName(column) == u"STUDENTS_RECORD_ID"_s)
                key = column;
        while (select.step())
            ids << select.text(key);
        return ids;
    }
};

TEST_F(StudentListTest, TheNodeTheFindAndTheSortDecideTheRows)
{
    // Node ids grow by three digits a level: 001 is a year, 001001 its grade, 001001001 a class.
    // An empty sort expects the list's own order, which puts S3 of 二班 first. The root lists
    // nothing, even with a find. In the "or" case two names are asked for but the class must still
    // bound both, hence S1 alone.
    const struct {
        const char* name;
        QString node;
        QStringList find; // empty: every row
        QString sort;
        QStringList ids;
    } cases[] = {
        {"root", u"G001"_s, {}, {}, {}},
        {"school year, 二班 before 一班", u"001"_s, {}, {}, {u"S3"_s, u"S1"_s, u"S2"_s}},
        {"grade", u"001001"_s, {}, {}, {u"S3"_s, u"S1"_s, u"S2"_s}},
        {"class", u"001001001"_s, {}, {}, {u"S1"_s, u"S2"_s}},
        {"other year's class", u"002001001"_s, {}, {}, {u"S4"_s}},
        {"find in a year", u"001"_s, {u"A.STATUS = '未审核'"_s}, {}, {u"S3"_s, u"S1"_s}},
        {"find with or stays in the node", u"001001001"_s,
         {u"A.STUDENTS_NAME = '王五'"_s, u" or A.STUDENTS_NAME = '张三'"_s}, {}, {u"S1"_s}},
        {"find on a stamp over the join", u"001"_s, {u"A.CREATE_NAME IS NULL"_s}, {}, {u"S3"_s, u"S1"_s, u"S2"_s}},
        {"root with find", u"G001"_s, {u"A.STATUS = '未审核'"_s}, {}, {}},
        {"sorted by name", u"001"_s, {}, u"STUDENTS_NAME"_s, {u"S2"_s, u"S3"_s, u"S1"_s}},
        {"sorted by order", u"001"_s, {}, u"STUDENTS_ORDER_ID"_s, {u"S1"_s, u"S2"_s, u"S3"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new statement for each case, so that no node, find or sort carries over from the case
        // before.
        ListStatement statement(StudentList());
        statement.SetNode(c.node);
        if (c.find.isEmpty())
            statement.FindAll();
        else
            statement.FindWhere(c.find, u"条件"_s);
        // SetSort is skipped for an empty sort, which leaves the default order to be tested; a
        // refused field ends the test here.
        if (!c.sort.isEmpty()) {
            ASSERT_TRUE(statement.SetSort(c.sort));
        }
        // The SQL is printed with a mismatch, since the ids alone would not tell which condition
        // went wrong.
        EXPECT_EQ(listed(statement), c.ids) << statement.Sql().toStdString();
    }
}

TEST_F(StudentListTest, TheDefaultLayoutIsSeededOncePerSchoolYear)
{
    // The second SeedDefault must return false and add nothing: year 001 stays at 9 rows, and
    // seeding 002 brings the table to 18, 9 for each year.
    const FieldDefinitions year1(database(), StudentCatalogue(), u"001"_s);
    EXPECT_TRUE(year1.SeedDefault());
    EXPECT_FALSE(year1.SeedDefault());
    EXPECT_EQ(count(u"SYS_STUDENTS_FIELD_TABLE"_s, u"YEAR_CLASS_ID = '001'"_s), u"9"_s);
    EXPECT_TRUE(FieldDefinitions(database(), StudentCatalogue(), u"002"_s).SeedDefault());
    EXPECT_EQ(count(u"SYS_STUDENTS_FIELD_TABLE"_s), u"18"_s);
    // The lists are built from the rows just seeded, so these checks pin the order of the default
    // layout as well as its content.
    const FieldLists lists = BuildFieldLists(StudentList(), year1.Read());
    EXPECT_EQ(lists.Fields[0].FieldName, u"STATUS"_s);
    EXPECT_EQ(lists.Fields[1].FieldName, u"CLASS_NAME"_s);
    EXPECT_EQ(lists.Fields[2].FieldName, u"STUDENTS_ID"_s);
    EXPECT_EQ(lists.Fields[2].TableAlias, u"A"_s);
    EXPECT_EQ(lists.SortCaptions, (QStringList{u"学号"_s, u"姓名"_s, u"出生日期"_s, u"序号"_s}));
    // Stands for the last caption, 序号: a caption and its field have to keep the same position.
    EXPECT_EQ(lists.SortFields.last(), u"STUDENTS_ORDER_ID"_s);
}

// The student S1 with two documents, a picture, two scores with attachments and a comment,
// a note and a photo.
class StudentCascadeTest : public StudentListTest {
protected:
    // S1 gets at least one row in every table of the cascade. The failure test relies on this,
    // because its trigger fires per deleted row and would stay silent on a table without any.
    void SetUp() override
    {
        StudentListTest::SetUp();
        exec(u"UPDATE ZW_STUDENTS_TABLE SET STUDENTS_PICTURE = '.JPG' WHERE STUDENTS_RECORD_ID = 'S1'"_s);
        exec(u"INSERT INTO ZW_STUDENTS_MASTER_FILE_TABLE (FILE_RECORD_ID, STUDENTS_RECORD_ID, FILE_TITLE_NAME) VALUES "
             "('Y1','S1','a.doc'), ('Y2','S1','b.doc'), ('Y3','S3','c.doc')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, STUDENTS_RECORD_ID, PICTURE_TITLE_NAME) "
             "VALUES ('X1','S1','a.jpg')"_s);
        // Scores are the middle level: the attachments and the comment below carry a score's id,
        // not the student's, so the cascade has to reach them through K1 and K2. K3 belongs to S3
        // and must survive.
        exec(u"INSERT INTO ZW_STUDENTS_SUBJECT_TABLE (SUBJECT_RECORD_ID, STUDENTS_RECORD_ID) VALUES "
             "('K1','S1'), ('K2','S1'), ('K3','S3')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE (FILE_RECORD_ID, SUBJECT_RECORD_ID, FILE_TITLE_NAME) "
             "VALUES ('SA1','K1','s.doc'), ('SA3','K3','t.doc')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, SUBJECT_RECORD_ID, "
             "PICTURE_TITLE_NAME) VALUES ('SX2','K2','s.jpg')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_SUBJECT_NOTE_TABLE (SUBJECT_RECORD_ID, SUBJECT_NOTE) VALUES ('K1','好')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_NOTE_TABLE (STUDENTS_RECORD_ID, STUDENTS_NOTE) VALUES ('S1','附注')"_s);
        for (const QString& id : Files)
            storeFile(id);
    }
    // Lists the row count of each cascade table in step order, then the state of each file. S1Gone
    // is written in that same order, so a moved or added step has to be moved or added there too.
    // Counts cover the whole table: three documents less Y1 and Y2 give 1.
    QStringList snapshot()
    {
        QStringList state;
        for (const CascadeStep& step : StudentCascade().Steps)
            state << step.Table + u"="_s + count(step.Table);
        for (const QString& id : Files)
            state << id + (stored(id) ? u" stored"_s : u" gone"_s);
        return state;
    }
    // Attachments are stored under their own record ids; the last one, S1, is the photo, stored
    // under the student's id.
    const QStringList Files{u"Y1"_s, u"Y2"_s, u"Y3"_s, u"X1"_s, u"SA1"_s, u"SA3"_s, u"SX2"_s, u"S1"_s};
    // S1 deleted: its rows and files gone, S3's kept.
    const QStringList S1Gone{u"ZW_STUDENTS_MASTER_FILE_TABLE=1"_s,
                             u"ZW_STUDENTS_MASTER_PICTURE_TABLE=0"_s,
                             u"ZW_STUDENTS_SUBJECT_NOTE_TABLE=0"_s,
                             u"ZW_STUDENTS_SUBJECT_TABLE=1"_s,
                             u"ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE=1"_s,
                             u"ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE=0"_s,
                             u"ZW_STUDENTS_NOTE_TABLE=0"_s,
                             u"ZW_STUDENTS_TABLE=3"_s,
                             u"Y1 gone"_s, u"Y2 gone"_s, u"Y3 stored"_s, u"X1 gone"_s,
                             u"SA1 gone"_s, u"SA3 stored"_s, u"SX2 gone"_s, u"S1 gone"_s};
};

class StudentCascadeFailureTest : public StudentCascadeTest, public ::testing::WithParamInterface<int> {};

// Makes the delete fail at one table per run and expects the state from before, files included, so
// no file may be lost to a delete that does not complete.
TEST_P(StudentCascadeFailureTest, AFailingStepLeavesRowsAndFilesAsTheyWere)
{
    // Held in a local because the next line keeps a reference into its steps.
    const CascadeSpec cascade = StudentCascade();
    const CascadeStep& failing = cascade.Steps[size_t(GetParam())];
    // ABORT undoes just the statement that failed. Rows already deleted from other tables come
    // back only if DeleteCascade rolls back its whole work, which is what the comparison checks.
    exec(u"CREATE TRIGGER injected BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'injected'); END"_s.arg(failing.Table));
    const QStringList before = snapshot();
    EXPECT_THROW(DeleteCascade(database(), cascade, {u"S1"_s}), CascadeError);
    EXPECT_EQ(snapshot(), before);
}

// The upper bound is exclusive, so 0 to 7 cover the eight tables in S1Gone; a ninth step needs a
// larger range. Table names serve as test names, which must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(StudentSteps, StudentCascadeFailureTest, ::testing::Range(0, 8), [](const auto& info) {
    return StudentCascade().Steps[size_t(info.param)].Table.toStdString();
});

TEST_F(StudentCascadeTest, AStudentGoesWithEverythingItOwnsAndNothingElse)
{
    // S3's document, score and score attachment are the proof of "nothing else": a delete without
    // the right owner condition would bring their counts to 0.
    DeleteCascade(database(), StudentCascade(), {u"S1"_s});
    EXPECT_EQ(snapshot(), S1Gone);
}

} // namespace
