// The score pictures.
#include "SelectStudentsSubjectPictureFormUnit.h"

#include "framework/data/ZWFunFileUnit.h"
#include "records/attachments/AttachmentListKinds.h"

using namespace Qt::StringLiterals;

// Builds the score picture list and its editor on the shared attachment windows, and opens either
// the picture or the document list of a score record. ShowScoreAttachments picks the list type;
// showList then runs the same steps for both, and NewEditor supplies the picture editor.
TEditStudentsSubjectPictureForm::TEditStudentsSubjectPictureForm(QWidget* owner, const AttachmentKind& kind)
    : TAttachmentEditForm(kind, owner)
{
    setObjectName(u"EditStudentsSubjectPictureForm"_s);
}

TSelectStudentsSubjectPictureForm::TSelectStudentsSubjectPictureForm(QWidget* owner)
    : ScoreAttachmentList(records::attachmentLists::ScorePictures(), owner)
{
}

std::unique_ptr<TAttachmentEditForm> TSelectStudentsSubjectPictureForm::NewEditor(bool adding)
{
    return NewAttachmentEditor<TEditStudentsSubjectPictureForm>(adding, *records::attachmentLists::ScorePictures().Kind);
}

namespace {

template <typename List>
void showList(QWidget* owner, db::DataSet& scores, db::DataSet* students, bool viewOnly)
{
    List list(owner);
    // The data sets and the view-only mode must be set before ShowModal, which does not return
    // until the window is closed.
    list.OwnerDataSet = &scores;
    list.StudentDataSet = students;
    if (viewOnly)
        list.OpenViewOnly();
    ForceForegroundFocus(&list);
    list.ShowModal();
}

} // namespace

void ShowScoreAttachments(QWidget* owner, db::DataSet& scores, db::DataSet* students, bool pictures, bool viewOnly)
{
    if (pictures)
        showList<TSelectStudentsSubjectPictureForm>(owner, scores, students, viewOnly);
    else
        showList<TSelectStudentsSubjectFileForm>(owner, scores, students, viewOnly);
}
