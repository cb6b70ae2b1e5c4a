// The department tree editor.
#include "DeptFormUnit.h"

#include <QLabel>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/FieldEntry.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SelectOptionUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "platform/report/DataSetRows.h"
#include "platform/report/Report.h"
#include "platform/ui/Colour.h"
#include "platform/ui/Placed.h"
#include "platform/ui/Tag.h"
#include "records/lists/CodeTree.h"
#include "records/lists/TreeReport.h"

using namespace Qt::StringLiterals;

namespace {

const QString RootCode = u"G001"_s;
const QString RootParent = u"G002"_s;
const QString Table = u"SYS_COMPANY_TABLE"_s;
constexpr int MaxLevel = 4;
constexpr int LinesPerPage = 35;
constexpr int RightWidth = 403;
constexpr int StampHeight = 68;

const QStringList Columns = {u"COMPANY_ID"_s,    u"COMPANY_NAME"_s,   u"COMPANY_ADDRESS"_s, u"COMPANY_POSTCODE"_s,
                             u"COMPANY_PHONE"_s, u"COMPANY_FAX"_s,    u"COMPANY_EMAIL"_s,   u"ACCOUNT_NUMBER"_s,
                             u"COMPANY_BANK"_s,  u"PRIOR_ID"_s,       u"ORDER_ID"_s,        u"NOTE"_s,
                             u"EDIT_NAME"_s,     u"EDIT_DATE"_s,      u"CREATE_NAME"_s,     u"CREATE_DATE"_s};

TZWDBEdit* edit(QWidget* parent, const char* name, const QString& caption, int row, const QString& field,
                TZWDataSource* source, int column = 0)
{
    const int left = 8 + column * 196;
    ui::placed<QLabel>(parent, (QByteArray("Label_") + name).constData(), {left, 32 + 26 * row, 60, 20})->setText(caption);
    auto* control = ui::placed<TZWDBEdit>(parent, name, {left + 62, 30 + 26 * row, column == 0 && row > 3 ? 320 : 124, 21});
    control->SetDataSource(source);
    control->SetDataField(field);
    return control;
}

QWidget* panel(QWidget* parent, const char* name, const QString& heading, const QRect& rect)
{
    auto* panel = ui::placed<QWidget>(parent, name, rect);
    panel->setAutoFillBackground(true);
    auto* label = ui::placed<QLabel>(panel, (QByteArray(name) + "_Heading").constData(), {0, 4, rect.width(), 20});
    label->setText(heading);
    label->setAlignment(Qt::AlignCenter);
    return panel;
}

} // namespace

