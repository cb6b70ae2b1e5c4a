// The Tag number the windows give their menu items, tool buttons and controls, kept as
// the object property "Tag".
#pragma once

class QObject;

namespace ui {

void setTag(QObject* object, int tag);
// 0 when the object has no Tag (or is null).
int tag(const QObject* object);

} // namespace ui
