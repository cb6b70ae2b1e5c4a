// TSetPrintPaperForm ("自定义纸张大小设置窗口"): asks for a custom paper width and height in
// millimetres. "确定" refuses an empty size; "关闭" and Esc close without a size.
#pragma once

#include "platform/ui/SetUpDialog.h"

class QLineEdit;
class QPushButton;

class TSetPrintPaperForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TSetPrintPaperForm(QWidget* owner = nullptr);

    QLineEdit* ZWEdit1; // 纸张宽度
    QLineEdit* ZWEdit2; // 纸张高度
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void Button_okClick();

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
