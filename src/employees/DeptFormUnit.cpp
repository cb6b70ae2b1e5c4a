// The department tree editor.
#include "DeptFormUnit.h"

#include <QLabel>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/FieldEntry.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "platform/ui/Colour.h"
#include "platform/ui/Placed.h"
#include "platform/ui/Tag.h"
#include "records/lists/CodeTree.h"
#include "records/lists/TreeReport.h"

using namespace Qt::StringLiterals;

namespace {

// Edits the school and its departments as one tree of rows in SYS_COMPANY_TABLE, the school being
// the root under a fixed code. The descriptor from deptEditing configures the base editor, and
// TDeptForm adds what the root needs: its own panel, its fixed codes and its name carried into
// CompanyName. The add and edit clicks set EditingRoot and the sibling check's mode before a row
// is opened, and the insert and save steps rely on both. Printing flattens the tree into lines
// that feed the print query and the preview alike.
const QString RootCode = u"G001"_s;
// Fills the root's PRIOR_ID, which setRules makes required, so the root cannot leave it empty.
const QString RootParent = u"G002"_s;
const QString Table = u"SYS_COMPANY_TABLE"_s;
constexpr int RightWidth = 403;
constexpr int StampHeight = 68;

// Made on first use, not at load time, when the tree descriptor's own constants may not be built yet.
const records::CodeTreeEditing& deptEditing()
{
    // One descriptor serves all forms and is passed to the base constructor before any member of
    // TDeptForm exists, so it must hold nothing that belongs to a single form.
    static const records::CodeTreeEditing editing{
        .FormName = u"DeptForm"_s,
        .Caption = u"学校部门资料录入编辑窗口"_s,
        .ProgramGroupName = u"基本资料录入编辑"_s,
        .ProgramName = u"学校部门录入编辑"_s,
        .Tree = &records::DepartmentTree(),
        .TreePanelName = "Panel6",
        .TreeWidth = 356,
        .Columns = {u"COMPANY_ID"_s, u"COMPANY_NAME"_s, u"COMPANY_ADDRESS"_s, u"COMPANY_POSTCODE"_s, u"COMPANY_PHONE"_s,
                    u"COMPANY_FAX"_s, u"COMPANY_EMAIL"_s, u"ACCOUNT_NUMBER"_s, u"COMPANY_BANK"_s, u"PRIOR_ID"_s, u"ORDER_ID"_s,
                    u"NOTE"_s, u"EDIT_NAME"_s, u"EDIT_DATE"_s, u"CREATE_NAME"_s, u"CREATE_DATE"_s},
        .Keys = {u"COMPANY_ID"_s, u"PRIOR_ID"_s},
        .RowSqlHead = u"SELECT  *  FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = "_s,
        .LevelMessage = u"部门只能有四级"_s,
        .ChildrenMessage = u"请先删除该部门的下级部门"_s,
        .UsageSql = u"SELECT COUNT(COMPANY_ID) FROM ZW_EMPLOYEE_TABLE WHERE COMPANY_ID = :CODE"_s,
        .UsageMessage = u"教师数据库中有对该记录的引用,记录不能删除"_s,
        .PrintSql = u"SELECT  *  FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = :COMPANY_ID"_s,
        .PrintParam = u"COMPANY_ID"_s,
        .PrintParamValue = u"-"_s,
        .ReportName = u"学校部门资料"_s,
        .ExcelFields = {{u"COMPANY_NAME"_s, {}, u"部门名称"_s}, {u"COMPANY_PHONE"_s, {}, u"电话"_s}, {u"NOTE"_s, {}, u"备注"_s}},
        .NewRowStaysUnderClosedParent = true,
    };
    return editing;
}

// Lays a label and its bound edit on a grid of 26-pixel rows and 196-pixel columns. Row 1, column
// 1 puts the label at (204, 58) and the edit at (266, 56). Row -1 is allowed and uses the space a
// panel heading would take.
TZWDBEdit* edit(QWidget* parent, const char* name, const QString& caption, int row, const QString& field,
                TZWDataSource* source, int column = 0)
{
    const int left = 8 + column * 196;
    ui::placed<QLabel>(parent, (QByteArray("Label_") + name).constData(), {left, 32 + 26 * row, 60, 20})->setText(caption);
    // From row 4 down, an edit in the first column is 320 wide, as nothing stands beside it;
    // higher up it is 124, and callers resize the name edits themselves.
    auto* control = ui::placed<TZWDBEdit>(parent, name, {left + 62, 30 + 26 * row, column == 0 && row > 3 ? 320 : 124, 21});
    control->SetDataSource(source);
    control->SetDataField(field);
    return control;
}

QWidget* panel(QWidget* parent, const char* name, const QString& heading, const QRect& rect)
{
    auto* panel = ui::placed<QWidget>(parent, name, rect);
    // Panel4 and Panel5 lie on the same rectangle; without a filled background the lower one would
    // show through the raised one.
    panel->setAutoFillBackground(true);
    auto* label = ui::placed<QLabel>(panel, (QByteArray(name) + "_Heading").constData(), {0, 4, rect.width(), 20});
    label->setText(heading);
    label->setAlignment(Qt::AlignCenter);
    return panel;
}

} // namespace

