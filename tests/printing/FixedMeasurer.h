// A deterministic text measurer for the tests: a character of the Latin range is half the
// font height wide, any other character as wide as the font is high; lines are as high as
// the font (16 for the cell default), broken at any character that would overflow.
// Installed while an object lives.
#pragma once

#include "printing/TextMeasurer.h"

class FixedMeasurer : public printing::TextMeasurer {
public:
    FixedMeasurer();
    ~FixedMeasurer() override;
    FixedMeasurer(const FixedMeasurer&) = delete;
    FixedMeasurer& operator=(const FixedMeasurer&) = delete;

    int textHeight(const QString& text, const printing::LogFont& font, int width) const override;
    int lineHeight(const printing::LogFont& font) const override;
    void drawText(QPainter& painter, const QRect& box, const QString& text, const printing::LogFont& font,
                  int horzAlign) const override;

private:
    const printing::TextMeasurer* previous_;
};
