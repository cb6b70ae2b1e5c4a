// The classes, students, departments and teachers of the student-side tests.
#include "StudentSideFixture.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Database.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"

using namespace Qt::StringLiterals;

// Fills the test's database with two school years, a class in each, departments and teachers, then
// hands out three queries over them. SetUp saves the program folder and user name it replaces and
// makes the queries, so it has to run before openStudents or openClasses. openStudents gives its
// query the insert, edit and duplicate rules and a lookup into classNames, while openClasses only
// lists classes and stops on one. TearDown detaches the update object, drops the window and puts
// the two globals back.
const QString StudentSideFixture::FirstClass = u"001001001"_s;
const QString StudentSideFixture::SecondClass = u"002001001"_s;

namespace {

// The column name doubles as the caption. Digits depends on the kind alone: kind T gets 12,
// whatever else is passed, and the other kinds get 0. The record id's rule, for instance, comes
// out with prefix E and 12 digits.
TInsertData rule(const QString& column, const QString& kind, const QString& value = {}, const QString& prefix = {})
{
    TInsertData r;
    r.FieldName = column;
    r.Caption = column;
    r.Kind = kind;
    r.Value = value;
    r.Prefix = prefix;
    r.Digits = kind == u"T"_s ? 12 : 0;
    return r;
}

} // namespace

void StudentSideFixture::SetUp()
{
    for (const QString& year : {u"001"_s, u"002"_s})
        records::FieldDefinitions(database(), records::StudentCatalogue(), year).SeedDefault();
    // A code grows by three digits a level, and PRIOR_ID is the code without its last three:
    // 001001001 hangs below 001001, which hangs below 001. openClasses relies on this when it
    // takes codes of nine characters as the classes.
    database().exec("INSERT INTO ZW_YEAR_CLASS_TABLE (YEAR_CLASS_ID, PRIOR_ID, YEAR_CLASS_NAME, ORDER_ID) VALUES "
                    "('001', 'G001', '2024学年', 1), ('001001', '001', '一年级', 1), "
                    "('001001001', '001001', '一班', 1), ('002', 'G001', '2025学年', 2), "
                    "('002001', '002', '一年级', 1), ('002001001', '002001', '二班', 1)");
    database().exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES "
                    "('001', 'G001', '教务处', 1), ('001001', '001', '语文组', 1), ('001002', '001', '数学组', 2), "
                    "('002', 'G001', '后勤处', 2)");
    // Record ids and employee numbers run in different orders (R1 has T003, R2 has T001), so a
    // list sorted by one can be told from a list sorted by the other. R4 is the one former
    // teacher.
    database().exec("INSERT INTO ZW_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, "
                    "EMPLOYEE_TYPE) VALUES "
                    "('001001', 'R1', 'T003', '赵老师', '在职教师'), ('001001', 'R2', 'T001', '钱老师', '在职教师'), "
                    "('001002', 'R3', 'T002', '孙老师', '在职教师'), ('001001', 'R4', 'T004', '李老师', '离职教师'), "
                    "('002', 'R5', 'T005', '周师傅', '在职教师')");
    QDir().mkpath(installed.dataFileFolder());
    // The old values are kept before they are overwritten, because these globals outlive the test
    // and TearDown has to restore them.
    previousProgramDir_ = ProgramDir;
    ProgramDir = installed.programFolder();
    previousUser_ = CurrentUserName;
    CurrentUserName = u"王"_s;
    window = std::make_unique<QWidget>();
    students = new TZWQuery(window.get());
    classes = new TZWQuery(window.get());
    classNames = new TZWQuery(window.get());
}

void StudentSideFixture::TearDown()
{
    // The query holds a pointer to the fixture's own update member, so the link is cut before the
    // window and the queries made with it as parent go.
    students->SetUpdateObject(nullptr);
    window.reset();
    ProgramDir = previousProgramDir_;
    CurrentUserName = previousUser_;
    IsAdministrator = false;
}

void StudentSideFixture::openStudents(const QString& classId)
{
    const QString table = u"ZW_STUDENTS_TABLE"_s;
    checks = TCheckDataArray{DuplicateCheck(table, u"STUDENTS_RECORD_ID"_s, u"纪录编号重复"_s)};
    // The user name and class are read at this moment. A test that changes CurrentUserName has to
    // do so before openStudents, and a row added later gets the same class the list is filtered
    // by.
    inserts = TInsertDataArray{rule(u"STUDENTS_RECORD_ID"_s, u"T"_s, {}, u"E"_s),
                               rule(u"CREATE_NAME"_s, u"A"_s, CurrentUserName),
                               rule(u"STUDENTS_ORDER_ID"_s, u"C"_s), rule(u"STATUS"_s, u"A"_s, u"未审核"_s),
                               rule(u"YEAR_CLASS_ID"_s, u"A"_s, classId)};
    classNames->SQL() = QStringList{u"SELECT * FROM ZW_YEAR_CLASS_TABLE"_s};
    classNames->OpenQuery();
    // The column list comes from the table itself, so a column added to the schema enters the
    // generated statements without a change here.
    update.Generate(table, test::rowTexts(database(), u"SELECT name FROM pragma_table_info('"_s + table + u"')"_s),
                    {u"STUDENTS_RECORD_ID"_s});
    students->SQL() = QStringList{u"SELECT * FROM ZW_STUDENTS_TABLE WHERE YEAR_CLASS_ID = '"_s + classId +
                                  u"' ORDER BY STUDENTS_RECORD_ID"_s};
    students->SetTableName(table);
    students->SetCachedUpdates(true);
    students->SetUpdateObject(&update);
    students->SetCheckData(checks);
    students->SetInsertData(inserts);
    students->SetEditData({{u"EDIT_NAME"_s, {}, CurrentUserName}});
    students->AddLookupField(u"CLASS_NAME"_s, u"YEAR_CLASS_ID"_s, classNames, u"YEAR_CLASS_ID"_s,
                             u"YEAR_CLASS_NAME"_s, 20);
    students->OpenQuery();
}

void StudentSideFixture::openClasses(const QString& classId)
{
    classes->SQL() = QStringList{u"SELECT YEAR_CLASS_ID, YEAR_CLASS_NAME AS CLASS_NAME FROM ZW_YEAR_CLASS_TABLE "
                                 u"WHERE LENGTH(YEAR_CLASS_ID) = 9 ORDER BY YEAR_CLASS_ID"_s};
    classes->OpenQuery();
    // An id that is not in the list leaves the query at its end, with no failure raised.
    while (!classes->Eof() && classes->FieldByName(u"YEAR_CLASS_ID"_s)->AsString() != classId)
        classes->Next();
}

QString StudentSideFixture::scratchFile(const QString& name, const QByteArray& content)
{
    const QString path = installed.scratchPath(name);
    QFile file(path);
    // A failed open marks the test as failed but does not stop it, and the path is returned all
    // the same. The file is closed when the function returns, so the caller finds the content
    // written.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

QString StudentSideFixture::storedFile(const QString& recordId) const
{
    return attachments::StoredPath(installed.dataFileFolder(), recordId);
}
