// The value-list editor.
#include "SelectEditFormUnit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

#include "framework/data/FieldEntry.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Guarded.h"

namespace {

// Lets the user browse, search and edit one column of a table and pick a value from it. SetupTable
// has to run before the window is shown, because FormShow opens the query with the SQL built
// there; CurrentValue gives the choice afterwards. The edits are filled by hand: ShowCurrentValue
// copies the row's value out, and button_saveClick writes the typed text back. Whether the query
// is in its edit or insert state governs the window: DSStateChange swaps the two edits and locks
// the grid, and done refuses to close.
QPushButton* button(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* push = new QPushButton(text, parent);
    push->setObjectName(QLatin1String(name));
    push->setGeometry(left, top, 65, 23);
    push->setFocusPolicy(Qt::TabFocus);
    // Enter belongs to the search edit; it never presses a button.
    push->setAutoDefault(false);
    return push;
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* line = new QLineEdit(parent);
    line->setObjectName(QLatin1String(name));
    // Both edits get this same place and lie on top of each other; DSStateChange raises the one in
    // use.
    line->setGeometry(112, 216, 284, 21);
    return line;
}

void colour(QWidget* widget, const QColor& base)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, base);
    widget->setPalette(palette);
}

TInsertData constantRule(const QString& name, const QString& value)
{
    TInsertData rule;
    rule.FieldName = name;
    rule.Value = value;
    rule.Kind = QStringLiteral("A");
    return rule;
}

TEditData editRule(const QString& name, const QString& value)
{
    TEditData rule;
    rule.FieldName = name;
    rule.Value = value;
    return rule;
}

} // namespace

