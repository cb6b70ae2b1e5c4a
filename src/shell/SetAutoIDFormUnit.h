// TSetAutoIDForm, "编号方式设置窗口": the switches of automatic numbering, the overdue-lending
// reminder and the automatic backup at start, and how archive numbers are formed. "确定" saves;
// Esc, the only other way out, closes it saving nothing.
#pragma once

#include <array>

#include "platform/ui/SetUpDialog.h"

class QCheckBox;
class QPushButton;
class RadioGroupBox;

class TSetAutoIDForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TSetAutoIDForm(QWidget* owner = nullptr);

    QCheckBox* CheckBox1;  // 档案编号
    QCheckBox* CheckBox2;  // 档案明细编号
    QCheckBox* CheckBox3;  // 档案借阅编号
    QCheckBox* CheckBox4;  // 过期未还提醒
    QCheckBox* CheckBox5;  // 不自动数据备份 (ticked = backup on)
    QCheckBox* CheckBox6;  // 教师编号
    RadioGroupBox* RadioGroup1;
    QPushButton* Button_ok;

    void FormShow() override;
    void Button_okClick();

protected:

private:
    struct Switch {
        QString setting;
        QCheckBox* box;
        bool inverted;
    };
    std::array<Switch, 6> switches() const;
};
