// The purge items on a small fixture: two archives with details, attachments, lendings; a
// class with a student, scores and teaching teacher; an employee; their stored files.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "ShellTestBase.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "framework/forms/ZWFindFormUnit.h"
#include "shell/DeleteArchivesFormUnit.h"
#include "shell/DeleteDataFormUnit.h"
#include "shell/DeleteDataUnit.h"
#include "shell/YearFormUnit.h"
#include "shell/ZWPackTableUnit.h"
#include "support/TestFiles.h"

using namespace Qt::StringLiterals;

namespace {

// Every row of every table the purge touches, and the stored files, as one comparable text.
const QStringList WatchedTables = {
    u"ZW_ARCHIVE_MASTER_TABLE"_s,          u"ZW_ARCHIVE_DETAIL_TABLE"_s,
    u"ZW_MARCHIVE_MASTER_FILE_TABLE"_s,    u"ZW_MARCHIVE_MASTER_PICTURE_TABLE"_s,
    u"ZW_DARCHIVE_MASTER_FILE_TABLE"_s,    u"ZW_DARCHIVE_MASTER_PICTURE_TABLE"_s,
    u"ZW_ARCHIVE_LEND_TABLE"_s,            u"ZW_YEAR_CLASS_TABLE"_s,
    u"ZW_STUDENTS_TABLE"_s,                u"ZW_STUDENTS_MASTER_FILE_TABLE"_s,
    u"ZW_CLASS_MASTER_FILE_TABLE"_s,       u"ZW_CLASS_MASTER_PICTURE_TABLE"_s,
    u"ZW_STUDENTS_SUBJECT_TABLE"_s,        u"ZW_STUDENTS_EMPLOYEE_TABLE"_s,
    u"ZW_EMPLOYEE_TABLE"_s,                u"ZW_EMPLOYEE_MASTER_FILE_TABLE"_s,
    u"ZW_EMPLOYEE_MASTER_PICTURE_TABLE"_s, u"SYS_COMPANY_TABLE"_s,
};

// Seeds the same rows and files for every test and offers text views of them. A stored file is
// tied to its row by name alone: the file is called what the record id is, so the ids in the
// inserts and the names given to makeFile() must be kept in step.
class DeleteDataTest : public test::ShellDatabaseTest {
protected:
    DeleteDataTest()
    {
        QDir().mkpath(files());
        run(u"INSERT INTO ZW_ARCHIVE_TYPE_TABLE (ARCHIVE_TYPE_ID, ARCHIVE_TYPE_NAME) VALUES ('001', '文书')"_s);
        run(u"INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_ID, ARCHIVE_TYPE_ID) VALUES "
            "('R1', 'X1', '001'), ('R2', 'X2', '001')"_s);
        run(u"INSERT INTO ZW_ARCHIVE_DETAIL_TABLE (DETAIL_RECORD_ID, ARCHIVE_RECORD_ID) VALUES ('T1', 'R1'), "
            "('T2', 'R2')"_s);
        // A2 has no title, which separates the purges: the one by condition leaves its file, the
        // one of all archives removes it.
        run(u"INSERT INTO ZW_MARCHIVE_MASTER_FILE_TABLE (FILE_RECORD_ID, ARCHIVE_RECORD_ID, FILE_TITLE_NAME) VALUES "
            "('A1', 'R1', 'a.doc'), ('A2', 'R1', NULL), ('A3', 'R2', 'c.doc')"_s);
        run(u"INSERT INTO ZW_MARCHIVE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, ARCHIVE_RECORD_ID, PICTURE_TITLE_NAME) "
            "VALUES ('B1', 'R1', 'b.jpg')"_s);
        run(u"INSERT INTO ZW_DARCHIVE_MASTER_FILE_TABLE (FILE_RECORD_ID, DETAIL_RECORD_ID, FILE_TITLE_NAME) VALUES "
            "('C1', 'T1', 'd.doc'), ('C2', 'T2', 'e.doc')"_s);
        run(u"INSERT INTO ZW_DARCHIVE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, DETAIL_RECORD_ID, PICTURE_TITLE_NAME) "
            "VALUES ('D1', 'T1', 'f.jpg')"_s);
        // Each lending tests one edge of the year 2003: L1 and L2 were lent and returned in it, L3
        // was never returned, L4 was lent a year later, and L5 was lent on the last day of 2002
        // but returned in 2003.
        run(u"INSERT INTO ZW_ARCHIVE_LEND_TABLE (LEND_ID, ARCHIVE_RECORD_ID, LEND_DATE, RETURN_DATE) VALUES "
            "('L1', 'R1', '2003-02-01', '2003-03-01'), ('L2', 'R2', '2003-05-01', '2003-06-01'), "
            "('L3', 'R2', '2003-07-01', NULL), ('L4', 'R2', '2004-01-10', '2004-02-01'), "
            "('L5', 'R2', '2002-12-31', '2003-01-05')"_s);
        run(u"INSERT INTO ZW_YEAR_CLASS_TABLE (YEAR_CLASS_ID, PRIOR_ID) VALUES ('G001001', 'G001')"_s);
        // The student's photo is the stored file E1, named by the record id without the extension
        // kept in STUDENTS_PICTURE.
        run(u"INSERT INTO ZW_STUDENTS_TABLE (YEAR_CLASS_ID, STUDENTS_RECORD_ID, STUDENTS_PICTURE) VALUES "
            "('G001001', 'E1', '.JPG')"_s);
        run(u"INSERT INTO ZW_STUDENTS_MASTER_FILE_TABLE (FILE_RECORD_ID, STUDENTS_RECORD_ID, FILE_TITLE_NAME) "
            "VALUES ('Y1', 'E1', 'y.doc')"_s);
        run(u"INSERT INTO ZW_CLASS_MASTER_FILE_TABLE (FILE_RECORD_ID, YEAR_CLASS_ID, FILE_TITLE_NAME) VALUES "
            "('K1', 'G001001', 'k.doc')"_s);
        run(u"INSERT INTO ZW_CLASS_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, YEAR_CLASS_ID, PICTURE_TITLE_NAME) "
            "VALUES ('L9', 'G001001', 'l.jpg')"_s);
        run(u"INSERT INTO ZW_STUDENTS_SUBJECT_TABLE (SUBJECT_RECORD_ID) VALUES ('S1')"_s);
        run(u"INSERT INTO ZW_STUDENTS_EMPLOYEE_TABLE (STUDENTS_EMPLOYEE_ID) VALUES ('P1')"_s);
        run(u"INSERT INTO ZW_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_PICTURE) VALUES ('E9', '.JPG'), "
            "('E8', NULL)"_s);
        run(u"INSERT INTO ZW_EMPLOYEE_MASTER_FILE_TABLE (FILE_RECORD_ID, EMPLOYEE_RECORD_ID, FILE_TITLE_NAME) "
            "VALUES ('F1', 'E9', 'f.doc')"_s);
        run(u"INSERT INTO ZW_EMPLOYEE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, EMPLOYEE_RECORD_ID, PICTURE_TITLE_NAME) "
            "VALUES ('G1', 'E9', 'g.jpg')"_s);
        // These 14 files and the two photos below make the 16 that storedFiles() reports at the
        // start. OTHER belongs to no row, so no purge may take it.
        for (const QString& id : {u"A1"_s, u"A2"_s, u"A3"_s, u"B1"_s, u"C1"_s, u"C2"_s, u"D1"_s, u"E1"_s, u"Y1"_s,
                                  u"K1"_s, u"L9"_s, u"F1"_s, u"G1"_s, u"OTHER"_s})
            makeFile(id);
        // Employee photos lie in the data folder; E8 has none, so its namesake file stays.
        for (const char* photo : {"E9", "E8"})
            QFile(QDir(installed.dataFolder()).filePath(QString::fromLatin1(photo))).open(QIODevice::WriteOnly);
    }
    // The hook outlives the fixture, and the fault test installs lambdas that refer to its local
    // variables. Without this reset, a later purge would call into variables that are gone.
    ~DeleteDataTest() override { SetPurgeStatementHook({}); }

