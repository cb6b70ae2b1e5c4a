// The student windows the main window opens from its menus.
#include "students/StudentWindowsUnit.h"

#include "shell/MainFormUnit.h"
#include "students/StudentsFormUnit.h"

std::map<QString, std::function<QWidget*(TMainForm*)>> StudentWindowMakers()
{
    return {{QStringLiteral("StudentsForm"), [](TMainForm* main) -> QWidget* { return OpenStudentsForm(main); }}};
}
