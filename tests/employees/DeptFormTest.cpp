// The department tree editor and picker: tree codes and their limits, the order numbers of
// siblings, the delete refusals in order, the school's own row, the printed tree, and the
// picker's answers (Esc closes it as "关闭").
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "EmployeeFixture.h"
#include "employees/DeptFormUnit.h"
#include "records/lists/TreeReport.h"
#include "employees/SelectDeptFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/forms/SelectItemQueryFormUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "support/FocusWalk.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

// Tests drive the form through its own handlers or real key events, then read SYS_COMPANY_TABLE
// back with rows(), so they check what was stored and not only what the form shows. Refusals are
// compared by their exact text in dialogs.
class DeptFormTest : public test::EmployeeFixture {
protected:
    std::unique_ptr<TDeptForm> open(QWidget* owner = nullptr)
    {
        auto form = std::make_unique<TDeptForm>(owner);
        form->show();
        // Active, so that a save's change of focus makes the edited control write its text.
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        return form;
    }
    // Adds a department under the selected node; false when the save was refused.
    static bool add(TDeptForm& form, const QString& name, const QString& order = {})
    {
        form.button_addClick();
        // A refusal in button_addClick, such as a fifth level, leaves the query outside Insert, so
        // no field may be written.
        if (form.Query->State() != db::DataSetState::Insert)
            return false;
        form.Query->FieldByName(u"COMPANY_NAME"_s)->SetAsString(name);
        if (!order.isEmpty())
            form.Query->FieldByName(u"ORDER_ID"_s)->SetAsString(order);
        save(form);
        // save() swallows the refusal, so the query's state is what tells the outcome: Browse
        // after a stored record, something else after a refused one.
        const bool saved = form.Query->State() == db::DataSetState::Browse;
        // Without the cancel, a refused record would stay pending and get in the way of the test's
        // next selection or add.
        if (!saved)
            form.button_cancelClick();
        return saved;
    }
    // The save as the button runs it: a refusal ends it silently.
    static void save(TDeptForm& form)
    {
        // Only db::Abort counts as a refusal. Another exception, such as a database error, still
        // escapes and fails the test.
        try {
            form.button_saveClick();
        } catch (const db::Abort&) {
        }
    }
    QStringList depts()
    {
        // Each row reads "code parent order name", for example "001 G001 1 甲". The school's row is
        // left out, and sorting by code puts a parent before its children.
        return rows(u"SELECT COMPANY_ID || ' ' || PRIOR_ID || ' ' || ORDER_ID || ' ' || COMPANY_NAME FROM "
                    "SYS_COMPANY_TABLE WHERE COMPANY_ID <> 'G001' ORDER BY COMPANY_ID"_s);
    }
};

TEST_F(DeptFormTest, CodesGrowByThreeDigitsPerLevelAndStopAtFour)
{
    auto form = open();
    // A child's code is its parent's code plus three digits, but children of G001 start afresh at
    // 001 without the parent's code as prefix. Each department here is the first among its
    // siblings, so each gets order number 1.
    select(*form->ZWTreeView, u"G001"_s);
    ASSERT_TRUE(add(*form, u"教务处"_s));
    select(*form->ZWTreeView, u"001"_s);
    ASSERT_TRUE(add(*form, u"教研组"_s));
    select(*form->ZWTreeView, u"001001"_s);
    ASSERT_TRUE(add(*form, u"语文组"_s));
    select(*form->ZWTreeView, u"001001001"_s);
    ASSERT_TRUE(add(*form, u"一年级"_s));
    EXPECT_EQ(depts(), (QStringList{u"001 G001 1 教务处"_s, u"001001 001 1 教研组"_s, u"001001001 001001 1 语文组"_s,
                                    u"001001001001 001001001 1 一年级"_s}));
    // The fourth-level node must really be selected, or the refusal below would be tried from some
    // other level.
    ASSERT_TRUE(select(*form->ZWTreeView, u"001001001001"_s));
    dialogs.clear();
    EXPECT_FALSE(add(*form, u"五级"_s));
    EXPECT_EQ(dialogs.texts(), QStringList{u"部门只能有四级"_s});
}

