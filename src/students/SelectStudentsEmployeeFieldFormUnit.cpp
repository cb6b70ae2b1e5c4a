// The teaching-teacher slot dialog.
#include "SelectStudentsEmployeeFieldFormUnit.h"

#include "records/layout/Catalogues.h"

using namespace Qt::StringLiterals;

TSelectStudentsEmployeeFieldForm::TSelectStudentsEmployeeFieldForm(QWidget* owner)
    : SlotDialogForm(records::TeachingTeacherCatalogue(), owner)
{
    setObjectName(u"SelectStudentsEmployeeFieldForm"_s);
    setWindowTitle(u"字段选择窗口"_s);
    placeInOneRow();
}
