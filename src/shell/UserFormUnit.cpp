/*
 * Keeps the program's user accounts and their rights in a window of two pages. The list page binds
 * Query and DS to SYS_USER_TABLE and wraps the button handlers of TZWDForm: adding draws a
 * password, and saving trims the row, opens a transaction as the row is posted and writes the
 * password's hash inside it. The rights page joins the chosen user, group and program into a key
 * for TUserRights, passes clicks on to it and redraws the boxes from its state. FormCreate lays
 * down the field descriptions and statements; FormShow must follow before the buttons are used,
 * because it fills the stamp arrays they index.
 */
#include "UserFormUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/FieldEntry.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/FindSimpleDialogUnit.h"
#include "framework/forms/OwnPrintForm.h"
#include "framework/forms/ZWChildUnit.h"
#include "framework/forms/ZWFormFunUnit.h"
#include "framework/forms/ZWPageControlUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateSql.h"
#include "platform/report/DataSetRows.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/Colour.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "shell/PasswordHashUnit.h"
#include "shell/UserRightsUnit.h"

using namespace Qt::StringLiterals;

namespace {

// What the window reads of a user: never the password hash, which only statements of its own
// read and write, so no grid, report or accessibility reader of the window can reach it.
const QString UserColumns = u"USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, NOTE, CREATE_NAME, CREATE_DATE, EDIT_NAME, EDIT_DATE"_s;
const QString UsersSql = u"SELECT "_s + UserColumns + u" FROM SYS_USER_TABLE"_s;
const QString AllUsersSql = UsersSql + u" ORDER BY USE_ID"_s;
// The head ends in a space and FindOrder begins with one, so the dialog's condition goes between
// them as it stands. Both searches and the full list start from UsersSql and so yield the same
// columns.
const QString FindHead = UsersSql + u" WHERE "_s;
const QString FindOrder = u" ORDER BY USE_ID"_s;
const QString Active = u"有效"_s;
const QString Stopped = u"停用"_s;

template <typename Edit>
Edit* boundEdit(QWidget* parent, const char* name, TZWDataSource* source, const QString& field, QRect geometry)
{
    auto* edit = new Edit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetDataSource(source);
    edit->SetDataField(field);
    edit->setGeometry(geometry);
    return edit;
}

// Placed from the buddy's geometry, which must therefore be set first: for an edit at x = 80 the
// label runs from 10 to 76, leaving a gap of 4.
QLabel* caption(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    label->setGeometry(buddy->x() - 70, buddy->y(), 66, buddy->height());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// ZWChild is dereferenced in the initialiser list, so it must exist before this window is made.
TUserForm::TUserForm(QWidget* owner) : TZWDForm(owner), rights_(std::make_unique<TUserRights>(*ZWChild))
{
    setObjectName(u"UserForm"_s);
    setWindowTitle(u"用户管理"_s);
    PageControl1 = ui::placed<TZWPageControl>(Panel1, "PageControl1", {0, 0, 760, 448});
    auto* usersPage = new QWidget;
    auto* rightsPage = new QWidget;
    PageControl1->addTab(usersPage, u"用户列表"_s);
    PageControl1->addTab(rightsPage, u"用户权限"_s);

    DBGrid1 = ui::placed<TZWNDBGrid>(usersPage, "DBGrid1", {4, 4, 744, 300});
    DBGrid1->SetDataSource(DS);
    ZWDBEdit1 = boundEdit<TZWDBEdit>(usersPage, "ZWDBEdit1", DS, u"USE_ID"_s, {80, 316, 120, 21});
    ZWDBEdit2 = boundEdit<TZWDBEdit>(usersPage, "ZWDBEdit2", DS, u"USE_NAME"_s, {290, 316, 160, 21});
    ZWDBComboBox1 = boundEdit<TZWDBComboBox>(usersPage, "ZWDBComboBox1", DS, u"STOP_RIGHT"_s, {540, 316, 100, 21});
    ZWDBEdit3 = boundEdit<TZWDBEdit>(usersPage, "ZWDBEdit3", DS, u"NOTE"_s, {80, 344, 560, 21});
    ZWDBEdit1->SetMaxLength(6);
    ZWDBEdit2->SetMaxLength(20);
    ZWDBEdit3->SetMaxLength(30);
    caption(usersPage, u"用户编号"_s, ZWDBEdit1);
    caption(usersPage, u"用户姓名"_s, ZWDBEdit2);
    caption(usersPage, u"用户状态"_s, ZWDBComboBox1);
    caption(usersPage, u"备注"_s, ZWDBEdit3);

    ZWDBListBoxUser = ui::placed<QListWidget>(rightsPage, "ZWDBListBoxUser", {4, 4, 150, 410});
    ZWDBComboBoxCompose = ui::placed<TZWComboBox>(rightsPage, "ZWDBComboBoxCompose", {164, 4, 200, 22});
    ZWDBListBoxProgram = ui::placed<QListWidget>(rightsPage, "ZWDBListBoxProgram", {164, 32, 200, 382});
    RightsPanel = ui::placed<QWidget>(rightsPage, "RightsPanel", {376, 4, 370, 410});
    // Captions, boxes and the Boxes array of TUserRights go together by index; reordering one of
    // them would attach a right to the wrong box.
    const char16_t* boxCaptions[] = {u" 编辑", u" 浏览", u" 打印", u" 审核", u" 资料"};
    QCheckBox** boxes[] = {&CB1, &CB2, &CB3, &CB4, &CB5};
    for (int i = 0; i < TUserRights::BoxCount; ++i) {
        auto* check = ui::placed<QCheckBox>(RightsPanel, QStringLiteral("CB%1").arg(i + 1).toLatin1().constData(),
                                            {16, 12 + 28 * i, 120, 20});
        check->setText(QString::fromUtf16(boxCaptions[i]));
        ui::connectGuarded(check, &QCheckBox::clicked, this, [this, i] { CBClick(i); });
        *boxes[i] = check;
    }
    // Hidden but still made: box() and showRights run through every index up to BoxCount, and
    // taking it out would shift CB5 onto index 3.
    CB4->hide();
    SpeedButton3 = ui::placed<QPushButton>(RightsPanel, "SpeedButton3", {16, 160, 75, 24});
    SpeedButton3->setText(u"全选"_s);
    SpeedButton4 = ui::placed<QPushButton>(RightsPanel, "SpeedButton4", {100, 160, 75, 24});
    SpeedButton4->setText(u"反选"_s);
    auto* note = ui::placed<QLabel>(RightsPanel, "Label1", {16, 200, 340, 60});
    note->setWordWrap(true);
    note->setText(u"有资料权限的操作人员可以提取和浏览电子文档和图片资料，有编辑和资料权限的可以保存和删除电子文档和图片资料。"_s);

    ui::connectGuarded(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    ui::connectGuarded(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    // itemClicked follows the user's click only, so clearing and refilling the lists in code does
    // not run these handlers.
    ui::connectGuarded(ZWDBListBoxUser, &QListWidget::itemClicked, this, [this] { ZWDBListBoxUserClick(); });
    ui::connectGuarded(ZWDBListBoxProgram, &QListWidget::itemClicked, this, [this] { ZWDBListBoxProgramClick(); });
    // activated, unlike currentIndexChanged, is not sent when code sets the index, as FormShow
    // does at its end.
    ui::connectGuarded(ZWDBComboBoxCompose, qOverload<int>(&QComboBox::activated), this,
                       [this] { ZWDBComboBoxComposeClick(); });
    // Connected after both addTab calls, because the first tab put into an empty QTabWidget
    // already changes its current index.
    ui::connectGuarded(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    DS->OnStateChange = [this] { DSStateChange(); };
    Query->BeforePost = [this](db::DataSet&) { QueryBeforePost(); };
    DBGrid1->OnApplyCellAttr = [this](QWidget*, db::Field* field, ZWCellAttr& attr, QStyle::State state) {
        DBGrid1ApplyCellAttr(field, attr, state & QStyle::State_Selected);
    };
    FindDialog = new TFindSimpleFormDialog(this);
    // Comes last, since it uses the edits, the grid, the page control and the search dialog made
    // above.
    FormCreate();
}

// Defined here, where TUserRights is a complete type, which the unique_ptr needs in order to
// delete it.
TUserForm::~TUserForm() = default;

void TUserForm::FormCreate()
{
    TZWDForm::FormCreate();
    // The same nine columns as UserColumns, in the same order. The list feeds the grid, the search
    // dialog and the generated write statements, so a new column belongs in both places. The
    // password column is in neither, which keeps the generated statements off it.
    fieldsData_ = TFieldsDataArray{
        FieldEntry(u"USE_ID"_s, u"用户编号"_s, u"C"_s).Required().Find(u"T"_s),
        FieldEntry(u"USE_NAME"_s, u"用户姓名"_s, u"C"_s).Required().Find(u"T"_s),
        FieldEntry(u"SYS_USER"_s, u"是否系统用户"_s, u"C"_s).Shown(false).Width(-1),
        FieldEntry(u"STOP_RIGHT"_s, u"用户状态"_s, u"C"_s).Required().Find(u"B"_s).Values(u"有效;停用"_s),
        FieldEntry(u"NOTE"_s, u"备注"_s, u"C"_s),
        FieldEntry(u"CREATE_NAME"_s, u"建档人员"_s, u"C"_s),
        FieldEntry(u"CREATE_DATE"_s, u"建档日期"_s, u"D"_s),
        FieldEntry(u"EDIT_NAME"_s, u"修改人员"_s, u"C"_s),
        FieldEntry(u"EDIT_DATE"_s, u"修改日期"_s, u"D"_s),
    };
    checkData_ = TCheckDataArray{DuplicateCheck(u"SYS_USER_TABLE"_s, u"USE_ID"_s, u"用户编号重复"_s),
                                 DuplicateCheck(u"SYS_USER_TABLE"_s, u"USE_NAME"_s, u"用户名称重复"_s)};
    // Goes by the order of the two checks above: index 0 is the id and leads to ZWDBEdit1, index 1
    // the name and leads to ZWDBEdit2.
    for (int i = 0; i < checkData_.count(); ++i)
        checkData_[i].FocusControl = i == 0 ? static_cast<QWidget*>(ZWDBEdit1) : ZWDBEdit2;
    Query->SetFieldsData(fieldsData_);
    Query->SetCheckData(checkData_);
    DBGrid1->SetFieldsData(fieldsData_);
    ZWDBComboBox1->addItems({Active, Stopped});
    FindDialog->SetFieldsData(fieldsData_);
    FindDialog->AllDataSql = AllUsersSql;
    // Naming the table makes its statement "SELECT * FROM" the table: the columns come after.
    Query->SetTableName(u"SYS_USER_TABLE"_s);
    Query->SQL() = QStringList{UsersSql};
    setUpdateStatements();
    PageControl1->DataSources[0] = DS;
    PageControl1->HookChanging();
    rights_->Cancel();
    showRights();
}

// The cached row is written by the user id it was read with.
void TUserForm::setUpdateStatements()
{
    QStringList columns;
    for (const TFieldsData& f : fieldsData_)
        columns << f.FieldName;
    // The id never changes after creation: the rights and layouts are stored under it.
    UpdateSQL1->Generate(u"SYS_USER_TABLE"_s, columns, {u"USE_ID"_s}, db::KeyColumn::Kept);
}

void TUserForm::FormShow()
{
    TZWDForm::FormShow();
    FindDialog->ColorOnFocus = FocusColor;
    FindDialog->ColorNotOnFocus = EditColor;
    // Only administrators open this window: it grants itself the changes and the print.
    Rights.AddRight = Rights.EditRight = Rights.DeleteRight = Rights.PrintRight = true;
    DS->RightAdd = DS->RightEdit = DS->RightDelete = DS->RightPrint = true;
    DS->ApplyRights();
    // refreshStamps writes the first two entries by index, so the name must stay at 0 and the date
    // at 1. A new user starts active and as an ordinary user; the window offers no edit for
    // SYS_USER.
    insertData_ = TInsertDataArray{
        {.FieldName = u"CREATE_NAME"_s, .Caption = u"建档人员"_s, .Value = CurrentUserName, .Kind = u"A"_s},
        {.FieldName = u"CREATE_DATE"_s, .Caption = u"建档日期"_s, .Value = TodayText, .Kind = u"A"_s},
        {.FieldName = u"STOP_RIGHT"_s, .Caption = u"用户状态"_s, .Value = Active, .Kind = u"A"_s},
        {.FieldName = u"SYS_USER"_s, .Caption = u"是否系统用户"_s, .Value = u"否"_s, .Kind = u"A"_s},
    };
    // Indexed by refreshStamps too: name at 0, date at 1.
    editData_ = TEditDataArray{{.FieldName = u"EDIT_NAME"_s, .Value = CurrentUserName},
                               {.FieldName = u"EDIT_DATE"_s, .Value = TodayText}};
    Query->SetInsertData(insertData_);
    Query->SetEditData(editData_);
    Query->OpenQuery();
    PageControl1->setCurrentIndex(0);
    // Called outright because setCurrentIndex sends no signal when the first page is already the
    // current one.
    PageControl1Change();
    // PageControl1Change refills the user list only on the rights page, so the first filling is
    // done here.
    fillUsers();
    // The name is what the box shows; the id travels as the item's data and is read back by
    // currentGroupId.
    auto groups = OpenSql(db::MainDatabaseName, u"SELECT COMPOSE_ID, COMPOSE_NAME FROM SYS_COMPOSE_TABLE ORDER BY COMPOSE_ID"_s);
    for (groups->First(); !groups->Eof(); groups->Next())
        ZWDBComboBoxCompose->addItem(groups->FieldByName(u"COMPOSE_NAME"_s)->AsString(),
                                     groups->FieldByName(u"COMPOSE_ID"_s)->AsString());
    // A combo box selects its first item as soon as it gets one. Undone here, since the program
    // list is still empty and no group has been chosen.
    ZWDBComboBoxCompose->setCurrentIndex(-1);
}

void TUserForm::FormClose()
{
    TZWDForm::FormClose();
    // Failures are passed over: the next close tries again.
    RemoveRowsOfDeletedUsers(db::MainDatabaseName);
}

void TUserForm::PageControl1Change()
{
    const bool list = PageControl1->currentIndex() == 0;
    for (QToolButton* button : {button_add, button_edit, button_delete, button_print, button_find})
        button->setEnabled(list);
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    // Read again on each entry to the rights page, so users added, renamed or deleted on the list
    // page show correctly there.
    if (!list)
        fillUsers();
}

void TUserForm::DSStateChange()
{
    const auto state = Query->State();
    const bool editing = state == db::DataSetState::Edit || state == db::DataSetState::Insert;
    ZWChild->Options = editing ? TMoveOptions(moEnter) : TMoveOptions(moEnter | moUpDn);
}

// Runs twice in a save: called by button_saveClick before the checks, when rowWrite_ is still null
// and only the trimming happens, and again as Query's BeforePost, when rowWrite_ points to an
// empty optional and the transaction is opened. A post made outside a save opens none.
void TUserForm::QueryBeforePost()
{
    // A new user's id is stored in upper case; an existing id is left exactly as stored.
    const bool inserting = Query->State() == db::DataSetState::Insert;
    if (rowWrite_ && !*rowWrite_)
        rowWrite_->emplace(db::Database::named(db::MainDatabaseName));
    // For a new user " ab1 " becomes "AB1"; for an existing one the id is skipped and only the
    // name is trimmed.
    for (const QString& name : {u"USE_ID"_s, u"USE_NAME"_s}) {
        if (name == u"USE_ID"_s && !inserting)
            continue;
        db::Field* field = Query->FieldByName(name);
        QString value = field->AsString().trimmed();
        if (name == u"USE_ID"_s)
            value = value.toUpper();
        // Trimming and upper-casing twice gives the same text, so the second run of a save finds
        // equal values and leaves the fields alone.
        if (value != field->AsString())
            field->SetAsString(value);
    }
}

// The field is not looked at, so all cells of an administrator's row are coloured alike. The test
// reads the row Query stands on at the time of the call; cells of other users keep the grid's own
// look.
void TUserForm::DBGrid1ApplyCellAttr(db::Field*, ZWCellAttr& attr, bool selected)
{
    if (!Query->Active() || Query->IsEmpty() || Query->FieldByName(u"SYS_USER"_s)->AsString() != u"是"_s)
        return;
    // A selected row changes its text colour only and keeps the brush of the selection, so it can
    // still be told from the rest.
    if (selected) {
        attr.textColor = ui::fromBgr(15138790);
        return;
    }
    attr.brush = ui::fromBgr(14090184);
    attr.textColor = Qt::black;
}

// The stamps name today's date even when the window has been open since an earlier day.
void TUserForm::refreshStamps()
{
    // Must come first: TodayText is read just below.
    RefreshToday();
    insertData_[0].Value = CurrentUserName;
    insertData_[1].Value = TodayText;
    editData_[0].Value = CurrentUserName;
    editData_[1].Value = TodayText;
}

// False for a closed or empty query, so callers may ask without checking first.
bool TUserForm::currentIsAdministrator() const
{
    return Query->Active() && !Query->IsEmpty() && Query->FieldByName(u"SYS_USER"_s)->AsString() == u"是"_s;
}

void TUserForm::button_addClick()
{
    // Every new user gets a password of their own, shown once and stored only as its hash.
    password_ = NewInitialPassword();
    refreshStamps();
    // Takes back the lock button_editClick put on the id, which would otherwise still hold for the
    // new row.
    ZWDBEdit1->SetReadOnly(false);
    ZWDBEdit1->SetLookColors(EditColor, FocusColor);
    TZWDForm::button_addClick();
    // Taken from the state reached, not from the click: if the base handler did not open an
    // insert, a later save must not treat the row as a new user's.
    newUser_ = Query->State() == db::DataSetState::Insert;
    // The new user's id is typed first.
    if (newUser_)
        ZWDBEdit1->setFocus();
}

void TUserForm::button_editClick()
{
    refreshStamps();
    TZWDForm::button_editClick();
    // Locked only once the edit has really begun; a refused edit leaves the field as it was.
    if (Query->State() == db::DataSetState::Edit) {
        ZWDBEdit1->SetReadOnly(true);
        ZWDBEdit1->SetLookColor(BrowseColor);
    }
}

void TUserForm::button_saveClick()
{
    // Trimmed before the checks and the write, so that both see the stored values.
    if (Query->State() == db::DataSetState::Insert || Query->State() == db::DataSetState::Edit)
        QueryBeforePost();
    // The save is not given up over this: the status goes back to 有效 in both the row and the box,
    // and the other changes are still stored.
    if (currentIsAdministrator() && ZWDBComboBox1->currentText() == Stopped) {
        ShowWarningBox(u"该用户是系统管理员,不能被停用"_s);
        Query->FieldByName(u"STOP_RIGHT"_s)->SetAsString(Active);
        ZWDBComboBox1->setCurrentText(Active);
    }
    // A new user's row and its password hash are stored together. The transaction opens as the
    // row is written (QueryBeforePost), after the checks, so no refusal is shown while it holds
    // the database.
    std::optional<db::Transaction> write;
    rowWrite_ = &write;
    // rowWrite_ points at a local variable. The guard clears it on every way out, exceptions
    // included, and being declared after the optional it runs before that is destroyed.
    const auto forget = qScopeGuard([this] { rowWrite_ = nullptr; });
    TZWDForm::button_saveClick();
    // A refused insert stays open: its password is shown when it is finally stored.
    if (Query->State() == db::DataSetState::Insert)
        return;
    // Read from left to right: an edited user needs no hash and counts as stored at once; for a
    // new user whose row opened the transaction, the outcome of storePassword decides.
    const bool stored = !newUser_ || !write || storePassword(write);
    // After a failed hash the optional has already been emptied by storePassword, so there is
    // nothing to commit.
    if (stored && write)
        write->commit();
    // Shown after the commit, so the box does not keep the transaction open while the user writes
    // the password down.
    if (stored && newUser_)
        ShowWarningBox(u"新用户的口令是: "_s + password_ + u" "_s);
    newUser_ = false;
    // The plain text is not kept beyond the save; from here on only the hash remains.
    password_.clear();
}

// False when the hash cannot be written: the new row goes back with it and the list is read
// again, so that it shows no user the table does not hold.
bool TUserForm::storePassword(std::optional<db::Transaction>& write)
{
    try {
        db::Statement update(db::Database::named(db::MainDatabaseName),
                             u"UPDATE SYS_USER_TABLE SET USE_PASSWORD = :HASH WHERE USE_ID = :USE_ID"_s);
        update.bind(u"HASH"_s, HashPassword(password_));
        // Read from the row after it was posted, so this is the trimmed, upper-case id the table
        // holds and not the text as typed.
        update.bind(u"USE_ID"_s, Query->FieldByName(u"USE_ID"_s)->AsString());
        update.execute();
        return true;
    } catch (const db::Error& error) {
        // Undone before the query is reopened; read the other way round, the list would still
        // contain the withdrawn row.
        write.reset();
        Query->CloseQuery();
        Query->OpenQuery();
        // An empty text means the code is not one of the storage errors, and the general message
        // is shown instead.
        const QString storage = db::storageErrorText(error.code());
        ShowWarningBox(storage.isEmpty() ? u"数据保存过程发生错误"_s : storage);
        return false;
    }
}

void TUserForm::button_cancelClick()
{
    TZWDForm::button_cancelClick();
    // If the insert is still open after the base handler, its password must stay, as a later save
    // will need it.
    if (Query->State() != db::DataSetState::Insert) {
        newUser_ = false;
        password_.clear();
    }
}

void TUserForm::button_deleteClick()
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    if (currentIsAdministrator()) {
        ShowWarningBox(u"该用户是系统管理员，不能被删除"_s);
        return;
    }
    // Taken before the delete, after which Query no longer stands on this user.
    const QString userId = Query->FieldByName(u"USE_ID"_s)->AsString();
    TZWDForm::button_deleteClick();
    const QVariantMap key{{u"USE_ID"_s, userId}};
    // The base handler's outcome is not reported here, so the table is asked whether the user is
    // gone. If the row is still there, for instance after a declined delete, the rights stay as
    // well.
    if (SelectValue(db::MainDatabaseName, u"SELECT USE_ID FROM SYS_USER_TABLE WHERE USE_ID = :USE_ID"_s, key).isEmpty())
        ExecSql(db::MainDatabaseName, u"DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = :USE_ID"_s, key);
}

void TUserForm::button_findClick()
{
    if (!FindDialog->Execute())
        return;
    RunFindQuery(*Query, FindDialog->GetAllData() ? AllUsersSql : FindHead + FindDialog->GetWhereText() + FindOrder);
}

// ---- the user list report

namespace {

// The report's columns: field, head, width in millimetres; the workbook's head of the date
// column differs.
struct ReportColumn {
    const char16_t* field;
    const char16_t* caption;
    const char16_t* excelCaption;
    qreal width;
};

// The widths add up to 25 + 40 + 20 + 70 + 30 = 185 mm, the width of the title and the right edge
// of the footer; a changed column should keep that sum.
constexpr ReportColumn UserReportColumns[] = {
    {u"USE_ID", u"用户编号", u"用户编号", 25},   {u"USE_NAME", u"用户姓名", u"用户姓名", 40},
    {u"STOP_RIGHT", u"用户状态", u"用户状态", 20}, {u"NOTE", u"备注", u"备注", 70},
    {u"CREATE_DATE", u"注册日期", u"建档日期", 30},
};

report::Element reportText(report::ElementKind kind, const QString& text, QRectF rect, const QFont& font,
                           Qt::Alignment alignment = Qt::AlignCenter)
{
    return {kind, text, rect, alignment, font, false};
}

} // namespace

// Any language code other than GB, an empty one included, gets the second font.
QFont TUserForm::ReportFont()
{
    return LanguageCode == u"GB"_s ? QFont(u"宋体"_s, 10) : QFont(u"新細明體"_s, 11);
}

report::ListReport* TUserForm::MakeUserReport(db::DataSet& users, QObject* owner)
{
    auto* report = new report::ListReport(owner);
    report->setTitle(u"用户列表"_s);
    const QFont font = ReportFont();
    // A copy, so the larger size stays with the title and the footer keeps the plain font.
    QFont titleFont = font;
    titleFont.setPointSize(16);
    using report::BandKind;
    using report::ElementKind;
    report->band(BandKind::Title) = {16, {reportText(ElementKind::Label, u"用户列表"_s, {0, 0, 185, 14}, titleFont)}};
    report->band(BandKind::ColumnHeader).height = 8;
    // The padding below goes by this height: 38 rows of 6 mm fill 228 mm, and with title 16, head
    // 8 and footer 8 the page comes to 260 mm. A new height calls for a new row count.
    report->band(BandKind::Detail).height = 6;
    for (const ReportColumn& column : UserReportColumns)
        report->addColumn(QString::fromUtf16(column.caption), QString::fromUtf16(column.field), column.width);
    // Both page elements are of the same kind; the placeholder tells them apart, %2 being the
    // number of pages and %1 the current page.
    report->band(BandKind::PageFooter) = {
        8,
        {reportText(ElementKind::PageNumber, u"共:%2页"_s, {0, 1, 40, 6}, font, Qt::AlignLeft | Qt::AlignVCenter),
         reportText(ElementKind::PageNumber, u"第:%1页"_s, {70, 1, 40, 6}, font),
         reportText(ElementKind::Label, u"打印日期:"_s + TodayText, {125, 1, 60, 6}, font,
                    Qt::AlignRight | Qt::AlignVCenter)}};
    // Short lists are padded with empty rows to a full page.
    report->setMinimumDetailRows(38);
    auto* rows = new report::DataSetRows(users);
    // Tied to the report's life: destroyed is sent from the QObject destructor, so the rows are
    // still there while the report's own destructor runs.
    connect(report, &QObject::destroyed, [rows] { delete rows; });
    report->setRows(rows);
    return report;
}

void TUserForm::button_printClick()
{
    if (!Query->Active())
        return;
    auto* preview = new TPrevForm;
    // The preview is shown without waiting and deletes itself when closed; the report is its child
    // and goes with it.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    PrevForm = preview;
    // Prints what Query holds at this moment, so after a search the report lists the users found,
    // not all of them.
    report::ListReport* report = MakeUserReport(*Query, preview);
    report->prepare();
    preview->Button_Excel->setVisible(true);
    preview->ZWExcel->DataSet = Query;
    preview->ZWExcel->ReportName = report->title();
    for (const ReportColumn& column : UserReportColumns)
        preview->ExcelFields.push_back(
            {QString::fromUtf16(column.field), {}, QString::fromUtf16(column.excelCaption)});
    preview->OwnQRPre->setReport(report);
    preview->show();
}

// ---- rights page

void TUserForm::fillUsers()
{
    ZWDBListBoxUser->clear();
    userIds_.clear();
    // A query of its own rather than Query, so every user is listed even while the list page shows
    // a search result. userIds_ runs parallel to the rows of the list, so both must be filled
    // together.
    auto users = OpenSql(db::MainDatabaseName, u"SELECT USE_ID, USE_NAME FROM SYS_USER_TABLE ORDER BY USE_ID"_s);
    for (users->First(); !users->Eof(); users->Next()) {
        userIds_ << users->FieldByName(u"USE_ID"_s)->AsString();
        ZWDBListBoxUser->addItem(users->FieldByName(u"USE_NAME"_s)->AsString());
    }
    userClicked_ = false;
    rights_->Cancel();
    showRights();
}

QString TUserForm::currentUserId() const
{
    const int row = ZWDBListBoxUser->currentRow();
    // A list can have a current row that is not selected; that counts as no user, as does a row
    // outside userIds_.
    return row >= 0 && row < userIds_.size() && ZWDBListBoxUser->currentItem()->isSelected() ? userIds_[row] : QString();
}

// With no group chosen the item data is invalid and turns into an empty text.
QString TUserForm::currentGroupId() const { return ZWDBComboBoxCompose->currentData().toString(); }

QString TUserForm::currentProgramId() const
{
    const int row = ZWDBListBoxProgram->currentRow();
    return row >= 0 && row < programIds_.size() ? programIds_[row] : QString();
}

void TUserForm::ZWDBListBoxUserClick()
{
    userClicked_ = true;
    // Moves the list page along to the user clicked here.
    if (const QString id = currentUserId(); !id.isEmpty() && Query->Active())
        Query->Locate(u"USE_ID"_s, id);
    CheckSelect();
}

void TUserForm::ZWDBListBoxProgramClick()
{
    programClicked_ = true;
    CheckSelect();
}

void TUserForm::ZWDBComboBoxComposeClick()
{
    ZWDBListBoxProgram->clear();
    programIds_.clear();
    // Forgotten so that the next program clicked differs from the stored key and is loaded.
    programKey_.clear();
    if (currentGroupId().isEmpty()) {
        checked_cancel();
        return;
    }
    // The id passes through an integer, so only a number enters the statement; a text that is not
    // a number becomes 0.
    auto programs = OpenSql(db::MainDatabaseName,
                            u"SELECT PROGRAM_ID, PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = "_s
                                + QString::number(currentGroupId().toInt()) + u" ORDER BY PROGRAM_ID"_s);
    for (programs->First(); !programs->Eof(); programs->Next()) {
        programIds_ << programs->FieldByName(u"PROGRAM_ID"_s)->AsString();
        ZWDBListBoxProgram->addItem(programs->FieldByName(u"PROGRAM_NAME"_s)->AsString());
    }
    // The program list is new: nothing is chosen in it until it is clicked.
    checked_cancel();
}

void TUserForm::CheckSelect()
{
    // Waits until both lists have been clicked, in whichever order.
    if (!userClicked_ || !programClicked_)
        return;
    // programClicked_ stays set when another group is chosen, though the new program list has no
    // current row yet. A click on a user at that point ends here and cancels instead of loading an
    // empty program id.
    if (currentUserId().isEmpty() || currentProgramId().isEmpty()) {
        checked_cancel();
        return;
    }
    if (currentUserId() == userKey_ && currentGroupId() == groupKey_ && currentProgramId() == programKey_)
        return;
    userKey_ = currentUserId();
    groupKey_ = currentGroupId();
    programKey_ = currentProgramId();
    checked_enabled();
}

void TUserForm::checked_enabled()
{
    const QString message = rights_->Load(userKey_, groupKey_, programKey_);
    // Drawn before the warning, so the boxes already show the loaded state while the message is
    // open.
    showRights();
    if (!message.isEmpty())
        ShowWarningBox(message);
}

void TUserForm::checked_cancel()
{
    rights_->Cancel();
    showRights();
}

// The index must lie between 0 and 4; it is not checked.
QCheckBox* TUserForm::box(int index) const
{
    QCheckBox* const boxes[] = {CB1, CB2, CB3, CB4, CB5};
    return boxes[index];
}

void TUserForm::showRights()
{
    // Marks the changes below as the program's own, so CBClick does not take them for a user's
    // choice and write them back.
    updating_ = true;
    // Disabling the panel also disables the two buttons for all and inverse, which are its
    // children.
    RightsPanel->setEnabled(!rights_->Locked);
    for (int i = 0; i < TUserRights::BoxCount; ++i) {
        box(i)->setEnabled(rights_->Boxes[i].Enabled);
        box(i)->setChecked(rights_->Boxes[i].Checked);
    }
    updating_ = false;
}

void TUserForm::CBClick(int index)
{
    // By the time of the signal the box has already turned, so isChecked() is the state the user
    // wants.
    if (!updating_)
        rightsWritten(rights_->Click(index, box(index)->isChecked()));
}

void TUserForm::SpeedButton3Click() { rightsWritten(rights_->SelectAll()); }

void TUserForm::SpeedButton4Click() { rightsWritten(rights_->Invert()); }

void TUserForm::rightsWritten(bool written)
{
    // Redrawn whether or not the write succeeded: after a failure the boxes show what rights_
    // holds and not what was clicked. It comes before the warning for the same reason as in
    // checked_enabled.
    showRights();
    if (!written)
        ShowWarningBox(u"权限保存过程发生错误"_s);
}
