// Named window messages between child windows and the main window: each name is registered once as
// a custom event type (the same type for every caller) and posted to the main window with the
// sending window's handle.
#pragma once

#include <QEvent>
#include <QString>

class QWidget;

namespace ui {

// A window's handle: stable while the window lives, 0 for none. Never dereferenced; windowOf()
// finds the window again only while it still exists.
using WindowHandle = quintptr;

WindowHandle handleOf(const QWidget* window);
// The top-level window with that handle, or null when it is gone.
QWidget* windowOf(WindowHandle handle);

// The event type registered for a message name; the same name always gives the same type.
QEvent::Type registerWindowMessage(const QString& name);

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(QEvent::Type type, WindowHandle handle) : QEvent(type), handle_(handle) {}
    WindowHandle handle() const { return handle_; }

private:
    WindowHandle handle_;
};

// The window that receives the messages (the program's main window); null until one is set.
void setMainWindow(QWidget* window);
QWidget* mainWindow();

// Posts the named message with the handle to the main window; false when no main window is set.
bool postWindowMessage(const QString& name, WindowHandle handle);

}  // namespace ui
