// The archive window's list on 100,000 archives (the root, all data, the default order) from
// its creation to the first painted grid, against opening the same statement as a data set and
// walking it. Prints both times (best of a few rounds) and, last, "ratio: <window / walk>".
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "archives/ArchiveFormUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Installer.h"
#include "platform/db/Statement.h"

#include "BenchDatabase.h"

namespace {

// Fills a freshly installed database once, then times two ways of reading the same archive rows: a
// plain data set walk and the real archive window. The two timings alternate within one process,
// and the smallest of each is kept, which lessens the effect of other load on the machine. Both
// open their own query and build their own objects, so creation counts in either time. The
// window's two callbacks are answered in code, so the run needs no user.
constexpr int Archives = 100000;
constexpr int Rounds = 3;
const QString Sql = QStringLiteral("SELECT * FROM ZW_ARCHIVE_MASTER_TABLE  ORDER BY ARCHIVE_ID");

void fill(db::Database& database)
{
    // One transaction holds all the inserts; otherwise SQLite would commit each of the 100,000
    // rows separately.
    db::Transaction transaction(database);
    database.exec("INSERT INTO ZW_ARCHIVE_TYPE_TABLE (ARCHIVE_TYPE_ID, ORDER_ID, ARCHIVE_TYPE_NAME, PRIOR_ID) "
                  "VALUES ('001', 1, '文书档案', 'G001')");
    db::Statement insert(database, "INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, "
                                   "ARCHIVE_NAME, DATE_FIELD1, TEXT_FIELD1, TEXT_FIELD2, TEXT_NOTE) VALUES "
                                   "(:ID, '001', :NUMBER, :NAME, '2024-03-01', '公开', '三楼档案室', '备注')");
    for (int i = 0; i < Archives; ++i) {
        // The number is padded with zeros to 12 digits: 42 gives A000000000042.
        insert.bind(QStringLiteral("ID"), QStringLiteral("A%1").arg(i, 12, 10, QChar('0')));
        // Every number has ten digits, 2024000000 to 2024099999, so sorting them as text gives the
        // same order as sorting them as numbers.
        insert.bind(QStringLiteral("NUMBER"), QStringLiteral("%1").arg(2024000000 + i));
        insert.bind(QStringLiteral("NAME"), QStringLiteral("学校档案第%1号").arg(i));
        insert.execute();
        insert.reset();
    }
    transaction.commit();
}

double walkMs()
{
    QElapsedTimer timer;
    timer.start();
    db::DataSet list;
    list.SetDatabaseName(db::MainDatabaseName);
    list.SQL() = QStringList{Sql};
    list.Open();
    // Adding up the lengths uses every value read, and a sum of 0 reveals an empty result.
    qsizetype characters = 0;
    for (list.First(); !list.Eof(); list.Next())
        for (int i = 0; i < list.FieldCount(); ++i)
            characters += list.Fields(i)->AsString().size();
    if (characters == 0)
        std::fprintf(stderr, "nothing read\n");
    return double(timer.nsecsElapsed()) / 1e6;
}

double windowMs()
{
    QElapsedTimer timer;
    timer.start();
    TArchiveForm form;
    form.List().AskFind = [] { return records::FindChoice{records::FindChoice::AllData, {}, {}}; };
    form.List().AskSort = [](const QStringList&, const QStringList&) { return QString(); };
    form.show();
    // repaint() paints at once, without an event loop, which this program never starts; the paint
    // therefore falls inside the measured time.
    form.DBGrid1->viewport()->repaint();
    // The time is taken before the record count is checked and before the form is destroyed, so
    // neither is included.
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (form.Query->RecordCount() != Archives)
        std::fprintf(stderr, "the list holds %d archives\n", form.Query->RecordCount());
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform must be chosen before QApplication is constructed; a value already set in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::InstalledBenchDatabase installed;
    db::Database& database = *installed.database;
    fill(database);
    IsAdministrator = true;
    // This is the first round, so the loop below starts at 1 and makes three in all.
    double walk = walkMs(), window = windowMs();
    for (int round = 1; round < Rounds; ++round) {
        walk = std::min(walk, walkMs());
        window = std::min(window, windowMs());
    }
    std::printf("data set walk: %.1f ms\n", walk);
    std::printf("archive window to its first painted grid: %.1f ms\n", window);
    std::printf("ratio: %.3f\n", window / walk);
    return 0;
}
