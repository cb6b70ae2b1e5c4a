// The list windows, their pop-ups and the import windows at their edges: Enter, Esc, the close
// box and F1 to F12 sent to the real window, each doing what the window's own buttons give it or
// nothing. The find and sort dialogs that a window asks while it opens are answered; a key that
// asks them again meets the real dialog.
#include <QApplication>
#include <QPushButton>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QToolButton>
#include <QTest>
#include <QTreeWidgetItem>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

#include "EdgeFixture.h"
#include "archives/ArchiveFormUnit.h"
#include "archives/ArchiveTypeFormUnit.h"
#include "archives/QueryArchiveDetailFormUnit.h"
#include "archives/QueryArchiveLendFormUnit.h"
#include "archives/SelectArchivesDetailFormUnit.h"
#include "archives/SetArchiveDetailFieldFormUnit.h"
#include "archives/SetArchiveFieldFormUnit.h"
#include "archives/SetArchivesDatePromptFormUnit.h"
#include "archives/SetTitleNameFormUnit.h"
#include "employees/SetEmployeeFieldFormUnit.h"
#include "records/layout/Catalogues.h"
#include "scores/SetStudentsSubjectFieldFormUnit.h"
#include "students/SetStudentsEmployeeFieldFormUnit.h"
#include "students/SetStudentsFieldFormUnit.h"
#include "archives/SelectArchivesLendFormUnit.h"
#include "archives/SelectFindArchivesFormUnit.h"
#include "employees/DeptFormUnit.h"
#include "employees/EmployeeFormUnit.h"
#include "employees/SelectDeptFormUnit.h"
#include "framework/data/ZWFun.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/SelectEditFormUnit.h"
#include "framework/forms/FindStatusFormUnit.h"
#include "framework/forms/SelectArchivesTypeFormUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "framework/forms/ZWFindFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "platform/db/Database.h"
#include "platform/db/UpdateSql.h"
#include "platform/excel/WorkbookWriter.h"
#include "records/imports/ColumnMapForm.h"
#include "records/imports/ImportForm.h"
#include "records/imports/ImportKinds.h"
#include "printing/SavePrintTableFormUnit.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/lists/PrintRequest.h"
#include "records/lists/RecordList.h"
#include "archives/StagingImport.h"
#include "support/ScriptedDialogs.h"
#include "framework/data/ZWStateUnit.h"
#include "scores/StudentsSubjectSumFormUnit.h"
#include "scores/SelectStudentsSubjectFormUnit.h"
#include "shell/AboutFormUnit.h"
#include "shell/DeleteArchivesFormUnit.h"
#include "shell/ErrorMsgUnit.h"
#include "shell/YearFormUnit.h"
#include "shell/UserFormUnit.h"
#include "students/SelectEmployeeFormUnit.h"
#include "students/SelectStudentsEmployeeFormUnit.h"
#include "students/SelectStudentsFormUnit.h"
#include "students/YearClassFormUnit.h"
#include "students/YearClassRules.h"
#include "support/CodeTreeNodes.h"
#include "support/WhenShown.h"
#include "support/WindowEdges.h"

using namespace Qt::StringLiterals;
using test::Edge;

