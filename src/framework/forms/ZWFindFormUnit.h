// TZWFindForm: the find window that collects several conditions, joined by "并且" or "或者",
// into a list; OK hands back their WHERE fragments.
#pragma once

#include <QStringList>

#include "framework/forms/ZWFindInputsUnit.h"

class QGroupBox;
class QListWidget;
class QRadioButton;

class TZWFindForm : public ZWFindInputs {
    Q_OBJECT
public:
    TZWFindForm();

    QGroupBox* GroupBox1;
    QRadioButton* AndButton;
    QRadioButton* OrButton;
    QPushButton* DownButton;
    QPushButton* ClearButton;
    QListWidget* ListBox1;

    // One fragment per line of the list; the first has no connector, unless the one before it
    // was removed (OK strips it then).
    QStringList WhereList;

    void DownButtonClick();
    void ClearButtonClick();
    void SureButtonClick() override;
    void AllDataButtonClick();
    // Empties the inputs, the list and the fragments.
    void ClearAll();

private:
    void updateClearButton();
};
