// The detail list of one archive.
#include "SelectArchivesDetailFormUnit.h"
#include "SetArchiveDetailFieldFormUnit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

#include "archives/ArchiveAttachments.h"
#include "archives/ArchiveOwnerTitle.h"
#include "archives/EditArchivesDetailFormUnit.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/data/ZWThreadUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "platform/ui/WhileDisabled.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/imports/ImportForm.h"
#include "records/imports/ImportKinds.h"
#include "records/layout/FieldCatalogue.h"
#include "records/layout/FieldDefinitions.h"
#include "records/lists/Cascade.h"
#include "records/lists/OwnerSteps.h"
#include "records/lists/PrintRequest.h"

using namespace Qt::StringLiterals;

namespace {

const QString ArchiveColumn = u"ARCHIVE_RECORD_ID"_s;
// The condition names a fixed archive, not the one shown. The id of the archive shown reaches the
// import separately, in button_findClick.
const QString IntoSql = u"SELECT * FROM ZW_ARCHIVE_DETAIL_TABLE WHERE ARCHIVE_RECORD_ID = 'G001'"_s;
const int Width = 957;
const int Height = 550;
const int StepsLeft = 323;
const int AdministratorStepsLeft = 361;
const int AttachmentListHeight = 460;
const int DeleteChunk = 51;

const records::ListKind& Kind() { return records::ArchiveDetailList(); }

} // namespace

// Builds the window before any archive is known. The opener sets ArchiveDataSet, Rights and the
// print fields after construction, so nothing here may read them, and loading waits for FormShow.
TSelectArchivesDetailForm::TSelectArchivesDetailForm(QWidget* owner)
    : TZWAppPopForm(owner), ZWThread(std::make_unique<TZWThread>()), intoUpdate_(std::make_unique<db::UpdateSql>())
{
    setObjectName(Kind().FormName);
    const records::OwnerListFrame frame = records::FrameOwnerList(this, Width, Height, false);
    Panel240 = frame.panel;
    Label240 = ui::placed<TZW3DLabel>(Panel240, "Label240", {0, 0, Width, 30});
    Label240->SetAlignment(taCenter);
    // The panel takes the grid's geometry, and lower() puts it behind its siblings until
    // afterDesigner raises it.
    PanelShow = ui::placed<QWidget>(this, "PanelShow", DBGrid->geometry());
    ui::placed<QLabel>(PanelShow, "LabelShow", {0, PanelShow->height() / 2 - 10, Width, 20})
        ->setText(u"正在处理数据......"_s);
    PanelShow->lower();
    Button_AllDelete = ui::placed<QPushButton>(Panel2, "Button_AllDelete", {});
    button_File = ui::placed<QPushButton>(Panel2, "button_File", {});
    button_Picture = ui::placed<QPushButton>(Panel2, "button_Picture", {});
    const std::pair<QPushButton*, std::function<void()>> own[] = {
        {Button_AllDelete, [this] { Button_AllDeleteClick(); }},
        {button_File, [this] { button_FileClick(); }},
        {button_Picture, [this] { button_PictureClick(); }}};
    for (const auto& [button, click] : own) {
        // Push buttons in a dialog are auto-default, so Enter could press one of them; a slip of
        // that key must not start the deletion of all details.
        button->setAutoDefault(false);
        ui::connectGuarded(button, &QPushButton::clicked, this, click);
    }
    // The steps get the address of the ArchiveDataSet member, not its value, because the opener
    // fills it only after the constructor has run. LoadDetails is the callback that brings the
    // list to the archive stepped to.
    const records::OwnerSteps steps =
        records::AddOwnerSteps(this, Panel2, 31, &ArchiveDataSet, [this] { LoadDetails(); }, StepsLeft);
    button1_first = steps.first;
    button1_prior = steps.prior;
    button1_next = steps.next;
    button1_last = steps.last;
    placeButtons();
    DS->OnStateChange = [this] { DSStateChange(); };

    Query->SetDatabaseName(db::MainDatabaseName);
    QyFieldName = new TZWQuery(this);
    QyFieldName->setObjectName(u"QyFieldName"_s);
    QyFieldName->SetDatabaseName(db::MainDatabaseName);
    QyFieldName->SetCachedUpdates(true);
    QyInto = new TZWQuery(this);
    QyInto->setObjectName(u"QyInto"_s);
    QyInto->SetDatabaseName(db::MainDatabaseName);
    FindFormDialog = new TFindFormDialog(this);
    // The list takes the queries, grid, find dialog and title label by reference, so all of them
    // have to exist before this line.
    list_ = std::make_unique<records::RecordList>(Kind(), *Query, *QyFieldName, nullptr, *DBGrid, *FindFormDialog,
                                                  *Label240);
    // The list's own question is kept here before AskSort is replaced below; the replacement calls
    // it through this member, which is also where a test puts its answer.
    AskSortOrder = list_->AskSort;
    // The dialog once per window: a cancelled or skipped choice keeps the default for good.
    list_->AskSort = [this](const QStringList& captions, const QStringList& columns) {
        QString column;
        // With a single sortable column nothing is asked, yet the flag is still set. A first call
        // with one column followed by one with three therefore returns the default both times.
        if (!sortAsked_ && captions.size() > 1)
            column = AskSortOrder(captions, columns);
        sortAsked_ = true;
        return column.isEmpty() ? Kind().DefaultSort : column;
    };
    // A row is found by its old archive and its old record id.
    UpdateSQL1->Generate(Kind().Table, Kind().WrittenColumns, {ArchiveColumn, Kind().KeyField});
    buildImportTarget();
    // Called from the constructor, so this class's version runs even for a derived class. It comes
    // last because it needs the grid and queries set up above.
    FormCreate();
}

