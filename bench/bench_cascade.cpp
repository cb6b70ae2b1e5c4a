// Deleting archives through the archive cascade, each with two documents and a picture and
// their stored files, at 100 and at 1,000 archives in the table, in chunks of 100 as the batch
// delete commits them: the time per archive must not grow with the table. Prints the figures
// and, last, "ratio: <per-archive time at 1,000 / per-archive time at 100>".
#include <QDir>
#include <QFile>
#include <chrono>
#include <algorithm>
#include <cstdio>

#include "framework/data/ZWStateUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Statement.h"
#include "records/lists/Cascade.h"

#include "BenchDatabase.h"

namespace {

// Each measurement fills the tables and the attachment folder, commits, and then times only the
// cascade that empties them again. The same ids return in every run, so each run relies on the one
// before having removed its rows and files. The small and the large table go through the same
// code, and dividing by the number of archives makes their times comparable. main must create the
// tables, set ProgramDir and make the DataFile folder before the first fill.
const char* const Tables[] = {"ZW_ARCHIVE_MASTER_TABLE",       "ZW_ARCHIVE_DETAIL_TABLE",
                              "ZW_ARCHIVE_LEND_TABLE",         "ZW_MARCHIVE_MASTER_FILE_TABLE",
                              "ZW_MARCHIVE_MASTER_PICTURE_TABLE", "ZW_DARCHIVE_MASTER_FILE_TABLE",
                              "ZW_DARCHIVE_MASTER_PICTURE_TABLE"};

// Parameter names are given without the colon. One bound value serves every place its name appears
// in, such as :ID standing twice in the archive insert.
void run(db::Database& database, const QString& sql, const QVariantMap& params)
{
    db::Statement statement(database, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        statement.bind(it.key(), it.value());
    statement.execute();
}

// The stored file is named by its record id alone. Opening it does not create the folder, so
// DataFile must exist already.
void storeFile(const QString& id)
{
    QFile file(QDir(ProgramDir + "/DataFile").filePath(id));
    file.open(QIODevice::WriteOnly);
    file.write("attachment");
}

QStringList fill(db::Database& database, int archives)
{
    QStringList ids;
    db::Transaction transaction(database);
    for (int i = 0; i < archives; ++i) {
        const QString id = QString("R%1").arg(i, 6, 10, QChar('0'));
        ids << id;
        run(database, "INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID) "
                      "VALUES (:ID, '001', :ID)", {{"ID", id}});
        // The prefixes keep the three file names of an archive apart: R000007 gets AR000007 and
        // ER000007 for documents and BR000007 for its picture.
        for (const char* doc : {"A", "E"}) {
            const QString file = doc + id;
            run(database, "INSERT INTO ZW_MARCHIVE_MASTER_FILE_TABLE (FILE_RECORD_ID, ARCHIVE_RECORD_ID, "
                          "FILE_TITLE_NAME) VALUES (:F, :ID, 'doc.txt')", {{"F", file}, {"ID", id}});
            storeFile(file);
        }
        run(database, "INSERT INTO ZW_MARCHIVE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, ARCHIVE_RECORD_ID, "
                      "PICTURE_TITLE_NAME) VALUES (:F, :ID, 'pic.jpg')", {{"F", "B" + id}, {"ID", id}});
        storeFile("B" + id);
    }
    // Committing here ends the filling before the clock starts.
    transaction.commit();
    return ids;
}

double microsecondsPerArchive(db::Database& database, int archives)
{
    const QStringList ids = fill(database, archives);
    const records::CascadeSpec cascade = records::ArchiveCascade();
    const auto start = std::chrono::steady_clock::now();
    // mid() stops at the end of the list, so a shorter last chunk would be fine. 100 archives take
    // one call, 1,000 take ten.
    for (qsizetype from = 0; from < ids.size(); from += 100)
        records::DeleteCascade(database, cascade, ids.mid(from, 100));
    // The clock stops before the check for leftovers, which therefore costs nothing in the result.
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    db::Statement left(database, "SELECT COUNT(*) FROM ZW_MARCHIVE_MASTER_FILE_TABLE");
    left.step();
    if (left.value(0).toInt() != 0 || !QDir(ProgramDir + "/DataFile").isEmpty())
        std::fprintf(stderr, "rows or files were left\n");
    return elapsed.count() / archives;
}

// The fastest of several runs: a short run on a shared machine is mostly noise otherwise.
double bestOf(db::Database& database, int archives, int runs)
{
    double best = microsecondsPerArchive(database, archives);
    for (int i = 1; i < runs; ++i)
        best = std::min(best, microsecondsPerArchive(database, archives));
    return best;
}

} // namespace

int main()
{
    bench::BenchDatabase scratch;
    db::Database& database = *scratch.database;
    // The scratch database starts without tables. Only the archive, master file and master picture
    // tables receive rows; the other four stay empty.
    for (const char* table : Tables)
        database.exec(db::Installer::tableSql(table));
    ProgramDir = scratch.dir.path();
    QDir().mkpath(ProgramDir + "/DataFile");
    const double small = bestOf(database, 100, 5);
    const double large = bestOf(database, 1000, 5);
    std::printf("per archive at 100 archives: %.1f us\n", small);
    std::printf("per archive at 1000 archives: %.1f us\n", large);
    // A value near 1 means the cost per archive stays flat: 50 us at 100 archives and 55 us at
    // 1,000 give 1.100.
    std::printf("ratio: %.3f\n", large / small);
    return 0;
}