TDeptForm::TDeptForm(QWidget* owner) : TZWDForm(owner)
{
    setObjectName(u"DeptForm"_s);
    setWindowTitle(u"学校部门资料录入编辑窗口"_s);
    ProgramGroupName = u"基本资料录入编辑"_s;
    ProgramName = u"学校部门录入编辑"_s;
    for (QToolButton* button : {button_find, button_First, button_Prior, button_next, button_Last, button_check, Button_Other})
        ShowToolButton(button, false);
    setMinimumHeight(498);
    Panel6 = ui::placed<QWidget>(Panel1, "Panel6", {0, 0, 356, 448});
    ZWTreeView = ui::placed<TZWTreeView>(Panel6, "ZWTreeView", {0, 0, 356, 448});
    QPalette treeColours = ZWTreeView->palette();
    treeColours.setColor(QPalette::Base, ui::fromBgr(14875896));
    ZWTreeView->setPalette(treeColours);
    connect(ZWTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { ZWTreeView->SetNodeImage(node, 0); });
    const int left = 358;
    Panel5 = panel(Panel1, "Panel5", u"学校资料"_s, {left, 0, RightWidth, 448 - StampHeight});
    ZWDBEdit4 = edit(Panel5, "ZWDBEdit4", u"学校名称"_s, 0, u"COMPANY_NAME"_s, DS);
    ZWDBEdit5 = edit(Panel5, "ZWDBEdit5", u"邮编"_s, 1, u"COMPANY_POSTCODE"_s, DS);
    ZWDBEdit6 = edit(Panel5, "ZWDBEdit6", u"传真"_s, 1, u"COMPANY_FAX"_s, DS, 1);
    ZWDBEdit7 = edit(Panel5, "ZWDBEdit7", u"电话"_s, 2, u"COMPANY_PHONE"_s, DS);
    ZWDBEdit11 = edit(Panel5, "ZWDBEdit11", u"E_MAIL"_s, 2, u"COMPANY_EMAIL"_s, DS, 1);
    ZWDBEdit8 = edit(Panel5, "ZWDBEdit8", u"学校地址"_s, 4, u"COMPANY_ADDRESS"_s, DS);
    ZWDBEdit13 = edit(Panel5, "ZWDBEdit13", u"备注"_s, 5, u"NOTE"_s, DS);
    ZWDBEdit4->resize(320, ZWDBEdit4->height());
    Panel4 = panel(Panel1, "Panel4", u"部门资料"_s, {left, 0, RightWidth, 448 - StampHeight});
    ZWDBEdit1 = edit(Panel4, "ZWDBEdit1", u"部门名称"_s, 0, u"COMPANY_NAME"_s, DS);
    ZWDBEdit1->resize(320, ZWDBEdit1->height());
    ZWDBEdit1->SetMaxLength(40);
    ZWDBEdit2 = edit(Panel4, "ZWDBEdit2", u"部门电话"_s, 1, u"COMPANY_PHONE"_s, DS);
    ZWDBEdit3 = edit(Panel4, "ZWDBEdit3", u"序号"_s, 2, u"ORDER_ID"_s, DS);
    ZWDBEdit3->EditType = etInteger;
    ZWDBEdit12 = edit(Panel4, "ZWDBEdit12", u"备注"_s, 4, u"NOTE"_s, DS);
    Panel3 = ui::placed<QWidget>(Panel1, "Panel3", {left, 448 - StampHeight, RightWidth, StampHeight});
    Panel3->setAutoFillBackground(true);
    QPalette stampColours = Panel3->palette();
    stampColours.setColor(QPalette::Window, ui::fromBgr(14548991));
    Panel3->setPalette(stampColours);
    const std::tuple<const char*, const char16_t*, const char16_t*, int, int> stamps[] = {
        {"ZWDBEdit_EDIT_NAME", u"修改人员", u"EDIT_NAME", -1, 0},   {"ZWDBEdit_EDIT_DATE", u"修改日期", u"EDIT_DATE", -1, 1},
        {"ZWDBEdit_CREATE_NAME", u"建档人员", u"CREATE_NAME", 0, 0}, {"ZWDBEdit_CREATE_DATE", u"建档日期", u"CREATE_DATE", 0, 1}};
    for (const auto& [name, caption, field, row, column] : stamps) {
        TZWDBEdit* stamp = edit(Panel3, name, QString::fromUtf16(caption), row, QString::fromUtf16(field), DS, column);
        stamp->SetReadOnly(true);
        ui::setTag(stamp, 4);
    }
    stateWatch_ = new db::DataSource(this);
    QyPrint = new db::DataSet(this);
    QyPrint->setObjectName(u"QyPrint"_s);
    FormCreate();
}

TDeptForm::~TDeptForm()
{
    stateWatch_->OnStateChange = nullptr;
    Query->AfterInsert = nullptr;
}

