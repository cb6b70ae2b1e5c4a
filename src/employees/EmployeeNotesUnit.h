// TSetResumeForm "员工简历录入编辑窗口" and TSetNoteForm: the résumé and the note of one
// employee, two memos of the employee's one note row; each window writes and deletes its own.
// The memo fills the window above its buttons, with no line naming the employee.
#pragma once

#include "records/notes/MemoNoteForm.h"

class TSetResumeForm : public records::MemoNoteForm {
    Q_OBJECT
public:
    explicit TSetResumeForm(QWidget* owner = nullptr);
};

class TSetNoteForm : public records::MemoNoteForm {
    Q_OBJECT
public:
    explicit TSetNoteForm(QWidget* owner = nullptr);
};
