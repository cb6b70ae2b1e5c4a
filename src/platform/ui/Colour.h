// Colours as the windows give them: $00BBGGRR values (blue byte first), and the system
// colours ($800000nn) mapped onto the application palette.
#pragma once

#include <QColor>
#include <QtGlobal>

namespace ui {

// 0xF1FAFE → red FE, green FA, blue F1. A system colour value takes the palette's colour.
QColor fromBgr(quint32 value);
// The $00BBGGRR value of a colour (what the settings store keeps as decimal text).
quint32 toBgr(const QColor& colour);

} // namespace ui
