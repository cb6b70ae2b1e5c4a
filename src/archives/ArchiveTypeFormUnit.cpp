// The archive-type tree editor.
#include "ArchiveTypeFormUnit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/FieldEntry.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/OwnPrintForm.h"
#include "framework/forms/SelectOptionUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "platform/report/DataSetRows.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/Placed.h"
#include "records/lists/CodeTree.h"
#include "records/lists/TreeReport.h"

using namespace Qt::StringLiterals;

namespace {

const QString RootCode = u"G001"_s;
const QString Table = u"ZW_ARCHIVE_TYPE_TABLE"_s;
constexpr int MaxLevel = 4;
constexpr int LinesPerPage = 35;

QString quoted(const QString& text) { return SqlQuoted(text); }

TZWDBEdit* edit(QWidget* parent, const char* name, const QString& caption, int row, const QString& field,
                bool readOnly, TZWDataSource* source)
{
    ui::placed<QLabel>(parent, (QByteArray("Label_") + name).constData(), {8, 12 + 28 * row, 64, 20})->setText(caption);
    auto* control = ui::placed<TZWDBEdit>(parent, (QByteArray("ZWDBEdit_") + name).constData(), {76, 10 + 28 * row, 240, 21});
    control->SetDataSource(source);
    control->SetDataField(field);
    if (readOnly)
        control->SetReadOnly(true);
    return control;
}

} // namespace

TArchiveTypeForm::TArchiveTypeForm(QWidget* owner) : TZWDForm(owner)
{
    setObjectName(u"ArchiveTypeForm"_s);
    setWindowTitle(u"档案类别录入编辑窗口"_s);
    ProgramGroupName = u"学校档案管理"_s;
    ProgramName = u"档案类别录入编辑"_s;
    for (QToolButton* button : {button_find, button_First, button_Prior, button_next, button_Last})
        ShowToolButton(button, false);
    Panel_Tree = ui::placed<QWidget>(Panel1, "Panel_Tree", {0, 0, 330, 448});
    ZWTreeView = ui::placed<TZWTreeView>(Panel_Tree, "ZWTreeView", {0, 0, 330, 448});
    // A collapsed type shows the closed folder again.
    connect(ZWTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { ZWTreeView->SetNodeImage(node, 0); });
    Panel_Edit = ui::placed<QWidget>(Panel1, "Panel_Edit", {334, 0, 426, 448});
    ZWDBEdit_ORDER_ID = edit(Panel_Edit, "ORDER_ID", u"序号"_s, 0, u"ORDER_ID"_s, false, DS);
    ZWDBEdit_ORDER_ID->EditType = etInteger;
    ZWDBEdit_ARCHIVE_TYPE_NAME = edit(Panel_Edit, "ARCHIVE_TYPE_NAME", u"档案类别"_s, 1, u"ARCHIVE_TYPE_NAME"_s, false, DS);
    ZWDBEdit_NOTE = edit(Panel_Edit, "NOTE", u"备注"_s, 2, u"NOTE"_s, false, DS);
    ZWDBEdit_CREATE_NAME = edit(Panel_Edit, "CREATE_NAME", u"建档人员"_s, 3, u"CREATE_NAME"_s, true, DS);
    ZWDBEdit_CREATE_DATE = edit(Panel_Edit, "CREATE_DATE", u"建档日期"_s, 4, u"CREATE_DATE"_s, true, DS);
    ZWDBEdit_EDIT_NAME = edit(Panel_Edit, "EDIT_NAME", u"修改人员"_s, 5, u"EDIT_NAME"_s, true, DS);
    ZWDBEdit_EDIT_DATE = edit(Panel_Edit, "EDIT_DATE", u"修改日期"_s, 6, u"EDIT_DATE"_s, true, DS);
    stateWatch_ = new db::DataSource(this);
    QyPrint = new db::DataSet(this);
    QyPrint->setObjectName(u"QyPrint"_s);
    FormCreate();
}

// The children go after this body: nothing may call back into the window meanwhile.
TArchiveTypeForm::~TArchiveTypeForm()
{
    stateWatch_->OnStateChange = nullptr;
    Query->AfterInsert = nullptr;
}

