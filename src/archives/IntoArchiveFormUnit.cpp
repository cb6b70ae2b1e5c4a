// The staging browser.
#include "IntoArchiveFormUnit.h"

#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <algorithm>

#include "archives/ArchiveTreeList.h"
#include "archives/EditIntoArchivesFormUnit.h"
#include "archives/StagingImport.h"
#include "archives/StagingVerification.h"
#include "archives/TreeListFrame.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/ZWThreadUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "framework/forms/SelectArchivesTypeFormUnit.h"
#include "framework/forms/SelectOptionUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/imports/ImportForm.h"
#include "records/imports/ImportKinds.h"
#include "records/lists/OwnerSteps.h"
#include "records/lists/CodeTree.h"
#include "records/lists/PrintRequest.h"

using namespace Qt::StringLiterals;

namespace {

// Runs the staging browser, where workbook rows are imported, browsed by type, edited on a card,
// and then verified into the archive or deleted. list_ holds the listed rows' statement and the
// check and insert rules; the card, the verifier and the archive query QyInto all work with those
// same rules. The constructor wires these together, FormCreate reads the numbering setting and
// prepares the type tree, and FormShow hands the rules to QyInto before the first search. After
// that the handlers test rights, types or the current key and pass the work on.
constexpr int StripHeight = 22;

const QString NoArchives = u"没有档案记录"_s;

} // namespace

const QString TIntoArchiveForm::NoTypesText =
    u"1 您没有看任何类别档案的权限,请与系统管理员联系给您授权!"_s + u"\r\n"_s +
    u"2 必须先关闭这个窗口，然后打开\u201c档案类别录入编辑\u201d窗口输入档案类别资料"_s;

// A static inside the function is built on first use, so the opener can be installed from another
// unit's start-up code without depending on initialisation order. While it is empty, the window
// opens its own card.
std::function<void(TIntoArchiveForm&, records::CardMode)>& StagingCardOpener()
{
    static std::function<void(TIntoArchiveForm&, records::CardMode)> opener;
    return opener;
}

