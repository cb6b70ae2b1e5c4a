// The score layout designer.
#include "SetStudentsSubjectFieldFormUnit.h"

#include <QPushButton>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "records/layout/DesignerKinds.h"
#include "scores/SelectStudentsSubjectFieldFormUnit.h"

using namespace Qt::StringLiterals;

// The term and note previews stand at their design places: no placer moves them.
TSetStudentsSubjectFieldForm::TSetStudentsSubjectFieldForm(QWidget* owner)
    : LayoutDesignerForm(records::ScoreDesigner(), owner)
{
    setObjectName(u"SetStudentsSubjectFieldForm"_s);
    // The previews must be added before the next lines can look them up by these names and place
    // them.
    addPreviews({u"ZWDBComboEdit_SUBJECT_YEAR_FIELD"_s, u"ZWDBEdit_SUBJECT_TEXT_NOTE"_s});
    Preview(u"ZWDBComboEdit_SUBJECT_YEAR_FIELD"_s)->setGeometry(64, 10, 135, 20);
    Preview(u"ZWDBEdit_SUBJECT_TEXT_NOTE"_s)->setGeometry(63, 190, 740, 20);
    placeHint({153, 223});
    Button_Close->move(367, 22);
}

std::unique_ptr<records::SlotDialogForm> TSetStudentsSubjectFieldForm::createSlotDialog()
{
    // The dialog has this designer as its parent, but the caller owns it: when the unique_ptr
    // deletes it, Qt takes it off the parent's list of children.
    return std::make_unique<TSelectStudentsSubjectFieldForm>(this);
}

bool ShowStudentsSubjectDesigner(QWidget* owner, const QString& schoolYear)
{
    // A user who may not set layouts gets the same answer as one who changed nothing, so the
    // caller keeps its list as it is.
    if (!records::MaySetLayouts())
        return false;
    TSetStudentsSubjectFieldForm designer(owner);
    return records::RunYearDesigner(designer, schoolYear);
}
