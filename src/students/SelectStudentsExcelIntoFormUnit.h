// The students window's Excel import ("学生资料从Excel文件导入窗口"): the one import window
// with the student import's texts, appending to the window's own list query, so its insert
// rules (record id, order number, automatic number, stamps) and checks apply; every row goes
// into the class chosen in the tree, the column map is the class's school year's.
#pragma once

#include <QString>

class QWidget;
class TZWQuery;

// Opens the import modally for the class; the list is left closed or open as the run left it.
void ShowStudentImport(QWidget* owner, TZWQuery& students, const QString& classId, const QString& className);