TDeptForm::TDeptForm(QWidget* owner) : records::CodeTreeEditor(owner, deptEditing())
{
    for (QToolButton* button : {button_find, button_First, button_Prior, button_next, button_Last, button_check, Button_Other})
        ShowToolButton(button, false);
    setMinimumHeight(498);
    Panel6 = TreePanel;
    QPalette treeColours = ZWTreeView->palette();
    treeColours.setColor(QPalette::Base, ui::fromBgr(14875896));
    ZWTreeView->setPalette(treeColours);
    const int left = 358;
    // The panel is 448 - 68 = 380 high and ends where the stamp strip begins. Panel4 gets the same
    // rectangle, and raise() decides which is seen. Both bind name, phone and note to the same
    // data source, so each follows the current row even while covered.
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
    ZWDBEdit1->SetMaxLength(20); // typed names stay short, though the column holds 40
    ZWDBEdit2 = edit(Panel4, "ZWDBEdit2", u"部门电话"_s, 1, u"COMPANY_PHONE"_s, DS);
    ZWDBEdit3 = edit(Panel4, "ZWDBEdit3", u"序号"_s, 2, u"ORDER_ID"_s, DS);
    ZWDBEdit3->EditType = etInteger;
    ZWDBEdit12 = edit(Panel4, "ZWDBEdit12", u"备注"_s, 4, u"NOTE"_s, DS);
    Panel3 = ui::placed<QWidget>(Panel1, "Panel3", {left, 448 - StampHeight, RightWidth, StampHeight});
    Panel3->setAutoFillBackground(true);
    QPalette stampColours = Panel3->palette();
    stampColours.setColor(QPalette::Window, ui::fromBgr(14548991));
    Panel3->setPalette(stampColours);
    // The strip has no heading, so its two lines use rows -1 and 0, which puts the edits at
    // heights 4 and 30.
    const std::tuple<const char*, const char16_t*, const char16_t*, int, int> stamps[] = {
        {"ZWDBEdit_EDIT_NAME", u"修改人员", u"EDIT_NAME", -1, 0},   {"ZWDBEdit_EDIT_DATE", u"修改日期", u"EDIT_DATE", -1, 1},
        {"ZWDBEdit_CREATE_NAME", u"建档人员", u"CREATE_NAME", 0, 0}, {"ZWDBEdit_CREATE_DATE", u"建档日期", u"CREATE_DATE", 0, 1}};
    for (const auto& [name, caption, field, row, column] : stamps) {
        TZWDBEdit* stamp = edit(Panel3, name, QString::fromUtf16(caption), row, QString::fromUtf16(field), DS, column);
        stamp->SetReadOnly(true);
        ui::setTag(stamp, 4);
    }
    // Comes last because setRules, showNodePanel and the insert handler use the edits and panels
    // made above.
    FormCreate();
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
        // The kind follows from the name: CREATE_DATE and EDIT_DATE end in _DATE and become "D",
        // the other columns "C".
        FieldEntry entry(name, QString::fromUtf16(caption), name.endsWith(u"_DATE"_s) ? u"D"_s : u"C"_s);
        if (name == u"ORDER_ID"_s || name == u"COMPANY_ID"_s || name == u"COMPANY_NAME"_s || name == u"PRIOR_ID"_s)
            entry.Required();
        if (name == u"ORDER_ID"_s)
            entry.Focus(ZWDBEdit3);
        fieldsData_.push_back(entry);
    }
    const TCheckData siblings = siblingCheck(u"ORDER_ID"_s, ZWDBEdit3);
    TCheckData code = DuplicateCheck(Table, u"COMPANY_ID"_s, u"纪录编号重复"_s);
    code.SqlHead = u"SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE "_s;
    // The sibling check must stay first: button_addClick and button_editClick switch its
    // NoRenumber through checkData_[0].
    checkData_ = {siblings, code};
}

