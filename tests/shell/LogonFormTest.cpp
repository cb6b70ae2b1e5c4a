// The logon dialog: by id or name, stopped users refused, the fourth failure ends it; and the
// password hashes it checks against.
#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "ShellTestBase.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/ui/Application.h"
#include "shell/LogonFormUnit.h"
#include "shell/PasswordHashUnit.h"
#include "shell/ShowExceptionUnit.h"

using namespace Qt::StringLiterals;

namespace {

// The tests build their forms themselves, after SetUp has added the users, because the form's user
// list is already filled before it is shown.
class LogonFormTest : public test::ShellDatabaseTest {
protected:
    // One user for each case: A01 is the administrator, B02 has A01's id as his name, C03 is
    // stopped and D04 has no password.
    void SetUp() override
    {
        addUser(u"A01"_s, u"王老师"_s, u"secret"_s, true);
        addUser(u"B02"_s, u"A01"_s, u"other"_s);  // a name that is another user's id
        addUser(u"C03"_s, u"李停用"_s, u"stopped"_s, false, u"停用"_s);
        addUser(u"D04"_s, u"无口令"_s, QString());
    }

    // Types the texts and presses F3; answers whether the dialog accepted.
    int logOn(TLogonForm& form, const QString& user, const QString& password)
    {
        // Emptied first, since one form may take several attempts in a row.
        form.UserIDBox->setEditText(QString());
        form.PasswordEdit->clear();
        test::typeText(form.UserIDBox->lineEdit(), user);
        test::typeText(form.PasswordEdit, password);
        // A refused attempt that leaves the dialog open therefore answers -1, and Rejected means
        // that this very attempt ended it.
        form.setResult(-1);
        QTest::keyClick(&form, Qt::Key_F3);
        return form.result();
    }
};

TEST_F(LogonFormTest, TheListHoldsTheActiveUsersAndFocusStartsThere)
{
    TLogonForm form;
    QStringList names;
    for (int i = 0; i < form.UserIDBox->count(); ++i)
        names << form.UserIDBox->itemText(i);
    // The list shows names, not ids: the "A01" here is B02's name. The stopped C03 is left out.
    EXPECT_EQ(names, (QStringList{u"王老师"_s, u"A01"_s, u"无口令"_s}));
    EXPECT_EQ(form.windowTitle(), u"用户登陆窗口"_s);
    EXPECT_EQ(form.PasswordEdit->echoMode(), QLineEdit::Password);
    form.show();
    QApplication::setActiveWindow(&form);
    // hasFocus() needs an active window, which not every platform grants, so the form's own record
    // of its focus widget counts as well.
    EXPECT_TRUE(form.UserIDBox->hasFocus() || form.focusWidget() == form.UserIDBox->lineEdit());
    // Enter in the user box only moves on to the password; it does not log on.
    QTest::keyClick(form.UserIDBox->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.PasswordEdit);
}

TEST_F(LogonFormTest, ByIdOrByNameAndTheFirstWhosePasswordMatches)
{
    // In the last row "A01" fits two users: as an id it finds the administrator, whose password is
    // "secret", and as a name it finds B02. The password "other" decides for B02.
    const struct {
        const char16_t* user;
        const char16_t* password;
        const char16_t* id;
        bool administrator;
    } cases[] = {
        {u"A01", u"secret", u"A01", true},     // by id
        {u"a01", u"secret", u"A01", true},     // by id typed in lower case
        {u"王老师", u"secret", u"A01", true},  // by name
        {u" A01 ", u" other ", u"B02", false}, // by name, which is also an id; blanks trimmed
    };
    for (const auto& c : cases) {
        TLogonForm form;
        EXPECT_EQ(logOn(form, QString::fromUtf16(c.user), QString::fromUtf16(c.password)), QDialog::Accepted);
        EXPECT_EQ(CurrentUserId, QString::fromUtf16(c.id));
        EXPECT_EQ(IsAdministrator, c.administrator);
    }
    // Still holds the last row's user, B02, whose name is A01.
    EXPECT_EQ(CurrentUserName, u"A01"_s);
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(LogonFormTest, StoppedUsersAndWrongPasswordsFailAndTheFourthFailureEndsIt)
{
    TLogonForm form;
    // Each attempt fails for its own reason: a stopped user with his right password, a wrong
    // password, a user without a password who types none, and a text that merely begins with the
    // right password.
    const std::pair<const char16_t*, const char16_t*> attempts[] = {
        {u"C03", u"stopped"}, {u"A01", u"wrong"}, {u"D04", u""}, {u"A01", u"secret secret"}};
    for (const auto& [user, password] : attempts)
        logOn(form, QString::fromUtf16(user), QString::fromUtf16(password));
    // The first three refusals read the same, so a stopped user is not told apart from a wrong
    // password; the fourth has its own text and closes the dialog.
    EXPECT_EQ(dialogs.texts(), (QStringList{u"错误的用户编号或错误的口令"_s, u"错误的用户编号或错误的口令"_s,
                                            u"错误的用户编号或错误的口令"_s, u"您可能是非法的用户,不能登陆系统"_s}));
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(CurrentUserId.isEmpty());
}

TEST_F(LogonFormTest, CancelKeysCloseWithCancelWhereverTheFocusIs)
{
    for (Qt::Key key : {Qt::Key_F4, Qt::Key_Escape}) {
        // Two keys and two places for the focus make four runs, each on a new form.
        for (bool inCombo : {false, true}) {
            TLogonForm form;
            form.show();
            form.setResult(-1);
            // In the combo box F4 would otherwise open its list.
            QTest::keyClick(inCombo ? static_cast<QWidget*>(form.UserIDBox->lineEdit()) : &form, key);
            EXPECT_EQ(form.result(), QDialog::Rejected);
            EXPECT_FALSE(form.UserIDBox->view()->isVisible());
        }
    }
}

// Needs no database, hence a plain TEST without the fixture.
TEST(PasswordHashTest, HashesAreSaltedAndOnlyTheRightPasswordMatches)
{
    const QString first = HashPassword(u"口令123"_s);
    const QString second = HashPassword(u"口令123"_s);
    EXPECT_NE(first, second) << "salted";
    // The encoded argon2id text carries its own salt and parameters, so checking a password takes
    // nothing but the stored string.
    EXPECT_TRUE(first.startsWith(u"$argon2id$"_s));
    EXPECT_FALSE(first.contains(u"口令123"_s));
    EXPECT_LE(first.size(), 128) << "fits USE_PASSWORD";
    EXPECT_TRUE(PasswordMatches(u"口令123"_s, first));
    EXPECT_FALSE(PasswordMatches(u"口令124"_s, first));
    EXPECT_FALSE(PasswordMatches(QString(), first));
    // An empty stored hash matches nothing, which is why D04 cannot log on.
    EXPECT_FALSE(PasswordMatches(u"口令123"_s, QString()));
    EXPECT_FALSE(PasswordMatches(u"口令123"_s, u"口令123"_s)) << "a clear text is never a match";
    // Twelve characters typed, ten left once TypedPassword has trimmed the blanks: ten is
    // accepted, the eleven below are not, and blanks alone trim to an empty password, which is
    // refused.
    EXPECT_TRUE(IsValidPassword(TypedPassword(u" 1234567890 "_s)));
    EXPECT_FALSE(IsValidPassword(u"12345678901"_s));
    EXPECT_FALSE(IsValidPassword(TypedPassword(u"   "_s)));
}

TEST_F(LogonFormTest, AFailingReadShowsTheReportersMessageAndTheWindowStaysOpen)
{
    // Without this the dialog text checked at the end would not come from ShowExceptionMessage.
    ui::Application::setReporter(ShowExceptionMessage);
    TLogonForm form;
    form.show();
    test::typeText(form.UserIDBox->lineEdit(), u"A01"_s);
    test::typeText(form.PasswordEdit, u"secret"_s);
    // Dropped only after the form is built, because filling the user list reads the users; this
    // way the logon's own query is the one that fails.
    database().exec(u"DROP TABLE SYS_USER_TABLE"_s);
    // Clicked outside any event: only the connection's catch boundary stops the error.
    EXPECT_NO_THROW(form.ButtonOK->click());
    // The reporter is application-wide and would stay for later tests. It is taken out before the
    // ASSERT below, which leaves the test at once when it fails.
    ui::Application::setReporter({});
    EXPECT_TRUE(form.isVisible());
    // The engine's text and the SQL go to the error log; the user reads Chinese only.
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].text, u"数据库操作错误"_s);
}

} // namespace
