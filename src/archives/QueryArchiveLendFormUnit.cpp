// The lending query window.
#include "QueryArchiveLendFormUnit.h"

#include <QDate>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <algorithm>

#include "archives/ArchiveTreeList.h"
#include "archives/SelectArchivesDetailFormUnit.h"
#include "archives/SelectArchivesLendFormUnit.h"
#include "archives/ShowArchivesFormUnit.h"
#include "archives/TreeListFrame.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/FieldEntry.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "framework/forms/PickListUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/WhileDisabled.h"
#include "platform/ui/Placed.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/lists/OwnerSteps.h"
#include "records/lists/PrintRequest.h"

using namespace Qt::StringLiterals;

namespace {

// Runs a window listing archive lendings, whose SQL comes from one ListStatement that collects the
// tree node, the find and the sort order. The constructor builds controls, field lists and
// dialogs; FormShow selects the root, takes the preset or asks for a find, asks for the order and
// runs the query. Later the tree and the find button change the statement and call RunQuery, which
// skips a reload when the SQL is unchanged unless forced. The archive card and the details window
// open from the query's current row, so both first check that it is open and not empty.
QPushButton* speedButton(QWidget* parent, const char* name, const QString& caption, int index)
{
    auto* button = ui::placed<QPushButton>(parent, name, {index * 116, 4, 112, 26});
    button->setText(caption);
    return button;
}

// Alias tells the find which joined table a column belongs to: A for the lending's own columns, B
// for the archive's number and name. It is set after the chained calls because it is a plain
// member of the finished entry.
TFieldsData entry(const QString& name, const QString& caption, const QString& type, const QString& find,
                  const QString& alias, bool shown = true, bool required = false)
{
    TFieldsData field = FieldEntry(name, caption, type).Find(find).Shown(shown).Required(required);
    field.TableAlias = alias;
    return field;
}

} // namespace

// Looks first whether the definition table holds any row at all. When it is empty, only ARCHIVE_ID
// and ARCHIVE_NAME have a built-in caption and another column gets an empty string.
QString LendArchiveCaption(const QString& column)
{
    db::Database& database = db::Database::named(db::MainDatabaseName);
    db::Statement any(database, u"SELECT COUNT(*) FROM SYS_ARCHIVE_FIELD_TABLE"_s);
    if (!any.step() || any.value(0).toInt() == 0) {
        if (column == u"ARCHIVE_ID"_s)
            return u"档案编号"_s;
        return column == u"ARCHIVE_NAME"_s ? u"档案名称"_s : QString();
    }
    // With definitions present the built-in captions are not used, even when this column has no
    // row of its own. FIELD_ORDER decides which row comes first if several carry the name.
    return SelectValue(db::MainDatabaseName,
                       u"SELECT FIELD_DISPLAY_NAME FROM SYS_ARCHIVE_FIELD_TABLE WHERE FIELD_NAME = :NAME ORDER BY FIELD_ORDER"_s,
                       {{u"NAME"_s, column}});
}

