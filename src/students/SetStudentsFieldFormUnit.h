// TSetStudentsFieldForm, "学生资料字段设置窗口": the student layout designer of one school
// year. It shows the 37 slots of the student card as buttons captioned with their fields'
// captions over a preview of the card; a slot button opens the slot dialog, which writes the
// definition itself. The number, name and note stand on their fixed slots.
#pragma once

#include "records/designers/LayoutDesignerForm.h"

class TSetStudentsFieldForm : public records::LayoutDesignerForm {
    Q_OBJECT
public:
    explicit TSetStudentsFieldForm(QWidget* owner = nullptr);

protected:
    std::unique_ptr<records::SlotDialogForm> createSlotDialog() override;
};

// The students window's "设置": administrators only. Shows the designer of the school year's
// layout modally; true when its definitions really changed, so the caller lays its grid, find
// and sort lists out again.
bool ShowStudentsDesigner(QWidget* owner, const QString& schoolYear);
