// The score pictures.
#include "SelectStudentsSubjectPictureFormUnit.h"

#include "records/attachments/AttachmentListKinds.h"

using namespace Qt::StringLiterals;

TEditStudentsSubjectPictureForm::TEditStudentsSubjectPictureForm(QWidget* owner, const AttachmentKind& kind)
    : TAttachmentEditForm(kind, owner)
{
    setObjectName(u"EditStudentsSubjectPictureForm"_s);
}

TSelectStudentsSubjectPictureForm::TSelectStudentsSubjectPictureForm(QWidget* owner)
    : ScoreAttachmentList(records::attachmentLists::ScorePictures(), owner)
{
}

std::unique_ptr<TZWBasePopEditShowForm> TSelectStudentsSubjectPictureForm::NewEditor(bool adding)
{
    return NewAttachmentEditor<TEditStudentsSubjectPictureForm>(adding, *records::attachmentLists::ScorePictures().Kind);
}
