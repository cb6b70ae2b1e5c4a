// The program's start end to end: the advice without a data folder, then on a freshly installed
// one the set-up, the main window, and at the next start the logon, all driven by keys.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "ShellTestBase.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Installer.h"
#include "platform/db/Statement.h"
#include "platform/ui/Settings.h"
#include "shell/DMUnit.h"
#include "shell/EnrolFormUnit.h"
#include "shell/LogonFormUnit.h"
#include "shell/MainFormUnit.h"
#include "shell/ProgramStartUnit.h"
#include "shell/PasswordHashUnit.h"
#include "shell/SetAutoIDFormUnit.h"
#include "shell/ZWMainUnit.h"
#include "shell/StartupFilesUnit.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/SmallDisk.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

// Runs the whole program through RunProgram, which returns only when the run is over, so each
// window is driven by a callback queued with whenVisible before the call. The fixture points the
// alias and settings files into a temporary folder and resets the globals that one run leaves for
// the next. Tests prepare the database with the installer, sometimes add rows, then check the exit
// code, the dialogs and the globals. The StartupFilesTest cases call the clean-up functions
// directly on folders of sample files. This helper saves a picture of a window when ZW_SCREENSHOTS
// names a folder.
void saveImage(QWidget* window, const QString& name)
{
    if (const QByteArray folder = qgetenv("ZW_SCREENSHOTS"); !folder.isEmpty())
        window->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
}

// Gives each test its own alias file, settings file and program title, so that neither the user's
// set-up nor another test is touched.
class ProgramStartTest : public ::testing::Test {
protected:
    // The old paths are read in the initializer list, before the body replaces them.
    ProgramStartTest() : previousAliases(db::Aliases::file()), previousSettings(ui::Settings::file())
    {
        db::Aliases::setFile(dir.filePath(u"aliases.ini"_s));
        ui::Settings::setFile(dir.filePath(u"settings.ini"_s));
        options.SplashInterval = 0;
        options.Title = test::uniqueTitle();
        // These globals outlive a test, and a run changes some of them, such as the current user
        // and the administrator flag.
        SkipAutoBackup = false;
        IsAdministrator = false;
        CurrentUserId.clear();
    }
    // The body runs before the members are destroyed, so the old paths are back in force before
    // the temporary folder is deleted.
    ~ProgramStartTest() override
    {
        db::Aliases::setFile(previousAliases);
        ui::Settings::setFile(previousSettings);
    }

    // Declared first and so destroyed last, after everything that may refer to files in it.
    QTemporaryDir dir;
    QString previousAliases, previousSettings;
    TStartOptions options;
    ScriptedDialogs dialogs;
};

TEST_F(ProgramStartTest, WithoutTheAliasOrItsDatabaseTheAdviceShowsAndTheProgramEnds)
{
    // The alias file does not exist yet, so this run covers the missing alias. The second run
    // below has an alias, but its folder holds no database; both must end with 1 and the same
    // single advice.
    EXPECT_EQ(RunProgram(options), 1);
    EXPECT_EQ(dialogs.texts(), QStringList{TDM::AliasAdvice});
    EXPECT_TRUE(TDM::AliasAdvice.contains(u"zwschool-install"_s));
    EXPECT_FALSE(TDM::AliasAdvice.contains(u"Window7"_s));
    db::Aliases::add(db::MainAlias, dir.filePath(u"empty"_s));
    QDir().mkpath(dir.filePath(u"empty"_s));
    dialogs.clear();
    EXPECT_EQ(RunProgram(options), 1);
    EXPECT_EQ(dialogs.texts(), QStringList{TDM::AliasAdvice});
    EXPECT_TRUE(StartupFailed);
}

