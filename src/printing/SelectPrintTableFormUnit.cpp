/*
 * Offers the catalogue templates of one PRINT_INDEX as radio buttons and prints, previews, edits
 * or deletes the chosen one, or opens the designer for a new one. The buttons hold only titles, so
 * an action first looks the title up again and leaves the query on that row; the steps after it
 * read the type and id from the current record. Type "M" goes with MasterFields and "MD" with
 * MasterDetailFields. The caller must set the data sets and PrintIndex before the first show,
 * which binds the report and fills the list. After the designer closes the catalogue is queried
 * again, while a delete only rebuilds the buttons.
 */
#include "SelectPrintTableFormUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SelectOptionUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "printing/CachedWrite.h"
#include "printing/FunctionKeys.h"
#include "printing/TemplateCatalogue.h"
#include "printing/creport.h"
#include "printing/ReportControl.h"

namespace {

const QString Setting = QStringLiteral("整页打印");
const QString CatalogueSql =
    QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = :PRINT_INDEX ORDER BY PRINT_TYPE");

// The designer, owned by the application, with this window's settings; a catalogue template
// is loaded before it is shown.
void openDesigner(TSelectPrintTableForm& window, const TSelectPrintTableForm::DesignerRequest& request)
{
    TCreportForm designer;
    designer.PrintFields = *request.Fields;
    designer.PrintType = request.PrintType;
    designer.DatabaseName = db::MainDatabaseName;
    designer.TemplateFolder = window.TemplateFolder;
    designer.TemplateTable = window.TemplateTable;
    designer.PrintIndex = window.PrintIndex;
    designer.MasterDataSet = window.MasterDataSet;
    designer.OrganisationName = CompanyName;
    designer.TodayText = TodayText;
    designer.ImeName = CurrentImeName;
    designer.UserName = CurrentUserName;
    designer.BrowseColor = BrowseColor;
    designer.FocusColor = FocusColor;
    designer.EditColor = EditColor;
    designer.SqlType = SqlType;
    // A new template receives the window's data sets, with the bookmark data set only for type
    // "M". An existing one is loaded by its id instead.
    if (request.Adding) {
        designer.DetailDataSet = window.DetailDataSet;
        if (request.PrintType == QLatin1String("M"))
            designer.BookmarkDataSet = window.BookmarkDataSet;
    } else {
        // LoadCatalogueTemplate takes no arguments, so the id and the settings above have to be in
        // place before it is called.
        designer.TemplateId = request.PrintId;
        designer.LoadCatalogueTemplate();
    }
    designer.setWindowState(Qt::WindowMaximized);
    designer.exec();
}

TSelectPrintTableForm::DesignerOpener& designerOpener()
{
    // Created on first use and returned by reference, so setDesignerOpener can replace the
    // function for all windows.
    static TSelectPrintTableForm::DesignerOpener opener = openDesigner;
    return opener;
}

// Restores a data set's current row however the print ends.
class RowKeeper {
public:
    explicit RowKeeper(db::DataSet* dataSet) : dataSet_(dataSet)
    {
        // With no data set, or a closed one, no bookmark is taken and mark_ keeps its default
        // value.
        if (dataSet_ && dataSet_->Active())
            mark_ = dataSet_->GetBookmark();
    }
    // The conditions are tested again because the data set may have been closed or destroyed
    // meanwhile; the QPointer is then null. Exceptions stop here, since one leaving a destructor
    // would end the program.
    ~RowKeeper()
    {
        try {
            if (dataSet_ && dataSet_->Active() && dataSet_->BookmarkValid(mark_))
                dataSet_->GotoBookmark(mark_);
        } catch (...) {
        }
    }
    RowKeeper(const RowKeeper&) = delete;
    RowKeeper& operator=(const RowKeeper&) = delete;

private:
    QPointer<db::DataSet> dataSet_;
    db::Bookmark mark_;
};

QPushButton* makeButton(QWidget* parent, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    // Only F11 and F12 are the window's keys: Enter presses no button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TSelectPrintTableForm::TSelectPrintTableForm(QWidget* owner)
    : QDialog(owner),
      Query(std::make_unique<TZWQuery>(this)),
      ReportRunTime1(std::make_unique<TReportRunTime>()),
      ZWExcel(std::make_unique<TZWExcel>()),
      DatasetToExcel1(std::make_unique<TDatasetToExcel>())
{
    setWindowTitle(QStringLiteral("打印报表选择窗口"));
    setFixedSize(393, 270);
    RadioGroup = new QGroupBox(this);
    RadioGroup->setGeometry(8, 4, 377, 178);
    itemLayout_ = new QVBoxLayout(RadioGroup);
    itemLayout_->setSpacing(2);
    // The stretch stays last and pushes the radio buttons to the top. FillTemplateList inserts at
    // positions 0, 1, 2 and so on, which are always before it.
    itemLayout_->addStretch();
    items_ = new QButtonGroup(this);
    CheckBox1 = new QCheckBox(QStringLiteral("不满整页按整页打印"), this);
    CheckBox1->setGeometry(12, 186, 200, 20);
    button_Add = makeButton(this, QStringLiteral("新增报表"), {8, 208, 72, 25});
    button_Edit = makeButton(this, QStringLiteral("修改报表"), {83, 208, 72, 25});
    Button_Delete = makeButton(this, QStringLiteral("删除报表"), {158, 208, 72, 25});
    Button_Pre = makeButton(this, QStringLiteral("打印预览"), {233, 208, 72, 25});
    Button_Print = makeButton(this, QStringLiteral("打印[F11]"), {308, 208, 77, 25});
    Button_Excel = makeButton(this, QStringLiteral("导到Excel"), {80, 238, 72, 25});
    Button_Close = makeButton(this, QStringLiteral("关闭[F12]"), {230, 238, 77, 25});
    // Off by default: FormShow hides the button unless it has been enabled before the first show.
    Button_Excel->setEnabled(false);

    ui::connectGuarded(button_Add, &QPushButton::clicked, this, [this] { button_AddClick(); });
    ui::connectGuarded(button_Edit, &QPushButton::clicked, this, [this] { button_EditClick(); });
    ui::connectGuarded(Button_Delete, &QPushButton::clicked, this, [this] { Button_DeleteClick(); });
    ui::connectGuarded(Button_Pre, &QPushButton::clicked, this, [this] { Button_PreClick(); });
    ui::connectGuarded(Button_Print, &QPushButton::clicked, this, [this] { Button_PrintClick(); });
    ui::connectGuarded(Button_Excel, &QPushButton::clicked, this, [this] { Button_ExcelClick(); });
    ui::connectGuarded(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
    ui::connectGuarded(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });

    Query->SetFieldsData({{"PRINT_NAME", "报表名称"}, {"PRINT_INDEX", ""}, {"PRINT_ID", "序号"}, {"PRINT_TYPE", ""}});
    printing::setUpCatalogueWrites(*Query);
    new printing::FunctionKeys(this, {{Qt::Key_F11, Button_Print}, {Qt::Key_F12, Button_Close}});
}

TSelectPrintTableForm::~TSelectPrintTableForm() = default;

void TSelectPrintTableForm::setDesignerOpener(DesignerOpener opener)
{
    // An empty function restores the standard designer, so the stored opener can always be called.
    designerOpener() = opener ? std::move(opener) : DesignerOpener(openDesigner);
}

void TSelectPrintTableForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TSelectPrintTableForm::FormShow()
{
    Query->SetDatabaseName(db::MainDatabaseName);
    Query->SqlType = SqlType;
    ReportRunTime1->DefaultDataSet = BookmarkDataSet;
    // The binding lines are built once from the data sets as they are now. A master or detail data
    // set assigned after the first show does not change them.
    printing::setBindingLines(*ReportRunTime1, MasterDataSet, DetailDataSet);
    if (!Button_Excel->isEnabled()) {
        Button_Excel->hide();
        // With the Excel button gone, the 77-pixel close button moves to about the middle of the
        // 393-pixel window.
        Button_Close->move(155, Button_Close->y());
    }
    // Without a PrintIndex the query stays closed and the list empty. The window still opens, and
    // printing then stops in LocateChosen with its "no records" message.
    if (PrintIndex.isEmpty()) {
        ShowWarningBox(QStringLiteral("没有GPRINT_INDEX"));
    } else {
        ReopenCatalogue();
        // setChecked does not emit clicked, so restoring the box does not write the setting back.
        CheckBox1->setChecked(SettingIsYes(Setting));
    }
    UpdateButtons();
}

bool TSelectPrintTableForm::MayChangeTemplates() const
{
    // This one rule governs adding, editing and deleting, and also whether a preview may save its
    // page set-up into the template. The click handlers test it again instead of relying on
    // disabled buttons.
    return Rights.AddRight || IsAdministrator;
}

void TSelectPrintTableForm::UpdateButtons()
{
    for (QPushButton* button : {button_Add, button_Edit, Button_Delete})
        button->setEnabled(MayChangeTemplates());
}

void TSelectPrintTableForm::ReopenCatalogue()
{
    Query->Close();
    Query->SQL().clear();
    Query->SQL() << CatalogueSql;
    Query->ParamByName(QStringLiteral("PRINT_INDEX")).SetAsString(PrintIndex);
    Query->Open();
    FillTemplateList();
}

void TSelectPrintTableForm::FillTemplateList()
{
    // buttons() returns a copy of the list, so removing entries inside the loop does not disturb
    // it. Deleting a button also takes it out of the layout.
    for (QAbstractButton* button : items_->buttons()) {
        items_->removeButton(button);
        delete button;
    }
    if (!Query->Active())
        return;
    int count = 0;
    // Each button's id is its position in the query, from 0. Rows beyond MaxTemplates get no
    // button. The loop moves the query's current row, so an action has to locate its row
    // afterwards.
    for (Query->First(); !Query->Eof() && count < MaxTemplates; Query->Next(), ++count) {
        auto* item = new QRadioButton(Query->FieldByName(QStringLiteral("PRINT_NAME"))->AsString(), RadioGroup);
        items_->addButton(item, count);
        itemLayout_->insertWidget(count, item);
        item->show();
    }
    // The first template is chosen again after every refill; -1 leaves an empty list without a
    // choice.
    SetItemIndex(count > 0 ? 0 : -1);
}

QStringList TSelectPrintTableForm::TemplateNames() const
{
    QStringList names;
    for (QAbstractButton* button : items_->buttons())
        names << button->text();
    return names;
}

int TSelectPrintTableForm::ItemIndex() const
{
    // Gives -1 when no button is checked, which LocateChosen takes as "nothing chosen".
    return items_->checkedId();
}

void TSelectPrintTableForm::SetItemIndex(int index)
{
    if (QAbstractButton* button = items_->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while all are cleared. An index without a button, such as -1, comes this way.
    items_->setExclusive(false);
    for (QAbstractButton* button : items_->buttons())
        button->setChecked(false);
    items_->setExclusive(true);
}

bool TSelectPrintTableForm::LocateTemplate(const QString& name)
{
    // Starts from the first row because the query may stand anywhere. On success it stays on the
    // matching row, which the callers rely on; on failure it is at the end. Case is ignored in
    // both comparisons.
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const QString index = Query->FieldByName(QStringLiteral("PRINT_INDEX"))->AsString();
        const QString title = Query->FieldByName(QStringLiteral("PRINT_NAME"))->AsString();
        if (index.compare(PrintIndex, Qt::CaseInsensitive) == 0 && title.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Checks in turn for an empty catalogue, no choice and a row that cannot be found, each with its
// own message. When it answers true, the query's current record is the chosen template.
bool TSelectPrintTableForm::LocateChosen(const ActionTexts& texts)
{
    if (!Query->Active() || Query->IsEmpty()) {
        ShowWarningBox(texts.empty);
        return false;
    }
    const int index = ItemIndex();
    if (index < 0) {
        ShowWarningBox(texts.unchosen);
        return false;
    }
    if (!LocateTemplate(items_->button(index)->text())) {
        ShowWarningBox(texts.missing);
        return false;
    }
    return true;
}

bool TSelectPrintTableForm::LoadTemplate(bool preview)
{
    (void)preview;
    // The row's type selects the field list given to the report. Any other type is refused with a
    // message before a template is loaded.
    const QString type = Query->FieldByName(QStringLiteral("PRINT_TYPE"))->AsString();
    if (type == QLatin1String("M")) {
        ReportRunTime1->PrintFields = MasterFields;
    } else if (type == QLatin1String("MD")) {
        ReportRunTime1->PrintFields = MasterDetailFields;
    } else {
        ShowWarningBox(QStringLiteral("没有打印字段列表"));
        return false;
    }
    const QString id = Query->FieldByName(QStringLiteral("PRINT_ID"))->AsString();
    // A template folder takes precedence; the template table is read only when no folder is set.
    if (!TemplateFolder.isEmpty()) {
        const auto path = printing::templateFile(TemplateFolder, id);
        if (!path)
            return false;
        ReportRunTime1->SetReportFile(*path);
        // SetReportFile returns nothing, so success is read from TemplateLoaded.
        return ReportRunTime1->TemplateLoaded();
    }
    auto body = printing::templateBlob(db::MainDatabaseName, TemplateTable, id);
    if (!body)
        return false;
    // The buffer works directly on the bytes in body, which must therefore outlive it. Being
    // declared earlier, body is destroyed after the stream.
    QBuffer stream(&*body);
    stream.open(QIODevice::ReadOnly);
    return ReportRunTime1->LoadFromStream(stream, 0);
}

void TSelectPrintTableForm::PrintOrPreview(bool preview)
{
    const ActionTexts texts = preview
        ? ActionTexts{QStringLiteral("没有报表模版记录,不能预览报表"), QStringLiteral("请选择要预览的报表模版"),
                      QStringLiteral("没有找到报表模版,不能预览报表")}
        : ActionTexts{QStringLiteral("没有报表模版记录,不能打印报表"), QStringLiteral("请选择要打印的报表模版"),
                      QStringLiteral("没有找到报表模版,不能打印报表")};
    if (!LocateChosen(texts))
        return;
    // A preview needs an installed printer as well, so this test comes before the two paths part.
    if (!PrinterInstalled()) {
        ShowWarningBox(QStringLiteral("未安装打印机"));
        return;
    }
    // Created before the template is loaded, so every way out from here on, an exception included,
    // puts the bookmark data set back on its row.
    RowKeeper keeper(BookmarkDataSet);
    if (!LoadTemplate(preview))
        return;
    // The print job and its PDF file are named after the chosen report.
    ReportRunTime1->ReportTitle = Query->FieldByName(QStringLiteral("PRINT_NAME"))->AsString();
    // Makes the company name available to templates as a variable of this name. It is set before
    // each run, so a changed name takes effect.
    ReportRunTime1->SetVarValue(QStringLiteral("单位名称"), CompanyName);
    // Assigned again although FormShow did so, which picks up a BookmarkDataSet changed since the
    // first show.
    ReportRunTime1->DefaultDataSet = BookmarkDataSet;
    ReportRunTime1->AddSpace = CheckBox1->isChecked();
    ReportRunTime1->SaveTemplateChanges = MayChangeTemplates();
    if (preview)
        ReportRunTime1->Preview(true);
    else
        ReportRunTime1->Print(true);
}

void TSelectPrintTableForm::Button_PrintClick()
{
    PrintOrPreview(false);
}

void TSelectPrintTableForm::Button_PreClick()
{
    PrintOrPreview(true);
}

void TSelectPrintTableForm::OpenDesigner(const DesignerRequest& request)
{
    designerOpener()(*this, request);
    // The designer may have changed the catalogue, so the query is run again and not just re-read.
    // The choice returns to the first template.
    ReopenCatalogue();
}

void TSelectPrintTableForm::button_AddClick()
{
    if (!MayChangeTemplates())
        return;
    // The limit is the number of buttons the list shows, so a further template would have no
    // button.
    if (Query->Active() && Query->RecordCount() >= MaxTemplates) {
        ShowWarningBox(QStringLiteral("不能超过%1个报表").arg(MaxTemplates));
        return;
    }
    // TemplateKind 2 makes a master-detail template; every other value makes a master one. The
    // field list and the type string are chosen by the same flag and so always match.
    const bool single = TemplateKind != 2;
    OpenDesigner({single ? &MasterFields : &MasterDetailFields, single ? QStringLiteral("M") : QStringLiteral("MD"),
                  QString(), true});
}

void TSelectPrintTableForm::button_EditClick()
{
    if (!MayChangeTemplates()
        || !LocateChosen({QStringLiteral("没有报表模版记录,不能修改报表模版"), QStringLiteral("请选择要修改的报表模版"),
                          QStringLiteral("没有找到报表模版,不能修改报表模版")}))
        return;
    // LocateChosen has left the query on the chosen row, so its type and id can be read directly.
    // A type other than "M" or "MD" has no field list, and the method ends without opening the
    // designer.
    const QString type = Query->FieldByName(QStringLiteral("PRINT_TYPE"))->AsString();
    if (type != QLatin1String("M") && type != QLatin1String("MD"))
        return;
    OpenDesigner({type == QLatin1String("M") ? &MasterFields : &MasterDetailFields, type,
                  Query->FieldByName(QStringLiteral("PRINT_ID"))->AsString(), false});
}

void TSelectPrintTableForm::Button_DeleteClick()
{
    if (!MayChangeTemplates() || !Query->Active())
        return;
    if (!LocateChosen({QStringLiteral("没有报表模版记录,不能删除报表模版"), QStringLiteral("请选择要删除的报表模版"),
                       QStringLiteral("没有找到报表模版,不能删除报表模版")}))
        return;
    if (!ShowQuestionBox(QStringLiteral("请确认是否删除")))
        return;
    Query->Delete();
    try {
        printing::applyOrCancel(*Query);
    } catch (...) {
        // When the write fails, the buttons are first rebuilt from the query's present rows, so
        // the list agrees with the query. The exception is then passed on to the guarded
        // connection.
        FillTemplateList();
        throw;
    }
    FillTemplateList();
}

void TSelectPrintTableForm::Button_ExcelClick()
{
    ZWExcel->ID = ExcelID;
    const int choice = SelectOption2(QStringLiteral("导出成Excel文件"), QStringLiteral("导出到Excel中"),
                                     QStringLiteral("操作选择"));
    // 1 saves to a file and 2 exports through ZWExcel; any other answer does nothing.
    if (choice == 1) {
        QString file = ui::Dialogs::saveFileName(this, QString(), QStringLiteral("Excl文件|*.XLS"), ZWExcel->ReportName);
        if (file.isEmpty())
            return;
        // The extension is added only when none was typed: "sales" becomes "sales.XLS", while
        // "sales.csv" is kept.
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".XLS");
        DatasetToExcel1->Dataset = ZWExcel->DataSet;
        DatasetToExcel1->ID = ZWExcel->ID;
        DatasetToExcel1->SaveToFile(file, ExcelFields, ExcelFooterLines, ExcelHeaderLines);
    } else if (choice == 2) {
        ZWExcel->Export(ExcelFields, ExcelHeaderLines, ExcelFooterLines);
    }
}

void TSelectPrintTableForm::Button_CloseClick()
{
    reject();
}

void TSelectPrintTableForm::CheckBox1Click()
{
    // Stored on every click as 是 or 否; FormShow reads it back through SettingIsYes at the next
    // opening.
    SaveSetting(Setting, CheckBox1->isChecked() ? QStringLiteral("是") : QStringLiteral("否"));
}
