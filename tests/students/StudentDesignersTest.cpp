// The student and teaching-teacher layout designers: each slot dialog's rules as one table over
// a fixture (two school years for the students), the designers' default layouts seen as
// screenshots, the openers of the windows' "设置", and the faults a literal reading would bring:
// a refused save deleting the slot's row, an empty start never reading saved rows, a cancelled
// dialog reported as a change, Esc saving.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "records/layout/SlotBinder.h"
#include "students/SelectStudentsEmployeeFieldFormUnit.h"
#include "students/SelectStudentsFieldFormUnit.h"
#include "students/SetStudentsEmployeeFieldFormUnit.h"
#include "students/SetStudentsFieldFormUnit.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;
using records::FieldDefinition;
using records::FieldDefinitions;

namespace {

// Two school years with layouts of their own. The attempts write to the first, and the second
// shows that a year's captions and columns do not affect another's.
const QString Year = u"201"_s;
const QString OtherYear = u"202"_s;

// One attempt in a slot dialog: the slot and the column it opens on, what the user enters, and
// the refusal or the slot's row afterwards ("name|caption|type|kind|width|display width|sort").
struct Attempt {
    const char* name;
    // The slot's number counted from 1; the designers' button for it has the index slot - 1.
    int slot;
    // A column named here must have a row in the fixture's layout, because runAttempts reads that
    // row and hands it to the dialog.
    const char* preset; // the column the slot holds, "" for an undefined slot
    const char* caption;
    const char* choice; // typed into the column box when given and the box is enabled
    // Ignored when the column has locked the box. That is how "number locks typing" can ask for
    // 选择输入 and still expect the stored kind T.
    const char* mode;   // chosen when the mode box is enabled; "" empties it
    bool sort;
    // Compared whole, line breaks included, and expected to be the only message.
    const char* message; // the refusal, "" when the dialog closes with OK
    const char* written; // the slot's row after OK, "" when the slot is empty
};

// Each test gets a seeded database and acts as administrator. The layouts are reached through
// small objects made on demand, so a test reads what is stored now and not what an earlier object
// had seen.
class StudentDesignersTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        // runAttempts runs this again for each attempt after emptying just one of the two layout
        // tables, so the seeding also has to work on a table that is still filled.
        IsAdministrator = true;
        student(Year).SeedDefault();
        // The apostrophe tests the quoting: a caption pasted unescaped into a statement would end
        // the SQL text at the D.
        student(Year).Write(row(u"STUDENTS_TEXT_FIELD7"_s, u"D'Arcy"_s, 13));
        // Caption and column are both unused in year 201, so an attempt there may take them. A
        // duplicate check that forgot the year would refuse it.
        student(OtherYear).Write(row(u"STUDENTS_TEXT_FIELD5"_s, u"籍贯"_s, 12));
        student(OtherYear).Write(row(u"STUDENTS_TEXT_FIELD1"_s, u"O'Brien"_s, 8));
        teacher().SeedDefault();
    }

    // The flag is global to the program, so it is taken back to keep later tests from running as
    // administrator.
    void TearDown() override { IsAdministrator = false; }

    static FieldDefinition row(const QString& column, const QString& caption, int slot)
    {
        // The members are filled by position: column, caption, type, width, display width, kind,
        // sort flag, slot. Swapping the two widths, or the kind with the flag, would still compile
        // since they are all strings.
        return {column, caption, u"String"_s, u"50"_s, u"20"_s, u"T"_s, u"否"_s, QString::number(slot), {}};
    }

    FieldDefinitions student(const QString& year)
    {
        // Bound to one year; the teachers' layout below is given none because it is shared by all
        // years.
        return {database(), records::StudentCatalogue(), year};
    }
    FieldDefinitions teacher() { return {database(), records::TeachingTeacherCatalogue()}; }

    QStringList rows(const QString& table)
    {
        // Sorting by the first three columns gives two readings of an unchanged table the same
        // order, so the lists can be compared directly.
        return test::rowTexts(database(), u"SELECT * FROM "_s + table + u" ORDER BY 1, 2, 3"_s);
    }

    // Shows the year's designer over a layout query of its own, as the students window lends it.
    std::unique_ptr<db::DataSet> showDesigner(TSetStudentsFieldForm& designer, const QString& year)
    {
        // The designer gets a plain pointer to this query while the caller gets the ownership. A
        // test must therefore keep the returned object for as long as it works with the designer,
        // even if it never uses it by name.
        auto query = OpenSql(db::MainDatabaseName, u"SELECT * FROM SYS_STUDENTS_FIELD_TABLE WHERE YEAR_CLASS_ID = '"_s +
                                                       year + u"' ORDER BY FIELD_ORDER"_s);
        // Year and query are set before show(), so the designer has them when it first appears.
        designer.SchoolYear = year;
        designer.FieldQuery = query.get();
        designer.show();
        return query;
    }

    QStringList slotRows(const QString& where)
    {
        // The argument starts with the table's name and goes on with its condition. The columns
        // are read in the order of Attempt's written field, so a row's text can be compared with
        // it as it stands.
        return test::rowTexts(database(), u"SELECT FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
                                          "FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_ORDER_TYPE FROM "_s + where);
    }

    // Runs every attempt on a fresh dialog over the fixture as it was.
    template <typename Dialog>
    void runAttempts(const FieldDefinitions& layout, const QString& table, const QString& yearCondition,
                     const std::vector<Attempt>& attempts)
    {
        for (const Attempt& a : attempts) {
            SCOPED_TRACE(a.name);
            // Puts the fixture back between attempts within one test: administrator flag off,
            // table emptied, everything seeded again. Without it a saved attempt would change the
            // captions and columns that the next one collides with.
            TearDown();
            database().exec(u"DELETE FROM "_s + table);
            SetUp();
            const QStringList before = rows(table);
            // The rows the attempt must leave alone: the other slots', the other year's.
            const QString kept = u"SELECT * FROM "_s + table + u" WHERE NOT ((FIELD_ORDER = "_s +
                                 QString::number(a.slot) + u" OR FIELD_NAME IN ('"_s + QString::fromUtf8(a.preset) +
                                 u"', '"_s + QString::fromUtf8(a.written).section(u'|', 0, 0) + u"'))"_s +
                                 yearCondition + u") ORDER BY 1, 2, 3"_s;
            const QStringList keptBefore = test::rowTexts(database(), kept);
            dialogs.clear();
            Dialog dialog;
            // A layout that is not kept by school year gets an empty year.
            dialog.SchoolYear = layout.catalogue().PerSchoolYear ? Year : QString();
            // Done for defined slots only; an undefined one opens on a dialog without a column.
            if (*a.preset)
                dialog.Preset(*layout.Row(QString::fromUtf8(a.preset)));
            // Set separately because an undefined slot has no row from which the dialog could take
            // its number.
            dialog.SlotNo = QString::number(a.slot);
            dialog.show();
            // The column is chosen before the mode because it can lock the mode box; asking
            // whether that box is enabled makes sense only afterwards. The text is typed and not
            // picked, so texts that are no choice can be tried as well.
            if (*a.choice && dialog.ZWComboBox1->isEnabled())
                dialog.ZWComboBox1->setEditText(QString::fromUtf8(a.choice));
            if (dialog.ZWComboBox2->isEnabled()) {
                if (*a.mode)
                    dialog.ZWComboBox2->setCurrentText(QString::fromUtf8(a.mode));
                else
                    dialog.ZWComboBox2->setCurrentIndex(-1);
            }
            dialog.CheckBox1->setChecked(a.sort);
            dialog.ZWEdit1->setText(QString::fromUtf8(a.caption));
            // The dialog was shown without exec, so the handler is called directly and the dialog
            // can be examined afterwards, whether it closed or stayed open.
            dialog.Button_okClick();
            const QString message = QString::fromUtf8(a.message);
            // A refusal must change nothing at all: the dialog stays open and the whole table
            // equals the copy taken before, including the row of the slot being redefined.
            if (!message.isEmpty()) {
                EXPECT_EQ(dialogs.texts(), QStringList{message});
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_EQ(rows(table), before);
                continue;
            }
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u","_s).toStdString();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            const QString written = QString::fromUtf8(a.written);
            // An emptied slot must give no row, and a written one exactly one, so a leftover row
            // on the same slot fails here.
            EXPECT_EQ(slotRows(table + u" WHERE FIELD_ORDER = "_s + QString::number(a.slot) + yearCondition),
                      written.isEmpty() ? QStringList{} : QStringList{written});
            // The dialog passes the result back through its members. For
            // "STUDENTS_TEXT_FIELD8|来源|…" the caption is section 1 and the column section 0; an
            // emptied slot gives 未定义 and an empty column.
            EXPECT_EQ(dialog.DisplayName, written.isEmpty() ? u"未定义"_s : written.section(u'|', 1, 1));
            EXPECT_EQ(dialog.FieldName, written.section(u'|', 0, 0));
            const QString preset = QString::fromUtf8(a.preset);
            // Covers a slot that changed its column and one that was emptied: in both cases the
            // row of the old column must be gone.
            if (!preset.isEmpty() && preset != dialog.FieldName) {
                EXPECT_FALSE(layout.Row(preset)) << "the slot's old row stayed";
            }
            EXPECT_EQ(test::rowTexts(database(), kept), keptBefore);
        }
    }

    // Shared by the attempts of a test, which is why runAttempts clears it before each of them.
    ScriptedDialogs dialogs;
};