// Both lists are filled by position, so entry i of PrintFields belongs to entry i of Fields. A new
// field needs its place in the array, a letter at the same index, and the loop bound and printed
// range adjusted.
records::FieldLists LendQueryLists(const QString& archiveIdCaption, const QString& archiveNameCaption)
{
    records::FieldLists lists;
    // The status is not shown and carries no alias; it is there for the find, and its FindCaption
    // holds the two choices, parted by a semicolon.
    TFieldsData status = entry(u"STATUS"_s, u"状态"_s, u"C"_s, u"BF"_s, {}, false);
    status.FindCaption = u"已归还;未归还"_s;
    const TFieldsData fields[] = {
        status,
        entry(u"LEND_ID"_s, u"借阅编号"_s, u"C"_s, u"T"_s, u"A"_s, true, true),
        entry(u"LEND_DATE"_s, u"借阅日期"_s, u"D"_s, u"D"_s, u"A"_s),
        entry(u"LEND_NAME"_s, u"借阅人员"_s, u"C"_s, u"DT"_s, u"A"_s),
        entry(u"ARCHIVE_ID"_s, archiveIdCaption, u"C"_s, u"T"_s, u"B"_s),
        entry(u"ARCHIVE_NAME"_s, archiveNameCaption, u"C"_s, u"T"_s, u"B"_s),
        entry(u"RETURN_LIMIT_DATE"_s, u"归还期限"_s, u"D"_s, u"D"_s, u"A"_s),
        entry(u"RETURN_DATE"_s, u"归还日期"_s, u"D"_s, u"D"_s, u"A"_s),
        entry(u"NOTE"_s, u"备注"_s, u"C"_s, u"T"_s, u"A"_s),
        entry(u"CREATE_NAME"_s, u"建档人员"_s, u"C"_s, u"T"_s, u"A"_s),
        entry(u"CREATE_DATE"_s, u"建档日期"_s, u"D"_s, u"D"_s, u"A"_s),
        entry(u"EDIT_NAME"_s, u"修改人员"_s, u"C"_s, u"T"_s, u"A"_s),
        entry(u"EDIT_DATE"_s, u"修改日期"_s, u"D"_s, u"D"_s, u"A"_s),
        entry(u"ARCHIVE_RECORD_ID"_s, u"ARCHIVE_RECORD_ID"_s, u"C"_s, {}, {}, false, true),
        entry(u"ARCHIVE_TYPE_ID"_s, u"ARCHIVE_TYPE_ID"_s, u"C"_s, {}, {}, false, true),
    };
    // The data-set letters are the print catalogue's own.
    const char* letters = " MMMMMDMMDDDD  ";
    for (int i = 0; i < 15; ++i) {
        lists.Fields.push_back(fields[i]);
        // Entry 0 (the status) and entries 13 and 14 (the record and type ids) get an empty print
        // entry rather than none, which keeps the positions aligned. The letter is taken by index,
        // not from the field type: i = 6, RETURN_LIMIT_DATE, gets D, while i = 2, LEND_DATE, gets
        // M although it is a date too.
        const bool printed = i >= 1 && i <= 12;
        lists.PrintFields.push_back(printed ? TPrintFields{fields[i].FieldName, fields[i].Caption,
                                                           QString(QLatin1Char(letters[i])), true, true}
                                            : TPrintFields{});
    }
    return lists;
}

