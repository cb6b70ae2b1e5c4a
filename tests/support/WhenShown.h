// Acting on a modal window once its event loop runs: the test queues the action, then starts
// the code that shows the window. A window that cannot be found, or that stays open after
// the action, fails the test and is closed so that the test never hangs.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace test {

template <typename Window>
Window* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

template <typename Window>
void whenShown(std::function<void(Window*)> act, bool mustClose = true)
{
    QTimer::singleShot(0, [act, mustClose] {
        Window* shown = shownWindow<Window>();
        if (!shown) {
            ADD_FAILURE() << "the window was not shown";
            return;
        }
        act(shown);
        if (mustClose && shown->isVisible()) {
            ADD_FAILURE() << "the window stayed open";
            if (auto* dialog = qobject_cast<QDialog*>(shown))
                dialog->QDialog::done(QDialog::Rejected);
        }
    });
}

// Acts once on the first shown window of that type, however many event loops run before it
// shows (a progress window runs some): whenShown's single shot would fire too early.
template <typename Window>
void onceShown(std::function<void(Window*)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (Window* shown = shownWindow<Window>()) {
            timer->stop();
            timer->deleteLater();
            act(shown);
        }
    });
    timer->start(5);
}

// Runs the action once the window is shown, however long a start-up before it takes; a window
// that never comes fails the test and ends the event loop instead of hanging it.
template <typename Window>
void whenVisible(std::function<void(Window*)> act)
{
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
        if (Window* window = shownWindow<Window>()) {
            poll->stop();
            poll->deleteLater();
            act(window);
        } else if (++*tries > 3000) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "the window was not shown";
            QCoreApplication::exit(2);
        }
    });
    poll->start(10);
}

// While it lives, acts on every window of that type that shows and counts them: for windows
// that must not come at all, or not again, where a stray one would otherwise hang the test.
template <typename Window>
class EveryShown {
public:
    explicit EveryShown(std::function<void(Window*)> act) : act_(std::move(act))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            Window* shown = busy_ ? nullptr : shownWindow<Window>();
            if (!shown)
                return;
            busy_ = true;
            ++count_;
            act_(shown);
            if (shownWindow<Window>() == shown) {
                ADD_FAILURE() << "the window stayed open";
                if (auto* dialog = qobject_cast<QDialog*>(shown))
                    dialog->QDialog::done(QDialog::Rejected);
                else
                    shown->hide();
            }
            busy_ = false;
        });
        poll_.start(5);
    }
    int count() const { return count_; }

private:
    std::function<void(Window*)> act_;
    QTimer poll_;
    bool busy_ = false;
    int count_ = 0;
};

} // namespace test
