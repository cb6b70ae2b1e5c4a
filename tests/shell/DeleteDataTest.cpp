// The purge items on a small fixture: two archives with details, attachments, lendings; a
// class with a student, scores and teaching teacher; an employee; their stored files.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "ShellTestBase.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "shell/DeleteDataUnit.h"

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

class DeleteDataTest : public test::ShellDatabaseTest {
protected:
    DeleteDataTest()
    {
        QDir().mkpath(files());
        run(u"INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_ID) VALUES ('R1', 'X1'), ('R2', 'X2')"_s);
        run(u"INSERT INTO ZW_ARCHIVE_DETAIL_TABLE (DETAIL_RECORD_ID, ARCHIVE_RECORD_ID) VALUES ('T1', 'R1'), "
            "('T2', 'R2')"_s);
        run(u"INSERT INTO ZW_MARCHIVE_MASTER_FILE_TABLE (FILE_RECORD_ID, ARCHIVE_RECORD_ID, FILE_TITLE_NAME) VALUES "
            "('A1', 'R1', 'a.doc'), ('A2', 'R1', NULL), ('A3', 'R2', 'c.doc')"_s);
        run(u"INSERT INTO ZW_MARCHIVE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, ARCHIVE_RECORD_ID, PICTURE_TITLE_NAME) "
            "VALUES ('B1', 'R1', 'b.jpg')"_s);
        run(u"INSERT INTO ZW_DARCHIVE_MASTER_FILE_TABLE (FILE_RECORD_ID, DETAIL_RECORD_ID, FILE_TITLE_NAME) VALUES "
            "('C1', 'T1', 'd.doc'), ('C2', 'T2', 'e.doc')"_s);
        run(u"INSERT INTO ZW_DARCHIVE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, DETAIL_RECORD_ID, PICTURE_TITLE_NAME) "
            "VALUES ('D1', 'T1', 'f.jpg')"_s);
        run(u"INSERT INTO ZW_ARCHIVE_LEND_TABLE (LEND_ID, ARCHIVE_RECORD_ID, LEND_DATE, RETURN_DATE) VALUES "
            "('L1', 'R1', '2003-02-01', '2003-03-01'), ('L2', 'R2', '2003-05-01', '2003-06-01'), "
            "('L3', 'R2', '2003-07-01', NULL), ('L4', 'R2', '2004-01-10', '2004-02-01'), "
            "('L5', 'R2', '2002-12-31', '2003-01-05')"_s);
        run(u"INSERT INTO ZW_YEAR_CLASS_TABLE (YEAR_CLASS_ID, PRIOR_ID) VALUES ('G001001', 'G001')"_s);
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
        run(u"INSERT INTO ZW_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID) VALUES ('E9')"_s);
        run(u"INSERT INTO ZW_EMPLOYEE_MASTER_FILE_TABLE (FILE_RECORD_ID, EMPLOYEE_RECORD_ID, FILE_TITLE_NAME) "
            "VALUES ('F1', 'E9', 'f.doc')"_s);
        run(u"INSERT INTO ZW_EMPLOYEE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, EMPLOYEE_RECORD_ID, PICTURE_TITLE_NAME) "
            "VALUES ('G1', 'E9', 'g.jpg')"_s);
        for (const QString& id : {u"A1"_s, u"A2"_s, u"A3"_s, u"B1"_s, u"C1"_s, u"C2"_s, u"D1"_s, u"E1"_s, u"Y1"_s,
                                  u"K1"_s, u"L9"_s, u"F1"_s, u"G1"_s, u"OTHER"_s})
            makeFile(id);
    }
    ~DeleteDataTest() override { SetPurgeStatementHook({}); }

    QString files() const { return installed.dataFileFolder(); }
    void run(const QString& sql) { db::Statement(database(), sql).execute(); }
    void makeFile(const QString& id)
    {
        QFile file(QDir(files()).filePath(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(id.toUtf8());
    }
    QStringList ids(const QString& table, const QString& column)
    {
        return test::rowTexts(database(), u"SELECT %1 FROM %2 ORDER BY %1"_s.arg(column, table));
    }
    QStringList storedFiles() const { return QDir(files()).entryList(QDir::Files, QDir::Name); }
    QStringList everything()
    {
        QStringList all;
        for (const QString& table : WatchedTables)
            all << table << test::rowTexts(database(), u"SELECT * FROM %1 ORDER BY 1, 2"_s.arg(table));
        return all << storedFiles();
    }
};

using Purge = std::function<TPurgeResult(db::Database&, const QString&)>;

struct PurgeCase {
    const char* name;
    Purge purge;
};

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
    EXPECT_EQ(ids(u"ZW_ARCHIVE_LEND_TABLE"_s, u"LEND_ID"_s), (QStringList{u"L3"_s, u"L4"_s, u"L5"_s}));
    EXPECT_EQ(storedFiles().size(), 14);
}

TEST_F(DeleteDataTest, ThePurgeByConditionTakesMastersDetailsAttachmentsFilesAndLendings)
{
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
                                          u"OTHER"_s, u"Y1"_s}));
    EXPECT_EQ(result.FilesRemoved, 4);
    EXPECT_TRUE(result.FilesKept.isEmpty());
}

