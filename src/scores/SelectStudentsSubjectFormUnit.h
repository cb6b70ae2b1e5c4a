// TSelectStudentsSubjectForm, "学生考试成绩窗口": the exam scores of one student, the one the
// students window stands on, ordered by term. Its columns follow the school year's score
// layout (seeded when the year has none); every posted record gets its total and average; a
// record is added and edited on the score card working on this list's query, and deleted with
// its comment, documents and pictures in one transaction, their files after the commit. The
// first/prior/next/last buttons step through the students window's list; "设置" opens the
// year's score layout designer for administrators and lays the list out again after a change.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "framework/data/ZWFun.h"
#include "framework/forms/ZWAppPopFormUnit.h"
#include "printing/PrintFields.h"
#include "records/lists/PrintBuffer.h"

class QLabel;
class QPushButton;
namespace db {
class DataSet;
}

class TSelectStudentsSubjectForm : public TZWAppPopForm {
    Q_OBJECT
public:
    explicit TSelectStudentsSubjectForm(QWidget* owner = nullptr);

    QWidget* Panel3;
    QLabel* Label24; // the student's class and name
    QLabel* PanelShow;
    QPushButton* Button_Note;
    QPushButton* button_File;
    QPushButton* button_Picture;
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;
    TZWQuery* QyFieldName; // the school year's layout, in slot order
    TZWQuery* QyPrint;     // the one-row print master, never written

    // Set by the opener: its students, the current one shown (STUDENTS_RECORD_ID,
    // YEAR_CLASS_ID, CLASS_NAME, STUDENTS_ID, STUDENTS_NAME), and its print fields.
    QPointer<db::DataSet> StudentDataSet;
    TPrintFieldsArray StudentPrintFields;

    TFieldsDataArray ScoreFields;  // 58 entries
    TPrintFieldsArray PrintFields; // 58 entries
    QString SchoolYearId;          // read at show, kept while stepping
    QString ScoreListSql;

    void FormCreate() override;
    void FormShow() override;
    // Titles the window and reads the current student's scores again.
    void OpenScoreList();
    void ResetFieldLists();
    // The list's columns in their default order: the layout's with 平均分 and 总分 before the
    // note (after the sixth without one), the four stamps; then every other column of the
    // record, unlisted.
    QStringList ArrangeFields() const;

    void button_addClick() override;
    void button_editClick() override;
    void DBGridDblClick() override;
    void Button_PrintClick() override;
    void button_OkClick() override;
    void Button_NoteClick();
    void button_FileClick();
    void button_PictureClick();

    void QueryAfterInsert();
    void QueryBeforePost();
    void QueryBeforeDelete();

private:
    enum class CardMode { Add, Edit, Browse };
    void openCard(CardMode mode);
    bool hasScores() const;
    QString studentField(const QString& name) const;
    void openLayout();
    void relayout();
    void setRules();
    void fillPrintMaster();
    void attachmentsEnabled();

    TCheckDataArray checkRules_;
    TInsertDataArray insertRules_;
    TEditDataArray editRules_;
    QStringList scoreColumns_;
    std::unique_ptr<records::PrintBuffer> printBuffer_;
};

// The students window's "学生考试成绩": the scores of the current student of students, shown
// modally. Refuses an empty list ("没有学生资料,不能有学生考试成绩资料") and a user without the
// browse right of "学生成绩录入编辑"; the window works with the rights read there.
void ShowStudentScores(QWidget* owner, db::DataSet& students, const TPrintFieldsArray& studentPrintFields = {});
