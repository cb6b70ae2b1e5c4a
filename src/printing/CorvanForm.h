// TCorvanForm: the base of the page set-up dialogs, which are made only through their own
// factories (the constructor is not public).
#pragma once

#include <QDialog>

class TCorvanForm : public QDialog {
    Q_OBJECT
protected:
    explicit TCorvanForm(QWidget* owner);
};
