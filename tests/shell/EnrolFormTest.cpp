// The first-run set-up: its six refusals, then the administrator, his rights, the school kind,
// the numbering settings, the confirmation and the report catalogue.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "ShellTestBase.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWRegistryUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "platform/db/Statement.h"
#include "shell/EnrolFormUnit.h"
#include "shell/PasswordHashUnit.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

// googletest builds a new fixture object for each test, so the form and the run counter start
// fresh every time. The tests type into the form, drive it by key or click, then read the outcome
// back from the database, the recorded dialogs and the logon globals.
class EnrolFormTest : public test::ShellDatabaseTest {
protected:
    void SetUp() override
    {
        // Stands in for the numbering step and counts its runs: 0 after the refusals, 1 after a
        // completed set-up.
        form.RunNumberingSettings = [this] { ++numberingRuns; };
        form.show();
    }

    // The parameters follow the order in which the checks come, not the numbers of the controls:
    // the id goes to ZWEdit4 and the name to ZWEdit5, while the password and its confirmation go
    // to ZWEdit2 and ZWEdit3.
    void fill(const QString& company, const QString& id, const QString& name, const QString& password,
              const QString& confirmation)
    {
        const std::pair<TZWEdit*, QString> texts[] = {
            {form.ZWEdit1, company}, {form.ZWEdit4, id}, {form.ZWEdit5, name}, {form.ZWEdit2, password}, {form.ZWEdit3, confirmation}};
        for (const auto& [edit, text] : texts) {
            // The refusal test fills the same form six times, so the previous row's text has to go
            // first.
            edit->clear();
            test::typeText(edit, text);
        }
    }
    // Completes the set-up choosing the school kind (1 or 2).
    void complete(int kind)
    {
        // Must be registered before F3 is pressed, because the picker is answered while keyClick
        // is still running; callers read the result as soon as this method returns. Kind 1 selects
        // item 0, kind 2 item 1.
        test::whenShown<TSelectItemForm>([kind](TSelectItemForm* picker) {
            picker->RadioGroup->SetItemIndex(kind - 1);
            picker->Button_ok->click();
        });
        // -1 is neither Accepted (1) nor Rejected (0), so whatever the tests read afterwards was
        // set by this run.
        form.setResult(-1);
        QTest::keyClick(&form, Qt::Key_F3);
    }
    // Gives one string per row with the columns joined by '|', as in "B02|2|2"; a null column
    // reads NULL.
    QStringList rows(const QString& sql) { return test::rowTexts(database(), sql, u"NULL"_s); }

    TEnrolForm form;
    int numberingRuns = 0;
};

TEST_F(EnrolFormTest, TheSixChecksComeInOrderAndFocusTheirControl)
{
    // Blanks alone count as missing for the company and the name. Two rows also settle which
    // message wins: with both passwords empty the password is asked for, not the confirmation, and
    // with "1" against an empty confirmation the missing confirmation is reported, not the
    // mismatch.
    const struct {
        const char16_t* texts[5];
        const char16_t* message;
        // A pointer to member lets the table name a control without a form; form.*c.focus turns it
        // into the control of this test's form.
        TZWEdit* TEnrolForm::*focus;
    } cases[] = {
        {{u" ", u"A01", u"王", u"1", u"1"}, u"必须输入企业名称", &TEnrolForm::ZWEdit1},
        {{u"实验小学", u"", u"王", u"1", u"1"}, u"必须输入用户编号", &TEnrolForm::ZWEdit4},
        {{u"实验小学", u"A01", u"  ", u"1", u"1"}, u"必须输入用户姓名", &TEnrolForm::ZWEdit5},
        {{u"实验小学", u"A01", u"王", u"", u""}, u"必须输入用户口令", &TEnrolForm::ZWEdit2},
        {{u"实验小学", u"A01", u"王", u"1", u""}, u"必须确认用户口令", &TEnrolForm::ZWEdit3},
        {{u"实验小学", u"A01", u"王", u"1", u"2"}, u"口令确认错误", &TEnrolForm::ZWEdit2},
    };
    for (const auto& c : cases) {
        fill(QString::fromUtf16(c.texts[0]), QString::fromUtf16(c.texts[1]), QString::fromUtf16(c.texts[2]),
             QString::fromUtf16(c.texts[3]), QString::fromUtf16(c.texts[4]));
        // Starts from a known field, so in the rows that expect another control only the refusal
        // can have moved the focus there.
        form.ZWEdit1->setFocus();
        // Leaves just this row's message for the comparison below.
        dialogs.clear();
        form.Button_Ok->click();
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf16(c.message)});
        EXPECT_EQ(form.focusWidget(), form.*c.focus) << QString::fromUtf16(c.message).toStdString();
        EXPECT_TRUE(form.isVisible());
    }
    // Checked after all six refusals: none of them may have stored a user or reached the numbering
    // step.
    EXPECT_TRUE(rows(u"SELECT USE_ID FROM SYS_USER_TABLE"_s).isEmpty());
    EXPECT_EQ(numberingRuns, 0);
}

