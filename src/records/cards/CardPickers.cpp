// The pickers of a card's edits.
#include "CardPickers.h"

#include "framework/controls/ZWEditUnit.h"
#include "framework/data/SelectEditFormUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Field.h"
#include "platform/db/GbkCodec.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// A text column takes what fits its width in GBK bytes.
bool fits(const db::Field& field, const QString& value)
{
    // Size counts bytes, not characters: in a column of size 10, five Chinese characters of two
    // GBK bytes each fit, while a sixth makes 12 and is refused. Fields that are not strings, or
    // whose size is zero or less, take any value.
    return field.DataType() != db::FieldType::String || field.Size() <= 0 || db::gbk::byteLength(value) <= field.Size();
}

} // namespace

// Null rows count as not being edited, so both pickers return before they touch a field.
bool RowsEditing(const TZWQuery* rows)
{
    return rows && (rows->State() == db::DataSetState::Insert || rows->State() == db::DataSetState::Edit);
}

bool PickDateInto(TZWQuery* rows, TZWDBComboEdit* edit, const QString& column)
{
    if (!RowsEditing(rows))
        return false;
    const QString date = PickDate(edit->text(), TodayText);
    // An empty text stands for a cancelled pick: the column keeps its value.
    if (date.isEmpty())
        return true;
    rows->FieldByName(column)->SetAsString(date);
    return false;
}

bool PickValueInto(QWidget* owner, TZWQuery* rows, const QString& column, const QString& caption, const QString& table,
                   const QString& shownAs)
{
    if (!RowsEditing(rows))
        return false;
    TSelectEditForm editor(owner);
    editor.SetupTable(column, caption, table);
    editor.Query->OpenQuery();
    // The list opens on the value the field holds.
    if (const QString current = rows->FieldByName(column)->AsString(); !current.isEmpty())
        editor.Query->Locate(column, current);
    ForceForegroundFocus(&editor);
    if (editor.exec() != QDialog::Accepted)
        return true;
    const QString value = editor.CurrentValue();
    db::Field* field = rows->FieldByName(column);
    // Checked before the write, so a refused value leaves the field as it was; on Enter the true
    // returned here reaches staysAfter in CardPanel, which holds the focus.
    if (!fits(*field, value)) {
        ShowWarningBox(u"所选的值超过\u201c%1\u201d的宽度%2个字节,不能使用"_s.arg(shownAs.isEmpty() ? caption : shownAs)
                          .arg(field->Size()));
        return true;
    }
    field->SetAsString(value);
    return false;
}

} // namespace records
