// The main window.
#include "shell/MainFormUnit.h"

#include <QAction>
#include <QDate>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/controls/ImesFormUnit.h"
#include "framework/controls/ZWRegistryUnit.h"
#include "framework/data/AttachmentStore.h"
#include "framework/data/LendOverdue.h"
#include "framework/data/SelectReportFormUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/TZWThreadFormUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "framework/forms/ZWFormFunUnit.h"
#include "framework/data/ZWThreadUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/DateLiteral.h"
#include "platform/ui/Colour.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "shell/AboutFormUnit.h"
#include "shell/BackupDataUnit.h"
#include "shell/DataRebuildFormUnit.h"
#include "shell/ErrorMsgUnit.h"
#include "shell/ProgramStartUnit.h"
#include "shell/ReopenDatabaseUnit.h"
#include "shell/SetAutoIDFormUnit.h"
#include "shell/StartupFilesUnit.h"
#include "shell/ZWMainUnit.h"
#include "shell/ZWPackTableUnit.h"
#include "shell/ZWbackupUnit.h"

using namespace Qt::StringLiterals;

namespace {

// A start-page icon or label that runs its action on a (double) click.
class StartIcon : public QLabel {
public:
    // The doubleClick flag decides which of the two mouse handlers runs the action; the other one
    // then ignores the event. The action must be callable, as neither handler tests it for being
    // empty.
    StartIcon(const QString& caption, bool doubleClick, std::function<void()> action, QWidget* parent)
        : QLabel(caption, parent), doubleClick_(doubleClick), action_(std::move(action))
    {
        setToolTip(u"用鼠标左键双击图标"_s);
        setFrameShape(QFrame::StyledPanel);
        setAlignment(Qt::AlignCenter);
        setMinimumSize(150, 60);
        setAccessibleName(caption);
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (doubleClick_ && event->button() == Qt::LeftButton)
            action_();
    }
    // A double click also delivers releases, so an icon waiting for a double click has to ignore
    // them, or a single click would already start its action.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!doubleClick_ && event->button() == Qt::LeftButton)
            action_();
    }

private:
    bool doubleClick_;
    std::function<void()> action_;
};

// One line of a menu. Rows are added in table order, so their order here is the order on screen. A
// row with a name but an empty caption also becomes a separator, one that can be found by its
// name.
struct MenuRow {
    const char* top;  // object name of the top-level menu
    const char* name; // the item's object name; nullptr for a separator
    const char16_t* caption;
    const char* shortcut;
};

// The menu bar from left to right. The first text is the key that MenuRow::top refers to: a row
// naming a menu that is not listed here makes tops.at in buildMenu throw.
const std::pair<const char*, const char16_t*> TopMenus[] = {
    {"MenuArchive", u"学生资料管理"}, {"N13", u"学校档案管理"}, {"N31", u"基本资料录入编辑"},
    {"SYSMENU", u"系统管理"},         {"N9", u"帮助[F1]"},      {"N3", u" "},
};

// The names in the second column are the keys of actions_. Openers, the handler table, the tool
// bar and the start page all refer to items by these names, so renaming one here means renaming it
// there too.
const MenuRow MenuRows[] = {
    {"MenuArchive", "N100", u"学生资料录入编辑", nullptr},
    {"MenuArchive", nullptr, u"", nullptr},
    {"MenuArchive", "N1", u"学生成绩统计查询", nullptr},
    {"N13", "N24", u"档案类别录入编辑", nullptr},
    {"N13", nullptr, u"", nullptr},
    {"N13", "N15", u"学校档案录入编辑", nullptr},
    {"N13", nullptr, u"", nullptr},
    {"N13", "N33", u"档案明细资料查询", nullptr},
    {"N13", nullptr, u"", nullptr},
    {"N13", "N35", u"学校档案借阅查询", nullptr},
    {"N13", nullptr, u"", nullptr},
    {"N13", "Excel1", u"Excel资料导入管理", nullptr},
    {"N31", "N14", u"学校部门录入编辑", nullptr},
    {"N31", nullptr, u"", nullptr},
    {"N31", "N23", u"教师资料录入编辑", nullptr},
    {"SYSMENU", "USERMENU", u"用户管理", nullptr},
    {"SYSMENU", nullptr, u"", nullptr},
    {"SYSMENU", "CHANGEPASSWORDMENU", u"用户口令修改", nullptr},
    {"SYSMENU", nullptr, u"", nullptr},
    {"SYSMENU", "N5", u"数据备份管理", nullptr},
    {"SYSMENU", nullptr, u"", nullptr},
    {"SYSMENU", "N22", u"数据恢复管理", nullptr},
    {"SYSMENU", nullptr, u"", nullptr},
    {"SYSMENU", "N7", u"过时数据删除", nullptr},
    {"SYSMENU", nullptr, u"", nullptr},
    {"SYSMENU", "N26", u"数据修复管理", nullptr},
    {"SYSMENU", "N8", u"", nullptr},
    {"SYSMENU", "N10", u"设置输入法", nullptr},
    {"SYSMENU", "N6", u"改变主窗口图像", nullptr},
    {"SYSMENU", "N11", u"改变主窗口颜色", nullptr},
    {"SYSMENU", nullptr, u"", nullptr},
    {"SYSMENU", "N28", u"编号方式设置修改", nullptr},
    {"SYSMENU", nullptr, u"", nullptr},
    {"SYSMENU", "EXITMENU", u"退出[T]", "Ctrl+T"},
    {"N9", "F11", u"帮助", "F1"},
    {"N9", "N2", u"关于", nullptr},
};