TQueryArchiveLendForm::TQueryArchiveLendForm(QWidget* owner)
    : TZWDForm(owner), statement_(records::LendQueryList())
{
    setObjectName(u"QueryArchiveLendForm"_s);
    setWindowTitle(u"学校档案借阅查询窗口"_s);
    ProgramGroupName = u"学校档案管理"_s;
    ProgramName = u"学校档案借阅查询"_s;
    for (QToolButton* button : {button_add, button_edit, button_delete, button_save, button_cancel, Button_Other, button_check})
        ShowToolButton(button, false);
    button_find->setText(u"查找F10"_s);
    button_print->setText(u"打印F11"_s);
    button_close->setText(u"关闭F12"_s);

    ZWTreeView = ui::placed<TZWTreeView>(Panel1, "ZWTreeView", {0, 0, TreeWidth, 448});
    Panel4 = ui::placed<QWidget>(Panel1, "Panel4", {TreeWidth + 2, 0, 538, 448});
    ZW3DLabel1 = ui::placed<TZW3DLabel>(Panel4, "ZW3DLabel1", {5, 2, 528, CaptionHeight - 4});
    ZW3DLabel1->SetAlignment(taCenter);
    DBGrid1 = ui::placed<TZWNDBGrid>(Panel4, "DBGrid1", {0, CaptionHeight, 538, 390});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->SetDataSource(DS);
    Panel3 = ui::placed<QWidget>(Panel4, "Panel3", {0, 414, 538, ButtonBarHeight});
    // Room for two buttons: the second starts at 116 and is 112 wide, which makes 228.
    Panel5 = ui::placed<QWidget>(Panel3, "Panel5", {0, 0, 228, ButtonBarHeight});
    SpeedButton1 = speedButton(Panel5, "SpeedButton1", u"档案资料"_s, 0);
    SpeedButton2 = speedButton(Panel5, "SpeedButton2", ArchiveDetailTitle, 1);
    ui::connectGuarded(SpeedButton1, &QPushButton::clicked, this, &TQueryArchiveLendForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QPushButton::clicked, this, &TQueryArchiveLendForm::SpeedButton2Click);
    ColourLendRows(*DBGrid1, *Query);

    FindFormDialog = new TFindFormDialog(this);
    // AskFind and AskSort are filled here as replaceable functions; FormShow and button_findClick
    // reach the dialogs only through them.
    AskFind = [this] { return records::RunFindDialog(*FindFormDialog); };
    // The lists' sort dialog under the kind's title, which can be left without a choice.
    AskSort = [this] {
        const records::ListKind& kind = statement_.kind();
        const QStringList& orders = kind.TrailingSortColumns;
        // Turns the chosen order into its number counted from 1. The second order has index 1 and
        // gives 2; an answer not among the orders has index -1 and gives 0, which askSort takes as
        // no choice.
        return int(orders.indexOf(records::RunTitledSortDialog(sortCaptions(), orders, kind.SortTitle))) + 1;
    };

    if (FitToMainClient(*this))
        layoutPanels();
    FormCreate();
    Query->SetDatabaseName(db::MainDatabaseName);
    // The captions must be read before the lists are built, because query, grid and find dialog
    // all receive their fields from lists_ below.
    ArchiveIdCaption = LendArchiveCaption(u"ARCHIVE_ID"_s);
    ArchiveNameCaption = LendArchiveCaption(u"ARCHIVE_NAME"_s);
    lists_ = LendQueryLists(ArchiveIdCaption, ArchiveNameCaption);
    Query->SetFieldsData(lists_.Fields);
    DBGrid1->SetFieldsData(lists_.Fields);
    const records::ListKind& kind = statement_.kind();
    KeepUserGridLayout(*DBGrid1, kind.FormName, kind.LayoutTable);
    FindFormDialog->Caption = u"学校档案借阅"_s;
    FindFormDialog->ColorOnFocus = FocusColor;
    FindFormDialog->ColorNotOnFocus = EditColor;
    FindFormDialog->AllDataSql = u"SELECT * FROM "_s + kind.Table;
    FindFormDialog->SetFieldsData(lists_.Fields);
    FindFormDialog->PopupWindow = [this](QString& value, QString& id, QString& fieldName) {
        FindFormDialogPopupWindow(value, id, fieldName);
    };
    PrepareArchiveTypeTree(*ZWTreeView, [this](QTreeWidgetItem* node) { ZWTreeViewChange(node); });
}

// Each of the kind's orders is named after its first column, as the field list captions it:
// the archive's number and name by the archive definitions.
QStringList TQueryArchiveLendForm::sortCaptions() const
{
    QStringList captions;
    // Takes the text before the first comma, then the part after the last dot: an order such as
    // "B.ARCHIVE_ID,A.LEND_ID" yields ARCHIVE_ID. A sort direction written after the first column
    // would stay in the name and match no field.
    for (const QString& order : statement_.kind().TrailingSortColumns) {
        const QString first = order.section(u',', 0, 0).section(u'.', -1);
        const auto entry = std::find_if(lists_.Fields.begin(), lists_.Fields.end(),
                                        [&first](const TFieldsData& field) { return field.FieldName == first; });
        // An unmatched column still adds an empty caption, so that captions and orders keep the
        // same positions in the sort dialog.
        captions << (entry == lists_.Fields.end() ? QString() : entry->Caption);
    }
    return captions;
}

bool TQueryArchiveLendForm::hasNode() const { return ZWTreeView->currentItem() != nullptr; }

// Sets up the whole statement before the single query at the end. loading_ stays true until the
// function returns, so selecting the root only records the node; the closing RunQuery does not
// look at the flag. The destructor clears it also when a step throws, since otherwise later tree
// changes would never reload the list.
void TQueryArchiveLendForm::FormShow()
{
    TZWDForm::FormShow();
    struct EndLoading {
        bool& loading;
        ~EndLoading() { loading = false; }
    } endLoading{loading_};
    SpeedButton2->setText(ArchiveDetailTitle);
    ZWTreeView->BuildRoot();
    ZWTreeView->setCurrentItem(ZWTreeView->topLevelItem(0));
    // An empty tree has no item to select, so the node is cleared here instead of leaving it to
    // the change handler.
    if (!hasNode())
        statement_.ClearNode();
    // A preset wins over everything else and skips the find dialog. Without one, an empty tree
    // lists nothing and also skips it. The sort is asked in all three cases.
    if (!PresetCondition.isEmpty()) {
        const QDate today = QDate::fromString(TodayText, u"yyyy-MM-dd"_s);
        // The preset counts a lending due today as overdue, as the colours do.
        statement_.FindPreset(PresetCondition,
                              u"查找条件：归还期限 小于等于 "_s + today.toString(u"yyyy'年'MM'月'dd'日'"_s));
    } else if (!hasNode()) {
        statement_.FindNothing();
    } else {
        takeFind(AskFind(), true);
    }
    askSort();
    RunQuery();
}

