// TFindStatusForm: the lending-status chooser ("已归还" or "未归还").
#pragma once

#include "platform/ui/SetUpDialog.h"

class QLabel;
class QPushButton;
class TZWComboBox;

class TFindStatusForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TFindStatusForm(QWidget* parent = nullptr);

    QLabel* Label1;
    TZWComboBox* ZWComboBox1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void Button_okClick();

protected:
    void FormShow() override;
};

// The status chooser parts both status windows share: label, drop-down list and the two
// buttons; a blank choice is refused with "必须选择状态".
void BuildStatusChooser(QDialog* window, QLabel*& label, TZWComboBox*& comboBox, QPushButton*& ok, QPushButton*& close);
// Confirms the window unless the choice is blank.
void ConfirmStatusChoice(QDialog* window, TZWComboBox* comboBox);
