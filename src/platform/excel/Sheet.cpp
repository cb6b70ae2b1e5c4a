// The compact text table of a sheet.
#include "Sheet.h"

#include <algorithm>

namespace excel {

QStringView Sheet::stored(int sheetRow, int column) const
{
    if (sheetRow < 0 || sheetRow >= rows() || column < 0)
        return {};
    const auto first = cellColumns_.begin() + rowStarts_[sheetRow];
    const auto last = sheetRow + 1 < rows() ? cellColumns_.begin() + rowStarts_[sheetRow + 1] : cellColumns_.end();
    const auto found = std::lower_bound(first, last, column);
    if (found == last || *found != column)
        return {};
    const size_t index = size_t(found - cellColumns_.begin());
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

void Sheet::addCell(int column, QStringView text)
{
    if (text.isEmpty() || rowStarts_.empty() || column < 0 || column > 0xFFFF)
        return;
    if (cellColumns_.size() > rowStarts_.back() && cellColumns_.back() >= column)
        return; // a column given twice keeps its first text
    text_.append(text);
    cellEnds_.push_back(quint32(text_.size()));
    cellColumns_.push_back(quint16(column));
    columns_ = std::max(columns_, column + 1);
}

void Sheet::finish()
{
    while (!rowStarts_.empty() && rowStarts_.back() == cellEnds_.size())
        rowStarts_.pop_back();
    text_.squeeze();
    cellEnds_.shrink_to_fit();
    cellColumns_.shrink_to_fit();
    rowStarts_.shrink_to_fit();
    titles_.clear();
    for (int column = 0; column < columns_; ++column) {
        const QStringView title = stored(0, column);
        titles_.push_back(title.isEmpty() ? QStringLiteral("F%1").arg(column + 1) : title.toString());
    }
}

} // namespace excel
