// The archive window.
#include "ArchiveFormUnit.h"

#include "archives/ArchiveAttachments.h"
#include "archives/ArchiveTreeList.h"
#include "archives/EditArchivesFormUnit.h"
#include "archives/SetArchiveFieldFormUnit.h"
#include "archives/SetArchivesDatePromptFormUnit.h"
#include "archives/SelectArchivesDetailFormUnit.h"
#include "archives/SelectArchivesLendFormUnit.h"
#include "archives/TreeListFrame.h"

#include <QLabel>
#include <algorithm>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "framework/data/BatchRun.h"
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
#include "framework/forms/PickListUnit.h"
#include "framework/forms/SelectOptionUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "framework/forms/SelectArchivesTypeFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateSql.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/WhileDisabled.h"
#include "platform/ui/Placed.h"
#include "records/lists/CodeTree.h"
#include "records/lists/OwnerSteps.h"
#include "records/lists/PrintRequest.h"

using namespace Qt::StringLiterals;

namespace {

// Buttons stand 116 pixels apart and are 112 wide, which leaves a gap of 4. Index 3 starts at 348
// and ends at 460, exactly the width the constructor gives Panel5, so a fifth button would need a
// wider panel.
QPushButton* speedButton(QWidget* parent, const char* name, const QString& caption, int index)
{
    auto* button = ui::placed<QPushButton>(parent, name, {index * 116, 4, 112, 26});
    button->setText(caption);
    return button;
}

const QString NoArchives = u"没有档案记录"_s;

} // namespace

// The number check's own scope condition, so a move and the card count a number alike.
bool ArchiveNumberTaken(const QString& number, const QString& recordId, const QString& typeId, int setting)
{
    // A setting without a scope and an empty number both answer false before any query, so
    // archives without a number never collide with each other.
    if (!NumberSettingHasScope(setting) || number.isEmpty())
        return false;
    // The archive's own row is left out by its record id, so a saved archive does not count as a
    // duplicate of itself. CheckWhere is appended straight to the condition and must bring its own
    // AND.
    return SelectNumber(db::MainDatabaseName,
                        u"SELECT COUNT(*) FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_ID = :NUMBER AND "
                        "ARCHIVE_RECORD_ID <> :ID"_s + NumberScopeOf(setting, typeId).CheckWhere,
                        {{u"NUMBER"_s, number}, {u"ID"_s, recordId}})
        > 0;
}

std::function<void(TArchiveForm&, records::CardMode)>& ArchiveCardOpener()
{
    static std::function<void(TArchiveForm&, records::CardMode)> opener;
    return opener;
}

std::function<void(TArchiveForm&, ArchiveListButton)>& ArchiveListOpener()
{
    static std::function<void(TArchiveForm&, ArchiveListButton)> opener;
    return opener;
}

