// The year-class tree's records: a new node's code and order among its parent's children,
// the three-level limit, the captions by level, and deleting a node with what hangs on it.
#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "StudentFixture.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateSql.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "students/SelectStudentsYearClassFormUnit.h"
#include "students/SelectStudentsYearRootFormUnit.h"
#include "students/YearClassFormUnit.h"
#include "students/YearClassRules.h"

using namespace Qt::StringLiterals;

namespace {

// Nodes under test are added through the real dialog, while children() writes sibling rows
// straight to the table to set the scene. The expectations also rest on rows that the fixture
// brings, such as grade 001001 with the classes 一班 and 二班.
class YearClassTest : public test::StudentFixture {
protected:
    // Appends a child of the parent through the rules and posts it; the code it got, or
    // nothing when the post was refused.
    QString addChild(const QString& parent, const QString& name)
    {
        // Node, level, mode and rights are set before show(), because the new row is prepared by
        // then: its ORDER_ID is read right after the dialog appears.
        TYearClassForm dialog;
        dialog.NodeId = parent;
        dialog.NodeLevel = YearClassLevel(parent);
        dialog.AddMode = true;
        dialog.Rights.AddRight = true;
        dialog.Rights.EditRight = true;
        dialog.show();
        lastOrder = dialog.QyYearClass->FieldByName(u"ORDER_ID"_s)->AsString();
        dialog.ZWDBEdit2->setText(name);
        try {
            // A refused save may leave by db::Abort. It is swallowed here because the data set's
            // state tells the outcome: Browse means the row was posted, another state means it is
            // still pending.
            dialog.button_saveClick();
        } catch (const db::Abort&) {
        }
        const bool saved = dialog.QyYearClass->State() == db::DataSetState::Browse;
        // Read after the save and before CancelRow(), which drops the pending row together with
        // its code.
        const QString code = dialog.QyYearClass->FieldByName(u"YEAR_CLASS_ID"_s)->AsString();
        if (!saved)
            dialog.QyYearClass->CancelRow();
        dialog.close();
        return saved ? code : QString();
    }
    // Inserts one row per tail under the parent, bypassing the dialog's checks. Orders start at
    // 10, so they differ visibly from the numbers in the codes: tails 001 and 004 get orders 10
    // and 11. Codes are parent plus tail, which fits years and grades but not the root, whose
    // children are plain 001, 002. An empty list inserts nothing.
    void children(const QString& parent, const QStringList& tails)
    {
        int order = 10;
        for (const QString& tail : tails)
            exec(u"INSERT INTO ZW_YEAR_CLASS_TABLE (YEAR_CLASS_ID, PRIOR_ID, YEAR_CLASS_NAME, ORDER_ID) VALUES "
                 "('%1%2','%1','班%2',%3)"_s.arg(parent, tail).arg(order++));
    }
    // The order offered to the new row when the dialog opened, before any save. It is set even
    // when the post is refused, and the next addChild() overwrites it.
    QString lastOrder;
};

TEST_F(YearClassTest, ANewNodeTakesTheNextCodeAndOrderAmongItsParentsChildren)
{
    // Code and order are counted separately. After 001 and 004, with orders 10 and 11, the next
    // child gets 005, not the free 002, and order 12. After 999 alone, the three digits run over
    // to 000; that code is free there, so the post succeeds, with order 11.
    const struct {
        const char* name;
        QString parent;
        QStringList existing;
        QString code;
        QString order;
    } cases[] = {
        {"first school year", u"G001"_s, {}, u"003"_s, u"3"_s},
        {"first class of an empty grade", u"002002"_s, {}, u"002002001"_s, u"1"_s},
        {"after a gap", u"002003"_s, {u"001"_s, u"004"_s}, u"002003005"_s, u"12"_s},
        {"999 wraps to 000", u"002004"_s, {u"999"_s}, u"002004000"_s, u"11"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the six-character parents are grades that need a row of their own first. G001 is
        // the root, and its new child continues from the school years already present.
        if (c.parent.size() == 6)
            exec(u"INSERT INTO ZW_YEAR_CLASS_TABLE (YEAR_CLASS_ID, PRIOR_ID, YEAR_CLASS_NAME, ORDER_ID) VALUES "
                 "('%1','002','年级%1',5)"_s.arg(c.parent));
        children(c.parent, c.existing);
        EXPECT_EQ(addChild(c.parent, u"新节点"_s), c.code);
        EXPECT_EQ(lastOrder, c.order);
    }
    // A school year's code does not contain its parent's, so the link to the root can be checked
    // only in PRIOR_ID.
    EXPECT_EQ(rows(u"SELECT PRIOR_ID FROM ZW_YEAR_CLASS_TABLE WHERE YEAR_CLASS_ID = '003'"_s), QStringList{u"G001"_s});
}

// The tails run from 000 to 999 and use up every three-digit code under one year. The code after
// 999 is 000 again, which is now taken, so the duplicate check on the code has to stop the post.
TEST_F(YearClassTest, TheThousandAndFirstChildIsRefused)
{
    QStringList tails;
    for (int number = 0; number < 1000; ++number)
        tails << QString::number(number).rightJustified(3, u'0');
    children(u"001001001"_s.left(6), {});
    exec(u"INSERT INTO ZW_YEAR_CLASS_TABLE (YEAR_CLASS_ID, PRIOR_ID, YEAR_CLASS_NAME, ORDER_ID) VALUES "
         "('003','G001','满学年',3)"_s);
    children(u"003"_s, tails);
    // The name differs from the generated ones, 班000 to 班999, so the refusal comes from the code
    // and not from the name. The message checked next confirms which of the two it was.
    EXPECT_EQ(addChild(u"003"_s, u"再一个"_s), QString());
    EXPECT_EQ(dialogs.last().text, u"纪录编号重复"_s);
    EXPECT_EQ(count(u"ZW_YEAR_CLASS_TABLE"_s, u"PRIOR_ID = '003'"_s), u"1000"_s);
}

// Names are compared among siblings only. 一班 already stands under 001001 and is refused there,
// while 二班, also a class of 001001, is accepted under 002001 and gets the next code, 002001002.
TEST_F(YearClassTest, ASiblingsNameIsRefusedAndAnotherParentsIsNot)
{
    EXPECT_EQ(addChild(u"001001"_s, u"一班"_s), QString());
    EXPECT_EQ(dialogs.last().text, u"班级重复"_s);
    EXPECT_EQ(addChild(u"002001"_s, u"二班"_s), u"002001002"_s);
}

TEST_F(YearClassTest, CaptionsFollowTheLevelAndAClassTakesNoChild)
{
    // When inserting, the level is the parent's, so the texts name the level below it; when
    // editing, it is the node's own. Level 1 therefore reads 年级 for an insert and 学年 for an edit.
    const struct {
        bool inserting;
        int level;
        QString label;
    } cases[] = {{true, 0, u"学年"_s}, {true, 1, u"年级"_s}, {true, 2, u"班级"_s},
                 {false, 1, u"学年"_s}, {false, 2, u"年级"_s}, {false, 3, u"班级"_s}};
    for (const auto& c : cases) {
        const YearClassLevelTexts texts = LevelTexts(c.inserting, c.level);
        EXPECT_EQ(texts.Label, c.label);
        EXPECT_EQ(texts.Caption, c.label + u"资料录入编辑窗口"_s);
        EXPECT_EQ(texts.Duplicate, c.label + u"重复"_s);
    }
    for (int level = 0; level < 3; ++level)
        EXPECT_TRUE(AddChildRefusal(level).isEmpty());
    EXPECT_EQ(AddChildRefusal(3), ThreeLevelsOnly);
}

// The tree is not the only guard of the limit: the dialog's own add button must refuse too. It is
// opened here on a class in edit mode, the way a rename starts, and add is pressed from there.
TEST_F(YearClassTest, TheDialogRefusesAFourthLevelEvenAfterARename)
{
    TYearClassForm dialog;
    dialog.NodeId = u"001001001"_s;
    dialog.NodeLevel = 3;
    dialog.EditMode = true;
    dialog.Rights.AddRight = true;
    dialog.Rights.EditRight = true;
    dialog.show();
    dialog.FormShow();
    // Ends the edit of the class's row, so the add button is pressed with no change pending.
    dialog.QyYearClass->CancelRow();
    dialog.Button_addClick();
    EXPECT_EQ(dialogs.last().text, ThreeLevelsOnly);
    EXPECT_EQ(count(u"ZW_YEAR_CLASS_TABLE"_s, u"PRIOR_ID = '001001001'"_s), u"0"_s);
    dialog.close();
}

// Walks the refusals one by one: no node, the root, a node with children, a class with students.
// The last call shows that the same class may go once its students are gone, an empty text meaning
// no objection.
TEST_F(YearClassTest, DeletingRefusesChildrenAndStudents)
{
    db::Database& db = database();
    EXPECT_EQ(YearClassDeletionRefusal(db, {}, false), u"必须选择一个学年班级(节点)"_s);
    EXPECT_EQ(YearClassDeletionRefusal(db, u"G001"_s, false), u"当前节点不是学年班级(节点)"_s);
    // The third argument stays false in each of these calls, so the children of 001 must be found
    // without the caller reporting them.
    EXPECT_EQ(YearClassDeletionRefusal(db, u"001"_s, false), u"请先删除该学年班级(节点)的下级学年班级(节点)"_s)
        << "also when the year was never expanded";
    EXPECT_EQ(YearClassDeletionRefusal(db, u"001001002"_s, false), u"该学年班级(节点)还有学生资料,不能删除"_s);
    exec(u"DELETE FROM ZW_STUDENTS_TABLE WHERE YEAR_CLASS_ID = '001001002'"_s);
    EXPECT_EQ(YearClassDeletionRefusal(db, u"001001002"_s, false), QString());
}

// The class's data goes with it, so a new class that gets its code again inherits nothing.
TEST_F(YearClassTest, ADeletedClassTakesItsDataAndANewClassWithItsCodeInheritsNothing)
{
    // Clears the class's students, which would otherwise stand against its deletion, as the
    // refusal test shows.
    exec(u"DELETE FROM ZW_STUDENTS_TABLE WHERE YEAR_CLASS_ID = '001001002'"_s);
    exec(u"INSERT INTO ZW_CLASS_NOTE_TABLE (YEAR_CLASS_ID, CLASS_NOTE) VALUES ('001001002','旧附注')"_s);
    exec(u"INSERT INTO ZW_CLASS_MASTER_FILE_TABLE (FILE_RECORD_ID, YEAR_CLASS_ID, FILE_TITLE_NAME) VALUES "
         "('CF1','001001002','a.doc')"_s);
    exec(u"INSERT INTO ZW_CLASS_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, YEAR_CLASS_ID, PICTURE_TITLE_NAME) VALUES "
         "('LP1','001001002','a.jpg')"_s);
    exec(u"INSERT INTO ZW_STUDENTS_EMPLOYEE_TABLE (STUDENTS_EMPLOYEE_ID, YEAR_CLASS_ID, STUDENTS_EMPLOYEE_NAME) VALUES "
         "('SE1','001001002','王老师')"_s);
    // This row hangs on the employee SE1 and carries no class code. Deleting by YEAR_CLASS_ID
    // alone would miss it, so it has to be reached through the employee, before or together with
    // that row.
    exec(u"INSERT INTO ZW_STUDENTS_EMPLOYEE_MASTER_FILE_TABLE (FILE_RECORD_ID, STUDENTS_EMPLOYEE_ID, FILE_TITLE_NAME) "
         "VALUES ('CT1','SE1','b.doc')"_s);
    // Each record gets a stored file under its own id, so the deletion must clear the file store
    // as well as the tables.
    for (const QString& id : {u"CF1"_s, u"LP1"_s, u"CT1"_s})
        storeFile(id);
    DeleteYearClass(database(), u"001001002"_s);
    for (const QString& table : {u"ZW_CLASS_NOTE_TABLE"_s, u"ZW_CLASS_MASTER_FILE_TABLE"_s,
                                 u"ZW_CLASS_MASTER_PICTURE_TABLE"_s, u"ZW_STUDENTS_EMPLOYEE_TABLE"_s,
                                 u"ZW_STUDENTS_EMPLOYEE_MASTER_FILE_TABLE"_s})
        EXPECT_EQ(count(table), u"0"_s) << table.toStdString();
    for (const QString& id : {u"CF1"_s, u"LP1"_s, u"CT1"_s})
        EXPECT_FALSE(stored(id)) << id.toStdString();
    // With 001001002 gone, 001 is the last class of the grade and the next code is 002 again. Any
    // row left under the old code would now belong to the new class.
    EXPECT_EQ(addChild(u"001001"_s, u"新二班"_s), u"001001002"_s) << "the code is given again";
    EXPECT_EQ(count(u"ZW_CLASS_NOTE_TABLE"_s, u"YEAR_CLASS_ID = '001001002'"_s), u"0"_s);
}

TEST_F(YearClassTest, ADeletedSchoolYearTakesItsLayoutsAndMaps)
{
    exec(u"DELETE FROM ZW_STUDENTS_TABLE WHERE YEAR_CLASS_ID LIKE '002%'"_s);
    // The underscore stands for one character, so the pattern needs something after 002: grades
    // and classes go, and the year's own row stays for DeleteYearClass() to remove.
    exec(u"DELETE FROM ZW_YEAR_CLASS_TABLE WHERE YEAR_CLASS_ID LIKE '002_%'"_s);
    exec(u"INSERT INTO SYS_STUDENTS_FIELD_TABLE (YEAR_CLASS_ID, FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_ORDER) VALUES "
         "('002','STUDENTS_ID','学号',1), ('001','STUDENTS_ID','学号',1)"_s);
    exec(u"INSERT INTO ZW_INTO_STUDENTS_FIELD_TABLE (YEAR_CLASS_ID, TABLE_FIELD_NAME, EXCEL_FIELD_NAME) VALUES "
         "('002','STUDENTS_ID','学号')"_s);
    // The grid layout has no YEAR_CLASS_ID column here; the year's code stands in FORM_NAME, so it
    // needs a condition of its own when the year is deleted.
    exec(u"INSERT INTO SYS_STUDENTS_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME) VALUES "
         "('U1','002','DBGrid1','STUDENTS_ID')"_s);
    DeleteYearClass(database(), u"002"_s);
    EXPECT_EQ(count(u"SYS_STUDENTS_FIELD_TABLE"_s), u"1"_s) << "the other year keeps its layout";
    EXPECT_EQ(count(u"ZW_INTO_STUDENTS_FIELD_TABLE"_s), u"0"_s);
    EXPECT_EQ(count(u"SYS_STUDENTS_DBGRID_TABLE"_s), u"0"_s);
    EXPECT_EQ(count(u"ZW_YEAR_CLASS_TABLE"_s, u"YEAR_CLASS_ID = '002'"_s), u"0"_s);
}

} // namespace

namespace {

class ClassPickerTest : public test::StudentFixture {};

// Driven as a user would: Esc is "确定" and takes only a class; Enter chooses nothing; the
// close box cancels, whatever node is selected.
TEST_F(ClassPickerTest, OnlyAClassIsTakenAndAPickerShownAgainStartsAtTheCollapsedRoot)
{
    TSelectStudentsYearClassForm picker;
    picker.show();
    QTreeWidgetItem* root = picker.ZWTreeView->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->isExpanded());
    // Each level is expanded before its child is taken, as a user would have to do, so the walk
    // does not depend on children being present beforehand.
    root->setExpanded(true);
    QTreeWidgetItem* year = root->child(0);
    year->setExpanded(true);
    QTreeWidgetItem* grade = year->child(0);
    picker.ZWTreeView->setCurrentItem(grade);
    QTest::keyClick(picker.ZWTreeView, Qt::Key_Escape);
    EXPECT_EQ(dialogs.last().text,
              u"必须选择学年班级树节点的第三级节点,就是选择班级节点,就是要先选择录入的学生是哪个班的"_s);
    EXPECT_TRUE(picker.isVisible());
    grade->setExpanded(true);
    // The second class of the grade, 001001002. Return must leave the picker open on it, so that
    // the Esc that follows is what accepts it.
    picker.ZWTreeView->setCurrentItem(grade->child(1));
    QTest::keyClick(picker.ZWTreeView, Qt::Key_Return);
    EXPECT_TRUE(picker.isVisible()) << "Enter chooses nothing";
    QTest::keyClick(picker.ZWTreeView, Qt::Key_Escape);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.ChosenId, u"001001002"_s);
    EXPECT_EQ(picker.ChosenName, u"二班"_s);
    // Showing the picker again puts ChosenId back to the root's code, so a caller must read its
    // choice before the next show().
    picker.show();
    EXPECT_EQ(picker.ChosenId, u"G001"_s);
    EXPECT_FALSE(picker.ZWTreeView->topLevelItem(0)->isExpanded());
    picker.hide();
}

