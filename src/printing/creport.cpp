/*
 * Runs the template designer window: it builds the menus, tool bars and font bar around one grid
 * control, loads a template into the grid, passes commands and dialogs on to it and stores the
 * result. The grid holds the template itself, while CatalogueMode, FileMode and StreamMode
 * remember where it came from, and SaveTemplate asks them in that order for the place to write.
 * Actions that would replace or leave a template go through CloseQuery, which relies on Saved.
 * Callers set the public settings after construction and before the first show, when FormShow uses
 * them. Preview and print hand the grid's current bytes to the report run time.
 */
#include "creport.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SelectOptionUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Colour.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "printing/Border.h"
#include "printing/Color.h"
#include "printing/diagonal.h"
#include "printing/margink.h"
#include "printing/vsplit.h"
#include "printing/NewDialog.h"
#include "printing/SavePrintTableEditFormUnit.h"
#include "printing/SavePrintTableFormUnit.h"
#include "printing/TemplateCatalogue.h"

namespace {

const QString NoTemplate = QStringLiteral("[无报表]");
const QString Caption = QStringLiteral("提示信息");
const QString CatalogueSql = QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_ID = :PRINT_ID");
const QStringList DisplayFormats{"0", "0.0", "0.00", "0,.00", "0,.000", "0,.0000", "大写金额"};
const QStringList Functions{"单位名称", "序号", "SumPage()", "Sum()", "PageNum", "PageNum/", "PageNum-",
                            "Date", "Time", "DateTime"};

void messageBox(QWidget* owner, const QString& text)
{
    ui::Dialogs::warning(owner, Caption, text);
}

// The grid commands without a dialog: menu text, tool-button hint, whether they need a focus cell.
struct GridCommand {
    // Doubles as the key RunGridCommand searches by, so two entries with the same text would both
    // run the first one.
    const char* name;
    const char* hint;
    void (TReportControl::*run)();
    // When set, RunGridCommand does nothing while the grid has no focus cell.
    bool needsFocus;
};
const GridCommand GridCommands[] = {
    {"插入行(&I)", "插入一行表格", &TReportControl::InsertLine, false},
    {"添加行(&A)", "添加一行表格", &TReportControl::AddLine, true},
    {"删除行(&D)", "删除一行表格", &TReportControl::DeleteLine, false},
    {"添加单元格", "添加单元格", &TReportControl::AddCell, false},
    {"插入单元格", "插入一个单元格", &TReportControl::InsertCell, false},
    {"删除单元格", "删除单元格", &TReportControl::DeleteCell, false},
    {"合并单元格(&C)", "合并单元格", &TReportControl::CombineCells, false},
};

// Serialises the grid as it stands, unsaved changes included, for the callers that need bytes
// instead of a file: the database row and the run time.
QByteArray gridBytes(TReportControl& grid)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    grid.SaveToStream(buffer, 0);
    return bytes;
}

} // namespace

// Only builds the window and opens a template named on the command line. Settings such as
// DatabaseName, PrintFields and the data sets are still at their defaults here, so the work that
// depends on them waits for FormShow.
TCreportForm::TCreportForm(QWidget* owner)
    : QDialog(owner), ReportRunTime1(std::make_unique<TReportRunTime>()), Query(std::make_unique<TZWQuery>(this))
{
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(64, 128, 128));
    setPalette(colours);
    // Created without a parent; setWidget below hands it to the scroll area. The lists and combo
    // boxes get their parents when BuildToolBars puts them into the window's layout.
    ReportControl1 = new TReportControl;
    ReportControl1->SetCreportEdit(false);
    ScrollBox1 = new QScrollArea;
    ScrollBox1->setWidget(ReportControl1);
    ScrollBox1->setAlignment(Qt::AlignCenter);
    // What the mouse and the in-place editor change is a change like a command's.
    ui::connectGuarded(ReportControl1, &TReportControl::userChanged, this, [this] { Changed(); });
    MasterListBox = new QListWidget;
    DetailListBox = new QListWidget;
    CellDispFormt = new QComboBox;
    CellDispFormt->setEditable(true);
    CellDispFormt->addItems(DisplayFormats);
    CellDispFormt->setCurrentIndex(-1);
    Lsum = new QComboBox;
    Lsum->addItems(Functions);
    Lsum->setCurrentIndex(-1);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // setting up or resetting the boxes in code writes nothing into cells.
    ui::connectGuarded(CellDispFormt, &QComboBox::activated, this, [this](int index) { CellDispFormtChange(index); });
    ui::connectGuarded(Lsum, &QComboBox::activated, this, [this](int index) { LsumChange(index); });
    BuildToolBars();

    printing::setUpCatalogueWrites(*Query);
    // PRINT_ID is "BX", the day and a running number, so that two saves in one second still
    // get ids of their own; one taken meanwhile is drawn anew, else refused with this message.
    Query->SetCheckData({DuplicateCheck(QStringLiteral("SYS_PRINT_NAME_TABLE"), QStringLiteral("PRINT_ID"),
                                        QStringLiteral("报表模板记录编号重复"))});
    Query->SetInsertData({TInsertData{.FieldName = QStringLiteral("PRINT_ID"),
                                      .Caption = QStringLiteral("报表模板记录编号"),
                                      .Digits = 12,
                                      .Kind = QStringLiteral("D"),
                                      .Prefix = QStringLiteral("BX")}});
    // Set before the command-line template is tried, because a successful load replaces it with
    // the file's path.
    SetCaption(NoTemplate);
    OpenProgramArgument();
    ReportControl1->UpdatePageSize();
    resize(1000, 700);
}