// Year 201 holds the students window's default layout and "D'Arcy" on slot 13; year 202 holds
// "籍贯" on slot 12 and "O'Brien" on slot 8.
TEST_F(StudentDesignersTest, TheStudentSlotDialogRefusesOrWritesAsItsTableSays)
{
    // The year's condition starts with AND because it is appended to other conditions. Choices
    // must match exactly: "20数据字段 " with its blank is refused. Captions are trimmed: blanks alone
    // count as empty, and " 来源 " is stored as 来源. A column with a fixed input overrides the mode
    // named in its row, so sex is stored as DT in spite of 直接输入, and a typed date stays D.
    runAttempts<TSelectStudentsFieldForm>(
        student(Year), u"SYS_STUDENTS_FIELD_TABLE"_s, u" AND YEAR_CLASS_ID = '201'"_s,
        {
            {"number emptied", 1, "STUDENTS_ID", "  ", "", "", false, "该字段是关键字段,必须输入字段名称", ""},
            {"name emptied", 2, "STUDENTS_NAME", "", "", "", false, "该字段是关键字段,必须输入字段名称", ""},
            {"note emptied", 37, "STUDENTS_TEXT_NOTE", "", "", "", false, "该字段是关键字段,必须输入字段名称", ""},
            {"no column", 10, "", "甲", "", "直接输入", false, "必须选择一个字段", ""},
            {"no input mode", 10, "", "甲", "1字符字段", "", false, "必须选择输入方式", ""},
            {"number off slot 1", 10, "", "号", "编号字段", "直接输入", false, "第一个字段才能是\"编号字段\"", ""},
            {"name off slot 2", 10, "", "名", "名称字段", "直接输入", false, "第二个字段才能是\"名称字段\"", ""},
            {"note off slot 37", 36, "", "注", "备注字段", "直接输入", false, "最后一个字段才能是\"备注字段\"", ""},
            {"caption of another column", 10, "", "民族", "1字符字段", "直接输入", false, "字段名称重复", ""},
            {"apostrophe caption taken", 10, "", "D'Arcy", "1字符字段", "直接输入", false, "字段名称重复", ""},
            {"typed text that is no choice", 10, "", "甲", "9日期字段x", "直接输入", false, "字段类别错误", ""},
            {"a choice with a blank at its end", 10, "", "甲", "20数据字段 ", "直接输入", false, "字段类别错误", ""},
            {"column on another slot", 10, "", "父母", "3字符字段", "直接输入", false,
             "该字段已被定义为：父母姓名\r\n不能重复定义", ""},
            // The slot keeps its row when the move is refused, whichever check refuses it.
            {"move onto a defined column refused", 7, "STUDENTS_TEXT_FIELD4", "电话", "3字符字段", "直接输入", false,
             "该字段已被定义为：父母姓名\r\n不能重复定义", ""},
            {"move under a taken caption refused", 7, "STUDENTS_TEXT_FIELD4", "民族", "8字符字段", "直接输入", false,
             "字段名称重复", ""},
            {"move to an unknown choice refused", 7, "STUDENTS_TEXT_FIELD4", "电话", "8字段", "直接输入", false,
             "字段类别错误", ""},
            {"caption of the other year", 10, "", "籍贯", "5字符字段", "直接输入", false, "",
             "STUDENTS_TEXT_FIELD5|籍贯|String|T|50|20|否"},
            {"apostrophe of the other year", 11, "", "O'Brien", "6字符字段", "直接输入", false, "",
             "STUDENTS_TEXT_FIELD6|O'Brien|String|T|50|20|否"},
            {"apostrophe kept", 11, "", "O'Neil", "6字符字段", "直接输入", false, "",
             "STUDENTS_TEXT_FIELD6|O'Neil|String|T|50|20|否"},
            {"text picked, a sort field", 10, "", " 来源 ", "8字符字段", "选择输入", true, "",
             "STUDENTS_TEXT_FIELD8|来源|String|DT|50|20|是"},
            {"long text", 10, "", "住址", "15字符字段", "直接输入", false, "",
             "STUDENTS_TEXT_FIELD15|住址|String|T|160|80|否"},
            {"number locks typing", 10, "", "金额", "3数据字段", "选择输入", false, "",
             "STUDENTS_NUMBER_FIELD3|金额|Float|T|0|10|否"},
            {"date typed stays a date", 10, "", "入学", "2日期字段", "直接输入", false, "",
             "STUDENTS_DATE_FIELD2|入学|Date|D|0|10|否"},
            {"sex opens picked", 3, "STUDENTS_SEX", "性别", "", "直接输入", false, "", "STUDENTS_SEX|性别|String|DT|4|2|否"},
            {"birthday saved as a date", 4, "STUDENTS_BIRTHDAY", "生日", "", "", true, "",
             "STUDENTS_BIRTHDAY|生日|Date|D|0|10|是"},
            {"number re-captioned", 1, "STUDENTS_ID", "学籍号", "", "", false, "", "STUDENTS_ID|学籍号|String|T|20|13|否"},
            {"column switched, caption kept", 7, "STUDENTS_TEXT_FIELD4", "联系电话", "8字符字段", "直接输入", false, "",
             "STUDENTS_TEXT_FIELD8|联系电话|String|T|50|20|否"},
            {"slot emptied", 6, "STUDENTS_TEXT_FIELD3", "", "", "", false, "", ""},
            {"undefined slot emptied", 10, "", " ", "", "", false, "", ""},
        });
}

