// The splash window.
#include "shell/ShowFormUnit.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/data/ZWStateUnit.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Locale.h"

TShowForm::TShowForm(int interval) : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setFixedSize(371, 229);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #dfefff, stop:1 #7fb2e5)"));
    auto* title = new QLabel(QStringLiteral("Morvessa"), this);
    QFont font = title->font();
    font.setPointSize(30);
    font.setBold(true);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: blue; background: transparent"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title, 0, Qt::AlignCenter);
    tmMainTimer = new QTimer(this);
    tmMainTimer->setSingleShot(true);
    tmMainTimer->setInterval(interval);
    ui::connectGuarded(tmMainTimer, &QTimer::timeout, this, [this] { tmMainTimerTimer(); });
    // Centre on centre: the window's own middle is (185, 114), so on a 1920 x 1080 screen at the
    // origin, whose centre is (959, 539), it goes to (774, 425). Without a screen it is not moved.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    FormCreate();
}

void TShowForm::FormCreate() { TodayText = ui::dateText(QDate::currentDate()); }

void TShowForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TShowForm::FormShow()
{
    // Showing the window again neither restarts a running count nor begins a second one after the
    // timer has fired.
    if (!tmMainTimer->isActive() && !fired_)
        tmMainTimer->start();
}

void TShowForm::tmMainTimerTimer()
{
    tmMainTimer->stop();
    fired_ = true;
}

void TShowForm::WaitForTimer()
{
    // A single-shot timer that has fired sends no second timeout, so a loop entered now would have
    // nothing to end it.
    if (fired_)
        return;
    QEventLoop loop;
    connect(tmMainTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Covers a window that was not shown before the wait: without a running timer the loop would
    // not be told to quit.
    if (!tmMainTimer->isActive())
        tmMainTimer->start();
    loop.exec();
}
