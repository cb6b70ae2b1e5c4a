// The current printer of the run and its paper settings.
#include "PrinterDevMode.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <memory>

#include "platform/report/PdfFile.h"

namespace printing {

namespace {

// Holds the one printer and the one set of paper settings of the process. Callers change the
// settings through the reference from LockPrinterDevMode, and currentPrinter lays them over the
// printer at each call, so a change has no effect on the printer until then. pageSizeOf and
// devModeOf translate between the stored numbers and Qt's page sizes, in opposite directions.
DevMode devMode;
QString pdfFile;

void applyTo(QPrinter& printer, const DevMode& mode)
{
    const QPageSize size = pageSizeOf(mode);
    // Settings that name no usable paper leave the printer's own size, just as orientation 0
    // leaves its orientation.
    if (size.isValid())
        printer.setPageSize(size);
    if (mode.Orientation == 1 || mode.Orientation == 2)
        printer.setPageOrientation(mode.Orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
}

} // namespace

// Takes no lock, whatever the name says: it hands out a plain reference.
DevMode& LockPrinterDevMode() { return devMode; }

bool SystemPrinterInstalled() { return !QPrinterInfo::defaultPrinter().isNull(); }

QPrinter& currentPrinter()
{
    // Made at the first call and kept, so a later change of the system's default printer does not
    // replace it.
    static std::unique_ptr<QPrinter> printer;
    if (!printer) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    if (!SystemPrinterInstalled() || !pdfFile.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        // Without margins the paintable area is the whole sheet.
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    applyTo(*printer, devMode);
    return *printer;
}

void setPdfOutputFileName(const QString& fileName) { pdfFile = fileName; }

QString choosePdfFile(QWidget* owner, const QString& documentName)
{
    return pdfFile.isEmpty() ? report::choosePdfFile(owner, documentName) : pdfFile;
}

QString proposedPdfFile(const QString& documentName)
{
    return pdfFile.isEmpty() ? report::proposedPdfFile(documentName) : pdfFile;
}

QPageSize pageSizeOf(const DevMode& mode)
{
    if (mode.PaperSize == CustomPaperSize) {
        if (mode.PaperLength <= 0 || mode.PaperWidth <= 0)
            return {};
        // Tenths of a millimetre become millimetres, width first: 2100 and 2970 give 210 by 297.
        // ExactMatch keeps Qt from snapping a nearly standard size to the standard one.
        return QPageSize(QSizeF(mode.PaperWidth / 10.0, mode.PaperLength / 10.0), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    }
    if (mode.PaperSize <= 0)
        return {};
    const QPageSize::PageSizeId id = QPageSize::id(mode.PaperSize);
    // A code Qt does not know comes back as Custom and is answered as invalid; 9 gives A4.
    return id == QPageSize::Custom ? QPageSize() : QPageSize(id);
}

QSize pagePixels(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QSizeF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
        // A4 portrait gives 758 by 1037, and landscape 1072 by 733.
        return QSize(int(std::nearbyint(mm.width() * 758 / 210.0)), int(std::nearbyint(mm.height() * 1037 / 297.0)));
    }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Device pixels to 96 dpi, rounded: 4760 pixels at 600 dpi are 761.6, so 762.
    return QSize(int(std::trunc(double(page.width()) / printer.resolution() * 96 + 0.5)),
                 int(std::trunc(double(page.height()) / printer.resolution() * 96 + 0.5)));
}

DevMode devModeOf(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    DevMode mode;
    const int code = layout.pageSize().windowsId();
    // The size before rotation: A4 landscape is stored as width 2100, length 2970 and orientation
    // 2.
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    // A standard size without a Windows number is stored as a custom one and found again by its
    // sides.
    mode.PaperSize = layout.pageSize().id() == QPageSize::Custom || code <= 0 ? CustomPaperSize : code;
    mode.Orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    mode.PaperLength = int(std::lround(mm.height() * 10));
    mode.PaperWidth = int(std::lround(mm.width() * 10));
    return mode;
}

} // namespace printing
