// The find windows driven as a user would: choosing fields, typing values, adding, removing and
// confirming conditions; what the list windows get back.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/SelectDateUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "framework/forms/FindSimpleDialogUnit.h"
#include "framework/forms/ZWFindFormUnit.h"
#include "framework/forms/ZWFindSimpleFormUnit.h"
#include "support/InstalledDatabase.h"
#include "support/ScratchDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

namespace {

// Runs the find windows modally and works them from inside: a callback given to test::whenShown
// before Execute() operates the controls once the window is up, and the results are read after
// Execute() returns. The field table comes from sampleFields(), whose entries decide which editor
// and relations the window offers. Tests of the full window share a fixture, and some run its
// dialog several times, so conditions from one showing are still there at the next.
// ScriptedDialogs records message texts in order, which ties a refusal to the step that caused it.
TFieldsData field(const char* name, const char* caption, const char* type, const char* kind,
                  const char* findCaption = "", const char* alias = "")
{
    TFieldsData f;
    f.FieldName = name;
    f.Caption = caption;
    f.DataType = type;
    f.FindKind = kind;
    f.FindCaption = findCaption;
    f.TableAlias = alias;
    return f;
}

// The window lists seven of these nine: HIDDEN has an empty caption and NOFIND a blank kind, and
// both are left out. The two DAY entries differ in kind, and the second is listed by its find
// caption 年月, not by 年月字段. For KIND the same argument carries the choices instead, split at the
// semicolons.
TFieldsDataArray sampleFields()
{
    return {field("NAME", "姓名", "C", "T"),          field("AMOUNT", "金额", "N", "T"),
            field("DAY", "借阅日期", "D", "D"),        field("STATUS", "状态", "C", "BF"),
            field("DAY", "年月字段", "D", "Y", "年月"), field("CODE", "代码", "C", "ES", "CODE"),
            field("KIND", "类别", "C", "B", "甲;乙;;丙"), field("HIDDEN", "", "C", "T"),
            field("NOFIND", "不查", "C", " ")};
}

// The field is set first because the relations on offer depend on it. An empty relation keeps what
// the window itself puts there: nothing for 姓名, but 等于 for 状态.
void choose(ZWFindInputs* window, const QString& fieldText, const QString& relation)
{
    window->ComboBox1->setCurrentText(fieldText);
    if (!relation.isEmpty())
        window->ComboBox2->setCurrentText(relation);
}

QStringList items(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

class FindDialogTest : public ::testing::Test {
protected:
    FindDialogTest()
    {
        dialog.SetFieldsData(sampleFields());
        dialog.AllDataSql = "ROWS";
    }
    // Declared before the dialog, so it is in place when the dialog is built and is destroyed
    // after it.
    ScriptedDialogs dialogs;
    TFindFormDialog dialog;
};

TEST_F(FindDialogTest, ConditionsAreCheckedJoinedAndHandedBack)
{
    QStringList fieldItems, numberRelations;
    test::whenShown<TZWFindForm>([&](TZWFindForm* w) {
        fieldItems = items(w->ComboBox1);
        // With no condition in the list the confirmation is refused, and the window stays open for
        // the steps below. Each of the next refusals comes from the first item still missing:
        // field, relation, value, then connector.
        w->SureButtonClick();
        w->DownButton->click();
        choose(w, "姓名", {});
        w->DownButton->click();
        w->ComboBox2->setCurrentText("相似");
        w->DownButton->click();
        // The outer blanks are trimmed and the inner one is kept, so the pattern becomes '%ab c%'.
        QTest::keyClicks(w->TextEdit, " ab c ");
        w->DownButton->click();
        choose(w, "金额", "大于等于");
        numberRelations = items(w->ComboBox2);
        QTest::keyClicks(w->TextEdit, "3");
        // Refused for want of a connector, which the first condition did not need. The field,
        // relation and typed 3 survive the refusal, so choosing "and" and pressing the button
        // again is enough.
        w->DownButton->click();
        w->AndButton->setChecked(true);
        w->DownButton->click();
        QTest::keyClick(w->ComboBox1, Qt::Key_F3);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(fieldItems, (QStringList{"姓名", "金额", "借阅日期", "状态", "年月", "代码", "类别"}));
    EXPECT_EQ(numberRelations, (QStringList{"等于", "不等于", "小于等于", "大于等于"}));
    EXPECT_EQ(dialogs.texts(), (QStringList{"没有查找表达式", "必须有一个查找字段", "必须有一个查找关系",
                                            "必须有一个查找的值", "必须有一个查找逻辑"}));
    // The SQL fragments carry their own connector, so they can be joined as they stand. Text is
    // quoted and wrapped in wildcards, while the number goes in bare.
    EXPECT_EQ(dialog.GetWhereList(), (QStringList{"NAME Like '%ab c%' ESCAPE '\\'", " and AMOUNT >= 3"}));
    EXPECT_EQ(dialog.GetConditionText(), " 姓名 相似 ab c 并且 金额 大于等于 3");
    EXPECT_FALSE(dialog.GetAllData());

    // The list survives; removing the first condition leaves a fragment whose connector goes at OK.
    QString remaining;
    test::whenShown<TZWFindForm>([&](TZWFindForm* w) {
        // The remove button follows the selection: off without a selected row, on with one, and
        // off again after the removal although a condition is left in the list.
        EXPECT_FALSE(w->ClearButton->isEnabled());
        w->ListBox1->setCurrentRow(0);
        EXPECT_TRUE(w->ClearButton->isEnabled());
        w->ClearButton->click();
        EXPECT_FALSE(w->ClearButton->isEnabled());
        remaining = w->ListBox1->item(0)->text();
        w->SureButton->click();
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(remaining, " 并且 金额 大于等于 3");
    EXPECT_EQ(dialog.GetWhereList(), (QStringList{"AMOUNT >= 3"}));

    // F12 cancels: Execute() returns false and the conditions confirmed earlier stay as they were.
    test::whenShown<TZWFindForm>([](TZWFindForm* w) { QTest::keyClick(w->ComboBox1, Qt::Key_F12); });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.GetWhereList(), (QStringList{"AMOUNT >= 3"}));

    test::whenShown<TZWFindForm>([](TZWFindForm* w) {
        EXPECT_TRUE(w->AllDataButton->isVisible());
        w->AllDataButton->click();
    });
    // Asking for all data counts as a confirmation, but it empties the condition list, so callers
    // must look at GetAllData() and not take an empty list for a cancelled run.
    EXPECT_TRUE(dialog.Execute());
    EXPECT_TRUE(dialog.GetAllData());
    EXPECT_TRUE(dialog.GetWhereList().isEmpty());
}

TEST_F(FindDialogTest, PopUpTemplatesAndPickedValues)
{
    // Plays the part of the pick windows. The value is what the user sees and the id is what goes
    // into the SQL: a whole condition ending in "@" for STATUS, a plain key for the code field.
    dialog.PopupWindow = [](QString& value, QString& id, QString& fieldName) {
        if (fieldName == "STATUS") {
            value = "未归还";
            id = " (A.RETURN_DATE IS NULL)@";
        } else {
            value = "张三";
            id = "0_1";
        }
    };
    bool lockedEnabled = true;
    QString lockedText;
    test::whenShown<TZWFindForm>([&](TZWFindForm* w) {
        choose(w, "借阅日期", "大于等于");
        QTest::keyClicks(w->DateEdit, "2000-08-08");
        w->DownButton->click();
        choose(w, "状态", {});
        w->DateEdit->DoButtonClick();
        w->AndButton->setChecked(true);
        w->DownButton->click();
        // Read after the picked condition was added. A mere choice of this field leaves the
        // relation box enabled, as KindsSetUpTheirEditors checks.
        lockedEnabled = w->ComboBox2->isEnabled();
        lockedText = w->ComboBox2->currentText();
        choose(w, "代码", "等于");
        w->DateEdit->DoButtonClick();
        // A picked text belongs to its id, so changing it makes the add fail with a message.
        // Putting 张三 back restores the match, and the condition is taken with id 0_1.
        w->DateEdit->setText("张三丰");
        w->DownButton->click();
        w->DateEdit->setText("张三");
        w->DownButton->click();
        w->SureButton->click();
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_FALSE(lockedEnabled);
    EXPECT_EQ(lockedText, "等于");
    EXPECT_EQ(dialogs.texts(), QStringList{"选择出来的值不能改变"});
    // The date is compared as one number: 10000 * 2000 + 100 * 8 + 8 = 20000808. The status
    // template loses its "@" and keeps its leading blank, hence two blanks after "and". The code
    // condition also gets "and" although the connector was chosen just once, for the status.
    EXPECT_EQ(dialog.GetWhereList(),
              (QStringList{"(10000 * EXTRACT(YEAR FROM DAY) +100 * EXTRACT(Month FROM DAY)) + EXTRACT(DAY FROM DAY) >= "
                           "20000808",
                           " and  (A.RETURN_DATE IS NULL)", " and CODE = '0_1'"}));
    EXPECT_EQ(dialog.GetConditionText(), " 借阅日期 大于等于 2000-08-08 并且  状态 等于 未归还 并且 代码 等于 张三");
}

TEST_F(FindDialogTest, KindsSetUpTheirEditors)
{
    test::whenShown<TZWFindForm>([](TZWFindForm* w) {
        choose(w, "年月", {});
        EXPECT_TRUE(w->YearEdit->isVisible());
        EXPECT_TRUE(w->MonthEdit->isVisible());
        EXPECT_FALSE(w->TextEdit->isVisible());
        EXPECT_EQ(w->Label3->text(), "查找年份");
        choose(w, "类别", {});
        EXPECT_TRUE(w->ComboBox3->isVisible());
        // The empty entry between the two semicolons is dropped.
        EXPECT_EQ(items(w->ComboBox3), (QStringList{"甲", "乙", "丙"}));
        EXPECT_EQ(w->ComboBox2->itemText(0), "等于");
        choose(w, "姓名", {});
        EXPECT_EQ(w->ComboBox2->itemText(0), "相似");
        EXPECT_EQ(w->TextEdit->EditType, etString);
        choose(w, "金额", {});
        EXPECT_EQ(w->TextEdit->EditType, etFloat);
        choose(w, "状态", {});
        // The status can't be typed, so its value has to come from the pick window. The relation
        // starts at 等于 but is not locked yet.
        EXPECT_TRUE(w->DateEdit->IsReadOnly());
        EXPECT_EQ(w->ComboBox2->currentText(), "等于");
        EXPECT_TRUE(w->ComboBox2->isEnabled());
        w->reject();
    });
    EXPECT_FALSE(dialog.Execute());
}

TEST_F(FindDialogTest, ValueListsAndTheDatePicker)
{
    TFieldsDataArray fields = sampleFields();
    fields.push_back(field("GRADE", "年级", "C", "S"));
    dialog.SetFieldsData(fields);
    QString askedFor;
    // The value arrives holding the field name, which tells the callback whose list is wanted, and
    // the callback fills the box itself.
    dialog.SelectSQL = [&askedFor](QString& value, QComboBox* box) {
        askedFor = value;
        box->addItems({"一年级", "二年级"});
    };
    QString picked;
    test::whenShown<TZWFindForm>([&](TZWFindForm* w) {
        choose(w, "年级", "等于");
        EXPECT_EQ(items(w->ComboBox3), (QStringList{"一年级", "二年级"}));
        w->ComboBox3->setCurrentIndex(1);
        w->DownButton->click();
        choose(w, "借阅日期", "等于");
        w->DateEdit->setText("2001-02-03");
        // Registered inside the outer callback and before the Return key, because that key opens
        // the picker and the test gets control back after it closes. The picker starts from the
        // date in the editor, and its OK writes the new one back as 2002-03-04.
        test::whenShown<TDateForm>([](TDateForm* picker) {
            EXPECT_EQ(picker->windowTitle(), "日期选择窗口");
            EXPECT_EQ(picker->Date(), QDate(2001, 2, 3));
            picker->SetDate(QDate(2002, 3, 4));
            picker->button_ok->click();
        });
        w->DateEdit->setFocus();
        QTest::keyClick(w->DateEdit, Qt::Key_Return);
        picked = w->DateEdit->text();
        w->reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(askedFor, "GRADE");
    EXPECT_EQ(picked, "2002-03-04");
    // A condition added before the window was rejected is still in the list: Execute() returning
    // false does not undo additions.
    EXPECT_EQ(dialog.GetWhereList(), QStringList{"GRADE = '二年级'"});
}

// Checks no values: it fills the window with two conditions joined by "or" and writes its picture
// to a fixed path under /tmp.
TEST_F(FindDialogTest, TheWindowAsSeen)
{
    test::whenShown<TZWFindForm>([](TZWFindForm* w) {
        choose(w, "姓名", "相似");
        w->TextEdit->setText("张");
        w->DownButton->click();
        w->OrButton->setChecked(true);
        choose(w, "借阅日期", "大于等于");
        w->DateEdit->setText("2000-08-08");
        w->DownButton->click();
        w->grab().save(QStringLiteral("/tmp/find_form.png"));
        w->reject();
    });
    dialog.Execute();
}

TEST(FindSimpleDialogTest, OneConditionPerRun)
{
    ScriptedDialogs dialogs;
    TFindSimpleFormDialog dialog;
    dialog.SetFieldsData(sampleFields());
    dialog.AllDataSql = "SELECT * FROM USERS";
    dialog.Language = TLanguage::BIG5;
    int pointSize = 0;
    test::whenShown<TZWFindSimpleForm>([&](TZWFindSimpleForm* w) {
        pointSize = w->font().pointSize();
        choose(w, "姓名", "等于");
        // Of this text just O'Brien reaches the SQL, with its quote doubled to keep the literal
        // closed.
        w->TextEdit->setText("一;O'Brien?");
        QTest::keyClick(w->TextEdit, Qt::Key_F3);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(pointSize, 11);
    EXPECT_EQ(dialog.GetWhereText(), "NAME = 'O''Brien'");
    test::whenShown<TZWFindSimpleForm>([](TZWFindSimpleForm* w) {
        choose(w, "金额", "小于等于");
        // A number goes into the SQL unquoted, so text that is not a number must be refused. The
        // window stays open, and 12.5 is then accepted, replacing the name condition of the first
        // run.
        w->TextEdit->setText("1 OR 1=1");
        w->SureButton->click();
        w->TextEdit->setText("12.5");
        w->SureButton->click();
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.GetWhereText(), "AMOUNT <= 12.5");
    EXPECT_EQ(dialogs.texts(), QStringList{"查找的值必须是一个数字"});
    test::whenShown<TZWFindSimpleForm>([](TZWFindSimpleForm* w) {
        w->grab().save(QStringLiteral("/tmp/find_simple.png"));
        w->AllDataButton->click();
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_TRUE(dialog.GetAllData());
    // Unlike the full dialog, this one keeps its last condition when all data is asked for, so
    // GetAllData() has to be consulted first.
    EXPECT_EQ(dialog.GetWhereText(), "AMOUNT <= 12.5");
}

} // namespace
