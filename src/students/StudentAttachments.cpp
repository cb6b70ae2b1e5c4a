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

// Opens the note, picture and document windows on the current row of a caller's data set. The two
// public functions only choose: a note goes to showNote, the rest to showList with the matching
// kind of list. Both helpers lend the data set to a form on the stack, fit the form to the add
// right and run it modally. The note window can step through the caller's rows, so another row may
// be current afterwards.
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

void showNote(QWidget* owner, db::DataSet& students, const TProgramRights& rights)
{
    StudentNoteForm note(owner);
    // The form borrows the caller's rows; they and the rights are in place before it is shown.
    note.OwnerDataSet = &students;
    note.Rights = rights;
    note.ShowOwnerSteps();
    // The hidden buttons leave a gap, so the close button moves sideways and keeps its top.
    if (!rights.AddRight) {
        for (QPushButton* button : {note.button_edit, note.button_delete, note.button_save, note.button_cancel})
            button->hide();
        note.button_close->move(ViewOnlyCloseLeft, note.button_close->y());
    }
    ForceForegroundFocus(&note);
    note.ShowModal();
}

} // namespace

namespace {

// A list on the opener's owners with its add right only: without it, only to view.
void showList(QWidget* owner, db::DataSet& owners, const records::AttachmentListKind& kind, const TProgramRights& rights)
{
    records::AttachmentListForm list(kind, owner);
    list.OwnerDataSet = &owners;
    // The caller's other rights are not handed on, so the list keeps its own defaults for them.
    if (rights.AddRight)
        list.Rights.AddRight = true;
    else
        list.OpenReadOnly();
    ForceForegroundFocus(&list);
    list.ShowModal();
}

} // namespace

void ShowStudentAttachments(QWidget* owner, db::DataSet& students, StudentAttachments kind,
                            const TProgramRights& rights)
{
    // Past this return only pictures and documents are left, so a further enum value would open
    // the documents.
    if (kind == StudentAttachments::Note)
        return showNote(owner, students, rights);
    showList(owner, students,
             kind == StudentAttachments::Pictures ? records::attachmentLists::StudentPictures()
                                                  : records::attachmentLists::StudentDocuments(),
             rights);
}

void ShowClassAttachments(QWidget* owner, db::DataSet& classes, bool pictures, const TProgramRights& rights)
{
    // A class has no note here, so a flag is enough to choose between the two lists.
    showList(owner, classes,
             pictures ? records::attachmentLists::ClassPictures() : records::attachmentLists::ClassDocuments(), rights);
}
