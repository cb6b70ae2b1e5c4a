// The code-tree editor the tree windows share.
#include "CodeTreeEditor.h"

#include <QTreeWidgetItem>

#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SelectOptionUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "platform/report/Report.h"
#include "platform/ui/Placed.h"
#include "records/lists/CodeTree.h"
#include "records/lists/TreeReport.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// Keeps a tree of codes and the card of its chosen node in step: a node change sets CurrentCode
// and brings Query to that one row, while the query's state locks the tree as long as a row is in
// edit. FormCreate wires query and tree before the first row is opened; FormShow fills the insert
// and edit rules, and prepareChild completes them for the chosen parent. Saving and deleting go
// through the query first and touch the tree only when OperationDone is set. Names, texts and
// limits come from the CodeTreeEditing descriptor.
TInsertData counter(const QString& field, const QString& caption, int digits)
{
    TInsertData rule;
    rule.FieldName = field;
    rule.Caption = caption;
    rule.Digits = digits;
    rule.Kind = u"C"_s;
    return rule;
}

// Unlike a counter, this rule brings its value with it, copied when the rule is built, so a stamp
// is only as fresh as the last FormShow.
TInsertData constant(const QString& field, const QString& caption, const QString& value)
{
    TInsertData rule;
    rule.FieldName = field;
    rule.Caption = caption;
    rule.Kind = u"A"_s;
    rule.Value = value;
    return rule;
}

} // namespace

// The descriptor is kept by reference, so it must outlive the window. CurrentCode starts as the
// root's id and is usable before a node is chosen.
CodeTreeEditor::CodeTreeEditor(QWidget* owner, const CodeTreeEditing& kind)
    : TZWDForm(owner), CurrentCode(kind.Tree->RootId), kind_(kind)
{
    setObjectName(kind.FormName);
    setWindowTitle(kind.Caption);
    ProgramGroupName = kind.ProgramGroupName;
    ProgramName = kind.ProgramName;
    TreePanel = ui::placed<QWidget>(Panel1, kind.TreePanelName, {0, 0, kind.TreeWidth, 448});
    ZWTreeView = ui::placed<TZWTreeView>(TreePanel, "ZWTreeView", {0, 0, kind.TreeWidth, 448});
    // A collapsed node shows the closed folder again.
    connect(ZWTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { ZWTreeView->SetNodeImage(node, 0); });
    stateWatch_ = new db::DataSource(this);
    QyPrint = new db::DataSet(this);
    QyPrint->setObjectName(u"QyPrint"_s);
}

// The children go after this body: nothing may call back into the window meanwhile.
CodeTreeEditor::~CodeTreeEditor()
{
    // Both handlers capture this, and DSStateChange reaches the virtual showNodePanel, which must
    // not run once the derived window is gone.
    stateWatch_->OnStateChange = nullptr;
    Query->AfterInsert = nullptr;
}

// Two rows clash only when parent and order number both match, so number 3 may recur under another
// parent. FailWhenFound makes a row that is found the failure.
TCheckData CodeTreeEditor::siblingCheck(const QString& keyField, QWidget* focus) const
{
    const CodeTreeSpec& tree = *kind_.Tree;
    TCheckData siblings;
    siblings.Items[0] = {tree.ParentColumn, tree.ParentColumn, {}, {}, u"C"_s};
    siblings.Items[1] = {tree.OrderColumn, tree.OrderColumn, {}, {}, u"C"_s};
    siblings.Message = u"序号重复"_s;
    siblings.KeyField = keyField;
    siblings.FocusControl = focus;
    siblings.SqlHead = u"SELECT %1 FROM %2 WHERE "_s.arg(tree.IdColumn, tree.Table);
    siblings.FailWhenFound = true;
    return siblings;
}

QString CodeTreeEditor::rootName() const { return kind_.Tree->RootName; }

void CodeTreeEditor::FormCreate()
{
    const CodeTreeSpec& tree = *kind_.Tree;
    TZWDForm::FormCreate();
    Query->SetTableName(tree.Table);
    UpdateSQL1->Generate(tree.Table, kind_.Columns, kind_.Keys);
    Query->SQL() = QStringList{kind_.RowSqlHead + u"'"_s + tree.RootId + u"'"_s};
    setRules();
    Query->SetFieldsData(fieldsData_);
    Query->SetCheckData(checkData_);
    Query->SetInsertData(insertData_);
    Query->SetEditData(editData_);
    stateWatch_->SetDataSet(Query);
    stateWatch_->OnStateChange = [this] { DSStateChange(); };
    Query->AfterInsert = [this](db::DataSet&) { QueryAfterInsert(); };
    setQueryHandlers();

    PrepareTree(*ZWTreeView, tree, db::MainDatabaseName);
    ZWTreeView->RootName = rootName();
    // The handlers go in before BuildRoot, so a node expanded or chosen while the root is built
    // already finds them.
    ZWTreeView->OnExpanding = [this](QTreeWidgetItem* node) { ZWTreeViewExpanding(node); };
    ZWTreeView->OnChange = [this](QTreeWidgetItem* node) { ZWTreeViewChange(node); };
    ZWTreeView->BuildRoot();

    QyPrint->SetDatabaseName(db::MainDatabaseName);
    QyPrint->SetCachedUpdates(true);
    QyPrint->SQL() = QStringList{kind_.PrintSql};
    QyPrint->ParamByName(kind_.PrintParam).SetValue(kind_.PrintParamValue);
    QyPrint->Open();

    ZWTreeView->setCurrentItem(ZWTreeView->topLevelItem(0));
    // Called directly too, so the root's row loads even if setCurrentItem reports no change. A
    // repeat costs little, as OpenCurrentRow returns at once when the row is already shown.
    ZWTreeViewChange(ZWTreeView->topLevelItem(0));
    DSStateChange();
}