// The hidden items of the system menu.
const char* const HiddenItems[] = {"N8", "N10", "N6", "N11"};

// Serves as the group key in the rights checks as well as in the opener table, so rewording it
// changes which rights are looked up and not merely a caption.
const QString ArchiveGroup = u"学校档案管理"_s;

// The list windows and what opening each requires.
std::vector<TWindowOpener> makeOpeners()
{
    using R = TWindowOpener;
    // N33 has no program name on purpose: its title can be renamed, and Open puts
    // ArchiveDetailQueryTitle in its place. For USERMENU the program name only serves the refusal
    // text, since the administrator flag alone decides there.
    return {
        {u"N100"_s, u"StudentsForm"_s, u"学生资料管理"_s, u"学生资料录入编辑"_s, R::Right},
        {u"N1"_s, u"StudentsSubjectSumForm"_s, u"学生资料管理"_s, u"学生成绩统计查询"_s, R::Right},
        {u"N24"_s, u"ArchiveTypeForm"_s, ArchiveGroup, u"档案类别录入编辑"_s, R::Right},
        {u"N15"_s, u"ArchiveForm"_s, ArchiveGroup, u"学校档案录入编辑"_s, R::Right},
        {u"N33"_s, u"QueryArchiveDetailForm"_s, ArchiveGroup, QString(), R::Right},
        {u"N35"_s, u"QueryArchiveLendForm"_s, ArchiveGroup, u"学校档案借阅查询"_s, R::Right},
        {u"Excel1"_s, u"IntoArchiveForm"_s, ArchiveGroup, u"Excel资料导入管理"_s, R::Right},
        {u"N14"_s, u"DeptForm"_s, u"基本资料录入编辑"_s, u"学校部门录入编辑"_s, R::Right},
        {u"N23"_s, u"EmployeeForm"_s, u"基本资料录入编辑"_s, u"教师资料录入编辑"_s, R::Right},
        {u"USERMENU"_s, u"UserForm"_s, QString(), u"用户管理"_s, R::Administrator},
        {u"CHANGEPASSWORDMENU"_s, u"PasswordChangeForm"_s, QString(), QString(), R::Nothing},
    };
}

// Only the archive master's date columns may stand in the reminder statement.
bool isReminderColumn(const QString& field)
{
    // A column name cannot be bound as a parameter, so DateReminder joins it into the SQL text.
    // This fixed list is what keeps other setting values out of that text.
    static const QStringList columns = {u"DATE_FIELD1"_s, u"DATE_FIELD2"_s, u"DATE_FIELD3"_s, u"DATE_FIELD4"_s};
    return columns.contains(field);
}

// Month and day keep their leading zeros: the fifth of March gives "03月05日" after the year.
QString chineseDate(const QDate& date) { return date.toString(u"yyyy'年'MM'月'dd'日'"_s); }

// The panel belongs to its parent, which deletes it. It has no position of its own yet; a layout
// or LayoutStartPage gives it one.
QFrame* makePanel(QWidget* parent, const QString& name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    return panel;
}

} // namespace

// Builds the whole interface first and reads data afterwards. Menu, tool bar and start page must
// exist before FormCreate, which writes captions, colours and the picture into them, and ZWMain
// gets its menu and database name before Init. When Init answers false, started_ stays false and
// FormCreate is left out, so the window has its controls but none of the start-up state.
TMainForm::TMainForm(const QString& instanceTitle, QWidget* parent)
    : QMainWindow(parent), ZWBackupFile(std::make_unique<TZWBackupFile>()), ZWPackTable(std::make_unique<TZWPackTable>())
{
    setObjectName(u"MainForm"_s);
    ZWMain = new TZWMain(this);
    ZWMain->MainMenuIndex = 5;
    ZWMain->ImageFile = u"ZWZWStudents"_s;
    ZWMain->HideToolBar = false;
    ZWMain->IsHidePanel = false;
    ZWBackupFile->CompressionLevel = clFastest;
    buildMenu();
    ZWMain->MainMenu = menuBar();
    buildToolBar();
    buildStartPage();
    StatusPanel0 = new QLabel(u"学校档案管理系统"_s, this);
    StatusPanel1 = new QLabel(this);
    statusBar()->addWidget(StatusPanel0);
    statusBar()->addWidget(StatusPanel1, 1);
    ZWMain->DataBaseName = db::MainDatabaseName;
    started_ = ZWMain->Init(instanceTitle);
    if (started_)
        FormCreate();
}

// Defaulted in this file, where the types held by the two unique_ptr members are complete, as
// deleting them requires.
TMainForm::~TMainForm() = default;

