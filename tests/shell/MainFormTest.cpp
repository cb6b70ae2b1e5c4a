// The main window: the openers with their rights and refusals, the open-window list, the
// system commands' guards, the icons, and what it offers when first shown.
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

#include "FolderSnapshot.h"
#include "ShellTestBase.h"
#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/OpenDirFormUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/forms/ZWBaseFormUnit.h"
#include "platform/db/Statement.h"
#include "support/WhenShown.h"
#include "framework/controls/ZWRegistryUnit.h"
#include "framework/controls/ImesFormUnit.h"
#include "shell/AboutFormUnit.h"
#include "shell/DataRebuildFormUnit.h"
#include "shell/MainFormUnit.h"
#include "shell/ProgramStartUnit.h"
#include "shell/SetAutoIDFormUnit.h"
#include "shell/ZWMainUnit.h"
#include "shell/ZWbackupUnit.h"

using namespace Qt::StringLiterals;

namespace {

// Drives a real main window against a test database and checks what the user would notice:
// dialogs, open windows and remembered values. A typical test logs a user on, grants rights or
// saves settings, queues the dialog answers, then triggers a menu item or calls FormShow. The
// answers and the hooks on modal windows must be in place before that call, because it runs the
// dialogs before it returns. Makers registered with the form supply plain windows, which the
// fixture keeps together with the presets they were opened with. Many settings are globals that
// outlast a window, so tests set or reset them themselves.
class MainFormTest : public test::ShellDatabaseTest {
protected:
    void SetUp() override
    {
        // CompanyName is a global, so it is emptied before the window is made; a name left by an
        // earlier test would otherwise still be there.
        CompanyName.clear();
        form = std::make_unique<TMainForm>(test::uniqueTitle());
        ASSERT_TRUE(form->Started());
    }
    // Deletes the made windows while their owner, the form, still exists. Entries for windows a
    // test has already deleted have turned null, and deleting null does nothing.
    void TearDown() override
    {
        for (QWidget* window : made)
            delete window;
    }

    // Lets the opener make a plain window for the form name.
    void provide(const QString& formName)
    {
        // The opener calls this maker and then names the window itself: the maker sets no
        // objectName, yet the tests find the form name there. Qt::Window makes the widget a
        // top-level window although the form is its parent and owns it.
        form->WindowMakers[formName] = [this](TMainForm* owner) {
            auto* window = new QWidget(owner, Qt::Window);
            made.push_back(window);
            return window;
        };
    }
    // As provide, remembering the preset in the slot as each window is made.
    void provideWithPreset(const QString& formName, TWindowPreset TMainForm::*slot)
    {
        // The slot is a pointer to member, so one helper serves both ArchivePreset and LendPreset.
        // The preset is copied while the window is being made, because the form has cleared it
        // again by the time the opener returns.
        form->WindowMakers[formName] = [this, slot](TMainForm* owner) {
            presets.push_back(owner->*slot);
            auto* window = new QWidget(owner, Qt::Window);
            made.push_back(window);
            return window;
        };
    }
    // Returns after the handler has finished, including any modal window it ran. A hidden item can
    // still be triggered this way; one that was explicitly disabled ignores it.
    void trigger(const QString& item) { form->Action(item)->trigger(); }
    // The administrator with the backup right, no attachment folder, a remembered backup folder.
    QString backUpAsAdministrator()
    {
        logOnAs(u"ADMIN"_s, true);
        grantBrowse(u"ADMIN"_s, 4, 1);
        QDir(installed.dataFileFolder()).removeRecursively();
        // The closing "/" matters: callers compare this string as a prefix of the archive path in
        // the success message.
        const QString folder = installed.scratchPath(u"backups"_s) + u'/';
        QDir().mkpath(folder);
        WriteRegistryString(BackupFolderValue, folder);
        return folder;
    }
    QStringList openCaptions() const
    {
        QStringList captions;
        // The open-window list is the sixth top menu, the one whose title is a single space, hence
        // index 5.
        for (QAction* action : form->menuBar()->actions().at(5)->menu()->actions())
            captions << action->text();
        return captions;
    }
    void addArchive(const QString& id, const QDate& date)
    {
        db::Statement insert(database(), u"INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, DATE_FIELD1) VALUES (?, ?)"_s);
        insert.bind(0, id);
        // An invalid QDate is bound as an empty QVariant, so the column becomes NULL rather than
        // some date.
        insert.bind(1, date.isValid() ? QVariant(date) : QVariant());
        insert.execute();
    }
    void addLending(const QString& id, const QString& archive, const QDate& limit, const QDate& returned = {})
    {
        db::Statement insert(database(), u"INSERT INTO ZW_ARCHIVE_LEND_TABLE (LEND_ID, ARCHIVE_RECORD_ID, "
                                         "RETURN_LIMIT_DATE, RETURN_DATE) VALUES (?, ?, ?, ?)"_s);
        insert.bind(0, id);
        insert.bind(1, archive);
        insert.bind(2, limit);
        // Leaving out the last argument gives an invalid date and so a NULL RETURN_DATE, which
        // marks a lending not yet returned.
        insert.bind(3, returned.isValid() ? QVariant(returned) : QVariant());
        insert.execute();
    }

