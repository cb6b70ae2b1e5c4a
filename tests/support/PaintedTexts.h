// The texts a widget paints, caught by rendering it onto a device that records each piece of
// text with the rectangle it takes instead of drawing it: what a user would read on screen,
// including a text drawn past the edge of its cell (which the screen clips).
#pragma once

#include <QRectF>
#include <QString>
#include <vector>

class QWidget;

namespace test {

struct PaintedText {
    QString text;
    QRectF rect; // in the widget's coordinates
};

std::vector<PaintedText> PaintedTexts(QWidget& widget);

// The text painted within the rectangle (its centre inside it), pieces joined left to right.
PaintedText PaintedTextIn(const std::vector<PaintedText>& texts, const QRect& rect);

} // namespace test