void TArchiveTypeForm::setRules()
{
    fieldsData_ = {FieldEntry(u"ORDER_ID"_s, u"序号"_s, u"C"_s).Required().Focus(ZWDBEdit_ORDER_ID),
                   FieldEntry(u"ARCHIVE_TYPE_ID"_s, u"纪录编号"_s, u"C"_s),
                   FieldEntry(u"ARCHIVE_TYPE_NAME"_s, u"档案类别"_s, u"C"_s)
                       .Required()
                       .Find(u"T"_s)
                       .Focus(ZWDBEdit_ARCHIVE_TYPE_NAME),
                   FieldEntry(u"NOTE"_s, u"备注"_s, u"C"_s),
                   FieldEntry(u"CREATE_NAME"_s, u"建档人员"_s, u"C"_s),
                   FieldEntry(u"CREATE_DATE"_s, u"建档日期"_s, u"D"_s),
                   FieldEntry(u"EDIT_NAME"_s, u"修改人员"_s, u"C"_s),
                   FieldEntry(u"EDIT_DATE"_s, u"修改日期"_s, u"D"_s)};
    TCheckData siblings;
    siblings.Items[0] = {u"PRIOR_ID"_s, u"PRIOR_ID"_s, {}, {}, u"C"_s};
    siblings.Items[1] = {u"ORDER_ID"_s, u"ORDER_ID"_s, {}, {}, u"C"_s};
    siblings.Message = u"序号重复"_s;
    siblings.KeyField = u"PRIOR_ID"_s;
    siblings.FocusControl = ZWDBEdit_ORDER_ID;
    siblings.SqlHead = u"SELECT ARCHIVE_TYPE_ID FROM ZW_ARCHIVE_TYPE_TABLE WHERE "_s;
    siblings.FailWhenFound = true;
    siblings.NoRenumber = true;
    checkData_ = {siblings};
    Query->SetFieldsData(fieldsData_);
    Query->SetCheckData(checkData_);
    Query->SetInsertData(insertData_);
    Query->SetEditData(editData_);
}

void TArchiveTypeForm::FormCreate()
{
    TZWDForm::FormCreate();
    Query->SetTableName(Table);
    UpdateSQL1->Generate(Table,
                         {u"ARCHIVE_TYPE_ID"_s, u"ORDER_ID"_s, u"ARCHIVE_TYPE_NAME"_s, u"PRIOR_ID"_s, u"NOTE"_s,
                          u"CREATE_NAME"_s, u"CREATE_DATE"_s, u"EDIT_NAME"_s, u"EDIT_DATE"_s},
                         {u"ARCHIVE_TYPE_ID"_s});
    Query->SQL() = QStringList{u"SELECT  *  FROM  ZW_ARCHIVE_TYPE_TABLE WHERE  ARCHIVE_TYPE_ID = 'G001'"_s};
    setRules();
    stateWatch_->SetDataSet(Query);
    stateWatch_->OnStateChange = [this] { DSStateChange(); };
    Query->AfterInsert = [this](db::DataSet&) { QueryAfterInsert(); };

    ZWTreeView->DataBaseName = db::MainDatabaseName;
    ZWTreeView->RootID = RootCode;
    ZWTreeView->RootName = u"档案类别"_s;
    ZWTreeView->OnExpanding = [this](QTreeWidgetItem* node) { ZWTreeViewExpanding(node); };
    ZWTreeView->OnChange = [this](QTreeWidgetItem* node) { ZWTreeViewChange(node); };
    ZWTreeView->HookEvents();
    ZWTreeView->SetNodeQuery(TZWTreeView::CountQuery, {}, 0, {}, u"A"_s, {});
    ZWTreeView->BuildRoot();

    QyPrint->SetDatabaseName(db::MainDatabaseName);
    QyPrint->SetCachedUpdates(true);
    QyPrint->SQL() = QStringList{u"SELECT  *  FROM  ZW_ARCHIVE_NODE_NAME_TABLE WHERE ORDER_ID = :ORDER_ID"_s};
    QyPrint->ParamByName(u"ORDER_ID"_s).SetAsInteger(0);
    QyPrint->Open();

    ZWTreeView->setCurrentItem(ZWTreeView->topLevelItem(0));
    ZWTreeViewChange(ZWTreeView->topLevelItem(0));
    DSStateChange();
}

