// The tool bar of the tree windows under the mouse, each opened from the main menu: a double
// click on "增加F5" adds once and leaves the cursor in the name, where the user types it; a
// press on an enabled button takes the focus off the edit, so the edit writes its text before
// the click runs.
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "ShellTestBase.h"
#include "archives/ArchiveTypeFormUnit.h"
#include "archives/ArchiveWindowsUnit.h"
#include "employees/DeptFormUnit.h"
#include "employees/EmployeeWindowsUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "records/lists/CodeTreeEditor.h"
#include "shell/MainFormUnit.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

class ToolBarClicksTest : public test::ShellDatabaseTest {
protected:
    void SetUp() override
    {
        logOnAs(u"U01"_s, true);
        // Every right on the archive-type window (group 2) and the department window (group 3).
        for (int group : {2, 3})
            exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DElETE_RIGHT, "
                 "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('U01', %1, 1, '是', '是', '是', "
                 "'是', '是', '是', '是')"_s.arg(group));
        exec(u"INSERT INTO ZW_ARCHIVE_TYPE_TABLE (ARCHIVE_TYPE_ID, ORDER_ID, ARCHIVE_TYPE_NAME, PRIOR_ID) VALUES "
             "('001', 1, '教学', 'G001')"_s);
        exec(u"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) VALUES "
             "('001', '教务处', 'G001', 1)"_s);
    }
    void exec(const QString& sql) { db::Statement(database(), sql).execute(); }

    // A double click as the window system delivers it: the second press comes before the
    // double-click event.
    static void doubleClick(QWidget* widget)
    {
        QTest::mousePress(widget, Qt::LeftButton);
        QTest::mouseRelease(widget, Qt::LeftButton);
        QTest::mousePress(widget, Qt::LeftButton);
        QTest::mouseDClick(widget, Qt::LeftButton);
        QTest::mouseRelease(widget, Qt::LeftButton);
    }
    // Clicks the node of the code, a child of the expanded root.
    static void chooseNode(TZWTreeView& tree, const QString& code)
    {
        QTreeWidgetItem* root = tree.topLevelItem(0);
        root->setExpanded(true);
        for (int i = 0; i < root->childCount(); ++i)
            if (tree.GetNodeID(root->child(i)) == code)
                QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(root->child(i)).center());
    }
};

TEST_F(ToolBarClicksTest, ADoubleClickOnAddLeavesTheCursorInTheName)
{
    TMainForm main(test::uniqueTitle());
    ASSERT_TRUE(main.Started());
    for (const auto& makers : {ArchiveWindowMakers(), EmployeeWindowMakers()})
        for (const auto& [formName, maker] : makers)
            main.WindowMakers[formName] = maker;
    const struct {
        const char* window;
        const char* menuItem;
        records::CodeTreeEditor* (*shown)();
        const char* nameEdit;
        const char* nameColumn;
        QString children; // the names under node 001
    } cases[] = {
        {"archive types", "N24", []() -> records::CodeTreeEditor* { return test::shownWindow<TArchiveTypeForm>(); },
         "ZWDBEdit_ARCHIVE_TYPE_NAME", "ARCHIVE_TYPE_NAME",
         u"SELECT ARCHIVE_TYPE_NAME FROM ZW_ARCHIVE_TYPE_TABLE WHERE PRIOR_ID = '001'"_s},
        {"departments", "N14", []() -> records::CodeTreeEditor* { return test::shownWindow<TDeptForm>(); }, "ZWDBEdit1", "COMPANY_NAME",
         u"SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = '001'"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        dialogs.clear();
        main.Action(QString::fromLatin1(c.menuItem))->trigger();
        records::CodeTreeEditor* form = c.shown();
        ASSERT_TRUE(form);
        form->activateWindow();
        QApplication::setActiveWindow(form);
        chooseNode(*form->ZWTreeView, u"001"_s);
        ASSERT_EQ(form->CurrentCode, u"001"_s);

        doubleClick(form->button_add);
        auto* name = form->findChild<QWidget*>(QString::fromLatin1(c.nameEdit));
        EXPECT_EQ(QApplication::focusWidget(), name);
        QTest::keyClicks(QApplication::focusWidget(), u"Keji"_s);

        // The press on "保存F8" takes the focus, and the edit writes its text, before the click.
        QTest::mousePress(form->button_save, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), form->ToolBar1);
        EXPECT_EQ(form->Query->FieldByName(QString::fromLatin1(c.nameColumn))->AsString(), u"Keji"_s);
        QTest::mouseRelease(form->button_save, Qt::LeftButton);

        EXPECT_EQ(test::rowTexts(database(), c.children), QStringList{u"Keji"_s});
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u" / "_s).toStdString();
        form->close();
    }
}

} // namespace
