// What a list window builds from its definition rows: the field list its query, grid and
// find dialog take, the print field lists, the sort choices, and the captions the program's
// other windows read. Computed without windows from the rows and the kind's descriptor.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "framework/data/ZWFun.h"
#include "printing/PrintFields.h"
#include "records/layout/FieldDefinitions.h"
#include "records/lists/ListKinds.h"

namespace records {

struct FieldLists {
    TFieldsDataArray Fields;         // the kind's field-list size; rows past the last entry empty
    TPrintFieldsArray PrintFields;   // single-table templates: master and detail fields
    TPrintFieldsArray MasterDetailPrintFields; // master-detail templates: master fields only
    QStringList SortCaptions;        // the sortable definitions, by caption
    QStringList SortFields;          // and by column, in the same order
};


// The lists of the rows, in their order (FIELD_ORDER).
FieldLists BuildFieldLists(const ListKind& kind, const std::vector<FieldDefinition>& rows);

// Stores every row's caption through the kind's caption hook.
void StoreCaptions(const ListKind& kind, const std::vector<FieldDefinition>& rows);

// Where a detail window's own print fields begin in the master-detail list its opener shares.
inline constexpr int DetailEntriesFrom = 48;
// A copy of the opener's master-detail list with count entries of the detail's own from
// DetailEntriesFrom on, and nothing after them: a template sees the master's fields, then the
// detail's, never those another detail window put there.
TPrintFieldsArray WithDetailEntries(const TPrintFieldsArray& masterDetail, const TPrintFieldsArray& detail, int count);

// Empties the master entries of a shared master-detail list (which a detail window extends
// after them) and writes the lists' own; the list grows to the kind's length if shorter.
void PutMasterEntries(const ListKind& kind, const FieldLists& lists, TPrintFieldsArray& shared);

} // namespace records