namespace {

const records::FindChoice AllData{records::FindChoice::AllData, {}, {}};

// The find that a window asks while it opens is answered "all data"; a later one is the real dialog.
void answerFirstFind(std::function<records::FindChoice()>& ask)
{
    ask = [real = ask, asked = false]() mutable {
        if (std::exchange(asked, true))
            return real();
        return AllData;
    };
}

// Selects the first child of the tree's root.
void selectFirstType(TZWTreeView& tree)
{
    QTreeWidgetItem* root = tree.topLevelItem(0);
    root->setExpanded(true);
    tree.setCurrentItem(root->child(0));
}

// The archive window on the first archive type, ordered by archive number.
std::unique_ptr<QWidget> archiveWindowOnFirstType()
{
    return test::Shown<TArchiveForm>(
        [](TArchiveForm& window) {
            answerFirstFind(window.List().AskFind);
            window.List().AskSort = [](const QStringList&, const QStringList&) { return u"ARCHIVE_ID"_s; };
        },
        [](TArchiveForm& window) { selectFirstType(*window.ZWTreeView); });
}

class ListEdgesTest : public test::EdgeFixture {
protected:
    void SetUp() override
    {
        test::EdgeFixture::SetUp();
        ArchiveDetailTitle = u"档案明细资料"_s;
        ArchiveDetailQueryTitle = u"档案明细资料查询"_s;
        exec(u"INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, STOP_RIGHT) VALUES ('U1', '张老师', '正常')"_s);
        // Every right on every window, so that each key meets an enabled button.
        exec(u"INSERT OR IGNORE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
             "DElETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) SELECT 'U1', COMPOSE_ID, "
             "PROGRAM_ID, '是', '是', '是', '是', '是', '是', '是' FROM SYS_PROGRAM_TABLE"_s);
        exec(u"INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, ARCHIVE_NAME) "
             "VALUES ('R1', '001', '2024000001', '课程表')"_s);
        exec(u"INSERT INTO ZW_ARCHIVE_DETAIL_TABLE (ARCHIVE_RECORD_ID, DETAIL_RECORD_ID, DETAIL_ARCHIVE_ID, "
             "DETAIL_ARCHIVE_NAME) VALUES ('R1', 'D1', '0001', '一年级课表')"_s);
        exec(u"INSERT INTO ZW_ARCHIVE_LEND_TABLE (LEND_ID, ARCHIVE_RECORD_ID, LEND_DATE) VALUES ('L1', 'R1', '2026-12-01')"_s);
        exec(u"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) VALUES "
             "('001', '教务处', 'G001', 1)"_s);
        exec(u"INSERT INTO ZW_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, EMPLOYEE_TYPE, "
             "EMPLOYEE_ORDER_ID) VALUES ('001', 'E1', '0001', '钱老师', '在职教师', '0001')"_s);
        exec(u"INSERT INTO ZW_LEND_NAME_TABLE (LEND_NAME) VALUES ('王老师')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_EMPLOYEE_TABLE (STUDENTS_EMPLOYEE_ID, YEAR_CLASS_ID, STUDENTS_EMPLOYEE_NAME) "
             "VALUES ('SE1', '001001001', '钱老师')"_s);
    }
    // The current rows the pop-ups are opened on: the archive, the class and the student.
    db::DataSet& archives()
    {
        if (!archives_)
            archives_ = OpenSql(db::MainDatabaseName, u"SELECT * FROM ZW_ARCHIVE_MASTER_TABLE"_s);
        return *archives_;
    }
    TZWQuery& classes()
    {
        if (!classes_) {
            classes_ = std::make_unique<TZWQuery>();
            classes_->SQL() = QStringList{u"SELECT YEAR_CLASS_ID, YEAR_CLASS_NAME AS CLASS_NAME FROM "
                                          "ZW_YEAR_CLASS_TABLE WHERE YEAR_CLASS_ID = '001001001'"_s};
            classes_->OpenQuery();
        }
        return *classes_;
    }
    // The students window's list on the first class, as the score list is opened from it.
    TZWQuery& pupils()
    {
        if (!studentsWindow_) {
            studentsWindow_ = students();
            test::SelectCodeNode(*static_cast<TStudentsForm&>(*studentsWindow_).ZWTreeView, u"001001001"_s);
            studentsWindow_->hide();
        }
        return *static_cast<TStudentsForm&>(*studentsWindow_).Query;
    }
    // The archive window whose list the find windows work on.
    TArchiveForm& archiveWindow()
    {
        if (!archiveWindow_) {
            archiveWindow_ = archiveWindowOnFirstType();
            archiveWindow_->hide();
        }
        return static_cast<TArchiveForm&>(*archiveWindow_);
    }
    // The detail list of the archive, whose target the detail import fills.
    TSelectArchivesDetailForm& detailList()
    {
        if (!detailList_) {
            detailList_ = test::Shown<TSelectArchivesDetailForm>([this](TSelectArchivesDetailForm& list) {
                list.ArchiveDataSet = &archives();
                list.Rights = allRights();
            });
            detailList_->hide();
        }
        return static_cast<TSelectArchivesDetailForm&>(*detailList_);
    }
    // A layout designer on its definition rows (of the school year where the layout is per year),
    // as its opener hands them over.
    template <typename Designer>
    std::unique_ptr<QWidget> designer()
    {
        return test::Shown<Designer>([this](Designer& form) {
            const records::FieldCatalogue& catalogue = *form.Kind().Catalogue;
            form.SchoolYear = catalogue.PerSchoolYear ? Year : QString();
            const QString year = catalogue.PerSchoolYear ? u" WHERE YEAR_CLASS_ID = '"_s + Year + u"'"_s : QString();
            layouts_.push_back(OpenSql(db::MainDatabaseName, u"SELECT * FROM "_s + catalogue.DefinitionsTable + year +
                                                                 u" ORDER BY FIELD_ORDER"_s));
            form.FieldQuery = layouts_.back().get();
        });
    }
    std::vector<std::unique_ptr<db::DataSet>> layouts_;
    // A workbook of two students in the data folder, titles in the first row.
    QString workbook()
    {
        const QString path = installed.dataFolder() + u"/学生.xlsx"_s;
        excel::WorkbookWriter writer(path, u"Sheet1"_s);
        const QStringList rows[] = {{u"学号"_s, u"姓名"_s}, {u"10001"_s, u"孙七"_s}, {u"10002"_s, u"周八"_s}};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 2; ++column)
                writer.writeText(row + 1, column + 1, rows[row][column]);
        writer.close();
        return path;
    }
    // The import window as its opener makes it, the workbook chosen.
    std::unique_ptr<QWidget> importWindow(const records::ImportKind& kind, const records::ImportTarget& target,
                                          const std::function<void(records::ImportForm&)>& prepare = {})
    {
        return test::Shown<records::ImportForm>(
            [&](records::ImportForm&) {},
            [&](records::ImportForm& form) {
                if (prepare)
                    prepare(form);
                dialogs.answerPath(workbook());
                form.ZWComboEdit1Button->click();
                EXPECT_NE(form.OpenSheet(), nullptr) << "the workbook did not open";
            },
            kind, database(), target);
    }
    static TProgramRights allRights()
    {
        TProgramRights rights;
        rights.AddRight = rights.EditRight = rights.DeleteRight = rights.BrowseRight = true;
        rights.PrintRight = rights.VerifyRight = rights.CurrencyRight = true;
        return rights;
    }
    std::unique_ptr<db::DataSet> archives_;
    std::unique_ptr<TZWQuery> classes_;
    std::unique_ptr<QWidget> studentsWindow_, archiveWindow_, detailList_;
    std::unique_ptr<TSelectEmployeeForm> teacherPicker_;
    TZWQuery staging_;
    db::UpdateSql stagingUpdate_;
    TInsertDataArray stagingInserts_;
    TCheckDataArray stagingChecks_;