// The stamps are those of the moment the window is shown.
void CodeTreeEditor::FormShow()
{
    TZWDForm::FormShow();
    RefreshToday();
    const auto caption = [this](const char16_t* text) { return kind_.NamedStamps ? QString::fromUtf16(text) : QString(); };
    // Cleared first, so that showing the window again replaces the rules instead of doubling them.
    insertData_.clear();
    for (const TInsertData& rule : {counter(kind_.Tree->IdColumn, u"纪录编号"_s, 3),
                                    constant(u"CREATE_NAME"_s, caption(u"建档人员"), CurrentUserName),
                                    constant(u"CREATE_DATE"_s, caption(u"建档日期"), TodayText),
                                    counter(kind_.Tree->OrderColumn, u"序号"_s, 0)})
        insertData_.push_back(rule);
    editData_.clear();
    editData_.push_back({u"EDIT_NAME"_s, {}, CurrentUserName});
    editData_.push_back({u"EDIT_DATE"_s, {}, TodayText});
    ZWTreeView->setFocus();
}

// The one test for a row in hand; the tree's lock, reopening, saving and cancelling all rest on
// it.
bool CodeTreeEditor::editing() const
{
    return Query->State() == db::DataSetState::Insert || Query->State() == db::DataSetState::Edit;
}

void CodeTreeEditor::ZWTreeViewExpanding(QTreeWidgetItem* node)
{
    SetNodeQueries(*ZWTreeView, *kind_.Tree, ItemLevel(node));
}

// CurrentCode is set before the row is opened, because OpenCurrentRow reads it. With no node, the
// query is closed and the code falls back to the root's id, so nothing of the former node lingers.
void CodeTreeEditor::ZWTreeViewChange(QTreeWidgetItem* node)
{
    CurrentNode = node;
    if (!node) {
        Query->CloseQuery();
        CurrentCode = kind_.Tree->RootId;
        return;
    }
    CurrentCode = ZWTreeView->GetNodeID(node);
    showNodePanel();
    OpenCurrentRow();
}

void CodeTreeEditor::OpenCurrentRow()
{
    if (editing())
        return;
    // Compares the codes and not just whether a row is open: after child 001002 is saved under
    // 001, the query holds the child while CurrentCode is still 001, and the card must go back to
    // the parent.
    if (Query->Active() && !Query->IsEmpty() && Query->FieldByName(kind_.Tree->IdColumn)->AsString() == CurrentCode)
        return;
    Query->CloseQuery();
    Query->SQL() = QStringList{kind_.RowSqlHead + SqlQuoted(CurrentCode) + u" ORDER BY "_s + kind_.Tree->OrderColumn};
    Query->OpenQuery();
}

void CodeTreeEditor::DSStateChange()
{
    // With the tree locked, CurrentNode and CurrentCode stay those the edit began with, which
    // QueryAfterInsert and the save rely on.
    TreePanel->setEnabled(!editing());
    if (!editing())
        showNodePanel();
}

// CurrentCode is the parent's code here, not the new row's.
void CodeTreeEditor::QueryAfterInsert() { Query->FieldByName(kind_.Tree->ParentColumn)->SetAsString(CurrentCode); }

bool CodeTreeEditor::nodeChosen()
{
    if (!CurrentNode)
        ShowWarningBoxFor(this, u"必须选择一个节点"_s);
    return CurrentNode != nullptr;
}

bool CodeTreeEditor::prepareChild()
{
    const CodeTreeSpec& tree = *kind_.Tree;
    if (!nodeChosen())
        return false;
    // The root is level 0, so with a Depth of 3 children may be added on levels 0 to 2 and are
    // refused on level 3.
    if (ItemLevel(CurrentNode) >= tree.Depth) {
        ShowWarningBoxFor(this, kind_.LevelMessage);
        return false;
    }
    const QString where = u"  "_s + tree.ParentColumn + u" = "_s + SqlQuoted(CurrentCode);
    for (TInsertData& rule : insertData_) {
        // Under node 001 the new id's prefix is 001; under the root it is empty. It is set on each
        // call because the rules outlast a single insert and would otherwise keep the former
        // parent's prefix.
        if (rule.FieldName == tree.IdColumn)
            rule.Prefix = CurrentCode == tree.RootId ? QString() : CurrentCode;
        // Id and order number both count among the same parent's children; the stamps, of kind A,
        // need no condition.
        if (rule.Kind == u"C"_s)
            rule.Where = where;
    }
    return true;
}

