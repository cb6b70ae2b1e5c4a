// The window manager: the rights look-up, the open-window list and its menu, the close guard,
// the single-instance rule and the background picture.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

#include "ShellTestBase.h"
#include "platform/db/Aliases.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Settings.h"
#include "shell/ZWMainUnit.h"

using namespace Qt::StringLiterals;

namespace {

// Tells whether a window was asked out of its minimised state.
struct StateChanges : QObject {
    // The filter is installed on the watched window itself, so its events pass through here before
    // the window handles them.
    explicit StateChanges(QWidget& window) : window_(window) { window.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The event also comes when a window is minimised, so the state has to be checked as well.
        if (event->type() == QEvent::WindowStateChange && !window_.isMinimized())
            shownNormal = true;
        // Nothing is held back; the window receives all its events as usual.
        return false;
    }
    QWidget& window_;
    bool shownNormal = false;
};

// The fixture puts a window manager on a main window with a menu bar and plays the part of the
// child windows. It registers plain widgets under a form name and a handle, then posts the show,
// hide and close messages that the manager listens for. The manager keeps a list of open windows
// from these calls and mirrors it in one menu, which the tests read back. Posted messages are
// delivered at once by the helpers, so an effect can be checked on the next line.
class ZWMainTest : public test::ShellDatabaseTest {
protected:
    ZWMainTest()
    {
        // Six menus, of which the last has a blank caption. That one, at index 5, is the place
        // where the manager shows the open windows.
        for (int i = 0; i < 6; ++i)
            window.menuBar()->addMenu(i == 5 ? u" "_s : QString::number(i));
        manager = new TZWMain(&window);
        manager->DataBaseName = db::MainDatabaseName;
        manager->MainMenu = window.menuBar();
        // This is also the settings key under which the background picture is remembered.
        manager->ImageFile = u"ZWZWStudents"_s;
        // A title of its own keeps the single-instance check from meeting another test run. It is
        // an expectation and not an assertion because a constructor cannot return early with a
        // value.
        EXPECT_TRUE(manager->Init(test::uniqueTitle()));
    }

    QAction* listItem() const { return window.menuBar()->actions().at(5); }
    QStringList listCaptions() const
    {
        QStringList captions;
        for (QAction* action : listItem()->menu()->actions())
            captions << action->text();
        return captions;
    }
    // A child window registered as the opener would do it.
    QWidget* open(const QString& formName, const QString& caption)
    {
        auto* child = new QWidget(&window, Qt::Window);
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->show();
        // The callback only notes the form name, which is enough to show which menu entry was
        // triggered.
        manager->RegisterWindow(formName, ui::handleOf(child), [this, formName] { clicked << formName; }, caption);
        return child;
    }
    void post(const QString& message, QWidget* child)
    {
        ASSERT_TRUE(ui::postWindowMessage(message, ui::handleOf(child)));
        // Posting merely queues the message; delivering it here lets the caller check the result
        // straight away.
        QCoreApplication::sendPostedEvents();
    }
    void closeChild(QWidget* child)
    {
        // The handle has to be taken while the widget still exists. The message is posted after
        // the deletion, so the manager must find the entry by the handle alone.
        const ui::WindowHandle handle = ui::handleOf(child);
        delete child;
        ui::postWindowMessage(TZWMain::CloseMessage, handle);
        QCoreApplication::sendPostedEvents();
    }

