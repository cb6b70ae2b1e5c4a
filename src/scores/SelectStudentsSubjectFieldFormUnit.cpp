// The score slot dialog.
#include "SelectStudentsSubjectFieldFormUnit.h"

#include "records/layout/Catalogues.h"

using namespace Qt::StringLiterals;

TSelectStudentsSubjectFieldForm::TSelectStudentsSubjectFieldForm(QWidget* owner)
    : SlotDialogForm(records::ScoreCatalogue(), owner)
{
    setObjectName(u"SelectStudentsSubjectFieldForm"_s);
    setWindowTitle(u"字段选择窗口"_s);
    placeInOneRow();
}
