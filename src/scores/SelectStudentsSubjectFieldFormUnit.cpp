// The score slot dialog.
#include "SelectStudentsSubjectFieldFormUnit.h"

#include "records/layout/DesignerKinds.h"

using namespace Qt::StringLiterals;

// Hands the score designer to the shared slot dialog and sets this window's object name and title.
TSelectStudentsSubjectFieldForm::TSelectStudentsSubjectFieldForm(QWidget* owner)
    : SlotDialogForm(records::ScoreDesigner(), owner)
{
    setObjectName(u"SelectStudentsSubjectFieldForm"_s);
    setWindowTitle(u"字段选择窗口"_s);
}
