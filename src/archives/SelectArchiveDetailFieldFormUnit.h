// TSelectArchiveDetailFieldForm, "字段选择窗口": the definition of one slot of the archive
// detail layout. OK checks the layout rules before anything is written, then writes the row
// (or empties the slot) in one transaction; Esc and "关闭" leave the layout as it was.
#pragma once

#include "records/designers/SlotDialogForm.h"

class TSelectArchiveDetailFieldForm : public records::SlotDialogForm {
    Q_OBJECT
public:
    explicit TSelectArchiveDetailFieldForm(QWidget* owner = nullptr);
};