    QString files() const { return installed.dataFileFolder(); }
    // A pack leaves the database closed.
    db::Database& opened()
    {
        if (!database().isOpen())
            database().open();
        return database();
    }
    void run(const QString& sql) { db::Statement(opened(), sql).execute(); }
    void makeFile(const QString& id) { ASSERT_TRUE(test::writeFile(QDir(files()).filePath(id), id.toUtf8())); }
    QStringList ids(const QString& table, const QString& column)
    {
        // Both %1 become the column, so the ids come back in text order, and expected lists have
        // to be written in that order.
        return test::rowTexts(opened(), u"SELECT %1 FROM %2 ORDER BY %1"_s.arg(column, table));
    }
    // Names come sorted from the attachment folder, then the photos in the fixed order E9, E8. The
    // "data/" prefix keeps a photo apart from an attachment of the same name, and expected lists
    // must end in that order too.
    QStringList storedFiles() const
    {
        QStringList all = QDir(files()).entryList(QDir::Files, QDir::Name);
        for (const QString& photo : {u"E9"_s, u"E8"_s})
            if (QFileInfo::exists(QDir(installed.dataFolder()).filePath(photo)))
                all << u"data/"_s + photo;
        return all;
    }
    // The table name goes in front of its rows, so that a row moving from one table to another
    // shows up as a difference. Files count by name, not by content, and a change in a table
    // outside WatchedTables goes unnoticed.
    QStringList everything()
    {
        QStringList all;
        // Sorting by the first two columns makes two calls comparable, but it needs at least two
        // columns in each watched table.
        for (const QString& table : WatchedTables)
            all << table << test::rowTexts(opened(), u"SELECT * FROM %1 ORDER BY 1, 2"_s.arg(table));
        return all << storedFiles();
    }
};

using Purge = std::function<TPurgeResult(db::Database&, const QString&)>;

// Gives the purge functions one signature so that the fault test can loop over them. The string is
// the folder of stored files.
struct PurgeCase {
    const char* name;
    Purge purge;
};

// A purge added here is run through the fault test with no further code. The year purge ignores
// the folder, as lendings have no files.
const PurgeCase PurgeCases[] = {
    {"LendingsOf2003", [](db::Database& d, const QString&) { return PurgeLendingsOfYear(d, 2003); }},
    {"ArchivesByCondition",
     [](db::Database& d, const QString& f) { return PurgeArchivesWhere(d, u"(ARCHIVE_ID = 'X1')"_s, f); }},
    {"AllArchives", [](db::Database& d, const QString& f) { return PurgeAllArchives(d, f); }},
    {"AllStudents", [](db::Database& d, const QString& f) { return PurgeAllStudents(d, f); }},
    {"AllTeachers", [](db::Database& d, const QString& f) { return PurgeAllTeachers(d, f); }},
};

TEST_F(DeleteDataTest, TheYearPurgeRemovesOnlyReturnedLendingsLentThatYear)
{
    PurgeLendingsOfYear(database(), 2003);
    // The lending date decides, not the return date: L5 came back in 2003 but was lent in 2002, so
    // it stays. L3 has the right year but is still out.
    EXPECT_EQ(ids(u"ZW_ARCHIVE_LEND_TABLE"_s, u"LEND_ID"_s), (QStringList{u"L3"_s, u"L4"_s, u"L5"_s}));
    EXPECT_EQ(storedFiles().size(), 16);
}

TEST_F(DeleteDataTest, ThePurgeByConditionTakesMastersDetailsAttachmentsFilesAndLendings)
{
    // X1 is the archive R1, so its detail T1 and whatever hangs on either of them must go, while
    // the rows of R2 and T2 stay.
    const TPurgeResult result = PurgeArchivesWhere(database(), u"(ARCHIVE_ID = 'X1')"_s, files());
    EXPECT_EQ(ids(u"ZW_ARCHIVE_MASTER_TABLE"_s, u"ARCHIVE_RECORD_ID"_s), QStringList{u"R2"_s});
    EXPECT_EQ(ids(u"ZW_ARCHIVE_DETAIL_TABLE"_s, u"DETAIL_RECORD_ID"_s), QStringList{u"T2"_s});
    EXPECT_EQ(ids(u"ZW_MARCHIVE_MASTER_FILE_TABLE"_s, u"FILE_RECORD_ID"_s), QStringList{u"A3"_s});
    EXPECT_TRUE(ids(u"ZW_MARCHIVE_MASTER_PICTURE_TABLE"_s, u"PICTURE_RECORD_ID"_s).isEmpty());
    EXPECT_EQ(ids(u"ZW_DARCHIVE_MASTER_FILE_TABLE"_s, u"FILE_RECORD_ID"_s), QStringList{u"C2"_s});
    EXPECT_TRUE(ids(u"ZW_DARCHIVE_MASTER_PICTURE_TABLE"_s, u"PICTURE_RECORD_ID"_s).isEmpty());
    EXPECT_EQ(ids(u"ZW_ARCHIVE_LEND_TABLE"_s, u"LEND_ID"_s), (QStringList{u"L2"_s, u"L3"_s, u"L4"_s, u"L5"_s}));
    // The row without a title went, its file (not its own by name) stays.
    EXPECT_EQ(storedFiles(), (QStringList{u"A2"_s, u"A3"_s, u"C2"_s, u"E1"_s, u"F1"_s, u"G1"_s, u"K1"_s, u"L9"_s,
                                          u"OTHER"_s, u"Y1"_s, u"data/E9"_s, u"data/E8"_s}));
    // Five attachment rows go, A1, A2, B1, C1 and D1, but only four files, because A2 has no
    // title.
    EXPECT_EQ(result.FilesRemoved, 4);
    EXPECT_TRUE(result.FilesKept.isEmpty());
}

// A record id that is not a bare file name names no stored file: its row goes, and no file
// of another row or outside the folder is touched.
TEST_F(DeleteDataTest, AnIdWithFolderPartsRemovesNoOtherFile)
{
    // The first id ends in the name of an existing file, which would be hit if the folder part
    // were simply cut off. The second climbs out of the folder of stored files.
    run(u"INSERT INTO ZW_MARCHIVE_MASTER_FILE_TABLE (FILE_RECORD_ID, ARCHIVE_RECORD_ID, FILE_TITLE_NAME) VALUES "
        "('x/OTHER', 'R1', 'o.doc'), ('../data/E8', 'R1', 'e.doc')"_s);
    PurgeArchivesWhere(database(), u"(ARCHIVE_ID = 'X1')"_s, files());
    EXPECT_EQ(ids(u"ZW_MARCHIVE_MASTER_FILE_TABLE"_s, u"FILE_RECORD_ID"_s), QStringList{u"A3"_s});
    EXPECT_TRUE(storedFiles().contains(u"OTHER"_s));
    EXPECT_TRUE(storedFiles().contains(u"data/E8"_s));
}

TEST_F(DeleteDataTest, TheSentinelConditionRemovesNothingAndAnEmptyOneEveryArchive)
{
    const QStringList before = everything();
    // The right side is in single quotes and so is a text, not the column. It would match only a
    // record whose id is that very word, and the fixture has none.
    PurgeArchivesWhere(database(), u"ARCHIVE_RECORD_ID = 'ARCHIVE_RECORD_ID'"_s, files());
    EXPECT_EQ(everything(), before);

    // An empty condition means no restriction at all, so a caller that wants nothing deleted has
    // to pass a condition that matches nothing.
    PurgeArchivesWhere(database(), {}, files());
    EXPECT_TRUE(ids(u"ZW_ARCHIVE_MASTER_TABLE"_s, u"ARCHIVE_RECORD_ID"_s).isEmpty());
    EXPECT_TRUE(ids(u"ZW_ARCHIVE_LEND_TABLE"_s, u"LEND_ID"_s).isEmpty());
}

TEST_F(DeleteDataTest, AllArchivesLeavesOtherRecordsFilesAlone)
{
    PurgeAllArchives(database(), files());
    for (const char* table : {"ZW_ARCHIVE_MASTER_TABLE", "ZW_ARCHIVE_DETAIL_TABLE", "ZW_MARCHIVE_MASTER_FILE_TABLE",
                              "ZW_ARCHIVE_LEND_TABLE", "ZW_DARCHIVE_MASTER_PICTURE_TABLE"})
        EXPECT_TRUE(test::rowTexts(database(), u"SELECT * FROM %1"_s.arg(table)).isEmpty()) << table;
    // A2 is gone here as well, although it has no title and the purge by condition leaves it in
    // place.
    EXPECT_EQ(storedFiles(),
              (QStringList{u"E1"_s, u"F1"_s, u"G1"_s, u"K1"_s, u"L9"_s, u"OTHER"_s, u"Y1"_s, u"data/E9"_s, u"data/E8"_s}));
}

// The class documents and pictures go with their classes (new classes reuse the codes); the
// students' photo files stay; every school year's layouts, grid layouts and import map go.
TEST_F(DeleteDataTest, AllStudentsTakesClassAttachmentsAndTheSchoolYearsRowsButLeavesPhotos)
{
    // These three tables are not in WatchedTables, so the rows are added here and checked by name
    // below.
    run(u"INSERT INTO SYS_STUDENTS_FIELD_TABLE (YEAR_CLASS_ID, FIELD_NAME, FIELD_DISPLAY_NAME) VALUES "
        "('001', 'STUDENTS_ID', '学号')"_s);
    run(u"INSERT INTO SYS_STUDENTS_SUBJECT_FIELD_TABLE (YEAR_CLASS_ID, FIELD_NAME, FIELD_DISPLAY_NAME) VALUES "
        "('001', 'SUBJECT_NUMBER_FIELD1', '语文')"_s);
    run(u"INSERT INTO ZW_INTO_STUDENTS_FIELD_TABLE (YEAR_CLASS_ID, TABLE_FIELD_NAME, EXCEL_FIELD_NAME) VALUES "
        "('001', 'STUDENTS_ID', '学号')"_s);
    PurgeAllStudents(database(), files());
    for (const char* table : {"ZW_STUDENTS_TABLE", "ZW_YEAR_CLASS_TABLE", "ZW_CLASS_MASTER_FILE_TABLE",
                              "ZW_CLASS_MASTER_PICTURE_TABLE", "ZW_STUDENTS_SUBJECT_TABLE", "ZW_STUDENTS_EMPLOYEE_TABLE",
                              "SYS_STUDENTS_FIELD_TABLE", "SYS_STUDENTS_SUBJECT_FIELD_TABLE",
                              "ZW_INTO_STUDENTS_FIELD_TABLE"})
        EXPECT_TRUE(test::rowTexts(database(), u"SELECT * FROM %1"_s.arg(table)).isEmpty()) << table;
    // Y1, K1 and L9 went with the student and the class. E1 is the student's photo and stays,
    // although its row is gone.
    EXPECT_EQ(storedFiles(), (QStringList{u"A1"_s, u"A2"_s, u"A3"_s, u"B1"_s, u"C1"_s, u"C2"_s, u"D1"_s, u"E1"_s,
                                          u"F1"_s, u"G1"_s, u"OTHER"_s, u"data/E9"_s, u"data/E8"_s}));
    EXPECT_EQ(ids(u"ZW_ARCHIVE_MASTER_TABLE"_s, u"ARCHIVE_RECORD_ID"_s).size(), 2);
}

TEST_F(DeleteDataTest, AllTeachersLeavesTheDepartmentTree)
{
    // Read before the purge, since the installation brings its own department rows and the test
    // should not depend on what they are.
    const QStringList departments = test::rowTexts(database(), u"SELECT * FROM SYS_COMPANY_TABLE"_s);
    PurgeAllTeachers(database(), files());
    EXPECT_TRUE(ids(u"ZW_EMPLOYEE_TABLE"_s, u"EMPLOYEE_RECORD_ID"_s).isEmpty());
    EXPECT_TRUE(ids(u"ZW_EMPLOYEE_MASTER_PICTURE_TABLE"_s, u"PICTURE_RECORD_ID"_s).isEmpty());
    EXPECT_EQ(test::rowTexts(database(), u"SELECT * FROM SYS_COMPANY_TABLE"_s), departments);
    EXPECT_FALSE(storedFiles().contains(u"F1"_s));
    EXPECT_FALSE(storedFiles().contains(u"G1"_s));
    // E9 loses its photo because its row names a picture. E8 has NULL there, so the file of that
    // name is not taken for its photo.
    EXPECT_FALSE(storedFiles().contains(u"data/E9"_s));
    EXPECT_TRUE(storedFiles().contains(u"data/E8"_s));
    EXPECT_TRUE(storedFiles().contains(u"E1"_s));
}

// Every statement of every item is failed in turn: the item raises, and tables and files are
// exactly as before.
TEST_F(DeleteDataTest, AFaultAtAnyStatementLeavesTablesAndFilesAsTheyWere)
{
    const QStringList before = everything();
    for (const PurgeCase& item : PurgeCases) {
        int total = 0;
        // The first hook only counts, which tells the loop below how many statements there are to
        // fail.
        SetPurgeStatementHook([&](const QString&) { ++total; });
        {
            // Counting needs a full run, rolled back by an outer transaction; files are
            // only removed after the outermost commit, which never comes.
            db::Transaction outer(database());
            item.purge(database(), files());
        }
        // Fatal on purpose: if the counting run had changed anything, every later comparison with
        // the first state would be worthless.
        ASSERT_EQ(everything(), before) << item.name << ": the counting run left traces";
        // With a count of zero the loop would not run once, and the test would pass without
        // checking anything.
        ASSERT_GT(total, 0) << item.name;
        // Each round fails one statement further on. With failing at 2, the calls numbered 0 and 1
        // go through and the third one throws. As a failed round must restore everything, the
        // total stays valid for the next.
        for (int failing = 0; failing < total; ++failing) {
            int seen = 0;
            // Replaces the hook of the round before, whose reference to its own counter is no
            // longer valid.
            SetPurgeStatementHook([&](const QString& sql) {
                if (seen++ == failing)
                    throw db::Error(db::InvalidSql, u"injected fault"_s, sql);
            });
            EXPECT_THROW(item.purge(database(), files()), db::Error) << item.name << " statement " << failing;
            EXPECT_EQ(everything(), before) << item.name << " statement " << failing;
        }
    }
}

TEST_F(DeleteDataTest, AFailingDeleteInTheDatabaseRollsBackTheWholeItem)
{
    // Here SQLite itself refuses the delete instead of the hook. ABORT undoes just the failing
    // statement, so the deletes made before it come back only if the purge rolls back its
    // transaction. The trigger is temporary and lasts no longer than this connection.
    run(u"CREATE TEMP TRIGGER refuse BEFORE DELETE ON ZW_ARCHIVE_LEND_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); "
        "END"_s);
    const QStringList before = everything();
    EXPECT_THROW(PurgeAllArchives(database(), files()), db::Error);
    EXPECT_EQ(everything(), before);
}

TEST_F(DeleteDataTest, PackingLeavesTheDatabaseOpenWhetherItSucceedsOrFails)
{
    TZWPackTable packer;
    packer.DataBase = &database();
    packer.Pack();
    EXPECT_TRUE(database().isOpen());
    // Another program reading the database makes the exclusive open fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database().fileName()).constData(), &other), SQLITE_OK);
    // BEGIN alone takes no lock. The SELECT takes a shared one, and the open transaction holds it
    // after the rows are read, so the packer cannot get the file to itself.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT * FROM SYS_USER_TABLE;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_THROW(packer.Pack(), db::Error);
    // Closing the second connection ends its transaction and releases the lock.
    sqlite3_close(other);
    EXPECT_TRUE(database().isOpen());
}

} // namespace

