// The score documents.
#include "SelectStudentsSubjectFileFormUnit.h"

#include <QPushButton>

#include "framework/controls/ZWNDBGridUnit.h"

#include "records/attachments/AttachmentListKinds.h"
#include "students/StudentCardFrame.h"

using namespace Qt::StringLiterals;

// Fits the shared attachment list and its editor to score records: the list is titled with the
// student's class and name and the record's term, and it makes an editor for the score documents
// kind. ScoreAttachmentList takes its kind from the caller, so the title and the view-only opening
// are not tied to documents.
TEditStudentsSubjectFileForm::TEditStudentsSubjectFileForm(QWidget* owner, const AttachmentKind& kind)
    : TAttachmentEditForm(kind, owner)
{
    setObjectName(u"EditStudentsSubjectFileForm"_s);
}

QString ScoreAttachmentList::OwnerTitle() const
{
    return StudentField(StudentDataSet, u"CLASS_NAME"_s) + u"  "_s + StudentField(StudentDataSet, u"STUDENTS_NAME"_s) +
           u"  "_s + StudentField(OwnerDataSet, u"SUBJECT_YEAR_FIELD"_s);
}

ScoreAttachmentList::ScoreAttachmentList(const records::AttachmentListKind& kind, QWidget* owner)
    : AttachmentListForm(kind, owner)
{
}

void ScoreAttachmentList::OpenViewOnly()
{
    OpenReadOnly();
    for (QPushButton* button : {button_add, button_edit, button_delete, button_save, button_cancel})
        button->hide();
    // With the five editing buttons hidden, the two that remain are set 76 apart (315 and 391) at
    // their former height.
    button_find->move(315, button_find->y());
    button_close->move(391, button_close->y());
}

TSelectStudentsSubjectFileForm::TSelectStudentsSubjectFileForm(QWidget* owner)
    : ScoreAttachmentList(records::attachmentLists::ScoreDocuments(), owner)
{
}

std::unique_ptr<TAttachmentEditForm> TSelectStudentsSubjectFileForm::NewEditor(bool adding)
{
    return NewAttachmentEditor<TEditStudentsSubjectFileForm>(adding, *records::attachmentLists::ScoreDocuments().Kind);
}
