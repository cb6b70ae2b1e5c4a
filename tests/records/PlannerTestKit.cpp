// Rows and columns for the planner tests.
#include "PlannerTestKit.h"

using namespace records;

namespace test {

// Planner tests describe a layout as short Row values, and these helpers supply them: filler,
// fixedRows and placerOf draw columns from a kind's descriptor, and definitions turns the rows
// into what the planner reads.
std::vector<FieldDefinition> definitions(const std::vector<Row>& rows)
{
    std::vector<FieldDefinition> result;
    for (const Row& r : rows) {
        FieldDefinition definition;
        definition.FieldName = r.Column;
        definition.DisplayName = r.Caption;
        definition.FindType = r.Kind;
        definition.Order = r.Slot;
        result.push_back(definition);
    }
    return result;
}

const SlotPlacerSpec& placerOf(const CardKind& kind, PlacerRole role, bool recorded)
{
    // A recording placer must also have a twin prefix and a non-recording one must have none;
    // combo box placers are passed over.
    for (const SlotPlacerSpec& placer : kind.Placers)
        if (placer.Role == role && placer.Records == recorded && placer.TwinPrefix.isEmpty() != recorded &&
            placer.ControlPrefix != QStringLiteral("ZWDBComboBox_"))
            return placer;
    // The test is marked failed but keeps running, so some placer must be returned; the kind needs
    // at least one.
    ADD_FAILURE() << "no placer of the role on " << kind.Name.toStdString();
    return kind.Placers.front();
}

Row filler(const CardKind& kind, int i, int slot)
{
    const SlotPlacerSpec& numbers = placerOf(kind, PlacerRole::Number, false);
    if (i < numbers.Columns.size())
        return row(numbers.Columns[i], numbers.Kinds.front(), slot, QStringLiteral("数%1").arg(slot));
    const SlotPlacerSpec& dates = placerOf(kind, PlacerRole::Date, false);
    // The index runs on from the numbers: with 4 number columns, i = 5 takes the second date
    // column.
    return row(dates.Columns[i - numbers.Columns.size()], QStringLiteral("D"), slot, QStringLiteral("日%1").arg(slot));
}

std::vector<Row> fixedRows(const CardKind& kind, const std::vector<int>& orders)
{
    std::vector<Row> rows;
    // Slots without a fixed column are skipped, so the result may be shorter than orders.
    for (int slot : orders)
        if (const FixedSlot* fixed = kind.fixedSlot(slot))
            rows.push_back(row(fixed->Column, QStringLiteral("T"), slot, QStringLiteral("固%1").arg(slot)));
    return rows;
}

std::vector<const CardKind*> kindsWhere(bool (*keep)(const CardKind&))
{
    std::vector<const CardKind*> kinds;
    for (const CardKind* kind : AllCardKinds())
        if (keep(*kind))
            kinds.push_back(kind);
    return kinds;
}

} // namespace test
