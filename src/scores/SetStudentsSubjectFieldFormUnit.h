// TSetStudentsSubjectFieldForm, "学生成绩字段": the score layout designer of one school year.
// It shows the 37 slots of the score card as buttons captioned with their fields' captions
// over a preview of the card; a slot button opens the slot dialog, which writes the definition
// itself. The term stands on slot 1 (its button disabled), the note on the note line.
#pragma once

#include "records/designers/LayoutDesignerForm.h"

class TSetStudentsSubjectFieldForm : public records::LayoutDesignerForm {
    Q_OBJECT
public:
    explicit TSetStudentsSubjectFieldForm(QWidget* owner = nullptr);

protected:
    std::unique_ptr<records::SlotDialogForm> createSlotDialog() override;
};

// The score list's "设置": administrators only. Shows the designer of the school year's score
// layout modally; true when its definitions really changed, so the caller lays its list out again.
bool ShowStudentsSubjectDesigner(QWidget* owner, const QString& schoolYear);
