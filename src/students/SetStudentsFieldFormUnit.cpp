// The student layout designer.
#include "SetStudentsFieldFormUnit.h"

#include <QPushButton>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "records/layout/DesignerKinds.h"
#include "students/SelectStudentsFieldFormUnit.h"

using namespace Qt::StringLiterals;

// The number, name and note previews are the form's own, at their design places: no placer
// moves them.
TSetStudentsFieldForm::TSetStudentsFieldForm(QWidget* owner) : LayoutDesignerForm(records::StudentDesigner(), owner)
{
    setObjectName(u"SetStudentsFieldForm"_s);
    addPreviews({u"ZWDBEdit_STUDENTS_ID"_s, u"ZWDBEdit_STUDENTS_NAME"_s, u"ZWDBEdit_STUDENTS_TEXT_NOTE"_s});
    Preview(u"ZWDBEdit_STUDENTS_ID"_s)->setGeometry(63, 10, 135, 20);
    Preview(u"ZWDBEdit_STUDENTS_NAME"_s)->setGeometry(264, 10, 135, 20);
    Preview(u"ZWDBEdit_STUDENTS_TEXT_NOTE"_s)->setGeometry(63, 189, 740, 20);
    // The typed sex edit stands for the card's fixed drop-down: it looks disabled like the lists.
    Preview(u"ZWDBEdit_STUDENTS_SEX"_s)->setEnabled(false);
    placeHint({153, 223});
    Button_Close->move(367, 22);
}

std::unique_ptr<records::SlotDialogForm> TSetStudentsFieldForm::createSlotDialog()
{
    return std::make_unique<TSelectStudentsFieldForm>(this);
}

bool ShowStudentsDesigner(QWidget* owner, const QString& schoolYear)
{
    if (!records::MaySetLayouts())
        return false;
    TSetStudentsFieldForm designer(owner);
    return records::RunYearDesigner(designer, schoolYear);
}
