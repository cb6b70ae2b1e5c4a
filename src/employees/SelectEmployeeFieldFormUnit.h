// TSelectEmployeeFieldForm, "字段选择窗口": the definition of one slot of the employee layout.
// The designer presets it from the slot's row; OK checks the layout rules and writes the row
// (or empties the slot) in one transaction before the dialog closes.
#pragma once

#include "records/designers/SlotDialogForm.h"

class TSelectEmployeeFieldForm : public records::SlotDialogForm {
    Q_OBJECT
public:
    explicit TSelectEmployeeFieldForm(QWidget* owner = nullptr);
};