void TDeptForm::setRules()
{
    fieldsData_.clear();
    const std::pair<const char16_t*, const char16_t*> entries[] = {
        {u"ORDER_ID", u"序号"},           {u"COMPANY_ID", u"纪录编号"},    {u"COMPANY_NAME", u"单位名称"},
        {u"COMPANY_ADDRESS", u"单位地址"}, {u"COMPANY_POSTCODE", u"邮编"}, {u"COMPANY_PHONE", u"电话"},
        {u"COMPANY_FAX", u"传真"},         {u"COMPANY_EMAIL", u"电子邮箱"}, {u"ACCOUNT_NUMBER", u"银行账号"},
        {u"COMPANY_BANK", u"开户银行"},    {u"PRIOR_ID", u"PRIOR_ID"},      {u"NOTE", u"备注"},
        {u"CREATE_NAME", u"建档人员"},     {u"CREATE_DATE", u"建档日期"},   {u"EDIT_NAME", u"修改人员"},
        {u"EDIT_DATE", u"修改日期"}};
    for (const auto& [field, caption] : entries) {
        const QString name = QString::fromUtf16(field);
        FieldEntry entry(name, QString::fromUtf16(caption), name.endsWith(u"_DATE"_s) ? u"D"_s : u"C"_s);
        if (name == u"ORDER_ID"_s || name == u"COMPANY_ID"_s || name == u"COMPANY_NAME"_s || name == u"PRIOR_ID"_s)
            entry.Required();
        if (name == u"ORDER_ID"_s)
            entry.Focus(ZWDBEdit3);
        fieldsData_.push_back(entry);
    }
    TCheckData siblings;
    siblings.Items[0] = {u"PRIOR_ID"_s, u"PRIOR_ID"_s, {}, {}, u"C"_s};
    siblings.Items[1] = {u"ORDER_ID"_s, u"ORDER_ID"_s, {}, {}, u"C"_s};
    siblings.Message = u"序号重复"_s;
    siblings.KeyField = u"ORDER_ID"_s;
    siblings.FocusControl = ZWDBEdit3;
    siblings.SqlHead = u"SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE "_s;
    siblings.FailWhenFound = true;
    TCheckData code = DuplicateCheck(Table, u"COMPANY_ID"_s, u"纪录编号重复"_s);
    code.SqlHead = u"SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE "_s;
    checkData_ = {siblings, code};
    Query->SetFieldsData(fieldsData_);
    Query->SetCheckData(checkData_);
    Query->SetInsertData(insertData_);
    Query->SetEditData(editData_);
}

void TDeptForm::FormCreate()
{
    TZWDForm::FormCreate();
    Query->SetTableName(Table);
    UpdateSQL1->Generate(Table, Columns, {u"COMPANY_ID"_s, u"PRIOR_ID"_s});
    Query->SQL() = QStringList{u"SELECT  *  FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"_s};
    setRules();
    stateWatch_->SetDataSet(Query);
    stateWatch_->OnStateChange = [this] { DSStateChange(); };
    Query->AfterInsert = [this](db::DataSet&) { QueryAfterInsert(); };
    // The stamps of a write are those of its moment, not of the window's opening.
    const auto stamp = [this](db::DataSet&) {
        RefreshToday();
        for (TInsertData& rule : insertData_)
            if (rule.Kind == u"A"_s)
                rule.Value = rule.FieldName == u"CREATE_NAME"_s ? CurrentUserName : TodayText;
        editData_.clear();
        editData_.push_back({u"EDIT_NAME"_s, {}, CurrentUserName});
        editData_.push_back({u"EDIT_DATE"_s, {}, TodayText});
    };
    Query->BeforeInsert = stamp;
    Query->BeforeEdit = stamp;

    records::PrepareTree(*ZWTreeView, records::DepartmentTree(), db::MainDatabaseName);
    ZWTreeView->RootName = CompanyName.isEmpty() ? u"学校名称"_s : CompanyName;
    ZWTreeView->OnExpanding = [this](QTreeWidgetItem* node) { ZWTreeViewExpanding(node); };
    ZWTreeView->OnChange = [this](QTreeWidgetItem* node) { ZWTreeViewChange(node); };
    ZWTreeView->BuildRoot();

    QyPrint->SetDatabaseName(db::MainDatabaseName);
    QyPrint->SetCachedUpdates(true);
    QyPrint->SQL() = QStringList{u"SELECT  *  FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = :COMPANY_ID"_s};
    QyPrint->ParamByName(u"COMPANY_ID"_s).SetAsString(u"-"_s);
    QyPrint->Open();

    ZWTreeView->setCurrentItem(ZWTreeView->topLevelItem(0));
    ZWTreeViewChange(ZWTreeView->topLevelItem(0));
    DSStateChange();
}

void TDeptForm::FormShow()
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
    const auto constant = [](const char* field, const QString& value) {
        TInsertData rule;
        rule.FieldName = QLatin1String(field);
        rule.Kind = u"A"_s;
        rule.Value = value;
        return rule;
    };
    insertData_.clear();
    for (const TInsertData& rule : {counter("COMPANY_ID", u"纪录编号"_s, 3), constant("CREATE_NAME", CurrentUserName),
                                    constant("CREATE_DATE", TodayText), counter("ORDER_ID", u"序号"_s, 0)})
        insertData_.push_back(rule);
    editData_.clear();
    editData_.push_back({u"EDIT_NAME"_s, {}, CurrentUserName});
    editData_.push_back({u"EDIT_DATE"_s, {}, TodayText});
    ZWTreeView->setFocus();
}

