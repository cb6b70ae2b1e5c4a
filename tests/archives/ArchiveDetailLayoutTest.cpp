// The archive detail layout: the slot dialog's refusals in their order (none of them writes or
// deletes anything), what a save stores, Esc as cancel, the designer placing its previews,
// and the title rename with everything that reads the title.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "ShellTestBase.h"
#include "archives/EditArchivesDetailFormUnit.h"
#include "archives/QueryArchiveDetailFormUnit.h"
#include "archives/SelectArchiveDetailFieldFormUnit.h"
#include "archives/SetArchiveDetailFieldFormUnit.h"
#include "archives/SetTitleNameFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "records/imports/ImportKinds.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "shell/MainFormUnit.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

// Runs the slot dialog, the designer and the title dialog against a database seeded with the
// default layout plus two columns on slots 9 and 10. Tests set the controls, press the buttons and
// compare the stored rows from layout() with those before or with an expected row. Windows that
// block their caller are served by a callback given to whenShown, which has to be registered
// before the call that opens the window. The two title globals are shared by all these forms, so
// SetUp gives them fixed values and TearDown puts them back.
class ArchiveDetailLayoutTest : public test::ShellDatabaseTest {
protected:
    void SetUp() override
    {
        keptTitle = ArchiveDetailTitle;
        ArchiveDetailTitle = u"档案明细资料"_s;
        ArchiveDetailQueryTitle = u"档案明细资料查询"_s;
        const records::FieldDefinitions definitions(database(), records::ArchiveDetailCatalogue());
        definitions.SeedDefault();
        // The slot comes second to last here, 9, followed by the repeat flag; layout() reads the
        // slot first. This is the row that later tests find on slot 9.
        definitions.Write({u"DETAIL_TEXT_FIELD2"_s, u"存放位置"_s, u"String"_s, u"50"_s, u"20"_s, u"DT"_s, u"是"_s,
                           u"9"_s, u"1"_s});
        definitions.Write({u"DETAIL_DATE_FIELD1"_s, u"归档日期"_s, u"Date"_s, u"0"_s, u"10"_s, u"D"_s, u"否"_s,
                           u"10"_s, u"0"_s});
    }
    void TearDown() override
    {
        ArchiveDetailTitle = keptTitle;
        // The query title is rebuilt from the kept title, since only that one was saved.
        ArchiveDetailQueryTitle = keptTitle + u"查询"_s;
    }

    // Gives one text per row in slot order, values joined by a bar. The expected rows in the tests
    // rely on this column order.
    QStringList layout()
    {
        return test::rowTexts(database(), u"SELECT FIELD_ORDER, FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
                                          "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ITERATION "
                                          "FROM SYS_ARCHIVE_DETAIL_FIELD_TABLE ORDER BY FIELD_ORDER"_s);
    }
    // Gives an empty string when the program row does not exist.
    QString programName()
    {
        return test::rowTexts(database(),
                              u"SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 2 AND PROGRAM_ID = 4"_s)
            .join(QString());
    }

    // A dialog on the slot, preset from the slot's row as the designer does.
    std::unique_ptr<TSelectArchiveDetailFieldForm> dialogOn(int slot)
    {
        auto dialog = std::make_unique<TSelectArchiveDetailFieldForm>();
        const records::FieldDefinitions definitions(database(), records::ArchiveDetailCatalogue());
        if (const auto row = definitions.OnSlot(slot))
            dialog->Preset(*row);
        // Set before show(), together with the preset. A slot without a row gets only its number
        // and opens with no preset.
        dialog->SlotNo = QString::number(slot);
        dialog->show();
        return dialog;
    }

    QString keptTitle;
};