// Answers nullptr for an unknown name. The callers in this file use the result without testing it,
// so the names they pass must stand in MenuRows.
QAction* TMainForm::Action(const QString& name) const
{
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

// Built on the first call and then shared; the reference stays valid for the rest of the run.
const std::vector<TWindowOpener>& TMainForm::Openers() const
{
    static const std::vector<TWindowOpener> openers = makeOpeners();
    return openers;
}

void TMainForm::buildMenu()
{
    // Needed only while the rows are being added: it leads from a row's top name to the menu made
    // for it.
    std::map<QString, QMenu*> tops;
    for (const auto& [name, caption] : TopMenus) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf16(caption));
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        tops[QString::fromLatin1(name)] = menu;
    }
    for (const MenuRow& row : MenuRows) {
        QMenu* menu = tops.at(QString::fromLatin1(row.top));
        // Both a missing name and an empty caption lead to a separator. N8 is the second kind: it
        // has a name, so it goes on to be recorded in actions_ and can be hidden below.
        QAction* action = row.name && *row.caption ? menu->addAction(QString::fromUtf16(row.caption))
                                                   : menu->addSeparator();
        if (!row.name)
            continue;
        action->setObjectName(QString::fromLatin1(row.name));
        if (row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        actions_[action->objectName()] = action;
    }
    // Hidden items keep their actions and handlers, so making one visible again is enough to bring
    // it back. A name missing from actions_ makes at() throw while the window is being built.
    for (const char* name : HiddenItems)
        actions_.at(QString::fromLatin1(name))->setVisible(false);
    // This has to come after the row loop, because it looks the actions up in actions_. Each
    // connection keeps its own copy of the opener.
    for (const TWindowOpener& opener : Openers())
        ui::connectGuarded(Action(opener.menuItem), &QAction::triggered, this, [this, opener] { Open(opener); });
    // Items that do more than open a list window have a method of their own. They are not in
    // Openers, so OpenByMenuItem does not find them.
    const std::pair<const char*, void (TMainForm::*)()> handlers[] = {
        {"N5", &TMainForm::N5Click},   {"N22", &TMainForm::N22Click}, {"N7", &TMainForm::N7Click},
        {"N26", &TMainForm::N26Click}, {"N28", &TMainForm::N28Click}, {"N6", &TMainForm::N6Click},
        {"N10", &TMainForm::N10Click}, {"N11", &TMainForm::N11Click}, {"N2", &TMainForm::N2Click},
    };
    for (const auto& [name, handler] : handlers)
        ui::connectGuarded(Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    ui::connectGuarded(Action(u"EXITMENU"_s), &QAction::triggered, this, &QWidget::close);
}

void TMainForm::buildToolBar()
{
    ToolBar1 = addToolBar(QString());
    ToolBar1->setObjectName(u"ToolBar1"_s);
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct {
        const char* name;
        const char* item;  // the menu item it clicks; none closes the window
        const char16_t* hint;
    } buttons[] = {
        {"ToolButton5", "N100", u"学生资料录入编辑"}, {"ToolButton6", "N1", u"学生成绩统计查询"},
        {"ToolButton1", "N15", u"学校档案录入编辑"},  {"ToolButton2", "N33", u"档案明细资料查询"},
        {"ToolButton7", "N35", u"学校档案借阅查询"},  {"ToolButton3", "N5", u"数据备份"},
        {"ToolButton4", nullptr, u"退出系统"},
    };
    for (const auto& [name, item, hint] : buttons) {
        QAction* button = ToolBar1->addAction(QString::fromUtf16(hint));
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(QString::fromUtf16(hint));
        // Copied into a QString for the lambda to hold, with an empty string standing for "no
        // item", since the local table is gone by the time a button is clicked.
        const QString menuItem = item ? QString::fromLatin1(item) : QString();
        ui::connectGuarded(button, &QAction::triggered, this, [this, menuItem] {
            // N5 triggers its action directly and so passes by the enabled test and the warning in
            // ClickMenuItem; the other items go through both.
            if (menuItem.isEmpty())
                close();
            else if (menuItem == u"N5"_s)
                Action(menuItem)->trigger();
            else
                ClickMenuItem(menuItem);
        });
    }
}

// Nests the start page as Panel1, then PanelMain, which holds PanelShow with the two icon pages on
// the left and Panel4, Panel5 and Panel3 with the switch buttons on the right. Only PanelMain, the
// icons and the buttons sit in layouts; LayoutStartPage places the other panels by hand.
void TMainForm::buildStartPage()
{
    Panel1 = makePanel(this, u"Panel1"_s);
    Panel1->setAutoFillBackground(true);
    QPalette palette = Panel1->palette();
    // The number is read as blue, green, red: C0, 80, 00 make the colour #0080C0, the same blue
    // that a raised switch button has.
    palette.setColor(QPalette::Window, ui::fromBgr(0xC08000));
    Panel1->setPalette(palette);
    setCentralWidget(Panel1);
    // Lets eventFilter see the resizes of the central panel, from which the client size for the
    // list windows is taken.
    Panel1->installEventFilter(this);
    // Made before PanelMain, so it lies beneath it as a background. It is in no layout, which is
    // why resizeEvent sizes it, and it stays hidden until a picture is set.
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(u"Image1"_s);
    Image1->setScaledContents(true);
    Image1->hide();
    PanelMain = makePanel(Panel1, u"PanelMain"_s);
    auto* mainLayout = new QVBoxLayout(Panel1);
    mainLayout->addWidget(PanelMain);
    PanelShow = makePanel(PanelMain, u"PanelShow"_s);
    PanelShow->setAutoFillBackground(true);
    PanelShow->setPalette(QPalette(Qt::white));
    PanelStudents = makePanel(PanelShow, u"PanelStudents"_s);
    PanelArchives = makePanel(PanelShow, u"PanelArchives"_s);
    const struct {
        QFrame* page;
        const char* name;
        const char16_t* caption;
        const char* menuItem;
        bool doubleClick;
    } icons[] = {
        {PanelStudents, "Image13", u"学生资料录入编辑", "N100", true},
        {PanelStudents, "Image22", u"学生成绩统计查询", "N1", true},
        {PanelStudents, "Image2", u"教师资料录入编辑", "N23", true},
        {PanelStudents, "Label4", u"学校部门录入编辑", "N14", true},
        {PanelArchives, "Image17", u"档案类别录入编辑", "N24", true},
        {PanelArchives, "Image3", u"学校档案录入编辑", "N15", true},
        {PanelArchives, "Image4", u"档案明细资料查询", "N33", true},
        {PanelArchives, "Image20", u"学校档案借阅查询", "N35", true},
        {PanelArchives, "Image8", u"Excel资料导入管理", "Excel1", false},
    };
    std::map<QFrame*, QGridLayout*> grids;
    for (const auto& icon : icons) {
        // A reference to the map's slot: a page met for the first time gets a null entry here, and
        // the grid made next is stored straight into the map.
        QGridLayout*& grid = grids[icon.page];
        if (!grid)
            grid = new QGridLayout(icon.page);
        const QString menuItem = QString::fromLatin1(icon.menuItem);
        auto* label = new StartIcon(QString::fromUtf16(icon.caption), icon.doubleClick,
                                    [this, menuItem] { ClickMenuItem(menuItem); }, icon.page);
        label->setObjectName(QString::fromLatin1(icon.name));
        // The number of icons already placed gives the cell in a grid of two columns: 0 goes to
        // row 0 column 0, 1 to row 0 column 1, and the fifth icon, index 4, to row 2 column 0.
        const int index = grid->count();
        grid->addWidget(label, index / 2, index % 2);
    }
    // The pages must have their final size now, since LayoutStartPage only moves them and takes
    // their width and height as given.
    PanelStudents->adjustSize();
    PanelArchives->adjustSize();
    Panel4 = makePanel(PanelMain, u"Panel4"_s);
    Panel5 = makePanel(Panel4, u"Panel5"_s);
    Panel3 = makePanel(Panel5, u"Panel3"_s);
    ZWButton1 = new QPushButton(u"学生档案管理"_s, Panel3);
    ZWButton1->setObjectName(u"ZWButton1"_s);
    ZWButton2 = new QPushButton(u"学校档案管理"_s, Panel3);
    ZWButton2->setObjectName(u"ZWButton2"_s);
    ZWButton1->setMinimumSize(130, 34);
    ZWButton2->setMinimumSize(130, 34);
    auto* switches = new QVBoxLayout(Panel3);
    switches->addWidget(ZWButton1);
    switches->addWidget(ZWButton2);
    Panel3->adjustSize();
    // The page numbers are those ShowStartPage expects: 1 for the students, 2 for the archives.
    ui::connectGuarded(ZWButton1, &QPushButton::clicked, this, [this] { ShowStartPage(1); });
    ui::connectGuarded(ZWButton2, &QPushButton::clicked, this, [this] { ShowStartPage(2); });
}

// Prepares the window and the run-time state once Init has succeeded. The steps build on each
// other: the database is opened before it is queried, the data folder yields the program folder,
// and the clean-up calls need both. The detail title must be known before ShowDetailTitle copies
// it into the controls.
void TMainForm::FormCreate()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Reaches past the screen edges: on a screen of 1920 by 1080 the window starts at -4,-4 and
    // measures 1929 by 1045.
    setGeometry(-4, -4, screen.width() + 9, screen.height() - 35);
    // A first value only; eventFilter replaces it when the panel is resized while the window is
    // visible.
    MainClientHeight = centralWidget()->height();
    MainClientWidth = centralWidget()->width();
    setWindowState(Qt::WindowMaximized);
    TempDir = GetTempDir();
    EmptyPrivateTempDir();
    // Three fifths of the screen width, 1152 pixels of 1920; the second label stretches over the
    // rest.
    StatusPanel0->setFixedWidth(qRound(screen.width() / 5.0 * 3));
    StatusPanel1->setText(chineseDate(QDate::currentDate()));
    db::Database::named(db::MainDatabaseName).open();
    DataDir = GetAliasPath(db::MainAlias);
    ProgramDir = ProgramDirFromDataDir(DataDir);
    DeleteStrayTableFiles(ProgramDir, DataDir);
    RemoveRestoreScratch(DataDir);
    RemoveOrphanAttachmentFiles(db::Database::named(db::MainDatabaseName), attachments::Folder(), DataDir);
    CompanyName = SelectValue(db::MainDatabaseName,
                              u"SELECT COMPANY_NAME FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"_s);
    setWindowTitle(CompanyName + u"Morvessa"_s);
    ArchiveDetailTitle = GetProgramName(u"2"_s, u"4"_s, u"查询"_s);
    // The fallback keeps the title from being empty. With it the query title becomes "档案明细资料查询",
    // and that text is also the program name under which Open checks the right for N33.
    if (ArchiveDetailTitle.isEmpty())
        ArchiveDetailTitle = u"档案明细资料"_s;
    ArchiveDetailQueryTitle = ArchiveDetailTitle + u"查询"_s;
    ShowDetailTitle();
    ArchiveIdCaption = u"档案编号"_s;
    ArchiveNameCaption = u"档案名称"_s;
    ReminderField = GetSetting(u"提醒字段"_s);
    // "否" is the stored way of saying that no reminder is wanted. It is turned into an empty
    // field, so that later code has a single case to test.
    if (ReminderField == u"否"_s)
        ReminderField.clear();
    // The number of days is read only when a field is set; DateReminder returns before using it
    // otherwise.
    if (!ReminderField.isEmpty())
        ReminderDays = qRound(MoneyTextToFloat(GetSetting(u"提醒天数"_s)));
    if (const QString picture = ZWMain->LoadBackgroundImage(); !picture.isEmpty()) {
        Image1->setPixmap(QPixmap(picture));
        Image1->show();
    }
    // An empty text means that no colour was stored, and the blue from buildStartPage stays. A
    // stored one is the decimal number written by N11Click.
    if (const QString colour = ReadRegistryInteger(MainColorValue); !colour.isEmpty()) {
        QPalette palette = Panel1->palette();
        palette.setColor(QPalette::Window, ui::fromBgr(colour.toUInt()));
        Panel1->setPalette(palette);
    }
}