// The fixture is the teaching-teacher window's seed: the name on 1, "学科" on 2, the note on 21.
TEST_F(StudentDesignersTest, TheTeachingTeacherSlotDialogRefusesOrWritesAsItsTableSays)
{
    // No year condition, since this layout is the same for all years. The note is on slot 21 here
    // and not on 37. The name is stored as DT even when 直接输入 is asked for, and its column may not
    // be taken by another slot, so the two attempts to do so must leave slots 2 and 5 as they
    // were.
    runAttempts<TSelectStudentsEmployeeFieldForm>(
        teacher(), u"SYS_STUDENTS_EMPLOYEE_FIELD_TABLE"_s, {},
        {
            {"note emptied", 21, "STUDENTS_E_TEXT_NOTE", "", "", "", false, "该字段是关键字段,必须输入字段名称", ""},
            {"no column", 5, "", "甲", "", "直接输入", false, "必须选择一个字段", ""},
            {"no input mode", 5, "", "甲", "3字符字段", "", false, "必须选择输入方式", ""},
            {"note off slot 21", 5, "", "注", "备注字段", "直接输入", false, "最后一个字段才能是\"备注字段\"", ""},
            {"caption of another column", 5, "", "学科", "3字符字段", "直接输入", false, "字段名称重复", ""},
            {"typed text that is no choice", 5, "", "甲", "9字符字段", "直接输入", false, "字段类别错误", ""},
            {"name on another slot", 5, "", "姓名", "姓名字段", "直接输入", false,
             "该字段已被定义为：教师姓名\r\n不能重复定义", ""},
            {"move onto the name refused", 2, "STUDENTS_E_TEXT_FIELD1", "姓名", "姓名字段", "直接输入", false,
             "该字段已被定义为：教师姓名\r\n不能重复定义", ""},
            {"move under a taken caption refused", 2, "STUDENTS_E_TEXT_FIELD1", "备注", "4字符字段", "直接输入", false,
             "字段名称重复", ""},
            {"apostrophe kept", 5, "", "O'Neil", "5字符字段", "直接输入", false, "",
             "STUDENTS_E_TEXT_FIELD5|O'Neil|String|T|50|20|否"},
            {"seeded subject saved with the catalogue's widths", 2, "STUDENTS_E_TEXT_FIELD1", "学科", "", "选择输入", true, "",
             "STUDENTS_E_TEXT_FIELD1|学科|String|DT|50|20|是"},
            {"name always picked", 1, "STUDENTS_EMPLOYEE_NAME", "教师", "", "直接输入", false, "",
             "STUDENTS_EMPLOYEE_NAME|教师|String|DT|20|13|否"},
            {"date picked", 6, "", "入职", "2日期字段", "选择输入", false, "", "STUDENTS_E_DATE_FIELD2|入职|Date|D|0|10|否"},
            {"number locks typing", 7, "", "课时", "4数据字段", "选择输入", false, "",
             "STUDENTS_E_NUMBER_FIELD4|课时|Float|T|0|10|否"},
            {"note re-captioned", 21, "STUDENTS_E_TEXT_NOTE", "说明", "", "", false, "",
             "STUDENTS_E_TEXT_NOTE|说明|String|T|160|80|否"},
            {"slot emptied", 2, "STUDENTS_E_TEXT_FIELD1", "", "", "", false, "", ""},
        });
}