TEST_F(DeptFormTest, AfterCode999TheNextChildGets000AndTheOneAfterIsRefused)
{
    addDept(u"999"_s, u"末"_s, 1);
    auto form = open();
    select(*form->ZWTreeView, u"G001"_s);
    ASSERT_TRUE(add(*form, u"甲"_s));
    EXPECT_EQ(rows(u"SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_NAME = '甲'"_s), QStringList{u"000"_s});
    dialogs.clear();
    // Codes 001 to 998 are still free, yet this add is refused as a duplicate: gaps are not
    // searched, and 000 is already taken by the first add.
    EXPECT_FALSE(add(*form, u"乙"_s));
    EXPECT_EQ(dialogs.texts(), QStringList{u"纪录编号重复"_s});
}

// A new department typed with a sibling's number takes the next one of its own siblings; an
// edited department is refused rather than renumbered from another parent's children.
TEST_F(DeptFormTest, OrderNumbersStayDistinctWithinTheirOwnSiblings)
{
    addDept(u"001"_s, u"甲"_s, 1);
    addDept(u"002"_s, u"乙"_s, 2);
    addDept(u"001001"_s, u"甲一"_s, 1);
    addDept(u"001002"_s, u"甲二"_s, 7);
    auto form = open();
    select(*form->ZWTreeView, u"G001"_s);
    // The typed 1 belongs to 甲 and 2 to 乙, so 丙 gets 3. It would be 8 if the 7 held by 001002, a
    // child of another parent, were counted.
    ASSERT_TRUE(add(*form, u"丙"_s, u"1"_s));
    EXPECT_EQ(rows(u"SELECT ORDER_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_NAME = '丙'"_s), QStringList{u"3"_s});
    ASSERT_TRUE(select(*form->ZWTreeView, u"001001"_s));
    form->button_editClick();
    // 7 is already held by the sibling 001002, so the save must be refused and the stored 1 must
    // survive.
    form->Query->FieldByName(u"ORDER_ID"_s)->SetAsString(u"7"_s);
    dialogs.clear();
    save(*form);
    EXPECT_EQ(dialogs.texts(), QStringList{u"序号重复"_s});
    form->button_cancelClick();
    EXPECT_EQ(rows(u"SELECT ORDER_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = '001001'"_s), QStringList{u"1"_s});
}

TEST_F(DeptFormTest, DeleteRefusalsComeInOrder)
{
    addDept(u"001"_s, u"甲"_s, 1);
    addDept(u"001001"_s, u"甲一"_s, 1);
    addDept(u"002"_s, u"乙"_s, 2);
    addEmployee(u"1"_s, u"张三"_s, u"002"_s);
    auto form = open();
    form->ZWTreeView->setCurrentItem(nullptr);
    // The change handler is called by hand with no node, so the form knows that nothing is
    // selected whether or not the tree reported it.
    form->ZWTreeViewChange(nullptr);
    form->button_deleteClick();
    select(*form->ZWTreeView, u"G001"_s);
    form->button_deleteClick();
    select(*form->ZWTreeView, u"001"_s);
    form->button_deleteClick();
    select(*form->ZWTreeView, u"002"_s);
    form->button_deleteClick();
    // One comparison after four clicks checks the order and also that no click raised a second
    // message. The cases are no node, the root, 001 with its child 001001, and 002 with an
    // employee in it.
    EXPECT_EQ(dialogs.texts(), (QStringList{u"必须选择一个节点"_s, u"根节点不能删除"_s, u"请先删除该部门的下级部门"_s,
                                           u"教师数据库中有对该记录的引用,记录不能删除"_s}));
    select(*form->ZWTreeView, u"001001"_s);
    // 001001 has neither children nor employees, so its deletion gets as far as the question. The
    // answer has to be ready before the click, because the question is asked during it.
    dialogs.answerYes();
    form->button_deleteClick();
    EXPECT_EQ(depts(), (QStringList{u"001 G001 1 甲"_s, u"002 G001 2 乙"_s}));
}

