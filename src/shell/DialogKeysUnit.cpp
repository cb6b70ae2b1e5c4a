// Dialog keys.
#include "shell/DialogKeysUnit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The dialog owns the filter as its QObject parent, so it needs no deletion elsewhere. The
// bindings hold plain button pointers, which must stay valid as long as the dialog takes keys.
class DialogKeys : public QObject {
public:
    DialogKeys(QWidget* dialog, const TKeyBindings& bindings) : QObject(dialog), dialog_(dialog), bindings_(bindings)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Bindings are tried before the Enter rule, so a binding for Enter would win. A bound key
        // is consumed even if its button is disabled, when click does nothing.
        for (const auto& [bound, button] : bindings_)
            if (key == bound) {
                button->click();
                return true;
            }
        // Enter that reaches the dialog itself is left to the normal handling; only entry controls
        // move the focus.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched != dialog_) {
            moveOn();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void moveOn()
    {
        QWidget* next = dialog_->focusWidget() ? dialog_->focusWidget()->nextInFocusChain() : nullptr;
        if (!next)
            return;
        // Skips what Tab could not reach. The focus chain is a ring through the dialog, so
        // stopping there prevents an endless loop when no control qualifies.
        while (next != dialog_ && (!next->isEnabled() || !next->isVisible() || !(next->focusPolicy() & Qt::TabFocus) ||
                                   next->focusProxy()))
            next = next->nextInFocusChain();
        next->setFocus(Qt::TabFocusReason);
    }

    QWidget* dialog_;
    TKeyBindings bindings_;
};

} // namespace

void InstallDialogKeys(QWidget* dialog, const QList<QWidget*>& entryControls, const TKeyBindings& bindings)
{
    auto* keys = new DialogKeys(dialog, bindings);
    dialog->installEventFilter(keys);
    for (QWidget* control : entryControls) {
        control->installEventFilter(keys);
        // A filter sees only events sent to the object it is installed on, so an editable combo
        // box's inner line edit needs its own.
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(keys);
    }
}
