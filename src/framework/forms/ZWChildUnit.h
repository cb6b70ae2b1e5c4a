// TZWChild: the component that makes a window a well-behaved child of the main window. It reads
// the user's rights on the window's program, tells the main window when the window is shown,
// minimised or closed, refuses to close while a data set is being edited, moves the focus with
// Enter and the arrow keys, gives the window's controls their colours, fonts and dialect, and
// places the window when it is opened.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <stdexcept>

#include "framework/data/ZWRightsUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/ui/WindowMessages.h"

class QCloseEvent;
class QKeyEvent;
class QWidget;

// An operation the component refuses outright (a second TZWChild on one form).
class EInvalidOperation : public std::runtime_error {
public:
    explicit EInvalidOperation(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

enum TMoveOption { moEnter = 1, moUpDn = 2 };
using TMoveOptions = int;

inline const QString ShowFormMessage = QStringLiteral("TZWShowFormMessage");
inline const QString HideFormMessage = QStringLiteral("TZWHideFormMessage");
inline const QString CloseFormMessage = QStringLiteral("TZWCloseFormMessage");

class TZWChild : public QObject {
    Q_OBJECT
public:
    // Raises EInvalidOperation "TZWChild控件只能有一个" when the owner already holds one.
    explicit TZWChild(QWidget* owner);
    ~TZWChild() override;

    bool EnterMove = true;
    TMoveOptions Options = moEnter | moUpDn;
    // The openers set it; a child window is kept above its main window either way, and never
    // above other programs.
    bool NotTopShow = false;
    bool MainMenuChange = false;
    QString DataBaseName;
    QColor Color;
    QColor LabelColor;
    QColor EditColor;
    QColor ColorOnFocus;
    QString Language;
    TSqlType SqlType = urStandard;
    // When not 0, the window goes back to this Top whenever it is restored.
    int RestoreTop = 0;

    // The form's own handlers, run after the component's.
    std::function<void(QKeyEvent* event)> OnKeyDown;
    std::function<void(bool& canClose)> OnCloseQuery;
    std::function<void()> OnDestroy;
    std::function<void()> OnShow;

    // Takes over the owner's keys, close query and show, and configures its controls.
    void HookForm();
    void ConfigureControls();

    void GetRights(const QString& groupName, const QString& programName, TProgramRights& rights,
                   const QString& userId) const;
    // One right column ("是" or "否"; "否" when there is no value) of one rights row.
    void ReadRight(const QString& userId, int groupId, QString& value, int rightIndex, int programId) const;
    // Writes one right column, inserting the row when there is none.
    // False when the statement failed (nothing is shown: the caller reports it).
    bool WriteRight(const QString& userId, int groupId, const QString& value, int rightIndex, int programId) const;

    // Places the owner over the main window, keeps it above the main window (and above nothing
    // else) and shows it; its handle, or 0 when showing failed.
    ui::WindowHandle ShowChild(int showMode);

    // Closes the owner's data sets and saves its grids' layouts; the form's destructor calls it.
    void OwnerDestroy();

    // Whether the owner's handle is still registered (until the close message went out).
    bool Registered() const { return registered_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OwnerKeyDown(QKeyEvent* event);
    bool OwnerCloseQuery();
    void OwnerShow();
    void windowStateChanged();
    void post(const QString& message);
    bool moveFocus(QWidget* from, bool forward);
    QString database() const;

    QPointer<QWidget> owner_;
    ui::WindowHandle handle_ = 0;
    bool registered_ = false;
    bool hooked_ = false;
    bool firstShowDone_ = false;
    bool destroyed_ = false;
    int showMode_ = 0;
    Qt::WindowStates lastState_ = Qt::WindowNoState;
    const QEvent* lastKey_ = nullptr;
};

// Moves the focus from a control to the next (or previous) one of its window that takes the
// focus by Tab, as Enter does on the windows' controls.
void MoveFocusOn(QWidget* from, bool forward = true);

// Shows a window the main window opens: through its TZWChild, when it has one, as the openers do.
void ShowChildWindow(QWidget* window);
