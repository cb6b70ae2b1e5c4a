// TSelectStudentsSubjectFieldForm, "字段选择窗口": the definition of one slot of a school
// year's score layout. The designer presets it from the slot's row; OK checks the layout rules
// and writes the row (or empties the slot) before the dialog closes; Esc closes it as 关闭.
#pragma once

#include "records/designers/SlotDialogForm.h"

class TSelectStudentsSubjectFieldForm : public records::SlotDialogForm {
    Q_OBJECT
public:
    explicit TSelectStudentsSubjectFieldForm(QWidget* owner = nullptr);
};
