// TZWMain: the window manager of the main window. It keeps the list of open child windows and
// the "打开的窗口" menu that mirrors it, follows the children's show, hide and close messages,
// answers the openers' right checks, refuses to let the main window close while a child is
// open, lets only one copy of the program run for a user (a local socket named after the
// title), and remembers the start page's background picture in the settings store.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <list>

#include "framework/data/ZWRightsUnit.h"
#include "platform/ui/WindowMessages.h"

class QAction;
class QLocalServer;
class QMenuBar;
class QWidget;

// One entry of the open-window list.
struct TChildForm {
    ui::WindowHandle WindowHandle = 0;
    bool Shown = true;
    QString FormName;
    QAction* MenuItem = nullptr;
};

class TZWMain : public QObject {
    Q_OBJECT
public:
    // Raises std::logic_error("TZWMain") when the owner already has one.
    explicit TZWMain(QWidget* owner);
    ~TZWMain() override;

    QString DataBaseName;
    QMenuBar* MainMenu = nullptr;
    int MainMenuIndex = 5;
    bool HideToolBar = false;
    bool IsHidePanel = true;
    QString ImageFile;
    bool Busy = false;

    // Makes the owner the receiver of the child-window messages and runs the single-instance
    // check; false when another copy runs (it has been asked to come forward).
    bool Init(const QString& title);
    bool CheckSingleInstance(const QString& title);
    // The local socket of a title, per user.
    static QString InstanceName(const QString& title);

    // 1 when the window is open (it is brought forward), 0 otherwise; a listed window that is
    // gone is dropped from the list.
    int FindOpen(const QString& formName);
    void RegisterWindow(const QString& formName, ui::WindowHandle handle, std::function<void()> onClick,
                        const QString& caption);
    bool CheckRight(const QString& groupName, const QString& programName, const QString& userId) const;
    void GetProgramRights(const QString& groupName, const QString& programName, TProgramRights& rights,
                          const QString& userId) const;

    QString LoadBackgroundImage();
    QString SelectBackgroundImage();
    void ClearBackgroundImage();

    // Whether Busy still holds: it ends when no listed window is left (one that vanished without
    // its close message), and while it holds the listed windows are brought forward, so that
    // the user sees the window that blocks the others.
    bool CheckBusy();

    const std::list<TChildForm>& Entries() const { return entries_; }
    int OpenCount() const { return int(entries_.size()); }

    static inline const QString ShowMessage = QStringLiteral("TZWShowFormMessage");
    static inline const QString HideMessage = QStringLiteral("TZWHideFormMessage");
    static inline const QString CloseMessage = QStringLiteral("TZWCloseFormMessage");
    static inline const QString OpenWindowsCaption = QStringLiteral("打开的窗口");
    // Patterns blind to case, for choosers that match names case by case ("Photo.Jpg").
    static inline const QString ImageFilter =
        QStringLiteral("BMP,JPG,JPEG|*.[Bb][Mm][Pp];*.[Jj][Pp][Gg];*.[Jj][Pp][Ee][Gg]");

signals:
    // Another start asked this copy to come forward (it has been raised).
    void RaiseRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleMessage(QEvent::Type type, ui::WindowHandle handle);
    std::list<TChildForm>::iterator find(ui::WindowHandle handle);
    void remove(std::list<TChildForm>::iterator entry);
    bool anyShown() const;
    void setBarsVisible(bool visible, bool withPanel);
    QAction* listMenuAction() const;
    bool settingsOpen() const;
    // A child that still exists: the close is refused.
    bool refuseClose();
    void raiseOwner();

    QWidget* owner_;
    std::list<TChildForm> entries_;
    QEvent::Type showType_, hideType_, closeType_;
    QLocalServer* server_ = nullptr;
};