bool TDeptForm::editing() const
{
    return Query->State() == db::DataSetState::Insert || Query->State() == db::DataSetState::Edit;
}

void TDeptForm::ZWTreeViewExpanding(QTreeWidgetItem* node)
{
    records::SetNodeQueries(*ZWTreeView, records::DepartmentTree(), records::NodeLevel(node));
}

// The panel that fits the node: the school's for the root, the department's otherwise.
void TDeptForm::showPanel()
{
    const bool school = Query->State() == db::DataSetState::Insert ? EditingRoot : records::NodeLevel(CurrentNode) == 0;
    (school ? Panel5 : Panel4)->raise();
}

void TDeptForm::ZWTreeViewChange(QTreeWidgetItem* node)
{
    CurrentNode = node;
    if (!node) {
        Query->CloseQuery();
        CurrentID = RootCode;
        return;
    }
    CurrentID = ZWTreeView->GetNodeID(node);
    showPanel();
    OpenCurrentRow();
}

void TDeptForm::OpenCurrentRow()
{
    if (editing())
        return;
    if (Query->Active() && !Query->IsEmpty() && Query->FieldByName(u"COMPANY_ID"_s)->AsString() == CurrentID)
        return;
    Query->CloseQuery();
    Query->SQL() = QStringList{u"SELECT  *  FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = "_s + SqlQuoted(CurrentID) +
                               u" ORDER BY ORDER_ID"_s};
    Query->OpenQuery();
}

void TDeptForm::DSStateChange()
{
    Panel6->setEnabled(!editing());
    if (!editing())
        showPanel();
}

void TDeptForm::QueryAfterInsert()
{
    if (EditingRoot) {
        Query->FieldByName(u"COMPANY_ID"_s)->SetAsString(RootCode);
        Query->FieldByName(u"PRIOR_ID"_s)->SetAsString(RootParent);
        Panel5->raise();
        ZWDBEdit4->setFocus();
        return;
    }
    Query->FieldByName(u"PRIOR_ID"_s)->SetAsString(CurrentID);
    Panel4->raise();
    ZWDBEdit1->setFocus();
}

void TDeptForm::button_addClick()
{
    if (!CurrentNode) {
        ShowWarningBoxFor(this, u"必须选择一个节点"_s);
        return;
    }
    if (records::NodeLevel(CurrentNode) >= MaxLevel) {
        ShowWarningBoxFor(this, u"部门只能有四级"_s);
        return;
    }
    const QString where = u"  PRIOR_ID = "_s + SqlQuoted(CurrentID);
    for (TInsertData& rule : insertData_) {
        if (rule.FieldName == u"COMPANY_ID"_s)
            rule.Prefix = CurrentID == RootCode ? QString() : CurrentID;
        if (rule.Kind == u"C"_s)
            rule.Where = where;
    }
    // A new department taking a sibling's number gets the next free one of its own siblings.
    checkData_[0].NoRenumber = false;
    EditingRoot = false;
    TZWDForm::button_addClick();
}

void TDeptForm::button_editClick()
{
    if (!CurrentNode) {
        ShowWarningBoxFor(this, u"必须选择一个节点"_s);
        return;
    }
    // An edited department keeps its place: a number a sibling holds is refused, never drawn
    // from the counter of whatever parent the last add named.
    checkData_[0].NoRenumber = true;
    EditingRoot = records::NodeLevel(CurrentNode) == 0;
    if (!EditingRoot) {
        TZWDForm::button_editClick();
        ZWDBEdit1->setFocus();
        return;
    }
    if (!Query->Active())
        return;
    if (Query->IsEmpty())
        Query->AppendRow();
    else
        Query->EditRow();
    Panel5->raise();
    ZWDBEdit4->setFocus();
}

