// Laying out and printing reports: a template with a header, a detail band whose name wraps
// over several lines and a page sum, over 1,000 and 10,000 records,
// counted, built into page streams and written to a PDF file with Qt's text layout. Prints
// the milliseconds and pages per second of each size and, last,
// "ratio: <per-record time at 10,000 / per-record time at 1,000>" (1 means no step grows with
// the pages already made).
#include <QApplication>
#include <QBuffer>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "BenchDatabase.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "printing/PrinterDevMode.h"
#include "printing/ReportRunTime.h"

namespace {

QByteArray listTemplate()
{
    TReportControl grid;
    grid.NewTable(4, 4);
    const QStringList texts[] = {{"<单位名称>", "<Date>", "", ""},
                                 {"[编号]", "[名称]", "[金额]", "<序号>"},
                                 {"本页合计", "", "<SumPage(3)>", "<PageNum/>"},
                                 {"总计", "", "<Sum(3)>", ""}};
    for (int l = 0; l < 4; ++l)
        for (int c = 0; c < 4; ++c)
            grid.line(l)->cell(c)->SetCellText(texts[l][c]);
    grid.line(1)->cell(2)->SetDisplayFormat("0,.00");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    grid.SaveToStream(buffer, 0);
    return bytes;
}

struct Result {
    double ms;
    int pages;
};

Result run(db::Database& database, int records, const QString& pdf)
{
    database.exec("DELETE FROM ITEM");
    database.exec("BEGIN");
    for (int i = 1; i <= records; ++i) {
        db::Statement insert(database, "INSERT INTO ITEM VALUES (?, ?, ?)");
        insert.bind(0, QStringLiteral("R%1").arg(i));
        insert.bind(1, QStringLiteral("第%1号记录的名称，长到在单元格里折成两行").arg(i));
        insert.bind(2, i * 1.25);
        insert.step();
    }
    database.exec("COMMIT");
    db::DataSet items;
    items.SQL() << "SELECT * FROM ITEM ORDER BY rowid";
    items.Open();
    TReportRunTime runTime;
    runTime.PrintFields = {{"ID", "编号", "D", false, true}, {"NAME", "名称", "D", false, true},
                           {"AMOUNT", "金额", "D", false, true}};
    QByteArray bytes = listTemplate();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    runTime.LoadFromStream(buffer, 0);
    runTime.SetVarValue("单位名称", "一中");
    runTime.DefaultDataSet = &items;
    printing::setPdfOutputFileName(pdf);
    const auto start = std::chrono::steady_clock::now();
    if (!runTime.Print(true))
        std::fprintf(stderr, "printing failed\n");
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return {ms, runTime.PageCount()};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchDatabase bench;
    bench.database->exec("CREATE TABLE ITEM (ID VARCHAR(10), NAME TEXT, AMOUNT REAL)");
    QTemporaryDir folder;
    run(*bench.database, 200, folder.filePath("warm.pdf"));
    const Result small = run(*bench.database, 1000, folder.filePath("small.pdf"));
    const Result large = run(*bench.database, 10000, folder.filePath("large.pdf"));
    std::printf("1,000 records: %.0f ms, %d pages, %.1f pages/s\n", small.ms, small.pages, small.pages / small.ms * 1000);
    std::printf("10,000 records: %.0f ms, %d pages, %.1f pages/s\n", large.ms, large.pages, large.pages / large.ms * 1000);
    if (argc > 1)
        QFile::copy(folder.filePath("small.pdf"), QString::fromLocal8Bit(argv[1]));
    std::printf("ratio: %.3f\n", (large.ms / 10000) / (small.ms / 1000));
    return 0;
}
