// The password window: its refusals with their focus, the stored hash, and the logon after it.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "ShellTestBase.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Aliases.h"
#include "shell/LogonFormUnit.h"
#include "shell/PasswordChangeFormUnit.h"
#include "shell/PasswordHashUnit.h"

using namespace Qt::StringLiterals;

namespace {

// What the three password fields held when the window was closed; the window is gone soon after.
class TextsAtClose : public QObject {
public:
    // An event filter sees the Close event before the window's own handler does, so the texts are
    // those the form holds as the close begins. The tests expect the new passwords to be empty by
    // then, which means they must be emptied before the close is asked for.
    explicit TextsAtClose(TPasswordChangeForm* form) : form_(form) { form->installEventFilter(this); }
    bool closed = false;
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the first Close counts; a later one would overwrite the texts.
        if (watched == form_ && event->type() == QEvent::Close && !closed) {
            closed = true;
            texts = {form_->ZWEdit1->text(), form_->ZWEdit2->text(), form_->ZWEdit3->text()};
        }
        // False lets the event travel on, so the window really closes.
        return false;
    }

private:
    // Not owned. The watcher may outlive the form, and the pointer is followed only while the form
    // is receiving an event.
    TPasswordChangeForm* form_;
};

// Starts each test with one ordinary user, U01, whose password is old1.
class PasswordChangeFormTest : public test::ShellDatabaseTest {
protected:
    void SetUp() override
    {
        addUser(u"U01"_s, u"张三"_s, u"old1"_s);
        // This sets the current-user globals only; no logon window runs and the password is not
        // checked.
        logOnAs(u"U01"_s, false);
    }
    // Asks the database each time, so a before and after comparison shows what was really stored.
    QString storedHash()
    {
        return SelectValue(db::MainDatabaseName, u"SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'U01'"_s);
    }
    // Tries a logon on a form that is neither shown nor executed. The result is set to -1 first,
    // which is neither Accepted (1) nor Rejected (0), so a form that merely stays open after a
    // refusal cannot pass for either.
    int logOn(const QString& user, const QString& password)
    {
        TLogonForm form;
        test::typeText(form.UserIDBox->lineEdit(), user);
        test::typeText(form.PasswordEdit, password);
        form.setResult(-1);
        QTest::keyClick(&form, Qt::Key_F3);
        return form.result();
    }
};

TEST_F(PasswordChangeFormTest, RefusalsNameTheFieldToMendAndChangeNothing)
{
    // The rows run in the order old, new, confirmation. Blanks count as empty. An empty
    // confirmation gives the same message as an empty new password but puts the focus on the third
    // field, while a mismatch such as new1 and new2 sends the user back to the second.
    const struct {
        const char16_t* oldText;
        const char16_t* newText;
        const char16_t* confirmText;
        const char16_t* message;
        TPasswordField focus;
    } cases[] = {
        {u"  ", u"new1", u"new1", u"必须输入老口令", pfOld},
        {u"wrong", u"new1", u"new1", u"错误的老口令", pfOld},
        {u"old1", u" ", u"new1", u"必须输入新口令", pfNew},
        {u"old1", u"new1", u"", u"必须输入新口令", pfConfirm},
        {u"old1", u"new1", u"new2", u"新口令与确认的新口令不一致", pfNew},
    };
    const QString before = storedHash();
    for (const auto& c : cases) {
        auto* form = new TPasswordChangeForm;
        QPointer<TPasswordChangeForm> alive(form);
        form->show();
        form->ZWEdit1->setText(QString::fromUtf16(c.oldText));
        form->ZWEdit2->setText(QString::fromUtf16(c.newText));
        form->ZWEdit3->setText(QString::fromUtf16(c.confirmText));
        dialogs.clear();
        form->Button_ok->click();
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf16(c.message)});
        // Indexed by the focus value, so pfOld, pfNew and pfConfirm must stay 0, 1 and 2 in the
        // order of the fields.
        const TZWEdit* expected[] = {form->ZWEdit1, form->ZWEdit2, form->ZWEdit3};
        EXPECT_EQ(form->focusWidget(), expected[c.focus]) << QString::fromUtf16(c.message).toStdString();
        EXPECT_TRUE(alive);
        EXPECT_EQ(storedHash(), before);
        // A refused form stays open and alive, so the test has to delete it.
        delete form;
    }
}

TEST_F(PasswordChangeFormTest, ASuccessfulChangeStoresTheTrimmedHashAndTheLogonFollowsIt)
{
    auto* form = new TPasswordChangeForm;
    QPointer<TPasswordChangeForm> alive(form);
    form->show();
    EXPECT_EQ(form->windowTitle(), u"用户口令修改窗口"_s);
    EXPECT_EQ(form->ZWEdit1->echoMode(), QLineEdit::Password);
    // The blanks are deliberate: " old1 " must match the stored old1, and " new1 " must equal the
    // confirmation new1.
    form->ZWEdit1->setText(u" old1 "_s);
    form->ZWEdit2->setText(u" new1 "_s);
    form->ZWEdit3->setText(u"new1"_s);
    TextsAtClose atClose(form);
    // F3 goes to an edit, not to the button, so the key has to work while the user is still
    // typing.
    QTest::keyClick(form->ZWEdit3, Qt::Key_F3);
    EXPECT_EQ(dialogs.texts(), QStringList{u"口令改变成功"_s});
    EXPECT_TRUE(atClose.closed);
    EXPECT_EQ(atClose.texts, (QStringList{u" old1 "_s, QString(), QString()})) << "the new passwords emptied";
    // No event loop runs here, so the deferred deletion has to be delivered by hand before the
    // pointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    const QString hash = storedHash();
    EXPECT_FALSE(hash.contains(u"new1"_s));
    EXPECT_TRUE(PasswordMatches(u"new1"_s, hash));

    dialogs.clear();
    EXPECT_EQ(logOn(u"U01"_s, u"new1"_s), QDialog::Accepted);
    // Only acceptance is ruled out, because a refusal may leave the -1 in place.
    EXPECT_NE(logOn(u"U01"_s, u"old1"_s), QDialog::Accepted);
}

TEST_F(PasswordChangeFormTest, CloseEmptiesTheNewPasswordsAndStoresNothing)
{
    auto* form = new TPasswordChangeForm;
    QPointer<TPasswordChangeForm> alive(form);
    form->show();
    const QString before = storedHash();
    form->ZWEdit1->setText(u"old1"_s);
    form->ZWEdit2->setText(u"new1"_s);
    form->ZWEdit3->setText(u"new1"_s);
    TextsAtClose atClose(form);
    // All three fields are valid here, so the unchanged hash is due to F4 and not to a refusal.
    QTest::keyClick(form->ZWEdit1, Qt::Key_F4);
    EXPECT_TRUE(atClose.closed);
    EXPECT_EQ(atClose.texts, (QStringList{u"old1"_s, QString(), QString()})) << "the new passwords emptied";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_EQ(storedHash(), before);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(PasswordChangeFormTest, EnterMovesOnAndPressesOkOnIt)
{
    TPasswordChangeForm form;
    form.show();
    // Keyboard focus takes effect in the active window, so the form is activated before the focus
    // is moved.
    QApplication::setActiveWindow(&form);
    form.ZWEdit1->setFocus();
    QTest::keyClick(form.ZWEdit1, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.ZWEdit2);
    form.Button_ok->setFocus();
    // The old password is still empty, so its refusal is the proof that Enter pressed the button.
    QTest::keyClick(form.Button_ok, Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{u"必须输入老口令"_s});
}

} // namespace
