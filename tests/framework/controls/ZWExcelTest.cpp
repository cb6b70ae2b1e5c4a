// The export of a data set to a workbook: where every value lands, the text format rule,
// the refusals, and what happens when writing or opening fails.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

#include "ExportScratch.h"
#include "WorkbookCells.h"
#include "framework/controls/ZWExcelUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/excel/WorkbookReader.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"

namespace {

using fixtures::numberCell;
using fixtures::readCells;
using fixtures::StoredCells;
using fixtures::textCell;
using fixtures::textFormatCell;

class ZWExcelTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        // Ordered as text, the records come out as 12345.789 (李四), 123456789 (张三), 1234567890123
        // (王五), because '.' sorts before '6' and a prefix sorts before the longer string. The
        // expected rows below rest on this order, not on the order of insertion.
        database().exec("CREATE TABLE EXPORT_T (ID VARCHAR(20), NAME VARCHAR(20), AMOUNT VARCHAR(10));"
                        "INSERT INTO EXPORT_T VALUES ('123456789', ' 张三 ', '12.5');"
                        "INSERT INTO EXPORT_T VALUES ('12345.789', '李四', '0012');"
                        "INSERT INTO EXPORT_T VALUES ('1234567890123', '王五', NULL);");
        query.SetDatabaseName(db::MainDatabaseName);
        query.SQL() << "SELECT * FROM EXPORT_T ORDER BY ID";
        query.Open();
        exporter.DataSet = &query;
        exporter.ReportName = "学生名单";
    }

    // The second entry names no field, so it takes up a column with a title and no values.
    const TExcelFieldArray fields{{"ID", "", "编号"}, {"", "", "空列"}, {"NAME", "", "姓名"}, {"AMOUNT", "", "金额"}};
    db::DataSet query;
    TZWExcel exporter;
    ScriptedDialogs dialogs;
    ExportScratch scratch;
    // A reference into scratch, so it must stay declared after it: members are initialised in
    // declaration order.
    std::vector<QString>& opened = scratch.opened;
};

TEST_F(ZWExcelTest, HeaderNumberColumnTitlesRecordsAndFooterLandWhereTheyBelong)
{
    exporter.ID = true;
    // An entry with a caption puts the caption in one row and its value in the row beneath;
    // without a caption the value takes the upper row. Header entry i (from 0) lands in column i +
    // 1, footer entry i in column i + 2, so the blank first footer entry leaves column 2 empty and
    // 合计 comes out in row 6, column 3, right below the three records.
    exporter.Export(fields, {{"2023学年", "", "学年"}, {"110101199001011234", "", ""}},
                    {{"", "", ""}, {"2000", "", "合计"}, {"31", "", ""}});

    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join("|").toStdString();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], exporter.LastWorkbook());
    // The comparison also covers cells that must be absent: none under 空列, and none in row 5,
    // column 5 for the NULL amount. 12.5 is stored as a number while 0012 stays text and keeps its
    // zeros; 张三 has lost the spaces around it.
    const StoredCells expected{
        {{1, 1}, textCell("学年")}, {{1, 2}, textFormatCell("110101199001011234")},
        // The last header entry has no caption: titles go to row 2, over the first entry's value.
        {{2, 1}, textCell("序号")}, {{2, 2}, textCell("编号")}, {{2, 3}, textCell("空列")}, {{2, 4}, textCell("姓名")}, {{2, 5}, textCell("金额")},
        {{3, 1}, numberCell("1")}, {{3, 2}, numberCell("12345.789")}, {{3, 4}, textCell("李四")}, {{3, 5}, textCell("0012")},
        {{4, 1}, numberCell("2")}, {{4, 2}, textFormatCell("123456789")}, {{4, 4}, textCell("张三")}, {{4, 5}, numberCell("12.5")},
        {{5, 1}, numberCell("3")}, {{5, 2}, textFormatCell("1234567890123")}, {{5, 4}, textCell("王五")},
        {{6, 3}, textCell("合计")}, {{7, 3}, numberCell("2000")}, {{6, 4}, numberCell("31")},
    };
    EXPECT_EQ(readCells(exporter.LastWorkbook()), expected);
    // Export walks the query itself, so the caller finds it past the end, on the third record.
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.RecNo(), 3);
}

TEST_F(ZWExcelTest, WithoutHeaderOrNumberingTitlesTakeTheFirstRow)
{
    // Without the number column the footer entry still lands in column 2: its offset does not
    // depend on ID.
    exporter.Export({{"NAME", "", "姓名"}}, {}, {{"合计3人", "", ""}});
    const StoredCells expected{{{1, 1}, textCell("姓名")}, {{2, 1}, textCell("李四")}, {{3, 1}, textCell("张三")},
                         {{4, 1}, textCell("王五")}, {{5, 2}, textCell("合计3人")}};
    EXPECT_EQ(readCells(exporter.LastWorkbook()), expected);
}

