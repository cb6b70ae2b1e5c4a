// A workbook's first sheet as a map of cells with their kind and number format, for
// comparing what a writer stored with what a test expects.
#pragma once

#include <QString>

#include <map>
#include <utility>

#include "platform/excel/WorkbookReader.h"

namespace fixtures {

struct StoredCell {
    QString text;
    excel::CellType type;
    QString format;
    bool operator==(const StoredCell&) const = default;
};

// Keyed by (row, column), both from 1 as the spreadsheet counts them.
using StoredCells = std::map<std::pair<int, int>, StoredCell>;

StoredCells readCells(const QString& fileName);

inline StoredCell textCell(const QString& value) { return {value, excel::CellType::Text, "General"}; }
inline StoredCell textFormatCell(const QString& value) { return {value, excel::CellType::Text, "@"}; }
inline StoredCell numberCell(const QString& value) { return {value, excel::CellType::Number, "General"}; }

} // namespace fixtures
