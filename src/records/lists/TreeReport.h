// What the tree windows print: the lines of a code tree's subtree in pre-order, siblings in
// their order, each level indented two blanks further and (when numbered) outlined "1.", "2."
// … with blanks that line up the numbers of a sibling group; and the preview that shows such
// a list report with its Excel export.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "framework/controls/ZWExcelUnit.h"
#include "platform/report/Report.h"

class QWidget;

namespace db {
class DataSet;
}

namespace records {

struct CodeTreeSpec;

// One printed line: the indented (and outlined) name, then the values of the other columns.
struct TreeLine {
    QString Name;
    QStringList Values;
};

// The blanks after "n." that line up the numbers of a sibling group of width digits.
QString NumberPad(int width, int n);

// The lines below the code, the values read from valueColumns of the tree's table.
std::vector<TreeLine> TreeLines(const CodeTreeSpec& tree, const QStringList& valueColumns, const QString& indent,
                                bool numbered, const QString& code);


struct TreeReportColumn {
    QString Caption;
    QString Field;
    qreal Width = 0; // millimetres
};

// How a tree window's list report looks, in millimetres.
struct TreeReportLayout {
    QString Title;
    QFont TitleFont;
    qreal HeaderHeight = 0;
    QRectF TitleRect;
    QRectF CompanyRect;
    qreal ColumnHeaderHeight = 0;
    qreal DetailHeight = 0;
    qreal NumberWidth = 0; // the running number's column, in the numbered report only
    TreeReportColumn Name; // its width that of the report without the numbers
    qreal NumberedNameWidth = 0;
    std::vector<TreeReportColumn> Values;
    qreal FooterHeight = 0;
    std::vector<report::Element> Footer;
};

// The list report of the choice (1 outlined names, 2 running numbers and plain names): the
// title and the school's name over each page, the layout's footer under it, and every page
// ruled to 35 rows, also after the last row of the list.
std::unique_ptr<report::ListReport> MakeTreeReport(const TreeReportLayout& layout, const QString& companyName,
                                                   int choice);

// Shows the prepared report in a preview window owned by the owner, with the Excel export of
// the rows under the name and columns given (a "序号" column when numbered); returns when the
// preview is closed.
void ShowTreePreview(QWidget* owner, report::ListReport& report, db::DataSet* rows, const QString& reportName,
                     const TExcelFieldArray& excelFields, bool numbered);

} // namespace records
