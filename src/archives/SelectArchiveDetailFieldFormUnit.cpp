// The archive detail slot dialog.
#include "SelectArchiveDetailFieldFormUnit.h"

#include "records/layout/DesignerKinds.h"

using namespace Qt::StringLiterals;

// Only the designer kind, object name and title are set here; how the dialog behaves comes from
// SlotDialogForm.
TSelectArchiveDetailFieldForm::TSelectArchiveDetailFieldForm(QWidget* owner)
    : SlotDialogForm(records::ArchiveDetailDesigner(), owner)
{
    setObjectName(u"SelectArchiveDetailFieldForm"_s);
    setWindowTitle(u"字段选择窗口"_s);
}
