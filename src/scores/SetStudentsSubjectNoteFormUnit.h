// TSetStudentsSubjectNoteForm, "学生考试评语录入编辑窗口": the comment of one exam-score
// record, the score list's current one, titled with the student and the term. Its steps move
// the score list and show that record's comment.
#pragma once

#include <QPointer>

#include "platform/db/DataSet.h"
#include "records/notes/MemoNoteForm.h"

class TSetStudentsSubjectNoteForm : public records::MemoNoteForm {
    Q_OBJECT
public:
    explicit TSetStudentsSubjectNoteForm(QWidget* owner = nullptr);

    QPointer<db::DataSet> StudentDataSet; // the students window's list, on the student

protected:
    QString OwnerTitle() const override;
};
