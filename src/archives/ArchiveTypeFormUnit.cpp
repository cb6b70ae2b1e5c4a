// The archive-type tree editor.
#include "ArchiveTypeFormUnit.h"

#include <QLabel>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/FieldEntry.h"
#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "platform/ui/Placed.h"
#include "records/lists/CodeTree.h"
#include "records/lists/TreeReport.h"

using namespace Qt::StringLiterals;

namespace {

// Adapts the general code tree editor to archive types. A shared description supplies the columns,
// messages and SQL; the constructor adds the bound edit boxes, and the overrides supply field
// rules, add and edit steps and printing. The inherited CurrentCode steers these steps: the code
// held here stands for the tree's root, which can't be edited and whose choice prints the whole
// tree. Printing passes its lines through QyPrint: they are posted there first and then read back
// for the preview.
const QString RootCode = u"G001"_s;

// Made on first use, not at load time, when the tree descriptor's own constants may not be built yet.
const records::CodeTreeEditing& archiveTypeEditing()
{
    // The function returns a reference, so the description must outlive the call; being static,
    // one instance serves every window. RowSqlHead ends at the equals sign and is no statement
    // until a value follows. PrintSql is run for ORDER_ID 0, whereas fillPrintList gives its rows
    // ORDER_ID 1.
    static const records::CodeTreeEditing editing{
        .FormName = u"ArchiveTypeForm"_s,
        .Caption = u"档案类别录入编辑窗口"_s,
        .ProgramGroupName = u"学校档案管理"_s,
        .ProgramName = u"档案类别录入编辑"_s,
        .Tree = &records::ArchiveTypeTree(),
        .TreePanelName = "Panel_Tree",
        .TreeWidth = 330,
        .Columns = {u"ARCHIVE_TYPE_ID"_s, u"ORDER_ID"_s, u"ARCHIVE_TYPE_NAME"_s, u"PRIOR_ID"_s, u"NOTE"_s, u"CREATE_NAME"_s,
                    u"CREATE_DATE"_s, u"EDIT_NAME"_s, u"EDIT_DATE"_s},
        .Keys = {u"ARCHIVE_TYPE_ID"_s},
        .RowSqlHead = u"SELECT  *  FROM  ZW_ARCHIVE_TYPE_TABLE WHERE  ARCHIVE_TYPE_ID = "_s,
        .LevelMessage = u"挡案类别只能有四级"_s,
        .ChildrenMessage = u"请先删除该挡案类别的下级档案类别"_s,
        .UsageSql = u"SELECT COUNT(*) FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_TYPE_ID = :CODE"_s,
        .UsageMessage = u"档案数据库中有对该档案类别的档案记录，该档案类别不能删除"_s,
        .PrintSql = u"SELECT  *  FROM  ZW_ARCHIVE_NODE_NAME_TABLE WHERE ORDER_ID = :ORDER_ID"_s,
        .PrintParam = u"ORDER_ID"_s,
        .PrintParamValue = qlonglong(0),
        .ReportName = u"档案类别列表"_s,
        .ExcelFields = {{u"NODE_NAME"_s, {}, u"档案类别"_s}, {u"NOTE"_s, {}, u"备注"_s}},
        .NamedStamps = true,
    };
    return editing;
}

// Lays out one labelled box per row on a 28 pixel grid: row 3 puts the label at 96 and the box at
// 94. Label and box names are both derived from the name given, so it must be unique on the panel.
TZWDBEdit* edit(QWidget* parent, const char* name, const QString& caption, int row, const QString& field,
                bool readOnly, TZWDataSource* source)
{
    // The joined QByteArray lives only until the end of this statement, so its pointer must not be
    // kept for later use.
    ui::placed<QLabel>(parent, (QByteArray("Label_") + name).constData(), {8, 12 + 28 * row, 64, 20})->setText(caption);
    auto* control = ui::placed<TZWDBEdit>(parent, (QByteArray("ZWDBEdit_") + name).constData(), {76, 10 + 28 * row, 240, 21});
    control->SetDataSource(source);
    control->SetDataField(field);
    if (readOnly)
        control->SetReadOnly(true);
    return control;
}

} // namespace