TSelectArchivesDetailForm::~TSelectArchivesDetailForm()
{
    // DS is inherited and its handler captures this. A state change while the base class is torn
    // down would otherwise call into a form whose own members are already gone.
    DS->OnStateChange = nullptr;
    // intoUpdate_ is destroyed with the members, before QObject deletes the child queries, so
    // QyInto has to let go of it first.
    QyInto->SetUpdateObject(nullptr);
}

void TSelectArchivesDetailForm::placeButtons()
{
    // Inherited buttons get new jobs: find imports a workbook and OK opens the layout designer.
    // Save and cancel are hidden because details are edited on the card. OK is not in the row
    // below; FormShow places it.
    button_find->setText(u"导入Excel"_s);
    Button_AllDelete->setText(u"批量删除"_s);
    button_File->setText(u"电子文档"_s);
    button_Picture->setText(u"图片资料"_s);
    button_Ok->setText(u"设置"_s);
    button_save->hide();
    button_cancel->hide();
    records::PlaceButtonRow({button_add, button_edit, button_delete, button_find, Button_AllDelete, Button_Print,
                             button_File, button_Picture, button_close},
                            133, 4);
}

// The import appends to a query of its own, under the list's rules, with the archive's id given.
void TSelectArchivesDetailForm::buildImportTarget()
{
    // Same table, columns and key as UpdateSQL1, but in an object of its own, so that the import's
    // query does not share the update object of the list's query.
    intoUpdate_->Generate(Kind().Table, Kind().WrittenColumns, {ArchiveColumn, Kind().KeyField});
    QyInto->SetTableName(Kind().Table); // before the statement: it resets the statement
    QyInto->SQL() = QStringList{IntoSql};
    QyInto->SetCachedUpdates(true);
    QyInto->SetUpdateObject(intoUpdate_.get());
}

