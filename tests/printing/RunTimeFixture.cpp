/*
 * Sets up the small world in which the run time's tests work: SetUp creates an empty table and a
 * run time that knows its four fields. A test then calls addRecords, makeTemplate and load, and
 * pageTexts reads the built pages back as plain text. addRecords must come before load, because
 * load hands the run time a bare pointer to the data set that addRecords opens.
 */
#include "RunTimeFixture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "platform/db/Statement.h"

void RunTimeTest::SetUp()
{
    PrintingTest::SetUp();
    scratch.database().exec("CREATE TABLE ITEM (ID VARCHAR(10), NAME TEXT, QTY INTEGER, AMOUNT REAL)");
    runTime = std::make_unique<TReportRunTime>();
    runTime->PrintFields = {{"ID", "编号", "D", true, true},
                            {"NAME", "名称", "D", true, true},
                            {"QTY", "数量", "D", false, true},
                            {"AMOUNT", "金额", "D", false, true}};
}

void RunTimeTest::TearDown()
{
    // The run time goes before items because load gave it a pointer into them.
    runTime.reset();
    items.reset();
    PrintingTest::TearDown();
}

void RunTimeTest::addRecords(int n, std::vector<int> tall)
{
    for (int i = 1; i <= n; ++i) {
        const bool isTall = std::find(tall.begin(), tall.end(), i) != tall.end();
        db::Statement insert(scratch.database(), "INSERT INTO ITEM VALUES (?, ?, ?, ?)");
        insert.bind(0, QStringLiteral("R%1").arg(i));
        insert.bind(1, isTall ? QString(400, u'长') : QStringLiteral("N%1").arg(i));
        insert.bind(2, i);
        insert.bind(3, i / 10.0);
        insert.step();
    }
    items = std::make_unique<db::DataSet>();
    // QTY is an integer, so record 10 follows record 9; sorted by the text ID, R10 would come
    // right after R1.
    items->SQL() << "SELECT * FROM ITEM ORDER BY QTY";
    items->Open();
}

QByteArray RunTimeTest::makeTemplate(const std::vector<QStringList>& lines, int pageHeight)
{
    grid->ClearTable();
    // The first line sets the width of the table, so there must be a line and no later one may be
    // longer.
    grid->NewTable(int(lines[0].size()), int(lines.size()));
    for (size_t l = 0; l < lines.size(); ++l)
        for (int c = 0; c < lines[l].size(); ++c)
            grid->line(int(l))->cell(c)->SetCellText(lines[l][c]);
    grid->SetPageSize(758, pageHeight);
    grid->UpdateLines();
    const QByteArray bytes = save();
    // The run time's templates also seed the report pages' fuzz target.
    if (const QString seeds = qEnvironmentVariable("ZW_TEMPLATE_SEEDS"); !seeds.isEmpty()) {
        // The name is the hash of the content, so a template made by several tests is kept once.
        QFile seed(QDir(seeds).filePath(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
        if (QDir().mkpath(seeds) && seed.open(QIODevice::WriteOnly))
            seed.write(bytes);
    }
    return bytes;
}

void RunTimeTest::load(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // A failed ASSERT leaves this method but not the calling test, and DefaultDataSet then stays
    // unset.
    ASSERT_TRUE(runTime->LoadFromStream(buffer, 0));
    runTime->DefaultDataSet = items.get();
}

QStringList RunTimeTest::pageTexts(int n)
{
    runTime->LoadPageStream(n);
    QStringList lines;
    for (const auto& line : runTime->PageLines) {
        QStringList cells;
        for (const auto& cell : line->Cells)
            cells << cell->Text;
        lines << cells.join(u'|');
    }
    return lines;
}

std::vector<QStringList> listTemplate()
{
    return {{"<单位名称>", "", ""},
            {"[数量]", "[金额]", "<序号>"},
            {"<SumPage(2)>", "<PageNum/>", "<PageNum->"},
            {"<Sum(2)>", "合计", ""}};
}
