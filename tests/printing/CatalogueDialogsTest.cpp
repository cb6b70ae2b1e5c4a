// The designer's catalogue dialogs: the list of one print key and kind, renaming by the
// row's id, deleting with the stored body, the refusals, and the title prompt.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "WindowPicture.h"

#include <memory>

#include "framework/controls/ZWEditUnit.h"
#include "platform/db/Statement.h"
#include "printing/SavePrintTableEditFormUnit.h"
#include "printing/SavePrintTableFormUnit.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"

namespace {

// Of the four catalogue rows, two share key, kind and title, so only their ids tell them apart;
// the others differ in kind or in key and must stay out of the default list. Files with a body
// exist for BX1 and BX2 only.
class CatalogueDialogsTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        database().exec("INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('UserForm', 'BX1', 'M', '用户名单');"
                        "INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('UserForm', 'BX2', 'M', '用户名单');"
                        "INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('UserForm', 'BX3', 'MD', '主从');"
                        "INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('OtherForm', 'BX4', 'M', '别的');");
        for (const char* id : {"BX1", "BX2"}) {
            QFile file(QDir(installed.dataFolder()).filePath(id));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("body");
        }
    }

    // Builds the dialog anew, destroying the one from an earlier call, so a reference kept from
    // before is no longer valid. Key, kind and folder are set before show(), and the tests use the
    // list as soon as this returns.
    TSavePrintTableEditForm& open(const QString& printIndex = "UserForm", const QString& type = "M")
    {
        form = std::make_unique<TSavePrintTableEditForm>();
        form->PrintIndex = printIndex;
        form->PrintType = type;
        form->TemplateFolder = installed.dataFolder();
        form->TodayText = "2026-12-26";
        form->show();
        return *form;
    }
    // Reads the whole table in order of id, so a comparison also shows that the other rows were
    // left alone.
    QStringList catalogue()
    {
        return test::rowTexts(database(), "SELECT PRINT_ID || ':' || PRINT_NAME FROM SYS_PRINT_NAME_TABLE ORDER BY PRINT_ID");
    }

    ScriptedDialogs dialogs;
    // Declared after the scripted dialogs and so destroyed before them: the double is still in
    // place while the form goes away.
    std::unique_ptr<TSavePrintTableEditForm> form;
};

TEST_F(CatalogueDialogsTest, RenamingChangesTheTitleOfThatIdOnly)
{
    open();
    EXPECT_EQ(form->Query->RecordCount(), 2);
    windowPicture(form.get(), "catalogue_dialog");
    expectWholeCaptions(form.get());
    // Record numbers start at 1, so this is BX2. BX1 has the same title, and an update that
    // matched on the title would rename it too.
    form->Query->SetRecNo(2);
    form->button_editClick();
    // The choice cannot be confirmed while an edit is pending; it has to be saved or cancelled
    // first.
    EXPECT_FALSE(form->button_Ok->isEnabled());
    form->ZWDBEdit1->setText("新名单");
    form->button_saveClick();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(catalogue(), (QStringList{"BX1:用户名单", "BX2:新名单", "BX3:主从", "BX4:别的"}));
    form->button_OkClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // After OK the caller reads the chosen id and title from the dialog, and the title is the one
    // just saved.
    EXPECT_EQ(form->PrintId(), "BX2");
    EXPECT_EQ(form->PrintName(), "新名单");
}

TEST_F(CatalogueDialogsTest, DeletingRemovesTheRowAndItsFile)
{
    open();
    // Deleting asks for confirmation, so the answer has to be in the queue before the click.
    dialogs.answerYes();
    form->button_deleteClick();
    EXPECT_EQ(catalogue(), (QStringList{"BX2:用户名单", "BX3:主从", "BX4:别的"}));
    EXPECT_FALSE(QFile::exists(QDir(installed.dataFolder()).filePath("BX1")));
    EXPECT_TRUE(QFile::exists(QDir(installed.dataFolder()).filePath("BX2")));
    // The list moves on to the next row once the current one is gone.
    EXPECT_EQ(form->PrintId(), "BX2");
}

// Here the body lies in a table named by TemplateTable, and no template folder is set. BX3 is the
// only row of kind MD, so it is the current one without any selection.
TEST_F(CatalogueDialogsTest, DeletingABodyFromTheTemplateTableGoesWithTheRow)
{
    database().exec("INSERT INTO SYS_PRINT_DATA_TABLE VALUES ('BX3', x'00');");
    form = std::make_unique<TSavePrintTableEditForm>();
    form->PrintIndex = "UserForm";
    form->PrintType = "MD";
    form->TemplateTable = "SYS_PRINT_DATA_TABLE";
    form->show();
    dialogs.answerYes();
    form->button_deleteClick();
    EXPECT_EQ(catalogue(), (QStringList{"BX1:用户名单", "BX2:用户名单", "BX4:别的"}));
    EXPECT_TRUE(test::rowTexts(database(), "SELECT PRINT_ID FROM SYS_PRINT_DATA_TABLE").isEmpty());
}

TEST_F(CatalogueDialogsTest, RefusalsKeepTheDialogOpen)
{
    // No row has this key, so there is no record for OK to take.
    open("Nobody");
    form->button_OkClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"必须选择一个记录"});
    EXPECT_TRUE(form->isVisible());

    dialogs.clear();
    open();
    // While a row is being edited, Escape in the field and reject() on the form are both refused,
    // which is why the same message is expected twice.
    form->button_editClick();
    QTest::keyClick(form->ZWDBEdit1, Qt::Key_Escape);
    form->reject();
    EXPECT_EQ(dialogs.texts(), (QStringList{"必须保存或取消新增、修改的数据", "必须保存或取消新增、修改的数据"}));
    EXPECT_TRUE(form->isVisible());
    dialogs.clear();
    form->ZWDBEdit1->clear();
    form->button_saveClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"必须输入报表模板标题"});
    // Cancelling ends the edit, and from then on F12 may close the dialog.
    form->button_cancelClick();
    QTest::keyClick(form->DBGrid, Qt::Key_F12);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(catalogue().size(), 4);
}

TEST_F(CatalogueDialogsTest, TheTitlePromptNeedsATitleOfAtMostFiftyBytesAndEscCancels)
{
    TSavePrintTableForm prompt;
    prompt.show();
    QTest::keyClick(prompt.ZWEdit1, Qt::Key_F3);
    EXPECT_EQ(dialogs.texts(), QStringList{"必须输入报表模板标题"});
    EXPECT_TRUE(prompt.isVisible());
    for (int i = 0; i < 30; ++i) {
        // The event is built by hand because the character has to arrive as typed text; it has no
        // key code to pass to keyClick.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x6A21)));
        QApplication::sendEvent(prompt.ZWEdit1, &key);
    }
    // The limit counts bytes, with two for this character: 50 / 2 = 25, so the last 5 of the 30
    // typed are dropped.
    EXPECT_EQ(prompt.Title(), QString(25, QChar(0x6A21)));
    QTest::keyClick(prompt.ZWEdit1, Qt::Key_Escape);
    EXPECT_EQ(prompt.result(), QDialog::Rejected);
    // Still the one message from the refused F3: Escape closes the prompt without asking anything.
    EXPECT_EQ(dialogs.texts().size(), 1);

    prompt.show();
    prompt.ZWEdit1->setText(" 名单 ");
    QTest::keyClick(prompt.ZWEdit1, Qt::Key_F3);
    EXPECT_EQ(prompt.result(), QDialog::Accepted);
    // The title is handed over as typed, with its spaces at both ends.
    EXPECT_EQ(prompt.Title(), " 名单 ");
}

} // namespace
