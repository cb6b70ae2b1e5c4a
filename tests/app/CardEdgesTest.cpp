// The record cards, the note windows and the attachment lists and editors at their edges, each
// opened as its opener opens it: Enter, Esc, the close box and F1 to F12 sent to the real
// window, each doing what the window's own buttons give it or nothing, told by rows written,
// windows opened, messages shown and the state the window's rows are left in. Enter and the
// close box never write: a card with typed changes refuses its frame and keeps them unsaved.
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "EdgeFixture.h"
#include "ShellTestBase.h"
#include "archives/ArchiveFormUnit.h"
#include "archives/IntoArchiveFormUnit.h"
#include "employees/EmployeeFormUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/ZWAppPopFormUnit.h"
#include "framework/forms/ZWBasePopEditShowFormUnit.h"
#include "framework/forms/ZWBasePopFormUnit.h"
#include "records/cards/RecordCardForm.h"
#include "students/StudentsFormUnit.h"
#include "support/WindowEdges.h"

using namespace Qt::StringLiterals;
using test::Edge;

namespace {

// The rows the window's buttons act on.
TZWQuery* rowsOf(QWidget& window)
{
    if (auto* card = qobject_cast<TZWBasePopEditShowForm*>(&window))
        return card->EditDataSet;
    if (auto* note = qobject_cast<TZWBasePopForm*>(&window))
        return note->Query;
    if (auto* list = qobject_cast<TZWAppPopForm*>(&window))
        return list->Query;
    return nullptr;
}

QString stateOf(QWidget& window)
{
    const TZWQuery* rows = rowsOf(window);
    if (!rows)
        return {};
    switch (rows->State()) {
    case db::DataSetState::Insert: return u"adding"_s;
    case db::DataSetState::Edit: return u"editing"_s;
    default: return u"browsing"_s;
    }
}

// Types into the card's control of the column, as a user does.
void typeInto(QWidget& window, const QString& column, const QString& text)
{
    auto* card = qobject_cast<records::RecordCardForm*>(&window);
    QWidget* control = card ? card->PlacedControl(column) : nullptr;
    ASSERT_TRUE(control) << column.toStdString();
    control->setFocus();
    test::typeText(control, text);
}

// A list window with its tree on its first child node and its find and sort answered.
template <typename Window>
std::unique_ptr<QWidget> treeList(const QString& sort)
{
    auto form = std::make_unique<Window>();
    form->List().AskFind = [] { return records::FindChoice{records::FindChoice::AllData, {}, {}}; };
    form->List().AskSort = [sort](const QStringList&, const QStringList&) { return sort; };
    form->show();
    QTreeWidgetItem* root = form->ZWTreeView->topLevelItem(0);
    root->setExpanded(true);
    form->ZWTreeView->setCurrentItem(root->child(0));
    return form;
}

// A key of the user's to the window, through its focus control.
void press(QWidget& window, Qt::Key key)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == &window ? focused : &window, key);
}

// A double click on the first row of the window's grid.
template <typename Window>
void doubleClickRow(QWidget& window)
{
    QAbstractItemView* grid = static_cast<Window&>(window).DBGrid1;
    const QPoint cell = grid->visualRect(grid->model()->index(0, 0)).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
}

class CardEdgesTest : public test::EdgeFixture {
protected:
    void SetUp() override
    {
        test::EdgeFixture::SetUp();
        // The score list, the lendings and the employee window.
        exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DElETE_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
             "('U1', 1, 4, '是', '是', '是', '是', '是', '是', '是'), ('U1', 2, 3, '是', '是', '是', '是', '是', '是', '是'), "
             "('U1', 3, 2, '是', '是', '是', '是', '是', '是', '是')"_s);
        exec(u"INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, ARCHIVE_NAME) "
             "VALUES ('R1', '001', '2024000001', '课程表')"_s);
        exec(u"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) VALUES "
             "('001', '教务处', 'G001', 1)"_s);
        exec(u"INSERT INTO ZW_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, "
             "EMPLOYEE_TYPE, EMPLOYEE_ORDER_ID) VALUES ('001', 'E1', '0001', '周老师', '在职教师', '0001')"_s);
    }
    void sweepModal(test::ModalEdgeRow row)
    {
        row.state = stateOf;
        test::SweepModalEdges(row, database(), dialogs);
    }
};

