// Reads the first sheet of a workbook, .xls or .xlsx by the file's content, as text, by one
// rule for both: dates "YYYY-MM-DD" (with " HH:MM:SS" when they hold a time), durations as
// "[h]:mm" shows them, booleans "TRUE"/"FALSE", numbers to 15 significant digits (those of 16
// or more digits marked, Sheet::roundedNumber), error values and empty cells empty; formulas
// give their stored results. A file that is missing, damaged, password-protected, too large,
// in a code page the system cannot convert or no workbook raises excel::Error with its name.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>

#include "platform/excel/Sheet.h"

namespace excel {

enum class CellType { Text, Number, Date, Boolean };

// One non-empty cell; rows and columns count from 0. The views live only during the visit.
struct Cell {
    int row;
    int column;
    QStringView text;
    CellType type;
    QStringView format; // the number format code where the file names one (.xlsx only)
    bool rounded = false; // a number cell of 16 or more digits, read at 15 (pastShownDigits)
};

using CellVisitor = std::function<void(const Cell&)>;

// Visits the non-empty cells of the first sheet in the order the file stores them (row by
// row, left to right, as writers normally do), keeping none.
void visitFirstSheet(const QString& fileName, const CellVisitor& visit);

// The most text a sheet or a workbook's shared strings may hold (as UTF-16, 64 MB), and
// the most rows; past them the file is refused as TooLarge.
constexpr qsizetype MaxTextBytes = qsizetype(64) << 20;
constexpr int MaxRows = 1048576;

// The first sheet as a table of text with the first row as its titles.
Sheet readFirstSheet(const QString& fileName);

} // namespace excel