// The title of the detail query stands in three places: the menu item, the tool button and the
// start-page icon. The last two are found by object name, so those names must match the ones given
// when they were built.
void TMainForm::ShowDetailTitle()
{
    Action(u"N33"_s)->setText(ArchiveDetailQueryTitle);
    for (QAction* button : ToolBar1->actions())
        if (button->objectName() == u"ToolButton2"_s) {
            button->setText(ArchiveDetailQueryTitle);
            button->setToolTip(ArchiveDetailQueryTitle);
        }
    if (auto* label = findChild<QLabel*>(u"Image4"_s))
        label->setText(ArchiveDetailQueryTitle);
}

// Starts FormShow after a show made by the program. Spontaneous events come from the window
// system, for example when a minimised window is restored; they are left out, or the backup
// question and the reminders would come up again each time.
void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Run once the main window is on screen: what the start-up questions open must come up
    // above it, not be covered when it appears after them.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [this] { ui::guarded([this] { FormShow(); }); });
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The picture is in no layout and would otherwise keep its old size when the window changes.
    Image1->setGeometry(Panel1->rect());
    LayoutStartPage();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // The list windows take this size when they open: the client area as laid out on screen, not
    // the one of the window before it was shown and maximised.
    if (watched == Panel1 && event->type() == QEvent::Resize && isVisible()) {
        MainClientHeight = Panel1->height();
        MainClientWidth = Panel1->width();
    }
    // The resize is only observed: the base class decides the result, so the panel still handles
    // the event itself.
    return QMainWindow::eventFilter(watched, event);
}

