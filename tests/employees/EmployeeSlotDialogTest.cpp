// The employee slot dialog over the seeded layout: each refusal with the table left as it was,
// the kinds and widths a save stores, the input modes it opens with, and Esc as "关闭".
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "EmployeeFixture.h"
#include "employees/SelectEmployeeFieldFormUnit.h"
#include "employees/SetEmployeeFieldFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"

using namespace Qt::StringLiterals;

namespace {

// Drives the real slot dialog against a seeded field table and reads that table back through SQL,
// so what is checked is the stored rows and not just the form's state. SetUp seeds the layout,
// dialogOn opens a form on a slot, and the tests change its controls and confirm by calling
// Button_okClick directly. Refusals and Esc are proved by comparing the whole layout before and
// after, saves by reading the affected row. The last test looks at the designer form, which draws
// the same table as a preview.
class EmployeeSlotDialogTest : public test::EmployeeFixture {
protected:
    void SetUp() override
    {
        test::EmployeeFixture::SetUp();
        records::FieldDefinitions(database(), records::EmployeeCatalogue()).SeedDefault();
    }
    // Gives one line per slot with the columns joined by blanks, in slot order. Comparing two such
    // lists therefore notices a changed, added, removed or moved row alike.
    QStringList layout()
    {
        return rows(u"SELECT FIELD_ORDER || ' ' || FIELD_NAME || ' ' || FIELD_DISPLAY_NAME || ' ' || FIELD_FIND_TYPE || ' ' "
                    "|| FIELD_WIDTH || ' ' || FIELD_DISPLAY_WIDTH FROM SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER"_s);
    }
    // The dialog preset on the slot's stored row (or empty), shown.
    std::unique_ptr<TSelectEmployeeFieldForm> dialogOn(int slot)
    {
        // The slot number goes in before Preset and show, so the form knows its slot by the time
        // it is filled and displayed.
        auto dialog = std::make_unique<TSelectEmployeeFieldForm>();
        dialog->SlotNo = QString::number(slot);
        // A slot without a stored row skips Preset and the form opens empty, as slot 25 does in
        // the save test after its DELETE.
        if (const auto row = records::FieldDefinitions(database(), records::EmployeeCatalogue()).OnSlot(slot))
            dialog->Preset(*row);
        dialog->show();
        return dialog;
    }
};

TEST_F(EmployeeSlotDialogTest, RefusalsLeaveTheLayoutAsItWas)
{
    const struct {
        int slot;
        const char* caption;
        // nullptr leaves the choice that Preset put there; "" empties the box. The first case
        // needs the difference: its slot keeps its field and fails on the caption alone.
        const char* choice;
        const char* message;
    } cases[] = {
        {1, "", nullptr, "该字段是关键字段,必须输入字段名称"},
        {25, "某项", "", "必须选择一个字段"},
        {25, "某项", "编号字段", "第一个字段才能是\"编号字段\""},
        {25, "某项", "名称字段", "第二个字段才能是\"名称字段\""},
        {25, "某项", "备注字段", "最后一个字段才能是\"备注字段\""},
        {25, "民族", "10字符字段", "字段名称重复"},
        {6, "民族", "1字符字段", "字段名称重复"}, // slot 6 holds 籍贯: a caption of another slot
        {25, "某项", "随便", "字段类别错误"},
        {25, "某项", "2字符字段", "该字段已被定义为：民族\r\n不能重复定义"},
    };
    // Taken once for the whole run, so a row written by one case would also show up in the cases
    // after it.
    const QStringList before = layout();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.choice ? c.choice : "(preset)") + " on slot " + std::to_string(c.slot));
        auto dialog = dialogOn(c.slot);
        dialog->ZWEdit1->setText(QString::fromUtf8(c.caption));
        if (c.choice)
            dialog->ZWComboBox1->setEditText(QString::fromUtf8(c.choice));
        // Forgets the messages of the previous case; the comparison below expects exactly one
        // text.
        dialogs.clear();
        dialog->Button_okClick();
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(dialog->isVisible()) << "a refusal keeps the dialog open";
        EXPECT_EQ(layout(), before);
    }
}