// The stamps are those of the moment the window is shown.
void TArchiveTypeForm::FormShow()
{
    TZWDForm::FormShow();
    RefreshToday();
    const auto counter = [](const char* field, const QString& caption, int digits) {
        TInsertData rule;
        rule.FieldName = QLatin1String(field);
        rule.Caption = caption;
        rule.Digits = digits;
        rule.Kind = u"C"_s;
        return rule;
    };
    const auto constant = [](const char* field, const QString& caption, const QString& value) {
        TInsertData rule;
        rule.FieldName = QLatin1String(field);
        rule.Caption = caption;
        rule.Kind = u"A"_s;
        rule.Value = value;
        return rule;
    };
    insertData_.clear();
    for (const TInsertData& rule : {counter("ARCHIVE_TYPE_ID", u"纪录编号"_s, 3),
                                    constant("CREATE_NAME", u"建档人员"_s, CurrentUserName),
                                    constant("CREATE_DATE", u"建档日期"_s, TodayText),
                                    counter("ORDER_ID", u"序号"_s, 0)})
        insertData_.push_back(rule);
    editData_.clear();
    editData_.push_back({u"EDIT_NAME"_s, {}, CurrentUserName});
    editData_.push_back({u"EDIT_DATE"_s, {}, TodayText});
    ZWTreeView->setFocus();
}

bool TArchiveTypeForm::editing() const
{
    return Query->State() == db::DataSetState::Insert || Query->State() == db::DataSetState::Edit;
}

int TArchiveTypeForm::NodeLevel(const QTreeWidgetItem* node) { return records::NodeLevel(node); }

void TArchiveTypeForm::ZWTreeViewExpanding(QTreeWidgetItem* node)
{
    ZWTreeView->SetNodeQuery(TZWTreeView::ChildQuery,
                             u"SELECT ARCHIVE_TYPE_ID,ARCHIVE_TYPE_NAME,ORDER_ID FROM ZW_ARCHIVE_TYPE_TABLE WHERE PRIOR_ID = "_s,
                             0, {}, u"C"_s, u" ORDER BY ORDER_ID"_s);
    if (NodeLevel(node) < MaxLevel)
        ZWTreeView->SetNodeQuery(TZWTreeView::CountQuery,
                                 u"SELECT Count(ARCHIVE_TYPE_ID) FROM ZW_ARCHIVE_TYPE_TABLE WHERE PRIOR_ID = "_s, 0, {},
                                 u"C"_s, {});
    else
        ZWTreeView->SetNodeQuery(TZWTreeView::CountQuery, {}, 0, {}, {}, {});
}

void TArchiveTypeForm::ZWTreeViewChange(QTreeWidgetItem* node)
{
    CurrentNode = node;
    if (!node) {
        Query->CloseQuery();
        CurrentCode = RootCode;
        return;
    }
    CurrentCode = ZWTreeView->GetNodeID(node);
    ShowCurrentType();
}

void TArchiveTypeForm::ShowCurrentType()
{
    if (editing())
        return;
    if (Query->Active() && !Query->IsEmpty() && Query->FieldByName(u"ARCHIVE_TYPE_ID"_s)->AsString() == CurrentCode)
        return;
    Query->CloseQuery();
    Query->SQL() = QStringList{u"SELECT  *  FROM  ZW_ARCHIVE_TYPE_TABLE WHERE  ARCHIVE_TYPE_ID = "_s + quoted(CurrentCode) +
                               u" ORDER BY ORDER_ID"_s};
    Query->OpenQuery();
}

void TArchiveTypeForm::DSStateChange() { Panel_Tree->setEnabled(!editing()); }

void TArchiveTypeForm::QueryAfterInsert() { Query->FieldByName(u"PRIOR_ID"_s)->SetAsString(CurrentCode); }

void TArchiveTypeForm::button_addClick()
{
    if (!CurrentNode) {
        ShowWarningBoxFor(this, u"必须选择一个节点"_s);
        return;
    }
    if (NodeLevel(CurrentNode) >= MaxLevel) {
        ShowWarningBoxFor(this, u"挡案类别只能有四级"_s);
        return;
    }
    const QString where = u"  PRIOR_ID = "_s + quoted(CurrentCode);
    for (TInsertData& rule : insertData_) {
        if (rule.FieldName == u"ARCHIVE_TYPE_ID"_s)
            rule.Prefix = CurrentCode == RootCode ? QString() : CurrentCode;
        if (rule.Kind == u"C"_s)
            rule.Where = where;
    }
    TZWDForm::button_addClick();
    ZWDBEdit_ARCHIVE_TYPE_NAME->setFocus();
}