TIntoArchiveForm::TIntoArchiveForm(QWidget* owner)
    : TZWDForm(owner), ZWThread(std::make_unique<TZWThread>()), upInto_(new db::UpdateSql)
{
    setObjectName(u"IntoArchiveForm"_s);
    setWindowTitle(u"EXCEL资料导入管理窗口"_s);
    ProgramGroupName = u"学校档案管理"_s;
    ProgramName = u"Excel资料导入管理"_s;
    const std::pair<QToolButton*, const char16_t*> captions[] = {
        {button_add, u"导入F5"},   {button_edit, u"编辑F6"},  {button_delete, u"删除F7"},
        {button_cancel, u"移动"},  {button_find, u"查找F10"}, {Button_Other, u"批处理"},
        {button_check, u"审核"},   {button_print, u"打印F11"}, {button_close, u"关闭F12"},
    };
    for (const auto& [button, caption] : captions)
        button->setText(QString::fromUtf16(caption));
    ShowToolButton(button_save, false);
    // "移动", "批处理" and "审核" have no key; the window offers no printing.
    FunctionKeys = {{Qt::Key_F5, button_add}, {Qt::Key_F6, button_edit}, {Qt::Key_F7, button_delete},
                    {Qt::Key_F10, button_find}, {Qt::Key_F12, button_close}};
    ShowToolButton(Button_Other, true);
    ShowToolButton(button_check, true);

    // These sizes are starting values; layoutPanels replaces them when the window is fitted or
    // resized.
    ZWTreeView = ui::placed<TZWTreeView>(Panel1, "ZWTreeView", {0, 0, TreeWidth, 448});
    Panel4 = ui::placed<QWidget>(Panel1, "Panel4", {TreeWidth + 2, 0, 538, 448});
    ZW3DLabel1 = ui::placed<TZW3DLabel>(Panel4, "ZW3DLabel1", {5, 1, 528, StripHeight - 2});
    ZW3DLabel1->SetAlignment(taCenter);
    ZW3DLabel1->SetCaption(u"查找条件："_s);
    DBGrid1 = ui::placed<TZWNDBGrid>(Panel4, "DBGrid1", {0, StripHeight, 538, 404});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->SetDataSource(DS);
    ui::connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    Label1 = ui::placed<QLabel>(Panel4, "Label1", {0, 426, 538, StripHeight});
    Label1->setText(u"审核后的临时档案数据库中档案将移动到正式的档案数据库中"_s);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(u"color: red;"_s);
    DS->OnStateChange = [this] { DSStateChange(); };

    // Both questions go through replaceable function members. The picker is fetched inside the
    // lambda, so it is not built until a type is first asked for.
    PickType = [this](QString& typeId, QString& typeName) { return PickArchiveType(*TypePicker(), typeId, typeName); };
    AskBatch = [] { return SelectOption2(u"批量导入审核"_s, u"批量删除"_s, u"操作选择"_s); };
    FindFormDialog = new TFindFormDialog(this);
    QyFieldName = new TZWQuery(this);
    QyFieldName->setObjectName(u"QyFieldName"_s);
    QyFieldName->SetCachedUpdates(true);
    QyArchiveType = new db::DataSet(this);
    QyArchiveType->setObjectName(u"QyArchiveType"_s);
    QyInto = new TZWQuery(this);
    QyInto->setObjectName(u"QyInto"_s);
    PrepareArchiveTarget(*QyInto, *upInto_);
    // Built after the queries, the grid, the find dialog and the caption, all of which it is
    // given.
    list_ = std::make_unique<records::RecordList>(records::StagingArchiveList(), *Query, *QyFieldName, QyArchiveType,
                                                  *DBGrid1, *FindFormDialog, *ZW3DLabel1);
    // The table, written columns and key come from the list's kind, so this has to follow the
    // list's creation.
    UpdateSQL1->Generate(list_->kind().Table, list_->kind().WrittenColumns, {list_->kind().KeyField});
    verifier_ = std::make_unique<StagingVerifier>(*QyInto, list_->CheckRules, list_->InsertRules);
    // Looked up at each opening, so an opener installed after this window was built still takes
    // effect.
    list_->OpenCardHook = [this](records::CardMode mode) {
        if (StagingCardOpener())
            StagingCardOpener()(*this, mode);
        else
            openCard(mode);
    };
    // Last, because FormCreate uses list_ and verifier_.
    FormCreate();
}

TIntoArchiveForm::~TIntoArchiveForm()
{
    // DS belongs to the base form and outlives this part of the object; a state change during the
    // rest of the teardown would otherwise call into a window already destroyed.
    DS->OnStateChange = nullptr;
    // The picker is made without an owner, so no parent deletes it. Deleting null is harmless if
    // it was never asked for.
    delete typePicker_;
    delete upInto_;
}

void TIntoArchiveForm::FormCreate()
{
    // Qt holds back a hidden widget's resize event until it is shown, so the panels are laid out
    // here at once.
    if (FitToMainClient(*this))
        layoutPanels();
    TZWDForm::FormCreate();
    QyFieldName->SetDatabaseName(db::MainDatabaseName);
    QyArchiveType->SetDatabaseName(db::MainDatabaseName);
    KeepUserGridLayout(*DBGrid1, u"IntoArchiveForm"_s, u"SYS_ARCHIVE_DBGRID_TABLE"_s);
    FindFormDialog->Caption = u"临时档案"_s;
    FindFormDialog->PopupWindow = [this](QString& value, QString& id, QString& fieldName) {
        FindFormDialogPopupWindow(value, id, fieldName);
    };
    AutoNumbering = SettingIsYes(u"档案编号"_s);
    // The verifier keeps its own copy of the setting, so a change to one must be made to the
    // other.
    verifier_->AutoNumbering = AutoNumbering;
    // Set before the tree is prepared, because the tree's callback reaches the list through
    // FollowTypeNode.
    list_->Loading = true;
    PrepareArchiveTypeTree(*ZWTreeView, [this](QTreeWidgetItem* node) { ZWTreeViewChange(node); });
}

