// TSetResumeForm "员工简历录入编辑窗口" and TSetNoteForm: the résumé and the note of one
// employee, two memos of the employee's one note row; each window writes and deletes its own.
#pragma once

#include "records/notes/MemoNoteForm.h"

class TSetResumeForm : public records::MemoNoteForm {
    Q_OBJECT
public:
    explicit TSetResumeForm(QWidget* owner = nullptr);

protected:
    QString OwnerTitle() const override;
};

class TSetNoteForm : public records::MemoNoteForm {
    Q_OBJECT
public:
    explicit TSetNoteForm(QWidget* owner = nullptr);

protected:
    QString OwnerTitle() const override;
};
