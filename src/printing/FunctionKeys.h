// Function keys that press a window's buttons whichever of its controls has the focus, each
// only while its button is enabled (and visible).
#pragma once

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

class QAbstractButton;
class QWidget;

namespace printing {

class FunctionKeys : public QObject {
public:
    using Binding = std::pair<int, QPointer<QAbstractButton>>;
    // Watches the application's key presses for the window; owned by the window.
    FunctionKeys(QWidget* window, std::vector<Binding> bindings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::vector<Binding> bindings_;
};

} // namespace printing