void TArchiveTypeForm::button_editClick()
{
    if (!CurrentNode) {
        ShowWarningBoxFor(this, u"必须选择一个节点"_s);
        return;
    }
    if (CurrentCode == RootCode || Query->IsEmpty())
        return;
    TZWDForm::button_editClick();
    ZWDBEdit_ARCHIVE_TYPE_NAME->setFocus();
}

void TArchiveTypeForm::button_deleteClick()
{
    if (!CurrentNode) {
        ShowWarningBoxFor(this, u"必须选择一个节点"_s);
        return;
    }
    if (CurrentCode == RootCode) {
        ShowWarningBoxFor(this, u"根节点不能删除"_s);
        return;
    }
    if (CurrentNode->childCount() > 0) {
        ShowWarningBoxFor(this, u"请先删除该挡案类别的下级档案类别"_s);
        return;
    }
    const QString code = Query->IsEmpty() ? CurrentCode : Query->FieldByName(u"ARCHIVE_TYPE_ID"_s)->AsString();
    if (SelectNumber(db::MainDatabaseName, u"SELECT COUNT(*) FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_TYPE_ID = :CODE"_s,
                     {{u"CODE"_s, code}}) > 0) {
        ShowWarningBoxFor(this, u"档案数据库中有对该档案类别的档案记录，该档案类别不能删除"_s);
        return;
    }
    if (Query->IsEmpty())
        return;
    Query->DeleteRow();
    if (Query->OperationDone)
        ZWTreeView->DeleteNode(CurrentNode, true);
}

void TArchiveTypeForm::button_saveClick()
{
    const bool inserting = Query->State() == db::DataSetState::Insert;
    if (!editing())
        return;
    Query->OperationDone = false;
    // The base form's save: the edited control writes its value, then the row is posted (a
    // refusal ends here, the row still in edit).
    TZWDForm::button_saveClick();
    const bool done = Query->OperationDone;
    const QString name = Query->FieldByName(u"ARCHIVE_TYPE_NAME"_s)->AsString();
    const QString code = Query->FieldByName(u"ARCHIVE_TYPE_ID"_s)->AsString();
    ShowCurrentType();
    if (!done)
        return;
    if (inserting) {
        ZWTreeView->AddChildNode(CurrentNode, name, code);
    } else if (CurrentNode && ZWTreeView->GetNodeID(CurrentNode) == code) {
        CurrentNode->setText(0, name);
        ZWTreeView->SetNodeName(CurrentNode, name);
    } else {
        ZWTreeView->SetNodeTextByID(code, name);
    }
}

void TArchiveTypeForm::button_cancelClick()
{
    if (editing())
        TZWDForm::button_cancelClick();
    ShowCurrentType();
}

std::vector<ArchiveTypePrintLine> TArchiveTypeForm::PrintLines(const QString& indent, bool numbered,
                                                                const QString& startName, const QString& startNote,
                                                                const QString& code)
{
    std::vector<ArchiveTypePrintLine> lines;
    if (!startName.isEmpty())
        lines.push_back({startName, startNote});
    for (const records::TreeLine& line : records::TreeLines(records::ArchiveTypeTree(), {u"NOTE"_s}, indent, numbered, code))
        lines.push_back({line.Name, line.Values.value(0)});
    return lines;
}

// The list lives only in the print list's cache: it is never written to its table.
void TArchiveTypeForm::fillPrintList(bool numbered)
{
    QyPrint->CancelUpdates();
    const bool isType = CurrentCode != RootCode && !Query->IsEmpty();
    const std::vector<ArchiveTypePrintLine> lines =
        isType ? PrintLines(u"  "_s, numbered, ZWDBEdit_ARCHIVE_TYPE_NAME->text(), ZWDBEdit_NOTE->text(), CurrentCode)
               : PrintLines({}, numbered, {}, {}, RootCode);
    for (const ArchiveTypePrintLine& line : lines) {
        try {
            QyPrint->Append();
            QyPrint->FieldByName(u"ORDER_ID"_s)->SetAsString(u"1"_s);
            QyPrint->FieldByName(u"NODE_NAME"_s)->SetAsString(line.NodeName);
            QyPrint->FieldByName(u"NOTE"_s)->SetAsString(line.Note);
            QyPrint->Post();
        } catch (const db::Error&) {
            if (QyPrint->State() == db::DataSetState::Insert)
                QyPrint->Cancel();
        }
    }
}

