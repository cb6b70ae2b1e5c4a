// Any bytes as an .xls file: the reader must read them or raise excel::Error, nothing else,
// and every cell it gives keeps the cell-text rule.
#include <cstddef>
#include <cstdint>

#include "FuzzCells.h"
#include "FuzzInput.h"
#include "platform/excel/Error.h"
#include "platform/excel/XlsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile input(data, size, ".xls");
    try {
        excel::visitXlsFirstSheet(input.name(), [](const excel::Cell& cell) { fuzz::checkCell(cell, true); });
    } catch (const excel::Error&) {
    }
    return 0;
}
