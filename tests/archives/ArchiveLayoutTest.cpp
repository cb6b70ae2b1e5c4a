// The archive layout: the slot dialog's rules on a table of cases, and the designer placing
// the preview controls on their slots (the parked twins included), seen as a screenshot.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "archives/ArchiveFieldColumns.h"
#include "archives/SelectArchiveFieldFormUnit.h"
#include "archives/SetArchiveFieldFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

namespace {

// A row of the layout: column, caption, kind, slot.
struct Row {
    const char* column;
    const char* caption;
    // "T" marks a typed column, "DT" a text column picked from a list and "D" a date. The same
    // column may be stored as "T" or "DT", depending on the input mode chosen in the slot dialog.
    const char* kind;
    // Counts from 1, while the designer's button array counts from 0, so slot 21 is
    // SpeedButtons[20].
    int slot;
};

// The tests lean on this occupancy. Slots 1, 2 and 21 hold the key columns, 5 to 7 are taken, and
// 9 to 12 must stay free for the cases that define a new slot. A row added here can turn an
// expected save into a duplicate refusal.
const Row DefaultLayout[] = {
    {"ARCHIVE_ID", "档案编号", "T", 1},   {"ARCHIVE_NAME", "档案名称", "T", 2}, {"DATE_FIELD1", "档案日期", "D", 5},
    {"TEXT_FIELD1", "保密等级", "DT", 6}, {"TEXT_FIELD2", "存放位置", "DT", 7}, {"TEXT_NOTE", "档案备注", "T", 21},
};

// Starts each test from the same six definitions and gives it two views of the table: text rows
// for comparing states, and an open data set for the designer to read.
class ArchiveLayoutTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        for (const Row& row : DefaultLayout)
            insert(row);
    }

    // Returns void because ASSERT_TRUE needs that. A failed insert leaves this helper alone, so
    // the caller's loop goes on to the next row with the test already marked as failed.
    void insert(const Row& row)
    {
        // The type is derived from the column's name: DATE_FIELD1 gives "Date" and TEXT_NOTE gives
        // "String". A NUMBER column would also come out as "String", so the default rows contain
        // none.
        const QString type = QString(row.column).startsWith("DATE") ? "Date" : "String";
        // Every row gets a width of 50, the note included, which lets a later test recognise a
        // note row written by the dialog by its different width. FIELD_ITERATION is not listed and
        // takes the table's default.
        ASSERT_TRUE(ExecSql(db::MainDatabaseName,
                            "INSERT INTO SYS_ARCHIVE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                            "FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) "
                            "VALUES (:N, :C, :T, 50, 20, :K, '是', :S)",
                            {{"N", row.column}, {"C", row.caption}, {"T", type}, {"K", row.kind}, {"S", row.slot}}));
    }

    // Gives one string per row with the values joined by "|", in slot order, so two snapshots can
    // be compared directly. The widths and FIELD_ORDER_TYPE are not part of it; a change in those
    // would go unnoticed.
    QStringList layout()
    {
        return test::rowTexts(database(), "SELECT FIELD_ORDER, FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_FIND_TYPE, "
                                          "FIELD_TYPE, FIELD_ITERATION FROM SYS_ARCHIVE_FIELD_TABLE ORDER BY FIELD_ORDER");
    }

    // The caller owns the data set and hands the designer a bare pointer to it, so the result has
    // to be kept in a variable for as long as the designer reads from it.
    std::unique_ptr<db::DataSet> layoutQuery()
    {
        return OpenSql(db::MainDatabaseName, "SELECT * FROM SYS_ARCHIVE_FIELD_TABLE ORDER BY FIELD_ORDER");
    }

    ScriptedDialogs dialogs;
};

