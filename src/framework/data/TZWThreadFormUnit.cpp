// The progress window.
#include "TZWThreadFormUnit.h"

#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {

// Lays out a stay-on-top progress window and records a request to stop. The stop button sets a
// flag and ends nothing by itself: the running work has to read StopFlag(). Since reject() is
// empty, Esc leaves the window open, and showing it again clears the flag of the earlier run.
QProgressBar* bar(QWidget* parent, const char* name, int top)
{
    auto* progress = new QProgressBar(parent);
    progress->setObjectName(QLatin1String(name));
    progress->setGeometry(8, top, 337, 18);
    progress->setTextVisible(false);
    progress->setVisible(false);
    return progress;
}

} // namespace

TThreadForm::TThreadForm(QWidget* parent) : ui::SetUpDialog(parent)
{
    setObjectName(QStringLiteral("ThreadForm"));
    setWindowTitle(QStringLiteral("提示窗口"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(355, 169);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 355, 169);
    Animate1 = new QProgressBar(Panel1);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setGeometry(8, 30, 337, 14);
    // Equal minimum and maximum put a QProgressBar into its busy mode, which moves without a
    // value.
    Animate1->setRange(0, 0);
    Animate1->setTextVisible(false);
    AnimateLabel = new QLabel(Panel1);
    AnimateLabel->setObjectName(QStringLiteral("AnimateLabel"));
    AnimateLabel->setGeometry(8, 12, 337, 16);
    ProgressBar3 = bar(Panel1, "ProgressBar3", 66);
    ProgressBar2 = bar(Panel1, "ProgressBar2", 86);
    ProgressBar1 = bar(Panel1, "ProgressBar1", 106);
    button_close = new QPushButton(QStringLiteral("停止"), Panel1);
    button_close->setObjectName(QStringLiteral("button_close"));
    button_close->setGeometry(139, 129, 76, 27);
    connect(button_close, &QPushButton::clicked, this, &TThreadForm::button_closeClick);
}

void TThreadForm::button_closeClick() { stop_ = true; }

void TThreadForm::FormShow()
{
    stop_ = false;
    setCursor(Qt::ArrowCursor);
    // On a free area of 1920 by 1080 at the origin, (959, 539) minus (177, 84) places the corner
    // at (782, 455).
    if (QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}