// ---- the windows

namespace {

// Acts on the window once it is the one the user works in (the innermost modal window), so
// that a chain of dialogs can be answered in turn.
template <typename Window>
void whenModal(std::function<void(Window*)> act, int attempts = 2000)
{
    // A timer of zero fires on the next turn of the event loop, which may be the loop of the
    // dialog itself. So this must be called before the click that opens the dialog, since that
    // click returns only once the dialog is closed. Each miss queues another try with one attempt
    // less.
    QTimer::singleShot(0, [act, attempts] {
        // The cast gives null both when no modal window is up and when another kind is in front,
        // so a handler can wait behind an earlier dialog of the chain.
        if (auto* window = qobject_cast<Window*>(QApplication::activeModalWidget())) {
            act(window);
            return;
        }
        if (attempts > 0)
            whenModal<Window>(act, attempts - 1);
        else
            ADD_FAILURE() << "the window was not shown";
    });
}

void typeYear(TYearForm* form, const QString& year)
{
    // The field is emptied first, because the dialog stays open after a refused year and keeps the
    // last one when it is opened again.
    form->YearEdit->clear();
    QTest::keyClicks(form->YearEdit, year);
    form->Button_ok->click();
}

// Adds a logged-on user and the purge window to the seeded data. The user, the logon and the right
// are in place before the window is made, because its choices depend on the add right.
class DeleteDataFormTest : public DeleteDataTest {
protected:
    DeleteDataFormTest()
    {
        addUser(u"A01"_s, u"管理员"_s, u"pw"_s, true);
        logOnAs(u"A01"_s, true);
        run(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT) "
            "VALUES ('A01', 4, 2, '是', '是')"_s);
        form = new TDeleteDataForm;
        form->show();
    }
    // Runs before the base destructors, so the window goes while the database is still there.
    ~DeleteDataFormTest() override { delete form; }

