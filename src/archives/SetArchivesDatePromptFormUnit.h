// TSetArchivesDatePromptForm, "档案提醒字段选择设置窗口": which archive date column the start-up
// reminder watches (by its caption) and after how many days. Only OK confirms: the close box
// cancels, so nothing is stored from a dialog that was merely closed.
#pragma once

#include "platform/ui/SetUpDialog.h"

class QPushButton;
class TZWComboBox;
class TZWEdit;

class TSetArchivesDatePromptForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TSetArchivesDatePromptForm(QWidget* owner = nullptr);

    TZWComboBox* ZWDBComboBox1; // the date columns' captions, then two empty entries
    TZWEdit* ZWEdit1;           // days
    QPushButton* Button_ok;

    void FormShow() override;
    void Button_okClick();
};

// The archive window's "设置档案提醒字段": offers the layout's date columns and stores the
// reminder settings ("提醒字段", "提醒名称", "提醒天数") when the dialog is confirmed.
void SetArchiveDateReminder(QWidget* owner = nullptr);
