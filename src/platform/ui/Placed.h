// Child controls placed as the window designs give them: a component name (the objectName
// tests find them by) and a geometry in 96-DPI pixels.
#pragma once

#include <QLatin1String>
#include <QRect>
#include <QWidget>

namespace ui {

template <typename T>
T* placed(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace ui