// FormCreate comes last because setRules hands two of the boxes on as focus targets, and these
// pointers are unset until the boxes have been placed.
TArchiveTypeForm::TArchiveTypeForm(QWidget* owner) : records::CodeTreeEditor(owner, archiveTypeEditing())
{
    for (QToolButton* button : {button_find, button_First, button_Prior, button_next, button_Last})
        ShowToolButton(button, false);
    Panel_Tree = TreePanel;
    // Starts at 334, four pixels right of the 330 wide tree. The boxes end at 76 + 240 = 316, well
    // inside the 426 given here.
    Panel_Edit = ui::placed<QWidget>(Panel1, "Panel_Edit", {334, 0, 426, 448});
    ZWDBEdit_ORDER_ID = edit(Panel_Edit, "ORDER_ID", u"序号"_s, 0, u"ORDER_ID"_s, false, DS);
    ZWDBEdit_ORDER_ID->EditType = etInteger;
    ZWDBEdit_ARCHIVE_TYPE_NAME = edit(Panel_Edit, "ARCHIVE_TYPE_NAME", u"档案类别"_s, 1, u"ARCHIVE_TYPE_NAME"_s, false, DS);
    ZWDBEdit_NOTE = edit(Panel_Edit, "NOTE", u"备注"_s, 2, u"NOTE"_s, false, DS);
    // The four stamp boxes from here on are read-only: they show who created and changed the row,
    // and when, but can't be typed into.
    ZWDBEdit_CREATE_NAME = edit(Panel_Edit, "CREATE_NAME", u"建档人员"_s, 3, u"CREATE_NAME"_s, true, DS);
    ZWDBEdit_CREATE_DATE = edit(Panel_Edit, "CREATE_DATE", u"建档日期"_s, 4, u"CREATE_DATE"_s, true, DS);
    ZWDBEdit_EDIT_NAME = edit(Panel_Edit, "EDIT_NAME", u"修改人员"_s, 5, u"EDIT_NAME"_s, true, DS);
    ZWDBEdit_EDIT_DATE = edit(Panel_Edit, "EDIT_DATE", u"修改日期"_s, 6, u"EDIT_DATE"_s, true, DS);
    FormCreate();
}

void TArchiveTypeForm::setRules()
{
    // The order number and the name are the two required fields, and both name the box that takes
    // the focus. A new column needs an entry here as well as in the Columns of the description.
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
    // The check is made per PRIOR_ID, so the same order number may occur under different parents.
    TCheckData siblings = siblingCheck(u"PRIOR_ID"_s, ZWDBEdit_ORDER_ID);
    // Must be set before the next line, which copies the check into the list; a later change to
    // the local would have no effect.
    siblings.NoRenumber = true;
    checkData_ = {siblings};
}

int TArchiveTypeForm::NodeLevel(const QTreeWidgetItem* node) { return records::ItemLevel(node); }

void TArchiveTypeForm::button_addClick()
{
    // When prepareChild refuses, the command ends here, before a row has been added. The call
    // below names TZWDForm, so it bypasses any add step of CodeTreeEditor itself.
    if (!prepareChild())
        return;
    TZWDForm::button_addClick();
    ZWDBEdit_ARCHIVE_TYPE_NAME->setFocus();
}

void TArchiveTypeForm::button_editClick()
{
    if (!nodeChosen())
        return;
    // The root is not an archive type to be edited, and an empty query has no row to edit; both
    // cases end without a message.
    if (CurrentCode == RootCode || Query->IsEmpty())
        return;
    TZWDForm::button_editClick();
    ZWDBEdit_ARCHIVE_TYPE_NAME->setFocus();
}

std::vector<ArchiveTypePrintLine> TArchiveTypeForm::PrintLines(const QString& indent, bool numbered,
                                                                const QString& startName, const QString& startNote,
                                                                const QString& code)
{
    std::vector<ArchiveTypePrintLine> lines;
    // Without a start name the list begins directly with the children, which is how the whole tree
    // is printed without a line for its root.
    if (!startName.isEmpty())
        lines.push_back({startName, startNote});
    // value(0) gives an empty note when a line carries no values, where indexing would be out of
    // range.
    for (const records::TreeLine& line : records::TreeLines(records::ArchiveTypeTree(), {u"NOTE"_s}, indent, numbered, code))
        lines.push_back({line.Name, line.Values.value(0)});
    return lines;
}

