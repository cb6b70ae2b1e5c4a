// Tags as object properties.
#include "Tag.h"

#include <QObject>
#include <QVariant>

namespace ui {

namespace {
constexpr char TagProperty[] = "Tag";
}

void setTag(QObject* object, int tag) { object->setProperty(TagProperty, tag); }

// A missing property gives an invalid QVariant, whose toInt is 0, the same as a stored 0.
int tag(const QObject* object) { return object ? object->property(TagProperty).toInt() : 0; }

} // namespace ui