// Types the text character by character, as the keyboard would (Chinese included).
void typeText(QWidget* widget, const QString& text)
{
    // Real key events are sent because setText would bypass the edit's handling of keys. sendEvent
    // delivers synchronously, so the text can be read right after. One event carries one UTF-16
    // unit, which suits the characters used here but would split a surrogate pair.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// What the slot handler would preset, done by hand: the slot's row or nothing.
void presetSlot(TSelectArchiveFieldForm& dialog, int slot, const QString& column, const QString& caption,
                const QString& type, const QString& kind)
{
    // Has to run before show(), which fills the controls from these values. Iteration is left
    // alone; a test that needs it sets it separately.
    dialog.SlotNo = QString::number(slot);
    dialog.FieldName = column;
    dialog.DisplayName = caption;
    dialog.FieldType = type;
    dialog.FindType = kind;
}

// Each case rebuilds the table, opens a dialog on one slot, fills it in as a user could and
// presses OK. It then follows one of two paths: a refusal must leave everything as it was, a save
// must leave exactly the expected row.
TEST_F(ArchiveLayoutTest, SlotDialogRules)
{
    const struct Case {
        const char* name;
        int slot;
        const char* preset; // the slot's column, "" for an undefined slot
        // Set as edit text, so it may be something the list does not offer, such as "7字段".
        const char* choice; // the column list's text
        // For a text column "直接输入" is stored as "T" and "选择输入" as "DT". Number and date columns
        // fix the mode themselves, so "2数据字段" with "选择输入" is still written as "T".
        const char* mode;
        // Surrounding blanks do not count: " 类别 " is stored as "类别", and two blanks on a key slot
        // are refused like an empty caption.
        const char* caption;
        const char* message;  // the refusal, or "" when saved
        const char* written;  // the layout row of the slot afterwards: "name|caption|kind|type|iteration"
    } cases[] = {
        {"key slot 1 emptied", 1, "ARCHIVE_ID", "编号字段", "直接输入", "  ", "该字段是关键字段,必须输入字段名称", ""},
        {"key slot 2 emptied", 2, "ARCHIVE_NAME", "名称字段", "直接输入", "", "该字段是关键字段,必须输入字段名称", ""},
        {"key slot 21 emptied", 21, "TEXT_NOTE", "备注字段", "直接输入", "", "该字段是关键字段,必须输入字段名称", ""},
        {"number column off slot 1", 5, "", "编号字段", "直接输入", "号", "第一个字段才能是\"编号字段\"", ""},
        {"note column off slot 21", 20, "", "备注字段", "直接输入", "注", "最后一个字段才能是\"备注字段\"", ""},
        {"caption of another slot", 9, "", "3字符字段", "直接输入", "存放位置", "字段名称重复", ""},
        {"column on another slot", 9, "", "名称字段", "直接输入", "名字", "该字段已被定义为：档案名称\r\n不能重复定义", ""},
        {"moved while still defined", 8, "", "2字符字段", "直接输入", "位置", "该字段已被定义为：存放位置\r\n不能重复定义", ""},
        {"typed text that is no choice", 9, "", "7字段", "直接输入", "七", "字段类别错误", ""},
        {"no column", 9, "", "", "直接输入", "七", "必须选择一个字段", ""},
        {"number column picked", 9, "", "2数据字段", "选择输入", "金额", "", "NUMBER_FIELD2|金额|T|Float|0"},
        {"text column picked", 9, "", "4字符字段", "选择输入", " 类别 ", "", "TEXT_FIELD4|类别|DT|String|0"},
        {"date column", 10, "", "3日期字段", "直接输入", "到期", "", "DATE_FIELD3|到期|D|Date|0"},
        {"apostrophe kept", 11, "", "5字符字段", "直接输入", "O'Neil", "", "TEXT_FIELD5|O'Neil|T|String|0"},
        {"caption kept, column switched", 7, "TEXT_FIELD2", "4字符字段", "直接输入", "存放位置", "",
         "TEXT_FIELD4|存放位置|T|String|0"},
        {"undefined slot emptied", 12, "", "", "直接输入", "", "", ""},
        {"slot emptied", 6, "TEXT_FIELD1", "1字符字段", "选择输入", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved cases change the table, so each one starts from the default rows again. The
        // duplicate cases, for example, need "存放位置" back on slot 7 whatever ran before them.
        ExecSql(db::MainDatabaseName, "DELETE FROM SYS_ARCHIVE_FIELD_TABLE");
        for (const Row& row : DefaultLayout)
            insert(row);
        const QStringList before = layout();
        // Drops the messages of earlier cases; the comparison below expects this case's message
        // and no other.
        dialogs.clear();
        TSelectArchiveFieldForm dialog;
        const QString preset = c.preset;
        // May be null, in which case type and kind are preset empty, as for an undefined slot.
        const ArchiveFieldColumn* column = FindArchiveFieldColumn(preset);
        // The preset caption "旧" differs from the one in the table, so a caption found after
        // saving must come from the edit. It also means the "caption kept" case checks that a
        // slot's own stored caption is not taken for a duplicate.
        presetSlot(dialog, c.slot, preset, preset.isEmpty() ? QString() : QString("旧"),
                   column ? column->FieldType : QString(), column ? column->Kind : QString());
        dialog.show();
        // Key slots lock the column list. Writing to it regardless would test a state that a user
        // cannot reach.
        if (dialog.ZWComboBox1->isEnabled())
            dialog.ZWComboBox1->setEditText(c.choice);
        // Asked after the column text is set, because that choice decides whether the mode list is
        // enabled. For a number or date column the case's mode is skipped here.
        if (dialog.ZWComboBox2->isEnabled())
            dialog.ZWComboBox2->setCurrentText(c.mode);
        dialog.ZWEdit1->setText(c.caption);
        dialog.Button_okClick();
        const QString message = c.message;
        // A refusal shows exactly one message, keeps the dialog open and leaves the table
        // untouched. The save checks below do not apply to it.
        if (!message.isEmpty()) {
            EXPECT_EQ(dialogs.texts(), QStringList{message});
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(layout(), before);
            continue;
        }
        EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join(",").toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Read by slot and compared as a whole list, so a second row left on the same slot fails
        // the case as well.
        const QStringList slotRows = test::rowTexts(
            database(), QString("SELECT FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_FIND_TYPE, FIELD_TYPE, FIELD_ITERATION "
                                "FROM SYS_ARCHIVE_FIELD_TABLE WHERE FIELD_ORDER = %1").arg(c.slot));
        const QString written = c.written;
        EXPECT_EQ(slotRows, written.isEmpty() ? QStringList{} : QStringList{written});
        // An emptied slot reports "未定义" as its caption and an empty column. Otherwise both come
        // out of the expected row: "TEXT_FIELD4|存放位置|T|String|0" gives "存放位置" and TEXT_FIELD4.
        EXPECT_EQ(dialog.DisplayName, written.isEmpty() ? QString("未定义") : written.section('|', 1, 1));
        EXPECT_EQ(dialog.FieldName, written.section('|', 0, 0));
        // When the slot was emptied or given another column, its former column must be gone from
        // every slot. Switching slot 7 from TEXT_FIELD2 to TEXT_FIELD4 may leave no TEXT_FIELD2
        // row behind.
        if (!preset.isEmpty() && preset != dialog.FieldName) {
            EXPECT_EQ(test::rowTexts(database(), "SELECT FIELD_ORDER FROM SYS_ARCHIVE_FIELD_TABLE WHERE FIELD_NAME = '" +
                                                     preset + "'"),
                      QStringList{});
        }
    }
}

// Follows the mode list as the column changes: a date forces picking, a number forces typing, and
// both lock the list until a text column frees it again.
TEST_F(ArchiveLayoutTest, SlotDialogPresetAndModes)
{
    TSelectArchiveFieldForm dialog;
    presetSlot(dialog, 7, "TEXT_FIELD2", "存放位置", "String", "DT");
    // Shows up as the ticked CheckBox2. An undefined slot hides that box altogether.
    dialog.Iteration = 1;
    dialog.show();
    EXPECT_EQ(dialog.ZWComboBox1->currentText(), "2字符字段");
    EXPECT_EQ(dialog.ZWComboBox2->currentText(), "选择输入");
    EXPECT_TRUE(dialog.ZWComboBox2->isEnabled());
    EXPECT_TRUE(dialog.CheckBox2->isVisible());
    EXPECT_TRUE(dialog.CheckBox2->isChecked());
    dialog.ZWComboBox1->setEditText("1日期字段");
    EXPECT_EQ(dialog.ZWComboBox2->currentText(), "选择输入");
    EXPECT_FALSE(dialog.ZWComboBox2->isEnabled());
    // The mode has to switch from picking to typing although the list is already locked by the
    // date column before it.
    dialog.ZWComboBox1->setEditText("3数据字段");
    EXPECT_EQ(dialog.ZWComboBox2->currentText(), "直接输入");
    EXPECT_FALSE(dialog.ZWComboBox2->isEnabled());
    dialog.ZWComboBox1->setEditText("3字符字段");
    EXPECT_TRUE(dialog.ZWComboBox2->isEnabled());

    TSelectArchiveFieldForm undefined;
    presetSlot(undefined, 9, "", "", "", "");
    undefined.show();
    EXPECT_FALSE(undefined.CheckBox2->isVisible());
    EXPECT_TRUE(undefined.ZWComboBox1->isEnabled());

    // On a key slot both lists are locked, which leaves the caption to be edited.
    TSelectArchiveFieldForm key;
    presetSlot(key, 1, "ARCHIVE_ID", "档案编号", "String", "T");
    key.show();
    EXPECT_EQ(key.ZWComboBox1->currentText(), "编号字段");
    EXPECT_FALSE(key.ZWComboBox1->isEnabled());
    EXPECT_FALSE(key.ZWComboBox2->isEnabled());
}

// The limit is 12 bytes, with a Chinese character taking two in GBK. Of the eight characters typed
// first, six fit (6 × 2 = 12); of the fourteen letters, twelve do.
TEST_F(ArchiveLayoutTest, CaptionIsLimitedInGbkBytes)
{
    TSelectArchiveFieldForm dialog;
    dialog.show();
    dialog.ZWEdit1->setFocus();
    typeText(dialog.ZWEdit1, "档案存放位置说明");
    EXPECT_EQ(dialog.ZWEdit1->text(), "档案存放位置");
    dialog.ZWEdit1->clear();
    typeText(dialog.ZWEdit1, "abcdefghijklmn");
    EXPECT_EQ(dialog.ZWEdit1->text(), "abcdefghijkl");
}

// A write that fails after the old definition was deleted takes the deletion back.
TEST_F(ArchiveLayoutTest, FailedWriteKeepsTheOldDefinition)
{
    // The trigger blocks inserts but not deletes, so the failure strikes once the old row is gone.
    // ABORT undoes just the failing statement in SQLite, so the deletion comes back only if the
    // dialog's write is rolled back as a whole. It is created after SetUp, whose own inserts it
    // would refuse.
    database().exec("CREATE TRIGGER refuse_layout BEFORE INSERT ON SYS_ARCHIVE_FIELD_TABLE "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QStringList before = layout();
    TSelectArchiveFieldForm dialog;
    presetSlot(dialog, 7, "TEXT_FIELD2", "存放位置", "String", "DT");
    dialog.show();
    dialog.ZWComboBox1->setEditText("4字符字段");
    dialog.ZWEdit1->setText("位置");
    // The error reaches the caller, and the dialog stays open with its old column, ready for
    // another try.
    EXPECT_THROW(dialog.Button_okClick(), db::Error);
    EXPECT_EQ(layout(), before);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.FieldName, "TEXT_FIELD2");
}

// The designer's previews as (kind, column, slot) → control and position.
TEST_F(ArchiveLayoutTest, DesignerPlacesThePreviews)
{
    TSetArchiveFieldForm designer;
    const auto query = layoutQuery();
    // Set before show(), after which the buttons already carry the captions from the query.
    designer.FieldQuery = query.get();
    designer.show();
    EXPECT_TRUE(designer.HasLayout);
    EXPECT_EQ(designer.SpeedButtons[0]->text(), "档案编号");
    EXPECT_EQ(designer.SpeedButtons[1]->text(), "档案名称");
    EXPECT_EQ(designer.SpeedButtons[4]->text(), "档案日期");
    EXPECT_EQ(designer.SpeedButtons[20]->text(), "档案备注");
    EXPECT_EQ(designer.SpeedButtons[8]->text(), "未定义");
    // Slots 1 to 20 run in rows of four, with x at 63, 264, 466 and 668 and rows 20 apart from y =
    // 10. Slot 5 is the first of the second row, (63, 30), and slot 6 stands next to it at (264,
    // 30).
    EXPECT_EQ(designer.Preview("ZWDBComboEdit_DATE_FIELD1")->geometry(), QRect(63, 30, 135, 20));
    EXPECT_EQ(designer.Preview("ZWDBComboEdit_TEXT_FIELD1")->pos(), QPoint(264, 30));
    // A text column has two previews, a plain edit and a combo edit. TEXT_FIELD1 is "DT", so the
    // combo edit takes the slot and the plain edit is parked at y = 1000.
    EXPECT_EQ(designer.Preview("ZWDBEdit_TEXT_FIELD1")->y(), 1000);
    EXPECT_EQ(designer.Preview("ZWDBEdit_TEXT_NOTE")->pos(), QPoint(63, 109));
    EXPECT_EQ(designer.Preview("ZWDBEdit_ARCHIVE_ID")->geometry(), QRect(63, 10, 134, 20));
    EXPECT_EQ(designer.Preview("ZWDBEdit_ARCHIVE_NAME")->geometry(), QRect(264, 10, 135, 20));
    // A column without a definition keeps its preview below the panel's lower edge, out of sight.
    EXPECT_GE(designer.Preview("ZWDBEdit_TEXT_FIELD9")->y(), designer.Panel_Slots->height());
    // The default layout as the administrator sees it.
    QDir().mkpath(ZW_SCREENSHOT_DIR);
    // Taken before the cases below move the previews about, otherwise the picture would not show
    // the default layout.
    EXPECT_TRUE(designer.grab().save(QString(ZW_SCREENSHOT_DIR) + "/archive_designer.png"));

    const struct {
        const char* kind;
        const char* column;
        // A double, since PlaceField also accepts fractional slots; 7.5 is tried after the table.
        double slot;
        const char* control; // "" when no placer takes the row
        QPoint at;
        // The twin expected at y = 1000, or "" to skip that check.
        const char* parked;
        // Equals the slot, except for the note, which gets 22 whatever slot is asked for.
        int tabOrder;
    } cases[] = {
        {"DT", "TEXT_FIELD9", 9, "ZWDBComboEdit_TEXT_FIELD9", {63, 50}, "ZWDBEdit_TEXT_FIELD9", 9},
        {"T", "TEXT_FIELD9", 9, "ZWDBEdit_TEXT_FIELD9", {63, 50}, "ZWDBComboEdit_TEXT_FIELD9", 9},
        {"T", "TEXT_FIELD3", 6, "ZWDBEdit_TEXT_FIELD3", {264, 30}, "ZWDBComboEdit_TEXT_FIELD3", 6},
        {"T", "NUMBER_FIELD2", 12, "ZWDBEdit_NUMBER_FIELD2", {668, 50}, "", 12},
        {"D", "DATE_FIELD4", 20, "ZWDBComboEdit_DATE_FIELD4", {668, 90}, "", 20},
        {"D", "DATE_FIELD2", 3, "ZWDBComboEdit_DATE_FIELD2", {466, 10}, "", 3},
        {"T", "ARCHIVE_NAME", 15, "ZWDBEdit_ARCHIVE_NAME", {466, 70}, "", 15},
        {"T", "TEXT_NOTE", 4, "ZWDBEdit_TEXT_NOTE", {63, 109}, "", 22},
        {"DT", "NUMBER_FIELD1", 9, "", {}, "", 0},
        {"D", "TEXT_FIELD4", 9, "", {}, "", 0},
        {"T", "ARCHIVE_ID", 1, "", {}, "", 0},
    };
    // The cases share one designer, so their order matters: the second turns TEXT_FIELD9 from "DT"
    // to "T" on the same slot, and the two twins must change places.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.column);
        QWidget* placed = designer.PlaceField(c.column, c.kind, c.slot, "标题");
        const QString control = c.control;
        // Null means that kind and column do not go together, such as "DT" on a number or "D" on a
        // text column. ARCHIVE_ID is refused even with its own kind, as its preview is fixed.
        if (control.isEmpty()) {
            EXPECT_EQ(placed, nullptr);
            continue;
        }
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->objectName(), control);
        EXPECT_EQ(placed->pos(), c.at);
        EXPECT_EQ(placed->width(), control.endsWith("TEXT_NOTE") ? 740 : 135);
        EXPECT_EQ(records::SlotBinder::TabOrder(placed), c.tabOrder);
        if (*c.parked) {
            EXPECT_EQ(designer.Preview(c.parked)->y(), 1000);
        }
        // The note ignores the requested slot: asked for 4, it stays at (63, 109) and labels the
        // button of slot 21.
        const int slot = control.endsWith("TEXT_NOTE") ? 21 : int(c.slot);
        EXPECT_EQ(designer.SpeedButtons[size_t(slot - 1)]->text(), "标题");
    }
    // Slots outside 3 to 20, or not whole, return the control where it stands.
    QWidget* name = designer.Preview("ZWDBEdit_TEXT_FIELD5");
    // None of the cases above places TEXT_FIELD5, so this is still its starting position.
    const QPoint before = name->pos();
    EXPECT_EQ(designer.PlaceField("TEXT_FIELD5", "T", 2, "x"), name);
    EXPECT_EQ(designer.PlaceField("TEXT_FIELD5", "T", 7.5, "x"), name);
    EXPECT_EQ(name->pos(), before);
    // The refused slot 2 must not have passed its caption "x" on to the button either.
    EXPECT_EQ(designer.SpeedButtons[1]->text(), "档案名称");

}