// Builds the widgets first, then the replaceable dialogs, then the record list on top of them, and
// calls FormCreate last because that already uses the grid, the find dialog and list_. Inside a
// constructor the call reaches this class's FormCreate, not an override in a derived class.
TArchiveForm::TArchiveForm(QWidget* owner) : TZWDForm(owner), ZWThread(std::make_unique<TZWThread>())
{
    setObjectName(u"ArchiveForm"_s);
    setWindowTitle(u"学校档案资料录入编辑窗口"_s);
    ProgramGroupName = u"学校档案管理"_s;
    ProgramName = u"学校档案录入编辑"_s;
    const std::pair<QToolButton*, const char16_t*> captions[] = {
        {button_add, u"增加F5"},     {button_edit, u"编辑F6"},  {button_delete, u"删除F7"},
        {button_save, u"批处理F8"},  {button_cancel, u"移动F9"}, {button_find, u"查找F10"},
        {button_print, u"打印F11"},  {Button_Other, u"设 置"},   {button_close, u"关闭F12"},
    };
    for (const auto& [button, caption] : captions)
        button->setText(QString::fromUtf16(caption));
    ShowToolButton(button_check, false);

    ZWTreeView = ui::placed<TZWTreeView>(Panel1, "ZWTreeView", {0, 0, TreeWidth, 448});
    Panel4 = ui::placed<QWidget>(Panel1, "Panel4", {TreeWidth + 2, 0, 538, 448});
    ZW3DLabel1 = ui::placed<TZW3DLabel>(Panel4, "ZW3DLabel1", {5, 2, 528, CaptionHeight - 4});
    ZW3DLabel1->SetAlignment(taCenter);
    ZW3DLabel1->SetCaption(u"查找条件："_s);
    // PanelShow and DBGrid1 get the same rectangle. The grid is created later and so lies above
    // the panel; frame() hands both over together so that they keep sharing one place.
    PanelShow = ui::placed<QWidget>(Panel4, "PanelShow", {0, CaptionHeight, 538, 390});
    ui::placed<QLabel>(PanelShow, "LabelShow", {0, 180, 538, 20})->setText(u"正在处理数据......"_s);
    DBGrid1 = ui::placed<TZWNDBGrid>(Panel4, "DBGrid1", {0, CaptionHeight, 538, 390});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->SetDataSource(DS);
    ui::connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    Panel3 = ui::placed<QWidget>(Panel4, "Panel3", {0, 414, 538, ButtonBarHeight});
    Panel5 = ui::placed<QWidget>(Panel3, "Panel5", {0, 0, 460, ButtonBarHeight});
    SpeedButton1 = speedButton(Panel5, "SpeedButton1", ArchiveDetailTitle, 0);
    SpeedButton3 = speedButton(Panel5, "SpeedButton3", u"档案电子文档"_s, 1);
    SpeedButton4 = speedButton(Panel5, "SpeedButton4", u"档案图片资料"_s, 2);
    SpeedButton2 = speedButton(Panel5, "SpeedButton2", u"档案借阅记录"_s, 3);
    // From left to right the buttons are 1, 3, 4, 2, not in the order of their numbers. This
    // pairing has to agree with the arrays in SpeedButtonClick, which are indexed by the enum
    // value.
    const std::pair<QPushButton*, ArchiveListButton> lists[] = {{SpeedButton1, ArchiveListButton::Details},
                                                                {SpeedButton3, ArchiveListButton::Documents},
                                                                {SpeedButton4, ArchiveListButton::Pictures},
                                                                {SpeedButton2, ArchiveListButton::Lendings}};
    for (const auto& list : lists) {
        // The click handler outlives the loop, so it captures a copy of the value and not a
        // reference to the loop variable.
        const ArchiveListButton which = list.second;
        ui::connectGuarded(list.first, &QPushButton::clicked, this, [this, which] { SpeedButtonClick(which); });
    }
    DS->SpeedButton1 = SpeedButton1;
    DS->SpeedButton2 = SpeedButton2;
    DS->SpeedButton3 = SpeedButton3;
    DS->SpeedButton4 = SpeedButton4;
    // The handler holds a bare pointer to this window, which is why the destructor has to take it
    // off again.
    DS->OnStateChange = [this] { DSStateChange(); };

    // The picker is fetched inside the lambda, at the moment of use, so building the window does
    // not yet create it.
    PickType = [this](QString& typeId, QString& typeName) { return PickArchiveType(*TypePicker(), typeId, typeName); };
    AskBatch = [] { return SelectOption2(u"批量移动"_s, u"批量删除"_s, u"操作选择"_s); };
    AskSettings = [] { return SelectOption2Index(0, u"设置档案字段"_s, u"设置档案提醒字段"_s, u"操作选择"_s); };
    FindFormDialog = new TFindFormDialog(this);
    QyFieldName = new TZWQuery(this);
    QyFieldName->setObjectName(u"QyFieldName"_s);
    QyFieldName->SetCachedUpdates(true);
    QyArchiveType = new db::DataSet(this);
    QyArchiveType->setObjectName(u"QyArchiveType"_s);
    list_ = std::make_unique<records::RecordList>(records::ArchiveList(), *Query, *QyFieldName, QyArchiveType,
                                                  *DBGrid1, *FindFormDialog, *ZW3DLabel1);
    // The card's rows are written through the list: every stored column, found by the record id.
    UpdateSQL1->Generate(list_->kind().Table, list_->kind().WrittenColumns, {list_->kind().KeyField});
    list_->OpenCardHook = [this](records::CardMode mode) {
        if (ArchiveCardOpener())
            ArchiveCardOpener()(*this, mode);
        else
            openCard(mode);
    };
    FormCreate();
}