// Opened on an empty layout, a slot saved in the same run is read back: choosing another
// column replaces its row, and emptying the slot deletes it.
TEST_F(StudentDesignersTest, ADesignerStartedOnAnEmptyLayoutReadsTheRowsSavedSince)
{
    // A year that neither SetUp nor another test gives a row, so the designer starts with nothing
    // to read.
    const QString empty = u"203"_s;
    TSetStudentsFieldForm designer;
    const auto query = showDesigner(designer, empty);
    EXPECT_FALSE(designer.HasLayout);
    // Without a layout the fixed slots show built-in captions, which differ from the seeded 学号 and
    // 姓名; the slots between them are undefined. Index 36 is slot 37, the note.
    EXPECT_EQ(designer.SpeedButtons[0]->text(), u"学员编号"_s);
    EXPECT_EQ(designer.SpeedButtons[1]->text(), u"学员姓名"_s);
    EXPECT_EQ(designer.SpeedButtons[2]->text(), u"未定义"_s);
    EXPECT_EQ(designer.SpeedButtons[36]->text(), u"备注"_s);
    // Defines slot 5 through the real button. The callback is registered before the click because
    // the dialog is modal and the click returns only after it has closed. The mode is left alone,
    // and the row stored below shows it to be direct input, kind T.
    const auto define = [&](const char* choice, const char* caption) {
        test::whenShown<TSelectStudentsFieldForm>([choice, caption](TSelectStudentsFieldForm* dialog) {
            dialog->ZWComboBox1->setEditText(QString::fromUtf8(choice));
            dialog->ZWEdit1->setText(QString::fromUtf8(caption));
            dialog->Button_okClick();
        });
        designer.SpeedButtons[4]->click();
    };
    define("1字符字段", "甲");
    // Opens the slot again merely to look: column and caption must come from the row saved a
    // moment ago, although the designer began without a layout.
    test::whenShown<TSelectStudentsFieldForm>([](TSelectStudentsFieldForm* dialog) {
        EXPECT_EQ(dialog->FieldName, u"STUDENTS_TEXT_FIELD1"_s);
        EXPECT_EQ(dialog->ZWEdit1->text(), u"甲"_s);
        dialog->Button_CloseClick();
    });
    designer.SpeedButtons[4]->click();
    define("2字符字段", "乙");
    // Exactly one row, so the row of the first column was replaced and did not stay beside the new
    // one.
    EXPECT_EQ(slotRows(u"SYS_STUDENTS_FIELD_TABLE WHERE YEAR_CLASS_ID = '203'"_s),
              QStringList{u"STUDENTS_TEXT_FIELD2|乙|String|T|50|20|否"_s});
    // An empty caption on a slot that is not fixed means removing it, and the year ends as empty
    // as it began.
    define("", "");
    EXPECT_TRUE(student(empty).Read().empty());
    EXPECT_EQ(designer.SpeedButtons[4]->text(), u"未定义"_s);
}

