// TSetArchiveDetailFieldForm, "字段设置窗口": the archive detail layout designer. The 21 slots
// of the detail card as buttons captioned with their fields, beside each a read-only preview
// of the control the card shows there; a slot button opens the slot dialog, which writes the
// definition itself. "修改标题" renames the detail windows' title and closes the designer.
#pragma once

#include "records/designers/LayoutDesignerForm.h"

class QPushButton;

namespace db {
class DataSet;
}

class TSetArchiveDetailFieldForm : public records::LayoutDesignerForm {
    Q_OBJECT
public:
    explicit TSetArchiveDetailFieldForm(QWidget* owner = nullptr);

    QPushButton* BitBtn1; // "修改标题"

    // The title dialog, then the designer closes whether the title was saved or not.
    void BitBtn1Click();

protected:
    std::unique_ptr<records::SlotDialogForm> createSlotDialog() override;
};

// Opens the designer on the caller's open layout query of SYS_ARCHIVE_DETAIL_FIELD_TABLE
// (ordered by FIELD_ORDER); true when a slot's definition was saved, so the caller rebuilds
// what it built from the definitions. The detail title may have changed either way: the
// caller captions its windows from ArchiveDetailTitle afterwards.
bool ShowArchivesDetailDesigner(db::DataSet* fieldQuery, QWidget* owner = nullptr);
