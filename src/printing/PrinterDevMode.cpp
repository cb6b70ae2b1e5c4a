// The current printer of the run and its paper settings.
#include "PrinterDevMode.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <cmath>
#include <memory>

#include "platform/ui/Dialogs.h"

namespace printing {

namespace {

DevMode devMode;
QString pdfFile;

void applyTo(QPrinter& printer, const DevMode& mode)
{
    const QPageSize size = pageSizeOf(mode);
    if (size.isValid())
        printer.setPageSize(size);
    if (mode.Orientation == 1 || mode.Orientation == 2)
        printer.setPageOrientation(mode.Orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
}

// A file name made only of characters that are safe in any folder.
QString safeFileName(const QString& name)
{
    QString out;
    for (const QChar c : name)
        out += (c.isLetterOrNumber() || c == u'_' || c == u'-' || c.unicode() > 0x7F) ? c : QChar(u'_');
    return out.isEmpty() ? QStringLiteral("report") : out;
}

} // namespace

DevMode& LockPrinterDevMode() { return devMode; }

bool SystemPrinterInstalled() { return !QPrinterInfo::defaultPrinter().isNull(); }

QPrinter& currentPrinter()
{
    static std::unique_ptr<QPrinter> printer;
    if (!printer) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    if (!SystemPrinterInstalled() || !pdfFile.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    applyTo(*printer, devMode);
    return *printer;
}

void setPdfOutputFileName(const QString& fileName) { pdfFile = fileName; }

QString choosePdfFile(QWidget* owner, const QString& documentName)
{
    if (!pdfFile.isEmpty())
        return pdfFile;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QDir folder(!documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath());
    const QString base = safeFileName(documentName);
    QString proposed = folder.filePath(base + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(proposed); ++n)
        proposed = folder.filePath(QStringLiteral("%1(%2).pdf").arg(base).arg(n));
    // The save dialog asks before it lets an existing file be chosen.
    return ui::Dialogs::saveFileName(owner, QStringLiteral("打印到PDF文件"), QStringLiteral("PDF文件|*.pdf"), proposed);
}

QPageSize pageSizeOf(const DevMode& mode)
{
    if (mode.PaperSize == CustomPaperSize) {
        if (mode.PaperLength <= 0 || mode.PaperWidth <= 0)
            return {};
        return QPageSize(QSizeF(mode.PaperWidth / 10.0, mode.PaperLength / 10.0), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    }
    if (mode.PaperSize <= 0)
        return {};
    const QPageSize::PageSizeId id = QPageSize::id(mode.PaperSize);
    return id == QPageSize::Custom ? QPageSize() : QPageSize(id);
}

QSize pagePixels(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QSizeF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
        return QSize(int(std::nearbyint(mm.width() * 758 / 210.0)), int(std::nearbyint(mm.height() * 1037 / 297.0)));
    }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    return QSize(int(std::trunc(double(page.width()) / printer.resolution() * 96 + 0.5)),
                 int(std::trunc(double(page.height()) / printer.resolution() * 96 + 0.5)));
}

DevMode devModeOf(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    DevMode mode;
    const int code = layout.pageSize().windowsId();
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    mode.PaperSize = layout.pageSize().id() == QPageSize::Custom || code <= 0 ? CustomPaperSize : code;
    mode.Orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    mode.PaperLength = int(std::lround(mm.height() * 10));
    mode.PaperWidth = int(std::lround(mm.width() * 10));
    return mode;
}

} // namespace printing
