/*
 * Prepares a query over one archive's details whose edits stay cached, with the update object
 * generated from the table's own column list and keyed on both ids, and gives the insert rule for
 * the record id separately.
 */
#include "DetailImportTarget.h"

#include <QStringList>

#include "support/InstalledDatabase.h"

using namespace Qt::StringLiterals;

namespace test {

void PrepareDetailTarget(db::Database& database, TZWQuery& query, db::UpdateSql& update, const QString& archiveId)
{
    const QString table = u"ZW_ARCHIVE_DETAIL_TABLE"_s;
    update.Generate(table, rowTexts(database, u"SELECT name FROM pragma_table_info('"_s + table + u"')"_s),
                    {u"ARCHIVE_RECORD_ID"_s, u"DETAIL_RECORD_ID"_s});
    query.SetName(u"QyInto"_s);
    query.SetTableName(table);
    query.SetCachedUpdates(true);
    // The query gets a pointer, so the caller keeps update alive while the query uses it.
    query.SetUpdateObject(&update);
    query.SQL() = QStringList{u"SELECT * FROM "_s + table + u" WHERE ARCHIVE_RECORD_ID = '"_s + archiveId + u"'"_s};
}

TInsertData DetailRecordIdRule()
{
    TInsertData recordId;
    recordId.FieldName = u"DETAIL_RECORD_ID"_s;
    recordId.Kind = u"T"_s;
    recordId.Prefix = u"C"_s;
    return recordId;
}

} // namespace test
