// Conversion of $00BBGGRR colour values.
#include "Colour.h"

#include <QGuiApplication>
#include <QPalette>

namespace ui {

namespace {

constexpr quint32 SystemColourFlag = 0x80000000u;

struct SystemColour {
    quint32 index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The system colours the windows use, by their index in the system colour table.
constexpr SystemColour SystemColours[] = {
    {5, QPalette::Active, QPalette::Base},             // window
    {6, QPalette::Active, QPalette::Shadow},           // window frame
    {8, QPalette::Active, QPalette::Text},             // window text
    {15, QPalette::Active, QPalette::Button},          // button face
    {16, QPalette::Active, QPalette::Dark},            // button shadow
    {17, QPalette::Disabled, QPalette::Text},          // grey text
    {18, QPalette::Active, QPalette::ButtonText},      // button text
    {20, QPalette::Active, QPalette::Light},           // button highlight
    {13, QPalette::Active, QPalette::Highlight},       // highlight
    {14, QPalette::Active, QPalette::HighlightedText}, // highlighted text
};

QColor systemColour(quint32 index)
{
    const QPalette palette = QGuiApplication::palette();
    for (const SystemColour& entry : SystemColours)
        if (entry.index == index)
            return palette.color(entry.group, entry.role);
    return palette.color(QPalette::Active, QPalette::Window);
}

} // namespace

QColor fromBgr(quint32 value)
{
    if (value & SystemColourFlag)
        return systemColour(value & 0xFFu);
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

quint32 toBgr(const QColor& colour)
{
    return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}

} // namespace ui