void TDeptForm::setQueryHandlers()
{
    // The stamps of a write are those of its moment, not of the window's opening.
    const auto stamp = [this](db::DataSet&) {
        // The day is refreshed before the rules below read TodayText, so a form left open past
        // midnight stamps the new day.
        RefreshToday();
        // The insert rules stay and only the values of kind "A" are renewed. An "A" rule for a
        // column other than CREATE_NAME gets the day, so one that needs another value must be
        // handled here.
        for (TInsertData& rule : insertData_)
            if (rule.Kind == u"A"_s)
                rule.Value = rule.FieldName == u"CREATE_NAME"_s ? CurrentUserName : TodayText;
        // The list is rebuilt on each insert and edit, so an entry added to it elsewhere would not
        // last.
        editData_.clear();
        editData_.push_back({u"EDIT_NAME"_s, {}, CurrentUserName});
        editData_.push_back({u"EDIT_DATE"_s, {}, TodayText});
    };
    Query->BeforeInsert = stamp;
    Query->BeforeEdit = stamp;
}

QString TDeptForm::rootName() const { return CompanyName.isEmpty() ? u"学校名称"_s : CompanyName; }

// The panel that fits the node: the school's for the root, the department's otherwise.
void TDeptForm::showNodePanel()
{
    // During an insert the node's level cannot decide: adding a department with the root chosen
    // gives level 0, yet needs the department panel. EditingRoot is false then, and true only when
    // the school's own row is being created.
    const bool school = Query->State() == db::DataSetState::Insert ? EditingRoot : records::ItemLevel(CurrentNode) == 0;
    (school ? Panel5 : Panel4)->raise();
}

// Gives a new row its codes and brings up its panel. The root gets its fixed codes and returns
// before the base handler, which is left to departments. EditingRoot must already be right when
// the row is appended.
void TDeptForm::QueryAfterInsert()
{
    if (EditingRoot) {
        Query->FieldByName(u"COMPANY_ID"_s)->SetAsString(RootCode);
        Query->FieldByName(u"PRIOR_ID"_s)->SetAsString(RootParent);
        Panel5->raise();
        ZWDBEdit4->setFocus();
        return;
    }
    records::CodeTreeEditor::QueryAfterInsert();
    Panel4->raise();
    ZWDBEdit1->setFocus();
}

void TDeptForm::button_addClick()
{
    // A refusal leaves both the check's mode and EditingRoot as they were.
    if (!prepareChild())
        return;
    // A new department taking a sibling's number gets the next free one of its own siblings.
    checkData_[0].NoRenumber = false;
    // Cleared before the base click, since QueryAfterInsert reads it as soon as the row is
    // inserted.
    EditingRoot = false;
    TZWDForm::button_addClick();
}

void TDeptForm::button_editClick()
{
    if (!nodeChosen())
        return;
    // An edited department keeps its place: a number a sibling holds is refused, never drawn
    // from the counter of whatever parent the last add named.
    checkData_[0].NoRenumber = true;
    EditingRoot = records::ItemLevel(CurrentNode) == 0;
    if (!EditingRoot) {
        TZWDForm::button_editClick();
        ZWDBEdit1->setFocus();
        return;
    }
    if (!Query->Active())
        return;
    // The school may have no row yet. One is then appended, and QueryAfterInsert, seeing
    // EditingRoot set, gives it the root codes; otherwise the existing row is edited.
    if (Query->IsEmpty())
        Query->AppendRow();
    else
        Query->EditRow();
    Panel5->raise();
    ZWDBEdit4->setFocus();
}

// EditingRoot only tells what the last add or edit click chose, so the current node must be the
// root as well; otherwise a department's row could be given the school's codes.
bool TDeptForm::editsRoot() const { return EditingRoot && records::ItemLevel(CurrentNode) == 0; }

void TDeptForm::button_saveClick()
{
    // Fields are written only while a row is open for insert or edit. The codes are set again even
    // on an existing school row, so it is saved under the fixed pair whatever it held before.
    if (editing() && editsRoot()) {
        Query->FieldByName(u"COMPANY_ID"_s)->SetAsString(RootCode);
        Query->FieldByName(u"PRIOR_ID"_s)->SetAsString(RootParent);
        // The installed school row has no order number, which the row requires.
        if (Query->FieldByName(u"ORDER_ID"_s)->AsString().isEmpty())
            Query->FieldByName(u"ORDER_ID"_s)->SetAsString(u"1"_s);
    }
    records::CodeTreeEditor::button_saveClick();
}

void TDeptForm::afterSave()
{
    if (records::ItemLevel(CurrentNode) == 0)
        renameSchool();
}

