// The student note.
#include "students/SetStudentsNoteFormUnit.h"

#include <QPushButton>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

using namespace Qt::StringLiterals;

// Binds the shared memo form to the student note with stepping switched on, and trims its buttons
// to the rights when shown, so Rights must be set before that.
TSetStudentsNoteForm::TSetStudentsNoteForm(QWidget* owner) : MemoNoteForm(records::StudentNote(), owner)
{
    setObjectName(u"SetStudentsNoteForm"_s);
    ShowOwnerSteps();
}

// Without the add right the window only shows the note: "关闭[F12]" alone, at Left 342.
void TSetStudentsNoteForm::FormShow()
{
    // The base goes first, so that it cannot undo the hiding and moving below.
    MemoNoteForm::FormShow();
    if (Rights.AddRight)
        return;
    for (QPushButton* button : {button_edit, button_delete, button_save, button_cancel})
        button->hide();
    button_close->move(342, button_close->y());
}

QString TSetStudentsNoteForm::OwnerTitle() const
{
    // Without a current student there is no title; the field reads below need an open data set
    // with a row.
    if (!OwnerDataSet || !OwnerDataSet->Active() || OwnerDataSet->IsEmpty())
        return {};
    return OwnerDataSet->FieldByName(u"CLASS_NAME"_s)->AsString() + u"  "_s +
           OwnerDataSet->FieldByName(u"STUDENTS_NAME"_s)->AsString();
}
