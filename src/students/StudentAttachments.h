// A student's note, pictures and documents in their own windows, for the current student of a
// list of students (any data set with STUDENTS_RECORD_ID, STUDENTS_NAME and CLASS_NAME), and a
// class's pictures and documents for the current row of a list with YEAR_CLASS_ID and
// CLASS_NAME, with the opener's add right: without it only to view them.
#pragma once

class QWidget;
struct TProgramRights;
namespace db {
class DataSet;
}

enum class StudentAttachments { Note, Pictures, Documents };

void ShowStudentAttachments(QWidget* owner, db::DataSet& students, StudentAttachments kind,
                            const TProgramRights& rights);

void ShowClassAttachments(QWidget* owner, db::DataSet& classes, bool pictures, const TProgramRights& rights);
