// The score documents.
#include "SelectStudentsSubjectFileFormUnit.h"

#include "records/attachments/AttachmentListKinds.h"
#include "students/StudentCardFrame.h"

using namespace Qt::StringLiterals;

TEditStudentsSubjectFileForm::TEditStudentsSubjectFileForm(QWidget* owner)
    : TAttachmentEditForm(*records::attachmentLists::ScoreDocuments().Kind, owner)
{
    setObjectName(u"EditStudentsSubjectFileForm"_s);
}

QString ScoreAttachmentList::OwnerTitle() const
{
    return StudentField(StudentDataSet, u"CLASS_NAME"_s) + u"  "_s + StudentField(StudentDataSet, u"STUDENTS_NAME"_s) +
           u"  "_s + StudentField(OwnerDataSet, u"SUBJECT_YEAR_FIELD"_s);
}

TSelectStudentsSubjectFileForm::TSelectStudentsSubjectFileForm(QWidget* owner)
    : ScoreAttachmentList(records::attachmentLists::ScoreDocuments(), owner)
{
}

std::unique_ptr<TZWBasePopEditShowForm> TSelectStudentsSubjectFileForm::NewEditor(bool adding)
{
    return NewAttachmentEditor<TEditStudentsSubjectFileForm>(adding);
}
