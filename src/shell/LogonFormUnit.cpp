// The logon dialog.
#include "shell/LogonFormUnit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWRegistryUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/ui/Guarded.h"
#include "shell/DialogKeysUnit.h"
#include "shell/PasswordHashUnit.h"

using namespace Qt::StringLiterals;

// Asks for a user and a password, compares them with the active rows of SYS_USER_TABLE and ends
// with Accepted or Rejected. The constructor makes the controls, ties the buttons and keys to the
// two click handlers, and calls FormCreate last because that fills controls which must already
// exist. ButtonOKClick hands the input to LogOn, which writes the current user's global state only
// on a match. Failed tries are counted in failures_ for the life of the dialog.
TLogonForm::TLogonForm(QWidget* owner) : ui::SetUpDialog(owner)
{
    setWindowTitle(u"用户登陆窗口"_s);
    setFixedSize(360, 190);
    Image1 = new QLabel(u"Morvessa"_s, this);
    Image1->setStyleSheet(u"color: blue; font-weight: bold; font-size: 16px"_s);
    LongNameLabel = new QLabel(this);
    LongPasswordLabel = new QLabel(this);
    UserIDBox = new TZWComboBox(this);
    // The list offers names only; the box is editable so that a user id can be typed as well.
    UserIDBox->setEditable(true);
    UserIDBox->SetEditType(etString);
    PasswordEdit = new TZWEdit(this);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    ButtonOK = new QPushButton(u"确定[F3]"_s, this);
    ButtonCancel = new QPushButton(u"取消[F4]"_s, this);
    LongNameLabel->setBuddy(UserIDBox);
    LongPasswordLabel->setBuddy(PasswordEdit);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Image1, 0, 0, 2, 1);
    layout->addWidget(LongNameLabel, 0, 1);
    layout->addWidget(UserIDBox, 0, 2, 1, 2);
    layout->addWidget(LongPasswordLabel, 1, 1);
    layout->addWidget(PasswordEdit, 1, 2, 1, 2);
    layout->addWidget(ButtonOK, 2, 2);
    layout->addWidget(ButtonCancel, 2, 3);
    ui::connectGuarded(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    ui::connectGuarded(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
    InstallDialogKeys(this, {UserIDBox, PasswordEdit},
                      {{Qt::Key_F3, ButtonOK}, {Qt::Key_F4, ButtonCancel}, {Qt::Key_Escape, ButtonCancel}});
    FormCreate();
}

void TLogonForm::FormCreate()
{
    UserIDBox->SetLookColors(EditColor, FocusColor);
    PasswordEdit->SetLookColors(EditColor, FocusColor);
    LongNameLabel->setText(u"用户名称"_s);
    LongPasswordLabel->setText(u"用户口令"_s);
    // An editable combo box does not take its name from its label.
    UserIDBox->setAccessibleName(LongNameLabel->text());
    const auto users = OpenSql(db::MainDatabaseName, u"SELECT  USE_NAME from SYS_USER_TABLE WHERE STOP_RIGHT ='有效'"_s);
    FillComboItems(UserIDBox, *users, u"USE_NAME"_s);
    // No entry is preselected and the text is blank, so the user has to pick or type a name before
    // LogOn will look at the table.
    UserIDBox->setCurrentIndex(-1);
    UserIDBox->setEditText(QString());
}

void TLogonForm::FormShow() { UserIDBox->setFocus(); }

bool TLogonForm::LogOn(const QString& userText, const QString& password)
{
    // Empty input or a password of a form that is not accepted is refused before any statement
    // runs; the caller counts it as a failure like any other.
    if (userText.isEmpty() || !IsValidPassword(password))
        return false;
    db::Statement users(db::Database::named(db::MainDatabaseName),
                        u"SELECT USE_ID, USE_NAME, USE_PASSWORD, SYS_USER FROM SYS_USER_TABLE "
                        "WHERE (USE_ID = :USER_ID OR USE_NAME = :USER_TEXT) AND STOP_RIGHT = '有效'"_s);
    // Ids are stored in upper case, whatever case they are typed in; names as typed.
    users.bind(u"USER_ID"_s, userText.toUpper());
    users.bind(u"USER_TEXT"_s, userText);
    // One text can match several rows, for instance as the id of one user and the name of another.
    // A wrong password therefore moves on to the next row instead of ending the search, and the
    // first row whose password matches wins.
    while (users.step()) {
        if (!PasswordMatches(password, users.text(2)))
            continue;
        // The column numbers follow the SELECT list: 0 id, 1 name, 2 password, 3 administrator
        // mark. A change to that list must be carried over here.
        CurrentUserId = users.text(0);
        CurrentUserName = users.text(1);
        IsAdministrator = users.text(3) == u"是"_s;
        CurrentImeName = ReadRegistryString(ImeNameValue);
        return true;
    }
    return false;
}

void TLogonForm::ButtonOKClick()
{
    if (LogOn(UserIDBox->currentText().trimmed(), TypedPassword(PasswordEdit->text()))) {
        done(QDialog::Accepted);
        return;
    }
    // With AllowedFailures at 3, the first three failures find 0, 1 and 2 here, warn and leave the
    // dialog open. The fourth finds 3, so it falls through to the last message and the rejection.
    if (failures_ < AllowedFailures) {
        ++failures_;
        ShowWarningBox(u"错误的用户编号或错误的口令"_s);
        UserIDBox->setFocus();
        return;
    }
    ShowWarningBox(u"您可能是非法的用户,不能登陆系统"_s);
    done(QDialog::Rejected);
}

void TLogonForm::ButtonCancelClick() { done(QDialog::Rejected); }
