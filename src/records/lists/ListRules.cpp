// Building a list's record rules.
#include "ListRules.h"

#include "framework/data/ZWStateUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// Turns a list's descriptor and definition rows into the rule arrays that its window, query and
// cards share, and stamps a row as it is written. Each build function clears its array and refills
// it in a fixed order, because other code reaches some rules by position. Captions come from the
// descriptor's own entries or from the definition rows. StampWrite works apart from the arrays: it
// sets the user and day on the row itself.
TInsertData insertRule(const QString& field, const QString& caption, const QString& kind, const QString& value = {})
{
    TInsertData rule;
    rule.FieldName = field;
    rule.Caption = caption;
    rule.Kind = kind;
    rule.Value = value;
    return rule;
}

// The caption of one of the kind's own entries (the record id's).
QString entryCaption(const ListKind& kind, const QString& column)
{
    // Leading entries are searched before trailing ones and the first match wins; a column found
    // in neither serves as its own caption.
    for (const auto* part : {&kind.Leading, &kind.Trailing})
        for (const TFieldsData& field : *part)
            if (field.FieldName == column)
                return field.Caption;
    return column;
}

QString captionOf(const std::vector<FieldDefinition>& rows, const QString& column)
{
    for (const FieldDefinition& row : rows)
        if (row.FieldName == column)
            return row.DisplayName;
    return column;
}

} // namespace

void BuildInsertRules(const ListKind& kind, bool autoNumbering, const TInsertDataArray& rules)
{
    rules.clear();
    TInsertData recordId = insertRule(kind.KeyField, entryCaption(kind, kind.KeyField), u"T"_s);
    recordId.Prefix = kind.RecordIdPrefix;
    recordId.Digits = 12;
    rules.push_back(recordId);
    rules.push_back(insertRule(u"CREATE_NAME"_s, u"建档人员"_s, u"A"_s, CurrentUserName));
    rules.push_back(insertRule(u"CREATE_DATE"_s, u"建档日期"_s, u"A"_s, TodayText));
    // A kind without a number column keeps just the three rules above, even with automatic
    // numbering on.
    if (autoNumbering && !kind.NumberColumn.isEmpty()) {
        TInsertData number = insertRule(kind.NumberColumn, {}, kind.NumberKind);
        number.Digits = kind.NumberDigits;
        rules.push_back(number);
    }
}

void BuildEditRules(const TEditDataArray& rules)
{
    rules.clear();
    rules.push_back({u"EDIT_NAME"_s, {}, CurrentUserName});
    rules.push_back({u"EDIT_DATE"_s, {}, TodayText});
}

void BuildCheckRules(const ListKind& kind, const std::vector<FieldDefinition>& rows, bool checkNumbers,
                     const TCheckDataArray& rules)
{
    rules.clear();
    const QString& table = kind.CheckTable.isEmpty() ? kind.Table : kind.CheckTable;
    // The empty rule holds the first place when numbers are unchecked, so a scope written there
    // cannot land on another column's check.
    rules.push_back(checkNumbers ? DuplicateCheck(table, kind.NumberColumn,
                                                  captionOf(rows, kind.NumberColumn) + u"重复"_s)
                                 : TCheckData{});
    for (const QString& column : kind.UniqueWhenFilled) {
        TCheckData unique = DuplicateCheck(table, column, captionOf(rows, column) + u"重复"_s);
        unique.SkipWhenEmpty = true;
        rules.push_back(unique);
    }
    for (const FieldDefinition& row : rows) {
        // The mark is trimmed, so "1 " counts as "1"; an empty mark or another field type adds no
        // question.
        if (row.FieldType != u"String"_s || row.Iteration.trimmed() != u"1"_s)
            continue;
        TCheckData question = DuplicateCheck(table, row.FieldName, row.DisplayName + u"重复,是否保存"_s);
        question.AskToSave = true;
        rules.push_back(question);
    }
    rules.push_back(DuplicateCheck(table, kind.KeyField, kind.RecordIdMessage));
}

void AddLookup(const ListKind& kind, db::DataSet& list, db::DataSet& source)
{
    // The key is passed twice, so its column must bear the same name in the list and in the
    // source.
    list.AddLookupField(kind.LookupField, kind.LookupKey, &source, kind.LookupKey, kind.LookupResult, kind.LookupWidth);
}

void StampWrite(db::DataSet& row)
{
    // Rows in any state but insert or edit are left untouched.
    const bool inserting = row.State() == db::DataSetState::Insert;
    if (!inserting && row.State() != db::DataSetState::Edit)
        return;
    // Must come before the stamps, which read TodayText.
    RefreshToday();
    const auto stamp = [&row](const QString& column, const QString& value) {
        // A table without the stamp column is passed over.
        if (db::Field* field = row.FindField(column))
            field->SetAsString(value);
    };
    stamp(inserting ? u"CREATE_NAME"_s : u"EDIT_NAME"_s, CurrentUserName);
    stamp(inserting ? u"CREATE_DATE"_s : u"EDIT_DATE"_s, TodayText);
}

} // namespace records
