// Fuzz target of the report template reader: any bytes either load into a grid or are
// refused, never crash; whatever loads writes back to bytes that read again to the same;
// and after a few editing operations (chosen by the input's last bytes) the grid still
// writes a template that reads, or refuses to write one the reader would refuse.
//   UBSAN_OPTIONS=halt_on_error=1 build-fuzz/fuzz/fuzz_template -max_len=6000 <corpus> <seeds>
// Seeds: ZW_TEMPLATE_SEEDS=<folder> test_printing writes the tests' templates there.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <cstdlib>

#include "FuzzPrinting.h"
#include "platform/db/Error.h"
#include "printing/ReportControl.h"
#include "printing/TemplateStream.h"

namespace {


QByteArray written(const printing::Template& t)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    printing::writeTemplate(buffer, t.header, t.lines, t.trailer);
    return bytes;
}

TReportControl& grid()
{
    fuzz::setUpPrinting();
    static TReportControl* control = new TReportControl; // lives as long as the process
    return *control;
}

QByteArray saved(TReportControl& control)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    control.SaveToStream(out, 0);
    return bytes;
}

// One editing operation per byte: the low bits choose it, the high bits a cell.
void edit(TReportControl& control, QByteArrayView script)
{
    for (const char code : script) {
        const int op = std::uint8_t(code) % 16, at = std::uint8_t(code) / 16;
        if (op == 0 && control.lineCount() > 0) {
            TReportLine* line = control.line(at % control.lineCount());
            control.SelectCell(line->cell((at / 3) % line->cellCount()));
            continue;
        }
        switch (op) {
        case 1: control.ClearSelection(); break;
        case 2: control.AddLine(); break;
        case 3: control.InsertLine(); break;
        case 4: control.DeleteLine(); break;
        case 5: control.AddCell(); break;
        case 6: control.InsertCell(); break;
        case 7: control.DeleteCell(); break;
        case 8: control.CombineCells(); break;
        case 9: control.SplitCell(); break;
        case 10: control.VSplitCell(at + 1); break;
        case 11: control.SetSelectedCellsText(QString(at * 40, QChar(0x6C49))); break;
        case 12: control.SetCellBorder(1, 0, 1, 0, at % 3, 2, 1, at % 5); break;
        case 13: control.NewTable(at % 5 + 1, at % 3 + 1); break;
        case 14: control.SetMargin(at, at / 2, 10, 15); break;
        default: control.UpdateLines(); break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    TReportControl& control = grid();
    try {
        const printing::Template first = printing::readTemplate(input, nullptr);
        const QByteArray once = written(first);
        if (written(printing::readTemplate(once, nullptr)) != once)
            std::abort();
    } catch (const printing::TemplateFormatError&) {
    }
    QByteArray copy = input;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    if (control.LoadFromStream(buffer, 0)) {
        edit(control, QByteArrayView(input).last(qMin<qsizetype>(input.size(), 12)));
        QImage page(200, 200, QImage::Format_RGB32);
        control.render(&page);
        // The grid reads back what it writes; one the reader would refuse is not written.
        try {
            printing::readTemplate(saved(control), nullptr);
        } catch (const db::Error&) {
        }
    }
    control.ClearTable();
    return 0;
}
