/*
 * Lays text out by arithmetic on the font height alone, so results do not depend on installed
 * fonts. Measuring and painting share one line-breaking function, which makes the painted lines
 * the ones that were counted. Constructing an object installs it and destroying it puts the
 * previous measurer back, so nested objects must end in reverse order.
 */
#include "FixedMeasurer.h"

#include <QPainter>
#include <QStringList>

namespace {

int fontHeight(const printing::LogFont& font) { return font.lfHeight == 0 ? 16 : qAbs(font.lfHeight); }

int charWidth(QChar c, int height) { return c.unicode() < 0x80 ? height / 2 : height; }

QStringList brokenLines(const QString& text, const printing::LogFont& font, int width)
{
    QString laid = printing::layoutText(text);
    // A closing separator would otherwise count as one more, empty line.
    if (laid.endsWith(QChar::LineSeparator))
        laid.chop(1);
    const int height = fontHeight(font);
    QStringList lines;
    for (const QString& paragraph : laid.split(QChar::LineSeparator)) {
        QString current;
        int x = 0;
        for (QChar c : paragraph) {
            const int w = charWidth(c, height);
            // With x > 0 a character wider than the box still gets a line, without an empty one
            // before it.
            if (x > 0 && x + w > width) {
                lines << current;
                current.clear();
                x = 0;
            }
            current += c;
            x += w;
        }
        lines << current;
    }
    return lines;
}

} // namespace

FixedMeasurer::FixedMeasurer() : previous_(printing::TextMeasurer::install(this)) {}

FixedMeasurer::~FixedMeasurer() { printing::TextMeasurer::install(previous_); }

int FixedMeasurer::textHeight(const QString& text, const printing::LogFont& font, int width) const
{
    return int(brokenLines(text, font, width).size()) * fontHeight(font);
}

int FixedMeasurer::lineHeight(const printing::LogFont& font) const { return fontHeight(font); }

void FixedMeasurer::drawText(QPainter& painter, const QRect& box, const QString& text, const printing::LogFont& font,
                             int) const
{
    int y = box.top();
    for (const QString& line : brokenLines(text, font, box.width())) {
        painter.drawText(QRect(box.left(), y, box.width(), fontHeight(font)), Qt::AlignLeft, line);
        y += fontHeight(font);
    }
}
