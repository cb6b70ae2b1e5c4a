// Dialog keys.
#include "shell/DialogKeysUnit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class EnterMovesFocus : public QObject {
public:
    explicit EnterMovesFocus(QWidget* dialog) : QObject(dialog), dialog_(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (QWidget* next = dialog_->focusWidget() ? dialog_->focusWidget()->nextInFocusChain() : nullptr) {
                    while (next != dialog_ && (!next->isEnabled() || !next->isVisible() ||
                                               !(next->focusPolicy() & Qt::TabFocus) || next->focusProxy()))
                        next = next->nextInFocusChain();
                    next->setFocus(Qt::TabFocusReason);
                }
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* dialog_;
};

} // namespace

void MoveFocusOnEnter(QWidget* dialog, const QList<QWidget*>& controls)
{
    auto* filter = new EnterMovesFocus(dialog);
    for (QWidget* control : controls) {
        control->installEventFilter(filter);
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(filter);
    }
}

bool PressButtonForKey(const QKeyEvent* event, std::initializer_list<std::pair<int, QAbstractButton*>> bindings)
{
    for (const auto& [key, button] : bindings)
        if (event->key() == key) {
            button->click();
            return true;
        }
    return false;
}
