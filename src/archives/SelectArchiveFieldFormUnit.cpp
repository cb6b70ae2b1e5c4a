// The archive slot dialog.
#include "SelectArchiveFieldFormUnit.h"

#include "records/layout/DesignerKinds.h"

using namespace Qt::StringLiterals;

// Hands the archive designer kind to the shared slot dialog and sets nothing but the name and
// title.
TSelectArchiveFieldForm::TSelectArchiveFieldForm(QWidget* owner) : SlotDialogForm(records::ArchiveDesigner(), owner)
{
    setObjectName(u"SelectArchiveFieldForm"_s);
    setWindowTitle(u"字段选择窗口"_s);
}
