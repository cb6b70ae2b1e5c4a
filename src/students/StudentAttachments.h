// A student's note, pictures and documents in their own windows, for the current student of a
// list of students (any data set with STUDENTS_RECORD_ID, STUDENTS_NAME and CLASS_NAME), with
// the opener's rights: without AddRight only to view them.
#pragma once

class QWidget;
struct TProgramRights;
namespace db {
class DataSet;
}

enum class StudentAttachments { Note, Pictures, Documents };

void ShowStudentAttachments(QWidget* owner, db::DataSet& students, StudentAttachments kind,
                            const TProgramRights& rights);
