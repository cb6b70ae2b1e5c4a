// The slot engine without widgets: definition rows and a card or designer descriptor in, the
// plan of the layout out. Cards place every row, fill their fixed slots or their fallback, hide
// the labels of undefined slots, widen text controls over the empty slots to their right and
// move the note line up; designers only place their previews and caption their slot buttons.
#pragma once

#include <vector>

#include "records/layout/FieldDefinitions.h"
#include "records/layout/SlotKinds.h"
#include "records/layout/SlotPlan.h"

namespace records {

class SlotPlanner {
public:
    static SlotPlan PlanCard(const std::vector<FieldDefinition>& rows, const CardKind& kind);
    // The blank card a new layout starts from: every control parked unbound, one slot wide (the
    // note edit as wide as its line), off the tab chain; every label undefined, shown, at its
    // design place.
    static SlotPlan PlanReset(const CardKind& kind);
    static SlotPlan PlanDesigner(const std::vector<FieldDefinition>& rows, const DesignerKind& kind);

    // One row placed on a designer's plan, as a slot dialog returns it: the name of the preview
    // the first fitting placer takes, or empty when none takes the kind and the column. The
    // note column goes onto the note line whatever its kind and slot.
    static QString PlaceField(SlotPlan& plan, const DesignerKind& kind, const QString& column, const QString& findType,
                              double slot, const QString& caption);

    // The note rule of the cards: the bottom-most empty row right under a used one, or row 1
    // when rows 1 and 2 are empty; the line only ever moves up.
    static void MoveNoteLine(SlotPlan& plan, const CardKind& kind);
    // Puts the note line into a row when its label lies lower than that row's.
    static void MoveNoteLineTo(SlotPlan& plan, const CardKind& kind, int row);
};

} // namespace records
