// Any bytes as an .xls file: the reader must read them or raise excel::Error, nothing else.
#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "platform/excel/Error.h"
#include "platform/excel/XlsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        excel::visitXlsFirstSheet(fuzz::inputFile(data, size, ".xls"), [](const excel::Cell&) {});
    } catch (const excel::Error&) {
    }
    return 0;
}