// The school's name is the organisation's: the trees' roots and the main window follow it.
void TDeptForm::renameSchool()
{
    CompanyName = ZWDBEdit4->text();
    // Without a parent only the title is skipped; CompanyName has already changed. window() climbs
    // to the top-level window, as the parent may be a widget inside it.
    if (QWidget* main = parentWidget())
        main->window()->setWindowTitle(CompanyName + u"Morvessa"_s);
}

// Turns the tree below the code into print lines, with firstRow, when given, ahead of them. A null
// firstRow leaves only what TreeLines returns, so the result may be empty.
std::vector<DeptPrintLine> TDeptForm::FillPrintList(const QString& indent, bool numbered, const DeptPrintLine* firstRow,
                                                    const QString& code)
{
    std::vector<DeptPrintLine> lines;
    if (firstRow)
        lines.push_back(*firstRow);
    // Values come in the order the columns are asked for here: index 0 is the phone, index 1 the
    // note. Reordering the list means changing the indexes below.
    for (const records::TreeLine& line :
         records::TreeLines(records::DepartmentTree(), {u"COMPANY_PHONE"_s, u"NOTE"_s}, indent, numbered, code))
        lines.push_back({line.Name, line.Values[0], line.Values[1]});
    return lines;
}

// The list lives only in the print list's cache: it is never written to its table.
void TDeptForm::fillPrintRows(const std::vector<DeptPrintLine>& lines)
{
    // Drops the rows of an earlier print, which would otherwise stand before the new ones.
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
    QFont titleFont(u"宋体"_s);
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    QFont footerFont(u"宋体"_s);
    footerFont.setPointSize(9);
    // Measures are chosen so that numbering does not move the phone column: the number's 12.7 and
    // the narrower name's 89.4 make 102.1, the width of the name alone. Change one and the others
    // must follow.
    const records::TreeReportLayout layout{
        .Title = u"学校部门资料"_s,
        .TitleFont = titleFont,
        .HeaderHeight = 22.2,
        .TitleRect = {52.7, 0, 84.4, 10},
        .CompanyRect = {2.1, 11.1, 50, 6},
        .ColumnHeaderHeight = 6,
        .DetailHeight = 6.9,
        .NumberWidth = 12.7,
        .Name = {u"名称"_s, u"COMPANY_NAME"_s, 102.1},
        .NumberedNameWidth = 89.4,
        .Values = {{u"联系电话"_s, u"COMPANY_PHONE"_s, 87.9}},
        .FooterHeight = 11.9,
        .Footer = {{report::ElementKind::PageNumber, u"共 %2 页 第 %1 页"_s, {5.3, 2, 60, 6}, Qt::AlignLeft | Qt::AlignVCenter, footerFont},
                   {report::ElementKind::Label, u"打印日期:"_s + TodayText, {150.8, 2, 40, 6}, Qt::AlignLeft | Qt::AlignVCenter, footerFont}},
    };
    return records::MakeTreeReport(layout, CompanyName, choice);
}

void TDeptForm::button_printClick()
{
    const int choice = printChoice();
    if (choice == 0)
        return;
    const bool school = records::ItemLevel(CurrentNode) == 0;
    // Taken from the edits, so a department's own line shows what is on screen.
    const DeptPrintLine self{ZWDBEdit1->text(), ZWDBEdit2->text(), ZWDBEdit12->text()};
    // The school prints its departments without a line for itself and without indent; a department
    // prints itself first, with those below it indented by two spaces. Choice 1 asks for numbering
    // in both cases.
    const std::vector<DeptPrintLine> lines = school ? FillPrintList({}, choice == 1, nullptr, RootCode)
                                                    : FillPrintList(u"  "_s, choice == 1, &self, CurrentID);
    fillPrintRows(lines);
    // Only a print from the root can be empty, since a department always contributes its own line.
    // Choice 2 stops here with a warning; other choices go on to the preview even without rows.
    if (choice == 2 && lines.empty()) {
        ShowWarningBoxFor(this, u"没有数据，不能打印"_s);
        return;
    }
    std::vector<QStringList> rows;
    // The cells must keep the order of the column names passed to previewLines.
    for (const DeptPrintLine& line : lines)
        rows.push_back({line.Name, line.Phone, line.Note});
    previewLines(choice, rows, {u"COMPANY_NAME"_s, u"COMPANY_PHONE"_s, u"NOTE"_s});
}

TDeptForm* OpenDeptForm(QWidget* owner)
{
    auto* form = new TDeptForm(owner);
    // The form deletes itself when closed, so a caller must not use the pointer after that.
    form->setAttribute(Qt::WA_DeleteOnClose);
    return form;
}
