// What the workbook fuzz targets check of every cell a reader hands over: its text and
// format are read to the last character (a view that outlives its text is caught), the
// text keeps the cell-text rule, and both go through the date-format detection.
#pragma once

#include <QRegularExpression>

#include <cstdlib>

#include "platform/excel/CellText.h"
#include "platform/excel/WorkbookReader.h"

namespace fuzz {

// serialValues: numbers and dates all come from stored serials (.xls), so their texts are
// exactly what the rule gives; an .xlsx cell may carry an ISO date or a number as written.
inline void checkCell(const excel::Cell& cell, bool serialValues)
{
    static const QRegularExpression dateText(QStringLiteral(
        "^(\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2})?|\\d{2}:\\d{2}:\\d{2}|-?\\d+:\\d{2}(:\\d{2})?)$"));
    if (cell.row < 0 || cell.row >= excel::MaxRows || cell.column < 0 || cell.text.isEmpty())
        std::abort();
    char16_t mix = 0;
    for (const QChar c : cell.text)
        mix ^= c.unicode();
    for (const QChar c : cell.format)
        mix ^= c.unicode();
    volatile char16_t seen = mix;
    (void)seen;
    volatile excel::DateKind kinds[] = {excel::formatCodeKind(cell.format), excel::formatCodeKind(cell.text)};
    (void)kinds;
    bool ok = true;
    switch (cell.type) {
    case excel::CellType::Boolean: ok = cell.text == u"TRUE" || cell.text == u"FALSE"; break;
    case excel::CellType::Date: ok = !serialValues || dateText.match(cell.text).hasMatch(); break;
    case excel::CellType::Number:
        if (serialValues)
            (void)cell.text.toDouble(&ok);
        break;
    case excel::CellType::Text: break;
    }
    // Only a number is ever read at 15 digits.
    if (!ok || (cell.rounded && cell.type != excel::CellType::Number))
        std::abort();
}

} // namespace fuzz
