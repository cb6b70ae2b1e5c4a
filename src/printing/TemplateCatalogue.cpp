/*
 * Prepares a query for writing catalogue rows, finds a template's body as a file or as a database
 * blob, and turns data set bindings into run time lines. The functions share no state and work on
 * what they are handed. Both lookups show their own warning and return nullopt, so a caller has
 * only to stop.
 */
#include "TemplateCatalogue.h"

#include <QDir>
#include <QFileInfo>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/UpdateSql.h"
#include "printing/ReportRunTime.h"

namespace printing {

void setUpCatalogueWrites(TZWQuery& query)
{
    query.SetTableName(QStringLiteral("SYS_PRINT_NAME_TABLE"));
    auto* update = new db::UpdateSql(&query);
    update->Generate(QStringLiteral("SYS_PRINT_NAME_TABLE"),
                     {QStringLiteral("PRINT_INDEX"), QStringLiteral("PRINT_NAME"), QStringLiteral("PRINT_TYPE"),
                      QStringLiteral("PRINT_ID")},
                     {QStringLiteral("PRINT_INDEX"), QStringLiteral("PRINT_ID")});
    query.SetCachedUpdates(true);
    query.SetUpdateObject(update);
}

std::optional<QString> templateFile(const QString& folder, const QString& id)
{
    const QString path = QDir(folder).filePath(id);
    if (QFileInfo(path).isFile())
        return path;
    ShowWarningBox(QStringLiteral("报表模版文件:") + QDir::toNativeSeparators(path)
                   + QStringLiteral("\r\n没有找到报表模版文件"));
    return std::nullopt;
}

// The table name is put into the SQL text because a table cannot be a bound parameter; the id is
// bound. An empty database name selects the main database.
std::optional<QByteArray> templateBlob(const QString& databaseName, const QString& table, const QString& id)
{
    db::DataSet body;
    body.SetDatabaseName(databaseName.isEmpty() ? db::MainDatabaseName : databaseName);
    body.SQL() << QStringLiteral("SELECT * FROM %1 WHERE PRINT_ID = :PRINT_ID").arg(table);
    body.ParamByName(QStringLiteral("PRINT_ID")).SetAsString(id);
    body.Open();
    if (body.IsEmpty()) {
        ShowWarningBox(QStringLiteral("数据库里没有找到报表模版文件"));
        return std::nullopt;
    }
    return body.FieldByName(QStringLiteral("PRINT_TABLE"))->AsBytes();
}

void setBindingLines(TReportRunTime& runTime, const QString& master, const QString& detail)
{
    // Lines from an earlier call are dropped first. A master of "M,Win.Q" with an empty detail
    // leaves the single line "SetDataSet(M,Win.Q);".
    runTime.SetDataLines().clear();
    for (const QString& binding : {master, detail})
        if (!binding.isEmpty())
            runTime.SetDataLines() << QStringLiteral("SetDataSet(") + binding + QStringLiteral(");");
}

} // namespace printing