// Runs the start-up dialogue in a fixed order: numbering setting, start page, backup question,
// then the reminders. The backup comes before the reminders because these may open list windows.
void TMainForm::FormShow()
{
    setWindowTitle(CompanyName + u"Morvessa"_s);
    // The stored numbering scope holds from the start, not only once its dialog was opened.
    LoadArchiveTypeCodeSetting();
    LayoutStartPage();
    ShowStartPage(1);
    if (!SettingIsYes(u"不自动数据备份"_s) && !SkipAutoBackup)
        AutoBackup();
    // The reminders are dropped for this start when ZWMain reports busy; IsBusy has then already
    // shown its message.
    if (IsBusy())
        return;
    DateReminder();
    LendReminder();
}

// Places the panels by hand from the size of PanelMain. With 1000 by 700, Panel4 gets x 840, y 20
// and 160 by 660, and PanelShow gets 820 by 660 at the left, leaving a gap of 20 between them. The
// qMax calls keep width and height from going negative in a very small window.
void TMainForm::LayoutStartPage()
{
    const int sideWidth = 160;
    Panel4->setGeometry(PanelMain->width() - sideWidth, 20, sideWidth, qMax(0, PanelMain->height() - 40));
    Panel5->setGeometry(0, 0, Panel4->width(), Panel4->height());
    // Centred across, but only a fifth of the free height from the top: a Panel3 of height 100 in
    // a Panel5 of 660 lands at y 112.
    Panel3->move((Panel5->width() - Panel3->width()) / 2, qRound((Panel5->height() - Panel3->height()) / 5.0));
    PanelShow->setGeometry(0, 20, qMax(0, PanelMain->width() - 20 - sideWidth), qMax(0, PanelMain->height() - 40));
    // A page larger than PanelShow gets a negative offset and is cut off evenly on both sides.
    for (QFrame* page : {PanelStudents, PanelArchives})
        page->move(qRound((PanelShow->width() - page->width()) / 2.0), qRound((PanelShow->height() - page->height()) / 2.0));
}

// Page 1 shows the students; every other number shows the archives. Qt raises a button again
// before its click handler runs, so the lowered state has to be set anew on each call, even when
// the page does not change.
void TMainForm::ShowStartPage(int page)
{
    const bool students = page == 1;
    ZWButton1->setDown(students);
    ZWButton2->setDown(!students);
    // A lowered button shows a yellow caption, a raised one a white caption, on the panel's blue.
    const auto paint = [](QPushButton* button, bool lowered) {
        button->setStyleSheet(lowered ? u"QPushButton { background: #005A8C; color: #FFFF00; border: 2px inset #003A5C; "
                                        "padding: 6px; }"_s
                                      : u"QPushButton { background: #0080C0; color: #FFFFFF; border: 2px outset #40A8E0; "
                                        "padding: 6px; }"_s);
    };
    paint(ZWButton1, students);
    paint(ZWButton2, !students);
    PanelStudents->setVisible(students);
    PanelArchives->setVisible(!students);
    (students ? PanelStudents : PanelArchives)->raise();
}

