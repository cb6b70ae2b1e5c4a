// The employee window.
#include "EmployeeFormUnit.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "employees/EditEmployeeFormUnit.h"
#include "employees/EmployeeAttachmentsUnit.h"
#include "employees/EmployeeKinds.h"
#include "employees/EmployeeNotesUnit.h"
#include "employees/SelectDeptFormUnit.h"
#include "employees/SetEmployeeFieldFormUnit.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "framework/forms/PickListUnit.h"
#include "framework/forms/SelectOptionUnit.h"
#include "framework/forms/SetStatusFormUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "framework/forms/ZWFormFunUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Colour.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "platform/ui/WhileDisabled.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/attachments/PhotoStore.h"
#include "records/lists/CodeTree.h"
#include "records/lists/ListRules.h"
#include "records/lists/PrintRequest.h"

using namespace Qt::StringLiterals;

namespace {

// Runs the employee window: a department tree on the left and, on the right, a grid of the chosen
// department's employees with buttons for their attachments and notes. The tree node and the
// status filter narrow the statement held by list_, which opens Query for the grid. Rows are
// edited on a modal card that shares Query, while moving and status changes write one column
// directly through writeRow. The constructor builds the controls and ends with FormCreate;
// FormShow then sets the rules and opens the first list. Single-employee prints go through a
// one-row buffer that is cleared afterwards.
constexpr int TreeWidth = 220;
constexpr int StatusHeight = 26;
constexpr int CaptionHeight = 24;
constexpr int ButtonBarHeight = 34;
const QString KeyColumn = u"EMPLOYEE_RECORD_ID"_s;
const QString NoEmployee = u"没有教师记录"_s;
const QColor OtherStatusColour = ui::fromBgr(0xFFD2FF);

QPushButton* stripButton(QWidget* parent, const char* name, const QString& caption, int index)
{
    // Four buttons at a step of 116 start at 0, 116, 232 and 348; the last ends at 460, the width
    // of Panel3.
    auto* button = ui::placed<QPushButton>(parent, name, {index * 116, 4, 112, 26});
    button->setText(caption);
    return button;
}

// The photo as the print row carries it: decoded as its extension says, as PNG bytes.
std::optional<QByteArray> printedPhoto(const QString& path, const QString& extension)
{
    // Three results are possible: no value when the file cannot be decoded, an empty array when
    // the extension is not one handled here, and PNG bytes otherwise. The caller stops on the
    // first and prints without a photo on the second. The comparison is exact, so the extension
    // has to be in capitals with its dot.
    QImage picture;
    if (extension == u".BMP"_s)
        picture.load(path, "BMP");
    else if (extension == u".JPG"_s || extension == u".JPEG"_s)
        picture.load(path, "JPEG");
    else
        return QByteArray();
    if (picture.isNull())
        return std::nullopt;
    // The card's photo line is 160 pixels high: a larger photo is made to fit it.
    if (picture.width() > 120 || picture.height() > 150)
        picture = picture.scaled(120, 150, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The picture now fits 120 by 150 with its proportions kept: 300 by 600 has become 75 by 150,
    // while 100 by 100 is unchanged. It is written as PNG whatever format it came in.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEmployeeForm::TEmployeeForm(QWidget* owner) : TZWDForm(owner)
{
    setObjectName(u"EmployeeForm"_s);
    setWindowTitle(u"教师资料录入编辑窗口"_s);
    ProgramGroupName = u"基本资料录入编辑"_s;
    ProgramName = u"教师资料录入编辑"_s;
    const std::pair<QToolButton*, const char16_t*> captions[] = {
        {button_add, u"增加F5"},    {button_edit, u"编辑F6"}, {button_delete, u"删除F7"},
        {button_find, u"查找F10"},  {button_First, u"头一条"}, {button_Prior, u"前一条 "}, {button_next, u"下一条"},
        {button_Last, u"末一条"},   {Button_Other, u"设 置"},  {button_check, u"移动"},   {button_print, u"打印F11"},
        {button_close, u"关闭F12"},
    };
    for (const auto& [button, caption] : captions)
        button->setText(QString::fromUtf16(caption));
    // Rows are edited on the card: save and cancel are hidden, and so are their keys.
    ShowToolButton(button_save, false);
    ShowToolButton(button_cancel, false);
    ShowToolButton(button_check, true);
    button_status = new QToolButton(ToolBar1);
    button_status->setObjectName(u"button_status"_s);
    button_status->setText(u"审核"_s);
    button_status->setToolButtonStyle(button_close->toolButtonStyle());
    // insertWidget places the new button before the given action, so the status button lands just
    // left of the close button. The loop ends there, as the place has been found.
    for (QAction* action : ToolBar1->actions())
        if (ToolBar1->widgetForAction(action) == button_close) {
            ToolBar1->insertWidget(action, button_status);
            break;
        }
    ui::connectGuarded(button_status, &QToolButton::clicked, this, [this] { button_statusClick(); });

    SpeedButton1 = ui::placed<QPushButton>(Panel1, "SpeedButton1", {0, 0, TreeWidth, StatusHeight});
    SpeedButton1->setText(u"显示在职教师"_s);
    ui::connectGuarded(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    ZWTreeView = ui::placed<TZWTreeView>(Panel1, "ZWTreeView", {0, StatusHeight, TreeWidth, 422});
    Panel4 = ui::placed<QWidget>(Panel1, "Panel4", {TreeWidth + 2, 0, 538, 448});
    ZW3DLabel1 = ui::placed<TZW3DLabel>(Panel4, "ZW3DLabel1", {5, 2, 528, CaptionHeight - 4});
    ZW3DLabel1->SetAlignment(taCenter);
    ZW3DLabel1->SetCaption(u"查找条件："_s);
    DBGrid1 = ui::placed<TZWNDBGrid>(Panel4, "DBGrid1", {0, CaptionHeight, 538, 390});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->SetDataSource(DS);
    DBGrid1->OnApplyCellAttr = [this](QWidget*, db::Field* field, ZWCellAttr& attr, QStyle::State state) {
        DBGrid1ApplyCellAttr(field, attr, state & QStyle::State_Selected);
    };
    ui::connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    Panel6 = ui::placed<QWidget>(Panel4, "Panel6", {0, 414, 538, ButtonBarHeight});
    Panel3 = ui::placed<QWidget>(Panel6, "Panel3", {0, 0, 460, ButtonBarHeight});
    SpeedButton5 = stripButton(Panel3, "SpeedButton5", u"教师附注"_s, 0);
    SpeedButton4 = stripButton(Panel3, "SpeedButton4", u"教师简历"_s, 1);
    SpeedButton3 = stripButton(Panel3, "SpeedButton3", u"相关图片资料"_s, 2);
    SpeedButton2 = stripButton(Panel3, "SpeedButton2", u"相关电子文档资料"_s, 3);
    const std::pair<QPushButton*, EmployeeButton> strip[] = {{SpeedButton2, EmployeeButton::Documents},
                                                            {SpeedButton3, EmployeeButton::Pictures},
                                                            {SpeedButton4, EmployeeButton::Resume},
                                                            {SpeedButton5, EmployeeButton::Note}};
    for (const auto& entry : strip) {
        // A fresh copy on each pass, captured by value, so every click handler keeps the button it
        // was connected for.
        const EmployeeButton which = entry.second;
        ui::connectGuarded(entry.first, &QPushButton::clicked, this, [this, which] { SpeedButtonClick(which); });
    }
    DS->OnStateChange = [this] { DSStateChange(); };

    // The dialogs sit behind function members, so the click handlers deal only with the answers
    // and a caller can put other answers in place. A choice of 0 means nothing was chosen.
    AskStatusFilter = [] { return SelectOption2(u"显示在职教师"_s, u"显示离职教师"_s, u"操作选择窗口"_s); };
    // Cancelling gives an empty string, which button_statusClick takes as no change.
    AskStatus = [this]() -> QString {
        TSetStatusForm dialog(this);
        dialog.setWindowTitle(u"状态选择窗口"_s);
        dialog.ZWComboBox1->addItems({employees::Serving, employees::Departed});
        ForceForegroundFocus(&dialog);
        return dialog.exec() == QDialog::Accepted ? dialog.ZWComboBox1->currentText() : QString();
    };
    AskPrint = [] { return SelectOption2(u"打印多个教师资料列表"_s, u"打印单个教师登记表"_s, u"打印选择窗口"_s); };
    ShowPrint = [this](TSelectPrintTableForm& window) { records::ShowPrintWindow(window, *Query); };
    ShowPopup = [](EmployeeButton, ZWPopForm& window) {
        ForceForegroundFocus(&window);
        window.ShowModal();
    };

    FindFormDialog = new TFindFormDialog(this);
    QyFieldName = new TZWQuery(this);
    QyFieldName->setObjectName(u"QyFieldName"_s);
    QyFieldName->SetCachedUpdates(true);
    QyDept = new db::DataSet(this);
    QyDept->setObjectName(u"QyDept"_s);
    QyPrint = new db::DataSet(this);
    QyPrint->setObjectName(u"QyPrint"_s);
    // Created after the queries, the find dialog, the grid and the label, because the list is
    // handed all of them.
    list_ = std::make_unique<records::RecordList>(employees::EmployeeList(), *Query, *QyFieldName, QyDept, *DBGrid1,
                                                  *FindFormDialog, *ZW3DLabel1);
    // Table, written columns and key come from the list's own kind, so the update statements stay
    // in step with what the list shows.
    UpdateSQL1->Generate(list_->kind().Table, list_->kind().WrittenColumns, {list_->kind().KeyField});
    list_->OpenCardHook = [this](records::CardMode mode) { openCard(mode); };
    // The choices start with "排列序号"; fewer than two are never asked, and no choice keeps
    // the default order.
    list_->AskSort = [this](const QStringList&, const QStringList&) {
        const employees::SortChoices choices = employees::EmployeeSortChoices(
            records::DefinitionRows(*QyFieldName, *list_->kind().Catalogue));
        if (choices.Captions.size() < 2)
            return list_->kind().DefaultSort;
        // Only the last word of the clause is wanted: ORDER BY EMPLOYEE_ID would give EMPLOYEE_ID.
        // For an empty clause lastIndexOf returns -1, mid starts at 0 and the column is empty,
        // which leads to the default sort.
        const QString clause = SelectSortOrder(choices.Captions, choices.Columns, {}, u"排序方式选择"_s);
        const QString column = clause.mid(clause.lastIndexOf(u' ') + 1);
        return column.isEmpty() ? list_->kind().DefaultSort : column;
    };
    FormCreate();
}

TEmployeeForm::~TEmployeeForm()
{
    // The handler captures this form; it is dropped first so that a state change during the rest
    // of the teardown cannot call into a partly destroyed window.
    DS->OnStateChange = nullptr;
    // The picker was created without a parent, so Qt does not delete it. If it was never needed
    // the pointer is null and the delete does nothing.
    delete deptPicker_;
}

void TEmployeeForm::FormCreate()
{
    // The panels are laid out here only if the window was fitted to the main window; later size
    // changes go through resizeEvent.
    if (FitToMainClient(*this))
        layoutPanels();
    TZWDForm::FormCreate();
    QyFieldName->SetDatabaseName(db::MainDatabaseName);
    QyDept->SetDatabaseName(db::MainDatabaseName);
    QyPrint->SetDatabaseName(db::MainDatabaseName);
    // Holds the single employee that is printed as a card. The lookup added below takes its result
    // from QyDept, so a printed row carries the department's looked-up value beside its code.
    printBuffer_ = std::make_unique<records::PrintBuffer>(*QyPrint, u"ZW_EMPLOYEE_PRINT_TABLE"_s, u"EMPLOYEE_RECORD_ID"_s);
    const records::ListKind& kind = list_->kind();
    printBuffer_->AddLookup(kind.LookupField, kind.LookupKey, QyDept, kind.LookupKey, kind.LookupResult, kind.LookupWidth);
    DBGrid1->LayoutFormName = u"EmployeeForm"_s;
    DBGrid1->LayoutTable = u"SYS_EMPLOYEE_DBGRID_TABLE"_s;
    // The grid layout is stored per user, which is why editLayout has to reset it for all users
    // when the columns change.
    DBGrid1->LayoutUserId = CurrentUserId;
    DBGrid1->LayoutDatabase = db::MainDatabaseName;
    DBGrid1->SetSaveColumnOrder(true);
    FindFormDialog->Caption = u"员工资料"_s;
    FindFormDialog->PopupWindow = [this](QString& value, QString& id, QString& fieldName) {
        FindFormDialogPopupWindow(value, id, fieldName);
    };
    // Read once when the window is created; a change of the setting shows in the next window
    // opened.
    EmployeeNumbering = SettingIsYes(u"教师编号"_s);
    // Stays set through the building of the tree and the choice of its root, and is cleared in
    // FormShow just before the first Open.
    list_->Loading = true;
    list_->Seed();
    list_->Arrange();
    refreshLists();
    records::PrepareTree(*ZWTreeView, records::DepartmentTree(), db::MainDatabaseName);
    ZWTreeView->RootName = CompanyName.isEmpty() ? records::DepartmentTree().RootName : CompanyName;
    ZWTreeView->OnExpanding = [this](QTreeWidgetItem* node) { ZWTreeViewExpanding(node); };
    ZWTreeView->OnChange = [this](QTreeWidgetItem* node) { ZWTreeViewChange(node); };
    connect(ZWTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { ZWTreeView->SetNodeImage(node, 0); });
}

// The field lists and the duplicate checks follow the definitions.
void TEmployeeForm::refreshLists()
{
    list_->Refresh();
    list_->BuildCheckRules(true);
}

void TEmployeeForm::FormShow()
{
    TZWDForm::FormShow();
    // Depends on EmployeeNumbering, so FormCreate must have read the setting before the window is
    // shown.
    employees::BuildEmployeeInsertRules(EmployeeNumbering, list_->InsertRules);
    records::BuildEditRules(list_->EditRules);
    Query->SetInsertData(list_->InsertRules);
    Query->SetEditData(list_->EditRules);
    // Each showing starts with the serving employees, whatever filter was chosen before.
    StatusFilter = employees::Serving;
    applyStatus();
    ShowToolButton(Button_Other, IsAdministrator);
    ZWTreeView->BuildRoot();
    // The root is chosen while Loading is still set; only then is the flag cleared and the list
    // opened, with node and status filter both in place.
    ZWTreeView->setCurrentItem(ZWTreeView->topLevelItem(0));
    list_->Loading = false;
    list_->Open();
    DSStateChange();
}

// Puts the filter into the statement and its name on the button, but reads no rows: callers must
// open the list afterwards.
void TEmployeeForm::applyStatus()
{
    list_->statement().SetCondition(u"EMPLOYEE_TYPE = "_s + SqlQuoted(StatusFilter));
    SpeedButton1->setText(StatusFilter == employees::Serving ? u"显示在职教师"_s : u"显示离职教师"_s);
}

// Created at first use and then kept, so moving an employee and changing the department on a card
// share one picker window.
TSelectDeptForm* TEmployeeForm::DeptPicker()
{
    if (!deptPicker_) {
        deptPicker_ = new TSelectDeptForm;
        deptPicker_->RootID = employees::RootDept;
        deptPicker_->RootName = CompanyName;
    }
    return deptPicker_;
}

void TEmployeeForm::ZWTreeViewChange(QTreeWidgetItem* node)
{
    // Without a node the code falls back to the root department and the list's node filter is
    // removed, so DeptCode is usable by openCard in either case.
    if (!node) {
        DeptCode = employees::RootDept;
        DeptName.clear();
        list_->ClearNode();
        return;
    }
    DeptCode = ZWTreeView->GetNodeID(node);
    DeptName = ZWTreeView->GetNodeName(node);
    list_->SetNode(DeptCode);
}

void TEmployeeForm::ZWTreeViewExpanding(QTreeWidgetItem* node)
{
    // Queries are set for the level of the node being opened, before its children are read.
    records::SetNodeQueries(*ZWTreeView, records::DepartmentTree(), records::ItemLevel(node));
}

void TEmployeeForm::SpeedButton1Click()
{
    const int choice = AskStatusFilter();
    if (choice == 0)
        return;
    const QString chosen = choice == 1 ? employees::Serving : employees::Departed;
    // Choosing the status already shown keeps the list, its sort order and the current row as they
    // are.
    if (chosen == StatusFilter)
        return;
    StatusFilter = chosen;
    applyStatus();
    // Dropped before reopening, so the list of the other status does not inherit the order chosen
    // for this one.
    list_->statement().ClearSort();
    list_->Open(true);
}

// The tree has no department yet: employees cannot be given one.
bool TEmployeeForm::onlyRoot() const
{
    const QTreeWidgetItem* root = ZWTreeView->topLevelItem(0);
    return !root || root->childCount() == 0;
}

// Returns true after telling the user why the card cannot open. The missing departments are tested
// first, as no employee could be placed without one. An empty list stops Edit, and stops Show only
// at the root; Add is allowed on an empty list, since that is how the first employee gets in.
bool TEmployeeForm::refuseCard(records::CardMode mode)
{
    if (onlyRoot()) {
        ShowWarningBox(mode == records::CardMode::Add
                           ? u"必须先关闭这个窗口，然后打开“学校部门资料录入编辑”窗口输入部门名称资料"_s
                           : u"必须先在“基本数据录入编辑”菜单下打开“学校部门资料录入编辑”窗口输入部门名称资料"_s);
        return true;
    }
    const bool empty = !Query->Active() || Query->IsEmpty();
    const bool rootChosen = ZWTreeView->currentItem() == ZWTreeView->topLevelItem(0);
    if (!ZWTreeView->currentItem() || (mode == records::CardMode::Show && empty && rootChosen)) {
        ShowWarningBox(list_->kind().NoNodeMessage);
        return true;
    }
    if (mode == records::CardMode::Edit && empty) {
        ShowWarningBox(list_->kind().NoRowsMessage);
        return true;
    }
    return false;
}

void TEmployeeForm::button_addClick()
{
    if (!refuseCard(records::CardMode::Add))
        openCard(records::CardMode::Add);
}

void TEmployeeForm::button_editClick()
{
    if (!refuseCard(records::CardMode::Edit))
        openCard(records::CardMode::Edit);
}

void TEmployeeForm::DBGrid1DblClick()
{
    if (!refuseCard(records::CardMode::Show))
        openCard(records::CardMode::Show);
}

void TEmployeeForm::openCard(records::CardMode mode)
{
    // Done before the card opens, so that a department added meanwhile has its name at hand.
    refreshDepartments();
    TEditEmployeeForm card(this);
    // The card works on the list's own query, not a copy: moving on the card moves the grid, and
    // saved rows appear in it.
    card.EditDataSet = Query;
    card.FieldDefinitions = QyFieldName;
    card.CheckRules = list_->CheckRules;
    card.Rights = Rights;
    card.DeptId = DeptCode;
    // At the root the school's name is used; for a department the full name is looked up from its
    // code.
    card.DeptName = DeptCode == employees::RootDept ? CompanyName : GetCompanyFullName(DeptCode);
    card.DeptPicker = DeptPicker();
    card.AutoNumber = EmployeeNumbering;
    card.DeleteCurrent = [this] { return DeleteEmployee(); };
    // At most one of the two flags is set; for Show both stay false and the card opens for
    // viewing.
    card.AddOnShow = mode == records::CardMode::Add;
    card.EditOnShow = mode == records::CardMode::Edit;
    card.ShowModal();
    // The card may have added, changed or deleted rows, so the footers are computed again once it
    // closes.
    DBGrid1->RecalcFooters();
}

void TEmployeeForm::button_deleteClick() { DeleteEmployee(); }
void TEmployeeForm::button_findClick() { list_->Find(); }

// Also called from the card through DeleteCurrent, so both windows delete in the same way. False
// means there was no current row or the list did not delete it.
bool TEmployeeForm::DeleteEmployee()
{
    if (list_->CurrentKey().isEmpty())
        return false; // nothing listed, nothing to say
    return list_->DeleteCurrent();
}

// A quiet edit of one column of the current row: no checks, the edit stamps written.
bool TEmployeeForm::writeRow(const QString& column, const QString& value)
{
    // If editing or posting throws, the destructor cancels the row, so the shared query is not
    // left in edit state. After a successful post there is nothing to cancel.
    struct CancelLeftOver {
        TZWQuery& query;
        ~CancelLeftOver()
        {
            if (query.State() == db::DataSetState::Edit || query.State() == db::DataSetState::Insert)
                query.CancelRow();
        }
    } cancel{*Query};
    // An unchanged value writes nothing, so the edit stamps do not move; false tells the caller
    // that no change was made.
    if (Query->FieldByName(column)->AsString() == value)
        return false;
    Query->SilentMode = true;
    Query->EditRow();
    Query->FieldByName(column)->SetAsString(value);
    // Set again so that the post is silent too, whatever EditRow leaves in the flag.
    Query->SilentMode = true;
    Query->PostRow();
    // Repaints the visible cells, as a changed status alters the row's colours.
    DBGrid1->viewport()->update();
    return true;
}

// The department names are read again: a department added in the tree window since shows.
void TEmployeeForm::refreshDepartments()
{
    QyDept->Close();
    QyDept->Open();
}

bool TEmployeeForm::MoveEmployee(const QString& deptId)
{
    // Comes before the write, so the new department's name can be found when the row is shown
    // again.
    refreshDepartments();
    return writeRow(u"COMPANY_ID"_s, deptId);
}

// The list is not reopened, so the employee stays in the grid and is coloured as one of the other
// status until the next open.
bool TEmployeeForm::SetStatus(const QString& status) { return writeRow(u"EMPLOYEE_TYPE"_s, status); }

// The moved employee stays listed until the list is opened again.
void TEmployeeForm::button_checkClick()
{
    if (list_->CurrentKey().isEmpty()) {
        ShowWarningBox(NoEmployee);
        return;
    }
    QString id, name;
    if (PickDepartment(*DeptPicker(), id, name))
        MoveEmployee(id);
}

void TEmployeeForm::button_statusClick()
{
    // Ends quietly without a row, whereas button_checkClick shows a warning.
    if (list_->CurrentKey().isEmpty())
        return;
    const QString status = AskStatus();
    if (!status.isEmpty())
        SetStatus(status);
}

void TEmployeeForm::DSStateChange()
{
    // A closed query counts as browsing, so the strip stays usable before the first open;
    // SpeedButtonClick reports the missing row itself.
    const bool browsing = Query->State() == db::DataSetState::Browse || !Query->Active();
    for (QPushButton* button : {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5})
        button->setEnabled(browsing);
    // Documents and pictures need the edit right as well, which overrides what the loop has just
    // set; note and resume stay open to everyone while browsing.
    SpeedButton2->setEnabled(browsing && Rights.EditRight);
    SpeedButton3->setEnabled(browsing && Rights.EditRight);
    button_status->setEnabled(button_add->isEnabled());
}

void TEmployeeForm::DBGrid1ApplyCellAttr(db::Field* field, ZWCellAttr& attr, bool selected)
{
    (void)field;
    // Rows that match the filter keep the normal look. Others are those whose status was changed
    // after the list was opened.
    if (!Query->Active() || Query->IsEmpty() || Query->FieldByName(u"EMPLOYEE_TYPE"_s)->AsString() == StatusFilter)
        return;
    // A selected row changes only its text colour, which leaves the selection background visible;
    // other rows get a coloured background with black text.
    if (selected) {
        attr.textColor = OtherStatusColour;
    } else {
        attr.brush = OtherStatusColour;
        attr.textColor = Qt::black;
    }
}

void TEmployeeForm::FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName)
{
    // The birthday search asks for month and day and puts its condition on the real
    // EMPLOYEE_BIRTHDAY column, not on the search field's name.
    if (fieldName == u"EMPLOYEE_BIRTHDAY_FIND"_s) {
        PickMonthDayCondition(value, id, u"EMPLOYEE_BIRTHDAY"_s, urStandard);
        return;
    }
    // Covers EMPLOYEE_TEXT_FIELD1 to EMPLOYEE_TEXT_FIELD16. For any other field name the three
    // arguments are left untouched.
    for (int number = 1; number <= 16; ++number)
        if (fieldName == u"EMPLOYEE_TEXT_FIELD%1"_s.arg(number)) {
            PickEmployeeTextField(number, value, id, EmployeeFieldCaptions.value(fieldName));
            return;
        }
}

void TEmployeeForm::Button_OtherClick() { editLayout(); }

// Only a saved change of the definitions resets the users' grid layouts.
void TEmployeeForm::editLayout()
{
    if (!IsAdministrator) {
        ShowWarningBox(u"只有系统管理员才能设置"_s);
        return;
    }
    if (!ShowEmployeeFieldDesigner(QyFieldName, this))
        return;
    // The definitions are read again first, because the columns, field lists and checks below are
    // built from them. Query is closed while the layout is reset and arranged, and reopened last.
    QyFieldName->Close();
    QyFieldName->Open();
    Query->CloseQuery();
    DBGrid1->ResetLayoutAllUsers();
    DBGrid1->SetLayoutApplied(false);
    list_->Arrange();
    refreshLists();
    list_->Open(true);
}

// Creates the window but does not show it. The caller owns the result and must delete it, even
// though this form is its parent.
ZWPopForm* TEmployeeForm::makePopup(EmployeeButton button)
{
    if (button == EmployeeButton::Documents || button == EmployeeButton::Pictures) {
        records::AttachmentListForm* list = button == EmployeeButton::Documents
                                                ? static_cast<records::AttachmentListForm*>(new TSelectEmployeeFileForm(this))
                                                : new TSelectEmployeePictureForm(this);
        list->OwnerDataSet = Query;
        list->Rights = Rights;
        // One right for the lists: adding, editing and deleting go with the add right.
        list->Rights.EditRight = list->Rights.DeleteRight = Rights.AddRight;
        return list;
    }
    records::MemoNoteForm* memo =
        button == EmployeeButton::Resume ? static_cast<records::MemoNoteForm*>(new TSetResumeForm(this)) : new TSetNoteForm(this);
    // The notes get the rights unchanged, unlike the attachment lists, and work on the current row
    // of the list's query.
    memo->OwnerDataSet = Query;
    memo->Rights = Rights;
    return memo;
}

void TEmployeeForm::SpeedButtonClick(EmployeeButton button)
{
    if (list_->CurrentKey().isEmpty()) {
        // Indexed by the button's enum value, as is the array of buttons below: both must keep the
        // order documents, pictures, resume, note.
        const QString messages[] = {u"没有教师记录，不能有教师电子文档"_s, u"没有教师记录,不能有教师图片资料"_s,
                                    u"没有教师记录,不能有教师简历资料"_s, u"没有教师记录,不能有教师附注资料"_s};
        ShowWarningBox(messages[int(button)]);
        return;
    }
    QPushButton* pressed[] = {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5};
    QPushButton* strip = pressed[int(button)];
    // The pressed button is disabled while its window is open, so it cannot open a second one. The
    // unique_ptr deletes the window on closing instead of leaving it to pile up as a child of this
    // form.
    ui::whileDisabled(strip, [&] {
        std::unique_ptr<ZWPopForm> window(makePopup(button));
        ShowPopup(button, *window);
    });
}

bool TEmployeeForm::FillPrintRow()
{
    const QString key = list_->CurrentKey();
    // Cleared before anything can fail, so a false result never leaves the previous employee in
    // the buffer.
    printBuffer_->Clear();
    if (key.isEmpty())
        return false;
    QMap<QString, QByteArray> pictures;
    const QString extension = Query->FieldByName(u"EMPLOYEE_PICTURE"_s)->AsString();
    if (!extension.isEmpty()) {
        const std::optional<QByteArray> photo =
            printedPhoto(records::PhotoStore(records::EmployeePhoto()).Path(key), extension);
        if (!photo) {
            ShowWarningBox(u"图形文件装载过程发生错误"_s);
            return false;
        }
        // An empty array means a format that is not printed: the row is still filled, only without
        // a picture.
        if (!photo->isEmpty())
            pictures.insert(u"EMPLOYEE_PHOTO"_s, *photo);
    }
    QMap<QString, QString> memos;
    // Note and resume are kept in a table of their own and fetched by the employee's key. The key
    // is bound as a parameter; only the two fixed column names are joined into the statement.
    for (const QString& memo : {u"EMPLOYEE_NOTE"_s, u"EMPLOYEE_RESUME"_s})
        memos.insert(memo, SelectValue(db::MainDatabaseName,
                                       u"SELECT "_s + memo + u" FROM ZW_EMPLOYEE_NOTE_TABLE WHERE EMPLOYEE_RECORD_ID = :ID"_s,
                                       {{u"ID"_s, key}}));
    return printBuffer_->Fill(*Query, memos, pictures);
}

void TEmployeeForm::PreparePrint(TSelectPrintTableForm& window, int choice)
{
    const std::vector<records::FieldDefinition> rows = records::DefinitionRows(*QyFieldName, *list_->kind().Catalogue);
    records::FieldLists lists = list_->lists();
    // Choice 1 prints the rows of the list straight from Query; the other choice prints one
    // employee from the buffer.
    if (choice == 1) {
        lists.PrintFields = employees::ListPrintFields(rows);
        records::HandTo(window, employees::ListPrintRequest(), lists, Query, Rights);
        // The workbook takes the named columns only.
        std::erase_if(window.ExcelFields, [](const TExcelFieldName& field) { return field.FieldName.isEmpty(); });
        return;
    }
    const bool filled = FillPrintRow();
    lists.PrintFields = employees::CardPrintFields(rows);
    // When the buffer could not be filled, for want of a row or because the photo failed to load,
    // the window is given the list's query in its place.
    db::DataSet* printed = filled ? QyPrint : static_cast<db::DataSet*>(Query);
    records::HandTo(window, employees::CardPrintRequest(), lists, printed, Rights);
    // The workbook export is offered for the list only, not for a single card.
    window.Button_Excel->setEnabled(false);
}

void TEmployeeForm::button_printClick()
{
    const int choice = AskPrint();
    if (choice == 0)
        return;
    TSelectPrintTableForm window(this);
    PreparePrint(window, choice);
    // Empties the buffer once the print window is done, also when ShowPrint throws. It must not
    // run earlier, since the window prints from that row.
    struct ClearPrintRow {
        records::PrintBuffer& buffer;
        ~ClearPrintRow() { buffer.Clear(); }
    } clear{*printBuffer_};
    ShowPrint(window);
}

void TEmployeeForm::layoutPanels()
{
    const int width = this->width();
    const int height = this->height() - Panel1->y();
    Panel1->setGeometry(0, Panel1->y(), width, height);
    SpeedButton1->setGeometry(0, 0, TreeWidth, StatusHeight);
    ZWTreeView->setGeometry(0, StatusHeight, TreeWidth, height - StatusHeight);
    Panel4->setGeometry(TreeWidth + 2, 0, width - TreeWidth - 2, height);
    // The grid takes what the caption and button bar leave: a height of 448 gives 448 - 24 - 34 =
    // 390, and the bar then starts at 24 + 390 = 414.
    const int gridHeight = height - CaptionHeight - ButtonBarHeight;
    ZW3DLabel1->setGeometry(5, 2, Panel4->width() - 10, CaptionHeight - 4);
    DBGrid1->setGeometry(0, CaptionHeight, Panel4->width(), gridHeight);
    Panel6->setGeometry(0, CaptionHeight + gridHeight, Panel4->width(), ButtonBarHeight);
    // Centres the button strip, rounding an odd remainder up: in a bar 538 wide it starts at (538
    // - 460 + 1) / 2 = 39.
    Panel3->move((Panel6->width() - Panel3->width() + 1) / 2, 0);
}

void TEmployeeForm::resizeEvent(QResizeEvent* event)
{
    TZWDForm::resizeEvent(event);
    // Runs after the base class has handled the event, because the layout starts from Panel1's
    // current top edge.
    layoutPanels();
}

// The window is returned without being shown; showing it is left to the caller.
TEmployeeForm* OpenEmployeeForm(QWidget* owner) { return new TEmployeeForm(owner); }
