// The slot engine.
#include "SlotPlanner.h"

#include <algorithm>
#include <climits>

#include "records/layout/SlotControls.h"

namespace records {

namespace {

// What placing does besides moving: cards bind their controls, designers size and raise
// their previews.
struct PlaceRules {
    bool Bind = true;
    int Width = 0; // 0 keeps the control's width
    bool Raise = false;
};

// The slot as a whole number of the range, 0 when it is none (fractions, 0, out of range).
int exactSlot(double slot, int first, int last)
{
    // Comparing with each number instead of casting the slot copes with any double: 3.0 gives 3,
    // while 2.5, NaN or a value too large for an int equals none and ends as 0.
    for (int n = first; n <= last; ++n)
        if (slot == double(n))
            return n;
    return 0;
}

void moveTo(PlannedControl& control, int left, int top)
{
    control.Left = left;
    control.Top = top;
}

// The slot number doubles as the tab order. When two rows name the same slot, the later one takes
// over the caption and the LastPlaced entry, but the earlier control is not moved away.
void putOnSlot(SlotPlan& plan, PlannedControl& control, int slot, const QString& caption, const PlaceRules& rules)
{
    const SlotGeometry& g = plan.Geometry;
    control.TabOrder = slot;
    moveTo(control, g.left(slot), g.top(slot));
    control.Slot = slot;
    if (rules.Width > 0)
        control.Width = rules.Width;
    if (rules.Raise)
        plan.raise(control);
    plan.label(slot).Caption = caption;
    plan.LastPlaced[slot] = control.Name;
}

const SlotPlacerSpec* placerFor(const std::vector<SlotPlacerSpec>& placers, const QString& column,
                                const QString& findType)
{
    // The role outranks the list order: a Date placer that fits wins over a Text placer listed
    // before it. Within one role the first fit wins. The pointer returned points into the caller's
    // vector.
    for (PlacerRole role : {PlacerRole::Date, PlacerRole::PickList, PlacerRole::Text, PlacerRole::Number})
        for (const SlotPlacerSpec& placer : placers)
            if (placer.Role == role && placer.Kinds.contains(findType) && placer.Columns.contains(column))
                return &placer;
    return nullptr;
}

QString placeField(SlotPlan& plan, const std::vector<SlotPlacerSpec>& placers, const QString& column,
                   const QString& findType, double slot, const QString& caption, const PlaceRules& rules)
{
    const SlotPlacerSpec* placer = placerFor(placers, column, findType);
    if (!placer)
        return {};
    const QString name = placer->control(column);
    // The twin is parked whether or not the slot turns out to be usable, so it does not stay in
    // view next to the control chosen here.
    if (!placer->TwinPrefix.isEmpty())
        plan.control(placer->twin(column)).Top = plan.Geometry.ParkedTop;
    PlannedControl& control = plan.control(name);
    // Binding comes before the slot test, so a card's control carries its column even when the row
    // has no whole slot; it then keeps its place and tab order, and its name is still returned.
    if (rules.Bind) {
        control.Column = column;
        control.TabStop = true;
    }
    if (const int n = exactSlot(slot, placer->FirstSlot, placer->LastSlot)) {
        putOnSlot(plan, control, n, caption, rules);
        // widen() later looks up the slot's control here; a placer without Records leaves its
        // controls at their width.
        if (placer->Records)
            plan.SlotControls[n] = name;
    }
    return name;
}

void bind(PlannedControl& control, const QString& column, int tabOrder)
{
    control.Column = column;
    control.TabStop = true;
    control.TabOrder = tabOrder;
}

// A fixed column binds its control by name; slots 1 and 2 stand where the form put them, the
// note line goes to its Left and Top.
void placeFixed(SlotPlan& plan, const CardKind& kind, const FixedSlot& fixed, const QString& caption)
{
    const SlotGeometry& g = plan.Geometry;
    plan.label(fixed.Slot).Caption = caption;
    PlannedControl& control = plan.control(fixed.Control);
    bind(control, fixed.Column, fixed.TabOrder);
    control.Slot = fixed.Slot;
    // Only the last slot, the note line, is moved. The row's own slot number is not used for a
    // fixed column.
    if (fixed.Slot == g.SlotCount) {
        moveTo(control, g.NoteLeft, g.NoteTop);
        if (kind.RecordsNote)
            plan.SlotControls[fixed.Slot] = fixed.Control;
    }
}

// Used for a card without any rows. It writes no SlotControls entry, so widen() reaches these
// controls only through a fixed slot that has a WidenLimit.
void placeFallback(SlotPlan& plan, const CardKind& kind)
{
    const SlotGeometry& g = plan.Geometry;
    for (const FallbackSlot& fallback : kind.Fallback) {
        plan.label(fallback.Slot).Caption = fallback.Caption;
        PlannedControl& control = plan.control(fallback.Control);
        bind(control, fallback.Column, fallback.TabOrder);
        control.Slot = fallback.Slot;
        const FixedSlot* fixed = kind.fixedSlot(fallback.Slot);
        // A control that is already the fixed one of this slot keeps its form position. A
        // different control, or the one on the note line, has to be moved there.
        const bool standsThere = fixed && fixed->Control == fallback.Control && fallback.Slot != g.SlotCount;
        if (!standsThere)
            moveTo(control, fallback.Slot == g.SlotCount ? g.NoteLeft : g.left(fallback.Slot), g.top(fallback.Slot));
    }
}

void hideUndefinedLabels(SlotPlan& plan, const CardKind& kind)
{
    for (int slot = kind.FirstHiddenLabel; slot <= plan.Geometry.SlotCount; ++slot)
        if (!plan.defined(slot))
            plan.label(slot).Visible = false;
}

// The empty slots directly right of the slot, up to the end of its row.
int emptyAfter(const SlotPlan& plan, int slot)
{
    int k = 0;
    // Column 0 starts the next row and ends the count. From column 1 with both slots to the right
    // empty, k becomes 2.
    for (int next = slot + 1; plan.Geometry.column(next) > 0 && !plan.defined(next); ++next)
        ++k;
    return k;
}

// Needs the captions and SlotControls of all rows, so it runs after placing. The note line, the
// last slot, is left out of the loop.
void widen(SlotPlan& plan, const CardKind& kind)
{
    const SlotGeometry& g = plan.Geometry;
    for (int slot = 1; slot < g.SlotCount; ++slot) {
        if (g.column(slot) == 3)
            continue;
        QString name;
        int limit = INT_MAX;
        // A fixed slot with a limit comes first and ignores FirstWideningSlot; other slots need a
        // recorded control and have no upper limit.
        if (const FixedSlot* fixed = kind.fixedSlot(slot); fixed && fixed->WidenLimit > 0) {
            name = fixed->Control;
            limit = fixed->WidenLimit;
        } else if (slot >= kind.FirstWideningSlot && plan.SlotControls.count(slot)) {
            name = plan.SlotControls.at(slot);
        }
        const int k = emptyAfter(plan, slot);
        // With no empty neighbour the width stays untouched. Otherwise the span covers the slot
        // itself plus k more: a span of 500 with a limit of 400 gives 400.
        if (!name.isEmpty() && k > 0)
            plan.control(name).Width = std::min(g.spanWidth(k), limit);
    }
}

void layOverlay(SlotPlan& plan, const CardKind& kind)
{
    if (kind.OverlayControl.isEmpty())
        return;
    plan.OverlayControl = kind.OverlayControl;
    plan.OverlayUnder = kind.OverlayUnder;
    PlannedControl& overlay = plan.control(kind.OverlayControl);
    plan.raise(overlay);
    // The overlay copies the place already planned for the control beneath, so this must follow
    // placing and the note move. If that control has no entry in the plan, the overlay is raised
    // but not moved.
    if (const PlannedControl* under = plan.find(kind.OverlayUnder)) {
        overlay.Column = under->Column;
        overlay.Left = under->Left;
        overlay.Top = under->Top;
    }
}

// Reads label visibility and the note label's final height, so it must run after hiding and after
// the note move. A base of 0 or less leaves PanelHeight as it is.
void sizePanel(SlotPlan& plan, const CardKind& kind)
{
    if (kind.PanelHeightBase <= 0)
        return;
    const SlotGeometry& g = plan.Geometry;
    int lowest = 0;
    for (int slot = kind.FirstHiddenLabel; slot <= g.SlotCount; ++slot) {
        const PlannedLabel& label = plan.label(slot);
        // A label without a planned Top counts at its design place. With visible labels at 80 and
        // 120 and a base of 40, the panel becomes 160 high; with none visible it is the base
        // alone.
        if (label.Visible)
            lowest = std::max(lowest, slot == g.SlotCount ? plan.noteLabelTop() : label.Top.value_or(g.labelTop(slot)));
    }
    plan.PanelHeight = kind.PanelHeightBase + lowest;
}

// Previews are never bound to a column, and each one placed gets the standard width again.
PlaceRules designerRules(const DesignerKind& kind) { return {false, kind.Geometry.ControlWidth, kind.RaisePlaced}; }

void setCaptions(SlotPlan& plan, const std::vector<std::pair<int, QString>>& captions)
{
    for (const auto& [slot, caption] : captions)
        plan.label(slot).Caption = caption;
}

// The note preview goes onto the note line by its column alone.
void placeDesignerNote(SlotPlan& plan, const DesignerKind& kind, const QString& caption)
{
    const SlotGeometry& g = plan.Geometry;
    PlannedControl& note = plan.control(kind.NoteControl);
    moveTo(note, g.NoteLeft, g.NoteTop);
    note.Slot = g.SlotCount;
    // A negative NoteTabOrder means the preview keeps the tab order it has.
    if (kind.NoteTabOrder >= 0)
        note.TabOrder = kind.NoteTabOrder;
    if (kind.RaisePlaced)
        plan.raise(note);
    plan.label(g.SlotCount).Caption = caption;
}

} // namespace

SlotPlan SlotPlanner::PlanReset(const CardKind& kind)
{
    const SlotGeometry& g = kind.Geometry;
    SlotPlan plan(g);
    const FixedSlot* note = kind.fixedSlot(g.SlotCount);
    for (const QString& name : ControlNames(kind)) {
        PlannedControl& control = plan.control(name);
        control.Top = g.ParkedTop;
        // A span of three extra slots fills a whole row of four, which is the note edit's width.
        control.Width = note && note->Control == name ? g.spanWidth(3) : g.ControlWidth;
    }
    for (int slot = 1; slot <= g.SlotCount; ++slot)
        plan.label(slot).Top = g.labelTop(slot);
    return plan;
}

SlotPlan SlotPlanner::PlanCard(const std::vector<FieldDefinition>& rows, const CardKind& kind)
{
    SlotPlan plan(kind.Geometry);
    if (rows.empty())
        placeFallback(plan, kind);
    for (const FieldDefinition& row : rows) {
        // There is no else: a fixed column also goes through the placers below, and is placed a
        // second time if one of them accepts it.
        if (const FixedSlot* fixed = kind.fixedColumn(row.FieldName))
            placeFixed(plan, kind, *fixed, row.DisplayName);
        placeField(plan, kind.Placers, row.FieldName, row.FindType, row.slot(), row.DisplayName, PlaceRules{});
    }
    hideUndefinedLabels(plan, kind);
    widen(plan, kind);
    // A kind's own rule replaces the standard one completely, so it must decide for itself whether
    // the note is defined.
    if (kind.MoveNoteLine)
        kind.MoveNoteLine(plan, kind);
    else
        MoveNoteLine(plan, kind);
    layOverlay(plan, kind);
    sizePanel(plan, kind);
    return plan;
}

void SlotPlanner::MoveNoteLine(SlotPlan& plan, const CardKind& kind)
{
    const SlotGeometry& g = plan.Geometry;
    if (!plan.defined(g.SlotCount))
        return;
    // Searching upwards finds the lowest match. With rows 1 and 2 used and 3 and 4 empty, row 4
    // fails because row 3 is empty too, and row 3 is taken.
    for (int row = g.lastRow(); row >= 2; --row)
        if (plan.rowEmpty(row) && !plan.rowEmpty(row - 1))
            return MoveNoteLineTo(plan, kind, row);
    // Reached only when no empty row follows a used one, for example when every row is empty. A
    // full card matches neither test and its note stays put.
    if (plan.rowEmpty(1) && plan.rowEmpty(2))
        MoveNoteLineTo(plan, kind, 1);
}

// The line moves only when its label lies lower than the target, for row 1 as for the others:
// it always starts on the last line, so the test never holds it back on a card laid out once,
// and it keeps a second layout of the same card from moving the line down.
void SlotPlanner::MoveNoteLineTo(SlotPlan& plan, const CardKind& kind, int row)
{
    const SlotGeometry& g = plan.Geometry;
    // Label and edit keep their fixed distance: with a row top of 60 and an offset of 4, the label
    // goes to 64 and the edit to 60.
    const int labelTop = g.rowTop(row) + g.NoteLabelOffset;
    const FixedSlot* note = kind.fixedSlot(g.SlotCount);
    if (!note || plan.noteLabelTop() <= labelTop)
        return;
    plan.label(g.SlotCount).Top = labelTop;
    plan.control(note->Control).Top = g.rowTop(row);
}

SlotPlan SlotPlanner::PlanDesigner(const std::vector<FieldDefinition>& rows, const DesignerKind& kind)
{
    SlotPlan plan(kind.Geometry);
    // Later captions overwrite earlier ones: the form's first, then those for an empty definition,
    // then the rows' own.
    setCaptions(plan, kind.FormCaptions);
    if (rows.empty())
        setCaptions(plan, kind.EmptyCaptions);
    for (const FieldDefinition& row : rows) {
        // The caption goes to the column's only slot, whatever slot the row names. The row is
        // still offered to the placers afterwards.
        if (kind.CaptionOnly.contains(row.FieldName))
            if (const CatalogueColumn* column = kind.Catalogue->find(row.FieldName))
                plan.label(column->OnlySlot).Caption = row.DisplayName;
        PlaceField(plan, kind, row.FieldName, row.FindType, row.slot(), row.DisplayName);
    }
    return plan;
}

QString SlotPlanner::PlaceField(SlotPlan& plan, const DesignerKind& kind, const QString& column,
                                const QString& findType, double slot, const QString& caption)
{
    // The isEmpty test keeps a kind without a note column from treating a row with an empty column
    // name as its note.
    if (!kind.NoteColumn.isEmpty() && column == kind.NoteColumn) {
        placeDesignerNote(plan, kind, caption);
        return kind.NoteControl;
    }
    return placeField(plan, kind.Placers, column, findType, slot, caption, designerRules(kind));
}

} // namespace records