    std::unique_ptr<TMainForm> form;
    // QPointer turns null when its window is deleted but keeps its place, so made.size() counts
    // windows ever made, not those still open.
    std::vector<QPointer<QWidget>> made;
    std::vector<TWindowPreset> presets;
};

TEST_F(MainFormTest, TheMenuHasItsGroupsAndTheSchoolInTheCaption)
{
    database().exec(u"UPDATE SYS_COMPANY_TABLE SET COMPANY_NAME = '实验小学' WHERE COMPANY_ID = 'G001'"_s);
    // A second window is needed because the fixture's own was built before the school name was
    // changed.
    TMainForm second(test::uniqueTitle());
    EXPECT_EQ(second.windowTitle(), u"实验小学Morvessa"_s);
    QStringList tops;
    for (QAction* action : second.menuBar()->actions())
        tops << action->text();
    EXPECT_EQ(tops, (QStringList{u"学生资料管理"_s, u"学校档案管理"_s, u"基本资料录入编辑"_s, u"系统管理"_s,
                                 u"帮助[F1]"_s, u" "_s}));
    EXPECT_EQ(second.Action(u"N33"_s)->text(), u"档案明细资料查询"_s);
    EXPECT_EQ(second.Action(u"EXITMENU"_s)->shortcut(), QKeySequence(u"Ctrl+T"_s));
    // These items exist but are not shown; later tests still reach N10 and N11 through trigger.
    for (const char* hidden : {"N10", "N6", "N11"})
        EXPECT_FALSE(second.Action(QString::fromLatin1(hidden))->isVisible());
}

TEST_F(MainFormTest, OpenersCheckTheRightAndSayWhatIsNotBuiltYet)
{
    logOnAs(u"U1"_s, false);
    trigger(u"N15"_s);
    EXPECT_EQ(dialogs.last().text, u"您没有在程序\"学校档案录入编辑\"中的权限"_s);
    trigger(u"USERMENU"_s);
    EXPECT_EQ(dialogs.last().text, u"您没有在程序\"用户管理\"中的权限"_s);
    trigger(u"N33"_s);
    EXPECT_EQ(dialogs.last().text, u"您没有在程序\"档案明细资料查询\"中的权限"_s);

    // With the right granted the same item gets past the rights check and stops at the next one:
    // no maker is registered for its form, so the text changes from a refusal to the not-built
    // notice.
    grantBrowse(u"U1"_s, 2, 2);
    trigger(u"N15"_s);
    EXPECT_EQ(dialogs.last().text, TMainForm::NotBuiltText(u"学校档案录入编辑"_s));
    // The password window checks nothing: a user without any right on it gets it.
    provide(u"PasswordChangeForm"_s);
    dialogs.clear();
    trigger(u"CHANGEPASSWORDMENU"_s);
    EXPECT_TRUE(dialogs.calls().empty());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->objectName(), u"PasswordChangeForm"_s);
    EXPECT_EQ(openCaptions(), QStringList{u"用户口令修改"_s});
    // Closes the window but leaves its null entry in made, so the size of 1 checked at the end
    // shows that N100 made nothing.
    delete made[0].data();

    logOnAs(u"ADMIN"_s, true);
    trigger(u"N100"_s);
    EXPECT_EQ(dialogs.last().text, TMainForm::NotBuiltText(u"学生资料录入编辑"_s));
    // An opening that fails must leave no entry behind, or a later attempt would take the form for
    // an open one.
    EXPECT_EQ(form->ZWMain->FindOpen(u"StudentsForm"_s), 0);
    EXPECT_EQ(made.size(), 1u);
}

TEST_F(MainFormTest, AnOpenWindowIsBroughtForwardInsteadOfOpenedTwice)
{
    logOnAs(u"U1"_s, false);
    grantBrowse(u"U1"_s, 2, 2);
    provide(u"ArchiveForm"_s);
    trigger(u"N15"_s);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->objectName(), u"ArchiveForm"_s);
    EXPECT_EQ(openCaptions(), QStringList{u"学校档案录入编辑"_s});
    // Minimised first, so that the second trigger has to restore the window and not merely find
    // it.
    made[0]->showMinimized();
    trigger(u"N15"_s);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_FALSE(made[0]->isMinimized());
    // Choosing the entry in the open-window list takes the same window; neither a second window
    // nor a second list entry may result.
    form->menuBar()->actions().at(5)->menu()->actions().at(0)->trigger();
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(openCaptions(), QStringList{u"学校档案录入编辑"_s});
    EXPECT_TRUE(dialogs.calls().empty());

    // With a window open the main window stays.
    SkipAutoBackup = true;
    form->show();
    // close() returns false when the window refuses its close event, here because the archive
    // window is still open.
    EXPECT_FALSE(form->close());
    EXPECT_EQ(dialogs.last().text, u"请先关闭打开的全部子程序后,才能退出系统"_s);
}

TEST_F(MainFormTest, SystemCommandsKeepTheirGuards)
{
    logOnAs(u"U1"_s, false);
    // The first two refusals speak of the administrator, the other three of a missing right on the
    // named program. U1 is no administrator and has been granted nothing, so each guard answers
    // before any window opens.
    const std::pair<const char*, const char16_t*> refusals[] = {
        {"N28", u"只有系统管理员才能有设置修改编号方式的权限"},
        {"N22", u"只有系统管理员才能有恢复数据库的权限"},
        {"N26", u"您没有在程序\"数据修复\"中的权限"},
        {"N5", u"您没有在程序\"数据备份管理\"中的权限"},
        {"N7", u"您没有在程序\"过时数据删除\"中的权限"},
    };
    for (const auto& [item, text] : refusals) {
        trigger(QString::fromLatin1(item));
        EXPECT_EQ(dialogs.last().text, QString::fromUtf16(text)) << item;
    }

    logOnAs(u"ADMIN"_s, true);
    // One open window is enough to block these three commands, even for an administrator who
    // passes the rights checks.
    provide(u"StudentsForm"_s);
    trigger(u"N100"_s);
    for (const char* item : {"N28", "N26", "N7"}) {
        trigger(QString::fromLatin1(item));
        EXPECT_EQ(dialogs.last().text, u"请先关闭其它的窗口"_s) << item;
    }
    // Set by hand in place of opening a backup or deletion window; while it is true the openers
    // refuse.
    form->ZWMain->Busy = true;
    trigger(u"N1"_s);
    EXPECT_EQ(dialogs.last().text, u"当数据备份与恢复窗口或过时数据删除窗口打开时,不能打开其它的窗口"_s);
}

