// The record rules a list window hands its query and its card: insert defaults, edit stamps
// and duplicate checks, built from the list's descriptor and its definition rows. The arrays
// are filled in place, since the window, its query and its cards share them.
#pragma once

#include <vector>

#include "framework/data/ZWFun.h"
#include "records/layout/FieldDefinitions.h"
#include "records/lists/ListKinds.h"

namespace db {
class DataSet;
}

namespace records {

// The record id (prefix + time code), the creation stamps of CurrentUserName and TodayText,
// and with automatic numbering the number by the kind's rule (the fourth rule). A card or
// window completes the number's condition by its scope.
void BuildInsertRules(const ListKind& kind, bool autoNumbering, const TInsertDataArray& rules);
// The edit stamps.
void BuildEditRules(const TEditDataArray& rules);
// In this order: the number's duplicate check (an empty rule, which never runs, when numbers
// are not checked; a card writes its scope into this first rule), one question per text
// definition marked for duplicates (FIELD_ITERATION 1), the record id's duplicate check.
void BuildCheckRules(const ListKind& kind, const std::vector<FieldDefinition>& rows, bool checkNumbers,
                     const TCheckDataArray& rules);

// The stamps of the row being written, CREATE_NAME and CREATE_DATE of a new row or EDIT_NAME
// and EDIT_DATE of a changed one, as of the write: a window left open past midnight stamps the
// day it saves, not the day it was shown, and the user who saves. Run from the query's
// before-post handler (a list's query runs it of itself).
void StampWrite(db::DataSet& row);

// Declares the type-name lookup on the list (closed) over the source, which the caller opens
// on the kind's LookupSql.
void AddLookup(const ListKind& kind, db::DataSet& list, db::DataSet& source);

} // namespace records
