// TSetArchiveFieldForm, "字段设置窗口": the archive layout designer. It shows the 21 slots
// of the archive card as buttons captioned with their fields' captions, beside each a
// read-only preview of the control the card will show there; a slot button opens the slot
// dialog, which writes the definition itself.
#pragma once

#include "records/designers/LayoutDesignerForm.h"

namespace db {
class DataSet;
}

class TSetArchiveFieldForm : public records::LayoutDesignerForm {
    Q_OBJECT
public:
    explicit TSetArchiveFieldForm(QWidget* owner = nullptr);

protected:
    std::unique_ptr<records::SlotDialogForm> createSlotDialog() override;
};

// Opens the designer on the caller's layout query; true when the definitions changed, so the
// caller rebuilds what it built from them.
bool ShowArchiveFieldDesigner(db::DataSet* fieldQuery, QWidget* owner = nullptr);
