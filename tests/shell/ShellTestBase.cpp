// The shell tests' fixture.
#include "ShellTestBase.h"

#include <QCoreApplication>
#include <QTest>
#include <QUuid>

#include "framework/data/ZWStateUnit.h"
#include "platform/db/Statement.h"
#include "platform/ui/Settings.h"
#include "shell/PasswordHashUnit.h"

namespace test {

// Supplies the starting state for the shell tests and the helpers that fill it. The constructor
// redirects the settings file and resets the globals a logon or a settings change leaves behind,
// and the destructor puts the settings file back. Users and rights are written straight to the
// tables, without passing through a window. This function sends key events directly to the widget,
// so the text arrives whether or not it has the focus.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // Qt's codes for ASCII letters and digits equal their upper-case characters: a becomes
        // 0x41, which is Key_A. Other characters have no such code and are carried by the event's
        // text alone.
        const Qt::Key key = c.unicode() < 0x80 && c.isLetterOrNumber() ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
    }
}

// The old settings path is taken in the initializer list, before the body replaces it.
ShellDatabaseTest::ShellDatabaseTest() : previousSettings_(ui::Settings::file())
{
    ui::Settings::setFile(installed.scratchPath(QStringLiteral("settings.ini")));
    DataDir = installed.dataFolder();
    ProgramDir = installed.programFolder();
    CompanyName.clear();
    CurrentUserId.clear();
    CurrentUserName.clear();
    IsAdministrator = false;
    SkipAutoBackup = false;
    ReminderField.clear();
    ReminderDays = 0;
    ArchiveTypeCodeSetting = 0;
    // A default title rather than an empty one, because windows build captions from it.
    ArchiveDetailTitle = QStringLiteral("档案明细资料");
}

ShellDatabaseTest::~ShellDatabaseTest() { ui::Settings::setFile(previousSettings_); }

void ShellDatabaseTest::addUser(const QString& id, const QString& name, const QString& password, bool administrator,
                                const QString& status)
{
    db::Statement insert(database(), QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, "
                                                    "SYS_USER, STOP_RIGHT) VALUES (?, ?, ?, ?, ?)"));
    insert.bind(0, id);
    insert.bind(1, name);
    // An empty password is stored unhashed; a hash of nothing would look like a password that had
    // been set.
    insert.bind(2, password.isEmpty() ? QString() : HashPassword(password));
    insert.bind(3, administrator ? QStringLiteral("是") : QStringLiteral("否"));
    insert.bind(4, status);
    insert.execute();
}

void ShellDatabaseTest::grantBrowse(const QString& id, int group, int program, const QString& value)
{
    db::Statement insert(database(), QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, "
                                                    "BROWSE_RIGHT) VALUES (?, ?, ?, ?)"));
    insert.bind(0, id);
    insert.bind(1, group);
    insert.bind(2, program);
    // An empty value is bound as NULL, which lets a test tell a right never set from one refused.
    insert.bind(3, value.isEmpty() ? QVariant() : QVariant(value));
    insert.execute();
}

// Sets the globals only: the user need not exist in the table, and the id also serves as the name.
void ShellDatabaseTest::logOnAs(const QString& id, bool administrator)
{
    CurrentUserId = id;
    CurrentUserName = id;
    IsAdministrator = administrator;
}

QString uniqueTitle()
{
    // Id128 gives 32 hex digits without braces or dashes; the first 12 are enough to keep titles
    // apart.
    return QStringLiteral("Test") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

} // namespace test