// A fixed slot whose row is missing opens on the built-in definition; a stored sort flag ticks
// the box.
TEST_F(StudentDesignersTest, AFixedSlotWithoutItsRowPresetsTheBuiltInDefinition)
{
    // One row is taken out of an otherwise complete layout. That differs from a year without rows:
    // the button then says 未定义 instead of the built-in caption.
    student(Year).Remove(u"STUDENTS_ID"_s);
    TSetStudentsFieldForm designer;
    const auto query = showDesigner(designer, Year);
    EXPECT_EQ(designer.SpeedButtons[0]->text(), u"未定义"_s);
    test::whenShown<TSelectStudentsFieldForm>([](TSelectStudentsFieldForm* dialog) {
        // The built-in row comes with the caption 学员编号, width 20 and display width 10. Comparing
        // the values as one list shows them all when a single one is wrong.
        EXPECT_EQ((QStringList{dialog->FieldName, dialog->DisplayName, dialog->FieldType, dialog->FindType,
                               dialog->FieldWidth, dialog->DisplayWidth, dialog->SlotNo}),
                  (QStringList{u"STUDENTS_ID"_s, u"学员编号"_s, u"String"_s, u"T"_s, u"20"_s, u"10"_s, u"1"_s}));
        EXPECT_FALSE(dialog->CheckBox1->isChecked());
        dialog->Button_CloseClick();
    });
    designer.SpeedButtons[0]->click();
    test::whenShown<TSelectStudentsFieldForm>([](TSelectStudentsFieldForm* dialog) {
        EXPECT_EQ(dialog->ZWEdit1->text(), u"姓名"_s);
        // The seeded row of the name has its sort flag set, while the built-in number above opens
        // without the tick.
        EXPECT_TRUE(dialog->CheckBox1->isChecked());
        dialog->Button_CloseClick();
    });
    designer.SpeedButtons[1]->click();
    // Both dialogs were closed without saving, so looking at a slot must not count as a change.
    EXPECT_FALSE(designer.DefinitionsChanged);
}

// A removal the database refuses is told as such and leaves the row.
TEST_F(StudentDesignersTest, AFailedRemovalKeepsTheRow)
{
    // The trigger makes the database reject each delete from this table. It is created after SetUp
    // has finished and before the dialog tries its removal.
    database().exec(u"CREATE TRIGGER keep_layout BEFORE DELETE ON SYS_STUDENTS_FIELD_TABLE "
                    "BEGIN SELECT RAISE(ABORT, 'kept'); END"_s);
    const QStringList before = rows(u"SYS_STUDENTS_FIELD_TABLE"_s);
    TSelectStudentsFieldForm dialog;
    dialog.SchoolYear = Year;
    dialog.Preset(*student(Year).Row(u"STUDENTS_TEXT_FIELD3"_s));
    dialog.SlotNo = u"6"_s;
    dialog.show();
    // Clearing the caption of slot 6, which is not a fixed one, asks for its row to be deleted.
    dialog.ZWEdit1->clear();
    dialog.Button_okClick();
    EXPECT_EQ(dialogs.texts(), QStringList{u"设置保存错误"_s});
    EXPECT_TRUE(dialog.isVisible());
    // The dialog must still hold its column after the failure, so that a second attempt starts
    // from the same row.
    EXPECT_EQ(dialog.FieldName, u"STUDENTS_TEXT_FIELD3"_s);
    EXPECT_EQ(rows(u"SYS_STUDENTS_FIELD_TABLE"_s), before);
}

