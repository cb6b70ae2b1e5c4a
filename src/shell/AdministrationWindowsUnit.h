// The main window's makers of the administrator's windows built in this folder: the users and
// rights, the password change and the purge of outdated data, by the form names it opens.
#pragma once

#include <QString>
#include <functional>
#include <map>

class QWidget;
class TMainForm;

using TWindowMakers = std::map<QString, std::function<QWidget*(TMainForm*)>>;

// Adds "UserForm", "PasswordChangeForm" and "DeleteDataForm" to the makers.
void RegisterAdministrationWindows(TWindowMakers& makers);
