// TSetStudentsEmployeeFieldForm, "授课教师资料字段设置窗口": the layout designer of the
// teaching-teacher card, one layout for the whole school. Its 21 slot buttons stand over a
// preview of the card; slot 1 (the teacher's name) cannot be redefined here.
#pragma once

#include "records/designers/LayoutDesignerForm.h"

class TSetStudentsEmployeeFieldForm : public records::LayoutDesignerForm {
    Q_OBJECT
public:
    explicit TSetStudentsEmployeeFieldForm(QWidget* owner = nullptr);

protected:
    std::unique_ptr<records::SlotDialogForm> createSlotDialog() override;
};

// The teaching-teacher window's "设置": administrators only. Shows the designer modally; true
// when the definitions really changed, so the caller lays its card and lists out again.
bool ShowStudentsEmployeeDesigner(QWidget* owner);
