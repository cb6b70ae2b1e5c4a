/*
 * Lets the logged-on user replace the password after proving the old one. The handler of "确定[F3]"
 * reads the stored hash, has the three typed texts checked against it, and then either shows the
 * refusal and moves the focus to the edit concerned, or stores the new hash and closes. The check
 * itself touches neither widgets nor database, so its caller passes in everything it needs. F3 and
 * F4 click the buttons, so keyboard and mouse take one path.
 */
#include "PasswordChangeFormUnit.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/ui/Guarded.h"
#include "shell/PasswordHashUnit.h"

using namespace Qt::StringLiterals;

// The first test that fails decides both message and focus, so the order of the tests matters:
// nothing about the new password is reported until the old one is proved. With the right old
// password, "abc" and "abc " pass, because all three texts are trimmed first; "abc" and "abd" are
// refused with the focus on pfNew.
TPasswordCheck CheckPasswordChange(const QString& oldText, const QString& newText, const QString& confirmText,
                                   const QString& storedHash)
{
    const QString oldPassword = TypedPassword(oldText);
    const QString newPassword = TypedPassword(newText);
    const QString confirmation = TypedPassword(confirmText);
    if (oldPassword.isEmpty())
        return {u"必须输入老口令"_s, pfOld};
    if (!PasswordMatches(oldPassword, storedHash))
        return {u"错误的老口令"_s, pfOld};
    if (newPassword.isEmpty())
        return {u"必须输入新口令"_s, pfNew};
    if (confirmation.isEmpty())
        return {u"必须输入新口令"_s, pfConfirm};
    if (newPassword != confirmation)
        return {u"新口令与确认的新口令不一致"_s, pfNew};
    return {};
}

// Trims the text itself, so a caller may pass the edit's raw content; the check trims the same
// way, which keeps the password that was checked and the one that is stored identical.
bool StoreUserPassword(const QString& userId, const QString& password)
{
    try {
        db::Statement update(db::Database::named(db::MainDatabaseName),
                             u"UPDATE SYS_USER_TABLE SET USE_PASSWORD = :USE_PASSWORD WHERE USE_ID = :USE_ID"_s);
        update.bind(u"USE_PASSWORD"_s, HashPassword(TypedPassword(password)));
        update.bind(u"USE_ID"_s, userId);
        // An unknown user id raises no error but changes 0 rows, so the count has to be tested as
        // well.
        return update.execute() == 1;
    } catch (const db::Error&) {
        return false;
    } catch (const std::runtime_error&) {
        // HashPassword raises this type when libsodium fails, which happens before the update is
        // executed, so the old hash stays in place.
        return false;
    }
}

TPasswordChangeForm::TPasswordChangeForm(QWidget* owner) : TZWBaseForm(owner)
{
    setObjectName(u"PasswordChangeForm"_s);
    setWindowTitle(u"用户口令修改窗口"_s);
    setFixedSize(300, 150);
    auto* layout = new QGridLayout(this);
    const std::pair<const char16_t*, TZWEdit**> rows[] = {
        {u"老口令", &ZWEdit1}, {u"新口令", &ZWEdit2}, {u"确认新口令", &ZWEdit3}};
    int row = 0;
    // Each pass fills one edit member through its slot pointer; the tab order below relies on all
    // three being set. The row counter ends at 3, the grid row of the buttons.
    for (const auto& [caption, slot] : rows) {
        auto* edit = new TZWEdit(this);
        edit->setObjectName(u"ZWEdit%1"_s.arg(row + 1));
        edit->setEchoMode(QLineEdit::Password);
        edit->SetMaxLength(10);
        auto* label = new QLabel(QString::fromUtf16(caption), this);
        label->setBuddy(edit);
        layout->addWidget(label, row, 0);
        layout->addWidget(edit, row, 1, 1, 2);
        *slot = edit;
        ++row;
    }
    Button_ok = new QPushButton(u"确定[F3]"_s, this);
    Button_ok->setObjectName(u"Button_ok"_s);
    Button_Close = new QPushButton(u"关闭[F4]"_s, this);
    Button_Close->setObjectName(u"Button_Close"_s);
    layout->addWidget(Button_ok, row, 1);
    layout->addWidget(Button_Close, row, 2);
    setTabOrder(ZWEdit1, ZWEdit2);
    setTabOrder(ZWEdit2, ZWEdit3);
    setTabOrder(ZWEdit3, Button_ok);
    setTabOrder(Button_ok, Button_Close);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    ui::connectGuarded(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
    // Enter on "确定[F3]" presses it, where elsewhere it moves on.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { ZWChild->EnterMove = now != Button_ok; });
    FormCreate();
    ZWChild->OnKeyDown = [this](QKeyEvent* event) { FormKeyDown(event); };
}

void TPasswordChangeForm::FormShow()
{
    TZWBaseForm::FormShow();
    for (TZWEdit* edit : {ZWEdit1, ZWEdit2, ZWEdit3})
        edit->SetLookColors(EditColor, FocusColor);
    ZWEdit1->setFocus();
}

void TPasswordChangeForm::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3) {
        Button_ok->click();
        event->accept();
    } else if (event->key() == Qt::Key_F4) {
        Button_Close->click();
        event->accept();
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == Button_ok) {
        // Works together with the focusChanged handler, which turns EnterMove off while this
        // button has the focus.
        Button_ok->click();
        event->accept();
    }
}

// Gives null for pfNone, and Button_okClick uses the result unchecked: a refusal with a message
// must therefore also name a field.
TZWEdit* TPasswordChangeForm::edit(TPasswordField field) const
{
    switch (field) {
    case pfOld: return ZWEdit1;
    case pfNew: return ZWEdit2;
    case pfConfirm: return ZWEdit3;
    case pfNone: break;
    }
    return nullptr;
}

void TPasswordChangeForm::Button_okClick()
{
    // Read anew at each press, so a second attempt is checked against the hash now in the row. An
    // empty result leads to a refusal, because PasswordMatches accepts no empty hash.
    const QString stored = SelectValue(db::MainDatabaseName,
                                       u"SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = :USE_ID"_s,
                                       {{u"USE_ID"_s, CurrentUserId}});
    const TPasswordCheck check = CheckPasswordChange(ZWEdit1->text(), ZWEdit2->text(), ZWEdit3->text(), stored);
    if (!check.Message.isEmpty()) {
        ShowWarningBox(check.Message);
        edit(check.Focus)->setFocus();
        return;
    }
    if (!StoreUserPassword(CurrentUserId, ZWEdit2->text())) {
        ShowWarningBox(u"口令改变过程发生错误"_s);
        ZWEdit2->setFocus();
        return;
    }
    ShowWarningBox(u"口令改变成功"_s);
    ZWEdit2->clear();
    ZWEdit3->clear();
    close();
}

void TPasswordChangeForm::Button_CloseClick()
{
    ZWEdit2->clear();
    ZWEdit3->clear();
    close();
}
