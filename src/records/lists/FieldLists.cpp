// Building a list's field lists.
#include "FieldLists.h"

#include "framework/data/FieldEntry.h"
#include "framework/data/ZWFunFileUnit.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// Turns definition rows into the field, sort and print lists of a list window, keeping no state
// between calls. BuildFieldLists makes an entry per row, lets the kind adjust them, sets the
// kind's leading and trailing entries round them and fits the result to fixed sizes; the print
// lists are then drawn from the visible entries. WithDetailEntries and PutMasterEntries serve the
// master-detail print list that windows share.
const QString MasterSet = u"M"_s;
const QString DetailSet = u"D"_s;

TFieldsData definitionEntry(const ListKind& kind, const FieldDefinition& row)
{
    const QString type = FieldTypeToDataType(row.FieldType);
    FieldEntry entry(row.FieldName, row.DisplayName, type);
    // The width is stored as text and rounded to a whole number: 12.6 becomes 13.
    entry.Width(qRound(MoneyTextToFloat(row.DisplayWidth))).Find(row.FindType).Alias(kind.FieldAlias);
    // The order decides: the total and count columns keep their own footers even when they are
    // numeric, and only the other numeric columns are summed.
    if (row.FieldName == kind.TotalColumn)
        entry.Footer(u"合计"_s);
    else if (row.FieldName == kind.CountColumn)
        entry.Footer(u"@Count"_s);
    else if (type == u"N"_s)
        entry.Footer(u"@Sum"_s);
    return entry;
}

// detailToo is true for the single-table list and false for the master-detail one.
TPrintFields printEntry(const TFieldsData& field, bool detailToo)
{
    return {field.FieldName, field.Caption, MasterSet, true, detailToo};
}

// The kind's leading entries, the definitions, the trailing entries.
std::vector<TFieldsData> allEntries(const ListKind& kind, const std::vector<TFieldsData>& definitions)
{
    std::vector<TFieldsData> entries = kind.Leading;
    entries.insert(entries.end(), definitions.begin(), definitions.end());
    entries.insert(entries.end(), kind.Trailing.begin(), kind.Trailing.end());
    return entries;
}

// The printed entries: the shown ones.
std::vector<TFieldsData> printed(const std::vector<TFieldsData>& entries)
{
    std::vector<TFieldsData> shown;
    for (const TFieldsData& field : entries)
        if (field.Visible)
            shown.push_back(field);
    return shown;
}

// The result has exactly size elements: with a size of 5, three entries leave two empty places and
// seven lose their last two. A negative size gives an empty list.
TPrintFieldsArray printList(const std::vector<TFieldsData>& entries, int size, bool detailToo)
{
    TPrintFieldsArray list(size_t(std::max(size, 0)));
    for (size_t i = 0; i < entries.size() && i < list.size(); ++i)
        list[i] = printEntry(entries[i], detailToo);
    return list;
}

} // namespace

FieldLists BuildFieldLists(const ListKind& kind, const std::vector<FieldDefinition>& rows)
{
    FieldLists lists;
    std::vector<TFieldsData> definitions;
    for (const FieldDefinition& row : rows) {
        definitions.push_back(definitionEntry(kind, row));
        if (row.OrderType == u"是"_s) {
            lists.SortCaptions << row.DisplayName;
            lists.SortFields << row.FieldName;
        }
    }
    // The hook sees the definitions alone, after the sort lists were taken from the rows, so its
    // changes do not reach the sort choices.
    if (kind.AdjustEntries)
        kind.AdjustEntries(definitions);
    lists.SortCaptions += kind.TrailingSortCaptions;
    lists.SortFields += kind.TrailingSortColumns;
    const std::vector<TFieldsData> entries = allEntries(kind, definitions);
    lists.Fields.resize(size_t(kind.FieldListSize));
    for (size_t i = 0; i < entries.size() && i < lists.Fields.size(); ++i)
        lists.Fields[i] = entries[i];
    const std::vector<TFieldsData> shown = printed(entries);
    lists.PrintFields = printList(shown, kind.PrintListSize, true);
    // Refilled from the raw rows, so neither the hook's changes nor the leading and trailing
    // entries appear in this list.
    if (kind.PrintsDefinitionsAsDetail) {
        lists.PrintFields.assign(size_t(std::max(kind.PrintListSize, 0)), {});
        for (size_t i = 0; i < rows.size() && i < lists.PrintFields.size(); ++i)
            lists.PrintFields[i] = {rows[i].FieldName, rows[i].DisplayName, DetailSet, false, true};
    }
    lists.MasterDetailPrintFields = printList(shown, kind.MasterDetailListSize, false);
    return lists;
}

void StoreCaptions(const ListKind& kind, const std::vector<FieldDefinition>& rows)
{
    if (!kind.StoreCaption)
        return;
    for (const FieldDefinition& row : rows)
        kind.StoreCaption(row.FieldName, row.DisplayName);
}

TPrintFieldsArray WithDetailEntries(const TPrintFieldsArray& masterDetail, const TPrintFieldsArray& detail, int count)
{
    TPrintFieldsArray fields = masterDetail;
    // With a count of 2 the list has 50 elements, the detail's at 48 and 49; a longer master list
    // is cut here.
    fields.resize(size_t(DetailEntriesFrom + count));
    for (int i = 0; i < count; ++i)
        fields[size_t(DetailEntriesFrom + i)] = size_t(i) < detail.size() ? detail[size_t(i)] : TPrintFields{};
    return fields;
}

void PutMasterEntries(const ListKind& kind, const FieldLists& lists, TPrintFieldsArray& shared)
{
    // Only ever grown, since cutting would drop the entries a detail window put at the end.
    if (shared.size() < size_t(kind.MasterDetailListSize))
        shared.resize(size_t(kind.MasterDetailListSize));
    // Places up to PrintListSize without an entry of their own are emptied, so no earlier field
    // remains; those beyond are left alone.
    const size_t master = std::min(size_t(kind.PrintListSize), shared.size());
    for (size_t i = 0; i < master; ++i)
        shared[i] = i < lists.MasterDetailPrintFields.size() ? lists.MasterDetailPrintFields[i] : TPrintFields{};
}

} // namespace records
