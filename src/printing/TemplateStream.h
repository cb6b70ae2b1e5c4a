// The byte form of report templates: a header with the page geometry, the cell counts of
// all lines, one record per line followed by those of its cells, and a trailer with the
// paper settings. Three versions are read (0xAA55 without display formats, 0xAA56 without
// pictures, 0xAA57); only 0xAA57 is written. Texts, display formats and face names are GBK.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;
class TReportControl;
class TReportLine;

namespace printing {

inline constexpr std::uint16_t MagicV55 = 0xAA55;
inline constexpr std::uint16_t MagicV56 = 0xAA56;
inline constexpr std::uint16_t MagicV57 = 0xAA57;

// Page pixels per millimetre across and down, as templates convert margins and paper sizes.
inline constexpr double PixelsPerMmX = 3.6095238;
inline constexpr double PixelsPerMmY = 3.49158249158;
// The largest page size or margin a template holds, in page pixels, and the largest margin or
// paper side in millimetres that stays within it in both directions.
inline constexpr std::int32_t MaxExtent = 100000;
inline constexpr int MaxPageMm = int(MaxExtent / PixelsPerMmX);

struct TemplateHeader {
    std::uint16_t magic = MagicV57;
    std::int32_t scale = 100;
    std::int32_t pageWidth = 0, pageHeight = 0;
    std::int32_t leftPx = 0, topPx = 0, rightPx = 0, bottomPx = 0;
    std::int32_t leftMm = 0, topMm = 0, rightMm = 0, bottomMm = 0;
    std::uint8_t reservedFlag = 1;
    std::int32_t reservedValue1 = 2000;
    std::int32_t reservedValue2 = 1;
};

struct TemplateTrailer {
    std::int32_t paperSize = 0;
    std::int32_t orientation = 0;
    std::int32_t paperLength = 0;
    std::int32_t paperWidth = 0;
    std::int32_t firstFooterLine = 0;
};

struct Template {
    TemplateHeader header;
    std::vector<std::unique_ptr<TReportLine>> lines;
    TemplateTrailer trailer;
};

// Why a stream is not taken as a template: its first two bytes are none of the three
// versions; it is damaged or truncated; or it holds sizes or counts beyond anything a
// template of a page has (kept out so that the grid's arithmetic stays in range).
enum class Refusal { BadMagic, Damaged, BeyondLimits };

class TemplateFormatError : public std::runtime_error {
public:
    TemplateFormatError(Refusal refusal, const char* what) : std::runtime_error(what), refusal(refusal) {}
    Refusal refusal;
};

// Who reads a template, for the message a refused stream gets: the grid control, the report
// run time reading a stream, the run time reading its template file.
enum class TemplateReader { Grid, RunTimeStream, RunTimeFile };
// "格式不正确", "格式不正确..." or "打开报表错误".
QString refusalMessage(TemplateReader reader);

// Reads a whole template, checking every count, length and reference against the bytes
// there are, before anything is handed out: lines get `control` as their Control. Derived
// geometry is taken as stored; the caller brings it up to date. Throws TemplateFormatError.
Template readTemplate(QByteArrayView bytes, TReportControl* control);

// Writes the template as version 0xAA57 at the device's current position (header.magic is
// ignored). Returns false when the device refused the bytes.
bool writeTemplate(QIODevice& device, const TemplateHeader& header,
                   const std::vector<std::unique_ptr<TReportLine>>& lines, const TemplateTrailer& trailer);
// The same for lines owned elsewhere (the pages the report run time assembles).
bool writeTemplate(QIODevice& device, const TemplateHeader& header, const std::vector<TReportLine*>& lines,
                   const TemplateTrailer& trailer);
// The bytes of the template as version 0xAA57, read back once before they are handed out, so
// that a template the readers would refuse is never stored. Throws TemplateFormatError.
QByteArray checkedTemplateBytes(const TemplateHeader& header, const std::vector<std::unique_ptr<TReportLine>>& lines,
                                const TemplateTrailer& trailer);

// An uncompressed 24-bit bottom-up BMP file image of the picture, as templates embed them.
QByteArray bitmapFileImage(const QImage& picture);
// Length of the BMP file image at the start of bytes (file header, bitmap header, colour
// table and pixel bits), checked against the bytes there are. Throws TemplateFormatError.
qsizetype bitmapImageLength(QByteArrayView bytes);

} // namespace printing