// Lets the icons and tool buttons act through the menu action, so that they share its handler and
// its enabled state. The name must be a known item, as the action is used without a null test.
void TMainForm::ClickMenuItem(const QString& menuItem)
{
    QAction* action = Action(menuItem);
    if (action->isEnabled())
        action->trigger();
    else
        ShowWarningBox(u"请先关闭打开的其它窗口"_s);
}

// More than a query: when the answer is true the user has already seen the warning, so callers
// simply return and add no message of their own.
bool TMainForm::IsBusy()
{
    if (!ZWMain->CheckBusy())
        return false;
    ShowWarningBox(u"当数据备份与恢复窗口或过时数据删除窗口打开时,不能打开其它的窗口"_s);
    return true;
}

QString TMainForm::RefusalText(const QString& programName)
{
    return u"您没有在程序"_s + u'"' + programName + u'"' + u"中的权限"_s;
}

QString TMainForm::NotBuiltText(const QString& caption)
{
    return u"\""_s + caption + u"\"窗口在这个版本中还没有提供"_s;
}

bool TMainForm::anyWindowOpen() const { return ZWMain->OpenCount() > 0; }

// Does nothing for a name that no opener has. openWindow also registers this call with ZWMain as
// the action belonging to a window.
void TMainForm::OpenByMenuItem(const QString& menuItem)
{
    for (const TWindowOpener& opener : Openers())
        if (opener.menuItem == menuItem)
            Open(opener);
}

// Opens a list window in four steps: refuse while busy, show the window again if it is already
// open, check the right, then create it. An open window is shown again without a new rights check.
void TMainForm::Open(const TWindowOpener& opener)
{
    if (IsBusy())
        return;
    // Taken from the menu and not from a table, so a renamed N33 passes its current title on to
    // the window.
    const QString caption = Action(opener.menuItem)->text();
    if (ZWMain->FindOpen(opener.formName)) {
        // Brought forward by the window manager; shown again in case it was hidden.
        for (const TChildForm& entry : ZWMain->Entries())
            if (entry.FormName == opener.formName)
                if (QWidget* window = ui::windowOf(entry.WindowHandle))
                    window->show();
        return;
    }
    // The detail query's rights key follows its renamable title.
    const QString program = opener.programName.isEmpty() && opener.requirement == TWindowOpener::Right
                                ? ArchiveDetailQueryTitle
                                : opener.programName;
    // Nothing lets everybody in, Right asks for the program's right, and the administrator flag
    // opens all three kinds. Thanks to the short circuit, CheckRight is called only for openers of
    // the kind Right.
    const bool allowed = opener.requirement == TWindowOpener::Nothing ||
                         (opener.requirement == TWindowOpener::Right &&
                          ZWMain->CheckRight(opener.groupName, program, CurrentUserId)) ||
                         IsAdministrator;
    if (!allowed) {
        ShowWarningBoxFor(nullptr, RefusalText(program));
        return;
    }
    openWindow(opener.formName, caption, opener.menuItem);
}

// Creates, shows and registers a window without checking rights or the busy state; callers must
// have done that. A form without an entry in WindowMakers gives a message and false, and nothing
// is registered.
bool TMainForm::openWindow(const QString& formName, const QString& caption, const QString& menuItem)
{
    const auto maker = WindowMakers.find(formName);
    if (maker == WindowMakers.end()) {
        ShowWarningBox(NotBuiltText(caption));
        return false;
    }
    QWidget* window = maker->second(this);
    window->setObjectName(formName);
    ShowChildWindow(window);
    // Registered under the same form name that FindOpen is asked for; with another name, a second
    // click would make a second window.
    ZWMain->RegisterWindow(formName, ui::handleOf(window), [this, menuItem] { OpenByMenuItem(menuItem); }, caption);
    return true;
}

// Opens a window with a search condition laid ready in a member slot. The slot is filled only
// while openWindow runs, so the new window has to take the condition over while it is being made.
void TMainForm::openWithPreset(TWindowPreset& slot, TWindowPreset preset, const QString& formName,
                               const QString& menuItem)
{
    slot = std::move(preset);
    // The destructor empties the slot on every way out, an exception included. Without it, the
    // next opening from the menu would still find the reminder's condition.
    struct Clear {
        TWindowPreset& slot;
        ~Clear() { slot = {}; }
    } clear{slot};
    openWindow(formName, Action(menuItem)->text(), menuItem);
}

