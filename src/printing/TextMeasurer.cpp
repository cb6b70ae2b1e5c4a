// Qt's text layout behind the measuring interface, and the LOGFONT helpers.
#include "TextMeasurer.h"

#include <QPainter>
#include <QTextLayout>
#include <cstring>

#include "platform/db/GbkCodec.h"

namespace printing {

namespace {

// Not owned and shared by the whole process: null selects Qt's measurer, and an installed one has
// to stay alive until another install replaces it.
const TextMeasurer* installed = nullptr;

// Logical resolution every template is measured at, whatever the screen.
constexpr int LogicalDpi = 96;

// Lays the text out into lines no wider than width; returns the total height.
qreal layOut(QTextLayout& layout, int width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    // createLine takes up the text where the previous line stopped and returns an invalid line
    // once none is left. The running y both stacks the lines and ends as the total height.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A cell without usable width is laid out one pixel wide, which still breaks the text
        // instead of passing on a zero or negative width.
        line.setLineWidth(qMax(width, 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// A final line break adds no line, as the windows' text drawing counts it.
QString withoutFinalBreak(const QString& text)
{
    // One separator at most is cut: "a" with two final breaks still keeps an empty second line.
    QString laid = layoutText(text);
    if (laid.endsWith(QChar::LineSeparator))
        laid.chop(1);
    return laid;
}

} // namespace

QString LogFont::faceName() const
{
    // The search stops at the array's end, so a stored name that fills all 32 bytes without a zero
    // is still read within bounds.
    const auto end = std::find(lfFaceName.begin(), lfFaceName.end(), '\0');
    return db::gbk::decode(QByteArray(lfFaceName.data(), int(end - lfFaceName.begin())));
}

void LogFont::setFaceName(const QString& name)
{
    // Room for one byte is held back, so the zero fill below leaves the name terminated however
    // long it was.
    const QByteArray bytes = db::gbk::encode(db::gbk::truncate(name, int(lfFaceName.size()) - 1));
    lfFaceName.fill('\0');
    std::memcpy(lfFaceName.data(), bytes.constData(), size_t(bytes.size()));
}

LogFont LogFont::cellDefault()
{
    LogFont font;
    // 96 * 120 / 720 is 16; adding 0.5 rounds to the nearest whole pixel before the cast cuts,
    // giving -16.
    font.lfHeight = -int(LogicalDpi * 120 / 720.0 + 0.5);
    font.lfCharSet = 1;
    font.setFaceName(QStringLiteral("宋体"));
    return font;
}

QFont toQFont(const LogFont& font)
{
    QFont result(font.faceName());
    // The sign is dropped, so -16 and 16 both give 16 pixels; the bounds keep damaged heights
    // within what Qt can set.
    const int height = font.lfHeight == 0 ? 16 : qBound(1, qAbs(font.lfHeight), 4000);
    result.setPixelSize(height);
    // A weight of 0 leaves Qt's normal weight in place.
    if (font.lfWeight > 0)
        result.setWeight(QFont::Weight(qBound(1, int(font.lfWeight), 1000)));
    result.setItalic(font.lfItalic != 0);
    result.setUnderline(font.lfUnderline != 0);
    result.setStrikeOut(font.lfStrikeOut != 0);
    return result;
}

QString layoutText(const QString& text)
{
    QString laid = text;
    // The pair has to go first; replacing single characters before it would turn one CR LF into
    // two breaks.
    laid.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    laid.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return laid;
}

const TextMeasurer& TextMeasurer::current()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QtTextMeasurer qtMeasurer;
    return installed ? *installed : qtMeasurer;
}

const TextMeasurer* TextMeasurer::install(const TextMeasurer* measurer)
{
    // Handing the old pointer back lets a caller put it in place again afterwards.
    const TextMeasurer* previous = installed;
    installed = measurer;
    return previous;
}

int QtTextMeasurer::textHeight(const QString& text, const LogFont& font, int width) const
{
    QTextLayout layout(withoutFinalBreak(text), toQFont(font));
    // Rounded up so that a fractional height does not cut off the last line.
    return qCeil(layOut(layout, width));
}

int QtTextMeasurer::lineHeight(const LogFont& font) const
{
    QTextLayout layout(QStringLiteral("A"), toQFont(font));
    return qCeil(layOut(layout, 1000));
}

void QtTextMeasurer::drawText(QPainter& painter, const QRect& box, const QString& text, const LogFont& font,
                              int horzAlign) const
{
    QTextLayout layout(withoutFinalBreak(text), toQFont(font));
    layOut(layout, box.width());
    // Lines are shifted only after the breaks are fixed, so alignment cannot change them. For a
    // box 100 wide and a line of 40, x becomes 30 centred and 60 right-aligned.
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        qreal x = 0;
        if (horzAlign == 1)
            x = (box.width() - line.naturalTextWidth()) / 2;
        else if (horzAlign == 2)
            x = box.width() - line.naturalTextWidth();
        line.setPosition(QPointF(x, line.position().y()));
    }
    painter.save();
    painter.setFont(toQFont(font));
    layout.draw(&painter, box.topLeft());
    painter.restore();
}

} // namespace printing
