// TSetEmployeeFieldForm, "员工资料字段设置窗口": the employee layout designer. Its 37 slot
// buttons are captioned with their fields' captions, each beside a read-only preview of the
// control the card shows there; a slot button opens the slot dialog, which writes the
// definition itself.
#pragma once

#include "records/designers/LayoutDesignerForm.h"

namespace db {
class DataSet;
}

class TSetEmployeeFieldForm : public records::LayoutDesignerForm {
    Q_OBJECT
public:
    explicit TSetEmployeeFieldForm(QWidget* owner = nullptr);

protected:
    std::unique_ptr<records::SlotDialogForm> createSlotDialog() override;
};

// Opens the designer on the caller's layout query; true when a definition was saved.
bool ShowEmployeeFieldDesigner(db::DataSet* fieldQuery, QWidget* owner = nullptr);
