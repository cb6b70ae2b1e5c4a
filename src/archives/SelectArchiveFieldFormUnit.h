// TSelectArchiveFieldForm, "字段选择窗口": the definition of one slot of the archive layout.
// The designer presets it from the slot's row; OK checks the layout rules and writes the row
// (or empties the slot) before the dialog closes, so the designer reads back what was saved.
#pragma once

#include "records/designers/SlotDialogForm.h"

class TSelectArchiveFieldForm : public records::SlotDialogForm {
    Q_OBJECT
public:
    explicit TSelectArchiveFieldForm(QWidget* owner = nullptr);
};