TEST_F(MainFormTest, IconsClickTheirMenuItemOnlyWhileItIsEnabled)
{
    logOnAs(u"ADMIN"_s, true);
    provide(u"StudentsForm"_s);
    auto* icon = form->findChild<QLabel*>(u"Image13"_s);
    ASSERT_TRUE(icon);
    // The icon does not act by itself: it goes through its menu item, so disabling the item must
    // turn the double click into a message and make no window.
    form->Action(u"N100"_s)->setEnabled(false);
    QTest::mouseDClick(icon, Qt::LeftButton);
    EXPECT_EQ(dialogs.last().text, u"请先关闭打开的其它窗口"_s);
    EXPECT_TRUE(made.empty());
    form->Action(u"N100"_s)->setEnabled(true);
    QTest::mouseDClick(icon, Qt::LeftButton);
    EXPECT_EQ(made.size(), 1u);
}

TEST_F(MainFormTest, TheBackupIsOfferedAtStartUnlessSwitchedOffOrJustSetUp)
{
    dialogs.answerNo();
    // FormShow is called directly, which runs the start-up questions without putting the window on
    // screen.
    form->FormShow();
    EXPECT_EQ(dialogs.texts(), QStringList{u"是否备份数据 ?"_s});
    dialogs.clear();
    SkipAutoBackup = true;
    // Two switches are tried one at a time. The flag silences this run and is then taken back, so
    // the silence of the next run can come from the saved setting alone.
    form->FormShow();
    SkipAutoBackup = false;
    SaveSetting(u"不自动数据备份"_s, u"是"_s);
    form->FormShow();
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(MainFormTest, TheBackupAtStartTakesTheRememberedFolderAndGoesOnAfterAFailedPack)
{
    QDir(installed.dataFileFolder()).removeRecursively();
    const QString folder = installed.scratchPath(u"backups"_s) + u'/';
    QDir().mkpath(folder);
    WriteRegistryString(BackupFolderValue, folder);
    // A clean result is the success text followed by the folder, with nothing appended after a
    // carriage return.
    const auto archiveSaved = [](const QString& text, const QString& into) {
        return text.startsWith(u"数据库成功备份到："_s + into) && !text.contains(u'\r');
    };

    // Taken without asking.
    dialogs.answerYes();
    // Two texts mean the question and the result; a third would mean the folder had been asked for
    // as well.
    form->FormShow();
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_EQ(dialogs.texts()[0], u"是否备份数据 ?"_s);
    EXPECT_TRUE(archiveSaved(dialogs.texts()[1], folder)) << qPrintable(dialogs.texts()[1]);
    EXPECT_TRUE(database().isOpen());

    // A remembered folder that is gone: another one is offered and remembered.
    QDir(folder).removeRecursively();
    // Given without a closing "/", which the program adds before it remembers the folder and names
    // the archive.
    const QString other = installed.scratchPath(u"other"_s);
    QDir().mkpath(other);
    // Registered before FormShow because the chooser is modal and opens inside that call. The two
    // Yes answers queued below go to the backup question and to the offer of a new folder.
    test::whenShown<TDirOpenForm>([other](TDirOpenForm* chooser) {
        chooser->Edit1->setText(other);
        chooser->button_ok->click();
    });
    dialogs.clear();
    dialogs.answerYes();
    dialogs.answerYes();
    form->FormShow();
    ASSERT_EQ(dialogs.texts().size(), 3);
    EXPECT_TRUE(dialogs.texts()[1].endsWith(u"此路径不存在,是否选择新的保存数据备份文件的路径 ?"_s))
        << qPrintable(dialogs.texts()[1]);
    EXPECT_TRUE(archiveSaved(dialogs.texts()[2], other + u'/')) << qPrintable(dialogs.texts()[2]);
    EXPECT_EQ(ReadRegistryString(BackupFolderValue), other + u'/');

    // Another program reading the database while the archive is written makes the pack fail;
    // the backup still ends with its archive named.
    sqlite3* reader = nullptr;
    // The first progress call opens a second connection. BEGIN alone takes no lock, but the SELECT
    // takes a read lock that lasts as long as the transaction, so the database cannot be
    // rewritten. Later calls find the reader set and return.
    form->ZWBackupFile->OnProgress = [this, &reader](TZWBackupFile*, const QString&, TPercentage, bool&) {
        if (reader)
            return;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(database().fileName()).constData(), &reader), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT * FROM SYS_USER_TABLE;", nullptr, nullptr, nullptr), SQLITE_OK);
    };
    // Each dialog closes the reader and so gives up its lock. At the opening question there is no
    // reader yet, and sqlite3_close accepts null; the dialog that reports the failed pack is the
    // one that really releases it.
    dialogs.onCall = [&reader](const ScriptedDialogs::Call&) {
        sqlite3_close(reader);
        reader = nullptr;
    };
    dialogs.clear();
    dialogs.answerYes();
    form->FormShow();
    // Both handlers refer to the local reader, so they are taken off before it goes out of scope.
    form->ZWBackupFile->OnProgress = nullptr;
    dialogs.onCall = nullptr;
    ASSERT_EQ(dialogs.texts().size(), 3);
    EXPECT_TRUE(dialogs.texts()[1].endsWith(u"\n\r但是数据库整理过程发生错误"_s)) << qPrintable(dialogs.texts()[1]);
    EXPECT_TRUE(archiveSaved(dialogs.texts()[2], other + u'/')) << qPrintable(dialogs.texts()[2]);
    EXPECT_TRUE(database().isOpen());
}