// The list lives only in the print list's cache: it is never written to its table.
void TArchiveTypeForm::fillPrintList(bool numbered)
{
    // Drops the lines left from the previous print; otherwise the new ones would be appended to
    // them.
    QyPrint->CancelUpdates();
    // A chosen type with a loaded row heads its own list, its children set in by two blanks. In
    // any other case the children of the root are listed with no indent.
    const bool isType = CurrentCode != RootCode && !Query->IsEmpty();
    const std::vector<ArchiveTypePrintLine> lines =
        isType ? PrintLines(u"  "_s, numbered, ZWDBEdit_ARCHIVE_TYPE_NAME->text(), ZWDBEdit_NOTE->text(), CurrentCode)
               : PrintLines({}, numbered, {}, {}, RootCode);
    for (const ArchiveTypePrintLine& line : lines) {
        // Guarded line by line, so one that can't be posted is left out and the rest still follow.
        try {
            QyPrint->Append();
            QyPrint->FieldByName(u"ORDER_ID"_s)->SetAsString(u"1"_s);
            QyPrint->FieldByName(u"NODE_NAME"_s)->SetAsString(line.NodeName);
            QyPrint->FieldByName(u"NOTE"_s)->SetAsString(line.Note);
            QyPrint->Post();
        } catch (const db::Error&) {
            // Append itself may have failed, in which case there is no pending row to cancel.
            if (QyPrint->State() == db::DataSetState::Insert)
                QyPrint->Cancel();
        }
    }
}

// 35 lines of 6.7 mm fill the page.
std::unique_ptr<report::ListReport> TArchiveTypeForm::MakeReport(int choice)
{
    QFont titleFont;
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    // The widths fill the title's 190 either way: 120 + 70 without numbers, 20 + 100 + 70 with
    // them. The middle footer element is centred at 75 + 20 = 95, half of that. Changing one width
    // means adjusting the others.
    const records::TreeReportLayout layout{
        .Title = u"档案类别列表"_s,
        .TitleFont = titleFont,
        .HeaderHeight = 22,
        .TitleRect = {0, 0, 190, 10},
        .CompanyRect = {0, 13, 120, 7},
        .ColumnHeaderHeight = 8,
        .DetailHeight = 6.7,
        .NumberWidth = 20,
        .Name = {u"档案类别"_s, u"NODE_NAME"_s, 120},
        .NumberedNameWidth = 100,
        .Values = {{u"备注"_s, u"NOTE"_s, 70}},
        .FooterHeight = 10,
        .Footer = {{report::ElementKind::PageNumber, u"共%2页"_s, {0, 2, 40, 6}, Qt::AlignLeft | Qt::AlignVCenter, {}},
                   {report::ElementKind::PageNumber, u"第%1页"_s, {75, 2, 40, 6}, Qt::AlignCenter, {}},
                   {report::ElementKind::Label, u"打印日期:"_s + TodayText, {140, 2, 50, 6}, Qt::AlignRight | Qt::AlignVCenter, {}}},
    };
    return records::MakeTreeReport(layout, CompanyName, choice);
}

void TArchiveTypeForm::button_printClick()
{
    // 0 means that nothing was chosen, and 1 asks for the numbered list.
    const int choice = printChoice();
    if (choice == 0)
        return;
    fillPrintList(choice == 1);
    if (QyPrint->IsEmpty()) {
        ShowWarningBoxFor(this, u"没有数据"_s);
        return;
    }
    std::vector<QStringList> lines;
    // Read back from QyPrint rather than taken from PrintLines, so the preview shows just the
    // lines that were posted. The order of the two values must match the column names passed
    // below.
    for (QyPrint->First(); !QyPrint->Eof(); QyPrint->Next())
        lines.push_back({QyPrint->FieldByName(u"NODE_NAME"_s)->AsString(), QyPrint->FieldByName(u"NOTE"_s)->AsString()});
    previewLines(choice, lines, {u"NODE_NAME"_s, u"NOTE"_s});
}

TArchiveTypeForm* OpenArchiveTypeForm(QWidget* owner)
{
    auto* form = new TArchiveTypeForm(owner);
    // Qt deletes the window once it is closed, so the caller must neither delete it nor use the
    // returned pointer after that.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->ZWChild->ShowChild(ChildShowMode);
    return form;
}
