// The score windows the main window opens from its menus.
#include "scores/ScoreWindowsUnit.h"

#include "scores/StudentsSubjectSumFormUnit.h"
#include "shell/MainFormUnit.h"

std::map<QString, std::function<QWidget*(TMainForm*)>> ScoreWindowMakers()
{
    return {{QStringLiteral("StudentsSubjectSumForm"),
             [](TMainForm* main) -> QWidget* { return OpenStudentsSubjectSumForm(main); }}};
}
