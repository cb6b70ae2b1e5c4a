// TSetPrintPaperForm ("自定义纸张大小设置窗口"): asks for a custom paper width and height in
// millimetres. "确定" refuses an empty size; "关闭" and Esc close without a size.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TSetPrintPaperForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetPrintPaperForm(QWidget* owner = nullptr);

    QLineEdit* ZWEdit1; // 纸张宽度
    QLineEdit* ZWEdit2; // 纸张高度
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void Button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
