// The employee's résumé and note windows.
#include "EmployeeNotesUnit.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

using namespace Qt::StringLiterals;

namespace {

// The employee's department and name, as the list shows them.
QString employeeTitle(const db::DataSet* employees)
{
    if (!employees || !employees->Active() || employees->IsEmpty())
        return {};
    return employees->FieldByName(u"COMPANY_DEPT_NAME"_s)->AsString() + u" "_s +
           employees->FieldByName(u"EMPLOYEE_NAME"_s)->AsString();
}

} // namespace

TSetResumeForm::TSetResumeForm(QWidget* owner) : MemoNoteForm(records::EmployeeResume(), owner)
{
    setObjectName(u"SetResumeForm"_s);
}

QString TSetResumeForm::OwnerTitle() const { return employeeTitle(OwnerDataSet); }

TSetNoteForm::TSetNoteForm(QWidget* owner) : MemoNoteForm(records::EmployeeNote(), owner)
{
    setObjectName(u"SetNoteForm"_s);
}

QString TSetNoteForm::OwnerTitle() const { return employeeTitle(OwnerDataSet); }
