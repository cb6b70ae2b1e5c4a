// A dialog that sets itself up each time the program shows it (show, exec). The window system
// shows a window again on its own when it comes back from a minimise (a spontaneous show, on
// some systems already while it is minimised): that is no new showing, so the set-up stays out
// of it and a restored dialog keeps what was typed, chosen and focused, and where it was moved.
#pragma once

#include <QDialog>
#include <QShowEvent>

namespace ui {

class SetUpDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    // The set-up of a showing, run once the dialog is placed.
    virtual void FormShow() = 0;

    void showEvent(QShowEvent* event) final
    {
        QDialog::showEvent(event);
        if (!event->spontaneous())
            FormShow();
    }
};

} // namespace ui