    void TearDown() override
    {
        studentsWindow_.reset();
        archiveWindow_.reset();
        detailList_.reset();
        ArchiveDetailTitle.clear();
        ArchiveDetailQueryTitle.clear();
        test::EdgeFixture::TearDown();
    }
};

// The windows of the main menu's list items.
TEST_F(ListEdgesTest, MenuListWindowsMapOnlyTheirOwnKeys)
{
    const QString closed = u"closed"_s;
    const std::vector<test::EdgeRow> rows = {
        {"archive window",
         [] { return archiveWindowOnFirstType(); },
         // "批处理F8" offers its choices, "移动F9" the type picker; a cancelled find keeps the list.
         {{Edge::F5, u"opened TEditArchivesForm"_s},
          {Edge::F6, u"opened TEditArchivesForm"_s},
          {Edge::F7, u"said 请确认是否删除 ?"_s},
          {Edge::F8, u"opened TSelectItemQueryForm"_s},
          {Edge::F9, u"opened TSelectArchivesTypeForm"_s},
          {Edge::F10, u"opened TZWFindForm"_s},
          {Edge::F11, u"opened TSelectPrintTableForm"_s},
          {Edge::F12, closed}}},
        // The tree editors add and edit in the window itself: nothing is written before "保存F8".
        // A node in use refuses its delete before any question.
        {"archive-type window",
         [] { return test::Shown<TArchiveTypeForm>({}, [](TArchiveTypeForm& window) { selectFirstType(*window.ZWTreeView); }); },
         {{Edge::F7, u"said 档案数据库中有对该档案类别的档案记录，该档案类别不能删除"_s},
          {Edge::F11, u"opened TSelectItemQueryForm"_s},
          {Edge::F12, closed}}},
        {"department window",
         [] { return test::Shown<TDeptForm>({}, [](TDeptForm& window) { selectFirstType(*window.ZWTreeView); }); },
         {{Edge::F7, u"said 教师数据库中有对该记录的引用,记录不能删除"_s},
          {Edge::F11, u"opened TSelectItemQueryForm"_s},
          {Edge::F12, closed}}},
        {"detail query window",
         [] {
             return test::Shown<TQueryArchiveDetailForm>([](TQueryArchiveDetailForm& window) {
                 answerFirstFind(window.List().AskFind);
                 window.List().AskSort = [](const QStringList&, const QStringList&) { return QString(); };
             });
         },
         {{Edge::F10, u"opened TZWFindForm"_s}, {Edge::F11, u"opened TSelectPrintTableForm"_s}, {Edge::F12, closed}}},
        {"lending query window",
         [] {
             return test::Shown<TQueryArchiveLendForm>([](TQueryArchiveLendForm& window) {
                 answerFirstFind(window.AskFind);
                 window.AskSort = [] { return 1; };
             });
         },
         {{Edge::F10, u"opened TZWFindForm"_s}, {Edge::F11, u"opened TSelectPrintTableForm"_s}, {Edge::F12, closed}}},
        {"score statistics",
         [] {
             return test::Shown<TStudentsSubjectSumForm>([](TStudentsSubjectSumForm& window) {
                 window.AskSchoolYear = [] { return Year; };
                 answerFirstFind(window.AskFind);
                 window.AskSort = [](const QStringList&, const QStringList&) { return QString(); };
             });
         },
         {{Edge::F10, u"opened TZWFindForm"_s}, {Edge::F11, u"opened TSelectPrintTableForm"_s}, {Edge::F12, closed}}},
        {"employee window",
         [] {
             return test::Shown<TEmployeeForm>([](TEmployeeForm& window) {
                 window.List().AskSort = [](const QStringList&, const QStringList&) { return u"EMPLOYEE_ID"_s; };
             });
         },
         // Save and cancel are hidden: rows are edited on the card. Printing asks list or card.
         {{Edge::F5, u"opened TEditEmployeeForm"_s},
          {Edge::F6, u"opened TEditEmployeeForm"_s},
          {Edge::F7, u"said 请确认是否删除 ?"_s},
          {Edge::F10, u"opened TZWFindForm"_s},
          {Edge::F11, u"opened TSelectItemQueryForm"_s},
          {Edge::F12, closed}}},
        {"user window", [] { return test::Shown<TUserForm>(); },
         {{Edge::F7, u"said 请确认是否删除 ?"_s},
          {Edge::F10, u"opened TZWFindSimpleForm"_s},
          {Edge::F11, u"opened TPrevForm"_s},
          {Edge::F12, closed}}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
}

// "移动F9" moves the archive to the type picked; Enter in the picker is no pick, only "确定" is.
TEST_F(ListEdgesTest, EnterInTheTypePickerOfAMoveMovesNothing)
{
    const std::unique_ptr<QWidget> window = archiveWindowOnFirstType();
    bool stayed = false;
    test::whenShown<TSelectArchivesTypeForm>(
        [&](TSelectArchivesTypeForm* picker) {
            QTreeWidgetItem* root = picker->ZWTreeView->topLevelItem(0);
            root->setExpanded(true);
            picker->ZWTreeView->setCurrentItem(root->child(1));
            picker->ZWTreeView->setFocus();
            QTest::keyClick(picker->ZWTreeView, Qt::Key_Return);
            stayed = picker->isVisible();
            if (stayed)
                picker->QDialog::done(QDialog::Rejected);
        },
        false);
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_F9);
    EXPECT_TRUE(stayed) << "Enter closed the picker";
    EXPECT_EQ(rows(u"SELECT ARCHIVE_TYPE_ID FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID = 'R1'"_s),
              QStringList{u"001"_s});
}

// The lists opened from a list or a card on its current row, and the pickers they lend.
TEST_F(ListEdgesTest, ListPopupsAndPickers)
{
    const QString closed = u"closed"_s;
    const std::vector<test::EdgeRow> rows = {
        {"detail list of an archive",
         [this] {
             return test::Shown<TSelectArchivesDetailForm>([this](TSelectArchivesDetailForm& list) {
                 list.ArchiveDataSet = &archives();
                 list.Rights = allRights();
             });
         },
         // "导入Excel" is the find button's key; "设置" (F3) is the administrator's.
         {{Edge::F5, u"opened TEditArchivesDetailForm"_s},
          {Edge::F6, u"opened TEditArchivesDetailForm"_s},
          {Edge::F7, u"said 请确认是否删除 ?"_s},
          {Edge::F10, u"opened records::ImportForm"_s},
          {Edge::F11, u"opened TSelectPrintTableForm"_s},
          {Edge::F12, closed}}},
        {"lending list of an archive",
         [this] {
             return test::Shown<TSelectArchivesLendForm>(
                 [this](TSelectArchivesLendForm& list) { list.ArchiveDataSet = &archives(); });
         },
         {{Edge::F5, u"opened TEditArchivesLendForm"_s},
          {Edge::F6, u"opened TEditArchivesLendForm"_s},
          {Edge::F7, u"said 请确认是否删除 ?"_s},
          {Edge::F11, u"opened TSelectPrintTableForm"_s},
          {Edge::F12, closed}}},
        // Opened adding a class whose name is typed: only "保存[F8]" writes it, and the window
        // closes only after a save or a cancel.
        {"year-class window adding a class",
         [] {
             return test::Shown<TYearClassForm>(
                 [](TYearClassForm& dialog) {
                     dialog.AddMode = true;
                     dialog.NodeId = u"001001"_s;
                     dialog.NodeLevel = YearClassLevel(u"001001"_s);
                     dialog.Rights.AddRight = dialog.Rights.EditRight = true;
                 },
                 [](TYearClassForm& dialog) {
                     dialog.QyYearClass->FieldByName(u"YEAR_CLASS_NAME"_s)->SetAsString(u"三班"_s);
                 });
         },
         {{Edge::CloseBox, u"said 必须先按“保存”或“取消”按钮后才能关闭窗口"_s},
          {Edge::F8, u"wrote"_s},
          {Edge::F12, u"said 必须先按“保存”或“取消”按钮后才能关闭窗口"_s}}},
        // Adding and editing happen on the card above the grid; nothing is written before F8.
        {"teaching-teacher window",
         [this] {
             return test::Shown<TSelectStudentsEmployeeForm>([this](TSelectStudentsEmployeeForm& list) {
                 list.OwnerDataSet = &classes();
                 teacherPicker_ = std::make_unique<TSelectEmployeeForm>();
                 list.TeacherPicker = teacherPicker_.get();
                 list.Rights.AddRight = true;
             });
         },
         {{Edge::F7, u"said 请确认是否删除 ?"_s}, {Edge::F12, closed}}},
        // F3 is the designer's key, refused to a user who is not an administrator.
        {"score list of a student",
         [this] {
             TZWQuery& students = pupils();
             return test::Shown<TSelectStudentsSubjectForm>([&students](TSelectStudentsSubjectForm& list) {
                 list.StudentDataSet = &students;
                 list.Rights = allRights();
             });
         },
         {{Edge::F3, u"said 只有系统管理员才能设置"_s},
          {Edge::F5, u"opened TEditStudentsSubjectForm"_s},
          {Edge::F6, u"said 没有学生成绩记录"_s},
          {Edge::F11, u"opened TSelectPrintTableForm"_s},
          {Edge::F12, closed}}},
        // "确定" (F3) hands the chosen students to the copy, which the students window runs.
        {"copy-source window",
         [] {
             return test::Shown<TSelectStudentsForm>([](TSelectStudentsForm& window) {
                 window.SchoolYearId = Year;
                 window.AskClass = [] { return std::optional<QString>(u"001001001"_s); };
                 answerFirstFind(window.AskFind);
             });
         },
         {{Edge::F3, closed}, {Edge::F10, u"opened TZWFindForm"_s}, {Edge::F12, closed}}},
        // A teacher picked goes into the card being edited: Enter confirms, as "确认[F3]" does.
        {"teacher picker", [] { return test::Shown<TSelectEmployeeForm>(); },
         {{Edge::Enter, u"accepted"_s}, {Edge::Esc, closed}, {Edge::F3, u"accepted"_s}, {Edge::F12, closed}}},
        // Its pick moves an employee: no default button; Esc cancels.
        {"department picker",
         [] {
             return test::Shown<TSelectDeptForm>([](TSelectDeptForm& picker) {
                 picker.RootID = u"G001"_s;
                 picker.RootName = u"示范学校"_s;
             });
         },
         {{Edge::Esc, closed}}},
        // Its pick moves archives: no key but Esc, which cancels.
        {"archive-type picker", [] { return test::Shown<TSelectArchivesTypeForm>(); }, {{Edge::Esc, closed}}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
}

// The find windows: their choice filters a list and writes nothing.
TEST_F(ListEdgesTest, FindWindows)
{
    const QString closed = u"closed"_s;
    const std::vector<test::EdgeRow> rows = {
        {"find window of the archive list",
         [this] {
             TArchiveForm& archives = archiveWindow();
             return test::Shown<TZWFindForm>([&archives](TZWFindForm& find) {
                 find.SetFieldsData(archives.List().lists().Fields);
             });
         },
         // Enter moves between the controls; F4 opens the focused drop-down, as any does.
         {{Edge::Esc, closed},
          {Edge::F3, u"said 没有查找表达式"_s},
          {Edge::F4, u"opened QComboBoxPrivateContainer"_s},
          {Edge::F12, closed}}},
        {"quick find of the archive list",
         [this] {
             TArchiveForm& archives = archiveWindow();
             return test::Shown<TSelectFindArchivesForm>(
                 [&archives](TSelectFindArchivesForm& find) { find.ListQuery = archives.Query; });
         },
         // Enter in the value runs the search, as "确定" does.
         {{Edge::Enter, u"said 必须选择查找字段"_s}, {Edge::Esc, closed}}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
}

// The print selection window as a list opens it with "打印F11": its own keys print and close.
TEST_F(ListEdgesTest, PrintSelectionWindow)
{
    sweep({"print selection of the archive list",
           [this] {
               TArchiveForm& archives = archiveWindow();
               return test::Shown<TSelectPrintTableForm>([&archives](TSelectPrintTableForm& window) {
                   records::HandTo(window, records::ArchivePrintRequest(), archives.List().lists(), archives.Query,
                                   allRights());
               });
           },
           // No template yet: "打印[F11]" says so. Esc closes as "关闭[F12]" does.
           {{Edge::Esc, u"closed"_s},
            {Edge::F11, u"said 没有报表模版记录,不能打印报表"_s},
            {Edge::F12, u"closed"_s}}});
}

// The smaller windows of the menus and cards: the about box, the problem list of a long run,
// the value-list editor of a card's pick button and the lending-status choice of a find.
TEST_F(ListEdgesTest, MenuAndCardDialogs)
{
    const QString closed = u"closed"_s;
    const std::vector<test::EdgeRow> rows = {
        {"about box", [] { return test::Shown<TAboutForm>(); }, {{Edge::Enter, u"accepted"_s}, {Edge::Esc, closed}}},
        // "保存" asks for a text file to write the lines to: only its click does.
        {"problem list",
         [] { return test::Shown<TErrorMsgForm>({}, [](TErrorMsgForm& log) { log.AddLines({u"第2行: 学号重复"_s}); }); },
         {{Edge::Esc, closed}}},
        {"value-list editor of the lending card",
         [] {
             return test::Shown<TSelectEditForm>([](TSelectEditForm& editor) {
                 editor.SetupTable(u"LEND_NAME"_s, u"借阅人"_s, u"ZW_LEND_NAME_TABLE"_s);
                 editor.Query->OpenQuery();
             });
         },
         // Adding and editing happen in the editor itself; "确定[F3]" takes the current value.
         {{Edge::Esc, closed},
          {Edge::F3, u"accepted"_s},
          {Edge::F7, u"said 请确认是否删除 ?"_s},
          {Edge::F12, closed}}},
        {"lending-status choice", [] { return test::Shown<TFindStatusForm>(); },
         {{Edge::Esc, closed}, {Edge::F4, u"opened QComboBoxPrivateContainer"_s}}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
}

// Presses a key in the shown window, as a user's key goes to its focus control.
void press(QWidget& window, Qt::Key key)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == &window ? focused : &window, key);
}

// Adds a row with "增加F5" and types its name where the focus went: the row is being inserted.
void addNamed(QWidget& window, const QString& name)
{
    press(window, Qt::Key_F5);
    // Chinese comes from the input method.
    QInputMethodEvent typed;
    typed.setCommitString(name);
    QApplication::sendEvent(QApplication::focusWidget(), &typed);
}

// The layout designers that the lists' "设置" opens: their slot buttons open the slot dialogs,
// which alone write; no key of the designer writes or opens anything, and Esc closes it.
TEST_F(ListEdgesTest, LayoutDesigners)
{
    const std::vector<test::EdgeRow> rows = {
        {"archive designer", [this] { return designer<TSetArchiveFieldForm>(); }, {{Edge::Esc, u"closed"_s}}},
        {"archive detail designer", [this] { return designer<TSetArchiveDetailFieldForm>(); }, {{Edge::Esc, u"closed"_s}}},
        {"student designer", [this] { return designer<TSetStudentsFieldForm>(); }, {{Edge::Esc, u"closed"_s}}},
        {"teaching-teacher designer", [this] { return designer<TSetStudentsEmployeeFieldForm>(); }, {{Edge::Esc, u"closed"_s}}},
        {"score designer", [this] { return designer<TSetStudentsSubjectFieldForm>(); }, {{Edge::Esc, u"closed"_s}}},
        {"employee designer", [this] { return designer<TSetEmployeeFieldForm>(); }, {{Edge::Esc, u"closed"_s}}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
}

// The settings that the lists' "设置" opens beside the designers: the detail title and the
// date reminder. Only their "确定" stores.
TEST_F(ListEdgesTest, SettingsDialogs)
{
    const std::vector<test::EdgeRow> rows = {
        {"detail title, a new one typed",
         [] {
             return test::Shown<TSetTitleNameForm>({}, [](TSetTitleNameForm& dialog) { dialog.ZWEdit1->setText(u"卷内目录"_s); });
         },
         {{Edge::Esc, u"closed"_s}}},
        {"date reminder, a column and days chosen",
         [] {
             return test::Shown<TSetArchivesDatePromptForm>({}, [](TSetArchivesDatePromptForm& dialog) {
                 dialog.ZWDBComboBox1->addItems({u"档案日期"_s, QString(), QString()});
                 dialog.ZWDBComboBox1->setCurrentIndex(0);
                 dialog.ZWEdit1->setText(u"30"_s);
             });
         },
         // F4 opens the focused drop-down, as any does.
         {{Edge::Esc, u"closed"_s}, {Edge::F4, u"opened QComboBoxPrivateContainer"_s}}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
}

// The purge window's choices: the year of the lendings to purge and the archives to purge.
// Each starts a deletion on OK; Enter moves on and presses nothing.
TEST_F(ListEdgesTest, PurgeChoices)
{
    const QString closed = u"closed"_s;
    const auto yearTyped = [](bool onOk) {
        return [onOk] {
            return test::Shown<TYearForm>({}, [onOk](TYearForm& dialog) {
                dialog.YearEdit->setText(u"2024"_s);
                if (onOk)
                    dialog.Button_ok->setFocus();
            });
        };
    };
    const std::vector<test::EdgeRow> rows = {
        {"purge year typed", yearTyped(false), {{Edge::Esc, closed}}},
        {"purge year typed, its OK focused", yearTyped(true), {{Edge::Esc, closed}}},
        {"archives to purge",
         [] {
             // Its find at opening chooses all archives, and its first listing asks the order.
             test::whenShown<TZWFindForm>([](TZWFindForm* find) {
                 test::whenShown<TSelectItemForm>([](TSelectItemForm* sort) { sort->Button_ok->click(); });
                 QTest::mouseClick(find->AllDataButton, Qt::LeftButton);
             });
             return test::Shown<TDeleteArchivesForm>();
         },
         // "删除" (F3) asks before it closes with OK; Enter presses nothing.
         {{Edge::F3, u"said 是否要删除全部档案资料(包括档案电子文档资料、档案借阅资料,建议删除前先做个数据备份,"
                     "在删除了不该删除的资料有用刚做的数据备份恢复) ?"_s},
          {Edge::F10, u"opened TZWFindForm"_s},
          {Edge::F12, closed}}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
}

// A row being added, its name typed: only "保存" writes it. Enter writes nothing, and the window
// refuses to close, by its frame or its "关闭", until the row is saved or cancelled.
TEST_F(ListEdgesTest, WindowsAddingARow)
{
    const QString refused = u"said 必须先保存或取消新增的数据或修改后的数据"_s;
    const std::vector<test::EdgeRow> rows = {
        {"archive-type window adding a type",
         [] {
             return test::Shown<TArchiveTypeForm>({}, [](TArchiveTypeForm& window) {
                 window.ZWTreeView->setCurrentItem(window.ZWTreeView->topLevelItem(0));
                 addNamed(window, u"后勤"_s);
             });
         },
         {{Edge::CloseBox, refused}, {Edge::F8, u"wrote"_s}, {Edge::F12, refused}}},
        {"department window adding a department",
         [] {
             return test::Shown<TDeptForm>({}, [](TDeptForm& window) {
                 window.ZWTreeView->setCurrentItem(window.ZWTreeView->topLevelItem(0));
                 addNamed(window, u"总务处"_s);
             });
         },
         {{Edge::CloseBox, refused}, {Edge::F8, u"wrote"_s}, {Edge::F12, refused}}},
        // "关闭[F12]" is disabled while the card above the grid adds.
        {"teaching-teacher window adding a teacher",
         [this] {
             return test::Shown<TSelectStudentsEmployeeForm>(
                 [this](TSelectStudentsEmployeeForm& list) {
                     list.OwnerDataSet = &classes();
                     teacherPicker_ = std::make_unique<TSelectEmployeeForm>();
                     list.TeacherPicker = teacherPicker_.get();
                     list.Rights.AddRight = true;
                 },
                 [](TSelectStudentsEmployeeForm& list) { addNamed(list, u"孙老师"_s); });
         },
         {{Edge::CloseBox, refused}, {Edge::F8, u"wrote"_s}}},
        {"value-list editor adding a value",
         [] {
             return test::Shown<TSelectEditForm>(
                 [](TSelectEditForm& editor) {
                     editor.SetupTable(u"LEND_NAME"_s, u"借阅人"_s, u"ZW_LEND_NAME_TABLE"_s);
                     editor.Query->OpenQuery();
                 },
                 [](TSelectEditForm& editor) { addNamed(editor, u"李老师"_s); });
         },
         {{Edge::Esc, u"said 必须保存或取消新增、修改的数据"_s},
          {Edge::CloseBox, u"said 必须保存或取消新增、修改的数据"_s},
          {Edge::F8, u"wrote"_s}}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
}

// The title of a template saved into the catalogue: "确定[F3]" saves it, "关闭[F12]" does not.
TEST_F(ListEdgesTest, TemplateTitleDialog)
{
    sweep({"template title, a title typed",
           [] {
               return test::Shown<TSavePrintTableForm>({}, [](TSavePrintTableForm& dialog) { dialog.ZWEdit1->setText(u"档案清单"_s); });
           },
           // Esc cancels (its Part has it press "确定").
           {{Edge::Esc, u"closed"_s}, {Edge::F3, u"accepted"_s}, {Edge::F12, u"closed"_s}}});
}

// The import windows: only "开始导入" starts a run, and only "确定" stores a map.
TEST_F(ListEdgesTest, ImportWindows)
{
    const QString closed = u"closed"_s;
    const std::vector<test::EdgeRow> rows = {
        // A workbook chosen: "开始导入" would check, map and run; Esc and the close box close.
        {"students' import window",
         [this] {
             TZWQuery& students = pupils();
             return importWindow(records::StudentImport(), {&students, {{u"YEAR_CLASS_ID"_s, u"001001001"_s}}, {}},
                                 [](records::ImportForm& form) {
                                     form.SchoolYear = Year;
                                     form.TargetName = u"一班"_s;
                                 });
         },
         {{Edge::Esc, closed}}},
        {"detail import window",
         [this] {
             TZWQuery& target = *detailList().QyInto;
             return importWindow(records::ArchiveDetailImport(), {&target, {{u"ARCHIVE_RECORD_ID"_s, u"R1"_s}}, {}});
         },
         {{Edge::Esc, closed}}},
        {"staging import window",
         [this] {
             PrepareStagingImport(staging_, stagingUpdate_, stagingInserts_, stagingChecks_);
             return importWindow(records::ArchiveImport(), StagingImportTarget(staging_, u"001"_s),
                                 [](records::ImportForm& form) {
                                     form.TargetName = u"教学"_s;
                                     form.QuestionName = u"教学"_s;
                                     form.ShowTarget(form.TargetName);
                                 });
         },
         {{Edge::Esc, closed}}},
        // A pair added: "确定" would store the map; Esc cancels.
        {"column-map window",
         [this] {
             return test::Shown<records::ColumnMapForm>(
                 {},
                 [](records::ColumnMapForm& map) {
                     map.Button_Right1->click();
                     EXPECT_EQ(map.ZWListBox1->count(), 1) << "no pair added";
                 },
                 records::StudentImport(),
                 database(), QStringList{u"学号"_s, u"姓名"_s}, Year);
         },
         {{Edge::Esc, closed}, {Edge::F4, u"opened QComboBoxPrivateContainer"_s}}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
}

} // namespace