    // The items follow the order of PurgeCases: 0 is the lendings of a year, 1 the archives by
    // condition, 3 all students and 4 all teachers.
    void choose(int item) { form->RadioGroup1->SetItemIndex(item); }

    // The first find of the archive-choice window: one condition "档案编号 等于 X1", or a cancel.
    static void findArchive(TZWFindForm* find, const QString& archiveId)
    {
        if (archiveId.isEmpty()) {
            find->CloseButton->click();
            return;
        }
        find->ComboBox1->setCurrentText(u"档案编号"_s);
        find->ComboBox2->setCurrentText(u"等于"_s);
        QTest::keyClicks(find->TextEdit, archiveId);
        find->DownButton->click();
        find->SureButton->click();
    }
    // Static, so that it can be handed to whenModal() as a plain function.
    static void keepDefaultOrder(TSelectItemForm* sort) { sort->Button_ok->click(); }

    TDeleteDataForm* form;
};

TEST_F(DeleteDataFormTest, NoChoiceOrNoAddRightDeletesNothing)
{
    const QStringList before = everything();
    form->Button_ok->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"必须选择删除选项"_s});

    run(u"UPDATE SYS_RIGHT_TABLE SET ADD_RIGHT = '否'"_s);
    // A second window is made after the right was taken away, and it comes up with its choices
    // disabled.
    auto* other = new TDeleteDataForm;
    other->show();
    EXPECT_FALSE(other->RadioGroup1->isEnabled());
    // Code can still set the index of a disabled group. The window must answer as if nothing were
    // chosen, so the disabled look is not the only barrier.
    other->RadioGroup1->SetItemIndex(2);
    dialogs.clear();
    other->Button_ok->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"必须选择删除选项"_s});
    delete other;
    EXPECT_EQ(everything(), before);
}