TEST_F(MainFormTest, TheDateReminderCountsArchivesOnOrBeforeTheLimit)
{
    SaveSetting(u"不自动数据备份"_s, u"是"_s);
    logOnAs(u"U1"_s, false);
    grantBrowse(u"U1"_s, 2, 2);
    // Describes the column as a date and gives it the display name that the question and the
    // caption use in place of DATE_FIELD1.
    database().exec(u"INSERT INTO SYS_ARCHIVE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE) "
                    "VALUES ('DATE_FIELD1', '档案日期', 'Date')"_s);
    const QDate today = QDate::currentDate();
    // With 30 days set, the limit is today minus 30. A1 lies exactly on it and counts, A2 at 29
    // days does not, A3 at 400 does, and A4 has no date and is left out: two archives.
    addArchive(u"A1"_s, today.addDays(-30));
    addArchive(u"A2"_s, today.addDays(-29));
    addArchive(u"A3"_s, today.addDays(-400));
    addArchive(u"A4"_s, QDate());
    ReminderField = u"DATE_FIELD1"_s;
    ReminderDays = 30;
    provideWithPreset(u"ArchiveForm"_s, &TMainForm::ArchivePreset);
    dialogs.answerYes();
    form->FormShow();
    EXPECT_EQ(dialogs.texts(), QStringList{u"有 2 个档案的档案日期到了设定的提醒日\r\n是否去看看这些档案 ?"_s});
    const QString limit = u"'"_s + today.addDays(-30).toString(u"yyyy-MM-dd"_s) + u"'"_s;
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_TRUE(presets[0].UsePreset);
    EXPECT_EQ(presets[0].Where, u"((NOT(DATE_FIELD1 IS NULL)) AND (DATE_FIELD1 <= "_s + limit + u"))"_s);
    // The caption says what the condition does: today minus the date is at least the days.
    EXPECT_EQ(presets[0].Caption, u"查找条件：("_s + today.toString(u"yyyy'年'MM'月'dd'日'"_s) + u" - 档案日期) 大于等于 30"_s);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(openCaptions(), QStringList{u"学校档案录入编辑"_s});
    trigger(u"N15"_s);
    EXPECT_EQ(made.size(), 1u) << "the reminder's window is the archive window";
    // The preset was for that opening only: the next one from the menu starts unfiltered.
    delete made[0].data();
    trigger(u"N15"_s);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_FALSE(presets[1].UsePreset);
    EXPECT_TRUE(presets[1].Where.isEmpty());
    EXPECT_FALSE(form->ArchivePreset.UsePreset);

    // Without the right, or with a setting that is no date column, nothing is asked.
    dialogs.clear();
    // The first value is not a column name at all, and this test describes neither as a date
    // field. They must be turned down before they become part of a condition.
    for (const QString& field : {u"TEXT_FIELD1) OR (1=1"_s, u"DATE_FIELD2"_s}) {
        ReminderField = field;
        form->FormShow();
    }
    // The valid field is put back so that the missing right of U2 is the one remaining reason for
    // silence.
    ReminderField = u"DATE_FIELD1"_s;
    logOnAs(u"U2"_s, false);
    form->FormShow();
    EXPECT_TRUE(dialogs.calls().empty());
}

// The start-up questions come once the main window is on screen, and what they open comes up
// above it with the focus.
TEST_F(MainFormTest, TheWindowAReminderOpensComesToTheFrontAboveTheMainWindow)
{
    SaveSetting(u"不自动数据备份"_s, u"是"_s);
    SaveSetting(u"过期未还提醒"_s, u"是"_s);
    const QDate today = QDate::currentDate();
    addArchive(u"A1"_s, today);
    addLending(u"L1"_s, u"A1"_s, today.addDays(-1));
    logOnAs(u"U1"_s, false);
    grantBrowse(u"U1"_s, 2, 5);
    provide(u"QueryArchiveLendForm"_s);
    bool mainShownWhenAsked = false;
    // Notes at the moment of the question whether the main window is already visible; checking
    // afterwards would not prove the order.
    dialogs.onCall = [&](const ScriptedDialogs::Call&) { mainShownWhenAsked = form->isVisible(); };
    dialogs.answerYes();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The question comes some time after show() has returned, so the test keeps the event loop
    // running until the dialog is recorded, for at most a minute.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.calls().empty(); }, 60000));
    dialogs.onCall = nullptr;
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_TRUE(mainShownWhenAsked);
    ASSERT_EQ(made.size(), 1u);
    QWidget* window = made[0];
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(QApplication::activeWindow(), window);
}

