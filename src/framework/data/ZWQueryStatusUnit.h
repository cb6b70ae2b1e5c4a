// The STATUS locks of TZWQuery as a decision table: whether a row's status refuses a change
// at one lock point, and the message that says so.
#pragma once

#include <QString>
#include <QStringList>

enum class StatusLockPoint { OwnEdit, OwnDelete, MasterAdd, MasterEdit, MasterDelete };

// The refusal for a row whose STATUS reads status, or empty when the change is allowed.
// allowing and refusing are the query's two lists (nullptr until their first entry);
// masterName names the master record in the master's messages.
QString StatusLockMessage(StatusLockPoint point, const QString& status, const QStringList* allowing,
                          const QStringList* refusing, const QString& masterName);
