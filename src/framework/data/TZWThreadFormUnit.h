// TThreadForm: the small progress window of long operations: a moving busy bar, up to three
// progress bars and a Stop button that raises the window's stop flag.
#pragma once

#include "platform/ui/SetUpDialog.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

class TThreadForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TThreadForm(QWidget* parent = nullptr);

    QWidget* Panel1;
    QProgressBar* Animate1; // a busy bar in place of the shell's animation clips
    QLabel* AnimateLabel;
    QProgressBar* ProgressBar1;
    QProgressBar* ProgressBar2;
    QProgressBar* ProgressBar3;
    QPushButton* button_close;

    bool StopFlag() const { return stop_; }
    void button_closeClick();

protected:
    void FormShow() override;
    // The window goes only when its component stops it.
    void reject() override {}

private:
    bool stop_ = false;
};
