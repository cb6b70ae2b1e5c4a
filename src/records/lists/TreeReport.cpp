// Printing a code tree.
#include "TreeReport.h"

#include <QEventLoop>
#include <QToolButton>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/OwnPrintForm.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Preview.h"
#include "records/lists/CodeTree.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// Turns a code tree into indented lines and builds and previews a report on them. appendLines
// walks the tree depth first with one query per node, and TreeLines returns the result as a flat
// list. MakeTreeReport lays out bands and columns by field name and asks for at least LinesPerPage
// detail rows. ShowTreePreview then blocks until the preview is destroyed.
constexpr int LinesPerPage = 35;

void appendLines(std::vector<TreeLine>& lines, const CodeTreeSpec& tree, const QStringList& valueColumns,
                 const QString& indent, bool numbered, const QString& code)
{
    // The value columns are joined after the order column into one placeholder: with values A and
    // B the list reads id, name, order, A, B. Only the code is quoted; table and column names go
    // in as they stand.
    const std::unique_ptr<db::DataSet> children =
        OpenSql(db::MainDatabaseName, u"SELECT %1,%2,%3 FROM %4 WHERE %5 = "_s.arg(tree.IdColumn, tree.NameColumn,
                                                                                  (QStringList{tree.OrderColumn} + valueColumns).join(u','),
                                                                                  tree.Table, tree.ParentColumn) +
                                          SqlQuoted(code) + u" ORDER BY "_s + tree.OrderColumn);
    // The digits of the sibling count: 12 children give 2, so numbers are padded per group of
    // siblings.
    const int width = int(QString::number(children->RecordCount()).size());
    int n = 0;
    for (children->First(); !children->Eof(); children->Next()) {
        ++n;
        TreeLine line;
        // Numbers restart under each parent. With 12 siblings the third reads "3.", a space and
        // the name, while the twelfth has no space after "12.".
        line.Name = indent + (numbered ? QString::number(n) + u"."_s + NumberPad(width, n) : QString()) +
                    children->FieldByName(tree.NameColumn)->AsString();
        for (const QString& column : valueColumns)
            line.Values << children->FieldByName(column)->AsString();
        lines.push_back(line);
        // The parent was stored just before, so its children follow it directly, two spaces
        // deeper. The recursion ends at a code without children, so the tree must have no cycles.
        // Each level keeps its query open meanwhile.
        appendLines(lines, tree, valueColumns, indent + u"  "_s, numbered, children->FieldByName(tree.IdColumn)->AsString());
    }
}

} // namespace

QString NumberPad(int width, int n)
{
    // The padding makes names line up: at width 3, 7 gets two spaces, 42 one and 100 none. Width 1
    // needs none, and widths above 3 get none.
    if (width == 2)
        return n < 10 ? u" "_s : QString();
    if (width == 3)
        return n < 10 ? u"  "_s : n < 100 ? u" "_s : QString();
    return {};
}

std::vector<TreeLine> TreeLines(const CodeTreeSpec& tree, const QStringList& valueColumns, const QString& indent,
                                bool numbered, const QString& code)
{
    std::vector<TreeLine> lines;
    appendLines(lines, tree, valueColumns, indent, numbered, code);
    return lines;
}

std::unique_ptr<report::ListReport> MakeTreeReport(const TreeReportLayout& layout, const QString& companyName, int choice)
{
    auto listReport = std::make_unique<report::ListReport>();
    listReport->setTitle(layout.Title);
    report::Band& header = listReport->band(report::BandKind::PageHeader);
    header.height = layout.HeaderHeight;
    header.elements.push_back({report::ElementKind::Label, layout.Title, layout.TitleRect, Qt::AlignCenter, layout.TitleFont});
    header.elements.push_back({report::ElementKind::Label, companyName, layout.CompanyRect, Qt::AlignLeft | Qt::AlignVCenter, {}});
    // Band heights first: a column takes its band's height.
    listReport->band(report::BandKind::ColumnHeader).height = layout.ColumnHeaderHeight;
    listReport->band(report::BandKind::Detail).height = layout.DetailHeight;
    // Choice 2 adds a line number column, and the name column then takes its own width to make
    // room.
    if (choice == 2)
        listReport->addColumn(u"序号"_s, u"LINE_NUMBER"_s, layout.NumberWidth, Qt::AlignRight | Qt::AlignVCenter);
    listReport->addColumn(layout.Name.Caption, layout.Name.Field, choice == 2 ? layout.NumberedNameWidth : layout.Name.Width);
    for (const TreeReportColumn& column : layout.Values)
        listReport->addColumn(column.Caption, column.Field, column.Width);
    report::Band& footer = listReport->band(report::BandKind::PageFooter);
    footer.height = layout.FooterHeight;
    footer.elements = layout.Footer;
    listReport->setMinimumDetailRows(LinesPerPage);
    return listReport;
}

// The preview frees itself when closed; the report lives until then.
void ShowTreePreview(QWidget* owner, report::ListReport& report, db::DataSet* rows, const QString& reportName,
                     const TExcelFieldArray& excelFields, bool numbered)
{
    auto* preview = new TPrevForm(owner);
    PrevForm = preview;
    preview->OwnQRPre->setReport(&report);
    preview->Button_Excel->setVisible(true);
    // The Excel export reads this data set, not the report, so it must stay valid as long as the
    // preview.
    preview->ZWExcel->DataSet = rows;
    preview->ZWExcel->ReportName = reportName;
    preview->ExcelFields = excelFields;
    preview->ExcelNumbered = numbered;
    preview->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Connected before the preview is shown, so its destruction cannot be missed and leave the
    // loop running.
    QObject::connect(preview, &QObject::destroyed, &loop, &QEventLoop::quit);
    preview->show();
    // Holds the caller here while the preview uses the report, which is passed by reference and
    // could otherwise be freed too early.
    loop.exec();
}

} // namespace records
