// The teaching-teacher layout designer.
#include "SetStudentsEmployeeFieldFormUnit.h"

#include <QPushButton>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "records/layout/DesignerKinds.h"
#include "students/SelectStudentsEmployeeFieldFormUnit.h"

using namespace Qt::StringLiterals;

// Sets up the shared layout designer for the teaching-teacher card and runs it over the field
// definitions. The constructor gives the base its designer kind and the places of a few controls,
// and createSlotDialog supplies the dialog for one slot. ShowStudentsEmployeeDesigner ties these
// together and reports the result.
TSetStudentsEmployeeFieldForm::TSetStudentsEmployeeFieldForm(QWidget* owner)
    : LayoutDesignerForm(records::TeachingTeacherDesigner(), owner)
{
    setObjectName(u"SetStudentsEmployeeFieldForm"_s);
    // The note line's preview waits out of sight, as wide as its line, until the layout places it.
    Preview(u"ZWDBEdit_STUDENTS_E_TEXT_NOTE"_s)->setGeometry(63, 300, 740, 20);
    placeHint({123, 138});
    Button_Close->move(367, 22);
}

std::unique_ptr<records::SlotDialogForm> TSetStudentsEmployeeFieldForm::createSlotDialog()
{
    return std::make_unique<TSelectStudentsEmployeeFieldForm>(this);
}

bool ShowStudentsEmployeeDesigner(QWidget* owner)
{
    // A user without the right gets the same false as one who changed nothing.
    if (!records::MaySetLayouts())
        return false;
    TSetStudentsEmployeeFieldForm designer(owner);
    // FieldQuery only borrows the data set, so layout must live until RunModal returns.
    const auto layout = OpenSql(db::MainDatabaseName, u"SELECT * FROM SYS_STUDENTS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER"_s);
    designer.FieldQuery = layout.get();
    return designer.RunModal();
}