// The stored numbering scope holds from the start, before its settings dialog is ever opened.
TEST_F(MainFormTest, TheNumberingScopeIsReadWhenTheWindowIsFirstShown)
{
    SaveSetting(u"不自动数据备份"_s, u"是"_s);
    SaveSetting(u"分类编号"_s, u"3"_s);
    // The fixture's window was built before the setting was saved, so the 3 found below must have
    // been read by FormShow. The global is zeroed before and after to keep other tests out of it.
    ArchiveTypeCodeSetting = 0;
    logOnAs(u"U1"_s, false);
    form->FormShow();
    EXPECT_EQ(ArchiveTypeCodeSetting, 3);
    ArchiveTypeCodeSetting = 0;
}

TEST_F(MainFormTest, TheLendingReminderNeedsTheSettingAndTheBrowseRight)
{
    SaveSetting(u"不自动数据备份"_s, u"是"_s);
    const QDate today = QDate::currentDate();
    addArchive(u"A1"_s, today);
    addLending(u"L1"_s, u"A1"_s, today.addDays(-1));
    addLending(u"L2"_s, u"A1"_s, today);                         // due today: overdue too
    addLending(u"L3"_s, u"A1"_s, today.addDays(-9), today);      // returned
    addLending(u"L4"_s, u"GONE"_s, today.addDays(-9));           // no archive
    logOnAs(u"U1"_s, false);
    grantBrowse(u"U1"_s, 2, 5);
    provideWithPreset(u"QueryArchiveLendForm"_s, &TMainForm::LendPreset);
    // The first run has overdue lendings and the right but no setting. The same data then raises
    // the question once the setting is on.
    form->FormShow();
    EXPECT_TRUE(dialogs.calls().empty()) << "the setting is off";
    SaveSetting(u"过期未还提醒"_s, u"是"_s);
    dialogs.answerYes();
    form->FormShow();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    const QString question = dialogs.calls().front().text;
    // L1 and L2 count. L3 has a return date and L4 points to an archive that does not exist, so
    // the answer is two, not four.
    EXPECT_TRUE(question.endsWith(u"\r\n有 2 个借阅档案过借阅期限未归还,是否显示这些借阅档案资料 ?"_s));
    EXPECT_TRUE(question.startsWith(u"今天日期："_s + today.toString(u"yyyy'年'MM'月'dd'日'"_s)));
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_TRUE(presets[0].UsePreset);
    // The condition alone would also admit L4, which has no return date and a limit nine days
    // back; leaving it out of the count does not come from this text.
    EXPECT_EQ(presets[0].Where, u"(A.RETURN_DATE IS NULL) AND (A.RETURN_LIMIT_DATE <= '"_s +
                                    today.toString(u"yyyy-MM-dd"_s) + u"')"_s);
    EXPECT_FALSE(form->LendPreset.UsePreset);
    EXPECT_TRUE(form->LendPreset.Where.isEmpty()) << "for that opening only";
    // Without an open lending window, the silence that follows is due to the missing right of U2.
    delete made[0].data();
    dialogs.clear();
    logOnAs(u"U2"_s, false);
    form->FormShow();
    EXPECT_TRUE(dialogs.calls().empty()) << "no browse right";
}

TEST_F(MainFormTest, StartUpSettingsAreReadWhenTheWindowIsMade)
{
    const struct {
        const char16_t* field;
        const char16_t* days;
        const char16_t* expectedField;
        int expectedDays;
    } cases[] = {
        {u"否", u"12", u"", -1},  // "否" switches the reminder off and leaves the days alone
        {u"DATE_FIELD2", u"14.6", u"DATE_FIELD2", 15},
    };
    for (const auto& c : cases) {
        SaveSetting(u"提醒字段"_s, QString::fromUtf16(c.field));
        SaveSetting(u"提醒天数"_s, QString::fromUtf16(c.days));
        // Set to -1 before each window so that an untouched value can be told from one that was
        // read. "否" leaves it at -1, while "14.6" is rounded to 15.
        ReminderDays = -1;
        TMainForm window(test::uniqueTitle());
        EXPECT_EQ(ReminderField, QString::fromUtf16(c.expectedField));
        EXPECT_EQ(ReminderDays, c.expectedDays);
    }
    database().exec(u"UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = '学籍档案查询' WHERE COMPOSE_ID = 2 AND PROGRAM_ID = 4"_s);
    TMainForm renamed(test::uniqueTitle());
    // The detail title is the program name without its closing "查询": "学籍档案查询" gives "学籍档案". The
    // menu item and the icon label keep the full name.
    EXPECT_EQ(ArchiveDetailTitle, u"学籍档案"_s);
    EXPECT_EQ(renamed.Action(u"N33"_s)->text(), u"学籍档案查询"_s);
    EXPECT_EQ(renamed.findChild<QLabel*>(u"Image4"_s)->text(), u"学籍档案查询"_s);
}

