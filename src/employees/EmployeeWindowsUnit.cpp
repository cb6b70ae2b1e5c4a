// The employee windows the main window opens from its menus.
#include "employees/EmployeeWindowsUnit.h"

std::map<QString, std::function<QWidget*(TMainForm*)>> EmployeeWindowMakers()
{
    return {};
}