TEST_F(DeleteDataFormTest, TheYearIsCheckedThenOnlyThatYearsReturnedLendingsGo)
{
    choose(0);
    whenModal<TYearForm>([](TYearForm* year) {
        // Digits only, four at most; Enter moves on to the buttons.
        QTest::keyClicks(year->YearEdit, u"20a031"_s);
        EXPECT_EQ(year->YearEdit->text(), u"2003"_s);
        year->YearEdit->setFocus();
        QTest::keyClick(year->YearEdit, Qt::Key_Return);
        EXPECT_EQ(year->focusWidget(), year->Button_ok);
        // The empty year and the three-digit one each bring a message and leave the dialog open,
        // so one handler can try all three entries in a row.
        typeYear(year, u""_s);
        typeYear(year, u"203"_s);
        EXPECT_EQ(year->focusWidget(), year->YearEdit);
        typeYear(year, u"2003"_s);
    });
    form->Button_ok->click();
    // The first two messages come from the year dialog. The notice about lendings not yet returned
    // follows once the year is accepted, and success comes last.
    EXPECT_EQ(dialogs.texts(), (QStringList{u"必须输入删除数据的年份"_s, u"错误的年份,正确的年份如2000年是:\"2000\""_s,
                                            u"如果借出的档案未归还，该档案借阅纪录就不能删除"_s, u"数据成功删除"_s}));
    EXPECT_EQ(ids(u"ZW_ARCHIVE_LEND_TABLE"_s, u"LEND_ID"_s), (QStringList{u"L3"_s, u"L4"_s, u"L5"_s}));

    // The dialog keeps the last year; closing it ends the item.
    dialogs.clear();
    // The handler of the first run is used up, so the second opening needs its own.
    whenModal<TYearForm>([](TYearForm* year) {
        EXPECT_EQ(year->YearEdit->text(), u"2003"_s);
        year->Button_Close->click();
    });
    form->Button_ok->click();
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(DeleteDataFormTest, ArchivesChosenByConditionAreDeletedWithWhatHangsOnThem)
{
    choose(1);
    // Starts at -1, so that a chooser that never appeared is not mistaken for one with an empty
    // list.
    int listed = -1;
    whenModal<TZWFindForm>([&](TZWFindForm* find) {
        findArchive(find, u"X1"_s);
        // Queued while the find window is still closing. It keeps missing until the sort window is
        // in front, and the handler inside it waits for the chooser in the same way.
        whenModal<TSelectItemForm>([&](TSelectItemForm* sort) {
            keepDefaultOrder(sort);
            whenModal<TDeleteArchivesForm>([&](TDeleteArchivesForm* chooser) {
                listed = chooser->Query->RecordCount();
                EXPECT_EQ(chooser->Query->FieldByName(u"ARCHIVE_TYPE_NAME"_s)->AsString(), u"文书"_s);
                EXPECT_TRUE(chooser->Label1->text().startsWith(u"查找条件："_s));
                // The heading alone is five characters long, so anything longer means that the
                // condition is written out after it.
                EXPECT_GT(chooser->Label1->text().size(), 5);
                chooser->button_Ok->click();
            });
        });
    });
    // The answer is set before the click, because the question is asked and answered inside it.
    dialogs.answerYes();
    form->Button_ok->click();
    EXPECT_EQ(listed, 1);
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(u"是否要删除这些档案资料"_s));
    EXPECT_EQ(dialogs.texts()[1], u"数据成功删除"_s);
    EXPECT_EQ(ids(u"ZW_ARCHIVE_MASTER_TABLE"_s, u"ARCHIVE_RECORD_ID"_s), QStringList{u"R2"_s});
    EXPECT_EQ(ids(u"ZW_ARCHIVE_DETAIL_TABLE"_s, u"DETAIL_RECORD_ID"_s), QStringList{u"T2"_s});
    EXPECT_FALSE(storedFiles().contains(u"A1"_s));
    EXPECT_FALSE(storedFiles().contains(u"D1"_s));
    // Of the five lendings only L1 belongs to R1, so four are left.
    EXPECT_EQ(ids(u"ZW_ARCHIVE_LEND_TABLE"_s, u"LEND_ID"_s).size(), 4);
    // The empty layout table got its default rows.
    EXPECT_EQ(test::rowTexts(opened(), u"SELECT FIELD_NAME FROM SYS_ARCHIVE_FIELD_TABLE ORDER BY FIELD_ORDER"_s),
              (QStringList{u"ARCHIVE_ID"_s, u"ARCHIVE_NAME"_s, u"DATE_FIELD1"_s, u"TEXT_FIELD1"_s, u"TEXT_FIELD2"_s,
                           u"TEXT_NOTE"_s}));
}

