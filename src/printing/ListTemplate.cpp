#include "ListTemplate.h"

#include <QBuffer>

#include <stdexcept>

#include "printing/ReportControl.h"

namespace printing {

namespace {

enum Line { TitleLine, CaptionLine, DetailLine, PageLine, LineCount };

void combineLine(TReportControl& grid, int line, const QString& text)
{
    grid.ClearSelection();
    TReportLine* row = grid.line(line);
    for (int c = 0; c < row->cellCount(); ++c)
        grid.SelectCell(row->cell(c));
    grid.CombineCells();
    grid.ClearSelection();
    grid.line(line)->cell(0)->SetCellText(text);
}

} // namespace

QByteArray MakeListTemplate(const QString& title, const TPrintFieldsArray& fields)
{
    QStringList captions;
    for (const TPrintFields& field : fields)
        if (field.DetailField && !field.Caption.trimmed().isEmpty())
            captions << field.Caption.trimmed();
    if (captions.isEmpty())
        throw std::invalid_argument("a list template needs at least one detail field");

    TReportControl grid;
    grid.NewTable(int(captions.size()), LineCount);
    for (int c = 0; c < captions.size(); ++c) {
        grid.line(CaptionLine)->cell(c)->SetCellText(captions[c]);
        grid.line(DetailLine)->cell(c)->SetCellText(QLatin1Char('[') + captions[c] + QLatin1Char(']'));
    }
    if (captions.size() > 1) {
        combineLine(grid, TitleLine, title);
        combineLine(grid, PageLine, QStringLiteral("<PageNum/>"));
    } else {
        grid.line(TitleLine)->cell(0)->SetCellText(title);
        grid.line(PageLine)->cell(0)->SetCellText(QStringLiteral("<PageNum/>"));
    }
    grid.UpdateLines();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    grid.SaveToStream(buffer, 0);
    return bytes;
}

} // namespace printing