TEST_F(EnrolFormTest, ACompletedSetUpCreatesTheAdministratorAndLogsHimOn)
{
    // Another user's rights and the school's departments must survive the set-up.
    addUser(u"B02"_s, u"李老师"_s, u"abc"_s);
    // This row must come back unchanged as "B02|2|2" below.
    grantBrowse(u"B02"_s, 2, 2);
    grantBrowse(u"A01"_s, 3, 9);  // a leftover row of the new administrator's id goes
    database().exec(u"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID) VALUES ('G001001', '教务处', 'G001')"_s);
    database().exec(u"INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_ID, PRINT_NAME, PRINT_TYPE) "
                    "VALUES ('ArchiveForm', '200800000007', '我的档案报表', 'M')"_s);
    // The id typed in lower case is stored, shown and logged on in upper case.
    fill(u"实验小学"_s, u"a01"_s, u"王老师"_s, u" pass1 "_s, u"pass1"_s);
    // Kind 1 is the primary school, which is stored below as the setting 小学 = 是.
    complete(1);

    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(numberingRuns, 1);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.last().caption, u"提示信息"_s);
    EXPECT_EQ(dialogs.last().text, u"您的用户名称是：王老师\n\r用户编号是：A01"_s);

    const QStringList user = rows(u"SELECT USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, CREATE_NAME FROM SYS_USER_TABLE WHERE USE_ID = 'A01'"_s);
    EXPECT_EQ(user, QStringList{u"A01|王老师|是|有效|王老师"_s});
    // value(0) gives an empty string if the user row is missing, so the match below fails instead
    // of the test crashing. The password was typed as " pass1 " and matches without its blanks.
    const QString hash = rows(u"SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'A01'"_s).value(0);
    EXPECT_TRUE(PasswordMatches(u"pass1"_s, hash));
    EXPECT_FALSE(hash.contains(u"pass1"_s));

    // Counts only the rows in which all seven rights are granted; the total below must be the same
    // 15, so no row lacks a right.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'A01' AND ADD_RIGHT = '是' AND EDIT_RIGHT = '是' "
                   "AND DELETE_RIGHT = '是' AND BROWSE_RIGHT = '是' AND PRINT_RIGHT = '是' AND VERIFY_RIGHT = '是' "
                   "AND CURRENCY_RIGHT = '是'"_s),
              QStringList{u"15"_s});
    // Had the leftover 3/9 row stayed beside the 15 new ones, this would be 16.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'A01'"_s), QStringList{u"15"_s});
    EXPECT_EQ(rows(u"SELECT USE_ID, COMPOSE_ID, PROGRAM_ID FROM SYS_RIGHT_TABLE WHERE USE_ID = 'B02'"_s),
              QStringList{u"B02|2|2"_s});
    // The school itself is G001; its department G001001 keeps its row.
    EXPECT_EQ(rows(u"SELECT COMPANY_ID, COMPANY_NAME FROM SYS_COMPANY_TABLE ORDER BY COMPANY_ID"_s),
              (QStringList{u"G001|实验小学"_s, u"G001001|教务处"_s}));
    EXPECT_EQ(GetSetting(u"小学"_s), u"是"_s);

    const QStringList catalogue = rows(u"SELECT PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE FROM SYS_PRINT_NAME_TABLE ORDER BY PRINT_ID"_s);
    // ASSERT stops the test here on a wrong size, since the checks below index up to 14. The row
    // inserted beforehand is one of the 15: its id belongs to the catalogue, so set-up adds the
    // other 14.
    ASSERT_EQ(catalogue.size(), 15);
    EXPECT_EQ(catalogue[0], u"200700000007|StudentsForm1|学生资料报表|M"_s);
    EXPECT_EQ(catalogue[7], u"200700000014|SelectStudentsSubjectForm|学生考试成绩通知单|MD"_s);
    EXPECT_EQ(catalogue[8], u"200700000015|SelectStudentsSubjectForm|学生考试成绩单|MD"_s);
    EXPECT_EQ(catalogue[9], u"200800000007|ArchiveForm|我的档案报表|M"_s) << "a row already there is kept";
    EXPECT_EQ(catalogue[13], u"200800000011|QueryArchiveLendForm|档案借阅资料查询报表|M"_s);
    EXPECT_EQ(catalogue[14], u"200800000012|IntoArchiveForm|临时档案资料报表|M"_s);

    // Set-up logs the new administrator on by itself, without the logon dialog, so the globals
    // must already describe him.
    EXPECT_EQ(CurrentUserId, u"A01"_s);
    EXPECT_EQ(CurrentUserName, u"王老师"_s);
    EXPECT_TRUE(IsAdministrator);
    EXPECT_TRUE(SkipAutoBackup);
    EXPECT_EQ(CompanyName, u"实验小学"_s);
    EXPECT_TRUE(CurrentImeName.isEmpty());
    EXPECT_TRUE(ReadRegistryString(ImeNameValue).isEmpty());
}

