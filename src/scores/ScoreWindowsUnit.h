// The score windows the main window opens from its menus, by form name.
#pragma once

#include <QString>
#include <functional>
#include <map>

class QWidget;
class TMainForm;

std::map<QString, std::function<QWidget*(TMainForm*)>> ScoreWindowMakers();
