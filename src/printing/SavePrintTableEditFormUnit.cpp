/*
 * Lets the user pick, rename or delete one of the catalogue rows that share a PRINT_INDEX and a
 * PRINT_TYPE. The caller fills the public settings and then shows the dialog; the first show opens
 * the query with them. From then on the query's current row is the shared state: scrolling it
 * refreshes the title box and the grid selection, and its edit state decides which controls are
 * enabled. A rename goes through Edit, Post and applyOrCancel, in that order. Once the dialog is
 * accepted, the caller reads the chosen row through PrintId and PrintName.
 */
#include "SavePrintTableEditFormUnit.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Guarded.h"
#include "printing/CachedWrite.h"
#include "printing/FunctionKeys.h"
#include "printing/SavePrintTableFormUnit.h"
#include "printing/TemplateCatalogue.h"

namespace {

const QString CatalogueSql = QStringLiteral(
    "SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = :PRINT_INDEX AND PRINT_TYPE = :PRINT_TYPE");
QPushButton* makeButton(QWidget* parent, const QString& caption, int left)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(left, 300, 72, 25);
    return button;
}

} // namespace

TSavePrintTableEditForm::TSavePrintTableEditForm(QWidget* owner)
    : QDialog(owner), Query(std::make_unique<TZWQuery>(this))
{
    setWindowTitle(QStringLiteral("报表模板资料录入编辑窗口"));
    setFixedSize(470, 336);
    auto* label = new QLabel(QStringLiteral("报表模板标题"), this);
    label->setGeometry(12, 14, 90, 22);
    ZWDBEdit1 = new TZWEdit(this);
    ZWDBEdit1->setGeometry(104, 12, 354, 24);
    // The limit is shared with the form that asks for a new title, so a rename cannot be longer
    // than a title entered there.
    ZWDBEdit1->SetMaxLength(TSavePrintTableForm::MaxTitleBytes);
    ZWDBEdit1->setReadOnly(true);
    DBGrid = new QTableView(this);
    DBGrid->setGeometry(12, 44, 446, 246);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->horizontalHeader()->setStretchLastSection(true);
    DBGrid->verticalHeader()->hide();

    button_edit = makeButton(this, QStringLiteral("编辑[F6]"), 12);
    button_delete = makeButton(this, QStringLiteral("删除[F7]"), 88);
    button_save = makeButton(this, QStringLiteral("保存[F8]"), 164);
    button_cancel = makeButton(this, QStringLiteral("取消[F9]"), 240);
    button_Ok = makeButton(this, QStringLiteral("确定[F3]"), 316);
    button_close = makeButton(this, QStringLiteral("关闭[F12]"), 392);
    // The buttons stand 76 pixels apart, so the sixth starts at 12 + 5 * 76 = 392. A width of 66
    // ends it at 458, level with the right edge of the grid (12 + 446).
    button_close->setFixedWidth(66);
    ui::connectGuarded(button_edit, &QPushButton::clicked, this, [this] { button_editClick(); });
    ui::connectGuarded(button_delete, &QPushButton::clicked, this, [this] { button_deleteClick(); });
    ui::connectGuarded(button_save, &QPushButton::clicked, this, [this] { button_saveClick(); });
    ui::connectGuarded(button_cancel, &QPushButton::clicked, this, [this] { button_cancelClick(); });
    ui::connectGuarded(button_Ok, &QPushButton::clicked, this, [this] { button_OkClick(); });
    // This calls the override below, so an edit in progress keeps the window open here as well.
    connect(button_close, &QPushButton::clicked, this, [this] { reject(); });
    new printing::FunctionKeys(this, {{Qt::Key_F6, button_edit}, {Qt::Key_F7, button_delete},
                                      {Qt::Key_F8, button_save}, {Qt::Key_F9, button_cancel},
                                      {Qt::Key_F3, button_Ok}, {Qt::Key_Return, button_Ok},
                                      {Qt::Key_Enter, button_Ok}, {Qt::Key_F12, button_close}});

    Query->SetFieldsData({{"PRINT_NAME", "报表名称"}, {"PRINT_INDEX", "PRINT_INDEX"}, {"PRINT_ID", "序号"},
                          {"EDIT_NAME", "编辑人员"}, {"EDIT_DATE", "编辑日期"}, {"PRINT_TYPE", "PRINT_TYPE"}});
    printing::setUpCatalogueWrites(*Query);
    // The title box is not bound to the field. This handler keeps it in step with the current row,
    // and button_saveClick copies its text back.
    Query->AfterScroll = [this](db::DataSet&) { ShowCurrentTitle(); };
    // Every edit starts by writing PrintType into the row, so the value is posted together with
    // the new title.
    Query->AfterEdit = [this](db::DataSet& dataSet) {
        dataSet.FieldByName(QStringLiteral("PRINT_TYPE"))->SetAsString(PrintType);
    };

    DS = new db::DataSource(this);
    // Without AutoEdit the data source starts no edit of its own; button_editClick is where one
    // begins.
    DS->AutoEdit = false;
    DS->OnStateChange = [this] { DSStateChange(); };
    model_ = new db::DataSetModel(DS, this);
    DBGrid->setModel(model_);
    // Carries a selection in the grid over to the query. Model rows count from 0 and records from
    // 1, so row 0 becomes record 1. ShowCurrentTitle selects the same row in return, which changes
    // nothing and so ends the loop. During an edit the move is ignored, because the query must
    // stay on the row being edited.
    ui::connectGuarded(DBGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                       [this](const QModelIndex& current) {
                           if (current.isValid() && Query->Active() && !Editing())
                               Query->SetRecNo(current.row() + 1);
                       });
}