TEST_F(DeptFormTest, TheDepartmentNameTakesTwentyCharacters)
{
    addDept(u"001"_s, u"甲"_s, 1);
    auto form = open();
    select(*form->ZWTreeView, u"001"_s);
    QTest::mouseClick(form->button_add, Qt::LeftButton);
    ASSERT_EQ(form->Query->State(), db::DataSetState::Insert);
    form->ZWDBEdit1->setFocus();
    // The keys go through the edit control because its input limit is under test; setting the
    // field directly would bypass it. Of 25 letters, 20 remain.
    QTest::keyClicks(form->ZWDBEdit1, QString(25, u'a'));
    EXPECT_EQ(form->ZWDBEdit1->text(), QString(20, u'a'));
    form->button_cancelClick();
}

// The order number as a user types it over its own selection: a letter is refused at once,
// not at the save, and a digit or a minus replaces the number.
TEST_F(DeptFormTest, ALetterTypedOverTheSelectedOrderNumberIsRefused)
{
    addDept(u"001"_s, u"甲"_s, 1);
    auto form = open();
    select(*form->ZWTreeView, u"001"_s);
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    TZWDBEdit* order = form->ZWDBEdit3;
    order->setFocus();
    // Selects the whole text, types the keys over it and returns what the control then shows.
    const auto overAll = [order](const char* keys) {
        QTest::keyClick(order, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(order, keys);
        return order->text();
    };
    // The refused letter must not delete the selection either, so the old 1 stays.
    EXPECT_EQ(overAll("a"), u"1"_s);
    // A lone minus is accepted, since it may be the start of a negative number.
    EXPECT_EQ(overAll("-"), u"-"_s);
    EXPECT_EQ(overAll("7"), u"7"_s);
    EXPECT_EQ(overAll("q"), u"7"_s);
    form->ZWDBEdit1->setFocus();
    EXPECT_EQ(order->text(), u"7"_s) << "left, the field keeps its number";
    // F8 saves from the keyboard: the table holds order number 7 afterwards, with no message
    // shown.
    QTest::keyClick(form->ZWDBEdit1, Qt::Key_F8);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u" / "_s).toStdString();
    EXPECT_EQ(depts(), QStringList{u"001 G001 7 甲"_s});
}

TEST_F(DeptFormTest, SavingTheSchoolRenamesTheOrganisationAndTheMainWindow)
{
    QMainWindow main;
    auto form = open(&main);
    select(*form->ZWTreeView, u"G001"_s);
    form->button_editClick();
    form->ZWDBEdit4->setFocus();
    // With everything selected, the typed name replaces the old one instead of being added to it.
    form->ZWDBEdit4->selectAll();
    test::typeText(form->ZWDBEdit4, u"第一中学"_s);
    save(*form);
    // The school's row has a parent code of its own, G002, which renaming must leave unchanged.
    EXPECT_EQ(rows(u"SELECT COMPANY_NAME || ' ' || PRIOR_ID FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"_s),
              QStringList{u"第一中学 G002"_s});
    EXPECT_EQ(CompanyName, u"第一中学"_s);
    EXPECT_EQ(main.windowTitle(), u"第一中学Morvessa"_s);
}

TEST_F(DeptFormTest, PrintListOutlinesTwelveChildrenAndTheirChildren)
{
    addDept(u"001"_s, u"总部"_s, 1);
    // The number is padded to three digits, so n = 7 gives code 001007, name 部7 and order number
    // 7.
    for (int n = 1; n <= 12; ++n)
        addDept(u"001%1"_s.arg(n, 3, 10, QChar(u'0')), u"部%1"_s.arg(n), n);
    addDept(u"001001001"_s, u"孙"_s, 1);
    const DeptPrintLine self{u"总部"_s, {}, {}};
    const std::vector<DeptPrintLine> lines = TDeptForm::FillPrintList(u"  "_s, true, &self, u"001"_s);
    // Fourteen lines are the department itself, its twelve children and one grandchild. The
    // grandchild follows its parent at index 2, so from 部2 on child n stands at index n + 1.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0].Name, u"总部"_s);
    EXPECT_EQ(lines[1].Name, u"  1. 部1"_s);
    EXPECT_EQ(lines[2].Name, u"    1.孙"_s) << "a sibling group of one needs no padding";
    // Twelve siblings need two digits, so a one-digit number gets one space after its dot and the
    // names line up with those from 部10 on.
    EXPECT_EQ(lines[10].Name, u"  9. 部9"_s);
    EXPECT_EQ(lines[11].Name, u"  10.部10"_s);
    // With no line for the department itself and numbering off, the list starts at the first child
    // and shows its bare name.
    EXPECT_EQ(TDeptForm::FillPrintList({}, false, nullptr, u"001"_s)[0].Name, u"部1"_s);
    // The results fit a width in digits followed by the number to pad: 3 - 1 gives two spaces for
    // 5, and 3 - 2 gives one for 50.
    EXPECT_EQ(records::NumberPad(3, 5), u"  "_s);
    EXPECT_EQ(records::NumberPad(3, 50), u" "_s);
}

