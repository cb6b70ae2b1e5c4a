// TEditStudentsSubjectForm, "学生考试成绩录入编辑窗口": the card on which one exam-score record
// of the score list is added, edited or viewed, laid out by the school year's score layout.
// Beyond the record card it titles itself with the student's class and name, puts the focus on
// the term control the layout placed, and refuses a record without a term.
#pragma once

#include <QPointer>

#include "platform/db/DataSet.h"
#include "records/cards/RecordCardForm.h"

class TZW3DLabel;
namespace db {
class DataSet;
}

class TEditStudentsSubjectForm : public records::RecordCardForm {
    Q_OBJECT
public:
    explicit TEditStudentsSubjectForm(QWidget* owner = nullptr);

    // The students window's list, standing on the student whose scores these are.
    QPointer<db::DataSet> StudentDataSet;
    TZW3DLabel* Label2400;

    void FormCreate() override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;

protected:
    void FormLaidOut() override;

private:
    void focusTerm();
};
