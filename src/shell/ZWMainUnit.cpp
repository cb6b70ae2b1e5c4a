// The window manager.
#include "shell/ZWMainUnit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QToolBar>
#include <QWidget>
#include <stdexcept>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Settings.h"

using namespace Qt::StringLiterals;

namespace {

// Set on the owner while a manager serves it, which limits each window to one.
const char* const ManagerProperty = "zwMainManager";
const QByteArray RaiseRequest = "raise";

void bringForward(QWidget* window)
{
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace

// The three message names become event types here, and eventFilter compares the owner's events
// with them.
TZWMain::TZWMain(QWidget* owner)
    : QObject(owner), owner_(owner), showType_(ui::registerWindowMessage(ShowMessage)),
      hideType_(ui::registerWindowMessage(HideMessage)), closeType_(ui::registerWindowMessage(CloseMessage))
{
    // Thrown before the property is touched; as the destructor does not run for a failed
    // constructor, the mark of the first manager stays.
    if (owner->property(ManagerProperty).toBool())
        throw std::logic_error("TZWMain");
    owner->setProperty(ManagerProperty, true);
    owner->installEventFilter(this);
}

TZWMain::~TZWMain()
{
    // Another window may have become the main one since Init; that one is left in place.
    if (ui::mainWindow() == owner_)
        ui::setMainWindow(nullptr);
    if (server_)
        server_->close();
    owner_->setProperty(ManagerProperty, false);
}

// False means that another copy answered and was asked to come forward, so this one should not go
// on.
bool TZWMain::Init(const QString& title)
{
    ui::setMainWindow(owner_);
    return CheckSingleInstance(title);
}

QString TZWMain::InstanceName(const QString& title)
{
    // The runtime folder belongs to the user alone, so each user runs a copy of his own.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(u"ZW"_s + title);
}

// The first copy listens on a local socket named after the title. A later one connects, sends the
// raise request, warns and answers false; if no connection is made within a second, this copy
// becomes the listener.
bool TZWMain::CheckSingleInstance(const QString& title)
{
    const QString name = InstanceName(title);
    QLocalSocket other;
    other.connectToServer(name);
    if (other.waitForConnected(1000)) {
        other.write(RaiseRequest);
        // The request is only buffered by write, so it is given up to a second to leave before the
        // disconnect.
        other.waitForBytesWritten(1000);
        other.disconnectFromServer();
        ShowWarningBoxFor(nullptr, u"程序已经运行"_s);
        return false;
    }
    // Nobody answers: a socket file left by a copy that ended without closing it.
    QLocalServer::removeServer(name);
    server_ = new QLocalServer(this);
    // Only processes of the same user may connect.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name))
        return true;  // the program still runs, only without the guard
    ui::connectGuarded(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            ui::connectGuarded(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(RaiseRequest))
                    raiseOwner();
            });
            // Each connection object removes itself once the other copy hangs up, so they do not
            // pile up until the server goes.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

void TZWMain::raiseOwner()
{
    bringForward(owner_);
    // Before the logon is done the dialog, not the hidden main window, is what the user sees.
    if (QWidget* dialog = QApplication::activeModalWidget(); dialog && dialog != owner_)
        bringForward(dialog);
    emit RaiseRequested();
}

// The three window messages are consumed here and do not reach the owner. A close is stopped by
// ignoring the event as well as filtering it; other events pass.
bool TZWMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == owner_) {
        const QEvent::Type type = event->type();
        if (type == showType_ || type == hideType_ || type == closeType_) {
            handleMessage(type, static_cast<ui::WindowMessageEvent*>(event)->handle());
            return true;
        }
        if (type == QEvent::Close && refuseClose()) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TZWMain::refuseClose()
{
    if (entries_.empty() || !ui::windowOf(entries_.front().WindowHandle))
        return false;
    ShowWarningBoxFor(nullptr, u"请先关闭打开的全部子程序后,才能退出系统"_s);
    // The panels hidden are the frames directly under the owner, not those nested deeper.
    if (IsHidePanel)
        for (QWidget* panel : owner_->findChildren<QFrame*>(Qt::FindDirectChildrenOnly))
            panel->hide();
    return true;
}

// Keeps Shown and the bars in step with what the child windows report; a handle that is not in the
// list is ignored. The bars change only when the first window appears or the last one goes.
void TZWMain::handleMessage(QEvent::Type type, ui::WindowHandle handle)
{
    const auto entry = find(handle);
    if (entry == entries_.end())
        return;
    if (type == hideType_) {
        entry->Shown = false;
        if (!anyShown() && HideToolBar)
            setBarsVisible(true, false);
    } else if (type == showType_) {
        // Tested before the entry is marked, so the bars are hidden for the first window only;
        // marking it first would make anyShown true each time.
        if (!anyShown() && HideToolBar)
            setBarsVisible(false, true);
        entry->Shown = true;
    } else {
        Busy = false;
        entry->Shown = false;
        if (!anyShown() && HideToolBar)
            setBarsVisible(true, false);
        // Last, because the entry is erased and the iterator is no longer valid afterwards.
        remove(entry);
    }
}

// Busy alone is not believed: it stays set only if at least one listed window still exists, and
// those windows are shown and brought forward. Otherwise it is cleared and the caller may proceed.
bool TZWMain::CheckBusy()
{
    if (!Busy)
        return false;
    bool open = false;
    for (const TChildForm& entry : entries_)
        if (QWidget* window = ui::windowOf(entry.WindowHandle)) {
            window->show();
            bringForward(window);
            open = true;
        }
    Busy = open;
    return Busy;
}

std::list<TChildForm>::iterator TZWMain::find(ui::WindowHandle handle)
{
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->WindowHandle == handle)
            return it;
    return entries_.end();
}

void TZWMain::remove(std::list<TChildForm>::iterator entry)
{
    // Deleting the action also takes it out of its menu, so the test for an empty menu below sees
    // the list without it.
    delete entry->MenuItem;
    entries_.erase(entry);
    QAction* list = listMenuAction();
    if (list && list->menu() && list->menu()->actions().isEmpty()) {
        list->setText(QString());
        list->setVisible(false);
    }
}

bool TZWMain::anyShown() const
{
    for (const TChildForm& entry : entries_)
        if (entry.Shown)
            return true;
    return false;
}

// Tool bars are looked up at any depth below the owner; PanelMain follows them only when withPanel
// is set.
void TZWMain::setBarsVisible(bool visible, bool withPanel)
{
    for (QToolBar* bar : owner_->findChildren<QToolBar*>())
        bar->setVisible(visible);
    if (withPanel)
        if (QWidget* panel = owner_->findChild<QWidget*>(u"PanelMain"_s))
            panel->setVisible(visible);
}

// Null when there is no menu or the index lies outside it, so callers test the result before use.
QAction* TZWMain::listMenuAction() const
{
    if (!MainMenu)
        return nullptr;
    const QList<QAction*> items = MainMenu->actions();
    return MainMenuIndex >= 0 && MainMenuIndex < items.size() ? items.at(MainMenuIndex) : nullptr;
}

// Answers 1 when the form is open and now in front, 0 when it has to be opened. An entry whose
// window is gone is dropped on the way.
int TZWMain::FindOpen(const QString& formName)
{
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->FormName != formName)
            continue;
        if (QWidget* window = ui::windowOf(it->WindowHandle)) {
            bringForward(window);
            return 1;
        }
        remove(it);
        // The loop must end here, since its iterator was erased by remove.
        return 0;
    }
    return 0;
}