// The card on the window's list, with the list's shared rules and the node the tree stands on.
void TArchiveForm::openCard(records::CardMode mode)
{
    // The card works on the list's own Query and definitions, so it sees the row the list stands
    // on. It lives only for this call and must be filled completely before ShowModal. In Show mode
    // both AddOnShow and EditOnShow stay false.
    TEditArchivesForm card(this);
    card.EditDataSet = Query;
    card.FieldDefinitions = QyFieldName;
    card.CheckRules = list_->CheckRules;
    card.InsertRules = list_->InsertRules;
    card.ArchiveTypeId = CurrentTypeCode;
    card.ArchiveTypeName = CurrentTypeName;
    card.AutoNumber = AutoNumbering;
    card.TypePicker = TypePicker();
    card.Rights = Rights;
    card.AddOnShow = mode == records::CardMode::Add;
    card.EditOnShow = mode == records::CardMode::Edit;
    card.ShowModal();
}

TArchiveForm::~TArchiveForm()
{
    // DS comes from the base class and is still there after this class's members are gone. A state
    // change during that teardown would otherwise run DSStateChange on a half-destroyed window.
    DS->OnStateChange = nullptr;
    // The picker is made without a parent, so no Qt owner deletes it. If it was never used the
    // pointer is null and the delete does nothing.
    delete typePicker_;
}

void TArchiveForm::FormCreate()
{
    // The window is still hidden here, and Qt holds back a hidden widget's resize event until it
    // is shown, so the panels are laid out directly. When the main window's size is not known, the
    // constructor's geometry stays.
    if (FitToMainClient(*this))
        layoutPanels();
    TZWDForm::FormCreate();
    QyFieldName->SetDatabaseName(db::MainDatabaseName);
    QyArchiveType->SetDatabaseName(db::MainDatabaseName);
    KeepUserGridLayout(*DBGrid1, u"ArchiveForm"_s, u"SYS_ARCHIVE_DBGRID_TABLE"_s);
    FindFormDialog->Caption = u"学校档案"_s;
    FindFormDialog->PopupWindow = [this](QString& value, QString& id, QString& fieldName) {
        FindFormDialogPopupWindow(value, id, fieldName);
    };
    AutoNumbering = SettingIsYes(u"档案编号"_s);
    // Set before the tree gets its change handler, so that a node chosen during set-up is only
    // noted and does not open the list. ShowRecordListFirst lifts it at the end of the first show.
    list_->Loading = true;
    PrepareArchiveTypeTree(*ZWTreeView, [this](QTreeWidgetItem* node) { ZWTreeViewChange(node); });
}

// The preset is read only when the first find runs, so the opener may set it up to the moment of
// showing. DSStateChange comes last because the buttons depend on the state the list has left
// Query in.
void TArchiveForm::FormShow()
{
    TZWDForm::FormShow();
    ShowToolButton(Button_Other, IsAdministrator);
    ShowRecordListFirst(*list_, *ZWTreeView, AutoNumbering,
                        [this] { list_->FirstFind(UsePreset, PresetWhere, PresetCaption); });
    DSStateChange();
}

QString TArchiveForm::TypeCondition() const
{
    return records::SubtreeCondition(records::ArchiveTypeTree(), list_->statement().NodeCode());
}

TSelectArchivesTypeForm* TArchiveForm::TypePicker()
{
    if (!typePicker_)
        typePicker_ = MakeArchiveTypePicker();
    return typePicker_;
}

void TArchiveForm::ZWTreeViewChange(QTreeWidgetItem* node)
{
    // CurrentTypeCode and CurrentTypeName are passed by reference and rewritten here; openCard
    // later hands them to the card as the archive's type.
    FollowTypeNode(*list_, *ZWTreeView, node, CurrentTypeCode, CurrentTypeName);
}

void TArchiveForm::button_addClick() { list_->OpenCard(records::CardMode::Add); }
void TArchiveForm::button_editClick() { list_->OpenCard(records::CardMode::Edit); }
void TArchiveForm::DBGrid1DblClick() { list_->OpenCard(records::CardMode::Show); }
void TArchiveForm::button_deleteClick() { list_->DeleteCurrent(); }
void TArchiveForm::button_findClick() { list_->Find(); }

