// Look-ups over the slot descriptors.
#include "SlotKinds.h"

namespace records {

// Finds a card's fixed slots by column or number, first match first, and computes designer button
// rectangles; returned pointers refer into Fixed and last only while it is unchanged.
const FixedSlot* CardKind::fixedColumn(const QString& column) const
{
    for (const FixedSlot& fixed : Fixed)
        if (fixed.Column == column)
            return &fixed;
    return nullptr;
}

const FixedSlot* CardKind::fixedSlot(int slot) const
{
    for (const FixedSlot& fixed : Fixed)
        if (fixed.Slot == slot)
            return &fixed;
    return nullptr;
}

QRect DesignerKind::buttonRect(int slot) const
{
    // The note button has its own rectangle, outside the grid arithmetic.
    if (slot == Geometry.SlotCount)
        return NoteButton;
    const auto column = size_t(Geometry.column(slot));
    return {ButtonLefts[column], Geometry.rowTop(Geometry.row(slot)), ButtonWidths[column], ButtonHeight};
}

} // namespace records
