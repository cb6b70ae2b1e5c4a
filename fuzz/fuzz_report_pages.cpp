// Fuzz target of the report run time's pages: any bytes either load as a template or are
// refused; a loaded template is laid out into pages over a small data set of 0 to 40 records
// (the input's last byte chooses; one record is taller than a page), so that records break
// across pages and totals and page sums run: counting pass, then building pass, with and
// without empty filler lines, as the input's first byte chooses. Every page reads back from
// its stream, draws, and loads into a grid as the preview does. Nothing may crash, and the
// building pass makes as many pages as the counting pass said.
//   UBSAN_OPTIONS=halt_on_error=1 build-fuzz/fuzz/fuzz_report_pages -max_len=6000 <corpus> <seeds>
// Seeds: ZW_TEMPLATE_SEEDS=<folder> test_printing writes the tests' templates there.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "FuzzPrinting.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "printing/ReportControl.h"
#include "printing/ReportRunTime.h"

namespace {

// Data sets of 40, 0, 1 and 5 records (ID, NAME, QTY, AMOUNT), fetched once into memory; the
// scratch database they came from is gone before the first input runs.
db::DataSet& records(std::uint8_t choice)
{
    static const std::array<db::DataSet*, 4> sets = [] {
        QTemporaryDir folder;
        db::Aliases::setFile(folder.filePath("aliases.ini"));
        db::Aliases::add("FuzzLink", folder.path());
        QFile(folder.filePath(db::DatabaseFileName)).open(QIODevice::WriteOnly);
        auto* database = new db::Database(db::MainDatabaseName, "FuzzLink"); // lives as long as the process
        database->open();
        database->exec("CREATE TABLE ITEM (ID VARCHAR(10), NAME TEXT, QTY INTEGER, AMOUNT REAL)");
        for (int i = 1; i <= 40; ++i)
            database->exec(QStringLiteral("INSERT INTO ITEM VALUES ('R%1', '%2', %1, %3)")
                               .arg(i)
                               .arg(i == 13 ? QString(400, u'长') : QStringLiteral("N%1").arg(i))
                               .arg(i == 7 ? QStringLiteral("NULL") : QString::number(i * 1.25 - 3)));
        std::array<db::DataSet*, 4> made{};
        const int counts[] = {40, 0, 1, 5};
        for (size_t n = 0; n < made.size(); ++n) {
            made[n] = new db::DataSet;
            made[n]->SQL() << QStringLiteral("SELECT * FROM ITEM WHERE QTY <= %1 ORDER BY QTY").arg(counts[n]);
            made[n]->Open();
        }
        return made;
    }();
    return *sets[choice % sets.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::setUpPrinting();
    QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    TReportRunTime runTime;
    runTime.PrintFields = {{"ID", "编号", "D", true, true},
                           {"NAME", "名称", "D", true, true},
                           {"QTY", "数量", "D", false, true},
                           {"AMOUNT", "金额", "D", false, true}};
    runTime.SetVarValue("单位名称", "一中");
    runTime.AddSpace = size > 0 && (data[0] & 1);
    // The last byte (the trailer's, which a template leaves 0) chooses the records.
    runTime.DefaultDataSet = &records(size > 0 ? data[size - 1] : 0);
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    if (!runTime.LoadFromStream(buffer, 0))
        return 0;
    // A page taller than the format's heights allow would only make filler lines.
    if (runTime.WorkingPageHeight > 20000)
        return 0;
    const int pages = runTime.Paginate(false, 0);
    if (pages > 0 && runTime.Paginate(true, pages) != pages)
        std::abort();
    if (runTime.PageCount() != (pages > 0 ? pages : 0))
        std::abort();
    QImage sheet(100, 140, QImage::Format_RGB32);
    TReportControl grid;
    for (int n = 1; n <= runTime.PageCount(); ++n) {
        runTime.LoadPageStream(n);
        QPainter painter(&sheet);
        runTime.PrintPage(painter);
        if (!grid.LoadFromStream(*runTime.PageStreams[size_t(n - 1)], 0))
            std::abort(); // pages the run time writes always read
    }
    return 0;
}
