// Batch verification of staged archives into the archive, as the staging browser runs it: the
// list of staged rows, every row through the archive query's rules (number and record-id
// checks) and moved in its own transaction within chunks. The time per row at 5,000 staged
// archives must stay that at 500. Prints the figures and, last,
// "ratio: <per-row time at 5,000 / per-row time at 500>".
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "archives/StagingVerification.h"
#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/data/ZWThreadUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateSql.h"
#include "records/lists/ListKinds.h"
#include "records/lists/ListRules.h"

#include "BenchDatabase.h"

namespace {

// Both tables are emptied first, because the run before has moved its rows into the archive and
// the same ids and numbers are staged again here. Left in place, they would meet the number and
// record-id checks as duplicates.
void stage(db::Database& database, int rows)
{
    database.exec("DELETE FROM ZW_ARCHIVE_MASTER_TABLE");
    database.exec("DELETE FROM ZW_TARCHIVE_MASTER_TABLE");
    // One transaction spans the whole fill, so SQLite does not commit each insert on its own; the
    // statement is prepared once and reset for each row.
    db::Transaction transaction(database);
    db::Statement insert(database, "INSERT INTO ZW_TARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, "
                                   "ARCHIVE_NAME, TEXT_FIELD1, DATE_FIELD1, NUMBER_FIELD1, CREATE_NAME, CREATE_DATE) "
                                   "VALUES (:ID, '001002', :NUMBER, :NAME, '公开', '2024-03-01', 3, '导入员', '2024-03-02')");
    for (int i = 0; i < rows; ++i) {
        insert.reset();
        // Zero padding keeps ids and numbers at a fixed width, so text order equals the order of
        // i: row 7 ends in 00000007 here and gets the number 2019000007, which ORDER BY ARCHIVE_ID
        // puts before 2019000010.
        insert.bind("ID", QString("261227%1").arg(i, 8, 10, QChar('0')));
        insert.bind("NUMBER", QString("2019%1").arg(i, 6, 10, QChar('0')));
        insert.bind("NAME", QString("旧档案%1").arg(i));
        insert.execute();
    }
    transaction.commit();
}

// Stages fresh rows, builds the rules and opens the staged list before the clock starts, so only
// VerifyAll is timed. The rules are filled first because both the archive query and the verifier
// are given them.
double microsecondsPerRow(db::Database& database, int rows)
{
    stage(database, rows);
    const records::ListKind& kind = records::StagingArchiveList();
    TInsertDataArray inserts;
    TCheckDataArray checks;
    records::BuildInsertRules(kind, false, inserts);
    records::BuildCheckRules(kind, {}, true, checks);
    TZWQuery archive;
    db::UpdateSql update;
    PrepareArchiveTarget(archive, update);
    archive.SetInsertData(inserts);
    archive.SetCheckData(checks);
    TZWQuery staged;
    staged.SetDatabaseName(db::MainDatabaseName);
    staged.SetTableName(kind.Table);
    staged.SetCachedUpdates(true);
    staged.SQL() = QStringList{"SELECT * FROM ZW_TARCHIVE_MASTER_TABLE ORDER BY ARCHIVE_ID"};
    staged.OpenQuery();
    StagingVerifier verifier(archive, checks, inserts);
    TZWThread progress;
    const auto start = std::chrono::steady_clock::now();
    const BatchVerified done = verifier.VerifyAll(staged, progress);
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    // A short count goes to stderr and the run continues, so the ratio stays the last line of
    // stdout.
    if (done.Verified != rows)
        std::fprintf(stderr, "only %d of %d rows verified\n", done.Verified, rows);
    return elapsed.count() / rows;
}

// Other load on the machine can only add time, so the minimum is kept. The first run seeds it,
// which means one measurement is made even when runs is below 1.
double bestOf(db::Database& database, int rows, int runs)
{
    double best = microsecondsPerRow(database, rows);
    for (int i = 1; i < runs; ++i)
        best = std::min(best, microsecondsPerRow(database, rows));
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform while it is constructed, so the default must be set before
    // that; a platform chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchDatabase scratch;
    db::Database& database = *scratch.database;
    for (const char* table : {"ZW_ARCHIVE_MASTER_TABLE", "ZW_TARCHIVE_MASTER_TABLE"})
        database.exec(db::Installer::tableSql(table));
    CurrentUserName = "审核员";
    RefreshToday();
    const double small = bestOf(database, 500, 5);
    const double large = bestOf(database, 5000, 2);
    std::printf("per row at 500 staged archives: %.1f us\n", small);
    std::printf("per row at 5000 staged archives: %.1f us\n", large);
    // Both figures are already per row, so linear growth gives 1; 20 us against 30 us would print
    // 1.500.
    std::printf("ratio: %.3f\n", large / small);
    return 0;
}