// Runs the set-up twice on one database, with the same id but another name, password, company and
// school kind.
TEST_F(EnrolFormTest, ASecondSetUpReplacesTheUserAndAddsNoCatalogueRowTwice)
{
    fill(u"实验小学"_s, u"A01"_s, u"王老师"_s, u"pass1"_s, u"pass1"_s);
    complete(1);
    TEnrolForm again;
    // The counter set in SetUp belongs to the fixture's form only; this second form needs a hook
    // of its own.
    again.RunNumberingSettings = [] {};
    again.show();
    const std::pair<TZWEdit*, QString> texts[] = {
        {again.ZWEdit1, u"实验中学"_s}, {again.ZWEdit4, u"A01"_s}, {again.ZWEdit5, u"张老师"_s}, {again.ZWEdit2, u"p2"_s}, {again.ZWEdit3, u"p2"_s}};
    for (const auto& [edit, text] : texts)
        test::typeText(edit, text);
    test::whenShown<TSelectItemForm>([](TSelectItemForm* picker) {
        // Item 1 is the second school kind, so the setting turns from 是 to 否.
        picker->RadioGroup->SetItemIndex(1);
        picker->Button_ok->click();
    });
    again.Button_Ok->click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    // No WHERE clause here or in the counts below, so a row left over from the first run would
    // show.
    EXPECT_EQ(rows(u"SELECT USE_ID, USE_NAME FROM SYS_USER_TABLE"_s), QStringList{u"A01|张老师"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE"_s), QStringList{u"15"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM SYS_RIGHT_TABLE"_s), QStringList{u"15"_s});
    EXPECT_EQ(rows(u"SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE"_s), QStringList{u"实验中学"_s});
    EXPECT_EQ(GetSetting(u"小学"_s), u"否"_s);
}

// All five fields are valid, so only the cancel key can account for the empty user table.
TEST_F(EnrolFormTest, CloseEndsWithCancelAndWritesNothing)
{
    fill(u"实验小学"_s, u"A01"_s, u"王老师"_s, u"pass1"_s, u"pass1"_s);
    // A new dialog's result is already 0, which equals Rejected; without the -1 the check below
    // would pass even if F4 did nothing.
    form.setResult(-1);
    QTest::keyClick(&form, Qt::Key_F4);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(rows(u"SELECT USE_ID FROM SYS_USER_TABLE"_s).isEmpty());
}

} // namespace