// Goes through the whole path from a slot button to the dialog, the table and back to the preview.
// Each callback is registered before its click, because the checks right after click() count on
// the dialog having been filled in and closed by then.
TEST_F(ArchiveLayoutTest, DesignerSlotHandlers)
{
    TSetArchiveFieldForm designer;
    const auto query = layoutQuery();
    designer.FieldQuery = query.get();
    designer.show();

    // Closing the dialog without saving changes nothing.
    test::whenShown<TSelectArchiveFieldForm>([](TSelectArchiveFieldForm* dialog) {
        EXPECT_EQ(dialog->ZWEdit1->text(), "存放位置");
        EXPECT_EQ(dialog->SlotNo, "7");
        EXPECT_TRUE(dialog->CheckBox1->isChecked());
        dialog->Button_CloseClick();
    });
    designer.SpeedButtons[6]->click();
    EXPECT_FALSE(designer.DefinitionsChanged);

    // Slot 9 defined as a picked text column: the combo edit moves onto it.
    test::whenShown<TSelectArchiveFieldForm>([](TSelectArchiveFieldForm* dialog) {
        EXPECT_FALSE(dialog->CheckBox2->isVisible());
        // The column goes first, as it decides whether the mode list can be changed.
        dialog->ZWComboBox1->setEditText("9字符字段");
        dialog->ZWComboBox2->setCurrentText("选择输入");
        dialog->ZWEdit1->setText("来源");
        dialog->Button_okClick();
    });
    designer.SpeedButtons[8]->click();
    // Raised by a saved dialog; the cancelled one before it left the flag down.
    EXPECT_TRUE(designer.DefinitionsChanged);
    EXPECT_EQ(designer.SpeedButtons[8]->text(), "来源");
    EXPECT_EQ(designer.Preview("ZWDBComboEdit_TEXT_FIELD9")->pos(), QPoint(63, 50));
    EXPECT_EQ(designer.Preview("ZWDBEdit_TEXT_FIELD9")->y(), 1000);

    // Emptying slot 6 leaves its preview where it was, the button reading "未定义".
    test::whenShown<TSelectArchiveFieldForm>([](TSelectArchiveFieldForm* dialog) {
        // An empty caption on a slot that is not a key slot removes its definition instead of
        // being refused.
        dialog->ZWEdit1->clear();
        dialog->Button_okClick();
    });
    designer.SpeedButtons[5]->click();
    EXPECT_EQ(designer.SpeedButtons[5]->text(), "未定义");
    EXPECT_EQ(designer.Preview("ZWDBComboEdit_TEXT_FIELD1")->pos(), QPoint(264, 30));

    // The fixed slot 1 changes its button only.
    test::whenShown<TSelectArchiveFieldForm>([](TSelectArchiveFieldForm* dialog) {
        dialog->ZWEdit1->setText("卷号");
        dialog->Button_okClick();
    });
    designer.SpeedButtons[0]->click();
    EXPECT_EQ(designer.SpeedButtons[0]->text(), "卷号");
    EXPECT_EQ(designer.Preview("ZWDBEdit_ARCHIVE_ID")->pos(), QPoint(63, 10));
    // The new caption must be in the table too, not just on the button.
    EXPECT_EQ(test::rowTexts(database(), "SELECT FIELD_DISPLAY_NAME FROM SYS_ARCHIVE_FIELD_TABLE WHERE FIELD_ORDER = 1"),
              QStringList{"卷号"});
}