TSelectEditForm::TSelectEditForm(QWidget* parent) : ui::SetUpDialog(parent)
{
    setObjectName(QStringLiteral("SelectEditForm"));
    setFixedSize(404, 293);

    Query = new TZWQuery(this);
    Query->SetName(QStringLiteral("Query"));
    // Its statements are generated in SetupTable, once the table and column are known.
    UpdateSQL1 = new db::UpdateSql(this);
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    Query->SetCachedUpdates(true);
    Query->SetRequestLive(true);
    Query->SetUpdateObject(UpdateSQL1);
    Query->SetParamCheck(false);
    Query->ActiveControl = QStringLiteral("ZWDBEdit1");
    Query->SetDatabaseName(db::MainDatabaseName);
    Query->SqlType = SqlType;
    Query->AlwaysShadowWrite = true;
    DS = new TZWDataSource(this);
    DS->setObjectName(QStringLiteral("DS"));
    DS->SetDataSet(Query);
    DS->ActiveColor = true;

    DBGrid = new QTableView(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setGeometry(8, 8, 388, 200);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->verticalHeader()->setDefaultSectionSize(18);
    GridModel = new db::DataSetModel(DS, this);
    DBGrid->setModel(GridModel);
    colour(DBGrid, BrowseColor);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(4, 218, 104, 17);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ZWDBEdit1 = edit(this, "ZWDBEdit1");
    colour(ZWDBEdit1, BrowseColor);
    ZWEdit1 = edit(this, "ZWEdit1");
    ZWEdit1->setProperty("Tag", 4);
    // Blue comes first in this notation: blue 0x2F, green and red 0xFF, a yellow that sets the
    // search edit apart.
    colour(ZWEdit1, ui::fromBgr(0x2FFFFF));

    button_add = button(this, "button_add", QStringLiteral("增加[F5]"), 8, 242);
    button_edit = button(this, "button_edit", QStringLiteral("编辑[F6]"), 86, 242);
    button_delete = button(this, "button_delete", QStringLiteral("删除[F7]"), 164, 242);
    button_save = button(this, "button_save", QStringLiteral("保存[F8]"), 242, 242);
    button_cancel = button(this, "button_cancel", QStringLiteral("取消[F9]"), 320, 242);
    button_All = button(this, "button_All", QStringLiteral("全部数据"), 86, 267);
    button_ok = button(this, "button_ok", QStringLiteral("确定[F3]"), 164, 267);
    button_close = button(this, "button_close", QStringLiteral("关闭[F12]"), 242, 267);
    DS->Button_Add = button_add;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Close = button_close;
    DS->Button_Find = button_All;
    DS->OnStateChange = [this] { DSStateChange(); };

    // button_close is not in this table because it goes straight to reject, which ends in done
    // like the other ways out.
    const std::pair<QPushButton*, void (TSelectEditForm::*)()> handlers[] = {
        {button_add, &TSelectEditForm::button_addClick},       {button_edit, &TSelectEditForm::button_editClick},
        {button_delete, &TSelectEditForm::button_deleteClick}, {button_save, &TSelectEditForm::button_saveClick},
        {button_cancel, &TSelectEditForm::button_cancelClick}, {button_All, &TSelectEditForm::button_AllClick},
        {button_ok, &TSelectEditForm::button_okClick},
    };
    for (const auto& [push, handler] : handlers)
        ui::connectGuarded(push, &QPushButton::clicked, this, handler);
    connect(button_close, &QPushButton::clicked, this, &QDialog::reject);
    ui::connectGuarded(ZWEdit1, &QLineEdit::returnPressed, this, [this] { ZWEdit1Search(); });
    // A double click confirms like button_ok, except that an empty list is ignored without the
    // warning.
    ui::connectGuarded(DBGrid, &QTableView::doubleClicked, this, [this] {
        if (!Query->IsEmpty())
            button_okClick();
    });
    // The model leads and the grid follows: the data set's row is selected in the view, and the
    // edits take its value. Row -1 selects nothing but still refreshes them.
    ui::connectGuarded(GridModel, &db::DataSetModel::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            DBGrid->selectRow(row);
        ShowCurrentValue();
    });
    ui::connectGuarded(DBGrid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // A click has to be passed on to the model, since selecting a line in the view alone does
        // not move the data set. During an edit the row must stay where it is.
        if (!Editing())
            GridModel->setCurrentRow(index.row());
    });

    // The first entry is the edited column and must stay first: SetupTable fills in its name and
    // caption by index 0.
    fieldsData_ = TFieldsDataArray{
        FieldEntry({}, {}, QStringLiteral("C")).Required(),
        FieldEntry(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C")),
        FieldEntry(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D")),
        FieldEntry(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C")),
        FieldEntry(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D")),
    };
    Query->SetFieldsData(fieldsData_);

    installEventFilter(this);
    // Runs after all controls exist, so that the function keys work whichever of them has the
    // focus.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

TSelectEditForm::~TSelectEditForm()
{
    // The callback works on this window's members and controls, so it is removed before closing
    // the query can change the state.
    DS->OnStateChange = nullptr;
    // An exception leaving a destructor would end the program.
    try {
        Query->CloseQuery();
    } catch (...) {
        // A window going away has no one left to tell.
    }
}

void TSelectEditForm::SetupTable(const QString& fieldName, const QString& caption, const QString& tableName)
{
    caption_ = caption;
    fieldName_ = fieldName;
    tableName_ = tableName;
    // Kept so that button_AllClick can return to the full list after a search. The names are
    // joined in unquoted and must be plain identifiers.
    baseSql_ = QStringLiteral("SELECT *  FROM ") + tableName + QStringLiteral(" ORDER BY ") + fieldName;
    Query->SetTableName(tableName);
    Query->SQL() = QStringList{baseSql_};
    fieldsData_[0].FieldName = fieldName;
    fieldsData_[0].Caption = caption;

    // The table must have the four stamp columns beside the value column, which is also passed
    // alone as the last list.
    UpdateSQL1->Generate(tableName,
                         {fieldName, QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE"), QStringLiteral("CREATE_NAME"),
                          QStringLiteral("CREATE_DATE")},
                         {fieldName});

    Label1->setText(caption);
    setWindowTitle(caption + QStringLiteral("数据选择编辑窗口"));
    checkData_ = TCheckDataArray{DuplicateCheck(tableName, fieldName, caption + QStringLiteral("重复"))};
    Query->SetCheckData(checkData_);
}

void TSelectEditForm::SetupQuery(TZWQuery* query)
{
    // "2024-05-17" gives "2024" and "05", together "202405"; the text must be in the YYYY-MM-DD
    // form.
    query->StampYearMonth = TodayText.left(4) + TodayText.mid(5, 2);
    query->StampUserName = CurrentUserName;
    query->StampDate = TodayText;
    query->ColorOnFocus = FocusColor;
}

void TSelectEditForm::SetupDataSource(TZWDataSource* source)
{
    source->HookStateChange();
    // ApplyRights takes no arguments, so the flags have to be set before it is called.
    source->RightAdd = source->RightEdit = source->RightDelete = true;
    source->ApplyRights();
    source->SetEditColor(EditColor);
    source->SetBrowseColor(BrowseColor);
    source->SetColorOnFocus(FocusColor);
    source->UpdateControlLook();
}

void TSelectEditForm::FormShow()
{
    if (QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    // Built at each showing rather than in the constructor, so that the stamps carry the user and
    // date current at that moment.
    insertData_ = TInsertDataArray{constantRule(QStringLiteral("CREATE_NAME"), CurrentUserName),
                                   constantRule(QStringLiteral("CREATE_DATE"), TodayText)};
    editData_ = TEditDataArray{editRule(QStringLiteral("EDIT_NAME"), CurrentUserName),
                               editRule(QStringLiteral("EDIT_DATE"), TodayText)};
    Query->SetInsertData(insertData_);
    Query->SetEditData(editData_);
    SetupQuery(Query);
    SetupDataSource(DS);
    ui::guarded([this] {
        // A query still open from an earlier showing is kept, along with the result of its last
        // search.
        if (!Query->Active())
            Query->OpenQuery();
        if (Query->FieldCount() > 0) {
            Query->Fields(0)->SetDisplayWidth(60);
            // The view wants pixels: with an average character 6 pixels wide, 60 characters make
            // 360, which fits the 388 of the grid.
            DBGrid->setColumnWidth(0, DBGrid->fontMetrics().averageCharWidth() * 60);
        }
    });
    // Called directly, since a query that was already open may report no change of state.
    DSStateChange();
}

bool TSelectEditForm::Editing() const
{
    return Query->State() == db::DataSetState::Edit || Query->State() == db::DataSetState::Insert;
}

QString TSelectEditForm::CurrentValue() const
{
    // A closed query, a missing field and an empty list all give an empty text, which a caller
    // cannot tell from a stored blank value.
    const db::Field* field = Query->Active() ? Query->FindField(fieldName_) : nullptr;
    return field && !Query->IsEmpty() ? field->AsString() : QString();
}

void TSelectEditForm::ShowCurrentValue()
{
    const db::Field* field = Query->Active() ? Query->FindField(fieldName_) : nullptr;
    ZWDBEdit1->setText(field ? field->AsString() : QString());
    // While browsing, the search edit follows the current row and loses what was typed in it.
    // During an edit it is left alone.
    if (!Editing())
        ZWEdit1->setText(ZWDBEdit1->text());
}

void TSelectEditForm::DSStateChange()
{
    const bool editing = Editing();
    Label1->setText(editing ? caption_ : QStringLiteral("按回车键进行查找"));
    (editing ? ZWDBEdit1 : ZWEdit1)->raise();
    ZWDBEdit1->setReadOnly(!editing);
    colour(ZWDBEdit1, editing ? EditColor : BrowseColor);
    // button_ok is not among the buttons handed to DS, so its state is derived from button_add,
    // which must be up to date by now.
    button_ok->setEnabled(button_add->isEnabled() && !editing);
    // Keeps the user from moving to another row while this one is unsaved.
    DBGrid->setEnabled(!editing);
    if (editing) {
        // Loads the row being edited, so that a new row does not start with the text of the one
        // browsed before.
        ShowCurrentValue();
        ZWDBEdit1->setFocus();
    }
}

void TSelectEditForm::button_addClick() { Query->AppendRow(); }

void TSelectEditForm::button_editClick()
{
    if (!Query->IsEmpty())
        Query->EditRow();
}

void TSelectEditForm::button_deleteClick()
{
    if (!Query->IsEmpty())
        Query->DeleteRow();
    // Another row, or none, may be current after the deletion, and the edits must not keep the
    // deleted value.
    ShowCurrentValue();
}

void TSelectEditForm::button_saveClick()
{
    if (!Editing())
        return;
    // The edit is not bound to the field, so its text has to be copied in before the row is
    // posted. If PostRow throws, the lines after it are skipped and the typed text stays for
    // correction.
    Query->FieldByName(fieldName_)->SetAsString(ZWDBEdit1->text());
    Query->PostRow();
    ShowCurrentValue();
    DBGrid->setFocus();
}

void TSelectEditForm::button_cancelClick()
{
    Query->CancelRow();
    // Replaces the abandoned text with the value of the row that is current again.
    ShowCurrentValue();
    DBGrid->setFocus();
}

void TSelectEditForm::ReopenWith(const QString& sql)
{
    // The SQL is exchanged while the query is closed, and the new text takes effect on opening. If
    // opening throws, the query stays closed and CurrentValue returns an empty text.
    Query->CloseQuery();
    Query->SQL() = QStringList{sql};
    Query->OpenQuery();
    ShowCurrentValue();
}

void TSelectEditForm::button_AllClick() { ReopenWith(baseSql_); }

void TSelectEditForm::ZWEdit1Search()
{
    // SqlContainsPattern has to deliver the complete literal, as no quotes are added here. The
    // order matches that of the full list.
    ReopenWith(QStringLiteral("SELECT * FROM ") + tableName_ + QStringLiteral(" WHERE ") + fieldName_ +
               QStringLiteral(" LIKE ") + SqlContainsPattern(ZWEdit1->text().trimmed()) + QStringLiteral(" ORDER BY ") +
               fieldName_);
    // Lets the user type the next search at once; by now the edit shows the first row found, not
    // the text searched for.
    ZWEdit1->setFocus();
}

void TSelectEditForm::button_okClick()
{
    // The query stays open after accept, so CurrentValue can still read the chosen row.
    if (!Query->Active() || Query->IsEmpty()) {
        ShowWarningBox(QStringLiteral("必须选择一个记录"));
        return;
    }
    accept();
}

void TSelectEditForm::done(int result)
{
    // accept, reject and the window's close button all end here, so one test covers them.
    // Returning without the base call keeps the window open and drops the result.
    if (Editing()) {
        ShowWarningBox(QStringLiteral("必须保存或取消新增、修改的数据"));
        return;
    }
    QDialog::done(result);
}

bool TSelectEditForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const std::pair<int, QPushButton*> keys[] = {{Qt::Key_F5, button_add},    {Qt::Key_F6, button_edit},
                                                 {Qt::Key_F7, button_delete}, {Qt::Key_F8, button_save},
                                                 {Qt::Key_F9, button_cancel}, {Qt::Key_F12, button_close}};
    for (const auto& [code, push] : keys)
        if (key == code) {
            // Going through the button gives a key the same effect and the same restrictions as a
            // click. The key is consumed even when the button is disabled, so no control reacts to
            // it instead.
            if (push->isEnabled())
                push->click();
            return true;
        }
    if (key == Qt::Key_F3) {
        // F3 is kept out of the table because it has a further condition: it must not confirm
        // while a row is being edited.
        if (!Editing() && button_ok->isEnabled())
            button_ok->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