TEST_F(MainFormTest, TheColourIsChosenAndRemembered)
{
    dialogs.answerColour(QColor(0x10, 0x20, 0x30));
    trigger(u"N11"_s);
    EXPECT_EQ(form->Panel1->palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
    // The number is stored with red in the lowest byte: 0x10 + 0x20 * 256 + 0x30 * 65536 =
    // 0x302010, the reverse of the usual RGB order.
    EXPECT_EQ(ReadRegistryInteger(MainColorValue), QString::number(0x302010));
    TMainForm next(test::uniqueTitle());
    EXPECT_EQ(next.Panel1->palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
    // No colour means the dialog was cancelled. It adds one call and no notice, which makes three
    // together with the two from the first choice.
    dialogs.answerColour(std::nullopt);
    trigger(u"N11"_s);
    EXPECT_EQ(dialogs.calls().size(), 3u) << "the colour dialog, the notice, the colour dialog";
}

TEST_F(MainFormTest, TheInputMethodChosenIsRememberedOnlyOnOk)
{
    CurrentImeName = u"previous"_s;
    test::whenShown<TSelectImesForm>([](TSelectImesForm* chooser) {
        chooser->ZWComboBox1->setEditText(u"fcitx"_s);
        chooser->Button_Close->click();
    });
    trigger(u"N10"_s);
    // The name had been typed in before the window was closed, so the edit must not reach the
    // global until OK is pressed.
    EXPECT_EQ(CurrentImeName, u"previous"_s);
    test::whenShown<TSelectImesForm>([](TSelectImesForm* chooser) {
        chooser->ZWComboBox1->setEditText(u"fcitx"_s);
        chooser->Button_ok->click();
    });
    trigger(u"N10"_s);
    EXPECT_EQ(CurrentImeName, u"fcitx"_s);
    EXPECT_EQ(ReadRegistryString(u"ZWSchoolImes"_s), u"fcitx"_s);
}

TEST_F(MainFormTest, AdministratorsOpenTheModalSystemWindows)
{
    logOnAs(u"ADMIN"_s, true);
    test::whenShown<TSetAutoIDForm>([](TSetAutoIDForm* settings) { settings->Button_ok->click(); });
    trigger(u"N28"_s);
    // Waits for a dialog of whatever kind and then insists on the repair window, so a different
    // dialog fails the test at once.
    test::whenShown<QDialog>([](QDialog* shown) {
        auto* repair = dynamic_cast<TDataRebuildForm*>(shown);
        ASSERT_TRUE(repair);
        repair->Button_Close->click();
    });
    trigger(u"N26"_s);
    test::whenShown<TAboutForm>([](TAboutForm* about) { about->accept(); });
    trigger(u"N2"_s);
    // Pressing OK in the untouched numbering window stores its scope as 0.
    EXPECT_EQ(GetSetting(u"分类编号"_s), u"0"_s);
}

TEST_F(MainFormTest, BackupRestoreAndRepairLeaveTheDatabaseConnected)
{
    const QString folder = backUpAsAdministrator();

    // The remembered folder is offered, not taken unasked.
    dialogs.answerYes();
    trigger(u"N5"_s);
    // Unlike the backup at start, the menu command asks about the remembered folder, so one
    // question comes before the result.
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[0].text, u"是否备份文件保存到:\r"_s + folder + u" ?"_s);
    EXPECT_TRUE(dialogs.last().text.startsWith(u"数据库成功备份到："_s + folder)) << qPrintable(dialogs.last().text);
    EXPECT_TRUE(database().isOpen());
    // Another folder when the remembered one is declined.
    const QString other = installed.scratchPath(u"other"_s);
    QDir().mkpath(other);
    const auto choose = [](const QString& chosen) {
        test::whenShown<TDirOpenForm>([chosen](TDirOpenForm* chooser) {
            chooser->Edit1->setText(chosen);
            chooser->button_ok->click();
        });
    };
    dialogs.clear();
    dialogs.answerNo();
    choose(other);
    trigger(u"N5"_s);
    EXPECT_TRUE(dialogs.last().text.startsWith(u"数据库成功备份到："_s + other + u'/')) << qPrintable(dialogs.last().text);
    EXPECT_EQ(ReadRegistryString(BackupFolderValue), other + u'/');
    EXPECT_TRUE(database().isOpen());
    // Remembered without the closing "/".
    WriteRegistryString(BackupFolderValue, other);
    dialogs.clear();
    dialogs.answerYes();
    trigger(u"N5"_s);
    EXPECT_TRUE(dialogs.last().text.startsWith(u"数据库成功备份到："_s + other + u'/')) << qPrintable(dialogs.last().text);

    // An empty path stands for a cancelled file dialog.
    dialogs.answerPath(QString());
    trigger(u"N22"_s);
    EXPECT_TRUE(database().isOpen()) << "after a cancelled restore";

    dialogs.clear();
    test::whenShown<QDialog>([&](QDialog* shown) {
        auto* repair = dynamic_cast<TDataRebuildForm*>(shown);
        ASSERT_TRUE(repair);
        // Registered inside the hook because the repair itself opens the folder chooser while
        // Button_ok is being handled. The window is closed afterwards, or the trigger of N26 would
        // not return.
        choose(other);
        repair->Button_ok->click();
        repair->Button_Close->click();
    });
    trigger(u"N26"_s);
    EXPECT_EQ(dialogs.last().text, u"数据库文件修复完成"_s);
    EXPECT_TRUE(database().isOpen());

    // The next window's rights check reaches the database.
    logOnAs(u"U1"_s, false);
    trigger(u"N15"_s);
    EXPECT_EQ(dialogs.last().text, u"您没有在程序\"学校档案录入编辑\"中的权限"_s);
}


// The list windows size themselves to the main window's client area as it is laid out on screen.
TEST_F(MainFormTest, TheClientSizeIsTheShownMainWindows)
{
    SaveSetting(u"不自动数据备份"_s, u"是"_s);
    // A maximised window would not take the sizes set below, so the state is cleared first.
    form->setWindowState(Qt::WindowNoState);
    form->resize(900, 700);
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(QSize(MainClientWidth, MainClientHeight), form->centralWidget()->size());
    form->resize(1000, 760);
    QApplication::processEvents();
    EXPECT_EQ(QSize(MainClientWidth, MainClientHeight), form->centralWidget()->size());
    // Guards against both sides agreeing on a tiny size: after the resize to 1000 the width must
    // exceed 860.
    EXPECT_GT(MainClientWidth, 900 - 40);
}

// After a restore nobody is logged on: the closing message says the program must start again,
// and the program offers to do it.
TEST_F(MainFormTest, ARestoreSaysToStartAgainAndOffersToDoIt)
{
    const QString folder = backUpAsAdministrator();
    dialogs.answerYes();
    trigger(u"N5"_s);
    const QString saved = dialogs.last().text;
    ASSERT_TRUE(saved.startsWith(u"数据库成功备份到："_s)) << qPrintable(saved);
    // Takes what follows the full-width colon up to the first carriage return, so that text
    // appended to the message does not end up in the file name.
    const QString archive = saved.mid(saved.indexOf(u'：') + 1).section(u'\r', 0, 0);
    SaveSetting(u"不自动数据备份"_s, u"是"_s);
    form->show();
    QTest::qWait(20);
    // The refused restart comes first because the accepted one closes the window. A successful
    // restore logs the user off, so each pass logs on again.
    for (const bool restart : {false, true}) {
        logOnAs(u"ADMIN"_s, true);
        dialogs.clear();
        dialogs.answerPath(archive);
        // This Yes confirms the restore, the next answer decides on the restart. Between them
        // comes the success message, which gives three boxes in all.
        dialogs.answerYes();
        restart ? dialogs.answerYes() : dialogs.answerNo();
        trigger(u"N22"_s);
        ASSERT_EQ(dialogs.boxTexts().size(), 3) << qPrintable(dialogs.boxTexts().join(u'|'));
        EXPECT_TRUE(dialogs.boxTexts()[1].startsWith(u"备份的数据库文件已成功恢复"_s));
        EXPECT_TRUE(dialogs.boxTexts()[1].endsWith(u"\r\n必须重新启动程序并登录以后才能使用恢复的数据"_s));
        EXPECT_EQ(dialogs.boxTexts()[2], u"是否现在重新启动程序 ?"_s);
        EXPECT_EQ(RestartAfterExit, restart);
        EXPECT_EQ(form->isVisible(), !restart) << "the main window closes for the new start";
        EXPECT_TRUE(database().isOpen());
    }
    RestartAfterExit = false;
}

// Leaves the activation with the window when a progress window shows, as a window manager that
// keeps the focus where the user left it does.
class FocusStaysOn : public QObject {
public:
    // The filter sits on the application and so sees the Show events of windows that do not exist
    // yet. The given window must outlive this object.
    explicit FocusStaysOn(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~FocusStaysOn() override { qApp->removeEventFilter(this); }

protected:
    // Returns false so that the event still reaches the progress window; only the activation is
    // moved.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TThreadForm*>(watched))
            QApplication::setActiveWindow(window_);
        return false;
    }

private:
    QWidget* window_;
};

// A chosen file that is no backup: each message comes once and goes on its first press, the
// one said while the progress window is up stands in front of it, owned by it, though the focus
// stayed on the main window; the restore ends and the data folder stays as it was.
TEST_F(MainFormTest, RestoringAFileThatIsNoBackupSaysSoOnceInFrontOfTheProgressWindow)
{
    backUpAsAdministrator();
    SaveSetting(u"不自动数据备份"_s, u"是"_s);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QString chosen = installed.scratchPath(u"名单.txt"_s);
    ASSERT_TRUE(test::writeFile(chosen, "学号,姓名\n0001,张三\n"));
    // Taken after the setting has been saved, so the comparison at the end covers the restore
    // alone.
    const test::FolderSnapshot before = test::snapshot(installed.dataFolder());

    FocusStaysOn focus(form.get());
    // Message boxes really appear from here on and are pressed by the hook below; the file choice
    // is still answered from the script.
    dialogs.showRealBoxes();
    dialogs.answerPath(chosen);
    QStringList inFront;
    test::EveryShown<QMessageBox> boxes([&](QMessageBox* box) {
        EXPECT_EQ(QApplication::activeModalWidget(), box);
        if (auto* progress = test::shownWindow<TThreadForm>()) {
            inFront << progress->windowTitle() + u": "_s + box->text();
            EXPECT_EQ(box->parentWidget(), progress);
            EXPECT_EQ(box->windowHandle()->transientParent(), progress->windowHandle());
            EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        }
        // Questions are answered Yes; boxes without that button get OK.
        QAbstractButton* button = box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : box->button(QMessageBox::Ok);
        // The click goes to the box's native window rather than to the button's click(), so it
        // takes the normal input path, where a box blocked by another modal window would not
        // react.
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, button->mapTo(box, button->rect().center()));
    });
    trigger(u"N22"_s);

    const QStringList texts = dialogs.boxTexts();
    ASSERT_EQ(texts.size(), 4) << qPrintable(texts.join(u'|'));
    EXPECT_EQ(texts[0], u"这个备份文件没有校验清单,不能检查它是否完好"_s);
    EXPECT_TRUE(texts[1].startsWith(u"如果进行恢复操作"_s));
    EXPECT_EQ(texts[2], u"不能读备份的文件"_s);
    EXPECT_EQ(texts[3], u"备份的数据库文件恢复失败"_s);
    // Four boxes for four texts: none was shown a second time.
    EXPECT_EQ(boxes.count(), 4);
    EXPECT_EQ(inFront, QStringList{u"正在恢复数据.....: 不能读备份的文件"_s});
    EXPECT_EQ(test::shownWindow<TThreadForm>(), nullptr);
    EXPECT_EQ(test::snapshot(installed.dataFolder()), before);
    // A failed restore keeps the user logged on, unlike a successful one.
    EXPECT_EQ(CurrentUserId, u"ADMIN"_s);
    EXPECT_FALSE(RestartAfterExit);
    EXPECT_TRUE(database().isOpen());
}