TEST_F(DeptFormTest, TheNumberedChoicePrintsTheTreeOnOnePage)
{
    addDept(u"001"_s, u"甲"_s, 1);
    auto form = open();
    select(*form->ZWTreeView, u"G001"_s);
    int pages = 0;
    bool numbered = false;
    // Taking over the preview hands the report to the test, which can count its pages without a
    // preview window.
    form->ShowPreview = [&](report::ListReport& report, bool withNumbers) {
        pages = report.pageCount();
        numbered = withNumbers;
    };
    // This must be set up before button_printClick, which opens the choice window and waits for
    // its answer. Index 1 is the second choice, the one with numbers.
    test::whenShown<TSelectItemQueryForm>([](TSelectItemQueryForm* window) {
        window->RadioGroup->SetItemIndex(1);
        window->Button_ok->click();
    });
    form->button_printClick();
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(numbered);
}

// Tab and Shift+Tab move one control along the panel, on the school's panel and a department's.
TEST_F(DeptFormTest, TabMovesOneControlAlongThePanel)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    auto form = open();
    select(*form->ZWTreeView, u"G001"_s);
    // The school's panel and a department's use different edits, so each walk runs only after its
    // kind of node is selected.
    test::expectTabWalk({form->ZWDBEdit4, form->ZWDBEdit5, form->ZWDBEdit6, form->ZWDBEdit7, form->ZWDBEdit11});
    select(*form->ZWTreeView, u"001"_s);
    test::expectTabWalk({form->ZWDBEdit1, form->ZWDBEdit2, form->ZWDBEdit3});
}

TEST_F(DeptFormTest, PickerAnswersTheSchoolFirstAndEscapeCancels)
{
    addDept(u"001"_s, u"教务处"_s, 1);
    // One picker serves all four openings, so the test also covers what is left over from one
    // opening to the next.
    TSelectDeptForm picker;
    picker.RootID = u"G001"_s;
    picker.RootName = CompanyName;
    QString id, name;
    // OK is clicked without selecting anything, so the answer is the root given by RootID and
    // RootName.
    test::whenShown<TSelectDeptForm>([](TSelectDeptForm* shown) { shown->Button_ok->click(); });
    ASSERT_TRUE(PickDepartment(picker, id, name));
    EXPECT_EQ(id, u"G001"_s);
    EXPECT_EQ(name, u"示范学校"_s);

    test::whenShown<TSelectDeptForm>([](TSelectDeptForm* shown) {
        // A department is selected first, so the false result comes from Esc and not from an empty
        // selection.
        select(*shown->ZWTreeView, u"001"_s);
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    EXPECT_FALSE(PickDepartment(picker, id, name)) << "Esc never moves an employee";

    test::whenShown<TSelectDeptForm>([](TSelectDeptForm* shown) {
        select(*shown->ZWTreeView, u"001"_s);
        shown->Button_ok->click();
    });
    ASSERT_TRUE(PickDepartment(picker, id, name));
    EXPECT_EQ(id + name, u"001教务处"_s);
    test::whenShown<TSelectDeptForm>([](TSelectDeptForm* shown) {
        // The previous opening ended on 001, but this one starts on the root again, so an earlier
        // choice is not carried over.
        EXPECT_EQ(shown->ZWTreeView->currentItem(), shown->ZWTreeView->topLevelItem(0)) << "rebuilt after a department";
        shown->Button_Close->click();
    });
    EXPECT_FALSE(PickDepartment(picker, id, name));
}

} // namespace