// Each step mends the refusal before it and meets the next; the layout never changes.
TEST_F(ArchiveDetailLayoutTest, TheSlotDialogRefusesInItsOrderAndWritesNothingWhenItRefuses)
{
    const QStringList before = layout();
    // Slot 5 is neither the first nor the last, so both the number column and the note column are
    // refused on it.
    auto dialog = dialogOn(5);
    const struct Step {
        const char* choice;
        bool noMode;
        // 资料名称 is already the name on slot 2, but the checks before the name check answer first.
        // Only the fifth step gets as far as the duplicate name.
        const char* caption;
        const char* message;
    } steps[] = {
        {"", true, "资料名称", "必须选择一个字段"},
        {"3字符字段", true, "资料名称", "必须选择输入方式"},
        {"编号字段", false, "资料名称", "第一个字段才能是\"编号字段\""},
        {"备注字段", false, "资料名称", "最后一个字段才能是\"备注字段\""},
        {"2字符字段", false, "资料名称", "字段名称重复"},
        {"13字符字段", false, "位置", "字段类别错误"},
        {"2字符字段", false, "位置", "该字段已被定义为：存放位置\r\n不能重复定义"},
    };
    // One dialog serves all the steps, so a step starts from what the one before left in the
    // controls.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.message);
        // The recorder collects messages, so it is emptied to compare just this step's one.
        dialogs.clear();
        dialog->ZWComboBox1->setEditText(QString::fromUtf8(step.choice));
        // Index -1 leaves no input mode chosen. Later steps put the typed mode back only if none
        // is selected.
        if (step.noMode)
            dialog->ZWComboBox2->setCurrentIndex(-1);
        else if (dialog->ZWComboBox2->currentIndex() < 0)
            dialog->ZWComboBox2->setCurrentText(records::SlotDialogForm::TypedMode);
        dialog->ZWEdit1->setText(QString::fromUtf8(step.caption));
        dialog->Button_okClick();
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(step.message)});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(layout(), before);
    }
}

// A blank name is the request to empty a slot. Slots 1, 2 and 21 refuse it, and on slot 9 the
// delete itself is made to fail.
TEST_F(ArchiveDetailLayoutTest, EmptyingASlotRefusesTheFixedColumnsAndKeepsTheRowWhenTheDeleteFails)
{
    const QStringList before = layout();
    for (int slot : {1, 2, 21}) {
        SCOPED_TRACE(slot);
        dialogs.clear();
        auto dialog = dialogOn(slot);
        // The column of these slots is fixed, so only its name can be edited.
        EXPECT_FALSE(dialog->ZWComboBox1->isEnabled());
        dialog->ZWEdit1->setText(u"  "_s);
        dialog->Button_okClick();
        EXPECT_EQ(dialogs.texts(), QStringList{u"该字段是关键字段,必须输入字段名称"_s});
    }
    // The trigger makes SQLite abort any delete on the layout table, so the request passes the
    // dialog's checks and fails only in the database.
    database().exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON SYS_ARCHIVE_DETAIL_FIELD_TABLE "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    dialogs.clear();
    // Slot 9 holds 存放位置 from SetUp and is not a fixed column, so emptying it is allowed and does
    // reach the delete.
    auto dialog = dialogOn(9);
    dialog->ZWEdit1->clear();
    dialog->Button_okClick();
    EXPECT_EQ(dialogs.texts(), QStringList{u"设置保存错误"_s});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(layout(), before);
}

// The slot's old column goes only together with the new row: a write that fails deletes nothing.
TEST_F(ArchiveDetailLayoutTest, AFailedReplacementKeepsTheSlotsOldDefinition)
{
    // Inserts now abort, so replacing the column on slot 9 fails at the new row. Had the old row
    // been deleted on its own, the layout below would lack it.
    database().exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON SYS_ARCHIVE_DETAIL_FIELD_TABLE "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QStringList before = layout();
    auto dialog = dialogOn(9);
    // Asks for DETAIL_TEXT_FIELD4 in place of DETAIL_TEXT_FIELD2.
    dialog->ZWComboBox1->setEditText(u"4字符字段"_s);
    dialog->ZWEdit1->setText(u"位置"_s);
    // Here the database error reaches the caller, unlike a failed delete, which the dialog reports
    // in a message.
    EXPECT_THROW(dialog->Button_okClick(), db::Error);
    EXPECT_EQ(layout(), before);
    // The dialog still names the slot's old column, not the one that was chosen.
    EXPECT_EQ(dialog->FieldName, u"DETAIL_TEXT_FIELD2"_s);
}

