// A control that opened a window stays disabled while that window is open, and comes back
// however the window ends, its failure included.
#pragma once

#include <QWidget>
#include <utility>

namespace ui {

template <typename Action>
void whileDisabled(QWidget* control, Action&& action)
{
    control->setEnabled(false);
    struct Enable {
        QWidget* control;
        ~Enable() { control->setEnabled(true); }
    } enable{control};
    std::forward<Action>(action)();
}

} // namespace ui