void TSelectArchivesDetailForm::FormCreate()
{
    TZWAppPopForm::FormCreate();
    setWindowTitle(ArchiveDetailTitle + u"显示窗口"_s);
    DBGrid->LayoutTable = u"SYS_ARCHIVE_DETAIL_TABLE"_s;
    DBGrid->LayoutFormName = Kind().FormName;
    DBGrid->LayoutUserId = CurrentUserId;
    DBGrid->LayoutDatabase = db::MainDatabaseName;
    DBGrid->SetSaveColumnOrder(true);
    // Read once per window: the rules built in FormShow and each card opened later use this value,
    // so changing the setting meanwhile does not affect an open window.
    DetailAutoNumbering = SettingIsYes(u"档案明细编号"_s);
}

void TSelectArchivesDetailForm::FormShow()
{
    TZWAppPopForm::FormShow();
    SetupQuery(QyInto);
    records::RecordList& list = *list_;
    list.Seed();
    // The rules have to be built before they are handed to QyInto and before LoadDetails, which
    // writes the current archive into them.
    list.BuildRules(DetailAutoNumbering, true);
    list.Arrange();
    list.Refresh();
    refreshPrintFields();
    // The import draws missing numbers as the card does; stamps and record ids alike.
    QyInto->SetInsertData(list.InsertRules);
    QyInto->SetCheckData(list.CheckRules);
    // An administrator gets the designer button from x 285 to 361, and the step buttons follow at
    // 361, 437, 513 and 589. For others the button is hidden and the steps stay at 323, where the
    // constructor put them.
    if (IsAdministrator && !button_Ok->isHidden()) {
        button_Ok->setGeometry(285, 31, 76, 27);
        int left = AdministratorStepsLeft;
        for (QPushButton* step : {button1_first, button1_prior, button1_next, button1_last}) {
            step->move(left, 31);
            left += 76;
        }
    } else {
        button_Ok->hide();
    }
    // The handler runs only on a state change, so the buttons are brought up to date once by hand.
    DSStateChange();
    LoadDetails();
}

// The definitions' columns as the detail fields of a master-detail template.
void TSelectArchivesDetailForm::refreshPrintFields()
{
    // The array gets its full size first. With a size of 5 and 3 definitions, entries 3 and 4 stay
    // blank; with 7 definitions the last two are left out.
    DetailPrintFields.assign(size_t(Kind().PrintListSize), TPrintFields{});
    const std::vector<records::FieldDefinition> rows = records::DefinitionRows(*QyFieldName, *Kind().Catalogue);
    for (size_t i = 0; i < rows.size() && i < DetailPrintFields.size(); ++i)
        DetailPrintFields[i] = {rows[i].FieldName, rows[i].DisplayName, u"D"_s, false, true};
}

QString TSelectArchivesDetailForm::archiveRecordId() const { return records::OwnerField(ArchiveDataSet, ArchiveColumn); }

void TSelectArchivesDetailForm::LoadDetails()
{
    records::RecordList& list = *list_;
    // For archive G001 this reads ARCHIVE_RECORD_ID = 'G001'. The duplicate check takes it with
    // AND in front, as an addition to its own condition, while the number rule takes it bare. Both
    // are assigned, not appended, so stepping to another archive replaces the previous condition.
    const QString archive = ArchiveColumn + u" = "_s + SqlQuoted(archiveRecordId());
    // The rules are shared with the queries and the card: numbers are unique and drawn within the archive.
    if (!list.CheckRules.empty())
        list.CheckRules[0].ExtraWhere = u" AND "_s + archive;
    for (TInsertData& rule : list.InsertRules)
        if (rule.FieldName == Kind().NumberColumn)
            rule.Where = archive;
    // The same condition limits the list itself, with the archive's title beside it. Both must be
    // preset before Open, or the rows read would still be those of the previous archive.
    list.statement().FindPreset(archive, ArchiveOwnerTitle(ArchiveDataSet));
    list.Open(true);
    // Copied after Open, so that it holds the statement the list was last loaded with, its lines
    // joined by spaces.
    DetailListSql = Query->SQL().join(u' ');
}

