/*
 * Flattens a grid into one string, walking lines and then cells, so a test can compare widths and
 * merges in a single assertion that shows the whole layout when it fails.
 */
#include "PrintingTest.h"

std::string layoutOf(const TReportControl& grid)
{
    std::string result;
    for (int l = 0; l < grid.lineCount(); ++l) {
        if (l > 0)
            result += "|";
        const TReportLine* line = grid.line(l);
        for (int c = 0; c < line->cellCount(); ++c) {
            const TReportCell* cell = line->cell(c);
            if (c > 0)
                result += ",";
            result += std::to_string(cell->Width);
            if (!cell->SlaveCells.empty())
                result += "+" + std::to_string(cell->SlaveCells.size());
            if (cell->OwnerCell)
                result += "^";
        }
    }
    return result;
}