// Kinds, widths and the repeat flag as saved, the widths always the column's defaults.
TEST_F(ArchiveDetailLayoutTest, ASaveStoresTheKindOfItsInputModeAndTheColumnsWidths)
{
    // The input mode and the column's type together decide the stored kind: 选择输入 gives DT for a
    // text column and D for a date, while 直接输入 gives T. The number in the choice picks the column,
    // so 5字符字段 is stored as DETAIL_TEXT_FIELD5.
    const struct Case {
        int slot;
        const char* choice;
        const char* mode;
        const char* caption;
        bool repeats;
        // The whole expected row in the form layout() returns. Its eighth part also tells the test
        // how to set the first check box.
        const char* row;
    } cases[] = {
        {9, "2字符字段", "选择输入", "位置", true, "9|DETAIL_TEXT_FIELD2|位置|String|50|20|DT|是|1"},
        {11, "5字符字段", "直接输入", "来源", false, "11|DETAIL_TEXT_FIELD5|来源|String|50|20|T|否|0"},
        {12, "3日期字段", "选择输入", "到期", false, "12|DETAIL_DATE_FIELD3|到期|Date|0|10|D|否|0"},
        {13, "2数据字段", "直接输入", "页数", false, "13|DETAIL_NUMBER_FIELD2|页数|Float|0|10|T|否|0"},
        {2, "名称字段", "直接输入", "卷内标题", false, "2|DETAIL_ARCHIVE_NAME|卷内标题|String|180|60|T|否|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        dialogs.clear();
        auto dialog = dialogOn(c.slot);
        // A disabled box could still be changed from code, so the test touches only what a user
        // could. On slot 2 the column is fixed and just the name changes.
        if (dialog->ZWComboBox1->isEnabled())
            dialog->ZWComboBox1->setEditText(QString::fromUtf8(c.choice));
        if (dialog->ZWComboBox2->isEnabled())
            dialog->ZWComboBox2->setCurrentText(QString::fromUtf8(c.mode));
        // section() counts from 0, so part 7 of "9|DETAIL_TEXT_FIELD2|位置|String|50|20|DT|是|1" is 是
        // and the box is checked.
        dialog->CheckBox1->setChecked(QString::fromUtf8(c.row).section(u'|', 7, 7) == u"是"_s);
        dialog->CheckBox2->setChecked(c.repeats);
        dialog->ZWEdit1->setText(QString::fromUtf8(c.caption));
        dialog->Button_okClick();
        EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join(u","_s).toStdString();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(layout().contains(QString::fromUtf8(c.row))) << layout().join(u"\n"_s).toStdString();
    }
}

// Esc leaves both dialogs as "关闭" does: nothing written, nothing renamed.
TEST_F(ArchiveDetailLayoutTest, EscCancelsTheSlotDialogAndTheTitleDialog)
{
    const QStringList before = layout();
    auto dialog = dialogOn(11);
    dialog->ZWComboBox1->setEditText(u"5字符字段"_s);
    dialog->ZWEdit1->setText(u"来源"_s);
    // The choices made above would be a complete definition, so an unchanged layout shows that Esc
    // did not save them.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(layout(), before);

    TSetTitleNameForm title;
    title.show();
    EXPECT_EQ(title.ZWEdit1->text(), u"档案明细资料"_s);
    title.ZWEdit1->setText(u"卷内文件"_s);
    QTest::keyClick(&title, Qt::Key_Escape);
    EXPECT_EQ(title.result(), QDialog::Rejected);
    EXPECT_EQ(programName(), u"档案明细资料查询"_s);
    EXPECT_EQ(ArchiveDetailTitle, u"档案明细资料"_s);
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(ArchiveDetailLayoutTest, TheDesignerShowsTheLayoutAndPlacesWhatASlotSaves)
{
    const auto query = OpenSql(db::MainDatabaseName, u"SELECT * FROM SYS_ARCHIVE_DETAIL_FIELD_TABLE ORDER BY FIELD_ORDER"_s);
    bool changed = false;
    // Registered ahead of the designer's call near the end of the test, which returns only after
    // this callback has closed the window.
    test::whenShown<TSetArchiveDetailFieldForm>([&](TSetArchiveDetailFieldForm* designer) {
        EXPECT_EQ(designer->windowTitle(), u"字段设置窗口"_s);
        EXPECT_EQ(designer->size(), QSize(809, 210));
        EXPECT_TRUE(designer->HasLayout);
        EXPECT_EQ(designer->SpeedButtons[0]->text(), u"资料编号"_s);
        EXPECT_EQ(designer->SpeedButtons[1]->text(), u"资料名称"_s);
        EXPECT_EQ(designer->SpeedButtons[8]->text(), u"存放位置"_s);
        EXPECT_EQ(designer->SpeedButtons[9]->text(), u"归档日期"_s);
        EXPECT_EQ(designer->SpeedButtons[20]->text(), u"备注"_s);
        // Slot 9 is row (9 - 1) / 4 = 2 and column 0, so Top is 10 + 20 × 2 = 50 and Left is 63.
        // Slot 10 is the next column of the same row, at Left 264.
        EXPECT_EQ(designer->Preview(u"ZWDBComboEdit_TEXT_FIELD2"_s)->pos(), QPoint(63, 50));
        // The slot uses the combo twin of this text column, so the plain edit is parked out of
        // view.
        EXPECT_EQ(designer->Preview(u"ZWDBEdit_TEXT_FIELD2"_s)->y(), 1000);
        EXPECT_EQ(designer->Preview(u"ZWDBComboEdit_DATE_FIELD1"_s)->pos(), QPoint(264, 50));
        EXPECT_EQ(designer->Preview(u"ZWDBEdit_TEXT_NOTE"_s)->geometry(), QRect(63, 109, 740, 20));
        EXPECT_EQ(designer->BitBtn1->text(), u"修改标题"_s);
        EXPECT_EQ(designer->BitBtn1->x(), 329);
        EXPECT_EQ(designer->Button_Close->x(), 404);
        // Slot 16 gets a typed text column; its preview moves there.
        test::whenShown<TSelectArchiveDetailFieldForm>([](TSelectArchiveDetailFieldForm* dialog) {
            EXPECT_EQ(dialog->SlotNo, u"16"_s);
            dialog->ZWComboBox1->setEditText(u"7字符字段"_s);
            dialog->ZWEdit1->setText(u"经办人"_s);
            dialog->Button_okClick();
        });
        // Buttons are indexed from 0, so 15 is slot 16. The click opens the slot dialog, whose
        // callback therefore had to be registered before it.
        designer->SpeedButtons[15]->click();
        EXPECT_EQ(designer->SpeedButtons[15]->text(), u"经办人"_s);
        // Slot 16 is row 15 / 4 = 3 and column 3, which gives Top 70 and Left 668.
        EXPECT_EQ(designer->Preview(u"ZWDBEdit_TEXT_FIELD7"_s)->pos(), QPoint(668, 70));
        QDir().mkpath(ZW_SCREENSHOT_DIR);
        designer->grab().save(QString(ZW_SCREENSHOT_DIR) + "/archive_detail_designer.png");
        designer->Button_Close->click();
    });
    changed = ShowArchivesDetailDesigner(query.get());
    // True because a slot was saved while the designer was open.
    EXPECT_TRUE(changed);
    EXPECT_TRUE(layout().contains(u"16|DETAIL_TEXT_FIELD7|经办人|String|50|20|T|否|0"_s));
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join(u","_s).toStdString();
}

// The title dialog refuses a blank title and one whose program name another program of the
// group has; a saved title renames the program and everything that shows the title, and
// comes back at the next start. The designer closes after the title dialog.
TEST_F(ArchiveDetailLayoutTest, ARenamedTitleIsStoredAndFollowedByTheMenuTheCardAndTheImport)
{
    // The main window exists before the rename, so its menu, toolbar and label have to follow the
    // new title while it is running.
    TMainForm main(test::uniqueTitle());
    ASSERT_TRUE(main.Started());
    ASSERT_EQ(main.Action(u"N33"_s)->text(), u"档案明细资料查询"_s);
    const auto query = OpenSql(db::MainDatabaseName, u"SELECT * FROM SYS_ARCHIVE_DETAIL_FIELD_TABLE ORDER BY FIELD_ORDER"_s);
    QStringList refusals;
    test::whenShown<TSetArchiveDetailFieldForm>([&](TSetArchiveDetailFieldForm* designer) {
        test::whenShown<TSetTitleNameForm>([&](TSetTitleNameForm* title) {
            EXPECT_FALSE(designer->BitBtn1->isEnabled());
            // The program name is the title plus 查询, so 学校档案借阅 would become 学校档案借阅查询, which
            // another program already has.
            for (const char* refused : {"  ", "学校档案借阅"}) {
                title->ZWEdit1->setText(QString::fromUtf8(refused));
                title->Button_okClick();
                EXPECT_TRUE(title->isVisible());
            }
            // Copied before the valid title is entered, so the list holds just the two refusals.
            refusals = dialogs.texts();
            // The spaces around the title are dropped: the stored name and both globals below have
            // none.
            title->ZWEdit1->setText(u" 卷内文件 "_s);
            title->Button_okClick();
        });
        designer->BitBtn1->click();
    });
    // A rename alone does not count as a change of the layout. No close click is needed, as the
    // designer closes once the title dialog is done.
    EXPECT_FALSE(ShowArchivesDetailDesigner(query.get()));
    EXPECT_EQ(refusals, (QStringList{u"必须输入标题"_s, u"已有程序名称为\"学校档案借阅查询\",不能使用这个标题"_s}));
    EXPECT_EQ(programName(), u"卷内文件查询"_s);
    EXPECT_EQ(ArchiveDetailTitle, u"卷内文件"_s);
    EXPECT_EQ(ArchiveDetailQueryTitle, u"卷内文件查询"_s);
    EXPECT_EQ(main.Action(u"N33"_s)->text(), u"卷内文件查询"_s);
    for (QAction* button : main.ToolBar1->actions())
        if (button->objectName() == u"ToolButton2"_s) {
            EXPECT_EQ(button->toolTip(), u"卷内文件查询"_s);
        }
    ASSERT_TRUE(main.findChild<QLabel*>(u"Image4"_s));
    EXPECT_EQ(main.findChild<QLabel*>(u"Image4"_s)->text(), u"卷内文件查询"_s);
    // Unlike the main window, these are created after the rename and take the title as they are
    // built.
    TEditArchivesDetailForm card;
    EXPECT_EQ(card.windowTitle(), u"卷内文件录入编辑窗口"_s);
    TQueryArchiveDetailForm queryWindow;
    EXPECT_EQ(queryWindow.windowTitle(), u"卷内文件查询窗口"_s);
    EXPECT_EQ(queryWindow.ProgramName, u"卷内文件查询"_s);
    EXPECT_EQ(queryWindow.FindFormDialog->Caption, u"卷内文件"_s);
    // The import kind is given the title explicitly; its window caption and its closing text both
    // have to follow it.
    const records::ImportKind import = records::ArchiveDetailImport().retitled(ArchiveDetailTitle);
    EXPECT_EQ(import.Caption, u"卷内文件从Excel文件导入窗口"_s);
    EXPECT_FALSE(import.DoneText.contains(u"档案明细"_s)) << import.DoneText.toStdString();

    // The next start reads the title back.
    ArchiveDetailTitle.clear();
    // The global was emptied just above, so the title found next must have been read back by this
    // start.
    TMainForm again(test::uniqueTitle());
    EXPECT_EQ(ArchiveDetailTitle, u"卷内文件"_s);
    EXPECT_EQ(again.Action(u"N33"_s)->text(), u"卷内文件查询"_s);
}

// Without its program row the title cannot be stored: the dialog says so and stays open.
TEST_F(ArchiveDetailLayoutTest, AFailedRenameIsShownAndChangesNothing)
{
    // With the program row gone there is nothing to rename. The failure has to show as a message,
    // and both globals keep the old title so that they do not run ahead of what is stored.
    database().exec("DELETE FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 2 AND PROGRAM_ID = 4");
    TSetTitleNameForm title;
    title.show();
    title.ZWEdit1->setText(u"卷内文件"_s);
    title.Button_okClick();
    EXPECT_EQ(dialogs.texts(), QStringList{u"标题保存错误"_s});
    EXPECT_TRUE(title.isVisible());
    EXPECT_EQ(ArchiveDetailTitle, u"档案明细资料"_s);
    EXPECT_EQ(ArchiveDetailQueryTitle, u"档案明细资料查询"_s);
}

} // namespace