void TSelectArchivesDetailForm::DSStateChange()
{
    // A closed query counts as browsing, so the designer button is enabled then too; documents and
    // pictures also need CurrencyRight.
    const bool browsing = !Query->Active() || Query->State() == db::DataSetState::Browse;
    for (QPushButton* button : {button_File, button_Picture})
        button->setEnabled(browsing && Rights.CurrencyRight);
    button_Ok->setEnabled(browsing);
    // Import and delete-all add or remove details, so they follow the add button. Its own state
    // has to be settled before this runs.
    button_find->setEnabled(button_add->isEnabled());
    Button_AllDelete->setEnabled(button_add->isEnabled());
}

// Every opening hands the card the current archive's id, even from an empty list.
void TSelectArchivesDetailForm::openCard(records::CardMode mode)
{
    TEditArchivesDetailForm card(this);
    // The card works on the list's own query, not on a copy, so what it adds or changes are rows
    // of this list. Its fields have to be set before ShowModal.
    card.EditDataSet = Query;
    card.Rights = Rights;
    card.FieldDefinitions = QyFieldName;
    card.CheckRules = list_->CheckRules;
    card.ArchiveRecordId = archiveRecordId();
    card.AutoNumber = DetailAutoNumbering;
    // Add and Edit set one flag each; Show sets neither, so the card opens just to be read.
    card.AddOnShow = mode == records::CardMode::Add;
    card.EditOnShow = mode == records::CardMode::Edit;
    ForceForegroundFocus(&card);
    card.ShowModal();
}

void TSelectArchivesDetailForm::button_addClick() { openCard(records::CardMode::Add); }

void TSelectArchivesDetailForm::button_editClick()
{
    // The order matters: IsEmpty is asked only once the query is known to be open.
    if (!Query->Active() || Query->IsEmpty()) {
        ShowWarningBoxFor(this, u"没有"_s + ArchiveDetailTitle);
        return;
    }
    openCard(records::CardMode::Edit);
}

// Unlike button_editClick this makes no check for an empty list, since openCard serves that case
// as well.
void TSelectArchivesDetailForm::DBGridDblClick() { openCard(records::CardMode::Show); }

void TSelectArchivesDetailForm::Button_AllDeleteClick()
{
    if (!ShowQuestionBox(u"该档案的明细删除时，档案明细的电子文件也同时被删除，是否开始删除该档案的全部档案明细"_s))
        return;
    ZWThread->Caption = u"正在删除....."_s;
    ZWThread->Kind = crDelete;
    // The run may be stopped halfway, so the closing message is built from the result returned and
    // not from the number of rows listed.
    ZWThread->CanStop = true;
    const records::BatchDeleted done = list_->DeleteListed(*ZWThread, DeleteChunk);
    ShowWarningBoxFor(this, done.EndText(u"数据删除完成"_s, u"条"_s));
}

void TSelectArchivesDetailForm::button_findClick()
{
    // A card may have left its number edit as the rule's focus; imported rows have no card.
    if (!list_->CheckRules.empty())
        list_->CheckRules[0].FocusControl = nullptr;
    // The archive's id is given as a fixed value for its column, so the imported rows belong to
    // the archive shown whatever the workbook holds.
    records::ImportForm window(records::ArchiveDetailImport(), db::Database::named(QyInto->DatabaseName()),
                               {QyInto, {{ArchiveColumn, archiveRecordId()}}, {}}, this);
    {
        // Lives only to the end of this block: the controls are enabled again before Reopen reads
        // the rows that were added through QyInto.
        const records::ControlsDisabled disabled(*Query);
        ForceForegroundFocus(&window);
        window.exec();
    }
    list_->Reopen();
}

