// The students' list looks.
#include "students/StudentListLooks.h"

#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "framework/forms/PickListUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Colour.h"

using namespace Qt::StringLiterals;

// Hangs two callbacks on controls of the students' lists: one colours grid cells, the other opens
// value lists in the find dialog. The colouring one keeps a reference to the dataset, which must
// outlive it.
void MarkUnverifiedStudents(TZWNDBGrid& grid, const db::DataSet& students)
{
    grid.OnApplyCellAttr = [&students](QWidget*, db::Field*, ZWCellAttr& attr, QStyle::State state) {
        const db::Field* status = students.FindField(u"STATUS"_s);
        if (!status || status->AsString() != u"未审核"_s)
            return;
        if (state.testFlag(QStyle::State_Selected)) {
            // The brush is left alone here, so a selected cell keeps its selection background.
            attr.textColor = ui::fromBgr(0xDCFFD0);
            return;
        }
        attr.brush = ui::fromBgr(0xF2FED8);
        attr.textColor = QColor(Qt::black);
    };
}

void PickStudentFindValues(TFindFormDialog& find)
{
    find.PopupWindow = [](QString& value, QString& id, QString& fieldName) {
        // A field outside the twelve matches no number and leaves value and id unchanged.
        for (int number = 1; number <= 12; ++number)
            if (fieldName == u"STUDENTS_TEXT_FIELD%1"_s.arg(number))
                PickStudentsTextField(number, value, id, StudentsFieldCaptions.value(fieldName));
    };
}
