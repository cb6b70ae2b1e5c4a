// TSetStatusForm: the record-status chooser. The caller adds the states and sets the record's
// present state; the chooser then proposes the other one.
#pragma once

#include <QString>

#include "platform/ui/SetUpDialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TZWComboBox;

class TSetStatusForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TSetStatusForm(QWidget* parent = nullptr);

    QString CurrentStatus;
    QLabel* Label1;
    TZWComboBox* ZWComboBox1;
    QCheckBox* CheckBox1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void Button_okClick();

protected:
    void FormShow() override;
};