// A card opened on a stored row to look at, to edit, or to add: the base card's keys (add F5,
// edit F6, delete F7, save F8, cancel F9, print F11, OK F3, close F12) where its buttons are
// shown; typed changes survive Enter and the frame, and are not written by either.
TEST_F(CardEdgesTest, RecordCardsOverTheirListWindows)
{
    const auto archives = [] { return treeList<TArchiveForm>(u"ARCHIVE_ID"_s); };
    const auto staging = [] { return treeList<TIntoArchiveForm>(u"ARCHIVE_ID"_s); };
    const auto employees = [] { return treeList<TEmployeeForm>(u"EMPLOYEE_ID"_s); };
    const auto key = [](Qt::Key k) { return [k](QWidget& opener) { press(opener, k); }; };
    // Opened by the student window's edit key, the student card shows the row; its own edit
    // key starts the edit.
    const auto editStudent = [](QWidget& card) {
        press(card, Qt::Key_F6);
        typeInto(card, u"STUDENTS_NAME"_s, u"改"_s);
    };
    const auto typing = [](const char* column) {
        return [column](QWidget& card) { typeInto(card, QString::fromLatin1(column), u"改"_s); };
    };
    const QString refused = u"said 必须先按“保存”或“取消”按钮后才能关闭窗口"_s;
    const std::vector<std::pair<Edge, QString>> looking = {{Edge::F5, u"now adding"_s},
                                                           {Edge::F6, u"now editing"_s},
                                                           {Edge::F7, u"said 请确认是否删除 ?"_s},
                                                           {Edge::F12, u"closed"_s}};
    const std::vector<std::pair<Edge, QString>> editing = {{Edge::CloseBox, refused},
                                                           {Edge::F8, u"wrote; now browsing"_s},
                                                           {Edge::F9, u"now browsing"_s},
                                                           {Edge::F12, refused}};
    auto studentLooking = looking;
    studentLooking[0].second = u"said 先关闭此窗口,必须在大窗口里选择学年班级树节点的第三级节点,就是选择班级节点,就是要先选择录入的学生是哪个班的"_s;
    // The student card's close button is off while it edits.
    const std::vector<std::pair<Edge, QString>> studentEditing(editing.begin(), editing.end() - 1);
    const std::vector<test::ModalEdgeRow> rows = {
        {"archive card, looking", archives, doubleClickRow<TArchiveForm>, "TEditArchivesForm", {}, looking},
        {"archive card, editing", archives, key(Qt::Key_F6), "TEditArchivesForm", typing("ARCHIVE_NAME"), editing},
        {"archive card, adding", archives, key(Qt::Key_F5), "TEditArchivesForm", {},
         {{Edge::CloseBox, refused}, {Edge::F8, u"said 必须输入档案编号"_s}, {Edge::F9, u"now browsing"_s},
          {Edge::F12, refused}}},
        {"staging card, editing", staging, key(Qt::Key_F6), "TEditIntoArchivesForm", typing("ARCHIVE_NAME"), editing},
        {"student card, looking", [] { return students(); }, key(Qt::Key_F6), "TEditStudentsForm", {}, studentLooking},
        {"student card, editing", [] { return students(); }, key(Qt::Key_F6), "TEditStudentsForm", editStudent,
         studentEditing},
        {"employee card, looking", employees, doubleClickRow<TEmployeeForm>, "TEditEmployeeForm", {}, looking},
        {"employee card, editing", employees, key(Qt::Key_F6), "TEditEmployeeForm", typing("EMPLOYEE_NAME"), editing},
    };
    for (const test::ModalEdgeRow& row : rows)
        sweepModal(row);
}

} // namespace