void TIntoArchiveForm::FormShow()
{
    TZWDForm::FormShow();
    // The archive query verifies by the list's own rules, the same arrays.
    QyInto->SetInsertData(list_->InsertRules);
    QyInto->SetCheckData(list_->CheckRules);
    // With no type under the root the list is given a search that finds nothing, in place of the
    // first search.
    ShowRecordListFirst(*list_, *ZWTreeView, AutoNumbering, [this] {
        if (hasTypes())
            list_->FirstFind(false, {}, {});
        else
            list_->statement().FindNothing();
    });
    DSStateChange();
}

// Asked again at each call and not remembered, so the handlers act on the types as they stand at
// that moment.
bool TIntoArchiveForm::hasTypes() const
{
    return !records::Children(db::Database::named(db::MainDatabaseName), records::ArchiveTypeTree(),
                              records::ArchiveTypeTree().RootId)
                .empty();
}

// Made on first use and then kept; moving a row, importing and the card share this one picker.
TSelectArchivesTypeForm* TIntoArchiveForm::TypePicker()
{
    if (!typePicker_)
        typePicker_ = MakeArchiveTypePicker();
    return typePicker_;
}

void TIntoArchiveForm::ZWTreeViewChange(QTreeWidgetItem* node)
{
    // The import and the card later read CurrentTypeCode and CurrentTypeName, which are passed
    // along here with the node.
    FollowTypeNode(*list_, *ZWTreeView, node, CurrentTypeCode, CurrentTypeName);
}

// The import of a workbook into the chosen type (another may be picked in the dialog); the
// staged rows under its first-level type are replaced, in the run's first transaction, only
// once the dialog's question is answered Yes.
void TIntoArchiveForm::button_addClick()
{
    if (!hasTypes()) {
        ShowWarningBox(NoTypesText);
        return;
    }
    // The root has level 0 and is refused like a missing node: an import needs an actual type.
    if (!list_->statement().HasNode() || records::CodeLevel(records::ArchiveTypeTree(), CurrentTypeCode) == 0) {
        ShowWarningBox(list_->kind().NoNodeMessage);
        return;
    }
    // Declared before the dialog, so the query and rules it works on are destroyed after it.
    TZWQuery staging(this);
    db::UpdateSql update;
    TInsertDataArray inserts;
    TCheckDataArray checks;
    PrepareStagingImport(staging, update, inserts, checks);
    QString typeId = CurrentTypeCode;
    records::ImportForm form(records::ArchiveImport(), db::Database::named(db::MainDatabaseName),
                             StagingImportTarget(staging, typeId), this);
    // Called at the start and after each pick, so the path shown and the first-level name in the
    // question both follow typeId.
    const auto showType = [&] {
        form.TargetName = GetArchiveTypePath(typeId);
        form.QuestionName = FirstLevelTypeName(typeId);
        form.ShowTarget(form.TargetName);
    };
    showType();
    form.PickTarget = [&] {
        QString id, name;
        // A cancelled pick keeps the type chosen before.
        if (!PickType(id, name))
            return;
        typeId = id;
        showType();
    };
    // The target given to the constructor was built for the first type, so it is rebuilt here from
    // the type that stands when the run starts.
    form.BeforeRun = [&](records::ImportTarget& target) { target = StagingImportTarget(staging, typeId); };
    ForceForegroundFocus(&form);
    if (form.exec() != QDialog::Accepted)
        return;
    // The rows were written through the separate staging query, so the list has to be read again
    // to show them.
    list_->statement().FindAll();
    list_->Reopen();
}

