// Fuzz target of the report template reader: any bytes either load into a grid or are
// refused, never crash; and whatever loads writes back to bytes that read again to the same.
//   build-fuzz/fuzz/fuzz_template -max_len=20000 <corpus folder> <seed folder>
// Seeds: ZW_TEMPLATE_SEEDS=<folder> test_printing writes the tests' templates there.
#include <QApplication>
#include <QBuffer>
#include <cstdint>
#include <cstdlib>

#include "platform/ui/Dialogs.h"
#include "printing/ReportControl.h"
#include "printing/TemplateStream.h"

namespace {

// Boxes answer at once; nothing is shown.
class SilentDialogs : public ui::Dialogs {
public:
    bool showBox(QWidget*, const QString&, const QString&, Icon) override { return false; }
    QString chooseFile(FileKind, QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QColor> chooseColour(QWidget*, const QString&, const QColor&) override { return std::nullopt; }
    std::optional<QFont> chooseFont(QWidget*, const QString&, const QFont&) override { return std::nullopt; }
    bool setUpPrinter(QWidget*, const QString&, QPrinter&, PrinterKind) override { return false; }
};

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
    static int argc = 1;
    static char name[] = "fuzz_template";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    static SilentDialogs dialogs;
    static PlainMeasurer measurer;
    static TReportControl* control = [] {
        ui::Dialogs::install(&dialogs);
        printing::TextMeasurer::install(&measurer);
        TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
        return new TReportControl;
    }();
    Q_UNUSED(app);
    return *control;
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
        QByteArray saved;
        QBuffer out(&saved);
        out.open(QIODevice::WriteOnly);
        control.SaveToStream(out, 0);
    }
    return 0;
}
