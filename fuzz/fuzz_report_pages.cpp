// Fuzz target of the report run time's pages: any bytes either load as a template or are
// refused; a loaded template is laid out into pages (counting pass, then building pass, with
// and without empty filler lines, as the input's first byte chooses), every page reads back
// from its stream, draws, and loads into a grid as the preview does. Nothing may crash, and
// the building pass makes as many pages as the counting pass said.
//   UBSAN_OPTIONS=halt_on_error=1 build-fuzz/fuzz/fuzz_report_pages -max_len=6000 <corpus> <seeds>
// Seeds: ZW_TEMPLATE_SEEDS=<folder> test_printing writes the tests' templates there.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdlib>

#include "FuzzPrinting.h"
#include "printing/ReportControl.h"
#include "printing/ReportRunTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::setUpPrinting();
    QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    TReportRunTime runTime;
    runTime.PrintFields = {{"ID", "编号", "M", true, true}, {"NAME", "名称", "D", true, true}};
    runTime.SetVarValue("单位名称", "一中");
    runTime.AddSpace = size > 0 && (data[0] & 1);
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    if (!runTime.LoadFromStream(buffer, 0))
        return 0;
    // A page taller than the format's heights allow would only make filler lines.
    if (runTime.WorkingPageHeight > 20000)
        return 0;
    const int pages = runTime.Paginate(false, 0);
    if (pages > 0 && runTime.Paginate(true, pages) != pages)
        std::abort();
    if (runTime.PageCount() != (pages > 0 ? pages : 0))
        std::abort();
    QImage sheet(100, 140, QImage::Format_RGB32);
    TReportControl grid;
    for (int n = 1; n <= runTime.PageCount(); ++n) {
        runTime.LoadPageStream(n);
        QPainter painter(&sheet);
        runTime.PrintPage(painter);
        if (!grid.LoadFromStream(*runTime.PageStreams[size_t(n - 1)], 0))
            std::abort(); // pages the run time writes always read
    }
    return 0;
}
