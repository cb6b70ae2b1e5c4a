// The student slot dialog.
#include "SelectStudentsFieldFormUnit.h"

#include "records/layout/DesignerKinds.h"

using namespace Qt::StringLiterals;

// Builds the slot dialog from the student designer descriptor; the base class does the work, and
// this adds name and title.
TSelectStudentsFieldForm::TSelectStudentsFieldForm(QWidget* owner)
    : SlotDialogForm(records::StudentDesigner(), owner)
{
    setObjectName(u"SelectStudentsFieldForm"_s);
    setWindowTitle(u"字段选择窗口"_s);
}
