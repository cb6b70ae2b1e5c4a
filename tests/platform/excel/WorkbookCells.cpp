// Reading a sheet back as cells.
#include "WorkbookCells.h"

namespace fixtures {

StoredCells readCells(const QString& fileName)
{
    StoredCells cells;
    excel::visitFirstSheet(fileName, [&](const excel::Cell& cell) {
        cells[{cell.row + 1, cell.column + 1}] = {cell.text.toString(), cell.type, cell.format.toString()};
    });
    return cells;
}

} // namespace fixtures