// Query is a member and is destroyed right after this body, while DS is a child object that is
// deleted later by the base class. Detaching first keeps DS from pointing at a destroyed data set
// in between.
TSavePrintTableEditForm::~TSavePrintTableEditForm()
{
    DS->SetDataSet(nullptr);
}

// The query is opened here and not in the constructor because the settings are filled in between.
// A dialog can be shown again after being hidden; shown_ keeps the set-up to the first time.
void TSavePrintTableEditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    Query->SetDatabaseName(DatabaseName.isEmpty() ? db::MainDatabaseName : DatabaseName);
    Query->SqlType = SqlType;
    // Takes characters 0 to 3 and 5 to 6, so "2024-03-15" gives "202403". TodayText must therefore
    // have a four-digit year, one separator and a two-digit month.
    Query->StampYearMonth = TodayText.mid(0, 4) + TodayText.mid(5, 2);
    Query->StampUserName = UserName;
    Query->StampDate = TodayText;
    Query->SQL().clear();
    Query->SQL() << CatalogueSql;
    Query->ParamByName(QStringLiteral("PRINT_INDEX")).SetAsString(PrintIndex);
    Query->ParamByName(QStringLiteral("PRINT_TYPE")).SetAsString(PrintType);
    Query->Open();
    // Hidden fields stay in the data set: PrintId and the delete still read PRINT_ID by name.
    for (db::Field* field : Query->FieldList())
        if (field->FieldName() != QLatin1String("PRINT_NAME"))
            field->SetVisible(false);
    Query->FieldByName(QStringLiteral("PRINT_NAME"))->SetDisplayLabel(QStringLiteral("报表名称"));
    // DS had no data set while the query opened, so the title and the button states are set
    // explicitly once it is attached.
    DS->SetDataSet(Query.get());
    ShowCurrentTitle();
    DSStateChange();
    DBGrid->setFocus();
}

bool TSavePrintTableEditForm::Editing() const
{
    return Query->State() == db::DataSetState::Edit || Query->State() == db::DataSetState::Insert;
}

void TSavePrintTableEditForm::DSStateChange()
{
    // An edit opens the title box and locks the grid, so the row cannot change under it. The two
    // button groups are always opposite. An empty list does not disable anything here; the click
    // handlers test for it themselves.
    const bool editing = Editing();
    for (QPushButton* button : {button_edit, button_delete, button_Ok})
        button->setEnabled(!editing);
    for (QPushButton* button : {button_save, button_cancel})
        button->setEnabled(editing);
    ZWDBEdit1->setReadOnly(!editing);
    DBGrid->setEnabled(!editing);
}

QString TSavePrintTableEditForm::Current(const char* field) const
{
    // A closed or empty query gives an empty string instead of a field access, so PrintId and
    // PrintName can be called without a chosen row.
    if (!Query->Active() || Query->IsEmpty())
        return {};
    return Query->FieldByName(QLatin1String(field))->AsString();
}

