// The compact text table of a sheet.
#include "Sheet.h"

#include <algorithm>

namespace excel {

// Keeps a sheet's non-empty cells in parallel arrays over one text buffer and finds them by binary
// search. Building runs beginRow, then addCell for that row's cells, and finish once at the end;
// titles exist only after finish. Lookups go through storedIndex, whose sheet rows count the title
// row as 0, so the public methods add 1 to a record's row.
qsizetype Sheet::storedIndex(int sheetRow, int column) const
{
    if (sheetRow < 0 || sheetRow >= rows() || column < 0)
        return -1;
    const auto first = cellColumns_.begin() + rowStarts_[sheetRow];
    const auto last = sheetRow + 1 < rows() ? cellColumns_.begin() + rowStarts_[sheetRow + 1] : cellColumns_.end();
    const auto found = std::lower_bound(first, last, column);
    if (found == last || *found != column)
        return -1;
    return found - cellColumns_.begin();
}

QStringView Sheet::stored(int sheetRow, int column) const
{
    const qsizetype index = storedIndex(sheetRow, column);
    if (index < 0)
        return {};
    // A text starts where the one before it ends: with ends 3 and 8, cell 1 is the 5 characters
    // from 3.
    const quint32 begin = index > 0 ? cellEnds_[index - 1] : 0;
    return QStringView(text_).mid(begin, cellEnds_[index] - begin);
}

QString Sheet::title(int column) const
{
    return column >= 0 && column < int(titles_.size()) ? titles_[column] : QString();
}

QStringList Sheet::titles() const
{
    return QStringList(titles_.begin(), titles_.end());
}

QString Sheet::cell(int row, int column) const
{
    return stored(row + 1, column).toString();
}

bool Sheet::roundedNumber(int row, int column) const
{
    const qsizetype index = rounded_.empty() ? -1 : storedIndex(row + 1, column);
    return index >= 0 && std::binary_search(rounded_.begin(), rounded_.end(), quint32(index));
}

QStringList Sheet::row(int row) const
{
    QStringList cells;
    cells.reserve(columns_);
    for (int column = 0; column < columns_; ++column)
        cells.append(cell(row, column));
    return cells;
}

void Sheet::beginRow()
{
    rowStarts_.push_back(quint32(cellEnds_.size()));
}

void Sheet::addCell(int column, QStringView text, bool roundedNumber)
{
    if (text.isEmpty() || rowStarts_.empty() || column < 0 || column > 0xFFFF)
        return;
    // The size test tells whether this row already has a cell, so the last column of the previous
    // row is not compared. A column below the last one is dropped too, which keeps the row sorted
    // for the search.
    if (cellColumns_.size() > rowStarts_.back() && cellColumns_.back() >= column)
        return; // a column given twice keeps its first text
    if (roundedNumber)
        rounded_.push_back(quint32(cellEnds_.size()));
    text_.append(text);
    cellEnds_.push_back(quint32(text_.size()));
    cellColumns_.push_back(quint16(column));
    columns_ = std::max(columns_, column + 1);
}

void Sheet::finish()
{
    // A row that starts at the end of the cells holds none.
    while (!rowStarts_.empty() && rowStarts_.back() == cellEnds_.size())
        rowStarts_.pop_back();
    text_.squeeze();
    cellEnds_.shrink_to_fit();
    cellColumns_.shrink_to_fit();
    rowStarts_.shrink_to_fit();
    rounded_.shrink_to_fit();
    titles_.clear();
    for (int column = 0; column < columns_; ++column) {
        const QStringView title = stored(0, column);
        titles_.push_back(title.isEmpty() ? QStringLiteral("F%1").arg(column + 1) : title.toString());
    }
}

} // namespace excel
