/*
 * Fills a test database with a small archive and puts matching files on disk, for tests of the
 * archive list. SetUp inserts the types first, then the archives, then their details, loans, files
 * and pictures, and last writes one file per stored record id. A snapshot of row counts and files
 * lets a test compare the state before and after an action. The free functions pick a type node,
 * read a column and build a search condition.
 */
#include "ArchiveListFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidgetItem>

#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "framework/controls/ZWTreeViewUnit.h"
#include "support/CodeTreeNodes.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/ZWFindConditionUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "support/TestFiles.h"

using namespace Qt::StringLiterals;

namespace test {

namespace {

// The archives: record id, type, number, name, date, secrecy, pages.
const char* const Archives[] = {
    "('R1','001001','2024000003','招生简章','2024-03-01','秘密',3)",
    "('R2','001002','2024000001','课程表','2023-09-01','公开',10)",
    "('R3','001002001','2024000002','语文教案','2024-01-15','公开',1)",
    "('R4','002001','2024000005','张老师履历','2022-06-30','机密',5)",
    "('R5','002','2024000004','人事规定',NULL,NULL,7)",
};

// Code, order, name and parent code. A child's code extends its parent's: 001002001 lies under
// 001002, which lies under 001. The three top types name G001 as parent.
const char* const Types[] = {
    "('001',1,'文书档案','G001')", "('001001',1,'行政','001')",  "('001002',2,'教学','001')",
    "('001002001',1,'教案','001002')", "('002',2,'人事档案','G001')", "('002001',1,'教师','002')",
    "('003',3,'照片档案','G001')",
};

// Tables of the cascade and the owner column each is counted by.
const char* const CascadeTables[] = {
    "ZW_ARCHIVE_MASTER_TABLE",       "ZW_ARCHIVE_DETAIL_TABLE",          "ZW_ARCHIVE_LEND_TABLE",
    "ZW_MARCHIVE_MASTER_FILE_TABLE", "ZW_MARCHIVE_MASTER_PICTURE_TABLE", "ZW_DARCHIVE_MASTER_FILE_TABLE",
    "ZW_DARCHIVE_MASTER_PICTURE_TABLE",
};

} // namespace

QTreeWidgetItem* SelectTypeNode(TZWTreeView& tree, const QString& code) { return SelectCodeNode(tree, code); }

// Reads the column from the first row to the last in the set's current order. It moves the cursor
// and leaves it on the first row; a set that is not active gives an empty list.
QStringList ColumnValues(db::DataSet& rows, const QString& column)
{
    QStringList values;
    if (!rows.Active())
        return values;
    for (rows.First(); !rows.Eof(); rows.Next())
        values << rows.FieldByName(column)->AsString();
    rows.First();
    return values;
}

QString FindCondition(const char* kind, const char* type, const char* field, const char* op, const QString& value,
                      const QString& alias)
{
    TFindRequest request;
    request.Kind = QString::fromUtf8(kind);
    request.DataType = QString::fromUtf8(type);
    request.FieldName = QString::fromUtf8(field);
    request.TableAlias = alias;
    request.Operator = QString::fromUtf8(op);
    request.Value = value;
    const TFindCondition built = BuildFindCondition(request);
    // A condition that cannot be built fails the test here, but the function still returns its
    // Sql.
    EXPECT_TRUE(built.ok()) << built.Error.toStdString();
    return built.Sql;
}

// Ids of the file and picture rows that have a title; each is also the name of a file on disk. A0
// is kept out and added by hand where it is needed.
const QStringList ArchiveListFixture::StoredIds = {u"A1"_s, u"A2"_s, u"B1"_s, u"B2"_s,
                                                   u"C1"_s, u"C3"_s, u"D1"_s, u"D3"_s};

void ArchiveListFixture::SetUp()
{
    ProgramDir = installed.programFolder();
    for (const char* type : Types)
        exec(u"INSERT INTO ZW_ARCHIVE_TYPE_TABLE (ARCHIVE_TYPE_ID, ORDER_ID, ARCHIVE_TYPE_NAME, PRIOR_ID) VALUES "_s +
             QString::fromUtf8(type));
    for (const char* archive : Archives)
        exec(u"INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, ARCHIVE_NAME, "
             "DATE_FIELD1, TEXT_FIELD1, NUMBER_FIELD1) VALUES "_s + QString::fromUtf8(archive));
    // R1 has two details and R2 one. DT2 gets no file or picture, so a detail without attachments
    // is covered too.
    exec(u"INSERT INTO ZW_ARCHIVE_DETAIL_TABLE (ARCHIVE_RECORD_ID, DETAIL_RECORD_ID) VALUES "
         "('R1','DT1'), ('R1','DT2'), ('R2','DT3')"_s);
    exec(u"INSERT INTO ZW_ARCHIVE_LEND_TABLE (LEND_ID, ARCHIVE_RECORD_ID) VALUES ('L1','R1'), ('L2','R2')"_s);
    // A0 has no title: its row goes, a file of its name stays.
    exec(u"INSERT INTO ZW_MARCHIVE_MASTER_FILE_TABLE (FILE_RECORD_ID, ARCHIVE_RECORD_ID, FILE_TITLE_NAME) VALUES "
         "('A1','R1','章程.doc'), ('A0','R1',NULL), ('A2','R2','课表.xls')"_s);
    exec(u"INSERT INTO ZW_MARCHIVE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, ARCHIVE_RECORD_ID, PICTURE_TITLE_NAME) "
         "VALUES ('B1','R1','校门.jpg'), ('B2','R2','教室.jpg')"_s);
    // These rows, and the pictures below, name a detail and not an archive: C1 belongs to R1 only
    // through DT1.
    exec(u"INSERT INTO ZW_DARCHIVE_MASTER_FILE_TABLE (FILE_RECORD_ID, DETAIL_RECORD_ID, FILE_TITLE_NAME) VALUES "
         "('C1','DT1','明细.doc'), ('C3','DT3','明细3.doc')"_s);
    exec(u"INSERT INTO ZW_DARCHIVE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, DETAIL_RECORD_ID, PICTURE_TITLE_NAME) "
         "VALUES ('D1','DT1','明细.jpg'), ('D3','DT3','明细3.jpg')"_s);
    // The folder must exist before the files are written into it.
    QDir().mkpath(installed.dataFileFolder());
    for (const QString& id : StoredIds + QStringList{u"A0"_s})
        ASSERT_TRUE(test::writeFile(storedFile(id), id.toUtf8()));
}

void ArchiveListFixture::setListState()
{
    // A fixed day, so results do not depend on the date of the run.
    TodayText = u"2026-12-27"_s;
    CurrentUserName = u"李老师"_s;
    ArchiveIdCaption = u"档案编号"_s;
    ArchiveNameCaption = u"档案名称"_s;
}

void ArchiveListFixture::exec(const QString& sql)
{
    db::Statement statement(database(), sql);
    statement.execute();
}

QString ArchiveListFixture::storedFile(const QString& recordId) const
{
    return QDir(installed.dataFileFolder()).filePath(recordId);
}

// One entry per cascade table with its name and row count, then the ids whose file exists, A0
// last. The order is fixed, so two snapshots can be compared directly. Right after SetUp the files
// listed are the eight stored ids and A0; once a file is deleted its id is missing.
QStringList ArchiveListFixture::snapshot()
{
    QStringList state;
    for (const char* table : CascadeTables)
        state << QString::fromUtf8(table) + u" "_s + rows(u"SELECT COUNT(*) FROM "_s + QString::fromUtf8(table)).join(QString());
    for (const QString& id : StoredIds + QStringList{u"A0"_s})
        if (QFileInfo(storedFile(id)).isFile())
            state << id;
    return state;
}

} // namespace test
