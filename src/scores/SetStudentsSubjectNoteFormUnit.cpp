// The score comment.
#include "SetStudentsSubjectNoteFormUnit.h"

#include "students/StudentCardFrame.h"

using namespace Qt::StringLiterals;

TSetStudentsSubjectNoteForm::TSetStudentsSubjectNoteForm(QWidget* owner)
    : MemoNoteForm(records::ScoreComment(), owner)
{
    setObjectName(u"SetStudentsSubjectNoteForm"_s);
    ShowOwnerSteps();
    // Hidden, the OK button keeps F3: it closes the window, or says there is no comment.
    keepKeyOf(button_Ok);
}

QString TSetStudentsSubjectNoteForm::OwnerTitle() const
{
    return StudentField(StudentDataSet, u"CLASS_NAME"_s) + u"  "_s + StudentField(StudentDataSet, u"STUDENTS_NAME"_s) +
           u"  "_s + StudentField(OwnerDataSet, u"SUBJECT_YEAR_FIELD"_s);
}
