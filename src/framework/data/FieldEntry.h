// One builder for the field descriptions (TFieldsData) windows hand to their query, grid and
// find dialog: name, caption and data type first, then only what differs from a shown,
// optional field that is not searched.
#pragma once

#include <QString>

#include "framework/data/ZWFun.h"

class QWidget;

class FieldEntry {
public:
    // type: "C" text, "N" number, "D" date.
    FieldEntry(const QString& name, const QString& caption, const QString& type);

    FieldEntry& Required(bool required = true);
    FieldEntry& Shown(bool shown);
    // Above 0 a width in characters, -1 shown with width 0, 0 the data set's own.
    FieldEntry& Width(int width);
    // Offered by the find dialog with the kind ("T", "B", "BS", "Y" …), under its caption.
    FieldEntry& Find(const QString& kind);
    // The table of values the find dialog offers.
    FieldEntry& Values(const QString& subTable);
    // "@Count", "@Sum" or a fixed text in the footer.
    FieldEntry& Footer(const QString& kind);
    // Qualifies the column in a find over a join.
    FieldEntry& Alias(const QString& alias);
    // The control a failed check puts the focus on.
    FieldEntry& Focus(QWidget* control);

    operator TFieldsData() const { return entry_; }

private:
    TFieldsData entry_;
};

// A definition row's FIELD_TYPE as a field description's data type: "String" → "C",
// "Integer" and "Float" → "N", "Date" → "D", anything else "C" (exact case).
QString FieldTypeToDataType(const QString& fieldType);
