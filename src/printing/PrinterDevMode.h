// The one current printer of the program's run and its paper settings, as the report pages
// reach it: paper code (the Windows DMPAPER numbers, 256 for a size of the user's own),
// orientation (1 portrait, 2 landscape, 0 the printer's own), paper length and width in
// tenths of a millimetre. What one dialog writes stays for every later print of the run.
// Without a system printer the pages go to a PDF file.
#pragma once

#include <QPageSize>
#include <QString>
#include <cstdint>

class QPrinter;
class QWidget;

namespace printing {

inline constexpr std::int32_t CustomPaperSize = 256;

struct DevMode {
    std::int32_t PaperSize = 0;
    std::int32_t Orientation = 0;
    std::int32_t PaperLength = 0;
    std::int32_t PaperWidth = 0;
};

// The current printer's settings, to read and change; changes reach the printer the next
// time currentPrinter() is asked for it.
DevMode& LockPrinterDevMode();

// The printer of the run with the settings applied: the system's default printer, or the
// PDF writer when there is none (or when a PDF file was asked for).
QPrinter& currentPrinter();

// True when the system has a printer of its own (otherwise the PDF writer stands in).
bool SystemPrinterInstalled();

// A fixed file for the PDF writer (tests and benchmarks): no file dialog then, and the PDF
// writer stands in even where the system has a printer. An empty name takes that back.
void setPdfOutputFileName(const QString& fileName);
// The file the PDF writer puts a document's pages in: the fixed file when one is set, else
// the one the user chooses in the save dialog, which proposes the document's name in the
// Documents folder (the home folder when there is none), never the name of a file that
// exists. Empty when the user cancels.
QString choosePdfFile(QWidget* owner, const QString& documentName);
// The file proposed without asking (the fixed file when one is set), for a print dialog that
// lets the user name the file itself.
QString proposedPdfFile(const QString& documentName);

// The page size of the settings: the DMPAPER code through Qt's page-size ids, or the stored
// length and width for a size of the user's own; invalid for code 0 (the printer's own).
QPageSize pageSizeOf(const DevMode& mode);
// The page of a printer in page pixels (96 dpi): its printable area; for the PDF writer that
// stands in for a missing printer, the paper at 758 / 210 by 1037 / 297 pixels a millimetre,
// the page templates get without a printer.
QSize pagePixels(const QPrinter& printer);
// Takes the printer's current paper into the settings (after the printer set-up dialog).
DevMode devModeOf(const QPrinter& printer);

} // namespace printing
