// The employee's résumé and note windows.
#include "EmployeeNotesUnit.h"

using namespace Qt::StringLiterals;

// Bind the shared memo window to the employee's résumé and note descriptors, each under its own
// object name.
TSetResumeForm::TSetResumeForm(QWidget* owner) : MemoNoteForm(records::EmployeeResume(), owner)
{
    setObjectName(u"SetResumeForm"_s);
}

TSetNoteForm::TSetNoteForm(QWidget* owner) : MemoNoteForm(records::EmployeeNote(), owner)
{
    setObjectName(u"SetNoteForm"_s);
}