TEST_F(ProgramStartTest, FromTheInstallerThroughSetUpAndLogonToTheMainWindow)
{
    const QString data = dir.filePath(u"prog/data"_s);
    // No alias is added by hand in this test: installing is what makes the main alias lead to this
    // folder.
    db::Installer::install(data);
    // An upper-case .DB file beside the data folder, not inside it, is what the start-up clean-up
    // looks for.
    QFile stray(dir.filePath(u"prog/OLD_TABLE.DB"_s));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();

    // First start: the set-up, typed in, its school kind and numbering settings confirmed by keys.
    test::whenVisible<TEnrolForm>([](TEnrolForm* form) {
        saveImage(form, u"setup.png"_s);
        // The texts follow the focus order: school, user id, user name, password and its
        // repetition. Enter moves the focus on, so the focused widget is asked for again in each
        // round.
        for (const QString& text : {u"实验小学"_s, u"A01"_s, u"王老师"_s, u"pass1"_s, u"pass1"_s}) {
            QWidget* focused = form->focusWidget();
            ASSERT_TRUE(focused);
            test::typeText(focused, text);
            QTest::keyClick(focused, Qt::Key_Return);
        }
        // Both callbacks have to be waiting before F3 completes the set-up, because the school
        // kind picker and the numbering window come up as a result of that key.
        test::whenVisible<TSelectItemForm>([](TSelectItemForm* picker) { QTest::keyClick(picker->Button_ok, Qt::Key_Space); });
        test::whenVisible<TSetAutoIDForm>([](TSetAutoIDForm* settings) {
            saveImage(settings, u"numbering.png"_s);
            // Esc leaves the numbering settings unsaved, and the start must go on all the same.
            QTest::keyClick(settings, Qt::Key_Escape);
        });
        QTest::keyClick(form, Qt::Key_F3);
    });
    test::whenVisible<TMainForm>([title = options.Title](TMainForm* window) {
        saveImage(window, u"main.png"_s);
        EXPECT_EQ(window->windowTitle(), u"实验小学Morvessa"_s);
        // The title is the task bar's; captions carry nothing after their own text.
        EXPECT_EQ(window->windowIconText(), title);
        // Qt can append the application display name to window captions on some platforms, so the
        // title must not be set there.
        EXPECT_NE(QGuiApplication::applicationDisplayName(), title);
        QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
        // Closes the window only if Ctrl+T has left it open, so that RunProgram can return in both
        // cases.
        if (window->isVisible())
            window->close();
    });
    EXPECT_EQ(RunProgram(options), 0);
    // The exact list also shows that the first start asks no backup question.
    EXPECT_EQ(dialogs.texts(), QStringList{u"您的用户名称是：王老师\n\r用户编号是：A01"_s});
    EXPECT_EQ(CurrentUserId, u"A01"_s);
    EXPECT_FALSE(stray.exists()) << "stray table files of the program folder are removed";
    EXPECT_TRUE(QFile::exists(data + u"/zwschool.db"_s));

    // Second start: the logon by name; the backup offer is declined.
    CurrentUserId.clear();
    // Reset because the first run may have changed it, and this start has to offer the backup.
    SkipAutoBackup = false;
    dialogs.clear();
    // Queued in advance: the question comes up inside RunProgram, where the test cannot step in.
    dialogs.answerNo();
    test::whenVisible<TLogonForm>([](TLogonForm* form) {
        saveImage(form, u"logon.png"_s);
        // The name is typed instead of the id; the check for A01 after the run shows that it was
        // resolved to the id.
        test::typeText(form->UserIDBox->lineEdit(), u"王老师"_s);
        QTest::keyClick(form->UserIDBox->lineEdit(), Qt::Key_Return);
        test::typeText(form->PasswordEdit, u"pass1"_s);
        QTest::keyClick(form->PasswordEdit, Qt::Key_F3);
    });
    test::whenVisible<TMainForm>([](TMainForm* window) { window->close(); });
    EXPECT_EQ(RunProgram(options), 0);
    EXPECT_EQ(dialogs.texts(), QStringList{u"是否备份数据 ?"_s});
    EXPECT_EQ(CurrentUserId, u"A01"_s);
    // The user entered during the set-up has become an administrator.
    EXPECT_TRUE(IsAdministrator);

    // A failed logon ends the program.
    test::whenVisible<TLogonForm>([](TLogonForm* form) { QTest::keyClick(form, Qt::Key_Escape); });
    // The user exists by now, so the 1 comes from the cancelled logon and not from a missing
    // set-up.
    EXPECT_EQ(RunProgram(options), 1);
}

