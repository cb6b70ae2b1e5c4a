// The students and rights of the score window tests.
#include "ScoreWindowsFixture.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QWidget>

#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "scores/SelectStudentsSubjectFormUnit.h"

using namespace Qt::StringLiterals;

// Fills the test database with a small school, points the global user and program folder at it,
// and opens the two queries the score windows work on. The queries belong to owner and the list
// window borrows students, so TearDown destroys the list before owner. Tests then open the list
// through showList, or call the opener with owner and students, and read results back through
// scores and shownColumns.
void ScoreWindowsFixture::SetUp()
{
    // Each id extends its parent's, so class 001001001 lies in school year 001 and class 002001001
    // in 002.
    database().exec("INSERT INTO ZW_YEAR_CLASS_TABLE (YEAR_CLASS_ID, PRIOR_ID, YEAR_CLASS_NAME, ORDER_ID) VALUES "
                    "('001', 'G001', '2024学年', 1), ('001001', '001', '一年级', 1), "
                    "('001001001', '001001', '一班', 1), ('002', 'G001', '2025学年', 2), "
                    "('002001', '002', '一年级', 1), ('002001001', '002001', '三班', 1)");
    database().exec("INSERT INTO ZW_STUDENTS_TABLE (STUDENTS_RECORD_ID, YEAR_CLASS_ID, STUDENTS_ID, STUDENTS_NAME) "
                    "VALUES ('1', '001001001', '00001', '张三'), ('2', '001001001', '00002', '李四'), "
                    "('3', '002001001', '00003', '王五')");
    grantRights(u"'是', '是', '是', '是', '是', '是', '是'"_s);
    // Must match the USE_ID that grantRights writes, or the rights row would not be this user's.
    CurrentUserId = u"U01"_s;
    CurrentUserName = u"王"_s;
    IsAdministrator = true;
    QDir().mkpath(installed.dataFileFolder());
    // ProgramDir is global; the old value is kept so that TearDown can restore it for other tests.
    previousProgramDir_ = ProgramDir;
    ProgramDir = installed.programFolder();
    owner = std::make_unique<QWidget>();
    students = new TZWQuery(owner.get());
    classes = new TZWQuery(owner.get());
    classes->SQL() = QStringList{u"SELECT * FROM ZW_YEAR_CLASS_TABLE"_s};
    classes->OpenQuery();
    students->SQL() = QStringList{u"SELECT * FROM ZW_STUDENTS_TABLE ORDER BY STUDENTS_RECORD_ID"_s};
    // Student 1 has YEAR_CLASS_ID 001001001, which the lookup turns into the CLASS_NAME 一班.
    students->AddLookupField(u"CLASS_NAME"_s, u"YEAR_CLASS_ID"_s, classes, u"YEAR_CLASS_ID"_s, u"YEAR_CLASS_NAME"_s, 20);
    students->OpenQuery();
}

// The globals are put back as well, since they would otherwise carry over into the next test.
void ScoreWindowsFixture::TearDown()
{
    list.reset();
    owner.reset();
    ProgramDir = previousProgramDir_;
    IsAdministrator = false;
    CurrentUserId = u"G001"_s;
    CurrentUserName.clear();
}

// add, edit, delete, browse, print, verify, currency
void ScoreWindowsFixture::grantRights(const QString& rights)
{
    // Deleting first lets a test call this again to replace the rights. The argument is a ready
    // SQL list of seven quoted values, inserted as it stands.
    database().exec("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U01'");
    database().exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DElETE_RIGHT, "
                    "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('U01', 1, 4, "_s +
                    rights + u")"_s);
}

// The new window is built before the assignment destroys the old one, so tests that reopen the
// list reset it first.
TSelectStudentsSubjectForm& ScoreWindowsFixture::showList()
{
    list = std::make_unique<TSelectStudentsSubjectForm>();
    list->StudentDataSet = students;
    // The rights are set on the window directly, before it is shown; they do not come from the row
    // of grantRights.
    list->Rights.AddRight = list->Rights.EditRight = list->Rights.DeleteRight = list->Rights.BrowseRight = true;
    list->Rights.PrintRight = list->Rights.CurrencyRight = true;
    list->show();
    return *list;
}

// The columns are pasted into the SELECT, so an expression such as a date comparison works too and
// yields 1 or 0.
QStringList ScoreWindowsFixture::scores(const QString& studentId, const QString& columns)
{
    return test::rowTexts(database(), u"SELECT SUBJECT_YEAR_FIELD, "_s + columns +
                                          u" FROM ZW_STUDENTS_SUBJECT_TABLE WHERE STUDENTS_RECORD_ID = '"_s +
                                          studentId + u"' ORDER BY SUBJECT_YEAR_FIELD"_s);
}

QStringList ScoreWindowsFixture::shownColumns(const TSelectStudentsSubjectForm* window) const
{
    const TSelectStudentsSubjectForm* shown = window ? window : list.get();
    const auto* model = shown->DBGrid->model();
    QStringList headers;
    // Walks the visual positions and maps each to its model column, so moved columns are listed
    // where the user sees them.
    for (int visual = 0; visual < model->columnCount(); ++visual)
        if (const int i = shown->DBGrid->horizontalHeader()->logicalIndex(visual); !shown->DBGrid->isColumnHidden(i))
            headers << model->headerData(i, Qt::Horizontal).toString();
    return headers;
}

QString ScoreWindowsFixture::scratchFile(const QString& name, const QByteArray& content)
{
    return installed.writeScratch(name, content);
}

void ScoreWindowsFixture::grab(QWidget* widget, const QString& name)
{
    widget->grab().save(QStringLiteral(ZW_SCREENSHOT_DIR) + u"/"_s + name + u".png"_s);
}