void TSelectArchivesDetailForm::Button_PrintClick()
{
    // The detail fields go out twice: alone as PrintFields, and behind the archive's fields for
    // master-detail templates. The opener's array is not changed.
    records::FieldLists lists;
    lists.PrintFields = DetailPrintFields;
    lists.MasterDetailPrintFields =
        records::WithDetailEntries(MasterDetailPrintFields, DetailPrintFields, int(DetailPrintFields.size()));
    const records::PrintRequest request{Kind().FormName,
                                        u"设置"_s + ArchiveDetailTitle + u"报表(主从报表模版)"_s,
                                        2,
                                        u"M,ArchiveForm.Query"_s,
                                        u"D,SelectArchivesDetailForm.Query"_s,
                                        ArchiveDetailTitle,
                                        true,
                                        {}};
    TSelectPrintTableForm window(this);
    records::HandTo(window, request, lists, Query, Rights);
    window.ExcelHeaderLines = ArchiveOwnerHeaderLines(ArchiveDataSet);
    records::ShowPrintWindow(window, *Query);
}

void TSelectArchivesDetailForm::openAttachments(ArchiveAttachments kind, QPushButton* button)
{
    if (!Query->Active() || Query->IsEmpty()) {
        const QString& title = ArchiveDetailTitle;
        ShowWarningBoxFor(this, u"没有"_s + title + u",不能有"_s + title +
                                    (kind == ArchiveAttachments::Documents ? u"电子文档"_s : u"图片资料"_s));
        return;
    }
    // The button stays disabled until the attachment list returns, so a second click cannot open
    // another one.
    ui::whileDisabled(button, [&] {
        ShowArchiveDetailAttachments(this, *Query, kind, &Rights, AttachmentListHeight);
    });
}

void TSelectArchivesDetailForm::button_FileClick() { openAttachments(ArchiveAttachments::Documents, button_File); }

void TSelectArchivesDetailForm::button_PictureClick() { openAttachments(ArchiveAttachments::Pictures, button_Picture); }

void TSelectArchivesDetailForm::button_OkClick()
{
    // Asked here again although FormShow hides the button from other users, because this method is
    // public and can be called without it.
    if (!IsAdministrator) {
        ShowWarningBoxFor(this, u"只有系统管理员才能设置"_s);
        return;
    }
    afterDesigner(runDesigner());
}

bool TSelectArchivesDetailForm::runDesigner() { return ShowArchivesDetailDesigner(QyFieldName, this); }

void TSelectArchivesDetailForm::afterDesigner(bool changed)
{
    // The flag speaks only of the definitions, while the detail title may have been renamed
    // without them. The captions are therefore set before the early return.
    setWindowTitle(ArchiveDetailTitle + u"显示窗口"_s);
    // Null when the opener passed no button, and also once that button has been destroyed, as this
    // is a QPointer.
    if (TitleButton)
        TitleButton->setText(ArchiveDetailTitle);
    if (!changed)
        return;
    PanelShow->raise();
    // Definitions read again, rules and field lists built anew, every user's grid layout
    // dropped; then the rules scoped to the archive again and its details listed.
    list_->AfterLayoutChange(true);
    // The print fields are read from the definitions, so they are rebuilt only after the list has
    // loaded the new ones.
    refreshPrintFields();
    LoadDetails();
}

// The members are set between construction and ShowModal because FormShow already needs them. The
// print fields are copied, but archives is only pointed to: it has to stay alive while the window
// is open, and its current row may be a different one on return, since the step buttons move it.
void ShowArchiveDetails(QWidget* owner, db::DataSet& archives, const TProgramRights& rights,
                        const TPrintFieldsArray& masterDetailPrintFields, QAbstractButton* titleButton)
{
    TSelectArchivesDetailForm list(owner);
    list.ArchiveDataSet = &archives;
    list.Rights = rights;
    list.MasterDetailPrintFields = masterDetailPrintFields;
    list.TitleButton = titleButton;
    list.ShowModal();
}