TEST_F(DeleteDataTest, TheSentinelConditionRemovesNothingAndAnEmptyOneEveryArchive)
{
    const QStringList before = everything();
    PurgeArchivesWhere(database(), u"ARCHIVE_RECORD_ID = 'ARCHIVE_RECORD_ID'"_s, files());
    EXPECT_EQ(everything(), before);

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
    EXPECT_EQ(storedFiles(),
              (QStringList{u"E1"_s, u"F1"_s, u"G1"_s, u"K1"_s, u"L9"_s, u"OTHER"_s, u"Y1"_s}));
}

TEST_F(DeleteDataTest, AllStudentsTakesClassAttachmentsAndPhotosToo)
{
    PurgeAllStudents(database(), files());
    for (const char* table : {"ZW_STUDENTS_TABLE", "ZW_YEAR_CLASS_TABLE", "ZW_CLASS_MASTER_FILE_TABLE",
                              "ZW_CLASS_MASTER_PICTURE_TABLE", "ZW_STUDENTS_SUBJECT_TABLE", "ZW_STUDENTS_EMPLOYEE_TABLE"})
        EXPECT_TRUE(test::rowTexts(database(), u"SELECT * FROM %1"_s.arg(table)).isEmpty()) << table;
    EXPECT_EQ(storedFiles(), (QStringList{u"A1"_s, u"A2"_s, u"A3"_s, u"B1"_s, u"C1"_s, u"C2"_s, u"D1"_s, u"F1"_s,
                                          u"G1"_s, u"OTHER"_s}));
    EXPECT_EQ(ids(u"ZW_ARCHIVE_MASTER_TABLE"_s, u"ARCHIVE_RECORD_ID"_s).size(), 2);
}

TEST_F(DeleteDataTest, AllTeachersLeavesTheDepartmentTree)
{
    const QStringList departments = test::rowTexts(database(), u"SELECT * FROM SYS_COMPANY_TABLE"_s);
    PurgeAllTeachers(database(), files());
    EXPECT_TRUE(ids(u"ZW_EMPLOYEE_TABLE"_s, u"EMPLOYEE_RECORD_ID"_s).isEmpty());
    EXPECT_TRUE(ids(u"ZW_EMPLOYEE_MASTER_PICTURE_TABLE"_s, u"PICTURE_RECORD_ID"_s).isEmpty());
    EXPECT_EQ(test::rowTexts(database(), u"SELECT * FROM SYS_COMPANY_TABLE"_s), departments);
    EXPECT_FALSE(storedFiles().contains(u"F1"_s));
    EXPECT_FALSE(storedFiles().contains(u"G1"_s));
    EXPECT_TRUE(storedFiles().contains(u"E1"_s));
}

// Every statement of every item is failed in turn: the item raises, and tables and files are
// exactly as before.
TEST_F(DeleteDataTest, AFaultAtAnyStatementLeavesTablesAndFilesAsTheyWere)
{
    const QStringList before = everything();
    for (const PurgeCase& item : PurgeCases) {
        int total = 0;
        SetPurgeStatementHook([&](const QString&) { ++total; });
        {
            // Counting needs a full run, rolled back by an outer transaction; files are
            // only removed after the outermost commit, which never comes.
            db::Transaction outer(database());
            item.purge(database(), files());
        }
        ASSERT_EQ(everything(), before) << item.name << ": the counting run left traces";
        ASSERT_GT(total, 0) << item.name;
        for (int failing = 0; failing < total; ++failing) {
            int seen = 0;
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
    run(u"CREATE TEMP TRIGGER refuse BEFORE DELETE ON ZW_ARCHIVE_LEND_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); "
        "END"_s);
    const QStringList before = everything();
    EXPECT_THROW(PurgeAllArchives(database(), files()), db::Error);
    EXPECT_EQ(everything(), before);
}

} // namespace
