/*
 * Turns key presses in one window into clicks on the bound buttons, through an event filter that
 * swallows a key only when it clicked a button.
 */
#include "FunctionKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace printing {

FunctionKeys::FunctionKeys(QWidget* window, std::vector<Binding> bindings)
    : QObject(window), window_(window), bindings_(std::move(bindings))
{
    // A filter on the window alone would miss keys sent to its focused child controls.
    qApp->installEventFilter(this);
}

bool FunctionKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Key presses in other windows, such as an open dialog, pass through.
    if (!widget || widget->window() != window_)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    for (const auto& [bound, button] : bindings_) {
        if (bound == key && button && button->isEnabled() && !button->isHidden()) {
            button->click();
            return true;
        }
    }
    return false;
}

} // namespace printing
