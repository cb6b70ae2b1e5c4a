/*
 * Builds a report template in a temporary grid and returns it as bytes. The fields are sorted into
 * masters and details, the grid is created at its full size, and combineLine() then joins cells
 * where a line needs fewer of them.
 */
#include "ListTemplate.h"

#include <QBuffer>

#include <stdexcept>

#include "printing/ReportControl.h"

namespace printing {

namespace {

// Combines the cells from `first` to the end of the line and gives the result the text.
void combineLine(TReportControl& grid, int line, int first, const QString& text)
{
    // Cells still selected from before would otherwise be combined as well.
    grid.ClearSelection();
    TReportLine* row = grid.line(line);
    for (int c = first; c < row->cellCount(); ++c)
        grid.SelectCell(row->cell(c));
    if (row->cellCount() - first > 1)
        grid.CombineCells();
    grid.ClearSelection();
    grid.line(line)->cell(first)->SetCellText(text);
}

} // namespace

QByteArray MakeListTemplate(const QString& title, const TPrintFieldsArray& fields, const QMap<QString, int>& lineHeights)
{
    QStringList masters, details;
    for (const TPrintFields& field : fields) {
        const QString caption = field.Caption.trimmed();
        if (caption.isEmpty())
            continue;
        // A field marked as both counts as a detail; one marked as neither is left out.
        if (field.DetailField)
            details << caption;
        else if (field.MasterField)
            masters << caption;
    }
    if (masters.isEmpty() && details.isEmpty())
        throw std::invalid_argument("a template needs at least one field with a caption");

    // Title, one line per master field, then the captions, the detail line and the page line.
    const int columns = std::max<int>(details.size(), masters.isEmpty() ? 1 : 2);
    const int firstList = 1 + int(masters.size());
    const int lines = firstList + (details.isEmpty() ? 0 : 2) + 1;
    TReportControl grid;
    grid.NewTable(columns, lines);
    combineLine(grid, 0, 0, title);
    for (int m = 0; m < masters.size(); ++m) {
        grid.line(1 + m)->cell(0)->SetCellText(masters[m]);
        // Cell 0 keeps the caption, and the remaining cells become one that holds it in braces.
        // That is why masters need at least two columns.
        combineLine(grid, 1 + m, 1, QLatin1Char('{') + masters[m] + QLatin1Char('}'));
        // Heights are looked up by the trimmed caption; a master without an entry keeps the height
        // it has.
        if (lineHeights.contains(masters[m]))
            grid.line(1 + m)->SetDraggedHeight(lineHeights.value(masters[m]));
    }
    // With one detail beside masters there are two columns, and the second cell of both lines
    // stays without text.
    for (int c = 0; c < details.size(); ++c) {
        grid.line(firstList)->cell(c)->SetCellText(details[c]);
        grid.line(firstList + 1)->cell(c)->SetCellText(QLatin1Char('[') + details[c] + QLatin1Char(']'));
    }
    combineLine(grid, lines - 1, 0, QStringLiteral("<PageNum/>"));
    grid.UpdateLines();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    grid.SaveToStream(buffer, 0);
    return bytes;
}

} // namespace printing