TEST_F(MainFormTest, AnOpenedWindowIsPlacedOverTheMainWindowAndKeptAboveItOnly)
{
    SkipAutoBackup = true;
    form->show();
    logOnAs(u"ADMIN"_s, true);
    form->WindowMakers[u"UserForm"_s] = [this](TMainForm* owner) {
        auto* window = new TZWBaseForm(owner);
        window->FormCreate();
        window->resize(300, 200);
        made.push_back(window);
        return window;
    };
    trigger(u"USERMENU"_s);
    ASSERT_EQ(made.size(), 1u);
    QWidget* window = made[0];
    const QRect main = form->frameGeometry();
    // Centred with small offsets and limits: a form 900 wide gives (900 - 300) / 2 - 1 = 299, and
    // a frame 700 high gives 255, cut to 90. The width comes from the form without its frame, the
    // height with it. nearbyint takes halves to the even number by default, so 299.5 becomes 300.
    const QPoint place(std::max(2, int(std::nearbyint((form->width() - 300) / 2.0 - 1))),
                       std::min(90, int(std::nearbyint((main.height() - 200) / 2.0 + 5))));
    EXPECT_EQ(window->pos() - main.topLeft(), place);
    ASSERT_NE(window->windowHandle(), nullptr);
    // The transient parent keeps the window above the main window; the stay-on-top flag would put
    // it above other programs as well.
    EXPECT_EQ(window->windowHandle()->transientParent(), form->windowHandle());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
}

} // namespace

