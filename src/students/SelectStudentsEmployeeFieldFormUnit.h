// TSelectStudentsEmployeeFieldForm, "字段选择窗口": the definition of one slot of the
// teaching-teacher layout, one for the whole school. OK checks and writes as the student
// dialog does; Esc closes it as 关闭.
#pragma once

#include "records/designers/SlotDialogForm.h"

class TSelectStudentsEmployeeFieldForm : public records::SlotDialogForm {
    Q_OBJECT
public:
    explicit TSelectStudentsEmployeeFieldForm(QWidget* owner = nullptr);
};
