// The keys of the logon and set-up dialogs: Enter in an entry control moves to the next control,
// and function keys press buttons.
#pragma once

#include <QList>
#include <utility>

class QAbstractButton;
class QKeyEvent;
class QWidget;

// Enter or Return in any of the controls (or a combo box's edit part) moves the focus on.
void MoveFocusOnEnter(QWidget* dialog, const QList<QWidget*>& controls);
// Clicks the button bound to the event's key; false when the key has none.
bool PressButtonForKey(const QKeyEvent* event, std::initializer_list<std::pair<int, QAbstractButton*>> bindings);
