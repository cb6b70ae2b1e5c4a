// The list windows, their pop-ups and the import windows at their edges: Enter, Esc, the close
// box and F1 to F12 sent to the real window, each doing what the window's own buttons give it or
// nothing. The find and sort dialogs that a window asks while it opens are answered; a key that
// asks them again meets the real dialog.
#include <QTreeWidgetItem>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

#include "EdgeFixture.h"
#include "archives/ArchiveFormUnit.h"
#include "archives/ArchiveTypeFormUnit.h"
#include "archives/QueryArchiveDetailFormUnit.h"
#include "archives/QueryArchiveLendFormUnit.h"
#include "employees/DeptFormUnit.h"
#include "employees/EmployeeFormUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "records/lists/RecordList.h"
#include "framework/data/ZWStateUnit.h"
#include "scores/StudentsSubjectSumFormUnit.h"
#include "shell/UserFormUnit.h"
#include "support/WindowEdges.h"

using namespace Qt::StringLiterals;
using test::Edge;

namespace {

const records::FindChoice AllData{records::FindChoice::AllData, {}, {}};

// The window made and shown, prepared before the show and set after it.
template <typename Window>
std::unique_ptr<QWidget> shown(const std::function<void(Window&)>& prepare = {},
                               const std::function<void(Window&)>& after = {})
{
    auto window = std::make_unique<Window>();
    if (prepare)
        prepare(*window);
    window->show();
    if (after)
        after(*window);
    return window;
}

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
    }
    void TearDown() override
    {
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
         [] {
             return shown<TArchiveForm>(
                 [](TArchiveForm& window) {
                     answerFirstFind(window.List().AskFind);
                     window.List().AskSort = [](const QStringList&, const QStringList&) { return u"ARCHIVE_ID"_s; };
                 },
                 [](TArchiveForm& window) { selectFirstType(*window.ZWTreeView); });
         },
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
         [] { return shown<TArchiveTypeForm>({}, [](TArchiveTypeForm& window) { selectFirstType(*window.ZWTreeView); }); },
         {{Edge::F7, u"said 档案数据库中有对该档案类别的档案记录，该档案类别不能删除"_s},
          {Edge::F11, u"opened TSelectItemQueryForm"_s},
          {Edge::F12, closed}}},
        {"department window",
         [] { return shown<TDeptForm>({}, [](TDeptForm& window) { selectFirstType(*window.ZWTreeView); }); },
         {{Edge::F7, u"said 教师数据库中有对该记录的引用,记录不能删除"_s},
          {Edge::F11, u"opened TSelectItemQueryForm"_s},
          {Edge::F12, closed}}},
        {"detail query window",
         [] {
             return shown<TQueryArchiveDetailForm>([](TQueryArchiveDetailForm& window) {
                 answerFirstFind(window.List().AskFind);
                 window.List().AskSort = [](const QStringList&, const QStringList&) { return QString(); };
             });
         },
         {{Edge::F10, u"opened TZWFindForm"_s}, {Edge::F11, u"opened TSelectPrintTableForm"_s}, {Edge::F12, closed}}},
        {"lending query window",
         [] {
             return shown<TQueryArchiveLendForm>([](TQueryArchiveLendForm& window) {
                 answerFirstFind(window.AskFind);
                 window.AskSort = [] { return 1; };
             });
         },
         {{Edge::F10, u"opened TZWFindForm"_s}, {Edge::F11, u"opened TSelectPrintTableForm"_s}, {Edge::F12, closed}}},
        {"score statistics",
         [] {
             return shown<TStudentsSubjectSumForm>([](TStudentsSubjectSumForm& window) {
                 window.AskSchoolYear = [] { return Year; };
                 answerFirstFind(window.AskFind);
                 window.AskSort = [](const QStringList&, const QStringList&) { return QString(); };
             });
         },
         {{Edge::F10, u"opened TZWFindForm"_s}, {Edge::F11, u"opened TSelectPrintTableForm"_s}, {Edge::F12, closed}}},
        {"employee window",
         [] {
             return shown<TEmployeeForm>([](TEmployeeForm& window) {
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
        {"user window", [] { return shown<TUserForm>(); },
         {{Edge::F7, u"said 请确认是否删除 ?"_s},
          {Edge::F10, u"opened TZWFindSimpleForm"_s},
          {Edge::F11, u"opened TPrevForm"_s},
          {Edge::F12, closed}}},
    };
    for (const test::EdgeRow& row : rows)
        sweep(row);
}

} // namespace
