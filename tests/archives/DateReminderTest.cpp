// The date-reminder setting: preselection by the stored caption, the days check, and the
// close box storing nothing.
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "archives/SetArchivesDatePromptFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

namespace {

// Runs SetArchiveDateReminder() against an installed database and checks the date-reminder setting
// it leaves behind. Each test adds its date fields and stored caption first, then registers a
// callback that drives the dialog, and only then makes the call. Results are read back from
// SYS_ID_TABLE and, after a successful OK, from the globals ReminderField and ReminderDays.
class DateReminderTest : public test::InstalledDatabaseTest {
protected:
    void addDate(const QString& column, const QString& caption, int slot)
    {
        // A failed ASSERT here returns from this helper only; the calling test runs on.
        ASSERT_TRUE(ExecSql(db::MainDatabaseName,
                            "INSERT INTO SYS_ARCHIVE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                            "FIELD_FIND_TYPE, FIELD_ORDER) VALUES (:N, :C, 'Date', 'D', :S)",
                            {{"N", column}, {"C", caption}, {"S", slot}}));
    }
    // Gives one "name|value" text per stored row and skips absent ones, so a missing setting shows
    // as a shorter list. The order follows the names' code points: 提醒名称, 提醒天数, 提醒字段.
    QStringList settings()
    {
        return test::rowTexts(database(), "SELECT NAME_ID, AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID IN "
                                          "('提醒字段', '提醒名称', '提醒天数') ORDER BY NAME_ID");
    }
    void TearDown() override
    {
        // These globals outlive the fixture, so values left by one test would reach the next in
        // the same process.
        ReminderField.clear();
        ReminderDays = 0;
    }
    ScriptedDialogs dialogs;
};

TEST_F(DateReminderTest, PreselectsTheStoredCaptionAndStoresOnOk)
{
    addDate("DATE_FIELD1", "档案日期", 5);
    addDate("DATE_FIELD3", "到期日期", 8);
    SaveSetting("提醒名称", "到期日期");
    ReminderDays = 30;
    test::whenShown<TSetArchivesDatePromptForm>([this](TSetArchivesDatePromptForm* dialog) {
        EXPECT_EQ(dialog->ZWDBComboBox1->count(), 4);
        EXPECT_EQ(dialog->ZWDBComboBox1->currentText(), "到期日期");
        EXPECT_EQ(dialog->ZWEdit1->text(), "30");
        dialog->ZWEdit1->clear();
        dialog->Button_okClick();
        // Blank days with a date chosen are refused, and the dialog stays open for the second
        // attempt below.
        EXPECT_EQ(dialogs.texts(), QStringList{"必须输入提醒天数"});
        EXPECT_TRUE(dialog->isVisible());
        dialog->ZWEdit1->setFocus();
        // The letter is dropped as it is typed, so "4a5" leaves 45.
        QTest::keyClicks(dialog->ZWEdit1, "4a5");
        EXPECT_EQ(dialog->ZWEdit1->text(), "45");
        dialog->ZWDBComboBox1->setCurrentIndex(0);
        dialog->Button_okClick();
    });
    SetArchiveDateReminder();
    EXPECT_EQ(ReminderField, "DATE_FIELD1");
    EXPECT_EQ(ReminderDays, 45);
    EXPECT_EQ(settings(), (QStringList{"提醒名称|档案日期", "提醒天数|45", "提醒字段|DATE_FIELD1"}));
}

TEST_F(DateReminderTest, EmptyEntryTurnsTheReminderOffAndTheCloseBoxStoresNothing)
{
    addDate("DATE_FIELD2", "归档日期", 9);
    // This caption matches no entry, hence the index of -1 below.
    SaveSetting("提醒名称", "别的");
    test::whenShown<TSetArchivesDatePromptForm>([](TSetArchivesDatePromptForm* dialog) {
        EXPECT_EQ(dialog->ZWDBComboBox1->currentIndex(), -1);
        dialog->ZWDBComboBox1->setCurrentIndex(0);
        dialog->ZWEdit1->clear();
        dialog->close();
    });
    SetArchiveDateReminder();
    EXPECT_EQ(settings(), QStringList{"提醒名称|别的"});

    test::whenShown<TSetArchivesDatePromptForm>([](TSetArchivesDatePromptForm* dialog) {
        // With this entry blank days pass: OK writes 否 as the field and leaves the stored caption
        // alone.
        dialog->ZWDBComboBox1->setCurrentIndex(2);
        dialog->ZWEdit1->clear();
        dialog->Button_okClick();
    });
    SetArchiveDateReminder();
    EXPECT_EQ(settings(), (QStringList{"提醒名称|别的", "提醒字段|否"}));
}

TEST_F(DateReminderTest, LayoutWithoutDatesIsRefused)
{
    SetArchiveDateReminder();
    EXPECT_EQ(dialogs.texts(), QStringList{"档案字段没有日期字段,不能设置提醒字段"});
    // The refusal still writes to the table, switching the reminder off.
    EXPECT_EQ(settings(), QStringList{"提醒字段|否"});
}

} // namespace