// Takes each archive on its own: read its number, check it in the target type, then update the
// row. A refusal or a failed statement costs only that archive, while an error that ends the batch
// stops the rest. Afterwards the open list is brought into line with what was really committed.
ArchiveMoves TArchiveForm::MoveArchives(const QStringList& recordIds, const QString& typeId)
{
    ArchiveMoves moves;
    db::Database& database = db::Database::named(db::MainDatabaseName);
    ZWThread->Caption = u"正在移动....."_s;
    ZWThread->Kind = crCopy;
    ZWThread->CanStop = true;
    db::Statement update(database, u"UPDATE ZW_ARCHIVE_MASTER_TABLE SET ARCHIVE_TYPE_ID = :TYPE, EDIT_NAME = :NAME, "
                                   "EDIT_DATE = :DATE WHERE ARCHIVE_RECORD_ID = :ID"_s);
    // Only a scope by type changes with the type.
    const bool scoped = ArchiveTypeCodeSetting == 1 || ArchiveTypeCodeSetting == 2;
    // The work is split into chunks of 100. If one cannot be committed, its archives count as
    // left, even though their own updates had succeeded.
    BatchRun batch(database, 100);
    batch.Window = ZWThread.get();
    const BatchOutcome outcome = batch.Run(recordIds, [&](const QString& id) {
        const QString number = SelectValue(db::MainDatabaseName,
                                           u"SELECT ARCHIVE_ID FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID = :ID"_s,
                                           {{u"ID"_s, id}});
        // With setting 0 the scope is the whole table before and after the move, and with 3
        // numbers are not checked, so neither needs the count. A move to the type the archive
        // already has is not refused over its own number, since its record id is excluded.
        if (scoped && ArchiveNumberTaken(number, id, typeId, ArchiveTypeCodeSetting)) {
            moves.Refused << number;
            return number;
        }
        try {
            // One prepared statement serves the whole run, so it must be reset before it takes the
            // next archive's values.
            update.reset();
            update.bind(u"TYPE"_s, typeId);
            update.bind(u"NAME"_s, CurrentUserName);
            update.bind(u"DATE"_s, TodayText);
            update.bind(u"ID"_s, id);
            update.execute();
        } catch (const db::Error& error) {
            // An error that ends the batch has to leave the lambda so that the run can stop;
            // swallowing it here would carry on with the next archive.
            if (BatchRun::EndsBatch(database, error))
                throw;
            moves.Failed << number;
            return number;
        }
        return QString();
    });
    // The moved ids come from the outcome's rows, which index recordIds, and are not collected in
    // the lambda, where an update might still be undone with its chunk.
    QStringList moved;
    for (const int row : outcome.DoneRows)
        moved << recordIds[row];
    moves.Moved = int(moved.size());
    moves.Left = outcome.Left;
    moves.StorageError = outcome.StorageError;
    // The rows stay listed with their new type until the list is opened again.
    if (Query->Active() && !moved.isEmpty()) {
        // Locate changes the current row, so the place is remembered and restored once all rows
        // are done. A moved id that is not in the list is simply passed over.
        const db::Bookmark here = Query->GetBookmark();
        for (const QString& id : moved)
            if (Query->Locate(u"ARCHIVE_RECORD_ID"_s, id)) {
                // The qualified call names the base class's Edit, as with Post below, and so
                // bypasses any override in the query's own class. The rows are already stored by
                // the statement above; only the listed copy is changed.
                Query->db::DataSet::Edit();
                Query->FieldByName(u"ARCHIVE_TYPE_ID"_s)->SetAsString(typeId);
                Query->FieldByName(u"EDIT_NAME"_s)->SetAsString(CurrentUserName);
                Query->FieldByName(u"EDIT_DATE"_s)->SetAsString(TodayText);
                Query->db::DataSet::Post();
            }
        // Clears the pending changes after the last Post. Without it the rows would stay marked as
        // edited and could be written a second time.
        Query->CommitUpdates();
        Query->GotoBookmark(here);
    }
    return moves;
}

