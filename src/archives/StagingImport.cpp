// The staging import's rules and target.
#include "StagingImport.h"

#include "archives/StagingVerification.h"

#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateSql.h"
#include "records/lists/ListKinds.h"

using namespace Qt::StringLiterals;

namespace {

// Sets up a query that appends to the staging table and the target through which an import run
// uses it. PrepareStagingImport comes first, because StagingImportTarget reads the database name
// it puts on the query. The target carries ClearStagedFirstLevel as a callback, so nothing is
// deleted until the run calls it. Clearing and the name look-up both cut the type code with
// ArchiveTypeFirstLevel and so speak of the same type.
const QString StagingTable = u"ZW_TARCHIVE_MASTER_TABLE"_s;

TInsertData rule(const QString& field, const QString& kind, int digits, const QString& value = {})
{
    TInsertData data;
    data.FieldName = field;
    data.Kind = kind;
    data.Digits = digits;
    data.Value = value;
    return data;
}

} // namespace

void PrepareStagingImport(TZWQuery& query, db::UpdateSql& update, const TInsertDataArray& inserts,
                          const TCheckDataArray& checks)
{
    const records::ListKind& kind = records::StagingArchiveList();
    update.Generate(StagingTable, kind.WrittenColumns, {kind.KeyField});
    // The year month and day come from TodayText by position: "2024-03-15" gives "202403" and
    // "20240315".
    StampForToday(query);
    query.SetName(u"QyInto"_s);
    query.SetDatabaseName(db::MainDatabaseName);
    query.SetTableName(StagingTable);
    query.SetCachedUpdates(true);
    query.SetUpdateObject(&update);
    query.SQL() = QStringList{u"SELECT * FROM ZW_TARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID = 'G'"_s};
    inserts.clear();
    inserts.push_back(rule(u"ARCHIVE_RECORD_ID"_s, u"T"_s, 12));
    // The rule takes the user and the day as they are at this call; a later change of TodayText
    // does not reach it.
    inserts.push_back(rule(u"CREATE_NAME"_s, u"A"_s, 0, CurrentUserName));
    inserts.push_back(rule(u"CREATE_DATE"_s, u"A"_s, 0, TodayText));
    // Staged numbers go on into the archive unchanged where it numbers nothing itself: they
    // continue past the archive's numbers too, so none is refused only at verification.
    TInsertData number = rule(u"ARCHIVE_ID"_s, u"Y"_s, 10);
    number.AlsoCountedIn = {u"ZW_ARCHIVE_MASTER_TABLE"_s};
    inserts.push_back(number);
    checks.clear();
    checks.push_back(DuplicateCheck(StagingTable, u"ARCHIVE_RECORD_ID"_s, u"纪录编号重复"_s));
    query.SetInsertData(inserts);
    query.SetCheckData(checks);
}

void ClearStagedFirstLevel(db::Database& database, const QString& archiveTypeId)
{
    try {
        // Only the first three characters are compared: for a first level of "001", rows typed
        // "001", "001002" and "001003" all go, not just those of the chosen type.
        db::Statement clear(database, u"DELETE FROM ZW_TARCHIVE_MASTER_TABLE WHERE substr(ARCHIVE_TYPE_ID, 1, 3) = :FIRST"_s);
        clear.bind(u"FIRST"_s, ArchiveTypeFirstLevel(archiveTypeId));
        clear.execute();
    } catch (const db::Error& error) {
        // Only the text is replaced; code, SQL and native error are kept for whoever handles it.
        throw db::Error(error.code(), u"档案临时中转库现有的记录删除过程发生错误"_s, error.sql(), error.native());
    }
}

records::ImportTarget StagingImportTarget(TZWQuery& query, const QString& archiveTypeId)
{
    records::ImportTarget target;
    // The target does not own the query, which must outlive it.
    target.Query = &query;
    target.Fixed = {{u"ARCHIVE_TYPE_ID"_s, archiveTypeId}};
    const QString database = query.DatabaseName();
    // Name and code are captured by value, so the callback stays valid after this call's arguments
    // are gone.
    target.Prepare = [database, archiveTypeId] { ClearStagedFirstLevel(db::Database::named(database), archiveTypeId); };
    return target;
}

QString FirstLevelTypeName(const QString& archiveTypeId)
{
    return SelectValue(db::MainDatabaseName,
                       u"SELECT ARCHIVE_TYPE_NAME FROM ZW_ARCHIVE_TYPE_TABLE WHERE ARCHIVE_TYPE_ID = :ID"_s,
                       {{u"ID"_s, ArchiveTypeFirstLevel(archiveTypeId)}});
}