// The mode box locks on any text containing a family's word, as typed, blanks and all.
TEST_F(StudentDesignersTest, TheModeBoxLocksOnATextContainingTheColumnsWord)
{
    // The lock follows a word contained in the text, not an exact choice. "日期字段x" locks on picking
    // because it contains 日期字段, and "20数据字段 " locks on typing, although saving such texts is
    // refused. "编号字段 " contains no locking word and leaves the box free.
    const struct {
        const char* typed;
        bool enabled;
        const char* mode;
    } cases[] = {
        {"20数据字段 ", false, "直接输入"}, {"日期字段x", false, "选择输入"}, {"x生日字段", false, "直接输入"},
        {"身份证字段 ", false, "直接输入"}, {"编号字段 ", true, "选择输入"},  {"1字符字段", true, "选择输入"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TSelectStudentsFieldForm dialog;
        dialog.SchoolYear = Year;
        dialog.SlotNo = u"10"_s;
        dialog.show();
        // The mode starts on picking, so a later 直接输入 must come from the lock. Where the box stays
        // free the same text proves that the user's choice was left alone.
        dialog.ZWComboBox2->setCurrentText(u"选择输入"_s);
        dialog.ZWComboBox1->setEditText(QString::fromUtf8(c.typed)); // as typed: the text changes
        EXPECT_EQ(dialog.ZWComboBox2->isEnabled(), c.enabled);
        EXPECT_EQ(dialog.ZWComboBox2->currentText(), QString::fromUtf8(c.mode));
    }
}

// Esc closes the dialog as 关闭; Enter presses no button (the dialog stays until its close box):
// a blank caption deletes nothing, an untouched sex row keeps "B".
TEST_F(StudentDesignersTest, NeitherEnterNorEscNorTheCloseBoxWritesTheSlot)
{
    const QStringList before = rows(u"SYS_STUDENTS_FIELD_TABLE"_s);
    // Three keys with two captions make six dialogs. If a key did save, the empty caption would
    // delete the row and 性别 would rewrite it, so either mistake changes the table.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
        for (const char* caption : {"", "性别"}) {
            SCOPED_TRACE(testing::Message() << caption << " key " << key);
            TSelectStudentsFieldForm dialog;
            dialog.SchoolYear = Year;
            dialog.Preset(*student(Year).Row(u"STUDENTS_SEX"_s));
            dialog.SlotNo = u"3"_s;
            bool stayed = false;
            // exec blocks until the dialog closes, so the key is pressed from this callback;
            // whether the dialog was still open is passed out through stayed.
            test::whenShown<TSelectStudentsFieldForm>([caption, key, &stayed](TSelectStudentsFieldForm* shown) {
                shown->ZWEdit1->setFocus();
                shown->ZWEdit1->setText(QString::fromUtf8(caption));
                QTest::keyClick(shown->ZWEdit1, key);
                stayed = shown->isVisible();
                // After Enter the dialog is still open and has to be closed here, or exec would
                // not return.
                if (stayed) {
                    EXPECT_TRUE(shown->close());
                }
            });
            EXPECT_EQ(dialog.exec(), QDialog::Rejected);
            // Escape must close the dialog by itself, and both Enter keys must leave it open.
            EXPECT_EQ(stayed, key != Qt::Key_Escape);
            EXPECT_EQ(rows(u"SYS_STUDENTS_FIELD_TABLE"_s), before);
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u","_s).toStdString();
        }
}

// The windows' "设置": refused to anyone but an administrator; true only after a real change,
// not after a cancelled dialog nor a dialog that saved the row as it stood.
TEST_F(StudentDesignersTest, TheOpenersReportOnlyARealChange)
{
    using records::LayoutDesignerForm;
    using records::SlotDialogForm;
    // Both openers are run through the same steps. Slot 10 and column 8 are free in both layouts,
    // so the first save creates a row in either case.
    const struct {
        const char* name;
        std::function<bool()> open;
        int slot;
        const char* choice;
    } openers[] = {
        {"students", [] { return ShowStudentsDesigner(nullptr, Year); }, 10, "8字符字段"},
        {"teaching teachers", [] { return ShowStudentsEmployeeDesigner(nullptr); }, 10, "8字符字段"},
    };
    // Presses the slot, lets the dialog act and closes the designer.
    const auto run = [](int slot, std::function<void(SlotDialogForm*)> act) {
        test::whenShown<LayoutDesignerForm>([slot, act](LayoutDesignerForm* designer) {
            test::whenShown<SlotDialogForm>(act);
            designer->SpeedButtons[size_t(slot - 1)]->click();
            // Reached once the slot's dialog has closed, and needed for the modal opener to
            // return.
            designer->Button_CloseClick();
        });
    };
    for (const auto& o : openers) {
        SCOPED_TRACE(o.name);
        // Tried first and without a callback waiting, because for a user who is no administrator
        // no designer may open; a message and false are the whole result.
        IsAdministrator = false;
        dialogs.clear();
        EXPECT_FALSE(o.open());
        EXPECT_EQ(dialogs.texts(), QStringList{u"只有系统管理员才能设置"_s});
        dialogs.clear();
        IsAdministrator = true;

        // The three rounds build on one another: a cancelled dialog, a real definition, then OK on
        // the row just stored. Only the second may report true, so the last one depends on the row
        // that the second has left.
        run(o.slot, [](SlotDialogForm* dialog) { dialog->Button_CloseClick(); });
        EXPECT_FALSE(o.open());
        const QString choice = QString::fromUtf8(o.choice);
        run(o.slot, [choice](SlotDialogForm* dialog) {
            dialog->ZWComboBox1->setEditText(choice);
            dialog->ZWEdit1->setText(u"来源"_s);
            dialog->Button_okClick();
        });
        EXPECT_TRUE(o.open());
        run(o.slot, [](SlotDialogForm* dialog) { dialog->Button_okClick(); });
        EXPECT_FALSE(o.open());
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u","_s).toStdString();
    }
}

