// The employee windows the main window opens from its menus.
#include "employees/EmployeeWindowsUnit.h"

#include "employees/DeptFormUnit.h"
#include "employees/EmployeeFormUnit.h"
#include "shell/MainFormUnit.h"

std::map<QString, std::function<QWidget*(TMainForm*)>> EmployeeWindowMakers()
{
    return {{QStringLiteral("EmployeeForm"), [](TMainForm* main) -> QWidget* { return OpenEmployeeForm(main); }},
            {QStringLiteral("DeptForm"), [](TMainForm* main) -> QWidget* { return OpenDeptForm(main); }}};
}
