// The student windows the main window opens from its menus.
#include "students/StudentWindowsUnit.h"

std::map<QString, std::function<QWidget*(TMainForm*)>> StudentWindowMakers()
{
    return {};
}
