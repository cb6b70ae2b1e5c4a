// The employee slot dialog.
#include "SelectEmployeeFieldFormUnit.h"

#include "records/layout/DesignerKinds.h"

using namespace Qt::StringLiterals;

// Opens the generic slot dialog on the employee designer's descriptor, adding only object name and
// title.
TSelectEmployeeFieldForm::TSelectEmployeeFieldForm(QWidget* owner)
    : SlotDialogForm(records::EmployeeDesigner(), owner)
{
    setObjectName(u"SelectEmployeeFieldForm"_s);
    setWindowTitle(u"字段选择窗口"_s);
}
