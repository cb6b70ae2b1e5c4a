// The score slot dialog's rules as one table over the default layout of a school year (and a
// caption of another year), checked in their order; Esc cancelling; the designer's term and
// note on their fixed places.
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "scores/SelectStudentsSubjectFormUnit.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "scores/ScoreTotals.h"
#include "scores/SelectStudentsSubjectFieldFormUnit.h"
#include "scores/SetStudentsSubjectFieldFormUnit.h"
#include "ScoreWindowsFixture.h"

using namespace Qt::StringLiterals;

namespace {

// One row of the slot dialog's table. The strings are UTF-8 and must not be null, because the loop
// reads their first character to tell an empty entry from a filled one.
struct Attempt {
    const char* name;
    int slot;
    const char* preset;  // the column the slot holds, "" for an undefined slot
    const char* caption;
    const char* choice;  // typed into the column box when it is enabled
    const char* mode;    // chosen when the mode box is enabled; "" empties it
    const char* message; // the refusal, "" when the dialog closes with OK
    const char* written; // the slot's row afterwards: "name|caption|type|kind|width|display width|sort"
};

class ScoreDesignerTest : public ScoreWindowsFixture {
protected:
    records::FieldDefinitions layout(const QString& year) { return {database(), records::ScoreCatalogue(), year}; }
    // Rows of all school years, sorted by the first two columns, so that a copy taken before the
    // dialog can be compared with one taken after it whatever order the database returns rows in.
    QStringList stored()
    {
        return test::rowTexts(database(), u"SELECT * FROM SYS_STUDENTS_SUBJECT_FIELD_TABLE ORDER BY 1, 2"_s);
    }
    // Looks in year 001 alone. An undefined slot gives an empty list, and two rows on one slot
    // would give two entries, so comparing with a one-entry list also catches a duplicate.
    QStringList slotRow(int slot)
    {
        return test::rowTexts(database(), u"SELECT FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
                                          "FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_ORDER_TYPE FROM "
                                          "SYS_STUDENTS_SUBJECT_FIELD_TABLE WHERE YEAR_CLASS_ID = '001' AND "
                                          "FIELD_ORDER = "_s + QString::number(slot));
    }
    // Clears the table for all years first, since accepted cases change it and each case must
    // start from the same rows. The row for year 002 carries a caption that year 001 does not
    // have; the case that reuses it on slot 20 shows that captions need to be unique only within a
    // year.
    void freshLayouts()
    {
        database().exec("DELETE FROM SYS_STUDENTS_SUBJECT_FIELD_TABLE");
        scores::SeedScoreLayout(database(), u"001"_s);
        layout(u"002"_s).Write({u"SUBJECT_TEXT_FIELD1"_s, u"班主任"_s, u"String"_s, u"50"_s, u"20"_s, u"T"_s, u"否"_s,
                                u"2"_s, {}});
    }
};

// The refusals come in the dialog's order: a case that breaks two rules shows the earlier one.
TEST_F(ScoreDesignerTest, TheSlotDialogRefusesInOrderOrWritesTheSlot)
{
    // In the default layout the term is on slot 1, score column n on slot n + 1 and the note on
    // slot 37, while slot 20 is undefined. So "2数据字段" chosen for slot 20 collides with 数学 on slot
    // 3. The refused move on slot 3 keeps its own caption 数学, which does not count as a duplicate,
    // and so gets as far as the check of the column.
    const Attempt attempts[] = {
        {"note emptied", 37, "SUBJECT_TEXT_NOTE", " ", "", "", "该字段是关键字段,必须输入字段名称", ""},
        {"no column", 20, "", "甲", "", "直接输入", "必须选择一个字段", ""},
        {"no column before no mode", 20, "", "甲", "", "", "必须选择一个字段", ""},
        {"no input mode", 20, "", "甲", "1字符字段", "", "必须选择输入方式", ""},
        {"note off slot 37", 20, "", "注", "备注字段", "直接输入", "最后一个字段才能是\"备注字段\"", ""},
        {"note rule before a taken caption", 20, "", "语文", "备注字段", "直接输入", "最后一个字段才能是\"备注字段\"", ""},
        {"caption of another column", 20, "", "语文", "1字符字段", "直接输入", "字段名称重复", ""},
        {"taken caption before an unknown choice", 20, "", "数学", "99数据字段", "直接输入", "字段名称重复", ""},
        {"typed text that is no choice", 20, "", "书法", "14数据字段x", "直接输入", "字段类别错误", ""},
        {"unknown choice before a placed column", 20, "", "书法", "14数据", "直接输入", "字段类别错误", ""},
        {"column on another slot", 20, "", "书法", "2数据字段", "直接输入", "该字段已被定义为：数学\r\n不能重复定义", ""},
        {"move refused keeps the slot", 3, "SUBJECT_NUMBER_FIELD2", "数学", "3数据字段", "直接输入",
         "该字段已被定义为：英语\r\n不能重复定义", ""},
        {"caption of the other year", 20, "", "班主任", "1字符字段", "选择输入", "",
         "SUBJECT_TEXT_FIELD1|班主任|String|DT|50|20|否"},
        {"score stays typed", 20, "", "书法", "14数据字段", "选择输入", "", "SUBJECT_NUMBER_FIELD14|书法|Float|T|0|10|否"},
        {"date picked", 20, "", "考试日期", "1日期字段", "直接输入", "", "SUBJECT_DATE_FIELD1|考试日期|Date|D|0|10|否"},
        {"term typed", 1, "SUBJECT_YEAR_FIELD", "学期", "", "直接输入", "", "SUBJECT_YEAR_FIELD|学期|String|T|20|20|否"},
        {"column switched, caption kept", 5, "SUBJECT_NUMBER_FIELD4", "物理", "20数据字段", "直接输入", "",
         "SUBJECT_NUMBER_FIELD20|物理|Float|T|0|10|是"},
        {"slot emptied", 6, "SUBJECT_NUMBER_FIELD5", "", "", "", "", ""},
        {"undefined slot emptied", 20, "", "", "", "", "", ""},
    };
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.name);
        freshLayouts();
        const QStringList before = stored();
        // Drops the messages recorded for the previous case; otherwise they would be counted
        // against this one.
        dialogs.clear();
        TSelectStudentsSubjectFieldForm dialog;
        dialog.SchoolYear = u"001"_s;
        // An undefined slot has no row to hand over, so the dialog is left without a preset. The
        // dereference relies on the preset naming a column that the seeded layout holds.
        if (*a.preset)
            dialog.Preset(*layout(u"001"_s).Row(QString::fromUtf8(a.preset)));
        dialog.SlotNo = QString::number(a.slot);
        dialog.show();
        // The text is typed rather than picked from the list, so that entries the list does not
        // offer, such as "14数据字段x", reach the dialog's own check.
        if (*a.choice && dialog.ZWComboBox1->isEnabled())
            dialog.ZWComboBox1->setEditText(QString::fromUtf8(a.choice));
        // Whether the mode box is enabled is read after the column has been entered, so any effect
        // of the column on the box is respected. Index -1 leaves nothing selected, which the case
        // without an input mode needs.
        if (dialog.ZWComboBox2->isEnabled()) {
            if (*a.mode)
                dialog.ZWComboBox2->setCurrentText(QString::fromUtf8(a.mode));
            else
                dialog.ZWComboBox2->setCurrentIndex(-1);
        }
        // Set last, so that the caption under test is the one OK sees, whatever the earlier steps
        // put in the box.
        dialog.ZWEdit1->setText(QString::fromUtf8(a.caption));
        dialog.Button_okClick();
        if (*a.message) {
            // Comparing the whole list demands exactly one message: a second refusal after the
            // first would fail too.
            EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(a.message)});
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(stored(), before);
            continue;
        }
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u",").toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const QString written = QString::fromUtf8(a.written);
        EXPECT_EQ(slotRow(a.slot), written.isEmpty() ? QStringList{} : QStringList{written});
        // When the slot now holds another column, or nothing, the row of the old column must be
        // gone. Slot 5 going from SUBJECT_NUMBER_FIELD4 to SUBJECT_NUMBER_FIELD20 is checked here;
        // the term case writes the same column again and skips this.
        if (*a.preset && written.section(u'|', 0, 0) != QString::fromUtf8(a.preset)) {
            EXPECT_FALSE(layout(u"001"_s).Row(QString::fromUtf8(a.preset))) << "the slot's old row stayed";
        }
    }
}

