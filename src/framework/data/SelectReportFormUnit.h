// TSelectReportForm: asks for one of two or three options shown as radio buttons. Its only
// button confirms; Esc presses it too.
#pragma once

#include <QDialog>

class QFrame;
class QPushButton;
class QRadioButton;

class TSelectReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectReportForm(QWidget* parent = nullptr);

    QFrame* Panel1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QPushButton* Button_ok;

    void Button_okClick();

protected:
    void reject() override { Button_okClick(); }
};
