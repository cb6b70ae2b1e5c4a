// The numbering and start-up settings window.
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "ShellTestBase.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "shell/SetAutoIDFormUnit.h"

using namespace Qt::StringLiterals;

namespace {

// Drives the settings window on a fresh database and compares its boxes with the name and value
// rows of SYS_ID_TABLE. One helper reads the window and the other the table, so a test can tell
// what is shown from what is saved. The backup box is stored inverted: ticked means that the row
// for no automatic backup does not say yes.
class SetAutoIDFormTest : public test::ShellDatabaseTest {
protected:
    std::vector<bool> ticks(const TSetAutoIDForm& form) const
    {
        return {form.CheckBox1->isChecked(), form.CheckBox2->isChecked(), form.CheckBox3->isChecked(),
                form.CheckBox4->isChecked(), form.CheckBox5->isChecked(), form.CheckBox6->isChecked()};
    }
    // Asks for the seven names this window writes, so other settings in the table cannot disturb
    // the comparison. Each row comes back as name|value.
    QStringList stored()
    {
        return test::rowTexts(database(), u"SELECT NAME_ID, AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID IN ('档案编号', "
                                          "'档案明细编号', '档案借阅编号', '过期未还提醒', '不自动数据备份', '教师编号', "
                                          "'分类编号') ORDER BY NAME_ID"_s);
    }
};

TEST_F(SetAutoIDFormTest, AFreshDatabaseShowsOnlyTheBackupTickedEscSavesNothingAndOkSaves)
{
    TSetAutoIDForm form;
    form.show();
    // With no rows stored every box is off except the backup, whose missing "no backup" row reads
    // as backup on.
    EXPECT_EQ(ticks(form), (std::vector<bool>{false, false, false, false, true, false}));
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(form.CheckBox2->text(), u"系统自动填写档案明细资料编号"_s);
    EXPECT_EQ(form.CheckBox5->text(), u"系统自动备份数据"_s);

    form.CheckBox5->click();
    form.CheckBox1->click();
    // -1 is not a dialog result, so the Rejected below can come only from Esc.
    form.setResult(-1);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(stored().isEmpty()) << "Esc cancels";

    form.show();
    // Showing the form again must reload the stored state. Had the cancelled clicks remained,
    // these two would undo them, and the backup and archive number rows would be saved with the
    // opposite values.
    form.CheckBox5->click();
    form.CheckBox1->click();
    QTest::keyClick(form.Button_ok, Qt::Key_Space);
    EXPECT_FALSE(form.isVisible());
    // In GBK order.
    EXPECT_EQ(stored(), (QStringList{u"不自动数据备份|是"_s, u"档案编号|是"_s, u"档案借阅编号|否"_s, u"档案明细编号|否"_s,
                                     u"分类编号|0"_s, u"过期未还提醒|否"_s, u"教师编号|否"_s}));
    EXPECT_TRUE(SettingIsYes(u"不自动数据备份"_s)) << "the next start offers no backup";
}

TEST_F(SetAutoIDFormTest, StoredSettingsAreShownAndTheNumberingChoiceTakesEffectAtOnce)
{
    // Stored before the form is built. The "no backup" row says yes, so the fifth box is expected
    // to be off.
    SaveSetting(u"过期未还提醒"_s, u"是"_s);
    SaveSetting(u"不自动数据备份"_s, u"是"_s);
    SaveSetting(u"教师编号"_s, u"否"_s);
    SaveSetting(u"分类编号"_s, u"2"_s);
    TSetAutoIDForm form;
    form.show();
    EXPECT_EQ(ticks(form), (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_EQ(form.RadioGroup1->ItemIndex(), 2);
    // The fixture set this to 0, so the 2 has come from the stored row.
    EXPECT_EQ(ArchiveTypeCodeSetting, 2);
    form.RadioGroup1->SetItemIndex(3);
    form.Button_ok->click();
    EXPECT_EQ(GetSetting(u"分类编号"_s), u"3"_s);
    EXPECT_EQ(ArchiveTypeCodeSetting, 3);
    EXPECT_TRUE(dialogs.calls().empty());
}

} // namespace