namespace {

// Sets an environment variable while it lives.
class ScopedVariable {
public:
    // An unset variable and an empty one both read as an empty value, so had_ records which it
    // was. The name is kept as a pointer and has to stay valid, as a string literal does.
    ScopedVariable(const char* name, const QString& value) : name_(name), saved_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~ScopedVariable()
    {
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray saved_;
    bool had_;
};

QStringList entries(const QString& folder)
{
    // Hidden brings in dot files and System brings in links that point nowhere; without them such
    // leftovers would go unnoticed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The start empties the program's own temporary folder of what earlier runs left there: files
// and links go, no link is followed and folders stay. A shared folder it fell back on, because
// its own name was taken in both places, is left as it is.
TEST_F(MainFormTest, TheStartEmptiesItsOwnTemporaryFolderOnly)
{
    // The fixture's window was started with the usual temporary folder, so it goes before the test
    // starts its own.
    form.reset();
    // The user part begins with "/", so that it can be appended to a folder as it stands; for user
    // id 1000 it is "/zwschool-1000".
    const QString root = installed.scratchPath(u"temp"_s), user = u"/zwschool-"_s + QString::number(getuid());
    const QString own = root + u"/tmp"_s + user, outside = root + u"/outside"_s;
    QDir().mkpath(own + u"/sub"_s);
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    for (const QString& file : {own + u"/用户列表-peaHyD.xlsx"_s, own + u"/合同.doc"_s, own + u"/.hidden"_s,
                                own + u"/sub/inner.txt"_s, outside + u"/kept.txt"_s}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("kept");
    }
    // Three kinds of link: to a file outside, to a folder outside and to nothing. Each must vanish
    // itself while its target stays.
    ASSERT_TRUE(QFile::link(outside + u"/kept.txt"_s, own + u"/link"_s));
    ASSERT_TRUE(QFile::link(outside, own + u"/folder link"_s));
    ASSERT_TRUE(QFile::link(root + u"/none"_s, own + u"/dangling"_s));
    {
        // Set before the window is made, since TempDir is settled during its start, and put back
        // at the end of the block.
        ScopedVariable temp("TMPDIR", root + u"/tmp"_s);
        TMainForm start(test::uniqueTitle());
        ASSERT_TRUE(start.Started());
        EXPECT_EQ(TempDir, own + u'/');
    }
    EXPECT_EQ(entries(own), QStringList{u"sub"_s});
    EXPECT_EQ(entries(own + u"/sub"_s), QStringList{u"inner.txt"_s});
    EXPECT_EQ(entries(outside), QStringList{u"kept.txt"_s});
    QFile kept(outside + u"/kept.txt"_s);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept");

    // Both places hold something else under the name: the shared folder serves and keeps its files.
    const QString shared = root + u"/shared"_s, run = root + u"/run"_s;
    QDir().mkpath(shared);
    QDir().mkpath(run);
    ASSERT_TRUE(QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Plain files take the program's name in both places, so no folder of that name can be made or
    // used there.
    for (const QString& file : {shared + user, run + user, shared + u"/other.xlsx"_s})
        ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    ScopedVariable temp("TMPDIR", shared), runtime("XDG_RUNTIME_DIR", run);
    TMainForm start(test::uniqueTitle());
    ASSERT_TRUE(start.Started());
    EXPECT_EQ(TempDir, shared + u'/');
    // The blocking file, its name without the leading "/", and the unrelated file are both still
    // there.
    EXPECT_EQ(entries(shared), (QStringList{u"other.xlsx"_s, user.mid(1)}));
}

} // namespace
