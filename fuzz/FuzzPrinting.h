// What the printing fuzz targets share: message boxes that answer at once and a text measurer
// that needs no fonts.
#pragma once

#include <QApplication>
#include <QPainter>
#include <optional>

#include "FuzzDialogs.h"
#include "printing/ReportControl.h"
#include "printing/TextMeasurer.h"

namespace fuzz {

// Lines of 16 pixels, 8 pixels a character: fast, and no fonts involved.
class PlainMeasurer : public printing::TextMeasurer {
public:
    int textHeight(const QString& text, const printing::LogFont&, int width) const override
    {
        return 16 * (1 + int(text.size()) * 8 / qMax(width, 1));
    }
    int lineHeight(const printing::LogFont&) const override { return 16; }
    void drawText(QPainter&, const QRect&, const QString&, const printing::LogFont&, int) const override {}
};

// The first call makes the offscreen application and installs the silent dialogs, the plain
// measurer and a grid page without a printer; later calls do nothing.
inline void setUpPrinting()
{
    static int argc = 1;
    static char name[] = "fuzz_printing";
    static char* argv[] = {name, nullptr};
    static SilentDialogs dialogs;
    static PlainMeasurer measurer;
    static const bool done = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        ui::Dialogs::install(&dialogs);
        printing::TextMeasurer::install(&measurer);
        TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
        return true;
    }();
    Q_UNUSED(done);
}

}  // namespace fuzz