TEST_F(DeleteDataFormTest, ACancelledFirstFindListsNothingAndACancelledSecondKeepsTheList)
{
    TDeleteArchivesForm chooser;
    whenModal<TZWFindForm>([](TZWFindForm* find) {
        // The sort window follows even when the first find is cancelled, so it needs a handler
        // here too.
        findArchive(find, {});
        whenModal<TSelectItemForm>(keepDefaultOrder);
    });
    chooser.show();
    // Cancelling sets a condition that matches nothing. An empty one would have listed every
    // archive.
    EXPECT_EQ(chooser.Condition(), TDeleteArchivesForm::NoArchiveCondition);
    EXPECT_EQ(chooser.Query->RecordCount(), 0);
    EXPECT_EQ(chooser.Label1->text(), u"查找条件："_s);
    chooser.button_Ok->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"没有要被删除的档案记录"_s});
    EXPECT_TRUE(chooser.isVisible());

    // No handler for the sort window from here on: the order is asked for after the first find and
    // not again.
    whenModal<TZWFindForm>([](TZWFindForm* find) { findArchive(find, u"X2"_s); });
    chooser.button_find->click();
    // Kept from the successful find, to compare after the cancelled one.
    const QString condition = chooser.Condition();
    const QString label = chooser.Label1->text();
    EXPECT_EQ(chooser.Query->RecordCount(), 1);
    whenModal<TZWFindForm>([](TZWFindForm* find) { findArchive(find, {}); });
    chooser.button_find->click();
    EXPECT_EQ(chooser.Condition(), condition);
    EXPECT_EQ(chooser.Label1->text(), label);
    EXPECT_EQ(chooser.Query->RecordCount(), 1);

    whenModal<TZWFindForm>([](TZWFindForm* find) { find->AllDataButton->click(); });
    chooser.button_find->click();
    // Asking for all data clears the condition, so both archives are listed and the question below
    // speaks of all archives instead of these.
    EXPECT_TRUE(chooser.Condition().isEmpty());
    EXPECT_EQ(chooser.Query->RecordCount(), 2);
    dialogs.clear();
    dialogs.answerNo();
    chooser.button_Ok->click();
    EXPECT_TRUE(dialogs.texts()[0].startsWith(u"是否要删除全部档案资料"_s));
}