// The row holds the id adm, yet after the logon the current user is ADM. The rights row was also
// written under adm, so the right can be found under ADM only if it followed the change.
TEST_F(ProgramStartTest, AnAdministratorStoredInLowerCaseLogsOnByIdWithHisRights)
{
    db::Installer::install(dir.filePath(u"prog/data"_s));
    {
        // The block ends the life of this connection before RunProgram opens the database for
        // itself.
        db::Database database(db::MainDatabaseName, db::MainAlias);
        database.open();
        db::Statement user(database, u"INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                     "VALUES ('adm', '老王', ?, '是', '有效')"_s);
        // The password is stored as a hash, the form the logon compares with; plain pass1 in the
        // column would not do.
        user.bind(0, HashPassword(u"pass1"_s));
        user.execute();
        database.exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('adm', 4, 1, '是')"_s);
    }
    dialogs.answerNo(); // no backup
    test::whenVisible<TLogonForm>([](TLogonForm* form) {
        test::typeText(form->UserIDBox->lineEdit(), u"adm"_s);
        QTest::keyClick(form->UserIDBox->lineEdit(), Qt::Key_Return);
        test::typeText(form->PasswordEdit, u"pass1"_s);
        QTest::keyClick(form->PasswordEdit, Qt::Key_F3);
    });
    bool backupRight = false;
    // Capturing by reference is sound because the callback runs inside RunProgram, while the
    // variable is still in scope.
    test::whenVisible<TMainForm>([&backupRight](TMainForm* window) {
        // Asked inside the callback, since the main window exists only during the run.
        backupRight = window->ZWMain->CheckRight(u"系统管理"_s, u"数据备份管理"_s, CurrentUserId);
        window->close();
    });
    EXPECT_EQ(RunProgram(options), 0);
    EXPECT_EQ(CurrentUserId, u"ADM"_s);
    EXPECT_TRUE(backupRight) << "the rights moved with the id";
}

// A data folder that cannot be written is said once at the start, before anything is tried.
TEST_F(ProgramStartTest, AReadOnlyDataFolderIsSaidOnceAtTheStart)
{
    test::SmallDisk disk("size=8m");
    // Mounting needs privileges that a build machine may lack, so the test is skipped there
    // instead of failing.
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString data = disk.folder() + u"/prog/data"_s;
    // The database has to be installed while the disk is still writable; it is remounted read-only
    // only afterwards.
    db::Installer::install(data);
    ASSERT_TRUE(disk.remountReadOnly());
    // No callback is queued in this test, so the run has to come to its end by itself.
    options.Smoke = true;
    EXPECT_EQ(RunProgram(options), 0);
    // Counts this one message among all the boxes: other boxes may appear, but a second copy of
    // this one fails the test.
    EXPECT_EQ(dialogs.boxTexts().count(db::storageErrorText(db::ReadOnlyDatabase)), 1)
        << dialogs.boxTexts().join(u"/"_s).toStdString();
}

// One user exists, B02, but is not an administrator. An existing user row is therefore not enough
// to reach the logon.
TEST_F(ProgramStartTest, WithoutAnAdministratorTheSetUpComesEvenWhenUsersExist)
{
    db::Installer::install(dir.filePath(u"prog/data"_s));
    {
        db::Database database(db::MainDatabaseName, db::MainAlias);
        database.open();
        database.exec(u"INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES ('B02', '李', '否', '有效')"_s);
    }
    // The exit code 1 is also that of a failed start, so the flag is needed to prove that the
    // set-up really appeared.
    bool shown = false;
    test::whenVisible<TEnrolForm>([&shown](TEnrolForm* form) {
        shown = true;
        QTest::keyClick(form, Qt::Key_F4);
    });
    EXPECT_EQ(RunProgram(options), 1) << "a set-up closed without completing ends the program";
    EXPECT_TRUE(shown);
}

// Every visible button, edit and combo box of the two dialogs can be told apart by a screen reader.
template <typename Dialog>
void expectAccessibleNames()
{
    Dialog dialog;
    dialog.show();
    for (QWidget* widget : dialog.template findChildren<QWidget*>()) {
        // The edit inside an editable combo box is left out, because the combo box itself is
        // checked in its place.
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
                             (qobject_cast<QLineEdit*>(widget) && !qobject_cast<QComboBox*>(widget->parentWidget()));
        // A child counts as visible only while its window is shown, so without show() above
        // nothing would be checked.
        if (!control || !widget->isVisible())
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_TRUE(accessible);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << widget->metaObject()->className();
    }
}

TEST_F(ProgramStartTest, TheDialogsControlsHaveAccessibleNames)
{
    db::Installer::install(dir.filePath(u"prog/data"_s));
    // Stays open while both dialogs are built, as it would be in the running program.
    db::Database database(db::MainDatabaseName, db::MainAlias);
    database.open();
    expectAccessibleNames<TLogonForm>();
    expectAccessibleNames<TEnrolForm>();
}

TEST(StartupFilesTest, OnlyUpperCaseTableFilesOfTheProgramFolderGo)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(u"prog"_s), data = program + u"/data"_s;
    QDir().mkpath(data);
    // Only A.DB and B.MB may go. Lower or mixed case in the extension, SYS_BACK_TABLE.DB, a
    // different extension and anything in the data folder below are kept.
    const QStringList files = {u"prog/A.DB"_s, u"prog/B.MB"_s, u"prog/c.db"_s, u"prog/D.Db"_s, u"prog/SYS_BACK_TABLE.DB"_s,
                               u"prog/E.TXT"_s, u"prog/data/F.DB"_s, u"prog/data/zwschool.db"_s};
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Called before the real clean-up, while F.DB is there to be wrongly deleted: if the program
    // and data folders are the same, even a matching name stays.
    EXPECT_EQ(DeleteStrayTableFiles(data, data), 0) << "the same folder: nothing";
    EXPECT_EQ(DeleteStrayTableFiles(program, data), 2);
    // Collected in the order of the file list, so it can be compared directly with the expected
    // list.
    QStringList left;
    for (const QString& name : files)
        if (QFile::exists(dir.filePath(name)))
            left << name;
    EXPECT_EQ(left, (QStringList{u"prog/c.db"_s, u"prog/D.Db"_s, u"prog/SYS_BACK_TABLE.DB"_s, u"prog/E.TXT"_s,
                                 u"prog/data/F.DB"_s, u"prog/data/zwschool.db"_s}));
}

