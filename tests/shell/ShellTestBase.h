// An installed database with the run-time state of a fresh start and a settings store of its
// own, plus the users and rights rows the shell's tests need.
#pragma once

#include <QString>

#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"

class QWidget;

namespace test {

// Types the text into the widget key by key, Chinese included.
void typeText(QWidget* widget, const QString& text);

// A single-instance title no other test shares.
QString uniqueTitle();

class ShellDatabaseTest : public InstalledDatabaseTest {
protected:
    ShellDatabaseTest();
    ~ShellDatabaseTest() override;

    // A user row; an empty password leaves USE_PASSWORD empty.
    void addUser(const QString& id, const QString& name, const QString& password, bool administrator = false,
                 const QString& status = QStringLiteral("有效"));
    // A rights row of the user on (group, program) with BROWSE_RIGHT set to the value (NULL when empty).
    void grantBrowse(const QString& id, int group, int program, const QString& value = QStringLiteral("是"));
    void logOnAs(const QString& id, bool administrator);
    ScriptedDialogs dialogs;

private:
    QString previousSettings_;
};

} // namespace test