TEST_F(ArchiveLayoutTest, MissingNoteRowPresetsTheBuiltInNote)
{
    // Deleted before the query is opened, so the designer starts without a definition for slot 21.
    ExecSql(db::MainDatabaseName, "DELETE FROM SYS_ARCHIVE_FIELD_TABLE WHERE FIELD_NAME = 'TEXT_NOTE'");
    TSetArchiveFieldForm designer;
    const auto query = layoutQuery();
    designer.FieldQuery = query.get();
    designer.show();
    test::whenShown<TSelectArchiveFieldForm>([](TSelectArchiveFieldForm* dialog) {
        // Other undefined slots open empty, but slot 21 falls back to the note column and its
        // standard caption, so pressing OK unchanged is enough to restore the row.
        EXPECT_EQ(dialog->FieldName, "TEXT_NOTE");
        EXPECT_EQ(dialog->ZWEdit1->text(), "档案备注");
        EXPECT_EQ(dialog->ZWComboBox1->currentText(), "备注字段");
        dialog->Button_okClick();
    });
    designer.SpeedButtons[20]->click();
    // The width of 255 shows that the dialog wrote this row, since the fixture's rows have 50.
    EXPECT_EQ(test::rowTexts(database(), "SELECT FIELD_ORDER, FIELD_WIDTH FROM SYS_ARCHIVE_FIELD_TABLE "
                                         "WHERE FIELD_NAME = 'TEXT_NOTE'"),
              QStringList{"21|255"});
}

} // namespace