TCreportForm::~TCreportForm() = default;

void TCreportForm::BuildToolBars()
{
    auto* commands = new QToolBar;
    const auto add = [commands](const QString& hint, auto handler) {
        QAction* action = commands->addAction(hint, handler);
        action->setToolTip(hint);
        return action;
    };
    add(QStringLiteral("打开report文件"), [this] { FileOpenClick(); });
    add(QStringLiteral("新建表格"), [this] { NewTableClick(); });
    add(QStringLiteral("关闭当前文件"), [this] { FileCloseClick(); });
    add(QStringLiteral("保存"), [this] { N29Click(); });
    add(QStringLiteral("另存为"), [this] { FileSaveClick(); });
    // The tool bar creates the button for an action itself, so it is fetched back through the
    // action to be kept in PreviewButton.
    PreviewButton = qobject_cast<QToolButton*>(
        commands->widgetForAction(add(QStringLiteral("打印预览"), [this] { SpeedButton4Click(); })));
    add(QStringLiteral("打印"), [this] { SpeedButton11Click(); });
    commands->addSeparator();
    // The handlers keep a reference to the table entry. That holds because GridCommands lives as
    // long as the program, and the loop variable is itself a reference to the entry, not a copy.
    for (const GridCommand& command : GridCommands)
        add(QString::fromUtf8(command.hint), [this, &command] { RunGridCommand(QString::fromUtf8(command.name)); });
    add(QStringLiteral("纵向拆分单元格"), [this] { VSplitCellClick(); });
    add(QStringLiteral("拆分单元格"), [this] { SplitCellClick(); });
    add(QStringLiteral("单元格边框设置"), [this] { CellBorderLineClick(); });
    add(QStringLiteral("单元格斜线设置"), [this] { CellDiagonalLineClick(); });
    add(QStringLiteral("字体设置"), [this] { CellFontClick(); });
    add(QStringLiteral("单元格颜色设置"), [this] { CellColorClick(); });
    add(QStringLiteral("打印设置"), [this] { MarginSettingClick(); });
    commands->addSeparator();
    add(QStringLiteral("宿放为窗口大小"), [this] { FitToWindow(); });
    // Steps of ten points from the current zoom; SetZoom holds the lower bound, so repeated
    // shrinking stops at MinZoom.
    add(QStringLiteral("放大"), [this] { SetZoom(Zoom + 10); });
    add(QStringLiteral("缩小"), [this] { SetZoom(Zoom - 10); });
    add(QStringLiteral("填图片"), [this] { SpeedButton10Click(); });
    add(QStringLiteral("清图片"), [this] { SpeedButton16Click(); });
    add(QStringLiteral("退出"), [this] { reject(); });

    auto* fields = new QHBoxLayout;
    fields->addLayout(BuildFontBar());
    fields->addWidget(new QLabel(QStringLiteral("数值格式:")));
    fields->addWidget(CellDispFormt);
    fields->addWidget(new QLabel(QStringLiteral("变量与函数")));
    fields->addWidget(Lsum);
    // Builds one title, list and arrow button column. The lists exist already, since the
    // constructor creates them before it calls BuildToolBars.
    const auto fieldColumn = [this, fields](const QString& title, QListWidget* list, const QString& hint, auto handler) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(title));
        column->addWidget(list);
        auto* button = new QToolButton;
        button->setText(QStringLiteral("→"));
        button->setToolTip(hint);
        ui::connectGuarded(button, &QToolButton::clicked, this, handler);
        column->addWidget(button);
        list->setMaximumHeight(90);
        fields->addLayout(column);
    };
    fieldColumn(QStringLiteral("主表数据 字段"), MasterListBox, QStringLiteral("将数据字段增加到报表中"),
                [this] { SpeedButton18Click(); });
    fieldColumn(QStringLiteral("从表数据 字段"), DetailListBox, QStringLiteral("将从表数据字段增加到报表中"),
                [this] { SpeedButton9Click(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setMenuBar(BuildMenus());
    layout->addWidget(commands);
    layout->addLayout(fields);
    // The stretch of 1 gives the grid the height the bars leave over when the window grows.
    layout->addWidget(ScrollBox1, 1);
}

// The menus carry the commands' shortcuts; the tool buttons run the same handlers.
QMenuBar* TCreportForm::BuildMenus()
{
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("文件(&F)"));
    // Without a key argument the sequence is empty, which leaves the menu entry without a
    // shortcut.
    const auto item = [this](QMenu* menu, const QString& text, auto handler, QKeySequence keys = {}) {
        QAction* action = menu->addAction(text, this, handler);
        action->setShortcut(keys);
        return action;
    };
    item(file, QStringLiteral("打开(&O)"), [this] { FileOpenClick(); }, QKeySequence(Qt::CTRL | Qt::Key_O));
    item(file, QStringLiteral("保存"), [this] { N29Click(); }, QKeySequence(Qt::Key_F2));
    item(file, QStringLiteral("另存为(&S)"), [this] { FileSaveClick(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    item(file, QStringLiteral("关闭(&C)"), [this] { FileCloseClick(); });
    file->addSeparator();
    item(file, QStringLiteral("报表属性设置(&M)"), [this] { MarginSettingClick(); });
    file->addSeparator();
    item(file, QStringLiteral("退出(&X)"), [this] { reject(); }, QKeySequence(Qt::ALT | Qt::Key_F4));
    QMenu* table = bar->addMenu(QStringLiteral("表格(&T)"));
    item(table, QStringLiteral("新建表格(&N)"), [this] { NewTableClick(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
    table->addSeparator();
    for (const GridCommand& command : GridCommands)
        item(table, QString::fromUtf8(command.name), [this, &command] { RunGridCommand(QString::fromUtf8(command.name)); });
    item(table, QStringLiteral("纵向拆分单元格"), [this] { VSplitCellClick(); });
    item(table, QStringLiteral("拆分单元格(&L)"), [this] { SplitCellClick(); });
    table->addSeparator();
    item(table, QStringLiteral("边框线"), [this] { CellBorderLineClick(); });
    item(table, QStringLiteral("斜线"), [this] { CellDiagonalLineClick(); });
    item(table, QStringLiteral("字体..."), [this] { CellFontClick(); });
    item(table, QStringLiteral("颜色..."), [this] { CellColorClick(); });
    return bar;
}

QLayout* TCreportForm::BuildFontBar()
{
    auto* bar = new QHBoxLayout;
    fontbox = new QFontComboBox;
    fontbox->setMaxVisibleItems(15);
    fontbox->setCurrentFont(QFont(QStringLiteral("宋体")));
    fontsize = new QComboBox;
    fontsize->setEditable(true);
    fontsize->addItems({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"});
    // Selects "9", the same size that fontboxChange and logFontOf fall back to when they get no
    // usable size.
    fontsize->setCurrentIndex(1);
    bar->addWidget(fontbox);
    bar->addWidget(fontsize);
    // Connected after the starting font and size are set, so filling the boxes does not call
    // fontboxChange, which reads the bold, italic and underline buttons that are created further
    // down.
    ui::connectGuarded(fontbox, &QFontComboBox::currentFontChanged, this, [this] { fontboxChange(); });
    ui::connectGuarded(fontsize, &QComboBox::currentTextChanged, this, [this] { fontboxChange(); });
    const auto toggle = [this, bar](const QString& text, auto handler) {
        auto* button = new QToolButton;
        button->setText(text);
        button->setCheckable(true);
        ui::connectGuarded(button, &QToolButton::clicked, this, handler);
        bar->addWidget(button);
        return button;
    };
    bold = toggle(QStringLiteral("B"), [this] { fontboxChange(); });
    italic = toggle(QStringLiteral("I"), [this] { fontboxChange(); });
    underline = toggle(QStringLiteral("U"), [this] { fontboxChange(); });
    // The button group is exclusive, so at most one of its three buttons is down. The handler is
    // the same for both groups because left1Click reads the state of all six buttons.
    const auto alignGroup = [this, &toggle](std::initializer_list<std::pair<QString, QToolButton**>> buttons) {
        auto* group = new QButtonGroup(this);
        for (const auto& [text, button] : buttons) {
            *button = toggle(text, [this] { left1Click(); });
            group->addButton(*button);
        }
    };
    alignGroup({{QStringLiteral("左"), &left1}, {QStringLiteral("中"), &center1}, {QStringLiteral("右"), &right1}});
    alignGroup({{QStringLiteral("上"), &top1}, {QStringLiteral("正"), &medium1}, {QStringLiteral("下"), &bottom1}});
    return bar;
}

void TCreportForm::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
}

// A dialog can be shown more than once; the flag keeps FormShow from adding the field captions to
// the lists again.
void TCreportForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// Takes over what the caller has set since construction: the database of the catalogue query, the
// print fields and the data sets for the run time's binding lines.
void TCreportForm::FormShow()
{
    Query->SetDatabaseName(DatabaseName.isEmpty() ? db::MainDatabaseName : DatabaseName);
    SetZoom(Zoom);
    ReportRunTime1->PrintFields = PrintFields;
    for (const TPrintFields& field : PrintFields) {
        // A field without a caption still goes to the run time through PrintFields but cannot be
        // picked in the lists. One marked both master and detail appears in both.
        if (field.Caption.isEmpty())
            continue;
        if (field.MasterField)
            MasterListBox->addItem(field.Caption);
        if (field.DetailField)
            DetailListBox->addItem(field.Caption);
    }
    printing::setBindingLines(*ReportRunTime1, MasterDataSet, DetailDataSet);
}

// ---------------------------------------------------------------- loading

bool TCreportForm::LoadGridFromFile(const QString& path)
{
    return ReportControl1->LoadFromFile(path);
}

// The modes, file name and caption change only after the grid has taken the file; when it refuses,
// they still describe the earlier template. CatalogueMode is left to the callers.
bool TCreportForm::LoadTemplateFile(const QString& path)
{
    if (!LoadGridFromFile(path))
        return false;
    FileMode = true;
    StreamMode = false;
    FileName = path;
    Saved = true;
    SetCaption(path);
    return true;
}

// Every designer opens the template named on the command line first, until it once fails to
// open: the user is told then, and later designers open empty without asking again.
void TCreportForm::OpenProgramArgument()
{
    // Shared by all designers of the process. It holds the refused path and not just a flag, so a
    // different ProgramArgument would still be tried.
    static QString refused;
    if (ProgramArgument.isEmpty() || ProgramArgument == refused)
        return;
    try {
        if (LoadTemplateFile(ProgramArgument))
            return;
        // Not a template: the grid has said so.
    } catch (const db::Error&) {
        messageBox(this, QStringLiteral("不能打开报表模板文件:%1").arg(QDir::toNativeSeparators(ProgramArgument)));
    }
    refused = ProgramArgument;
}

// Edits a template in a stream the caller owns. The pointer is kept for SaveTemplate, so the
// stream has to outlive the designer's use of it and be writable and seekable if the user saves.
bool TCreportForm::LoadTemplateStream(QIODevice& stream)
{
    if (!ReportControl1->LoadFromStream(stream, 0))
        return false;
    FileMode = false;
    StreamMode = true;
    TemplateStream = &stream;
    Saved = true;
    return true;
}

// Reads the body of a catalogue template into the grid, from the folder when one is set and
// otherwise from the table. False means that no file or row was found for the id or that the grid
// refused the content.
bool TCreportForm::ReadCatalogueBody(const QString& id)
{
    if (!TemplateFolder.isEmpty()) {
        const auto path = printing::templateFile(TemplateFolder, id);
        // This also sets FileMode and FileName. SaveTemplate still treats the template as a
        // catalogue one, because the callers set CatalogueMode afterwards and that is asked first.
        return path && LoadTemplateFile(*path);
    }
    auto bytes = printing::templateBlob(Query->DatabaseName(), TemplateTable, id);
    if (!bytes)
        return false;
    // The buffer works directly on the bytes held by the optional, which therefore has to live
    // until the load is done.
    QBuffer stream(&*bytes);
    stream.open(QIODevice::ReadOnly);
    return ReportControl1->LoadFromStream(stream, 0);
}

// Opens the template whose id the caller has put into TemplateId. There is no question about
// unsaved changes here, unlike in OpenCatalogueTemplate.
bool TCreportForm::LoadCatalogueTemplate()
{
    if (!ReadCatalogueBody(TemplateId))
        return false;
    SetZoom(100);
    CatalogueMode = true;
    return true;
}

bool TCreportForm::OpenCatalogueTemplate(const QString& id, const QString& name)
{
    // Asked before anything is read, since loading replaces the grid's content. Cancelling, or a
    // save that does not go through, leaves the current template open.
    if (!CloseQuery())
        return false;
    if (!ReadCatalogueBody(id))
        return false;
    // The catalogue row becomes this window's only once its template is in the grid.
    TemplateId = id;
    TemplateName = name;
    SetZoom(100);
    CatalogueMode = true;
    return true;
}

bool TCreportForm::OpenFreeFile(const QString& path)
{
    // The order matters: the file is loaded only once the user has let the current template go.
    if (!CloseQuery() || !LoadTemplateFile(path))
        return false;
    // Only the last suffix is cut, so "stock.big.Rep" becomes "stock.big". PreviewOrPrint uses the
    // name as the report title.
    TemplateName = QFileInfo(path).completeBaseName();
    SetZoom(100);
    CatalogueMode = false;
    return true;
}

void TCreportForm::FileOpenClick()
{
    const int choice = SelectOption2(QStringLiteral("打开保存在数据库里的报表模板"),
                                     QStringLiteral("打开保存在其它地方的报表模板"), QStringLiteral("操作选择窗口"));
    // 1 and 2 are the first and second option; another value, as when the choice is dismissed,
    // opens nothing.
    if (choice == 1) {
        if (TemplateTable.isEmpty() && TemplateFolder.isEmpty()) {
            ShowWarningBox(QStringLiteral("没有保存模板的文件或数据表,不能打开报表模板文件"));
            return;
        }
        TSavePrintTableEditForm dialog(this);
        // The selection dialog is given this window's own settings, so it lists templates from the
        // same folder or table that ReadCatalogueBody will read from.
        dialog.TemplateTable = TemplateTable;
        dialog.TemplateFolder = TemplateFolder;
        dialog.PrintIndex = PrintIndex;
        dialog.PrintType = PrintType;
        dialog.DatabaseName = DatabaseName;
        dialog.TodayText = TodayText;
        dialog.ImeName = ImeName;
        dialog.UserName = UserName;
        dialog.BrowseColor = BrowseColor;
        dialog.FocusColor = FocusColor;
        dialog.EditColor = EditColor;
        dialog.SqlType = SqlType;
        if (dialog.exec() == QDialog::Accepted)
            OpenCatalogueTemplate(dialog.PrintId(), dialog.PrintName());
    } else if (choice == 2) {
        const QString path = ui::Dialogs::openFileName(this, QString(), QStringLiteral("报表模板文件|*.Rep|所有文件|*.*"));
        if (!path.isEmpty())
            OpenFreeFile(path);
    }
}

// ---------------------------------------------------------------- storing

bool TCreportForm::SaveTemplate()
{
    // Outside the catalogue the target is the open file, or the caller's stream. A new template
    // without a file name goes through the save-as dialog, which the user may cancel; the result
    // is still true then, so callers that need certainty also check Saved.
    if (!CatalogueMode) {
        if (FileMode && FileName.isEmpty()) {
            FileSaveClick();
        } else if (FileMode) {
            ReportControl1->SaveToFile(FileName);
            Saved = true;
        } else if (StreamMode && TemplateStream) {
            // Loading has moved the stream's position, so writing starts again from the beginning
            // to replace the template there.
            TemplateStream->seek(0);
            ReportControl1->SaveToStream(*TemplateStream, 0);
        }
        return true;
    }
    if (TemplateId.isEmpty()) {
        ShowWarningBox(QStringLiteral("没有报表模板记录编号,报表模板不能保存"));
        return false;
    }
    if (TemplateFolder.isEmpty() && TemplateTable.isEmpty()) {
        ShowWarningBox(QStringLiteral("没有保存模板文件的路经或数据表,不能保存报表模板文件"));
        return false;
    }
    // The folder is preferred to the table, as in ReadCatalogueBody; with both set, reading and
    // writing have to agree or a saved template would not be found again.
    if (!TemplateFolder.isEmpty()) {
        // The file is named by the bare id, without a suffix, the same path SaveAsCatalogue
        // writes.
        ReportControl1->SaveToFile(QDir(TemplateFolder).filePath(TemplateId));
        Saved = true;
    } else {
        WriteBlobRow();
    }
    return true;
}

// Stores the grid as the table's row for TemplateId, which has to be set by then. The bytes are
// made before the database is touched, so an error while serialising leaves the stored row alone.
void TCreportForm::WriteBlobRow()
{
    const QByteArray bytes = gridBytes(*ReportControl1);
    try {
        db::Database& database =
            db::Database::named(Query->DatabaseName().isEmpty() ? db::MainDatabaseName : Query->DatabaseName());
        // Delete and insert share one transaction, so the old body goes and the new one arrives
        // with a single commit. Deleting first also covers an id that has no row yet.
        db::Transaction transaction(database);
        db::Statement remove(database, QStringLiteral("DELETE FROM %1 WHERE PRINT_ID = :PRINT_ID").arg(TemplateTable));
        remove.bind(QStringLiteral("PRINT_ID"), TemplateId);
        remove.step();
        db::Statement insert(database, QStringLiteral("INSERT INTO %1 (PRINT_ID, PRINT_TABLE) VALUES (:PRINT_ID, :BODY)")
                                           .arg(TemplateTable));
        insert.bind(QStringLiteral("PRINT_ID"), TemplateId);
        insert.bind(QStringLiteral("BODY"), bytes);
        insert.step();
        transaction.commit();
    } catch (...) {
        ShowWarningBox(QStringLiteral("报表模板保存过程发生错误"));
        // Passed on after the message, so that Saved below is not set and the callers do not go on
        // as if the template were stored.
        throw;
    }
    Saved = true;
    CatalogueMode = true;
}

// Saves in two steps: first the title row through the catalogue query, then the grid's bytes under
// the id of that row. A failure in the first step returns false with TemplateId and the stored
// body untouched.
bool TCreportForm::SaveAsCatalogue(const QString& title)
{
    try {
        // The query is opened on the first save and then stays open, so a later save from this
        // window works on the rows it already holds.
        if (!Query->Active()) {
            Query->SQL().clear();
            Query->SQL() << CatalogueSql;
            Query->ParamByName(QStringLiteral("PRINT_ID")).SetAsString(QString());
            Query->OpenQuery();
        }
        if (Query->IsEmpty()) {
            // Set before the row is appended because the day is part of the PRINT_ID that a new
            // row receives.
            Query->StampDay = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
            Query->AppendRow();
        } else {
            Query->EditRow();
        }
        Query->FieldByName(QStringLiteral("PRINT_INDEX"))->SetAsString(PrintIndex);
        Query->FieldByName(QStringLiteral("PRINT_TYPE"))->SetAsString(PrintType);
        Query->FieldByName(QStringLiteral("PRINT_NAME"))->SetAsString(title);
        Query->PostRow();
        TemplateName = title;
    } catch (const std::exception&) {
        // The unfinished row is given up first and the updates still pending after it, so the next
        // attempt does not start from a half-edited query.
        if (Query->State() != db::DataSetState::Browse)
            Query->Cancel();
        if (Query->Active() && Query->UpdatesPending())
            Query->CancelUpdates();
        ShowWarningBox(QStringLiteral("报表模板标题保存过程发生错误"));
        return false;
    }
    // Read back after posting, since a new row's id is drawn by the query and not chosen here. The
    // body has to be stored under exactly this id to be found from the catalogue.
    TemplateId = Query->FieldByName(QStringLiteral("PRINT_ID"))->AsString();
    if (!TemplateFolder.isEmpty())
        ReportControl1->SaveToFile(QDir(TemplateFolder).filePath(TemplateId));
    else
        WriteBlobRow();
    Saved = true;
    CatalogueMode = true;
    return true;
}

// Writes the file and then loads it again, which checks that it can be read and sets FileMode,
// FileName and the caption through LoadTemplateFile.
bool TCreportForm::SaveAsFile(const QString& path)
{
    ReportControl1->SaveToFile(path);
    Saved = true;
    if (!LoadTemplateFile(path))
        return false;
    SetZoom(100);
    // "保存" now writes this file, not the catalogue template it came from.
    CatalogueMode = false;
    return true;
}

void TCreportForm::FileSaveClick()
{
    const int choice = SelectOption2(QStringLiteral("将报表模板保存到数据库里"), QStringLiteral("将报表模板保存到其它地方"),
                                     QStringLiteral("操作选择窗口"));
    if (choice == 1) {
        TSavePrintTableForm prompt(this);
        if (prompt.exec() != QDialog::Accepted) {
            ShowWarningBox(QStringLiteral("报表模板没有保存到数据库里"));
            return;
        }
        SaveAsCatalogue(prompt.Title());
    } else if (choice == 2) {
        // The current file name is suggested only in file mode; a template from a stream or a
        // table row starts with no suggestion.
        const QString path = ui::Dialogs::saveFileName(this, QString(), QStringLiteral("报表模板文件|*.Rep|所有文件|*.*"),
                                                       FileMode ? FileName : QString());
        if (path.isEmpty())
            return;
        // A name without a suffix gets one: "stock" becomes "stock.ept", while "stock.Rep" is kept
        // as typed.
        SaveAsFile(QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".ept") : path);
    }
}

void TCreportForm::N29Click()
{
    SaveTemplate();
}

// Returns true when the current template may be left: it is saved, has just been saved, or the
// user gives up the changes.
bool TCreportForm::CloseQuery()
{
    // Finishes typing in the in-place editor before Saved is read, so text not yet handed to its
    // cell is taken into account.
    ReportControl1->FlushCellEdit();
    if (Saved)
        return true;
    switch (ui::Dialogs::yesNoCancel(this, Caption,
                                     QStringLiteral("保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”"))) {
    // Both are needed: SaveTemplate also returns true after a cancelled save-as dialog, and only
    // Saved tells that something was written.
    case ui::Dialogs::Reply::Yes: return SaveTemplate() && Saved;
    case ui::Dialogs::Reply::No: return true;
    case ui::Dialogs::Reply::Cancel: break;
    }
    return false;
}

// QDialog routes Escape and the window's close button here too, so these ways out ask about
// unsaved changes just like the exit commands.
void TCreportForm::reject()
{
    if (CloseQuery())
        QDialog::reject();
}

void TCreportForm::FileCloseClick()
{
    if (!ui::Dialogs::question(this, Caption, QStringLiteral("确实要关闭报表吗？")))
        return;
    StreamMode = false;
    FileMode = true;
    FileName.clear();
    // The focus cell and the in-place editor let go of the table before ClearTable removes the
    // cells they refer to.
    ReportControl1->FocusCell = nullptr;
    ReportControl1->EndCellEdit();
    ReportControl1->ClearTable();
    ReportControl1->SavedPageWidth = 0;
    ReportControl1->UpdatePageSize();
    SetCaption(NoTemplate);
    CatalogueMode = false;
    // Comes last because the zoom is worked out from the page size that UpdatePageSize has just
    // renewed.
    FitToWindow();
}

// ---------------------------------------------------------------- grid commands

void TCreportForm::NewTableClick()
{
    TfrmNewTable dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        dialog.Apply(*ReportControl1);
    FileMode = true;
    CatalogueMode = false;
}

// Creates a table from code, without the dialog. With these modes the next save takes the file
// branch of SaveTemplate and not the catalogue.
void TCreportForm::MakeNewTable(int columns, int lines)
{
    ReportControl1->NewTable(columns, lines);
    FileMode = true;
    CatalogueMode = false;
}

// Common entry of menu and tool bar for commands without a dialog. An unknown name does nothing,
// and a command that lacks its focus cell returns before Changed is called.
void TCreportForm::RunGridCommand(const QString& name)
{
    for (const GridCommand& command : GridCommands) {
        if (QString::fromUtf8(command.name) != name)
            continue;
        if (command.needsFocus && !ReportControl1->FocusCell)
            return;
        (ReportControl1->*command.run)();
        Changed();
        return;
    }
}

// Writes the same text to the focus cell and to the selection, so several selected cells can be
// filled in one step.
void TCreportForm::PutCellText(const QString& text)
{
    if (TReportCell* focus = ReportControl1->FocusCell)
        focus->SetCellText(text);
    ReportControl1->SetSelectedCellsText(text);
    Changed();
}

// Puts the chosen field's caption into the cells between the given marks: a caption "Name" becomes
// {Name} for the master list and [Name] for the detail list. Without a focus cell, a chosen field
// or a selection that includes the focus cell, it explains what is needed and changes nothing.
void TCreportForm::PutFieldText(QListWidget* list, QChar open, QChar close)
{
    TReportCell* focus = ReportControl1->FocusCell;
    if (!focus) {
        messageBox(this, QStringLiteral("请先选择单元格!!!"));
        return;
    }
    if (!list->currentItem()) {
        ShowWarningBox(QStringLiteral("没有选择数据字段"));
        return;
    }
    const auto& selected = ReportControl1->SelectedCells;
    if (std::find(selected.begin(), selected.end(), focus) == selected.end()) {
        ShowWarningBox(QStringLiteral("请先选择单元格"));
        return;
    }
    PutCellText(open + list->currentItem()->text() + close);
    // The cells also take the font the font bar shows at this moment.
    fontboxChange();
}

void TCreportForm::SpeedButton18Click()
{
    PutFieldText(MasterListBox, QLatin1Char('{'), QLatin1Char('}'));
}

void TCreportForm::SpeedButton9Click()
{
    PutFieldText(DetailListBox, QLatin1Char('['), QLatin1Char(']'));
}

// Inserts a variable or function between angle brackets, for example <PageNum>. Unlike
// PutFieldText it returns without a message when the focus cell is not part of the selection.
void TCreportForm::LsumChange(int index)
{
    TReportCell* focus = ReportControl1->FocusCell;
    const auto& selected = ReportControl1->SelectedCells;
    if (index < 0 || !focus || std::find(selected.begin(), selected.end(), focus) == selected.end())
        return;
    PutCellText(QLatin1Char('<') + Lsum->itemText(index) + QLatin1Char('>'));
    fontboxChange();
}

// Applies the display format picked from the box; a negative index means no entry is chosen.
void TCreportForm::CellDispFormtChange(int index)
{
    if (index < 0 || !ReportControl1->FocusCell)
        return;
    ReportControl1->SetCellDispFormat(CellDispFormt->itemText(index));
    Changed();
}

void TCreportForm::SpeedButton10Click()
{
    TReportCell* focus = ReportControl1->FocusCell;
    if (!focus) {
        messageBox(this, QStringLiteral("请先选择单元格!!!"));
        return;
    }
    const QString path = ui::Dialogs::openFileName(
        this, QString(), QStringLiteral("图片文件|*.bmp;*.jpg;*.jpeg;*.ico|所有文件|*.*"));
    if (path.isEmpty())
        return;
    try {
        // Changed is called only when the load has not thrown, so a refused picture does not count
        // as an edit.
        ReportControl1->LoadCellPicture(focus, path);
        Changed();
    } catch (const std::exception&) {
        // A picture that cannot be read leaves the cell as it was, without a message.
    }
}

void TCreportForm::SpeedButton16Click()
{
    TReportCell* focus = ReportControl1->FocusCell;
    if (!focus) {
        messageBox(this, QStringLiteral("请先选择单元格!!!"));
        return;
    }
    ReportControl1->ClearCellPicture(focus);
    Changed();
    ReportControl1->update();
}

void TCreportForm::SetZoom(int percent)
{
    // Bounded below only: FitToWindow can pass zero or a negative percentage for a very small
    // window, while enlarging by hand has no upper limit here.
    Zoom = std::max(MinZoom, percent);
    // Editing ends before the scale changes, so no editor stays open over a cell that is about to
    // be drawn at another size.
    ReportControl1->EndCellEdit();
    ReportControl1->SetScale(Zoom);
}

// ---------------------------------------------------------------- preview and print

void TCreportForm::PreviewOrPrint(bool preview)
{
    // Checked for preview as well as for printing, before the grid is serialised.
    if (!PrinterInstalled()) {
        messageBox(this, QStringLiteral("未安装打印机"));
        return;
    }
    QByteArray bytes = gridBytes(*ReportControl1);
    // The run time reads a copy of the template from memory, so unsaved changes show up in the
    // output without being stored. The bytes have to outlive the buffer that reads them.
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    if (!ReportRunTime1->LoadFromStream(stream, 0))
        return;
    // Print as well as preview: a template without bindings reads the caller's data set.
    ReportRunTime1->DefaultDataSet = BookmarkDataSet;
    // The name equals the first entry of Functions, which the user can insert into a cell as
    // <单位名称>.
    ReportRunTime1->SetVarValue(QStringLiteral("单位名称"), OrganisationName);
    ReportRunTime1->ReportTitle = TemplateName;
    if (preview)
        ReportRunTime1->Preview(true);
    else
        ReportRunTime1->Print(true);
}

void TCreportForm::SpeedButton4Click()
{
    PreviewOrPrint(true);
}

void TCreportForm::SpeedButton11Click()
{
    PreviewOrPrint(false);
}

// ---------------------------------------------------------------- dialogs and the font bar

TReportCell* TCreportForm::LastSelected()
{
    // Gives the user the message itself, so the callers just return when they get null.
    if (!ReportControl1->LastSelectedCell)
        messageBox(this, QStringLiteral("请选择单元格!!!"));
    return ReportControl1->LastSelectedCell;
}

void TCreportForm::CellBorderLineClick()
{
    TReportCell* cell = LastSelected();
    if (!cell)
        return;
    TBorderForm dialog(this);
    // The dialog starts from the focus cell's borders when there is one, else from those of the
    // cell selected last.
    dialog.TakeFrom(ReportControl1->FocusCell ? *ReportControl1->FocusCell : *cell);
    if (dialog.exec() == QDialog::Accepted)
        dialog.Apply(*ReportControl1);
    Changed();
}

void TCreportForm::CellDiagonalLineClick()
{
    if (!ReportControl1->FocusCell)
        return;
    TDiagonalForm dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        dialog.Apply(*ReportControl1);
        Changed();
    }
}

void TCreportForm::CellColorClick()
{
    if (!LastSelected())
        return;
    TColorForm dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        dialog.Apply(*ReportControl1);
        Changed();
    }
}

namespace {

// Turns a Qt font into a cell font, starting from the cell default so that fields Qt has no value
// for stay defined.
printing::LogFont logFontOf(const QFont& font)
{
    printing::LogFont result = printing::LogFont::cellDefault();
    // Converts points to pixels at 96 dpi, where the added 36 is half of 72 and rounds: 11 points
    // give (1056 + 36) / 72 = 15, stored as -15. Qt reports -1 for a font sized in pixels, which
    // falls back to 9 points.
    result.lfHeight = -((font.pointSize() > 0 ? font.pointSize() : 9) * 96 + 36) / 72;
    result.lfWeight = font.bold() ? 700 : 400;
    result.lfItalic = font.italic() ? 1 : 0;
    result.lfUnderline = font.underline() ? 1 : 0;
    result.lfStrikeOut = font.strikeOut() ? 1 : 0;
    result.setFaceName(font.family());
    return result;
}

} // namespace

void TCreportForm::CellFontClick()
{
    TReportCell* cell = LastSelected();
    if (!cell)
        return;
    QFont initial(cell->Font.faceName());
    // The reverse conversion, so a stored height of -16 opens the dialog at 12 points. Qt does not
    // accept a point size of 0, hence the lower bound of 1.
    initial.setPointSize(std::max(1, std::abs(cell->Font.lfHeight) * 72 / 96));
    // Weights from 600 up count as bold here; on the way back logFontOf stores plain 700 or 400.
    initial.setBold(cell->Font.lfWeight >= 600);
    initial.setItalic(cell->Font.lfItalic != 0);
    initial.setUnderline(cell->Font.lfUnderline != 0);
    initial.setStrikeOut(cell->Font.lfStrikeOut != 0);
    const auto font = ui::Dialogs::font(this, QString(), initial);
    if (!font)
        return;
    // Applied before the colour is asked for, so cancelling the colour dialog keeps the new font
    // and the old text colour.
    ReportControl1->SetCellFont(logFontOf(*font));
    // Qt's font dialog has no colour of its own: the text colour is chosen right after it.
    if (const auto colour = ui::Dialogs::colour(this, QStringLiteral("字体颜色"), ui::fromBgr(cell->TextColor)))
        ReportControl1->SetCellTextColor(ui::toBgr(*colour));
    Changed();
}

void TCreportForm::VSplitCellClick()
{
    if (!ReportControl1->FocusCell)
        return;
    TVSplitForm dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        dialog.Apply(*ReportControl1);
        Changed();
    }
}

void TCreportForm::SplitCellClick()
{
    ReportControl1->SplitCell();
    // Gives the cells the font bar's current font after the split, as PutFieldText and LsumChange
    // do after inserting text.
    fontboxChange();
    Changed();
}

void TCreportForm::MarginSettingClick()
{
    // The margin dialog can call back to refit the page while it works; only a result of 1 counts
    // as a change.
    if (TMarginkForm::Execute(ReportControl1, this, [this] { FitToWindow(); }) == 1)
        Changed();
}

void TCreportForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Each change of the window's size fits the page again and so replaces a zoom set by hand.
    FitToWindow();
}

// The zoom at which the whole page fits the window, at most 100 %.
void TCreportForm::FitToWindow()
{
    // The lower bound of 1 prevents a division by zero when no page size is known, as after
    // FileCloseClick has set the width to 0.
    const int h = std::max(1, int(ReportControl1->SavedPageHeight));
    const int w = std::max(1, int(ReportControl1->SavedPageWidth));
    // 160 and 171 pixels are kept for what surrounds the page. In a window 700 high and 1000 wide,
    // a page of 1080 by 800 gives 540 * 100 / 1080 = 50 down and 100 across, and the smaller one
    // is used.
    const int vertical = height() - 160 < h ? (height() - 160) * 100 / h : 100;
    const int horizontal = width() - 171 < w ? (width() - 171) * 100 / w : 100;
    SetZoom(std::min(vertical, horizontal));
}

// Applies the font bar as a whole: changing one control writes family, size and all three styles
// together, replacing the cell font that was there.
void TCreportForm::fontboxChange()
{
    if (!ReportControl1->FocusCell)
        return;
    QFont font(fontbox->currentFont().family());
    // The size box is editable, so its text may be empty or no number; toInt then gives 0 and the
    // size falls back to 9.
    const int size = fontsize->currentText().toInt();
    font.setPointSize(size > 0 ? size : 9);
    font.setBold(bold->isChecked());
    font.setItalic(italic->isChecked());
    font.setUnderline(underline->isChecked());
    ReportControl1->SetCellFont(logFontOf(font));
    Changed();
}

void TCreportForm::left1Click()
{
    // 0, 1 and 2 follow the order of the buttons, left to right and top to bottom. 3 stands for a
    // group in which no button is down, which lets one direction be set before the other has been
    // chosen.
    const int horizontal = right1->isChecked() ? 2 : center1->isChecked() ? 1 : left1->isChecked() ? 0 : 3;
    const int vertical = bottom1->isChecked() ? 2 : medium1->isChecked() ? 1 : top1->isChecked() ? 0 : 3;
    ReportControl1->SetCellAlign(horizontal, vertical);
    Changed();
}
