// The Excel import into the staging store, without its window: the staging query the rows are
// appended to, with its insert rules (a time-code record id the run numbers, the importer and
// the day, a number counted within the year) and its record-id check, and the target that
// clears the staged rows of the chosen first-level type in the run's first transaction.
#pragma once

#include <QString>

#include "framework/data/ZWFun.h"
#include "records/imports/ImportRun.h"

class TZWQuery;

namespace db {
class Database;
class UpdateSql;
}

// An empty selection of the staging table to append to, with the import's rules.
void PrepareStagingImport(TZWQuery& query, db::UpdateSql& update, const TInsertDataArray& inserts,
                          const TCheckDataArray& checks);
// The rows go to the type; the staged rows whose type lies under its first-level type are
// deleted first, within the run.
records::ImportTarget StagingImportTarget(TZWQuery& query, const QString& archiveTypeId);
// Deletes the staged rows under the first-level type of the code; raises db::Error with
// "档案临时中转库现有的记录删除过程发生错误" when the statement fails.
void ClearStagedFirstLevel(db::Database& database, const QString& archiveTypeId);
// The name of the first-level type the code lies under; empty when there is none.
QString FirstLevelTypeName(const QString& archiveTypeId);
