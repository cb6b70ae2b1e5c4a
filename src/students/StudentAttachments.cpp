// Opening a student's note, pictures and documents.
#include "StudentAttachments.h"

#include <QPushButton>
#include <memory>

#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWRightsUnit.h"
#include "framework/forms/ZWBasePopEditShowFormUnit.h"
#include "platform/db/DataSet.h"
#include "records/attachments/AttachmentListForm.h"
#include "records/notes/MemoNoteForm.h"
#include "students/StudentCardFrame.h"

using namespace Qt::StringLiterals;

namespace {

const int ViewOnlyCloseLeft = 342;

// The student's note, titled with the class and the name.
class StudentNoteForm : public records::MemoNoteForm {
public:
    explicit StudentNoteForm(QWidget* owner) : MemoNoteForm(records::StudentNote(), owner) {}

protected:
    QString OwnerTitle() const override
    {
        return StudentField(OwnerDataSet, u"CLASS_NAME"_s) + u"  "_s + StudentField(OwnerDataSet, u"STUDENTS_NAME"_s);
    }
};

// The list of a student's pictures or documents; its editor belongs to the students window.
class StudentAttachmentList : public records::AttachmentListForm {
public:
    using AttachmentListForm::AttachmentListForm;

protected:
    std::unique_ptr<TZWBasePopEditShowForm> NewEditor(bool) override { return nullptr; }
};

void showNote(QWidget* owner, db::DataSet& students, const TProgramRights& rights)
{
    StudentNoteForm note(owner);
    note.OwnerDataSet = &students;
    note.Rights = rights;
    note.ShowOwnerSteps();
    if (!rights.AddRight) {
        for (QPushButton* button : {note.button_edit, note.button_delete, note.button_save, note.button_cancel})
            button->hide();
        note.button_close->move(ViewOnlyCloseLeft, note.button_close->y());
    }
    ForceForegroundFocus(&note);
    note.ShowModal();
}

} // namespace

void ShowStudentAttachments(QWidget* owner, db::DataSet& students, StudentAttachments kind,
                            const TProgramRights& rights)
{
    if (kind == StudentAttachments::Note)
        return showNote(owner, students, rights);
    StudentAttachmentList list(kind == StudentAttachments::Pictures ? records::attachmentLists::StudentPictures()
                                                                    : records::attachmentLists::StudentDocuments(),
                               owner);
    list.OwnerDataSet = &students;
    if (rights.AddRight)
        list.Rights = rights;
    else
        list.OpenReadOnly();
    ForceForegroundFocus(&list);
    list.ShowModal();
}