// The find's condition and line. At the first show a cancelled dialog lists nothing, and
// every row leaves the line as it was (empty); later a cancelled dialog changes nothing.
void TQueryArchiveLendForm::takeFind(const records::FindChoice& choice, bool firstShow)
{
    if (choice.Outcome == records::FindChoice::Cancelled) {
        if (firstShow)
            statement_.FindNothing();
        return;
    }
    // At the first show an empty condition counts as all data, and both leave the caption line
    // empty. Later, all data goes to FindAll instead.
    if (firstShow && (choice.Outcome == records::FindChoice::AllData || choice.WhereList.isEmpty()))
        statement_.FindPreset({}, {});
    else if (choice.Outcome == records::FindChoice::AllData)
        statement_.FindAll();
    else
        statement_.FindWhere(choice.WhereList, choice.ConditionText);
}

// Left without a choice, the list keeps the order it had (none at the first show).
void TQueryArchiveLendForm::askSort()
{
    const QStringList& orders = statement_.kind().TrailingSortColumns;
    // Choices count from 1 and the list from 0, so choice 2 sets orders[1]. A number outside the
    // list, including 0, leaves the order alone.
    if (const int choice = AskSort(); choice >= 1 && choice <= orders.size())
        statement_.SetSort(orders[choice - 1]);
}

// Reloads only when the statement's SQL differs from loadedSql_ or the query is closed; force
// skips that comparison.
void TQueryArchiveLendForm::RunQuery(bool force)
{
    // The line shows the find in every case, also after a failure.
    struct ShowLine {
        TQueryArchiveLendForm& form;
        ~ShowLine() { records::ShowFindCaption(*form.ZW3DLabel1, form.statement_); }
    } showLine{*this};
    const QString sql = statement_.Sql();
    // The Active test matters as well as the text: a query closed elsewhere has to be opened again
    // even if its SQL is the same.
    if (!force && Query->Active() && sql == loadedSql_)
        return;
    // Emptied before the query is touched and set again only after OpenQuery succeeds. If opening
    // throws, it stays empty and the failed statement is not taken for the one on show.
    loadedSql_.clear();
    const records::ControlsDisabled disabled(*Query);
    Query->CloseQuery();
    Query->SQL() = QStringList{sql};
    Query->OpenQuery();
    loadedSql_ = sql;
    // Comes after the open because it works on the fields the query then has.
    arrangeColumns();
}

// The archive's number and name after the lending date, before the borrower.
void TQueryArchiveLendForm::arrangeColumns()
{
    static const char16_t* const order[] = {u"ARCHIVE_RECORD_ID", u"LEND_ID", u"LEND_DATE", u"ARCHIVE_ID",
                                            u"ARCHIVE_NAME", u"LEND_NAME", u"RETURN_LIMIT_DATE", u"RETURN_DATE",
                                            u"NOTE", u"EDIT_NAME", u"EDIT_DATE", u"CREATE_NAME", u"CREATE_DATE"};
    int position = 0;
    // The position advances only for a field that is found, so a missing one leaves no gap:
    // without LEND_ID, LEND_DATE would take index 1 in place of 2.
    for (const char16_t* name : order)
        if (db::Field* field = Query->FindField(QString::fromUtf16(name)))
            field->SetIndex(position++);
}