// The card works on the list's own query and rules, not on copies, so its edits appear in the
// grid. Everything is set before ShowModal, which returns only when the card is closed.
void TIntoArchiveForm::openCard(records::CardMode mode)
{
    TEditIntoArchivesForm card(this);
    card.EditDataSet = Query;
    card.FieldDefinitions = QyFieldName;
    card.CheckRules = list_->CheckRules;
    card.InsertRules = list_->InsertRules;
    card.ArchiveTypeId = CurrentTypeCode;
    card.ArchiveTypeName = CurrentTypeName;
    card.AutoNumber = AutoNumbering;
    card.TypePicker = TypePicker();
    card.Rights = Rights;
    card.Verifier = verifier_.get();
    // In any mode but Edit the card opens for viewing.
    card.EditOnShow = mode == records::CardMode::Edit;
    card.ShowModal();
    DBGrid1->RecalcFooters();
}

void TIntoArchiveForm::button_editClick()
{
    if (!hasTypes()) {
        ShowWarningBox(u"必须先关闭这个窗口，然后打开\u201c档案类别录入编辑\u201d窗口输入档案类别资料"_s);
        return;
    }
    // Comes back through OpenCardHook, which picks the installed opener or openCard.
    list_->OpenCard(records::CardMode::Edit);
}

void TIntoArchiveForm::DBGrid1DblClick()
{
    if (!hasTypes()) {
        ShowWarningBox(u"必须先关闭这个窗口，然后打开\u201c档案类别录入编辑\u201d窗口输入档案类别资料"_s);
        return;
    }
    list_->OpenCard(records::CardMode::Show);
}

void TIntoArchiveForm::button_deleteClick() { list_->DeleteCurrent(); }
void TIntoArchiveForm::button_findClick() { list_->Find(); }

// The row takes the picked type unchecked; it stays listed until the list is read again.
void TIntoArchiveForm::button_cancelClick()
{
    const QString id = list_->CurrentKey();
    if (id.isEmpty()) {
        ShowWarningBox(NoArchives);
        return;
    }
    QString typeId, typeName;
    if (!PickType(typeId, typeName))
        return;
    // Written straight to the table by record id, with the editor's name and date stamped
    // alongside the type.
    db::Statement update(db::Database::named(db::MainDatabaseName),
                         u"UPDATE ZW_TARCHIVE_MASTER_TABLE SET ARCHIVE_TYPE_ID = :TYPE, EDIT_NAME = :NAME, "
                         "EDIT_DATE = :DATE WHERE ARCHIVE_RECORD_ID = :ID"_s);
    update.bind(u"TYPE"_s, typeId);
    update.bind(u"NAME"_s, CurrentUserName);
    update.bind(u"DATE"_s, TodayText);
    update.bind(u"ID"_s, id);
    update.execute();
    // The same three values are repeated in the open row so the grid agrees with the table. The
    // qualified calls run the DataSet versions of Edit and Post, passing by any override in the
    // query class.
    Query->db::DataSet::Edit();
    Query->FieldByName(u"ARCHIVE_TYPE_ID"_s)->SetAsString(typeId);
    Query->FieldByName(u"EDIT_NAME"_s)->SetAsString(CurrentUserName);
    Query->FieldByName(u"EDIT_DATE"_s)->SetAsString(TodayText);
    Query->db::DataSet::Post();
    // The statement above has already stored the change, so nothing is applied from the query
    // before this call.
    Query->CommitUpdates();
}

void TIntoArchiveForm::button_checkClick()
{
    // Returns without a message: DSStateChange keeps the button disabled when the right is
    // missing.
    if (list_->CurrentKey().isEmpty() || !Rights.VerifyRight)
        return;
    verifier_->VerifyCurrent(*Query);
    DBGrid1->RecalcFooters();
}

