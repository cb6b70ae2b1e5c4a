// The teaching-teacher slot dialog.
#include "SelectStudentsEmployeeFieldFormUnit.h"

#include "records/layout/DesignerKinds.h"

using namespace Qt::StringLiterals;

// Builds the slot dialog from the teaching-teacher designer descriptor; the base class does the
// work, and this adds name and title.
TSelectStudentsEmployeeFieldForm::TSelectStudentsEmployeeFieldForm(QWidget* owner)
    : SlotDialogForm(records::TeachingTeacherDesigner(), owner)
{
    setObjectName(u"SelectStudentsEmployeeFieldForm"_s);
    setWindowTitle(u"字段选择窗口"_s);
}
