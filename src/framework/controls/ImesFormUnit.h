// TSelectImesForm: the chooser of the input method that text fields ask for. The caller
// keeps the choice (CurrentImeName and the stored setting) when the window closes with OK.
#pragma once

#include <QDialog>
#include <QPushButton>

#include "framework/controls/ZWEditUnit.h"

class TSelectImesForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectImesForm(QWidget* parent = nullptr);

    TZWComboBox* ZWComboBox1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormCreate();
    void Button_okClick() { accept(); }
    void Button_CloseClick() { reject(); }
};