// Supplies the backup and restore routines with what they need from the main window. The parameter
// atStart separates the start-up backup from one chosen in the menu. The callbacks hold this
// form's pointer, so the host must not outlive the form.
TBackupHost TMainForm::backupHost(bool atStart)
{
    // Shared by the start and stop callbacks, so both act on the same progress object, and it
    // lives as long as either of them.
    auto progress = std::make_shared<TZWThread>();
    TBackupHost host;
    host.OpenChildCount = [this] { return ZWMain->OpenCount(); };
    host.GetBackupFolder = [atStart] {
        // A folder remembered without its closing "/" still names the folder, not its parent.
        const QString folder = GetBackupFolder(BackupFolderValue, !atStart);
        // "D:/bak" becomes "D:/bak/", while a folder already ending in "/" is left alone. An empty
        // answer stays empty; adding the slash would turn it into the root folder.
        return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
    };
    host.CheckBackupFolder = [atStart](const QString& folder) {
        return CheckBackupFolder(BackupFolderValue, folder, atStart);
    };
    host.GoOnAfterPackFailure = atStart;
    host.StartProgress = [progress](const QString& caption) {
        progress->Caption = caption;
        progress->Start();
    };
    host.StopProgress = [progress] { progress->Stop(); };
    return host;
}

void TMainForm::AutoBackup()
{
    if (!ShowQuestionBox(u"是否备份数据"_s))
        return;
    // Has to be a named object: it then lives until the function returns, past the whole of
    // BackupData and also when that throws. An unnamed one would be gone before the backup began.
    const TReopenDatabase reopen(db::MainDatabaseName);
    BackupData(backupHost(true), *ZWBackupFile, *ZWPackTable);
}

void TMainForm::DateReminder()
{
    // The right asked for is that of the archive window, since this is the window a "yes" opens. A
    // user without it is not told of the count either.
    if (ReminderField.isEmpty() || !ZWMain->CheckRight(ArchiveGroup, u"学校档案录入编辑"_s, CurrentUserId))
        return;
    // The setting names a column of the statement: anything but a date column means no reminder.
    if (!isReminderColumn(ReminderField))
        return;
    const QString caption = SelectValue(db::MainDatabaseName,
                                        u"SELECT FIELD_DISPLAY_NAME FROM SYS_ARCHIVE_FIELD_TABLE WHERE FIELD_NAME = :FIELD_NAME"_s,
                                        {{u"FIELD_NAME"_s, ReminderField}});
    // No caption means that the catalogue of archive fields does not describe this column, and the
    // question could not name it.
    if (caption.isEmpty())
        return;
    const QDate today = QDate::currentDate();
    // With ten days set and today the 30th, the limit is the 20th: an archive dated the 20th or
    // earlier is counted, one dated the 21st is not.
    const QString limit = db::dateLiteral(today.addDays(-ReminderDays));
    const QString field = ReminderField;
    // The same condition is counted here and handed to the archive window, so the window is asked
    // for the very archives the question spoke of. Archives without a date are left out
    // explicitly.
    const QString where = u"((NOT("_s + field + u" IS NULL)) AND ("_s + field + u" <= "_s + limit + u"))"_s;
    const int count = int(SelectNumber(db::MainDatabaseName,
                                       u"SELECT COUNT(ARCHIVE_RECORD_ID) FROM ZW_ARCHIVE_MASTER_TABLE WHERE "_s + where));
    if (count <= 0)
        return;
    if (!ShowQuestionBox(u"有 "_s + QString::number(count) + u" 个档案的"_s + caption + u"到了设定的提醒日"_s +
                         u"\r\n"_s + u"是否去看看这些档案"_s))
        return;
    // Worded as the condition reads: archives at least that many days past their date.
    openWithPreset(ArchivePreset,
                   {u"查找条件：("_s + chineseDate(today) + u" - "_s + caption + u") 大于等于 "_s +
                        QString::number(ReminderDays),
                    where, true},
                   u"ArchiveForm"_s, u"N15"_s);
}

// Reminds of lent archives that are overdue. Setting and browse right are tested first, so that
// nothing is counted for a user who could not look at the list.
void TMainForm::LendReminder()
{
    if (!SettingIsYes(u"过期未还提醒"_s))
        return;
    TProgramRights rights;
    ZWMain->GetProgramRights(ArchiveGroup, u"学校档案借阅查询"_s, rights, CurrentUserId);
    if (!rights.BrowseRight)
        return;
    // Must come before TodayText is read, or a program left running past midnight could work with
    // yesterday's date.
    RefreshToday();
    const QDate today = QDate::fromString(TodayText, u"yyyy-MM-dd"_s);
    const QString literal = db::dateLiteral(today);
    // The prefix "A." has to agree with the alias of the lending table in the count below. The
    // condition also goes to the lending window unchanged, so that alias matters there too.
    const QString where = LendOverdueCondition(u"A."_s, literal);
    const int count = int(SelectNumber(db::MainDatabaseName,
                                       u"SELECT COUNT(A.ARCHIVE_RECORD_ID) FROM ZW_ARCHIVE_LEND_TABLE A,ZW_ARCHIVE_MASTER_TABLE B "
                                       "WHERE (A.ARCHIVE_RECORD_ID = B.ARCHIVE_RECORD_ID) AND "_s + where));
    if (count <= 0)
        return;
    if (!ShowQuestionBox(u"今天日期："_s + chineseDate(today) + u"\r\n"_s + u"有 "_s + QString::number(count) +
                         u" 个借阅档案过借阅期限未归还,是否显示这些借阅档案资料"_s))
        return;
    // openWithPreset does not go through Open, where this test is made for menu openings, so it is
    // made here.
    if (IsBusy())
        return;
    openWithPreset(LendPreset, {QString(), where, true}, u"QueryArchiveLendForm"_s, u"N35"_s);
}

