// TShowStudentsForm: one student shown for viewing from a list of other rows that name students
// (the score statistics window's rows), laid out like the student card. It reads the student of
// the current row by its record id, steps through the opener's rows and opens the student's
// note, pictures and documents read-only.
#pragma once

#include <QString>
#include <functional>

#include "records/cards/RecordCardForm.h"
#include "students/StudentAttachments.h"

class QLabel;
class QPushButton;
class TZW3DLabel;

namespace db {
class DataSet;
}

class TShowStudentsForm : public records::RecordCardForm {
    Q_OBJECT
public:
    explicit TShowStudentsForm(QWidget* owner = nullptr);

    // The opener's rows, each with STUDENTS_RECORD_ID, STUDENTS_NAME and CLASS_NAME; moved by
    // the card's steps, never edited.
    db::DataSet* StudentRows = nullptr;

    TZWQuery* QyStudents;
    TZW3DLabel* Label2400;
    QLabel* Image;
    QPushButton* button_Note;
    QPushButton* Button_Picture;
    QPushButton* Button_File;

    // Opens the note, pictures or documents; unset, the student windows open read-only.
    std::function<void(db::DataSet& students, StudentAttachments kind)> OpenAttachments;

    void FormCreate() override;
    void FormShow() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    // The title, the student of the current row read again, its photo.
    void RefreshCard();
    void button_NoteClick();
    void Button_PictureClick();
    void Button_FileClick();

private:
    void readStudent();
    void step(void (db::DataSet::*move)(), bool (db::DataSet::*passedEnd)() const, const QString& endText);
    bool hasRows() const;
    void showAttachments(QPushButton* button, StudentAttachments kind, const QString& noStudent);
};

// How the score statistics window opens the card on its rows and the school year's layout.
void ShowStudentRecord(QWidget* owner, db::DataSet& studentRows, db::DataSet& definitions);
