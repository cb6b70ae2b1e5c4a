// The detail list's insert query as the imports' tests use it: cached updates over the detail
// table, keyed by archive and record id, with the record-id rule ("C" + the time code).
#pragma once

#include <QString>

#include "framework/data/ZWQueryUnit.h"
#include "platform/db/UpdateSql.h"

namespace db {
class Database;
}

namespace test {

// Sets up the query over the given archive's details; the caller adds further rules.
void PrepareDetailTarget(db::Database& database, TZWQuery& query, db::UpdateSql& update, const QString& archiveId);
TInsertData DetailRecordIdRule();

} // namespace test