void TIntoArchiveForm::Button_OtherClick()
{
    if (list_->CurrentKey().isEmpty())
        return;
    const int choice = AskBatch();
    // 1 and 2 follow the order of the options in AskBatch; any other answer does nothing.
    if (choice == 1)
        batchVerify();
    else if (choice == 2)
        batchDelete();
}

void TIntoArchiveForm::batchVerify()
{
    // Tested with a message here because the batch button is enabled without the verify right, its
    // other choice being deletion.
    if (!Rights.VerifyRight) {
        ShowWarningBox(u"您没有审核的权限"_s);
        return;
    }
    ZWThread->Caption = u"正在处理......"_s;
    ZWThread->Kind = crCopy;
    ZWThread->CanStop = true;
    ZWThread->SetProgressBar1(true);
    const BatchVerified done = verifier_->VerifyAll(*Query, *ZWThread);
    // Marked as not applied first, so that ApplyLayout sets the grid up again after the run.
    DBGrid1->SetLayoutApplied(false);
    DBGrid1->ApplyLayout();
    // A run the user stopped ends without the closing message.
    if (!done.Stopped)
        ShowWarningBox(StagingVerifier::BatchText(done));
}

// Exactly the listed rows, through the staging store's cascade on the batch routine.
void TIntoArchiveForm::batchDelete()
{
    // Without a condition the rows to delete would not be limited, so nothing is deleted.
    if (list_->statement().Where().isEmpty())
        return;
    ZWThread->Caption = u"正在处理......"_s;
    ZWThread->Kind = crDelete;
    // Unlike the batch verification, this run cannot be stopped midway.
    ZWThread->CanStop = false;
    ZWThread->SetProgressBar1(false);
    const records::BatchDeleted done = list_->DeleteListed(*ZWThread);
    ShowWarningBox(done.EndText(u"数据删除完成"_s, u"条"_s));
}

void TIntoArchiveForm::button_printClick()
{
    TSelectPrintTableForm window(this);
    list_->HandPrint(window, Rights);
    records::ShowPrintWindow(window, *Query);
}

// "审核" and "批处理" follow "导入F5"; verifying needs the verify right as well.
void TIntoArchiveForm::DSStateChange()
{
    button_check->setEnabled(button_add->isEnabled() && Rights.VerifyRight);
    Button_Other->setEnabled(button_add->isEnabled());
    // This button carries "移动" here, so it is enabled along with the import and not as a cancel
    // button would be.
    button_cancel->setEnabled(button_add->isEnabled());
}

// Positions are relative to the parent panel, hence the zeros. With Panel1 at y 40 in a window 600
// high, the height is 560: the caption takes the top 22, the grid 516 from there, and the red note
// starts at 538. The 2 pixels between tree and right panel come off the panel's width.
void TIntoArchiveForm::layoutPanels()
{
    const int width = this->width();
    const int height = this->height() - Panel1->y();
    Panel1->setGeometry(0, Panel1->y(), width, height);
    ZWTreeView->setGeometry(0, 0, TreeWidth, height);
    Panel4->setGeometry(TreeWidth + 2, 0, width - TreeWidth - 2, height);
    ZW3DLabel1->setGeometry(5, 1, Panel4->width() - 10, StripHeight - 2);
    DBGrid1->setGeometry(0, StripHeight, Panel4->width(), height - 2 * StripHeight);
    Label1->setGeometry(0, height - StripHeight, Panel4->width(), StripHeight);
}

void TIntoArchiveForm::resizeEvent(QResizeEvent* event)
{
    TZWDForm::resizeEvent(event);
    // Uses the tree, grid and labels, so no resize event may arrive before the constructor has
    // placed them.
    layoutPanels();
}

void TIntoArchiveForm::FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName)
{
    PickArchiveTextValue(value, id, fieldName);
}

TIntoArchiveForm* OpenIntoArchiveForm(QWidget* owner) { return new TIntoArchiveForm(owner); }