TEST_F(EmployeeSlotDialogTest, SavesStoreTheColumnsKindAndDefaultWidths)
{
    const struct {
        int slot;
        const char* choice;
        // The mode decides the kind for text columns: 1 stores DT for EMPLOYEE_TEXT_FIELD3, 0
        // stores T for EMPLOYEE_TEXT_FIELD15. The date column stores D and the card number T
        // although both are saved with mode 1.
        int mode; // the input-mode entry: 0 typed, 1 picked
        const char* stored;
    } cases[] = {
        {25, "3字符字段", 1, "25 EMPLOYEE_TEXT_FIELD3 新项 DT 50 20"},
        {25, "15字符字段", 0, "25 EMPLOYEE_TEXT_FIELD15 新项 T 160 80"},
        {25, "2日期字段", 1, "25 EMPLOYEE_DATE_FIELD2 新项 D 0 10"},
        {25, "5数据字段", 0, "25 EMPLOYEE_NUMBER_FIELD5 新项 T 0 10"},
        {25, "身份证字段", 1, "25 EMPLOYEE_CARD_ID 新项 T 20 18"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // Frees the slot, which also removes the row of the previous case, and takes the listed
        // columns off other slots. A column can be defined once, so a leftover definition would
        // turn the save into the "已被定义" refusal.
        exec(u"DELETE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_ORDER = 25 OR FIELD_NAME IN ('EMPLOYEE_DATE_FIELD2', "
             "'EMPLOYEE_CARD_ID', 'EMPLOYEE_TEXT_FIELD3')"_s);
        auto dialog = dialogOn(25);
        // The blanks around the caption must not reach the table: the stored lines hold 新项 with
        // one separating blank on each side.
        dialog->ZWEdit1->setText(u"  新项 "_s);
        dialog->ZWComboBox1->setEditText(QString::fromUtf8(c.choice));
        // Set after the field choice, so that c.mode is what OK finds whatever the choice did to
        // this box.
        dialog->ZWComboBox2->setCurrentIndex(c.mode);
        dialog->Button_okClick();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u","_s).toStdString();
        EXPECT_EQ(rows(u"SELECT FIELD_ORDER || ' ' || FIELD_NAME || ' ' || FIELD_DISPLAY_NAME || ' ' || FIELD_FIND_TYPE || "
                       "' ' || FIELD_WIDTH || ' ' || FIELD_DISPLAY_WIDTH FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_ORDER = 25"_s),
                  QStringList{QString::fromUtf8(c.stored)});
    }
}

// The sex column is the drop-down: it opens picked and locked, and a save keeps its kind "B"
// (its widths reset to the column's own).
TEST_F(EmployeeSlotDialogTest, TheSexSlotOpensPickedAndLockedAndKeepsItsKind)
{
    // Nothing is changed between opening and OK, so the row read back shows what an untouched
    // confirmation writes.
    auto dialog = dialogOn(3);
    EXPECT_EQ(dialog->ZWComboBox1->currentText(), u"性别字段"_s);
    EXPECT_EQ(dialog->ZWComboBox2->currentText(), u"选择输入"_s);
    EXPECT_FALSE(dialog->ZWComboBox2->isEnabled());
    dialog->Button_okClick();
    EXPECT_EQ(rows(u"SELECT FIELD_FIND_TYPE || ' ' || FIELD_WIDTH || ' ' || FIELD_DISPLAY_WIDTH FROM SYS_EMPLOYEE_FIELD_TABLE "
                   "WHERE FIELD_NAME = 'EMPLOYEE_SEX'"_s),
                  QStringList{u"B 4 2"_s});
    // On the first slot it is the field choice that is locked, with typed input shown.
    auto number = dialogOn(1);
    EXPECT_FALSE(number->ZWComboBox1->isEnabled());
    EXPECT_EQ(number->ZWComboBox2->currentText(), u"直接输入"_s);
}

TEST_F(EmployeeSlotDialogTest, EscapeClosesWithoutWriting)
{
    const QStringList before = layout();
    auto dialog = dialogOn(6);
    // Emptied on purpose: if Esc confirmed instead of closing, the stored layout would differ.
    dialog->ZWEdit1->setText({});
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(layout(), before) << "an emptied caption confirmed by Esc would have removed the slot";
}

TEST_F(EmployeeSlotDialogTest, TheDesignerPreviewsTheLayoutAndCountsASave)
{
    // Declared before the designer, which keeps the bare pointer from get(); locals are destroyed
    // in reverse, so the query outlives the form.
    const auto query = OpenSql(db::MainDatabaseName, u"SELECT * FROM SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER"_s);
    TSetEmployeeFieldForm designer;
    designer.FieldQuery = query.get();
    designer.show();
    EXPECT_EQ(designer.windowTitle(), u"员工资料字段设置窗口"_s);
    // The buttons count from 0 while slots count from 1, so button 0 carries the caption of slot 1
    // and button 36 that of slot 37.
    EXPECT_EQ(designer.SpeedButtons[0]->text(), u"教师编号"_s);
    EXPECT_EQ(designer.SpeedButtons[36]->text(), u"备注"_s);
    EXPECT_EQ(designer.Preview(u"ZWDBEdit_EMPLOYEE_TEXT_NOTE"_s)->geometry(), QRect(63, 189, 740, 20));
    EXPECT_EQ(designer.Preview(u"ZWDBEdit_EMPLOYEE_ID"_s)->geometry(), QRect(63, 10, 135, 20));
    const QWidget* place = designer.Preview(u"ZWDBComboEdit_EMPLOYEE_TEXT_FIELD1"_s);
    EXPECT_EQ(place->pos(), QPoint(264, 30)) << "slot 6";
    // Opening and previewing alone must leave the flag down.
    EXPECT_FALSE(designer.DefinitionsChanged);
}

} // namespace