TEST_F(ClassPickerTest, TheCloseBoxCancelsWhateverIsSelected)
{
    // Expands and descends through first children: depth 1 is a school year, 2 a grade, 3 a class.
    const auto classOf = [](TSelectStudentsYearClassForm& picker, int depth) {
        QTreeWidgetItem* node = picker.ZWTreeView->topLevelItem(0);
        for (int level = 0; level < depth; ++level) {
            node->setExpanded(true);
            node = node->child(0);
        }
        picker.ZWTreeView->setCurrentItem(node);
    };
    // A grade would be refused by Esc with a message and a class would be accepted. The close box
    // must do neither, so both depths expect a rejected result and no dialog.
    for (int depth : {2, 3}) {
        SCOPED_TRACE(depth);
        TSelectStudentsYearClassForm picker;
        picker.show();
        classOf(picker, depth);
        dialogs.clear();
        EXPECT_TRUE(picker.close()) << "a grade or a class selected, the frame closes the picker";
        EXPECT_FALSE(picker.isVisible());
        EXPECT_EQ(picker.result(), QDialog::Rejected);
        EXPECT_TRUE(dialogs.calls().empty());
    }
}

// Here a node of the first level is a valid choice. Return leaves the window open, closing it
// rejects and leaves ChosenId empty although a year is selected, and Esc on the same year accepts
// it.
TEST_F(ClassPickerTest, TheSchoolYearPickerTakesEscAsOkAndItsCloseBoxAsCancel)
{
    TSelectStudentsYearRootForm picker;
    picker.show();
    QTreeWidgetItem* root = picker.ZWTreeView->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_GT(root->childCount(), 0);
    picker.ZWTreeView->setCurrentItem(root->child(0));
    QTest::keyClick(picker.ZWTreeView, Qt::Key_Return);
    EXPECT_TRUE(picker.isVisible()) << "Enter chooses nothing";
    EXPECT_TRUE(picker.close());
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_TRUE(picker.ChosenId.isEmpty());
    picker.show();
    picker.ZWTreeView->setCurrentItem(root->child(0));
    QTest::keyClick(picker.ZWTreeView, Qt::Key_Escape);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.ChosenId, picker.ZWTreeView->GetNodeID(root->child(0)));
}

} // namespace
