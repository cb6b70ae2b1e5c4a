// Loading report templates into the grid: a template of 8 cells a line with texts and one
// merged area per 10 lines, saved and then loaded again, at 100 and at 1,000 lines, with
// Qt's text layout. Prints the milliseconds per load and, last,
// "ratio: <per-line time at 1,000 lines / per-line time at 100>" (1 means loading grows
// linearly with the template).
#include <QApplication>
#include <QBuffer>
#include <chrono>
#include <cstdio>

#include "printing/ReportControl.h"

namespace {

QByteArray sampleTemplate(int lines)
{
    TReportControl grid;
    grid.NewTable(8, lines);
    for (int l = 0; l < lines; ++l)
        for (int c = 0; c < 8; ++c)
            grid.line(l)->cell(c)->SetCellText(QStringLiteral("第%1行第%2列 text").arg(l).arg(c));
    for (int l = 0; l + 2 < lines; l += 10) {
        grid.ClearSelection();
        for (int k = 0; k < 3; ++k)
            grid.SelectCell(grid.line(l + k)->cell(7));
        grid.CombineCells();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    grid.SaveToStream(buffer, 0);
    return bytes;
}

// Milliseconds per load, the best of five.
double loadTime(const QByteArray& bytes)
{
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        TReportControl grid;
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        const auto start = std::chrono::steady_clock::now();
        if (!grid.LoadFromStream(buffer, 0))
            std::abort();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
    const double small = loadTime(sampleTemplate(100));
    const double large = loadTime(sampleTemplate(1000));
    std::printf("load of 100 lines: %.2f ms\n", small);
    std::printf("load of 1000 lines: %.2f ms\n", large);
    std::printf("ratio: %.3f\n", (large / 1000) / (small / 100));
    return 0;
}
