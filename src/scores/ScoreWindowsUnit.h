// The score windows the main window opens from its menus, by form name; gathering them also
// gives the students window its way to the scores.
#pragma once

#include <QString>
#include <functional>
#include <map>

class QWidget;
class TMainForm;

std::map<QString, std::function<QWidget*(TMainForm*)>> ScoreWindowMakers();