// Backup from the menu, with its own right. Unlike AutoBackup it asks no question first and builds
// the host with atStart false.
void TMainForm::N5Click()
{
    if (!ZWMain->CheckRight(u"系统管理"_s, u"数据备份管理"_s, CurrentUserId)) {
        ShowWarningBoxFor(nullptr, RefusalText(u"数据备份管理"_s));
        return;
    }
    const TReopenDatabase reopen(db::MainDatabaseName);
    BackupData(backupHost(false), *ZWBackupFile, *ZWPackTable);
}

void TMainForm::N22Click()
{
    if (!IsAdministrator) {
        ShowWarningBox(u"只有系统管理员才能有恢复数据库的权限"_s);
        return;
    }
    // Opened again on the restored file, so that the next window finds it.
    const TReopenDatabase reopen(db::MainDatabaseName);
    // The question about restarting comes only after a successful restore. A failed restore, or a
    // "no", leaves the main window open.
    if (!RestoreData(backupHost(false), *ZWBackupFile) || !ShowQuestionBox(RestartQuestionText))
        return;
    // The main window closes (no child is open during a restore) and a new copy starts.
    RestartAfterExit = true;
    close();
}

// Opens the window for deleting outdated data, which shuts out the others through ZWMain->Busy
// while it is open.
void TMainForm::N7Click()
{
    // While Busy is set this test is passed over, so a second click with the window already open
    // ends quietly at the FindOpen test and does not ask the user to close it.
    if (!ZWMain->Busy && anyWindowOpen()) {
        ShowWarningBox(u"请先关闭其它的窗口"_s);
        return;
    }
    if (ZWMain->FindOpen(u"DeleteDataForm"_s))
        return;
    if (!ZWMain->CheckRight(u"系统管理"_s, u"过时数据删除"_s, CurrentUserId)) {
        ShowWarningBoxFor(nullptr, RefusalText(u"过时数据删除"_s));
        return;
    }
    // Busy is raised only when the window can really be made. Otherwise openWindow would merely
    // show its message, and the flag would stay set with no window to go with it, so that Open
    // refused everything.
    if (WindowMakers.count(u"DeleteDataForm"_s))
        ZWMain->Busy = true;
    openWindow(u"DeleteDataForm"_s, Action(u"N7"_s)->text(), u"N7"_s);
}

void TMainForm::N26Click()
{
    // Repairing rebuilds every table: no other window may be open meanwhile.
    if (anyWindowOpen()) {
        ShowWarningBox(u"请先关闭其它的窗口"_s);
        return;
    }
    if (!IsAdministrator) {
        ShowWarningBoxFor(nullptr, RefusalText(u"数据修复"_s));
        return;
    }
    TDataRebuildForm form(this);
    // The form gets the error window as a callback, with the main window as its owner.
    form.ShowErrorLog = [this](const QStringList& lines) { ShowErrorLog(lines, this); };
    form.exec();
}

// Changes to the numbering need the administrator flag and no open list window; the dialog is
// modal, so none can be opened from the menu meanwhile.
void TMainForm::N28Click()
{
    if (!IsAdministrator) {
        ShowWarningBox(u"只有系统管理员才能有设置修改编号方式的权限"_s);
        return;
    }
    if (anyWindowOpen()) {
        ShowWarningBox(u"请先关闭其它的窗口"_s);
        return;
    }
    TSetAutoIDForm form(this);
    form.exec();
}

void TMainForm::N6Click()
{
    // The report picker is reused as a plain choice of two: its first two buttons get new captions
    // and the third is hidden.
    TSelectReportForm picker(this);
    picker.setWindowTitle(u"操作选择窗口"_s);
    picker.RadioButton1->setText(u"设置新的窗口背景图像"_s);
    picker.RadioButton2->setText(u"清除窗口背景图像"_s);
    picker.RadioButton3->hide();
    if (picker.exec() != QDialog::Accepted)
        return;
    // Only the second button is tested; any other state goes on to choosing a picture.
    if (picker.RadioButton2->isChecked()) {
        ZWMain->ClearBackgroundImage();
        Image1->hide();
        return;
    }
    const QString picture = ZWMain->SelectBackgroundImage();
    // No picture was chosen, so the present background stays as it is.
    if (picture.isEmpty())
        return;
    Image1->setPixmap(QPixmap(picture));
    Image1->show();
    update();
}

void TMainForm::N10Click()
{
    TSelectImesForm chooser(this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    CurrentImeName = chooser.ZWComboBox1->currentText();
    WriteRegistryString(u"ZWSchoolImes"_s, CurrentImeName);
}

void TMainForm::N11Click()
{
    // Starts from the panel's present colour. An answer without a value means that the dialog was
    // cancelled, and neither panel nor registry is touched.
    const std::optional<QColor> colour = ui::Dialogs::colour(this, QString(), Panel1->palette().color(QPalette::Window));
    if (!colour)
        return;
    ShowWarningBox(u"如果有主窗口图像，只有在\"改变主窗口图像\"菜单里清除窗口背景图像，才能看到主窗口颜色"_s);
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, *colour);
    Panel1->setPalette(palette);
    // Kept as a decimal number in the blue, green, red order that FormCreate turns back: #0080C0
    // is 0xC08000 and is stored as 12615680.
    WriteRegistryInteger(MainColorValue, QString::number(ui::toBgr(*colour)));
}

void TMainForm::N2Click()
{
    TAboutForm about(this);
    about.exec();
}