// The students window's default layout as the administrator sees it.
TEST_F(StudentDesignersTest, TheStudentDesignerShowsTheDefaultLayout)
{
    // Removes the extra row that SetUp puts on slot 13, leaving the plain default layout for the
    // checks and the screenshot.
    student(Year).Remove(u"STUDENTS_TEXT_FIELD7"_s);
    TSetStudentsFieldForm designer;
    const auto query = showDesigner(designer, Year);
    EXPECT_EQ(designer.windowTitle(), u"学生资料字段设置窗口"_s);
    EXPECT_EQ(designer.size(), QSize(809, 330));
    const QStringList captions = {u"学号"_s, u"姓名"_s, u"性别"_s, u"出生日期"_s, u"民族"_s,
                                  u"父母姓名"_s, u"联系电话"_s, u"未定义"_s, u"联系地址"_s, u"未定义"_s};
    for (int slot = 1; slot <= captions.size(); ++slot)
        EXPECT_EQ(designer.SpeedButtons[size_t(slot - 1)]->text(), captions[slot - 1]) << slot;
    EXPECT_EQ(designer.SpeedButtons[36]->text(), u"备注"_s);
    // Slot 37 begins the tenth line of four: 10 + 9 × 20 = 190.
    EXPECT_EQ(designer.SpeedButtons[36]->geometry(), QRect(0, 190, 65, 20));
    // Fields that are wide on the student's card have the normal 135 pixels here, such as 联系电话 on
    // slot 7; the note alone spans the line. The columns start at 63, 264, 466 and 668, slightly
    // different from the card's third and fourth.
    const struct {
        const char* control;
        QRect at;
    } previews[] = {
        {"ZWDBEdit_STUDENTS_ID", {63, 10, 135, 20}},      {"ZWDBEdit_STUDENTS_NAME", {264, 10, 135, 20}},
        {"ZWDBEdit_STUDENTS_SEX", {466, 10, 135, 20}},    {"ZWDBComboEdit_STUDENTS_BIRTHDAY", {668, 10, 135, 20}},
        {"ZWDBComboEdit_STUDENTS_TEXT_FIELD2", {63, 30, 135, 20}}, {"ZWDBEdit_STUDENTS_TEXT_FIELD3", {264, 30, 135, 20}},
        {"ZWDBEdit_STUDENTS_TEXT_FIELD4", {466, 30, 135, 20}},     {"ZWDBEdit_STUDENTS_TEXT_FIELD16", {63, 50, 135, 20}},
        {"ZWDBEdit_STUDENTS_TEXT_NOTE", {63, 189, 740, 20}},
    };
    for (const auto& p : previews)
        EXPECT_EQ(designer.Preview(QString::fromUtf8(p.control))->geometry(), p.at) << p.control;
    // The typed twin of a picked column is parked at y 1000, out of sight, as it is on the card.
    EXPECT_EQ(designer.Preview(u"ZWDBEdit_STUDENTS_TEXT_FIELD2"_s)->y(), 1000);
    EXPECT_FALSE(designer.Preview(u"ZWDBEdit_STUDENTS_SEX"_s)->isEnabled());
    // The drop-down for sex has no place in the default layout and waits below the panel until the
    // column is defined as picked.
    EXPECT_GE(designer.Preview(u"ZWDBComboBox_STUDENTS_SEX"_s)->y(), designer.Panel_Slots->height());
    EXPECT_EQ(designer.Label_Capacity->parentWidget(), designer.Panel_Slots);
    EXPECT_EQ(designer.Label_Capacity->pos(), QPoint(153, 223));
    EXPECT_EQ(designer.Button_Close->pos(), QPoint(367, 22));
    // The directory is created first because saving an image does not create it. The macro has to
    // be a string literal, since the file's name is joined to it at compile time.
    QDir().mkpath(ZW_SCREENSHOT_DIR);
    EXPECT_TRUE(designer.grab().save(QStringLiteral(ZW_SCREENSHOT_DIR "/student_designer.png")));

    // The sex column moved to a picked list: its drop-down takes slot 10, the typed edit stays.
    test::whenShown<TSelectStudentsFieldForm>([](TSelectStudentsFieldForm* dialog) {
        EXPECT_EQ(dialog->size(), QSize(369, 149));
        EXPECT_EQ(dialog->ZWComboBox1->geometry(), QRect(135, 32, 100, 20));
        EXPECT_TRUE(dialog->grab().save(QStringLiteral(ZW_SCREENSHOT_DIR "/student_slot_dialog.png")));
        // First half of a move: a column can stand on one slot only, so sex is removed from slot 3
        // before it is defined on slot 10.
        dialog->ZWEdit1->clear();
        dialog->Button_okClick();
    });
    designer.SpeedButtons[2]->click();
    EXPECT_EQ(designer.SpeedButtons[2]->text(), u"未定义"_s);
    // Removing the row changes the button's caption but leaves the preview edit where it stood.
    EXPECT_EQ(designer.Preview(u"ZWDBEdit_STUDENTS_SEX"_s)->pos(), QPoint(466, 10));
    test::whenShown<TSelectStudentsFieldForm>([](TSelectStudentsFieldForm* dialog) {
        dialog->ZWComboBox1->setEditText(u"性别字段"_s);
        dialog->ZWComboBox2->setCurrentText(u"选择输入"_s);
        dialog->ZWEdit1->setText(u"性别"_s);
        dialog->Button_okClick();
    });
    designer.SpeedButtons[9]->click();
    EXPECT_EQ(designer.SpeedButtons[9]->text(), u"性别"_s);
    QWidget* sex = designer.Preview(u"ZWDBComboBox_STUDENTS_SEX"_s);
    // Slot 10 is the second place on the third line: x 264 and 10 + 2 × 20 = 50.
    EXPECT_EQ(sex->pos(), QPoint(264, 50));
    // The tab order follows the slot's number, so a moved field is reached at its new place.
    EXPECT_EQ(records::SlotBinder::TabOrder(sex), 10);
    EXPECT_EQ(designer.Preview(u"ZWDBEdit_STUDENTS_SEX"_s)->pos(), QPoint(466, 10));
}

