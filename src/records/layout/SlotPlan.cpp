// The plan of a slot layout.
#include "SlotPlan.h"

namespace records {

// Holds the plan's state by name and slot: control entries are created on first request, and later
// look-ups return null where nothing matches. Labels gets one entry per slot here, so slot numbers
// must lie in 1 to SlotCount.
SlotPlan::SlotPlan(const SlotGeometry& geometry) : Geometry(geometry), Labels(size_t(geometry.SlotCount)) {}

PlannedControl& SlotPlan::control(const QString& name)
{
    for (PlannedControl& planned : Controls)
        if (planned.Name == name)
            return planned;
    Controls.push_back({});
    Controls.back().Name = name;
    return Controls.back();
}

void SlotPlan::raise(PlannedControl& control)
{
    control.Raised = true;
    control.RaiseOrder = ++LastRaise;
}

const PlannedControl* SlotPlan::find(const QString& name) const
{
    for (const PlannedControl& planned : Controls)
        if (planned.Name == name)
            return &planned;
    return nullptr;
}

const PlannedControl* SlotPlan::onSlot(int slot) const
{
    const auto placed = LastPlaced.find(slot);
    if (placed == LastPlaced.end())
        return nullptr;
    const PlannedControl* planned = find(placed->second);
    // LastPlaced may still name a control that has since moved to another slot, so its own Slot
    // decides.
    return planned && planned->Slot == slot ? planned : nullptr;
}

bool SlotPlan::rowEmpty(int row) const
{
    // Row 1 covers slots 5 to 8; the row must not pass lastRow(), or label() would index beyond
    // Labels.
    for (int slot = 4 * row + 1; slot <= 4 * row + 4; ++slot)
        if (defined(slot))
            return false;
    return true;
}

int SlotPlan::noteLabelTop() const
{
    const PlannedLabel& note = label(Geometry.SlotCount);
    return note.Top ? *note.Top : Geometry.labelTop(Geometry.SlotCount);
}

} // namespace records