void TDeptForm::button_deleteClick()
{
    if (!CurrentNode) {
        ShowWarningBoxFor(this, u"必须选择一个节点"_s);
        return;
    }
    if (records::NodeLevel(CurrentNode) == 0) {
        ShowWarningBoxFor(this, u"根节点不能删除"_s);
        return;
    }
    if (CurrentNode->childCount() > 0) {
        ShowWarningBoxFor(this, u"请先删除该部门的下级部门"_s);
        return;
    }
    const QString code = Query->IsEmpty() ? CurrentID : Query->FieldByName(u"COMPANY_ID"_s)->AsString();
    if (SelectNumber(db::MainDatabaseName, u"SELECT COUNT(COMPANY_ID) FROM ZW_EMPLOYEE_TABLE WHERE COMPANY_ID = :CODE"_s,
                     {{u"CODE"_s, code}}) > 0) {
        ShowWarningBoxFor(this, u"教师数据库中有对该记录的引用,记录不能删除"_s);
        return;
    }
    if (Query->IsEmpty())
        return;
    Query->OperationDone = false;
    Query->DeleteRow();
    if (Query->OperationDone)
        ZWTreeView->DeleteNode(CurrentNode, false);
}

void TDeptForm::button_saveClick()
{
    if (!editing())
        return;
    const bool inserting = Query->State() == db::DataSetState::Insert;
    const bool root = EditingRoot && records::NodeLevel(CurrentNode) == 0;
    if (root) {
        Query->FieldByName(u"COMPANY_ID"_s)->SetAsString(RootCode);
        Query->FieldByName(u"PRIOR_ID"_s)->SetAsString(RootParent);
        // The installed school row has no order number, which the row requires.
        if (Query->FieldByName(u"ORDER_ID"_s)->AsString().isEmpty())
            Query->FieldByName(u"ORDER_ID"_s)->SetAsString(u"1"_s);
    }
    Query->OperationDone = false;
    TZWDForm::button_saveClick();
    if (editing())
        return; // refused: the row stays in hand
    const bool done = Query->OperationDone;
    const QString name = Query->FieldByName(u"COMPANY_NAME"_s)->AsString();
    const QString code = Query->FieldByName(u"COMPANY_ID"_s)->AsString();
    if (done) {
        if (inserting && !root) {
            // Under a node whose children are not loaded the department shows when it is expanded.
            const bool unloaded = CurrentNode->childCount() == 1 && TZWTreeView::IsPlaceholder(CurrentNode->child(0));
            if (unloaded)
                return;
            ZWTreeView->AddChildNode(CurrentNode, name, code);
        } else if (code == CurrentID) {
            CurrentNode->setText(0, name);
            ZWTreeView->SetNodeName(CurrentNode, name);
        } else {
            ZWTreeView->SetNodeTextByID(code, name);
        }
    }
    showPanel();
    OpenCurrentRow();
    if (records::NodeLevel(CurrentNode) == 0)
        renameSchool();
}

// The school's name is the organisation's: the trees' roots and the main window follow it.
void TDeptForm::renameSchool()
{
    CompanyName = ZWDBEdit4->text();
    if (QWidget* main = parentWidget())
        main->window()->setWindowTitle(CompanyName + u"Morvessa"_s);
}

void TDeptForm::button_cancelClick()
{
    if (editing())
        TZWDForm::button_cancelClick();
    OpenCurrentRow();
    showPanel();
}

std::vector<DeptPrintLine> TDeptForm::FillPrintList(const QString& indent, bool numbered, const DeptPrintLine* firstRow,
                                                    const QString& code)
{
    std::vector<DeptPrintLine> lines;
    if (firstRow)
        lines.push_back(*firstRow);
    for (const records::TreeLine& line :
         records::TreeLines(records::DepartmentTree(), {u"COMPANY_PHONE"_s, u"NOTE"_s}, indent, numbered, code))
        lines.push_back({line.Name, line.Values[0], line.Values[1]});
    return lines;
}

// The list lives only in the print list's cache: it is never written to its table.
void TDeptForm::fillPrintRows(const std::vector<DeptPrintLine>& lines)
{
    QyPrint->CancelUpdates();
    for (const DeptPrintLine& line : lines) {
        QyPrint->Append();
        QyPrint->FieldByName(u"COMPANY_NAME"_s)->SetAsString(line.Name);
        QyPrint->FieldByName(u"COMPANY_PHONE"_s)->SetAsString(line.Phone);
        QyPrint->FieldByName(u"NOTE"_s)->SetAsString(line.Note);
        QyPrint->Post();
    }
}

