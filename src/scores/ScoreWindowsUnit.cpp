// The score windows the main window opens from its menus.
#include "scores/ScoreWindowsUnit.h"

#include "framework/data/ZWQueryUnit.h"
#include "scores/SelectStudentsSubjectFormUnit.h"
#include "scores/StudentsSubjectSumFormUnit.h"
#include "shell/MainFormUnit.h"
#include "students/StudentsFormUnit.h"

std::map<QString, std::function<QWidget*(TMainForm*)>> ScoreWindowMakers()
{
    // The students window's "学生考试成绩" opens the current student's scores, with the print
    // fields of its registration form for their captions.
    StudentScoresOpener() = [](TStudentsForm& students) {
        ShowStudentScores(&students, *students.Query, students.RegistrationPrintFields());
    };
    return {{QStringLiteral("StudentsSubjectSumForm"),
             [](TMainForm* main) -> QWidget* { return OpenStudentsSubjectSumForm(main); }}};
}
