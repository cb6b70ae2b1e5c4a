// Any bytes as an .xlsx file: the reader must read them or raise excel::Error, nothing else.
#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "platform/excel/Error.h"
#include "platform/excel/XlsxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        excel::visitXlsxFirstSheet(fuzz::inputFile(data, size, ".xlsx"), [](const excel::Cell&) {});
    } catch (const excel::Error&) {
    }
    return 0;
}