void TQueryArchiveLendForm::button_findClick()
{
    const records::FindChoice choice = AskFind();
    // Returns before the sort is asked, so cancelling the find leaves condition, order and rows
    // untouched.
    if (choice.Outcome == records::FindChoice::Cancelled)
        return;
    takeFind(choice, false);
    askSort();
    // Forced, because the same find may be repeated to see rows changed since the last load, and
    // the unchanged SQL would otherwise skip it.
    RunQuery(true);
}

void TQueryArchiveLendForm::ZWTreeViewChange(QTreeWidgetItem* node)
{
    // With no node the list is closed rather than left showing the former type's rows. loadedSql_
    // is cleared along with it, to keep its rule of being empty while nothing is shown.
    if (!node) {
        Query->CloseQuery();
        loadedSql_.clear();
        statement_.ClearNode();
        CurrentTypeName.clear();
        return;
    }
    statement_.SetNode(ZWTreeView->GetNodeID(node));
    CurrentTypeName = ZWTreeView->GetNodeName(node);
    // While FormShow is at work the node is only recorded; the find and order are not settled yet,
    // and FormShow runs the query itself.
    if (!loading_)
        RunQuery();
}

void TQueryArchiveLendForm::SpeedButton1Click()
{
    // Active is tested first, as the query is closed when the tree has no node; the ids below need
    // an open query with a current row.
    if (!Query->Active() || Query->IsEmpty()) {
        ShowWarningBox(u"没有档案借阅记录,不能显示档案资料"_s);
        return;
    }
    ui::whileDisabled(SpeedButton1, [&] {
        TShowArchivesForm card(this);
        card.ArchiveRecordId = Query->FieldByName(u"ARCHIVE_RECORD_ID"_s)->AsString();
        card.ArchiveTypeId = Query->FieldByName(u"ARCHIVE_TYPE_ID"_s)->AsString();
        card.Rights.CurrencyRight = Rights.CurrencyRight;
        ForceForegroundFocus(&card);
        card.ShowModal();
    });
}

void TQueryArchiveLendForm::SpeedButton2Click()
{
    if (!Query->Active() || Query->IsEmpty()) {
        ShowWarningBox(u"没有档案资料,不能有档案明细记录"_s);
        return;
    }
    ui::whileDisabled(SpeedButton2, [this] {
        // Only to look at: no designer, no changes, no print; the attachments by this window's right.
        TSelectArchivesDetailForm details(this);
        // Hands over the list's own query by pointer, so the details window reads the row current
        // in this grid. ShowModal keeps the user from moving to another row meanwhile.
        details.ArchiveDataSet = Query;
        details.button_Ok->hide();
        details.Rights.AddRight = false;
        details.Rights.PrintRight = false;
        details.Rights.CurrencyRight = Rights.CurrencyRight;
        ForceForegroundFocus(&details);
        details.ShowModal();
    });
}

void TQueryArchiveLendForm::button_printClick()
{
    TSelectPrintTableForm window(this);
    // Dereferences the kind's Print pointer, so the list kind used here must carry a print
    // request.
    records::HandTo(window, *statement_.kind().Print, lists_, Query, Rights);
    records::ShowPrintWindow(window, *Query);
}

void TQueryArchiveLendForm::FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName)
{
    // Only the status has a pick list of its own here; for other fields value and id stay
    // unchanged.
    if (fieldName == u"STATUS"_s)
        PickLendStatusFilter(value, id, u"A"_s);
}

// Used by the constructor and by each resize, so the panels follow one set of rules in both cases.
void TQueryArchiveLendForm::layoutPanels()
{
    LayOutTreeList({Panel1, ZWTreeView, Panel4, ZW3DLabel1, {DBGrid1}, Panel3, Panel5}, this);
}

void TQueryArchiveLendForm::resizeEvent(QResizeEvent* event)
{
    TZWDForm::resizeEvent(event);
    layoutPanels();
}

TQueryArchiveLendForm* OpenQueryArchiveLendForm(QWidget* owner, const QString& presetCondition, bool usePreset)
{
    // The preset is stored after construction and before the caller shows the window, because
    // FormShow reads it. With usePreset false the condition is ignored; with usePreset true and an
    // empty condition the window still asks for a find, since FormShow tests only for an empty
    // text.
    auto* window = new TQueryArchiveLendForm(owner);
    if (usePreset)
        window->PresetCondition = presetCondition;
    return window;
}