// Files of rows that are gone go; a file the store did not name, or whose row exists under any
// kind, stays.
TEST(StartupFilesTest, OrphanAttachmentAndPhotoFilesGoAndNothingElse)
{
    test::InstalledDatabase installed;
    db::Database& database = installed.database();
    // One row for each kind of owner follows: an archive file, a class picture, a student and an
    // employee. Their ids are the names of files that must survive.
    database.exec(u"INSERT INTO ZW_MARCHIVE_MASTER_FILE_TABLE (FILE_RECORD_ID, ARCHIVE_RECORD_ID, FILE_TITLE_NAME) "
                  "VALUES ('A240501103000', 'R1', 'a.doc')"_s);
    database.exec(u"INSERT INTO ZW_CLASS_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, YEAR_CLASS_ID, PICTURE_TITLE_NAME) "
                  "VALUES ('L240501103000', '001', 'b.jpg')"_s);
    database.exec(u"INSERT INTO ZW_STUDENTS_TABLE (STUDENTS_RECORD_ID, STUDENTS_NAME) VALUES ('E240501103000001', '张三')"_s);
    database.exec(u"INSERT INTO ZW_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_NAME) VALUES ('E240501103000', '李四')"_s);
    const QString store = installed.dataFileFolder(), data = installed.dataFolder();
    QDir().mkpath(store);
    struct File {
        QString folder, name;
        bool stays;
    };
    // Six entries are marked to go. A name in the expected form without a row goes, and so does
    // A240501103000.new although A240501103000 has a row. One digit too few, a lower-case letter
    // or a .doc ending makes a name foreign, so it stays. In the data folder only the E name goes;
    // the A name stays there even without a row.
    const File files[] = {
        {store, u"A240501103000"_s, true},     {store, u"L240501103000"_s, true},
        {store, u"E240501103000001"_s, true},  {store, u"A240501103001"_s, false},
        {store, u"C240501103002"_s, false},    {store, u"SX240501103003"_s, false},
        {store, u"E240501103000002"_s, false}, {store, u"A240501103000.new"_s, false},
        {store, u"A24050110300"_s, true},      {store, u"a240501103009"_s, true},
        {store, u"readme.txt"_s, true},        {store, u"A240501103001.doc"_s, true},
        {data, u"E240501103000"_s, true},      {data, u"E240501103009"_s, false},
        {data, u"A240501103007"_s, true},
    };
    for (const File& file : files) {
        QFile out(file.folder + u'/' + file.name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(RemoveOrphanAttachmentFiles(database, store, data), 6);
    for (const File& file : files)
        EXPECT_EQ(QFile::exists(file.folder + u'/' + file.name), file.stays) << file.name.toStdString();

    // A table that cannot be read: nothing is taken for an orphan.
    QFile(store + u"/A240501103011"_s).open(QIODevice::WriteOnly);
    // The new file is an A file, while the dropped table belongs to the class pictures. One
    // unreadable table must stop the whole removal, since a file whose row cannot be looked up
    // would seem to be an orphan.
    database.exec(u"DROP TABLE ZW_CLASS_MASTER_PICTURE_TABLE"_s);
    EXPECT_EQ(RemoveOrphanAttachmentFiles(database, store, data), 0);
    EXPECT_TRUE(QFile::exists(store + u"/A240501103011"_s));
}

} // namespace