TEST_F(DeleteDataFormTest, AFailureShowsTheErrorAndLeavesEverythingAsItWas)
{
    run(u"CREATE TEMP TRIGGER refuse BEFORE DELETE ON ZW_EMPLOYEE_NOTE_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); "
        "END"_s);
    // SQLite fires a delete trigger once for each row, so without a row in this table the purge
    // would not be refused.
    run(u"INSERT INTO ZW_EMPLOYEE_NOTE_TABLE (EMPLOYEE_RECORD_ID) VALUES ('E9')"_s);
    const QStringList before = everything();
    choose(4);
    dialogs.answerYes();
    form->Button_ok->click();
    // The error takes the place of the success message, after the question has been answered with
    // Yes.
    EXPECT_EQ(dialogs.texts(), (QStringList{u"删除全部教师资料 ?"_s, u"数据删除过程发生错误"_s}));
    EXPECT_EQ(everything(), before);

    // Answering No ends the item before anything is deleted.
    dialogs.clear();
    choose(3);
    dialogs.answerNo();
    form->Button_ok->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"删除全部学生资料 ?"_s});
    EXPECT_EQ(everything(), before);
}

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget, so counting does not keep it from being
        // painted.
        return false;
    }
};

TEST_F(DeleteDataFormTest, TheArchiveListShowsTheTypeFirstAndItsFooterFollowsTheColumns)
{
    TDeleteArchivesForm chooser;
    whenModal<TZWFindForm>([](TZWFindForm* find) {
        find->AllDataButton->click();
        whenModal<TSelectItemForm>(keepDefaultOrder);
    });
    chooser.show();
    QApplication::processEvents();
    QStringList shown;
    const QHeaderView* header = chooser.DBGrid->horizontalHeader();
    // Walks the columns by their place on screen and turns each into its index in the model, since
    // the two differ once a column is moved. Hidden ones are left out.
    for (int visual = 0; visual < header->count(); ++visual)
        if (const int column = header->logicalIndex(visual); !header->isSectionHidden(column))
            shown << header->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(shown, (QStringList{u"档案类别"_s, u"档案编号"_s, u"档案名称"_s, u"档案日期"_s, u"保密等级"_s, u"存放位置"_s,
                                  u"档案备注"_s, u"建档人员"_s, u"建档日期"_s, u"修改人员"_s, u"修改日期"_s}));

    // The footer row sits below the viewport; scrolling the columns must repaint it too.
    QWidget* footer = nullptr;
    // The bottom of a Qt rectangle is its last row, not the one after: a viewport at 20 with a
    // height of 100 ends at 119, so the footer starts at 120.
    const int below = chooser.DBGrid->viewport()->geometry().bottom() + 1;
    // Direct children only, as y() is relative to the parent and deeper widgets would be measured
    // from somewhere else.
    for (QWidget* child : chooser.DBGrid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child->y() == below && child->height() > 0)
            footer = child;
    ASSERT_TRUE(footer);
    PaintCounter counter;
    // Installed after the first events were processed, so the painting from showing the window is
    // not counted.
    footer->installEventFilter(&counter);
    QScrollBar* scroll = chooser.DBGrid->horizontalScrollBar();
    // Without room to scroll, setValue() would change nothing and no repaint could be expected.
    ASSERT_GT(scroll->maximum(), 0);
    scroll->setValue(scroll->maximum());
    // Paint requests wait in the event queue, so the counter would still be zero without this.
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
}

TEST_F(DeleteDataFormTest, AllStudentsThroughTheWindowThenPacks)
{
    run(u"INSERT INTO SYS_STUDENTS_FIELD_TABLE (YEAR_CLASS_ID, FIELD_NAME, FIELD_DISPLAY_NAME) VALUES "
        "('001', 'STUDENTS_ID', '学号')"_s);
    choose(3);
    dialogs.answerYes();
    form->Button_ok->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{u"删除全部学生资料 ?"_s, u"数据成功删除"_s}));
    // Has to come before ids(), which opens a closed database on its own and would hide that the
    // window left it closed.
    EXPECT_TRUE(database().isOpen()) << "the pack lets go of it; the next window needs it";
    EXPECT_TRUE(ids(u"ZW_STUDENTS_TABLE"_s, u"STUDENTS_RECORD_ID"_s).isEmpty());
    EXPECT_FALSE(storedFiles().contains(u"K1"_s));
    EXPECT_TRUE(storedFiles().contains(u"E1"_s)) << "the students' photo files stay";
    EXPECT_TRUE(ids(u"SYS_STUDENTS_FIELD_TABLE"_s, u"YEAR_CLASS_ID"_s).isEmpty()) << "the school year's layout went";
}

} // namespace