TEST_F(ZWExcelTest, TextFormatGoesToLongValuesAndToNineOrTenWithoutAPoint)
{
    // Length comes first: the values of 8 characters or fewer give false and those of 11 or more
    // give true, digits or not. At 9 and 10 the point decides, so 123456789 is true and 12345.789,
    // also 9 long, is false.
    const struct { const char* value; bool text; } cases[] = {
        {"123456789", true},     {"1234567890", true},  {"12345678901", true}, {"110101199001011234", true},
        {"12345.789", false},    {"1234567.89", false}, {"12345678", false},   {"", false},
        {"李四张三王五赵六孙七周八", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TZWExcel::NeedsTextFormat(QString::fromUtf8(c.value)), c.text) << c.value;
}

struct RefusalCase {
    const char* name;
    std::function<void(db::DataSet&, TZWExcel&)> prepare;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusalCase; without it a failing case would be printed as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ZWExcelRefusalTest : public ZWExcelTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ZWExcelRefusalTest, WarnsAndWritesNothing)
{
    GetParam().prepare(query, exporter);
    exporter.Export(fields, {}, {});
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.last().kind, ScriptedDialogs::Kind::Warning);
    EXPECT_EQ(dialogs.last().caption, "提示信息");
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8(GetParam().message));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(QDir(scratch.folder()).isEmpty());
}

// ClosedComesBeforeName breaks two rules at once and expects the data source message, which fixes
// the order of the checks.
INSTANTIATE_TEST_SUITE_P(
    Checks, ZWExcelRefusalTest,
    ::testing::Values(
        RefusalCase{"NoDataSet", [](db::DataSet&, TZWExcel& e) { e.DataSet = nullptr; }, "没有数据源"},
        RefusalCase{"ClosedDataSet", [](db::DataSet& q, TZWExcel&) { q.Close(); }, "没有数据源"},
        RefusalCase{"ClosedComesBeforeName", [](db::DataSet& q, TZWExcel& e) { q.Close(); e.ReportName.clear(); },
                    "没有数据源"},
        RefusalCase{"BlankReportName", [](db::DataSet&, TZWExcel& e) { e.ReportName = "  "; }, "没有报表名称"},
        RefusalCase{"NoRecords",
                    [](db::DataSet& q, TZWExcel&) {
                        // Reopened on a query that matches nothing: the data set is open but
                        // empty, which sets this case apart from ClosedDataSet.
                        q.Close();
                        q.SQL().clear();
                        q.SQL() << "SELECT * FROM EXPORT_T WHERE ID = 'none'";
                        q.Open();
                    },
                    "没有数据"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZWExcelTest, DataSetGoneBeforeTheExportIsNoDataSource)
{
    auto* gone = new db::DataSet;
    // The exporter must notice that its data set was deleted afterwards; the message is the same
    // as for a null one.
    exporter.DataSet = gone;
    delete gone;
    exporter.Export(fields, {}, {});
    EXPECT_EQ(dialogs.texts(), QStringList{"没有数据源"});
}

TEST_F(ZWExcelTest, WriteErrorKeepsWhatWasWrittenAndStillOpensIt)
{
    // The titles are written before the unknown field fails, so rows 1 and 2 are already in place
    // when the error is reported.
    exporter.Export({{"NAME", "", "姓名"}, {"NO_SUCH_FIELD", "", "缺"}}, {{"标题", "", ""}}, {});
    EXPECT_EQ(dialogs.texts(), QStringList{"Excel打开过程发生错误"});
    ASSERT_EQ(opened.size(), 1u);
    const StoredCells cells = readCells(opened[0]);
    EXPECT_EQ(cells.at({1, 1}), textCell("标题"));
    EXPECT_EQ(cells.at({2, 2}), textCell("缺"));
}

// With no program to open the workbook, the user may save it where they choose; saved or not,
// the temporary workbook goes.
TEST_F(ZWExcelTest, WithoutASpreadsheetProgramTheWorkbookIsOfferedToBeSaved)
{
    scratch.opens = false;
    dialogs.answerNo();
    exporter.Export(fields, {}, {});
    EXPECT_EQ(dialogs.texts(), QStringList{"没有可以打开Excel文件的程序,是否将导出的数据保存到文件中 ?"});
    EXPECT_TRUE(QDir(scratch.folder()).isEmpty());

    // The target sits in a subfolder of the scratch folder, so the last check can tell the saved
    // file from a temporary workbook left beside it.
    const QString target = QDir(scratch.folder()).filePath("saved/名单.xlsx");
    QDir().mkpath(QFileInfo(target).absolutePath());
    dialogs.clear();
    dialogs.answerYes();
    dialogs.answerPath(target);
    exporter.Export({{"NAME", "", "姓名"}}, {}, {});
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[1].kind, ScriptedDialogs::Kind::SaveFile);
    const StoredCells expected{{{1, 1}, textCell("姓名")}, {{2, 1}, textCell("李四")}, {{3, 1}, textCell("张三")},
                               {{4, 1}, textCell("王五")}};
    EXPECT_EQ(readCells(target), expected);
    EXPECT_EQ(QDir(scratch.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"saved"});
}

TEST_F(ZWExcelTest, EveryExportIsANewWorkbookNamedAfterTheReport)
{
    exporter.ReportName = "2023/2024 名单";
    exporter.Export(fields, {}, {});
    const QString first = exporter.LastWorkbook();
    exporter.Export(fields, {}, {});
    EXPECT_NE(exporter.LastWorkbook(), first);
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith("2023_2024 名单-"));
    EXPECT_EQ(QFileInfo(first).absolutePath(), QDir(scratch.folder()).absolutePath());
    EXPECT_EQ(opened.size(), 2u);
}

} // namespace
