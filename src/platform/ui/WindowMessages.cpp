// Named window messages as registered custom events.
#include "platform/ui/WindowMessages.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

// The QPointer turns null by itself when the window is destroyed, so mainWindow() cannot hand out
// a dead pointer. A local static is built on first use, whatever the order of the program's other
// statics.
QPointer<QWidget>& mainWindowSlot()
{
    static QPointer<QWidget> window;
    return window;
}

}  // namespace

WindowHandle handleOf(const QWidget* window)
{
    return reinterpret_cast<WindowHandle>(window);
}

QWidget* windowOf(WindowHandle handle)
{
    if (handle == 0)
        return nullptr;
    // Compare against the living windows only, so a stale handle never reaches a freed window.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (handleOf(window) == handle)
            return window;
    return nullptr;
}

QEvent::Type registerWindowMessage(const QString& name)
{
    // registerEventType() gives a new number on each call, so the first one is kept per name. The
    // table has no lock; keep the calls on one thread.
    static QHash<QString, QEvent::Type> types;
    auto found = types.constFind(name);
    if (found != types.constEnd())
        return *found;
    const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    types.insert(name, type);
    return type;
}

void setMainWindow(QWidget* window)
{
    mainWindowSlot() = window;
}

QWidget* mainWindow()
{
    return mainWindowSlot().data();
}

bool postWindowMessage(const QString& name, WindowHandle handle)
{
    QWidget* target = mainWindow();
    if (!target)
        return false;
    // The event queue takes ownership of the event. Delivery comes later from the event loop, when
    // the sending window may already be gone.
    QCoreApplication::postEvent(target, new WindowMessageEvent(registerWindowMessage(name), handle));
    return true;
}

}  // namespace ui