void CodeTreeEditor::button_deleteClick()
{
    if (!nodeChosen())
        return;
    if (ItemLevel(CurrentNode) == 0) {
        ShowWarningBoxFor(this, u"根节点不能删除"_s);
        return;
    }
    // The placeholder of a node not yet loaded counts as a child, so such a node is refused
    // without being expanded.
    if (CurrentNode->childCount() > 0) {
        ShowWarningBoxFor(this, kind_.ChildrenMessage);
        return;
    }
    // With no row loaded, the usage check still runs on the tree's code.
    const QString code = Query->IsEmpty() ? CurrentCode : Query->FieldByName(kind_.Tree->IdColumn)->AsString();
    if (SelectNumber(db::MainDatabaseName, kind_.UsageSql, {{u"CODE"_s, code}}) > 0) {
        ShowWarningBoxFor(this, kind_.UsageMessage);
        return;
    }
    if (Query->IsEmpty())
        return;
    Query->DeleteRow();
    if (Query->OperationDone)
        ZWTreeView->DeleteNode(CurrentNode, true);
}

void CodeTreeEditor::button_saveClick()
{
    if (!editing())
        return;
    // Both answers are taken before the save, since posting ends the Insert state.
    const bool inserting = Query->State() == db::DataSetState::Insert;
    const bool root = editsRoot();
    // Reset so that the flag read below speaks of this save and not of an earlier one.
    Query->OperationDone = false;
    // The base form's save: the edited control writes its value, then the row is posted (a
    // refusal ends here, the row still in edit).
    TZWDForm::button_saveClick();
    if (editing())
        return;
    // A new root row is not hung under the current node. When showSavedNode answers false, the
    // saved child stays in the card and neither the reopening nor afterSave follows.
    if (Query->OperationDone && !showSavedNode(inserting && !root))
        return;
    showNodePanel();
    OpenCurrentRow();
    afterSave();
}

bool CodeTreeEditor::showSavedNode(bool asChild)
{
    const QString name = Query->FieldByName(kind_.Tree->NameColumn)->AsString();
    const QString code = Query->FieldByName(kind_.Tree->IdColumn)->AsString();
    if (asChild) {
        // A lone placeholder marks children not loaded yet; a node with no children at all is not
        // unloaded and gets the new child at once.
        const bool unloaded = CurrentNode->childCount() == 1 && TZWTreeView::IsPlaceholder(CurrentNode->child(0));
        if (unloaded && kind_.NewRowStaysUnderClosedParent)
            return false;
        ZWTreeView->AddChildNode(CurrentNode, name, code);
    } else if (CurrentNode && code == CurrentCode) {
        CurrentNode->setText(0, name);
        ZWTreeView->SetNodeName(CurrentNode, name);
    } else {
        // The saved row is not the chosen node's, so its node is looked up by code.
        ZWTreeView->SetNodeTextByID(code, name);
    }
    return true;
}

void CodeTreeEditor::button_cancelClick()
{
    if (editing())
        TZWDForm::button_cancelClick();
    // Runs outside an edit as well, which brings the card back from a child that a save left in
    // it.
    OpenCurrentRow();
    showNodePanel();
}

int CodeTreeEditor::printChoice()
{
    if (!CurrentNode)
        return 0;
    return SelectOption2(u"不打印序号"_s, u"打印序号"_s, u"打印选择窗口"_s);
}

void CodeTreeEditor::previewLines(int choice, const std::vector<QStringList>& lines, const QStringList& columns)
{
    std::unique_ptr<report::ListReport> listReport = MakeReport(choice);
    // Running numbers for the numbered report, the lines as they are for the other.
    std::vector<QStringList> rows;
    int number = 0;
    // The number goes in front of each line just as LINE_NUMBER goes in front of the columns, so
    // the positions keep matching: a first line {X, 5} becomes {1, X, 5}.
    for (const QStringList& line : lines)
        rows.push_back(QStringList{QString::number(++number)} + line);
    const report::TableRows tableRows(QStringList{u"LINE_NUMBER"_s} + columns, rows);
    // The report gets the address of a local, so the rows serve it only until this method returns.
    listReport->setRows(&tableRows);
    listReport->prepare();
    if (ShowPreview)
        ShowPreview(*listReport, choice == 2);
    else
        ShowTreePreview(this, *listReport, QyPrint, kind_.ReportName, kind_.ExcelFields, choice == 2);
}

} // namespace records
