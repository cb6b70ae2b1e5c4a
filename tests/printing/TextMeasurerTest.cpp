// Qt's text layout behind the measurer: where it breaks lines, and that drawing breaks the
// text where measuring did.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "printing/TextMeasurer.h"

namespace {

using printing::LogFont;
using printing::QtTextMeasurer;

class QtMeasurer : public ::testing::Test {
protected:
    // Runs before each test measures anything, so that measuring and drawing use the substituted
    // fonts.
    void SetUp() override { ui::Application::substituteFonts(); }
    QtTextMeasurer measurer;
    LogFont font = LogFont::cellDefault();
    // The unit of the expectations: heights are compared with multiples of it, not with fixed
    // pixels, which depend on the installed font.
    int line() const { return measurer.lineHeight(font); }
};

TEST_F(QtMeasurer, BreaksBetweenChineseCharactersAndInsideLongWords)
{
    // With a line height of 0 the comparisons below would hold for any text.
    ASSERT_GT(line(), 10);
    const int oneLine = measurer.textHeight(QStringLiteral("汉"), font, 100);
    EXPECT_EQ(oneLine, line());
    // Eight characters of about 16 pixels do not fit 60 pixels: they break between characters.
    EXPECT_GE(measurer.textHeight(QStringLiteral("汉字汉字汉字汉字"), font, 60), 2 * line());
    // A Latin word longer than the width breaks inside.
    EXPECT_GE(measurer.textHeight(QStringLiteral("Mathematicsmathematics"), font, 60), 2 * line());
    // Words break at spaces when they can.
    EXPECT_EQ(measurer.textHeight(QStringLiteral("ab cd"), font, 1000), line());
}

// CR LF counts as one break, and a lone CR or LF as one each. A break at the very end adds no
// empty line.
TEST_F(QtMeasurer, LineBreaksCountButNotAFinalOne)
{
    EXPECT_EQ(measurer.textHeight(QStringLiteral("A\r\nB"), font, 200), 2 * line());
    EXPECT_EQ(measurer.textHeight(QStringLiteral("A\nB\rC"), font, 200), 3 * line());
    EXPECT_EQ(measurer.textHeight(QStringLiteral("A\r\n"), font, 200), line());
}

TEST_F(QtMeasurer, FontHeightScalesTheLine)
{
    LogFont big = font;
    // A negative lfHeight gives the character height in pixels, so -32 becomes a pixel size of 32.
    big.lfHeight = -32;
    EXPECT_GT(measurer.lineHeight(big), line() + 10);
    EXPECT_EQ(printing::toQFont(big).pixelSize(), 32);
    big.lfWeight = 700;
    big.lfItalic = 1;
    EXPECT_TRUE(printing::toQFont(big).bold());
    EXPECT_TRUE(printing::toQFont(big).italic());
}

TEST_F(QtMeasurer, DrawingStaysInsideTheMeasuredHeight)
{
    const QString text = QStringLiteral("李四，一段较长的说明文字会在单元格内换行");
    const int height = measurer.textHeight(text, font, 150);
    // 40 pixels taller and 50 wider than the measured box, so text drawn past it would still land
    // in the image and be found.
    QImage image(200, height + 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that drawing has ended before the pixels are read.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        measurer.drawText(painter, QRect(10, 10, 150, height), text, font, 0);
    }
    int lowest = -1, rightmost = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                lowest = qMax(lowest, y);
                rightmost = qMax(rightmost, x);
            }
    // Ink in the lower half shows that the text really wrapped; the next two checks keep it inside
    // the box.
    EXPECT_GT(lowest, 10 + height / 2);
    EXPECT_LT(lowest, 10 + height);
    EXPECT_LT(rightmost, 10 + 150);
}

TEST(LogFontName, IsStoredInGbkAndCut)
{
    LogFont font;
    font.setFaceName(QStringLiteral("楷体_GB2312"));
    EXPECT_EQ(font.faceName(), QStringLiteral("楷体_GB2312"));
    EXPECT_EQ(font.lfFaceName[0], char(0xBF));
    font.setFaceName(QString(40, QChar(0x6C49)));
    // The 40 characters would take 80 bytes. With a closing zero 31 bytes are left, which hold 15
    // whole characters (30 bytes), so no character is cut in half.
    EXPECT_EQ(font.faceName(), QString(15, QChar(0x6C49)));
    EXPECT_EQ(font.lfFaceName[31], '\0');
}

} // namespace
