// TPasswordChangeForm, "用户口令修改窗口": the logged-on user changes the password, giving the
// old one first. The new one is stored only as its hash.
#pragma once

#include <QString>

#include "framework/forms/ZWBaseFormUnit.h"

class QKeyEvent;
class QPushButton;
class TZWEdit;

// Which edit a refusal sends the focus to.
enum TPasswordField { pfNone = -1, pfOld, pfNew, pfConfirm };

struct TPasswordCheck {
    QString Message; // empty when the change may be stored
    TPasswordField Focus = pfNone;
};

// Checks the typed texts (trimmed) against the user's stored hash, in the window's order.
TPasswordCheck CheckPasswordChange(const QString& oldText, const QString& newText, const QString& confirmText,
                                   const QString& storedHash);
// Stores the hash of the trimmed password in the user's row; false when no row was changed or
// the statement failed.
bool StoreUserPassword(const QString& userId, const QString& password);

class TPasswordChangeForm : public TZWBaseForm {
    Q_OBJECT
public:
    explicit TPasswordChangeForm(QWidget* owner = nullptr);

    TZWEdit* ZWEdit1; // 老口令
    TZWEdit* ZWEdit2; // 新口令
    TZWEdit* ZWEdit3; // 确认新口令
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormShow() override;
    void FormKeyDown(QKeyEvent* event);
    void Button_okClick();
    void Button_CloseClick();

private:
    TZWEdit* edit(TPasswordField field) const;
};
