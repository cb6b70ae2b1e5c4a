// The keys of the logon and set-up dialogs: Enter in an entry control moves to the next control,
// and function keys press buttons wherever the focus is (before a control such as a combo box,
// which opens its list on F4, can take the key).
#pragma once

#include <QList>
#include <utility>
#include <vector>

class QAbstractButton;
class QWidget;

using TKeyBindings = std::vector<std::pair<int, QAbstractButton*>>;

void InstallDialogKeys(QWidget* dialog, const QList<QWidget*>& entryControls, const TKeyBindings& bindings);
