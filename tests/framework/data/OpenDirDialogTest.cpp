// The folder chooser and the option window of two or three choices.
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "framework/data/OpenDirDialogUnit.h"
#include "framework/data/OpenDirFormUnit.h"
#include "framework/data/SelectReportFormUnit.h"

namespace {

// Drives the folder chooser and the option window through their widgets and checks what the caller
// gets back. A fixture test starts with a chooser whose form already shows a temporary folder
// holding one subfolder. Where a window runs modally, the test registers an action with whenShown
// before it calls Execute or exec, because those calls return only after the window has closed.
// The tests outside the fixture build their own windows, since they need a start state of their
// own.
class OpenDirDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath("备份/sub"));
        chooser.Form()->SetDirectory(dir.filePath("备份"));
    }

    // Compares the full path kept in the line's user data, not its visible text, and gives -1 when
    // no line carries exactly that path.
    int rowOf(const QString& path)
    {
        QListWidget* list = chooser.Form()->DirectoryListBox1;
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toString() == path)
                return row;
        return -1;
    }

    QTemporaryDir dir;
    // Declared before the chooser and so destroyed after it.
    ScriptedDialogs dialogs;
    TOpenDirDialog chooser;
};

TEST_F(OpenDirDialogTest, ConfirmedFolderEndsInOneSlash)
{
    test::whenShown<TDirOpenForm>([](TDirOpenForm* form) {
        EXPECT_EQ(form->windowTitle(), "选择要存放的目录");
        QTest::mouseClick(form->button_ok, Qt::LeftButton);
    });
    chooser.DialogType = TDialogType::Save;
    ASSERT_TRUE(chooser.Execute());
    EXPECT_EQ(chooser.GetDirectory(), QDir(dir.filePath("备份")).absolutePath() + "/");
    EXPECT_TRUE(dialogs.calls().empty());

    // The root already is a slash, so the closing slash must not be added a second time.
    chooser.Form()->SetDirectory("/");
    EXPECT_EQ(chooser.GetDirectory(), "/");
}

TEST_F(OpenDirDialogTest, ListLinesUpButtonAndOpeningASubfolder)
{
    TDirOpenForm* form = chooser.Form();
    const QString folder = QDir(dir.filePath("备份")).absolutePath();
    const int current = rowOf(folder);
    ASSERT_GT(current, 0);
    EXPECT_EQ(form->DirectoryListBox1->currentRow(), current);
    EXPECT_EQ(form->DirectoryListBox1->item(0)->text(), "/");
    form->DirectoryListBox1->setCurrentRow(rowOf(folder + "/sub"));
    EXPECT_EQ(form->Edit1->text(), folder + "/sub");
    form->DirectoryListBox1->setCurrentRow(current);
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(form->Edit1->text(), QDir(dir.path()).absolutePath());
    // At the root there is no folder above: the button must leave both the line and the text at
    // "/".
    form->DirectoryListBox1->setCurrentRow(0);
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(form->DirectoryListBox1->currentRow(), 0);
    EXPECT_EQ(form->Edit1->text(), "/");

    emit form->DirectoryListBox1->itemActivated(form->DirectoryListBox1->item(rowOf(folder)));
    // This row is looked up only after the first activation has opened the folder, since opening
    // one may change the lines and their numbers.
    emit form->DirectoryListBox1->itemActivated(form->DirectoryListBox1->item(rowOf(folder + "/sub")));
    EXPECT_EQ(form->Directory(), folder + "/sub");
    EXPECT_EQ(form->Edit1->text(), folder + "/sub");
}

TEST_F(OpenDirDialogTest, EmptyFolderIsRefusedAndCancelReturnsFalse)
{
    test::whenShown<TDirOpenForm>([this](TDirOpenForm* form) {
        // Blanks alone count as no folder. The refusal keeps the window open, so the click on the
        // close button is still needed to let Execute return.
        form->Edit1->setText("  ");
        QTest::mouseClick(form->button_ok, Qt::LeftButton);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(dialogs.texts(), QStringList{"必须选择一个目录"});
        QTest::mouseClick(form->button_close, Qt::LeftButton);
    });
    EXPECT_FALSE(chooser.Execute());
}

TEST(OpenDirStartTest, StartsInTheGivenFolderOrAtHomeNeverInTheWorkingFolder)
{
    QTemporaryDir work;
    const QString previous = QDir::currentPath();
    // Makes the working folder differ from home, so that a chooser starting there would fail the
    // check.
    QDir::setCurrent(work.path());
    TOpenDirDialog chooser;
    EXPECT_EQ(chooser.Form()->Directory(), QDir::homePath());
    const QString remembered = QDir(work.path()).absoluteFilePath("备份");
    QDir().mkpath(remembered);
    for (const auto& [given, shown] : {std::pair{work.filePath("gone"), QDir::homePath()}, {remembered, remembered}}) {
        chooser.InitialDir = given;
        QString seen;
        test::whenShown<TDirOpenForm>([&seen](TDirOpenForm* form) {
            seen = form->Directory();
            form->button_close->click();
        });
        EXPECT_FALSE(chooser.Execute());
        EXPECT_EQ(seen, shown) << given.toStdString();
    }
    // The working folder belongs to the whole process; it is put back for later tests and before
    // the temporary folder is removed.
    QDir::setCurrent(previous);
}

TEST(SelectReportFormTest, NoChoiceIsRefusedAndEscConfirms)
{
    ScriptedDialogs dialogs;
    TSelectReportForm form;
    form.setWindowTitle("操作选择窗口");
    form.RadioButton1->setText("设置新的窗口背景图像");
    form.RadioButton2->setText("清除窗口背景图像");
    EXPECT_TRUE(form.RadioButton1->isChecked());
    // isVisibleTo works before the form is shown. The third option was given no text and stays
    // hidden.
    EXPECT_FALSE(form.RadioButton3->isVisibleTo(&form));

    test::whenShown<TSelectReportForm>([&](TSelectReportForm* shown) {
        for (QRadioButton* option : {shown->RadioButton1, shown->RadioButton2, shown->RadioButton3}) {
            // A checked radio button in an exclusive group cannot simply be unchecked, so
            // exclusivity is lifted while the option is cleared.
            option->setAutoExclusive(false);
            option->setChecked(false);
            option->setAutoExclusive(true);
        }
        QTest::keyClick(shown, Qt::Key_Escape);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(dialogs.texts(), QStringList{"必须选择一个选项"});
        shown->RadioButton2->setChecked(true);
        // Escape confirms here instead of cancelling: refused above for want of a choice, it now
        // ends exec with Accepted.
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_TRUE(form.RadioButton2->isChecked());
}

} // namespace
