// The pickers of a card's edits, one for every card: the date picker of a date edit and the
// value list of a picked text, each writing its choice into the row being added or edited.
#pragma once

#include <QString>

class QWidget;
class TZWDBComboEdit;
class TZWQuery;

namespace records {

// Whether the rows are being added to or edited (a picker does nothing otherwise).
bool RowsEditing(const TZWQuery* rows);

// The date picked from the edit's date (today when it has none) into the column; true when
// the pick was cancelled, so the focus stays. Outside editing nothing happens (false).
bool PickDateInto(TZWQuery* rows, TZWDBComboEdit* edit, const QString& column);
// The value list of the column in its table, titled with the caption and opened on the
// column's value, its chosen value into the column; true when it was cancelled or the value
// refused as wider than the column (never cut), the refusal naming the column as shownAs (the
// caption when empty). Outside editing nothing happens (false).
bool PickValueInto(QWidget* owner, TZWQuery* rows, const QString& column, const QString& caption, const QString& table,
                   const QString& shownAs = {});

} // namespace records