TEST_F(ScoreDesignerTest, EscCancelsTheSlotDialogWithoutWriting)
{
    freshLayouts();
    const QStringList before = stored();
    TSelectStudentsSubjectFieldForm dialog;
    dialog.SchoolYear = u"001"_s;
    dialog.Preset(*layout(u"001"_s).Row(u"SUBJECT_NUMBER_FIELD1"_s));
    dialog.SlotNo = u"2"_s;
    dialog.show();
    // An emptied caption confirmed with OK would remove the slot's row, as the table above shows,
    // so the unchanged table proves that Esc discarded the edit.
    dialog.ZWEdit1->setText(QString());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(stored(), before);
}

TEST_F(ScoreDesignerTest, TheDesignerShowsTheTermAndNoteOnTheirPlacesAndTheSubjectsOnTheirSlots)
{
    freshLayouts();
    TSetStudentsSubjectFieldForm designer;
    designer.SchoolYear = u"001"_s;
    const auto query = OpenSql(db::MainDatabaseName, u"SELECT * FROM SYS_STUDENTS_SUBJECT_FIELD_TABLE WHERE "
                                                     "YEAR_CLASS_ID = '001' ORDER BY FIELD_ORDER"_s);
    // The designer gets a plain pointer; the query stays owned by this test and has to remain
    // alive while the designer uses it.
    designer.FieldQuery = query.get();
    designer.show();
    // The buttons count from 0, so slot n is SpeedButtons[n - 1]: index 36 is the note's slot 37,
    // and index 14 is slot 15, the first one after the seeded subjects.
    EXPECT_FALSE(designer.SpeedButtons[0]->isEnabled());
    EXPECT_EQ(designer.SpeedButtons[0]->text(), u"学期"_s);
    EXPECT_EQ(designer.SpeedButtons[1]->text(), u"语文"_s);
    EXPECT_EQ(designer.SpeedButtons[36]->text(), u"备注"_s);
    EXPECT_EQ(designer.SpeedButtons[14]->text(), u"未定义"_s);
    // The expected places follow a grid of four slots to a row, with rows 20 pixels apart starting
    // at y = 10. Slot 14 has index 13 = 3 * 4 + 1, so row 3, second column, y = 10 + 3 * 20 = 70.
    // The note's index 36 = 9 * 4 gives row 9, first column, y = 190.
    EXPECT_EQ(designer.Preview(u"ZWDBComboEdit_SUBJECT_YEAR_FIELD"_s)->geometry(), QRect(64, 10, 135, 20));
    EXPECT_EQ(designer.Preview(u"ZWDBEdit_SUBJECT_TEXT_NOTE"_s)->geometry(), QRect(63, 190, 740, 20));
    // 数学 is SUBJECT_NUMBER_FIELD2 on slot 3: row 0, third column.
    EXPECT_EQ(designer.Preview(u"ZWDBEdit_SUBJECT_NUMBER_FIELD2"_s)->geometry(), QRect(466, 10, 135, 20));
    // 微机 is SUBJECT_NUMBER_FIELD13 on slot 14: row 3, second column.
    EXPECT_EQ(designer.Preview(u"ZWDBEdit_SUBJECT_NUMBER_FIELD13"_s)->geometry(), QRect(264, 70, 135, 20));
}

} // namespace
