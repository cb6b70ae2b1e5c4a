// The archive windows reached from the main window's menus.
#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

#include "ShellTestBase.h"
#include "archives/ArchiveTypeFormUnit.h"
#include "archives/ArchiveWindowsUnit.h"
#include "shell/MainFormUnit.h"
#include "shell/ZWMainUnit.h"

using namespace Qt::StringLiterals;

namespace {

class ArchiveWindowsTest : public test::ShellDatabaseTest {};

// Adds 1 for each top-level widget that is both of this type and visible, so a form that was
// closed but not yet destroyed does not count.
int openArchiveTypeForms()
{
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        count += qobject_cast<TArchiveTypeForm*>(window) && window->isVisible();
    return count;
}

TEST_F(ArchiveWindowsTest, TheArchiveTypeMenuOpensTheTreeOnceWithTheBrowseRight)
{
    TMainForm main(test::uniqueTitle());
    ASSERT_TRUE(main.Started());
    // Hands the archive makers to the main window by form name. This comes before the first
    // trigger, because the menu action needs a maker to build the form.
    for (const auto& [formName, maker] : ArchiveWindowMakers())
        main.WindowMakers[formName] = maker;

    logOnAs(u"U1"_s, false);
    main.Action(u"N24"_s)->trigger();
    EXPECT_EQ(openArchiveTypeForms(), 0);
    EXPECT_EQ(dialogs.last().text, u"您没有在程序\"档案类别录入编辑\"中的权限"_s);

    // The right is granted while the same main window stays open, so the second trigger has to see
    // the change without a new logon.
    grantBrowse(u"U1"_s, 2, 1);
    main.Action(u"N24"_s)->trigger();
    EXPECT_EQ(openArchiveTypeForms(), 1);
    EXPECT_EQ(main.ZWMain->OpenCount(), 1);
    main.Action(u"N24"_s)->trigger();
    EXPECT_EQ(openArchiveTypeForms(), 1) << "an open window is brought forward, not opened again";
    // Closes the form before the test ends, so it does not stay visible among the application's
    // top-level widgets, which openArchiveTypeForms() counts.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<TArchiveTypeForm*>(window))
            window->close();
}

} // namespace
