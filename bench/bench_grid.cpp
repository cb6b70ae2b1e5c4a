// A list grid over a data set of 100,000 rows by 40 columns: opening the data set alone,
// then building the grid's model and columns and painting its first screen into an offscreen
// pixmap, then scrolling to the last row and painting again. Prints the times and, last,
// "ratio: <grid build and first paint / data set open>".
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <algorithm>
#include <cstdio>

#include "framework/controls/ZWNDBGridUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"

#include "BenchDatabase.h"

namespace {

constexpr int Rows = 100000;
constexpr int Columns = 40;

// Ten columns each of text (Chinese and Latin), real, integer and date values.
void createTable(db::Database& database)
{
    QStringList declared, values;
    for (int c = 0; c < Columns; ++c) {
        switch (c % 4) {
        case 0:
            declared << QStringLiteral("C%1 VARCHAR(30) COLLATE GBK").arg(c);
            values << QStringLiteral("printf('档案记录%d-%d', i * %1 % 9973, i)").arg(c + 3);
            break;
        case 1:
            declared << QStringLiteral("C%1 REAL").arg(c);
            values << QStringLiteral("i * 0.25 + %1").arg(c);
            break;
        case 2:
            declared << QStringLiteral("C%1 INTEGER").arg(c);
            values << QStringLiteral("(i * %1) % 100003").arg(c + 1);
            break;
        default:
            declared << QStringLiteral("C%1 DATE").arg(c);
            values << QStringLiteral("date('2000-01-01', '+' || ((i + %1) % 9000) || ' days')").arg(c);
        }
    }
    database.exec("CREATE TABLE T (" + declared.join(", ") + ")");
    database.exec(QStringLiteral("INSERT INTO T WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                 "SELECT %2 FROM n")
                      .arg(Rows - 1)
                      .arg(values.join(", ")));
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    bench::BenchDatabase bench;
    createTable(*bench.database);

    std::vector<double> openTimes, buildTimes, scrollTimes;
    for (int round = 0; round < 5; ++round) {
        db::DataSet set;
        set.SQL() = QStringList{"SELECT * FROM T"};
        QElapsedTimer timer;
        timer.start();
        set.Open();
        openTimes.push_back(timer.nsecsElapsed() / 1e6);

        db::DataSource source;
        source.SetDataSet(&set);
        QPixmap screen(1200, 800);
        timer.restart();
        TZWNDBGrid grid;
        grid.resize(screen.size());
        grid.FillRows = true;
        grid.SetDataSource(&source);
        grid.render(&screen);
        buildTimes.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        grid.scrollToBottom();
        set.Last();
        grid.render(&screen);
        scrollTimes.push_back(timer.nsecsElapsed() / 1e6);
        if (grid.Model()->rowCount() != Rows || grid.Model()->columnCount() != Columns)
            return 1;
    }
    const double open = median(openTimes), build = median(buildTimes), scroll = median(scrollTimes);
    std::printf("data set open: %.1f ms\n", open);
    std::printf("grid model, columns and first paint: %.1f ms\n", build);
    std::printf("scroll to the last row and paint: %.1f ms (limit 50)\n", scroll);
    std::printf("ratio: %.2f\n", build / open);
    return 0;
}
