// Cell fonts and text layout of report templates. A cell font is the 60-byte LOGFONT record
// the templates store; text is measured and drawn through one small interface so that the
// heights a template gets do not depend on the screen (a fixed logical 96 dpi) and tests can
// put a deterministic measurer in place of Qt's text layout.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>

class QPainter;

namespace printing {

// The LOGFONT record as stored: five int32, eight bytes, a zero-terminated GBK face name.
struct LogFont {
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    std::array<char, 32> lfFaceName{};

    QString faceName() const;
    // Stores the name in GBK, cut to 31 bytes without splitting a character.
    void setFaceName(const QString& name);
    bool operator==(const LogFont&) const = default;

    // The cell default: a 12-point "宋体" at 96 dpi (height -16), DEFAULT_CHARSET.
    static LogFont cellDefault();
};

// The Qt font of a LOGFONT, sized in page pixels (|lfHeight|, 16 when 0).
QFont toQFont(const LogFont& font);

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // Height the text needs broken into lines of at most width pixels, breaking between
    // CJK characters, at spaces and inside words too long for a line. A final line break
    // adds no line (callers that want one add lineHeight themselves).
    virtual int textHeight(const QString& text, const LogFont& font, int width) const = 0;
    // Height of one line ("A") in the font.
    virtual int lineHeight(const LogFont& font) const = 0;
    // Draws the text broken exactly as textHeight breaks it for box.width(), from the top
    // of box, aligned 0 left, 1 centre, 2 right, in the painter's pen colour.
    virtual void drawText(QPainter& painter, const QRect& box, const QString& text, const LogFont& font,
                          int horzAlign) const = 0;

    // The measurer in use: the installed one, else Qt's.
    static const TextMeasurer& current();
    // Puts a measurer in place (nullptr brings back Qt's); returns the one it replaces.
    static const TextMeasurer* install(const TextMeasurer* measurer);
};

// Qt's text layout at a fixed logical 96 dpi.
class QtTextMeasurer : public TextMeasurer {
public:
    int textHeight(const QString& text, const LogFont& font, int width) const override;
    int lineHeight(const LogFont& font) const override;
    void drawText(QPainter& painter, const QRect& box, const QString& text, const LogFont& font,
                  int horzAlign) const override;
};

// Cell texts keep Windows line ends (CR LF); layout takes any of CR LF, LF or CR as a break.
QString layoutText(const QString& text);

} // namespace printing
