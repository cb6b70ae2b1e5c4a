// Live writes: one change of a live result written straight to its table.
#pragma once

#include <QtGlobal>
#include <vector>

#include "platform/db/UpdateSql.h"

namespace db {

class Database;

namespace detail {

struct ResultStore;

// Writes the change of the row to the result's table. columns are the result's writable
// columns; oldRow holds the row as it was read (or last written). An update or delete finds its
// row by row id and by every writable column's old value, so that a row changed, deleted or
// replaced meanwhile (another row can take a freed row id) is never touched: that raises
// db::Error RecordChanged and writes nothing. After an insert or update the row is read back,
// so that it holds what the table holds (defaults, the new row id) for the next write.
void writeLive(Database& database, ResultStore& store, const std::vector<int>& columns, quint32 row, quint32 oldRow,
               UpdateKind kind);

} // namespace detail
} // namespace db
