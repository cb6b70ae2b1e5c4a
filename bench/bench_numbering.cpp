// Appending and posting rows through TZWQuery with a running-number rule and a duplicate
// check, at 1,000 and at 10,000 rows: the time per row must not grow with the table. Each post
// commits (and flushes) on its own; a batch of 10,000 posts committed in chunks of 500 shows
// what the batch operations gain. Prints the figures and, last,
// "ratio: <per-row time at 10,000 / per-row time at 1,000>".
#include <QApplication>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <optional>

#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/UpdateSql.h"

#include "BenchDatabase.h"

namespace {

// Microseconds per row for appending and posting the given number of rows to an empty table;
// chunk > 0 commits the posts chunk rows at a time, as a batch does.
double microsecondsPerRow(db::Database& database, int rows, int chunk = 0)
{
    database.exec("DROP TABLE IF EXISTS ZB_NUM");
    database.exec("CREATE TABLE ZB_NUM (ARCHIVE_ID VARCHAR(30) COLLATE GBK, NAME VARCHAR(20) COLLATE GBK)");
    database.exec("CREATE INDEX ZB_NUM_ID ON ZB_NUM (ARCHIVE_ID)");
    db::UpdateSql update;
    update.InsertSQL = {"insert into ZB_NUM (ARCHIVE_ID, NAME) values (:ARCHIVE_ID, :NAME)"};
    update.ModifySQL = {"update ZB_NUM set ARCHIVE_ID = :ARCHIVE_ID, NAME = :NAME where ARCHIVE_ID = :OLD_ARCHIVE_ID"};
    TZWQuery query;
    query.SQL() = QStringList{"SELECT * FROM ZB_NUM"};
    query.SetTableName("ZB_NUM");
    query.SetCachedUpdates(true);
    query.SetUpdateObject(&update);
    TInsertDataArray numbering{TInsertData{}};
    numbering[0].FieldName = "ARCHIVE_ID";
    numbering[0].Kind = "C";
    numbering[0].Digits = 6;
    numbering[0].Prefix = "DA";
    query.SetInsertData(numbering);
    TCheckDataArray duplicate{DuplicateCheck("ZB_NUM", "ARCHIVE_ID", "档案编号重复")};
    query.SetCheckData(duplicate);
    query.OpenQuery();
    const auto start = std::chrono::steady_clock::now();
    std::optional<db::BatchTransaction> batch;
    if (chunk > 0)
        batch.emplace(database, chunk);
    for (int i = 0; i < rows; ++i) {
        query.AppendRow();
        query.FieldByName("NAME")->SetAsString(QString::number(i));
        query.PostRow();
        if (batch)
            batch->step();
    }
    if (batch)
        batch->commit();
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / rows;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchDatabase scratch;
    db::Database& database = *scratch.database;
    const double small = microsecondsPerRow(database, 1000);
    const double large = microsecondsPerRow(database, 10000);
    std::printf("per row at 1000 rows: %.1f us\n", small);
    std::printf("per row at 10000 rows: %.1f us\n", large);
    const double chunked = microsecondsPerRow(database, 10000, 500);
    std::printf("per row at 10000 rows committed in chunks of 500: %.1f us\n", chunked);
    std::printf("ratio: %.3f\n", large / small);
    return 0;
}
