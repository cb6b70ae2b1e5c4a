// Opening a data set of 100,000 rows by 40 columns and walking it, against the bare SQLite
// step loop reading the same values. Prints both times (best of a few rounds), the peak
// memory of each phase against the raw text size of the result (its UTF-8 bytes)
// and, last, "ratio: <data set / step loop>".
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"

#include "BenchDatabase.h"

namespace {

constexpr int Rows = 100000;
constexpr int Rounds = 5;

// Column kinds of the table: text widths as the record tables have them, numbers, dates.
struct ColumnKind {
    const char* type;
    int width; // characters of text for text columns
};
const ColumnKind kinds[] = {
    {"VARCHAR(16)", 12}, {"VARCHAR(30)", 10}, {"VARCHAR(180)", 24}, {"VARCHAR(20)", 6},  {"VARCHAR(20)", 4},
    {"VARCHAR(50)", 18}, {"VARCHAR(10)", 2},  {"VARCHAR(40)", 14},  {"VARCHAR(16)", 12}, {"VARCHAR(100)", 30},
    {"VARCHAR(20)", 3},  {"VARCHAR(30)", 8},  {"VARCHAR(60)", 20},  {"VARCHAR(12)", 11}, {"VARCHAR(20)", 5},
    {"VARCHAR(255)", 40}, {"REAL", 0},        {"REAL", 0},          {"REAL", 0},         {"REAL", 0},
    {"REAL", 0},         {"REAL", 0},         {"REAL", 0},          {"REAL", 0},         {"INTEGER", 0},
    {"INTEGER", 0},      {"INTEGER", 0},      {"INTEGER", 0},       {"INTEGER", 0},      {"INTEGER", 0},
    {"INTEGER", 0},      {"INTEGER", 0},      {"DATE", 0},          {"DATE", 0},         {"DATE", 0},
    {"DATE", 0},         {"DATE", 0},         {"DATE", 0},          {"TEXT", 60},        {"VARCHAR(20)", 4},
};
constexpr int Columns = int(std::size(kinds));
static_assert(Columns == 40);

// Peak resident memory in KiB since the last reset.
long peakKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void resetPeak()
{
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QString text(int row, int column, int width)
{
    static const QString pool = QStringLiteral("学校档案管理学生成绩教师资料班级年级备注说明Archive-Record 0123456789");
    QString s;
    s.reserve(width);
    for (int i = 0; i < width; ++i)
        s += pool[(row * 7 + column * 13 + i * 3) % pool.size()];
    return s;
}

void createTable(db::Database& database)
{
    QStringList columns;
    for (int c = 0; c < Columns; ++c)
        columns << QStringLiteral("C%1 %2%3").arg(c).arg(kinds[c].type, QString(kinds[c].type).startsWith("VARCHAR") ? " COLLATE GBK" : "");
    database.exec("CREATE TABLE T (" + columns.join(", ") + ")");
    QStringList marks(Columns, "?");
    sqlite3* h = database.handle();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(h, ("INSERT INTO T VALUES (" + marks.join(',') + ")").toUtf8().constData(), -1, &insert, nullptr);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            const QString type = kinds[c].type;
            if (r % 17 == c % 17) {
                sqlite3_bind_null(insert, c + 1); // some NULLs
            } else if (type == "REAL") {
                sqlite3_bind_double(insert, c + 1, (r * 31 + c) % 100000 / 100.0);
            } else if (type == "INTEGER") {
                sqlite3_bind_int64(insert, c + 1, (r * 131 + c) % 1000000);
            } else if (type == "DATE") {
                const QByteArray d = QDate(2000, 1, 1).addDays((r + c * 97) % 9000).toString("yyyy-MM-dd").toUtf8();
                sqlite3_bind_text(insert, c + 1, d.constData(), int(d.size()), SQLITE_TRANSIENT);
            } else {
                const QByteArray t = text(r, c, kinds[c].width).toUtf8();
                sqlite3_bind_text(insert, c + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
}

// Bytes of the texts of the result as SQLite hands them out (UTF-8).
qint64 rawTextSize(db::Database& database)
{
    qint64 bytes = 0;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(database.handle(), "SELECT * FROM T", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW)
        for (int c = 0; c < Columns; ++c) {
            const int type = sqlite3_column_type(select, c);
            if (type == SQLITE_TEXT)
                bytes += sqlite3_column_bytes(select, c);
        }
    sqlite3_finalize(select);
    return bytes;
}

// (a) The bare step loop, reading every column by its stored type.
double stepLoop(db::Database& database, quint64* checksum)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(database.handle(), "SELECT * FROM T", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW)
        for (int c = 0; c < Columns; ++c)
            switch (sqlite3_column_type(select, c)) {
            case SQLITE_INTEGER:
                *checksum += quint64(sqlite3_column_int64(select, c));
                break;
            case SQLITE_FLOAT:
                *checksum += quint64(sqlite3_column_double(select, c));
                break;
            case SQLITE_TEXT:
                *checksum += quint64(sqlite3_column_bytes(select, c)) + quint64(*sqlite3_column_text(select, c));
                break;
            default:
                break;
            }
    sqlite3_finalize(select);
    return double(timer.nsecsElapsed()) / 1e6;
}

// (b) Opening the data set and walking it, reading every field's value.
double dataSetWalk(quint64* checksum, double* openMs)
{
    QElapsedTimer timer;
    timer.start();
    db::DataSet set;
    set.SQL() << "SELECT * FROM T";
    set.Open();
    *openMs = double(timer.nsecsElapsed()) / 1e6;
    std::vector<db::Field*> fields(set.FieldList());
    for (set.First(); !set.Eof(); set.Next())
        for (const db::Field* f : fields) {
            const QVariant v = f->AsVariant();
            *checksum += quint64(v.typeId());
        }
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchDatabase scratch;
    db::Database& database = *scratch.database;
    createTable(database);

    quint64 checksum = 0;
    stepLoop(database, &checksum); // warm the page cache for both runs
    resetPeak();
    const long before = peakKiB();
    double a = stepLoop(database, &checksum);
    const long peakA = peakKiB();
    resetPeak();
    const long beforeB = peakKiB();
    double openMs = 0;
    double b = dataSetWalk(&checksum, &openMs);
    const long peakB = peakKiB();
    // The machine may be busy: the best of a few rounds of each.
    for (int r = 1; r < Rounds; ++r) {
        a = std::min(a, stepLoop(database, &checksum));
        double open = 0;
        b = std::min(b, dataSetWalk(&checksum, &open));
        openMs = std::min(openMs, open);
    }
    const double raw = double(rawTextSize(database)) / 1024.0;

    std::printf("rows %d, columns %d (checksum %llu), best of %d rounds\n", Rows, Columns,
                static_cast<unsigned long long>(checksum), Rounds);
    std::printf("(a) sqlite3 step loop:          %8.1f ms, peak %ld KiB (before %ld KiB)\n", a, peakA, before);
    std::printf("(b) data set open + walk:       %8.1f ms (open %.1f ms), peak %ld KiB (before %ld KiB)\n", b, openMs, peakB,
                beforeB);
    std::printf("raw text of the result:         %8.0f KiB; data set memory %.0f KiB = %.2f x the raw text\n", raw,
                double(peakB - beforeB), double(peakB - beforeB) / raw);
    std::printf("ratio: %.2f\n", b / a);
    return 0;
}
