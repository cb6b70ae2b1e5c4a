// Cached updates: the pending marks of the rows, the values a change is written with, and
// applying, committing and cancelling them. A change becomes applied only when the outermost
// transaction it was written in commits; after a rollback it is pending again.
#pragma once

#include <QtGlobal>
#include <vector>

#include "platform/db/UpdateSql.h"

namespace db::detail {

struct ResultStore;

// Marks a posted or deleted row as pending; store.backup holds the row as it was before the edit.
void cacheChange(ResultStore& store, quint32 row, UpdateKind kind);
// Takes the rows' changes as written: no longer pending, their old values forgotten.
void markApplied(ResultStore& store, const std::vector<quint32>& rows);
// Returns every pending row to its last applied state and order: inserted rows go, deleted rows
// come back where they stood.
void cancelPending(ResultStore& store);

} // namespace db::detail