    QMainWindow window;
    TZWMain* manager;
    QStringList clicked;
};

TEST_F(ZWMainTest, RightsFollowTheTablesAndGrantNothingWhenAnythingIsMissing)
{
    // Three rows for one user: granted, refused and with an empty column. The cases below add
    // missing rows, unknown names and a program looked up under the wrong group.
    grantBrowse(u"U1"_s, 2, 2, u"是"_s);
    grantBrowse(u"U1"_s, 2, 5, u"否"_s);
    grantBrowse(u"U1"_s, 2, 1, QString());
    const struct {
        const char16_t* group;
        const char16_t* program;
        const char16_t* user;
        bool granted;
    } cases[] = {
        {u"学校档案管理", u"学校档案录入编辑", u"U1", true},
        {u"学校档案管理", u"学校档案借阅查询", u"U1", false},   // "否"
        {u"学校档案管理", u"档案类别录入编辑", u"U1", false},   // empty column
        {u"学校档案管理", u"学校档案录入编辑", u"U2", false},   // no row for the user
        {u"学校档案管理", u"Excel资料导入管理", u"U1", false},  // no row for the program
        {u"没有的组", u"学校档案录入编辑", u"U1", false},       // unknown group
        {u"学校档案管理", u"没有的程序", u"U1", false},         // unknown program
        {u"学生资料管理", u"学校档案录入编辑", u"U1", false},   // program of another group
    };
    for (const auto& c : cases) {
        const QString group = QString::fromUtf16(c.group), program = QString::fromUtf16(c.program);
        EXPECT_EQ(manager->CheckRight(group, program, QString::fromUtf16(c.user)), c.granted) << program.toStdString();
        TProgramRights rights;
        // Set to true beforehand, so a look-up that returned without resetting the structure would
        // be noticed, even where nothing is granted.
        rights.AddRight = true;
        manager->GetProgramRights(group, program, rights, QString::fromUtf16(c.user));
        EXPECT_EQ(rights.BrowseRight, c.granted);
        EXPECT_FALSE(rights.AddRight);
    }
}

TEST_F(ZWMainTest, TheOpenWindowsMenuGrowsAndShrinksWithTheList)
{
    EXPECT_EQ(listItem()->text(), u" "_s);
    QWidget* students = open(u"StudentsForm"_s, u"学生资料录入编辑"_s);
    EXPECT_EQ(listItem()->text(), u"打开的窗口"_s);
    EXPECT_TRUE(listItem()->isVisible());
    QWidget* archives = open(u"ArchiveForm"_s, u"学校档案录入编辑"_s);
    EXPECT_EQ(listCaptions(), (QStringList{u"学生资料录入编辑"_s, u"学校档案录入编辑"_s}));
    EXPECT_EQ(manager->Entries().front().FormName, u"ArchiveForm"_s) << "the newest entry is the head";

    // The menu keeps the order of opening while the list has the newest entry first, so index 0
    // here is the students' window, at the other end of the list.
    listItem()->menu()->actions().at(0)->trigger();
    EXPECT_EQ(clicked, QStringList{u"StudentsForm"_s});

    // A close message for a window that is not listed changes nothing.
    QWidget stranger(nullptr, Qt::Window);
    // The stranger has a valid handle but was never registered, so the manager has to ignore the
    // message.
    post(TZWMain::CloseMessage, &stranger);
    EXPECT_EQ(manager->OpenCount(), 2);

    closeChild(students);
    EXPECT_EQ(listCaptions(), QStringList{u"学校档案录入编辑"_s});
    closeChild(archives);
    EXPECT_EQ(manager->OpenCount(), 0);
    // With the last window closed the menu loses both its caption and its visibility, and the next
    // window has to bring both back.
    EXPECT_TRUE(listItem()->text().isEmpty());
    EXPECT_FALSE(listItem()->isVisible());

    // Opening again gives one entry and one menu item again.
    QWidget* again = open(u"StudentsForm"_s, u"学生资料录入编辑"_s);
    EXPECT_EQ(listCaptions(), QStringList{u"学生资料录入编辑"_s});
    EXPECT_TRUE(listItem()->isVisible());
    closeChild(again);
}

TEST_F(ZWMainTest, ShowAndHideMessagesMarkTheEntriesAndBusyEndsWithTheNextClose)
{
    auto* bar = window.addToolBar(u"bar"_s);
    window.show();
    QWidget* first = open(u"StudentsForm"_s, u"一"_s);
    QWidget* second = open(u"DeptForm"_s, u"二"_s);
    post(TZWMain::HideMessage, first);
    post(TZWMain::HideMessage, second);
    // The newest entry is at the front, so the front is the second window and the back is the
    // first.
    EXPECT_FALSE(manager->Entries().front().Shown);
    EXPECT_FALSE(manager->Entries().back().Shown);
    post(TZWMain::ShowMessage, first);
    // Only the window named in the message changes; the bar checked below was never hidden.
    EXPECT_TRUE(manager->Entries().back().Shown);
    EXPECT_TRUE(bar->isVisible()) << "with HideToolBar off the bars stay";

    manager->Busy = true;
    // Busy is set by hand here, and the close of a listed window is what ends it.
    closeChild(second);
    EXPECT_FALSE(manager->Busy);
    closeChild(first);
}

// While the manager is busy, each check reports it and brings the blocking window back, whether it
// was minimised or hidden. If that window no longer exists the busy state is dropped, since
// nothing could end it otherwise.
TEST_F(ZWMainTest, WhileBusyTheBlockingWindowIsBroughtForwardAndAVanishedOneBlocksNothing)
{
    window.show();
    QWidget* purge = open(u"DeleteDataForm"_s, u"过时数据删除"_s);
    manager->Busy = true;
    purge->showMinimized();
    EXPECT_TRUE(manager->CheckBusy());
    EXPECT_FALSE(purge->isMinimized());
    purge->hide();
    EXPECT_TRUE(manager->CheckBusy());
    EXPECT_TRUE(purge->isVisible());

    // Its entry under "打开的窗口" reaches it too.
    purge->hide();
    // The recorded callback does not show a window, so it is the manager that brings it back here.
    listItem()->menu()->actions().at(0)->trigger();
    EXPECT_TRUE(purge->isVisible());

    delete purge; // gone without its close message
    // The check finds that the window is gone and clears the flag itself, as no close message will
    // come.
    EXPECT_FALSE(manager->CheckBusy());
    EXPECT_FALSE(manager->Busy);
}

TEST_F(ZWMainTest, FindOpenBringsAnOpenWindowForwardAndDropsAVanishedOne)
{
    QWidget* students = open(u"StudentsForm"_s, u"学生资料录入编辑"_s);
    students->showMinimized();
    // The answer is 1 when the window was found and brought forward, and 0 when none is open under
    // that name.
    EXPECT_EQ(manager->FindOpen(u"StudentsForm"_s), 1);
    EXPECT_FALSE(students->isMinimized());
    EXPECT_EQ(manager->FindOpen(u"DeptForm"_s), 0);

    delete students;  // gone without its close message
    EXPECT_EQ(manager->FindOpen(u"StudentsForm"_s), 0);
    // The failed look-up also removed the stale entry, and with it the menu.
    EXPECT_EQ(manager->OpenCount(), 0);
    EXPECT_FALSE(listItem()->isVisible());
}

TEST_F(ZWMainTest, TheMainWindowRefusesToCloseWhileAChildIsOpen)
{
    window.show();
    QWidget* child = open(u"StudentsForm"_s, u"学生资料录入编辑"_s);
    // The first attempt is refused with a message and the window stays; after the child is closed
    // the same call goes through.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(dialogs.texts(), QStringList{u"请先关闭打开的全部子程序后,才能退出系统"_s});
    closeChild(child);
    EXPECT_TRUE(window.close());
}

TEST_F(ZWMainTest, ASecondManagerOnTheSameWindowIsRefused)
{
    try {
        TZWMain second(&window);
        // Reached only if the constructor returned, which means that the refusal did not happen.
        FAIL() << "a second manager was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "TZWMain");
    }
}

TEST_F(ZWMainTest, ASecondStartSaysSoAndRaisesTheFirst)
{
    // A title of its own, because the fixture's manager already holds the one it was started with.
    const QString title = test::uniqueTitle();
    QMainWindow firstWindow;
    TZWMain first(&firstWindow);
    ASSERT_TRUE(first.CheckSingleInstance(title));
    // The spy is set up before the second copy starts, so the request cannot arrive unseen.
    QSignalSpy raised(&first, &TZWMain::RaiseRequested);
    firstWindow.showMinimized();
    // Without a window manager the X server may report the window's state back late and set it
    // minimised again; what the first copy does is ask for it to be shown normal.
    StateChanges states(firstWindow);

    QMainWindow secondWindow;
    TZWMain second(&secondWindow);
    EXPECT_FALSE(second.CheckSingleInstance(title));
    EXPECT_EQ(dialogs.texts(), QStringList{u"程序已经运行"_s});
    // The request reaches the first copy through the event loop, so the test has to wait for it.
    // The wait ends as soon as both signs are there; the two minutes are only an upper limit for a
    // slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !raised.isEmpty() && states.shownNormal; }, 120000));
}

TEST_F(ZWMainTest, AStaleSocketFileDoesNotStopTheProgram)
{
    const QString title = test::uniqueTitle();
    // A plain file under the name of the instance imitates what a crashed copy leaves behind. It
    // has no listener, so it must not count as a running program.
    QFile stale(TZWMain::InstanceName(title));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    QMainWindow other;
    TZWMain manager2(&other);
    EXPECT_TRUE(manager2.CheckSingleInstance(title));
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(ZWMainTest, TheBackgroundPictureIsRememberedInTheSettings)
{
    const QString picture = installed.scratchPath(u"bild.JPEG"_s);
    QImage(4, 4, QImage::Format_RGB32).save(picture, "JPEG");
    // An empty path is what a cancelled dialog gives: nothing is chosen and the result is empty.
    dialogs.answerPath(u""_s);
    EXPECT_TRUE(manager->SelectBackgroundImage().isEmpty());
    dialogs.answerPath(installed.scratchPath(u"missing.jpg"_s));
    EXPECT_TRUE(manager->SelectBackgroundImage().isEmpty());
    EXPECT_EQ(dialogs.last().text, u"图像文件不存在"_s);
    dialogs.answerPath(picture);
    EXPECT_EQ(manager->SelectBackgroundImage(), picture);
    // The chooser's patterns, matched name by name with case as a file system has it.
    const QString filter = ui::Dialogs::qtFilter(dialogs.last().filter);
    // Cuts out what stands between the brackets and splits it at the spaces: "X (*.a *.b)" gives
    // "*.a" and "*.b".
    const QStringList patterns = filter.mid(filter.indexOf(u'(') + 1).chopped(1).split(u' ');
    const auto offered = [&patterns](const QString& name) {
        return std::any_of(patterns.begin(), patterns.end(), [&name](const QString& pattern) {
            return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch();
        });
    };
    for (const QString& name : {u"Photo.Jpg"_s, u"a.bmp"_s, u"B.BMP"_s, u"c.jpeg"_s, u"D.JPEG"_s, u"e.jPg"_s})
        EXPECT_TRUE(offered(name)) << qPrintable(name);
    // The ending must be the last one in the name, and "jpg" alone has no dot before it, so it is
    // a bare name and not an ending.
    for (const QString& name : {u"f.png"_s, u"g.jpg.txt"_s, u"jpg"_s})
        EXPECT_FALSE(offered(name)) << qPrintable(name);
    EXPECT_EQ(manager->LoadBackgroundImage(), picture);
    // The setting still names the picture, but the file is gone, so loading has to look at the
    // disk as well.
    QFile::remove(picture);
    EXPECT_TRUE(manager->LoadBackgroundImage().isEmpty()) << "a file that is gone is not offered";
    manager->ClearBackgroundImage();
    // Clearing removes the key itself; it does not store an empty path.
    EXPECT_FALSE(ui::Settings::contains(u"ZWZWStudents"_s));
}

} // namespace