std::unique_ptr<report::ListReport> TArchiveTypeForm::MakeReport(int choice)
{
    auto listReport = std::make_unique<report::ListReport>();
    listReport->setTitle(u"档案类别列表"_s);
    QFont titleFont;
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    report::Band& header = listReport->band(report::BandKind::PageHeader);
    header.height = 22;
    header.elements.push_back({report::ElementKind::Label, u"档案类别列表"_s, {0, 0, 190, 10}, Qt::AlignCenter, titleFont});
    header.elements.push_back({report::ElementKind::Label, CompanyName, {0, 13, 120, 7}, Qt::AlignLeft | Qt::AlignVCenter});
    // Band heights first: a column takes its band's height. 35 lines of 6.7 mm fill the page.
    listReport->band(report::BandKind::ColumnHeader).height = 8;
    listReport->band(report::BandKind::Detail).height = 6.7;
    if (choice == 2)
        listReport->addColumn(u"序号"_s, u"LINE_NUMBER"_s, 20, Qt::AlignRight | Qt::AlignVCenter);
    listReport->addColumn(u"档案类别"_s, u"NODE_NAME"_s, choice == 2 ? 100 : 120);
    listReport->addColumn(u"备注"_s, u"NOTE"_s, 70);
    report::Band& footer = listReport->band(report::BandKind::PageFooter);
    footer.height = 10;
    footer.elements.push_back({report::ElementKind::PageNumber, u"共%2页"_s, {0, 2, 40, 6}});
    footer.elements.push_back({report::ElementKind::PageNumber, u"第%1页"_s, {75, 2, 40, 6}, Qt::AlignCenter});
    footer.elements.push_back({report::ElementKind::Label, u"打印日期:"_s + TodayText, {140, 2, 50, 6}, Qt::AlignRight | Qt::AlignVCenter});
    listReport->setMinimumDetailRows(LinesPerPage);
    return listReport;
}

void TArchiveTypeForm::button_printClick()
{
    if (!CurrentNode)
        return;
    const int choice = SelectOption2(u"不打印序号"_s, u"打印序号"_s, u"打印选择窗口"_s);
    if (choice == 0)
        return;
    fillPrintList(choice == 1);
    if (QyPrint->IsEmpty()) {
        ShowWarningBoxFor(this, u"没有数据"_s);
        return;
    }
    std::unique_ptr<report::ListReport> listReport = MakeReport(choice);
    // Running numbers for the numbered report, the list's lines as they are for the other.
    std::vector<QStringList> rows;
    int number = 0;
    for (QyPrint->First(); !QyPrint->Eof(); QyPrint->Next())
        rows.push_back({QString::number(++number), QyPrint->FieldByName(u"NODE_NAME"_s)->AsString(),
                        QyPrint->FieldByName(u"NOTE"_s)->AsString()});
    const report::TableRows tableRows({u"LINE_NUMBER"_s, u"NODE_NAME"_s, u"NOTE"_s}, rows);
    listReport->setRows(&tableRows);
    listReport->prepare();
    if (ShowPreview)
        ShowPreview(*listReport, choice == 2);
    else
        openPreview(*listReport, choice == 2);
}

void TArchiveTypeForm::openPreview(report::ListReport& listReport, bool numbered)
{
    records::ShowTreePreview(this, listReport, QyPrint, u"档案类别列表"_s,
                             {{u"NODE_NAME"_s, {}, u"档案类别"_s}, {u"NOTE"_s, {}, u"备注"_s}}, numbered);
}

TArchiveTypeForm* OpenArchiveTypeForm(QWidget* owner)
{
    auto* form = new TArchiveTypeForm(owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->ZWChild->ShowChild(ChildShowMode);
    return form;
}