// The teaching-teacher window's seeded layout, and the note slot offering the note only.
TEST_F(StudentDesignersTest, TheTeachingTeacherDesignerShowsTheSeededLayout)
{
    // Unlike the students' query this one has no year condition, and it is made before the
    // designer that borrows it.
    const auto query =
        OpenSql(db::MainDatabaseName, u"SELECT * FROM SYS_STUDENTS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER"_s);
    TSetStudentsEmployeeFieldForm designer;
    designer.FieldQuery = query.get();
    designer.show();
    EXPECT_EQ(designer.windowTitle(), u"授课教师资料字段设置窗口"_s);
    EXPECT_EQ(designer.size(), QSize(809, 233));
    EXPECT_EQ(designer.SpeedButtons[0]->text(), u"教师姓名"_s);
    // The name's button is disabled, so slot 1 cannot be redefined from this designer.
    EXPECT_FALSE(designer.SpeedButtons[0]->isEnabled());
    EXPECT_EQ(designer.SpeedButtons[1]->text(), u"学科"_s);
    EXPECT_EQ(designer.SpeedButtons[2]->text(), u"未定义"_s);
    EXPECT_EQ(designer.SpeedButtons[20]->text(), u"备注"_s);
    // Slot 21 begins the sixth line: 10 + 5 × 20 = 110, the same rule as on the students'
    // designer.
    EXPECT_EQ(designer.SpeedButtons[20]->geometry(), QRect(0, 110, 65, 20));
    EXPECT_EQ(designer.Preview(u"ZWDBComboEdit_STUDENTS_EMPLOYEE_NAME"_s)->geometry(), QRect(63, 10, 135, 20));
    EXPECT_EQ(designer.Preview(u"ZWDBComboEdit_STUDENTS_E_TEXT_FIELD1"_s)->geometry(), QRect(264, 10, 135, 20));
    EXPECT_EQ(designer.Preview(u"ZWDBEdit_STUDENTS_E_TEXT_FIELD1"_s)->y(), 1000);
    EXPECT_EQ(designer.Preview(u"ZWDBEdit_STUDENTS_E_TEXT_NOTE"_s)->geometry(), QRect(63, 110, 740, 20));
    // A column without a row has its preview below the panel, out of sight, until it is defined
    // further down.
    EXPECT_GE(designer.Preview(u"ZWDBEdit_STUDENTS_E_TEXT_FIELD2"_s)->y(), designer.Panel_Slots->height());
    EXPECT_EQ(designer.Label_Capacity->pos(), QPoint(123, 138));
    QDir().mkpath(ZW_SCREENSHOT_DIR);
    EXPECT_TRUE(designer.grab().save(QStringLiteral(ZW_SCREENSHOT_DIR "/teaching_teacher_designer.png")));

    test::whenShown<TSelectStudentsEmployeeFieldForm>([](TSelectStudentsEmployeeFieldForm* dialog) {
        EXPECT_EQ(dialog->SlotNo, u"21"_s);
        EXPECT_EQ(dialog->ZWComboBox1->currentText(), u"备注字段"_s);
        // On the note's slot both boxes are filled in and locked, which leaves the caption as the
        // thing to change.
        EXPECT_FALSE(dialog->ZWComboBox1->isEnabled());
        EXPECT_EQ(dialog->ZWComboBox2->currentText(), u"直接输入"_s);
        EXPECT_FALSE(dialog->ZWComboBox2->isEnabled());
        dialog->ZWEdit1->setText(u"说明"_s);
        dialog->Button_okClick();
    });
    designer.SpeedButtons[20]->click();
    // The button must show the new caption at once, without the designer being opened again.
    EXPECT_EQ(designer.SpeedButtons[20]->text(), u"说明"_s);

    // Choosing the name locks the mode on picking; on slot 6 it is refused, the name being on 1.
    test::whenShown<TSelectStudentsEmployeeFieldForm>([](TSelectStudentsEmployeeFieldForm* dialog) {
        dialog->ZWComboBox1->setEditText(u"姓名字段"_s);
        EXPECT_EQ(dialog->ZWComboBox2->currentText(), u"选择输入"_s);
        EXPECT_FALSE(dialog->ZWComboBox2->isEnabled());
        // Changing to another column must release the mode box that the name had locked. The mode
        // stays on picking, which is why the picking control is the one placed below.
        dialog->ZWComboBox1->setEditText(u"2字符字段"_s);
        EXPECT_TRUE(dialog->ZWComboBox2->isEnabled());
        dialog->ZWEdit1->setText(u"职称"_s);
        dialog->Button_okClick();
    });
    designer.SpeedButtons[5]->click();
    // Slot 6 is the second place on the second line, x 264 and y 30; the typed twin of the same
    // column is parked.
    EXPECT_EQ(designer.Preview(u"ZWDBComboEdit_STUDENTS_E_TEXT_FIELD2"_s)->pos(), QPoint(264, 30));
    EXPECT_EQ(designer.Preview(u"ZWDBEdit_STUDENTS_E_TEXT_FIELD2"_s)->y(), 1000);
    // The name was given up before OK was pressed, so trying it out must not have produced the
    // message about a column already defined.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u","_s).toStdString();
}

} // namespace