std::unique_ptr<report::ListReport> TDeptForm::MakeReport(int choice)
{
    auto listReport = std::make_unique<report::ListReport>();
    const QString title = u"学校部门资料"_s;
    listReport->setTitle(title);
    QFont titleFont(u"宋体"_s);
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    report::Band& header = listReport->band(report::BandKind::PageHeader);
    header.height = 22.2;
    header.elements.push_back({report::ElementKind::Label, title, {52.7, 0, 84.4, 10}, Qt::AlignCenter, titleFont});
    header.elements.push_back({report::ElementKind::Label, CompanyName, {2.1, 11.1, 50, 6}, Qt::AlignLeft | Qt::AlignVCenter});
    listReport->band(report::BandKind::ColumnHeader).height = 6;
    listReport->band(report::BandKind::Detail).height = 6.9;
    if (choice == 2)
        listReport->addColumn(u"序号"_s, u"LINE_NUMBER"_s, 12.7, Qt::AlignRight | Qt::AlignVCenter);
    listReport->addColumn(u"名称"_s, u"COMPANY_NAME"_s, choice == 2 ? 89.4 : 102.1);
    listReport->addColumn(u"联系电话"_s, u"COMPANY_PHONE"_s, 87.9);
    report::Band& footer = listReport->band(report::BandKind::PageFooter);
    footer.height = 11.9;
    QFont footerFont(u"宋体"_s);
    footerFont.setPointSize(9);
    footer.elements.push_back({report::ElementKind::PageNumber, u"共 %2 页 第 %1 页"_s, {5.3, 2, 60, 6}, Qt::AlignLeft | Qt::AlignVCenter, footerFont});
    footer.elements.push_back({report::ElementKind::Label, u"打印日期:"_s + TodayText, {150.8, 2, 40, 6}, Qt::AlignLeft | Qt::AlignVCenter, footerFont});
    // Every page is ruled to 35 rows, also after the last row of the list.
    listReport->setMinimumDetailRows(LinesPerPage);
    return listReport;
}

void TDeptForm::button_printClick()
{
    if (!CurrentNode)
        return;
    const int choice = SelectOption2(u"不打印序号"_s, u"打印序号"_s, u"打印选择窗口"_s);
    if (choice == 0)
        return;
    const bool school = records::NodeLevel(CurrentNode) == 0;
    const DeptPrintLine self{ZWDBEdit1->text(), ZWDBEdit2->text(), ZWDBEdit12->text()};
    const std::vector<DeptPrintLine> lines = school ? FillPrintList({}, choice == 1, nullptr, RootCode)
                                                    : FillPrintList(u"  "_s, choice == 1, &self, CurrentID);
    fillPrintRows(lines);
    if (choice == 2 && lines.empty()) {
        ShowWarningBoxFor(this, u"没有数据，不能打印"_s);
        return;
    }
    std::unique_ptr<report::ListReport> listReport = MakeReport(choice);
    std::vector<QStringList> rows;
    int number = 0;
    for (const DeptPrintLine& line : lines)
        rows.push_back({QString::number(++number), line.Name, line.Phone, line.Note});
    const report::TableRows tableRows({u"LINE_NUMBER"_s, u"COMPANY_NAME"_s, u"COMPANY_PHONE"_s, u"NOTE"_s}, rows);
    listReport->setRows(&tableRows);
    listReport->prepare();
    if (ShowPreview)
        ShowPreview(*listReport, choice == 2);
    else
        records::ShowTreePreview(this, *listReport, QyPrint, u"学校部门资料"_s,
                                 {{u"COMPANY_NAME"_s, {}, u"部门名称"_s}, {u"COMPANY_PHONE"_s, {}, u"电话"_s}, {u"NOTE"_s, {}, u"备注"_s}},
                                 choice == 2);
}

TDeptForm* OpenDeptForm(QWidget* owner)
{
    auto* form = new TDeptForm(owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    return form;
}
