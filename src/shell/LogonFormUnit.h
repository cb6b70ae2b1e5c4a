// TLogonForm, "用户登陆窗口": identifies the user by id or name and password and fills the user
// part of the run-time state. The fourth failure ends the dialog with Cancel.
#pragma once

#include "platform/ui/SetUpDialog.h"

class QLabel;
class QPushButton;
class TZWComboBox;
class TZWEdit;

class TLogonForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TLogonForm(QWidget* owner = nullptr);

    QLabel* Image1;
    QLabel* LongNameLabel;
    QLabel* LongPasswordLabel;
    TZWComboBox* UserIDBox;
    TZWEdit* PasswordEdit;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

    void FormCreate();
    void FormShow() override;
    void ButtonOKClick();
    void ButtonCancelClick();
    int Failures() const { return failures_; }

    static constexpr int AllowedFailures = 3;

protected:

private:
    // Fills the run-time state and answers true when the text names an active user whose
    // password matches.
    bool LogOn(const QString& userText, const QString& password);

    int failures_ = 0;
};
