// TZWFindSimpleForm: the find window that asks for one condition; OK hands back its WHERE text.
#pragma once

#include "framework/forms/ZWFindInputsUnit.h"

class TZWFindSimpleForm : public ZWFindInputs {
    Q_OBJECT
public:
    TZWFindSimpleForm();

    // The condition of the last OK.
    QString WhereText;

    void SureButtonClick() override;
    void AllDataButtonClick();
};
