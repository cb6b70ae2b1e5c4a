// Colours given blue byte first.
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

#include "platform/ui/Colour.h"

namespace {

// One table drives both directions, so fromBgr and toBgr have to undo each other exactly. The
// lowest byte is red: 0xF1FAFE splits into blue F1, green FA and red FE, which gives QColor(0xFE,
// 0xFA, 0xF1).
TEST(GuiColourTest, BgrValuesConvertBothWays)
{
    struct Case {
        quint32 bgr;
        QColor expected;
    };
    const Case cases[] = {
        {0xF1FAFE, QColor(0xFE, 0xFA, 0xF1)},
        {0xF8F7C7, QColor(0xC7, 0xF7, 0xF8)},
        {0x0000FF, QColor(Qt::red)},
        {0xFF0000, QColor(Qt::blue)},
        {0x008000, QColor(0, 0x80, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::fromBgr(c.bgr), c.expected) << std::hex << c.bgr;
        EXPECT_EQ(ui::toBgr(c.expected), c.bgr) << std::hex << c.bgr;
    }
}

// With the high bit set, a value is looked up in the palette and not split into bytes. The
// expected colours are read from the same palette, so the test holds under any theme.
TEST(GuiColourTest, SystemColoursComeFromThePalette)
{
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(ui::fromBgr(0x8000000F), palette.color(QPalette::Button));
    EXPECT_EQ(ui::fromBgr(0x80000005), palette.color(QPalette::Base));
    EXPECT_EQ(ui::fromBgr(0x80000011), palette.color(QPalette::Disabled, QPalette::Text));
}

} // namespace
