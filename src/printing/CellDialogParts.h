// Pieces the designer's small cell dialogs share: named child controls placed where the
// form puts them, and the "确定" / "取消" pair (OK the default button, Esc cancelling).
#pragma once

#include <QDialog>
#include <QRect>

class QPushButton;
class QToolButton;

namespace printing {

template <typename T> T* placed(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// A flat button of the form.
QToolButton* flatButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);

// Sets up a fixed dialog of the given caption and size, centred on the screen or left where
// the form places it, and gives it "确定" (accepting) and "取消" (rejecting) at the bottom.
void setUpCellDialog(QDialog* dialog, const char* name, const QString& caption, QSize size, bool centred);

} // namespace printing
