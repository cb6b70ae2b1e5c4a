// TMainForm: the program's main window. Its menu opens every list window through one opener
// that checks the user's rights, starts the system functions (backup, restore, repair,
// numbering settings), and when it is first shown it offers the automatic backup and the two
// reminders at start. The window manager TZWMain keeps its open-window list.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class TZWBackupFile;
class TZWMain;
class TZWPackTable;
struct TBackupHost;

// What an opener needs: its menu item, the window's form name and its rights key.
struct TWindowOpener {
    QString menuItem;
    QString formName;
    QString groupName;
    QString programName;
    enum Requirement { Right, Administrator, Nothing } requirement = Right;
};

// The pre-filter a reminder hands the window it opens, for that opening only.
struct TWindowPreset {
    QString Caption;
    QString Where;
    bool UsePreset = false;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // instanceTitle names the single-instance guard (the application title).
    explicit TMainForm(const QString& instanceTitle = QStringLiteral("Tarvenno"), QWidget* parent = nullptr);
    ~TMainForm() override;

    // False when another copy runs: this one must end.
    bool Started() const { return started_; }

    TZWMain* ZWMain;
    QToolBar* ToolBar1;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;
    QFrame* Panel1;
    QLabel* Image1;
    QFrame* PanelMain;
    QFrame* PanelShow;
    QFrame* PanelStudents;
    QFrame* PanelArchives;
    QFrame* Panel4;
    QFrame* Panel5;
    QFrame* Panel3;
    QPushButton* ZWButton1;
    QPushButton* ZWButton2;
    std::unique_ptr<TZWBackupFile> ZWBackupFile;
    std::unique_ptr<TZWPackTable> ZWPackTable;

    // The list windows that exist, by form name: each makes its window owned by the main window.
    // A window without a maker is not built yet; its opener says so.
    std::map<QString, std::function<QWidget*(TMainForm*)>> WindowMakers;
    // The pre-filter the date reminder hands the archive window, and the lending reminder the
    // lending query. A maker uses it when UsePreset is on; it is cleared once the window is
    // made, so that a later ordinary opening starts unfiltered.
    TWindowPreset ArchivePreset;
    TWindowPreset LendPreset;

    QAction* Action(const QString& name) const;
    const std::vector<TWindowOpener>& Openers() const;

    void FormCreate();
    // The detail query's menu item, tool button and start-page label from ArchiveDetailQueryTitle.
    void ShowDetailTitle();
    void FormShow();
    bool IsBusy();
    void Open(const TWindowOpener& opener);
    void OpenByMenuItem(const QString& menuItem);
    void ShowStartPage(int page);
    void LayoutStartPage();
    // Icons and tool buttons: their menu item when it is enabled.
    void ClickMenuItem(const QString& menuItem);

    void N5Click();
    void N22Click();
    void N7Click();
    void N26Click();
    void N28Click();
    void N6Click();
    void N10Click();
    void N11Click();
    void N2Click();

    void AutoBackup();
    void DateReminder();
    void LendReminder();

    static QString RefusalText(const QString& programName);
    static QString NotBuiltText(const QString& caption);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenu();
    void buildToolBar();
    void buildStartPage();
    // From the menu the remembered folder is confirmed first; at start it is taken unasked, a
    // missing one is offered another, and a failed pack does not end the backup.
    TBackupHost backupHost(bool atStart);
    // Makes, shows and registers a window; false when it is not built yet.
    bool openWindow(const QString& formName, const QString& caption, const QString& menuItem);
    // As openWindow, with the preset in its slot while the window is made.
    void openWithPreset(TWindowPreset& slot, TWindowPreset preset, const QString& formName, const QString& menuItem);
    bool anyWindowOpen() const;

    std::map<QString, QAction*> actions_;
    bool started_ = true;
};
