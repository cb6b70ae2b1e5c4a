// Rendering with pdftoppm and measuring the ink.
#include "PdfInk.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

namespace pdf {

namespace {

// At 25.4 mm to the inch a pixel is about 0.17 mm wide, which bounds how finely the ink can be
// measured.
constexpr int Dpi = 150;
constexpr qreal MmPerPixel = 25.4 / Dpi;

QImage render(const QString& fileName, int page)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath("page");
    QProcess process;
    // With -singlefile the output is named prefix.png, without a page number, which is the name
    // loaded below.
    process.start("pdftoppm", {"-r", QString::number(Dpi), "-f", QString::number(page), "-l", QString::number(page),
                               "-singlefile", "-png", fileName, prefix});
    // The wait also fails when the program cannot be started. Then errorString has the cause,
    // while standard error has it when pdftoppm itself complains.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("pdftoppm could not render " + fileName.toStdString() + ": "
                                 + process.readAllStandardError().toStdString() + process.errorString().toStdString());
    QImage image(prefix + ".png");
    if (image.isNull())
        throw std::runtime_error("no image of " + fileName.toStdString());
    // One byte per pixel, so that inkBounds can index a scan line by x. The image is in memory by
    // now and the temporary directory may go.
    return image.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

QRectF inkBounds(const QString& fileName, int page)
{
    const QImage image = render(fileName, page);
    // The bounds start inside out, so the first dark pixel sets all four; right still at -1 means
    // that none was found.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] >= 128)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    // right and bottom are the last dark pixels themselves, hence the 1: a single dark column at
    // 100 gives a width of one pixel, not zero.
    return QRectF(left * MmPerPixel, top * MmPerPixel, (right + 1 - left) * MmPerPixel, (bottom + 1 - top) * MmPerPixel);
}

} // namespace pdf