// Adds a part only where there is something to tell. With 3 moved and 2 left the text reads "已移动 3
// 个档案,未移动 2 个档案"; refused and failed numbers each follow on their own line, and a storage error
// goes in front of it all.
void TArchiveForm::reportMoves(const ArchiveMoves& moves)
{
    QString text = u"已移动 "_s + QString::number(moves.Moved) + u" 个档案"_s;
    if (!moves.StorageError.isEmpty())
        text = moves.StorageError + u"\n"_s + text;
    if (moves.Left > 0)
        text += u",未移动 "_s + QString::number(moves.Left) + u" 个档案"_s;
    if (!moves.Refused.isEmpty())
        text += u"\n"_s + ArchiveIdCaption + u"在新类别中重复,未移动："_s + moves.Refused.join(u"，"_s);
    if (!moves.Failed.isEmpty())
        text += u"\n移动过程发生错误,未移动："_s + moves.Failed.join(u"，"_s);
    ShowWarningBox(text);
}

// Moving one archive: refused, with the number rule's message, when its number is taken in
// the new type's scope.
void TArchiveForm::button_cancelClick()
{
    const QString id = list_->CurrentKey();
    if (id.isEmpty()) {
        ShowWarningBox(NoArchives);
        return;
    }
    QString typeId, typeName;
    if (!PickType(typeId, typeName))
        return;
    // A list of one takes the same path as a batch, so the checks are identical. Success shows no
    // message, and the list is not reopened: the row stays in view with its new type.
    const ArchiveMoves moves = MoveArchives({id}, typeId);
    if (!moves.StorageError.isEmpty())
        ShowWarningBox(moves.StorageError);
    else if (!moves.Refused.isEmpty())
        ShowWarningBox(ArchiveIdCaption + u"重复"_s);
    else if (!moves.Failed.isEmpty())
        ShowWarningBox(u"数据库操作过程发生错误"_s);
}

void TArchiveForm::button_saveClick()
{
    if (list_->CurrentKey().isEmpty()) {
        ShowWarningBox(NoArchives);
        return;
    }
    // Any answer other than 1 or 2, such as the 0 of a cancelled choice, does nothing.
    const int choice = AskBatch();
    if (choice == 1)
        batchMove();
    else if (choice == 2)
        batchDelete();
}

void TArchiveForm::batchMove()
{
    QString typeId, typeName;
    if (!PickType(typeId, typeName))
        return;
    // Moves all the listed archives, not just the current one. The list is reopened before the
    // report, so archives that left the chosen subtree are already gone when the message appears.
    const ArchiveMoves moves = MoveArchives(list_->ListedKeys(), typeId);
    list_->Reopen();
    reportMoves(moves);
}

void TArchiveForm::batchDelete()
{
    if (!ShowQuestionBox(u"档案删除时，档案的电子文件和借阅记录也同时被删除，是否开始删除"_s))
        return;
    // The same progress window serves moves and deletions, so its caption and kind are set anew
    // before each run; otherwise it would still show those of the run before.
    ZWThread->Caption = u"正在删除....."_s;
    ZWThread->Kind = crDelete;
    ZWThread->CanStop = true;
    const records::BatchDeleted done = list_->DeleteListed(*ZWThread);
    ShowWarningBox(done.EndText(u"已删除 "_s + QString::number(done.Done) + u" 个档案"_s, u"个档案"_s));
}

void TArchiveForm::Button_OtherClick()
{
    const int choice = AskSettings();
    if (choice == 1)
        editLayout();
    else if (choice == 2)
        SetArchiveDateReminder(this);
}

// Only a saved change of the definitions resets the users' grid layouts.
void TArchiveForm::editLayout()
{
    // FormShow already hides the settings button from other users; this test also covers a call
    // that arrives by another way.
    if (!IsAdministrator) {
        ShowWarningBox(u"只有系统管理员才能设置"_s);
        return;
    }
    if (!list_->statement().HasNode()) {
        ShowWarningBox(list_->kind().NoNodeMessage);
        return;
    }
    // The argument says whether numbers are checked at all, which is so for every setting but 3.
    // It must stay the same test as in ShowRecordListFirst, or the rules would differ before and
    // after a layout change.
    if (ShowArchiveFieldDesigner(QyFieldName, this))
        list_->AfterLayoutChange(ArchiveTypeCodeSetting != 3);
}