void TSavePrintTableEditForm::ShowCurrentTitle()
{
    ZWDBEdit1->setText(Current("PRINT_NAME"));
    if (Query->Active() && !Query->IsEmpty())
        DBGrid->selectRow(Query->RecNo() - 1);
}

QString TSavePrintTableEditForm::PrintId() const
{
    return Current("PRINT_ID");
}

QString TSavePrintTableEditForm::PrintName() const
{
    return Current("PRINT_NAME");
}

void TSavePrintTableEditForm::button_editClick()
{
    if (Query->IsEmpty())
        return;
    Query->Edit();
    ZWDBEdit1->setFocus();
}

void TSavePrintTableEditForm::button_saveClick()
{
    if (!Editing())
        return;
    // Trimming serves the test only: a title of blanks is refused, while " A " is stored with its
    // spaces. After a refusal the row is still being edited, so the user can correct the title or
    // cancel.
    if (ZWDBEdit1->text().trimmed().isEmpty()) {
        ShowWarningBox(QStringLiteral("必须输入报表模板标题"));
        ZWDBEdit1->setFocus();
        return;
    }
    Query->FieldByName(QStringLiteral("PRINT_NAME"))->SetAsString(ZWDBEdit1->text());
    Query->Post();
    printing::applyOrCancel(*Query);
    DBGrid->setFocus();
    ShowCurrentTitle();
}

void TSavePrintTableEditForm::button_cancelClick()
{
    if (!Editing())
        return;
    Query->Cancel();
    ShowCurrentTitle();
    DBGrid->setFocus();
}

// The catalogue row and a body kept in the template table go together; a template file is
// removed only once the row is gone.
void TSavePrintTableEditForm::button_deleteClick()
{
    if (Query->IsEmpty() || Editing())
        return;
    if (!ShowQuestionBox(QStringLiteral("请确认是否删除")))
        return;
    // Read before the delete, because afterwards the current row is no longer this one.
    const QString id = Current("PRINT_ID");
    db::Database& database = db::Database::named(Query->DatabaseName());
    // The body and the catalogue row are deleted between this line and commit, so both belong to
    // one transaction.
    db::Transaction transaction(database);
    DeleteBody(id);
    if (!TemplateFolder.isEmpty()) {
        // The path is captured by value, since the removal runs after the commit and must not
        // depend on the current row. The file's name is the PRINT_ID itself.
        const QString path = QDir(TemplateFolder).filePath(id);
        database.afterCommit([path] { QFile::remove(path); });
    }
    Query->Delete();
    printing::applyOrCancel(*Query);
    transaction.commit();
    ShowCurrentTitle();
}

void TSavePrintTableEditForm::DeleteBody(const QString& id)
{
    // A body is in the template table only when no folder is set. With a folder, or with no table
    // named, there is nothing to delete here and the caller goes on.
    if (!TemplateFolder.isEmpty() || TemplateTable.isEmpty())
        return;
    try {
        // A table name cannot be a bound parameter, so it is put into the text; the id is bound.
        db::Statement statement(db::Database::named(Query->DatabaseName()),
                                QStringLiteral("DELETE FROM %1 WHERE PRINT_ID = :PRINT_ID").arg(TemplateTable));
        statement.bind(QStringLiteral("PRINT_ID"), id);
        statement.step();
    } catch (const db::Error&) {
        ShowWarningBox(QStringLiteral("报表模板删除过程发生错误"));
        db::abort();
    }
}

void TSavePrintTableEditForm::button_OkClick()
{
    if (Editing())
        return;
    // The OK button is enabled on an empty list too, so this test keeps the dialog from being
    // accepted without a row.
    if (!Query->Active() || Query->IsEmpty()) {
        ShowWarningBox(QStringLiteral("必须选择一个记录"));
        return;
    }
    accept();
}

// Esc and the window's close box also end up here through QDialog, so none of them can drop an
// unsaved title.
void TSavePrintTableEditForm::reject()
{
    if (Editing()) {
        ShowWarningBox(QStringLiteral("必须保存或取消新增、修改的数据"));
        return;
    }
    QDialog::reject();
}