void TZWMain::RegisterWindow(const QString& formName, ui::WindowHandle handle, std::function<void()> onClick,
                             const QString& caption)
{
    if (HideToolBar)
        setBarsVisible(false, true);
    // New entries go to the front, so the newest of several with one form name is found first, and
    // front() below is still this entry.
    entries_.push_front({.WindowHandle = handle, .Shown = true, .FormName = formName});
    QAction* list = listMenuAction();
    // Without a list menu the window is still registered, only with no menu item.
    if (!list || !list->menu())
        return;
    list->setText(OpenWindowsCaption);
    list->menu()->setTitle(OpenWindowsCaption);
    list->setVisible(true);
    QAction* item = list->menu()->addAction(caption);
    // The entry reaches its window even where its opener does not (the purge window's opener
    // works from its menu item only); then the opener runs as it would from the menu.
    ui::connectGuarded(item, &QAction::triggered, this, [handle, onClick] {
        if (QWidget* window = ui::windowOf(handle)) {
            window->show();
            bringForward(window);
        }
        if (onClick)
            onClick();
    });
    entries_.front().MenuItem = item;
}

bool TZWMain::CheckRight(const QString& groupName, const QString& programName, const QString& userId) const
{
    return ReadProgramRights(DataBaseName, groupName, programName, userId).BrowseRight;
}

void TZWMain::GetProgramRights(const QString& groupName, const QString& programName, TProgramRights& rights,
                               const QString& userId) const
{
    rights = ReadProgramRights(DataBaseName, groupName, programName, userId);
}

// Warns the user itself, so callers only have to give up when it answers false.
bool TZWMain::settingsOpen() const
{
    if (ui::Settings::accessible())
        return true;
    ShowWarningBox(u"ZWSOFTWARE键打开或建立错误"_s);
    return false;
}

// A stored path whose file no longer exists gives an empty answer, but the setting is kept.
QString TZWMain::LoadBackgroundImage()
{
    if (ImageFile.isEmpty() || !settingsOpen())
        return {};
    const QString path = ui::Settings::read(ImageFile);
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

// Empty when nothing was chosen or the file does not exist; the stored path is then unchanged.
QString TZWMain::SelectBackgroundImage()
{
    if (ImageFile.isEmpty() || !settingsOpen())
        return {};
    const QString chosen = ui::Dialogs::openFileName(owner_, QString(), ImageFilter);
    if (chosen.isEmpty())
        return {};
    if (!QFileInfo(chosen).isFile()) {
        ShowWarningBox(u"图像文件不存在"_s);
        return {};
    }
    // Stored as an absolute path, so that it does not depend on the working folder of a later run.
    const QString path = QFileInfo(chosen).absoluteFilePath();
    ui::Settings::write(ImageFile, path);
    return path;
}

// Forgets the stored path only; the image file itself stays.
void TZWMain::ClearBackgroundImage()
{
    if (!ImageFile.isEmpty() && settingsOpen())
        ui::Settings::remove(ImageFile);
}
