// TSetStudentsNoteForm, "学生附注录入编辑窗口": the note of the current student, stepping
// through the opener's students; read-only without the add right.
#pragma once

#include "records/notes/MemoNoteForm.h"

class TSetStudentsNoteForm : public records::MemoNoteForm {
    Q_OBJECT
public:
    explicit TSetStudentsNoteForm(QWidget* owner = nullptr);

    void FormShow() override;

protected:
    QString OwnerTitle() const override;
};