void TArchiveForm::button_printClick()
{
    if (!list_->statement().HasNode()) {
        ShowWarningBox(list_->kind().NoNodeMessage);
        return;
    }
    TSelectPrintTableForm window(this);
    // The list fills the print window with its data and the user's rights first; only then is it
    // shown.
    list_->HandPrint(window, Rights);
    records::ShowPrintWindow(window, *Query);
}

void TArchiveForm::SpeedButtonClick(ArchiveListButton button)
{
    if (list_->CurrentKey().isEmpty()) {
        // Messages and buttons are both indexed by the enum value: Pictures is 2 and gives the
        // third message and SpeedButton4. A new or reordered enumerator needs both arrays changed
        // with it.
        const QString messages[] = {u"没有档案记录不能有档案的"_s + ArchiveDetailTitle, u"没有档案资料,不能有档案电子文档"_s,
                                    u"没有档案资料,不能有档案图片资料"_s, u"没有档案资料,不能有档案借阅记录"_s};
        ShowWarningBox(messages[int(button)]);
        return;
    }
    QPushButton* const buttons[] = {SpeedButton1, SpeedButton3, SpeedButton4, SpeedButton2};
    ui::whileDisabled(buttons[int(button)], [&] { openList(button); });
    DSStateChange(); // the rights and the state decide again what is enabled
}

void TArchiveForm::openList(ArchiveListButton button)
{
    if (ArchiveListOpener())
        ArchiveListOpener()(*this, button);
    else if (button == ArchiveListButton::Documents || button == ArchiveListButton::Pictures)
        ShowArchiveAttachments(this, *Query,
                               button == ArchiveListButton::Documents ? ArchiveAttachments::Documents
                                                                      : ArchiveAttachments::Pictures,
                               &Rights);
    else if (button == ArchiveListButton::Lendings)
        ShowArchiveLendings(this, *Query, list_->lists().MasterDetailPrintFields);
    else
        ShowArchiveDetails(this, *Query, Rights, list_->lists().MasterDetailPrintFields, SpeedButton1);
}

// Batches and moves follow the add right; documents, pictures and lendings the attachments
// right, the details the browse state alone.
void TArchiveForm::DSStateChange()
{
    // A closed query counts as browsing too, so the buttons stay usable before the list is open
    // and SpeedButtonClick can explain that there is no archive.
    const bool browsing = Query->State() == db::DataSetState::Browse || !Query->Active();
    SpeedButton1->setEnabled(browsing);
    for (QPushButton* button : {SpeedButton2, SpeedButton3, SpeedButton4})
        button->setEnabled(browsing && Rights.CurrencyRight);
    // Both copy the add button's state as it is now, so this has to run after that button was set;
    // a later change to it does not carry over by itself.
    button_save->setEnabled(button_add->isEnabled());
    button_cancel->setEnabled(button_add->isEnabled());
}

TreeListFrame TArchiveForm::frame() const
{
    // Built anew on each call from the current pointers. The values are matched by position, so
    // their order must follow the fields of TreeListFrame.
    return {Panel1, ZWTreeView, Panel4, ZW3DLabel1, {PanelShow, DBGrid1}, Panel3, Panel5};
}

void TArchiveForm::Panel3Resize() { CentreButtons(frame()); }

void TArchiveForm::layoutPanels() { LayOutTreeList(frame(), this); }

void TArchiveForm::resizeEvent(QResizeEvent* event)
{
    TZWDForm::resizeEvent(event);
    layoutPanels();
}

void TArchiveForm::FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName)
{
    // The archive name has a picker of its own. For a column that is neither the name nor a
    // generic text field, the false result is ignored and the find value stays as it was.
    if (fieldName == u"ARCHIVE_NAME"_s) {
        PickArchiveName(value, id, ArchiveNameCaption);
        return;
    }
    PickArchiveTextValue(value, id, fieldName);
}

TArchiveForm* OpenArchiveForm(QWidget* owner, const QString& presetCaption, const QString& presetWhere, bool usePreset)
{
    // The constructor does not read the preset, so setting it afterwards is early enough. The
    // window is returned unshown, and showing it is up to the caller.
    auto* window = new TArchiveForm(owner);
    window->PresetCaption = presetCaption;
    window->PresetWhere = presetWhere;
    window->UsePreset = usePreset;
    return window;
}
