// Building definition rows for the planner tests, and picking a kind's columns of one role from
// its descriptor, so that one table of cases runs over every kind it applies to.
#pragma once

#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

#include "records/layout/CardKinds.h"
#include "records/layout/FieldDefinitions.h"
#include "records/layout/SlotPlan.h"

namespace test {

struct Row {
    QString Column;
    QString Kind;
    QString Slot; // FIELD_ORDER as stored
    QString Caption;
};

inline Row row(const QString& column, const QString& kind, int slot, const QString& caption = {})
{
    return {column, kind, QString::number(slot), caption.isEmpty() ? column : caption};
}

std::vector<records::FieldDefinition> definitions(const std::vector<Row>& rows);

// A column of the kind's first placer of the role; recorded: only placers that record (and
// widen), or only those that do not.
const records::SlotPlacerSpec& placerOf(const records::CardKind& kind, records::PlacerRole role, bool recorded);
// The control the placer puts on a slot for the column.
inline QString controlOf(const records::SlotPlacerSpec& placer, const QString& column)
{
    return placer.ControlPrefix + column;
}

// The i-th column that never widens (numbers, then dates) with its kind, placed on the slot.
Row filler(const records::CardKind& kind, int i, int slot);
// The fixed column of a slot (1, 2 or the note line) as a row, or none.
std::vector<Row> fixedRows(const records::CardKind& kind, const std::vector<int>& orders);

// The kinds that follow the common rules of a family, for INSTANTIATE lists.
std::vector<const records::CardKind*> kindsWhere(bool (*keep)(const records::CardKind&));

} // namespace test

namespace records {
inline void PrintTo(const CardKind* kind, std::ostream* out) { *out << kind->Name.toStdString(); }
} // namespace records
