// The employee layout designer.
#include "SetEmployeeFieldFormUnit.h"

#include "employees/SelectEmployeeFieldFormUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "records/layout/DesignerKinds.h"

using namespace Qt::StringLiterals;

// The number, the name and the note stand at their design places; no placer moves them.
TSetEmployeeFieldForm::TSetEmployeeFieldForm(QWidget* owner) : LayoutDesignerForm(records::EmployeeDesigner(), owner)
{
    setObjectName(u"SetEmployeeFieldForm"_s);
    // A preview that already exists is kept and a missing one is added, so the three lookups below
    // can be dereferenced without a null test.
    for (const QString& name : {u"ZWDBEdit_EMPLOYEE_ID"_s, u"ZWDBEdit_EMPLOYEE_NAME"_s, u"ZWDBEdit_EMPLOYEE_TEXT_NOTE"_s})
        if (!Preview(name))
            addPreviews({name});
    Preview(u"ZWDBEdit_EMPLOYEE_ID"_s)->setGeometry(63, 10, 135, 20);
    Preview(u"ZWDBEdit_EMPLOYEE_NAME"_s)->setGeometry(264, 10, 135, 20);
    Preview(u"ZWDBEdit_EMPLOYEE_TEXT_NOTE"_s)->setGeometry(63, 189, 740, 20);
}

std::unique_ptr<records::SlotDialogForm> TSetEmployeeFieldForm::createSlotDialog()
{
    // The caller owns the dialog through the pointer. The form is only its window parent, and a
    // dialog deleted first leaves its parent's child list, so it is not deleted twice.
    return std::make_unique<TSelectEmployeeFieldForm>(this);
}

bool ShowEmployeeFieldDesigner(db::DataSet* fieldQuery, QWidget* owner)
{
    TSetEmployeeFieldForm designer(owner);
    // The query must be set before exec(), which blocks until the designer closes.
    designer.FieldQuery = fieldQuery;
    ForceForegroundFocus(&designer);
    designer.exec();
    // The result of exec() is not used; the flag alone tells the caller of a change.
    return designer.DefinitionsChanged;
}
