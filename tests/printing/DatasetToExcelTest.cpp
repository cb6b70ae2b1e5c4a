// The old-format worksheet export: its exact bytes, where every value lands, the integer
// range of integer cells, the refusals that leave an existing file alone, and the file read
// back through the workbook reader.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "platform/db/DataSet.h"
#include "platform/excel/Error.h"
#include "platform/excel/XlsReader.h"
#include "printing/DatasetToExcel.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

class DatasetToExcelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch.database().exec(
            "CREATE TABLE T (N INTEGER, NAME VARCHAR(20), AMOUNT REAL, PIC BLOB);"
            "INSERT INTO T VALUES (7, '张三', 12.5, x'0102');"
            "INSERT INTO T VALUES (-1, NULL, NULL, NULL);"
            "INSERT INTO T VALUES (536870912, 'abc', 0.25, NULL);"
            "INSERT INTO T VALUES (-536870913, 'x', 1, NULL);");
        open("SELECT * FROM T ORDER BY rowid");
    }

    void open(const QString& sql)
    {
        query.Close();
        query.SetDatabaseName(db::MainDatabaseName);
        query.SQL().clear();
        query.SQL() << sql;
        query.Open();
        exporter.Dataset = &query;
    }

    QByteArray exportToBytes(const TExcelFieldArray& columns, const TExcelFieldArray& footer = {},
                             const TExcelFieldArray& header = {})
    {
        const QString file = scratch.filePath("out.xls");
        exporter.SaveToFile(file, columns, footer, header);
        return test::fileBytes(file);
    }

    // Row and column of every cell the reader finds, with its text (GBK labels).
    std::map<std::pair<int, int>, QString> readBack()
    {
        std::map<std::pair<int, int>, QString> cells;
        excel::visitXlsFirstSheet(scratch.filePath("out.xls"), [&](const excel::Cell& cell) {
            cells[{cell.row, cell.column}] = cell.text.toString();
        }, 936);
        return cells;
    }

    test::ScratchDatabase scratch;
    ScriptedDialogs dialogs;
    db::DataSet query;
    TDatasetToExcel exporter;
};

TEST_F(DatasetToExcelTest, RecordsAreWrittenAsTheExactRecordStream)
{
    open("SELECT * FROM T WHERE N = 7");
    exporter.ID = true;
    const QByteArray file = exportToBytes({{"N", "", "号"}, {"", "", "skipped"}, {"PIC", "", ""}, {"GONE", "", "无"}});

    QByteArray expected = bytes({0x09, 0x08, 0x08, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00});
    // caption row: 序号, 号 (GBK), an empty caption, 无
    expected += bytes({0x04, 0x02, 12, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0xD0, 0xF2, 0xBA, 0xC5});
    expected += bytes({0x04, 0x02, 10, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0xBA, 0xC5});
    expected += bytes({0x04, 0x02, 8, 0, 0, 0, 2, 0, 0, 0, 0, 0});
    expected += bytes({0x04, 0x02, 10, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0xCE, 0xDE});
    // record: running number 1 -> 6, N = 7 -> 30, a blob as an empty text, a missing field blank
    expected += bytes({0x7E, 0x02, 10, 0, 1, 0, 0, 0, 0, 0, 6, 0, 0, 0});
    expected += bytes({0x7E, 0x02, 10, 0, 1, 0, 1, 0, 0, 0, 30, 0, 0, 0});
    expected += bytes({0x04, 0x02, 8, 0, 1, 0, 2, 0, 0, 0, 0, 0});
    expected += bytes({0x01, 0x02, 6, 0, 1, 0, 3, 0, 0x17, 0});
    expected += bytes({0x0A, 0x00, 0x00, 0x00});
    EXPECT_EQ(file.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("数据成功导出到：") + scratch.filePath("out.xls")});
}

TEST_F(DatasetToExcelTest, IntegerCellsHoldThirtyBitsAndLargerValuesBecomeNumbers)
{
    const QByteArray file = exportToBytes({{"N", "", "N"}});
    // -1 -> -2 as an integer cell at row 2
    EXPECT_NE(file.indexOf(bytes({0x7E, 0x02, 10, 0, 2, 0, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF})), -1);
    // 2^29 and -2^29 - 1 as number cells with their exact doubles
    EXPECT_NE(file.indexOf(bytes({0x03, 0x02, 14, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0x41})), -1);
    EXPECT_NE(file.indexOf(bytes({0x03, 0x02, 14, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0xC0, 0xC1})), -1);
    const auto cells = readBack();
    EXPECT_EQ(cells.at({1, 0}), "7");
    EXPECT_EQ(cells.at({2, 0}), "-1");
    EXPECT_EQ(cells.at({3, 0}), "536870912");
    EXPECT_EQ(cells.at({4, 0}), "-536870913");
}

TEST_F(DatasetToExcelTest, TitleAndFooterEntriesTakeTheirRowsAndReadBackWithTheSameValues)
{
    exporter.ID = true;
    exportToBytes({{"NAME", "", "姓名"}, {"AMOUNT", "", "金额"}},
                  {{"", "", ""}, {"13.75", "", "合计"}},
                  {{"2023学年", "", "学年"}, {"", "", "not written"}, {"初一", "", ""}});
    const std::map<std::pair<int, int>, QString> expected{
        {{0, 0}, "学年"}, {{0, 2}, "初一"},
        // The last title entry has no caption: the block counts one row, so the caption row
        // is row 1 and its "序号" is written over the first entry's value.
        {{1, 0}, "序号"}, {{1, 1}, "姓名"}, {{1, 2}, "金额"},
        {{2, 0}, "1"}, {{2, 1}, "张三"}, {{2, 2}, "12.5"},
        {{3, 0}, "2"},
        {{4, 0}, "3"}, {{4, 1}, "abc"}, {{4, 2}, "0.25"},
        {{5, 0}, "4"}, {{5, 1}, "x"}, {{5, 2}, "1"},
        {{6, 2}, "合计"}, {{7, 2}, "13.75"},
    };
    EXPECT_EQ(readBack(), expected);
}

TEST_F(DatasetToExcelTest, ATitleEntryWithACaptionMovesTheCaptionRowToRowTwo)
{
    exportToBytes({{"NAME", "", "姓名"}}, {}, {{"名单", "", "标题"}});
    const auto cells = readBack();
    EXPECT_EQ(cells.at({0, 0}), "标题");
    EXPECT_EQ(cells.at({1, 0}), "名单");
    EXPECT_EQ(cells.at({2, 0}), "姓名");
    EXPECT_EQ(cells.at({3, 0}), "张三");
    EXPECT_EQ(cells.count({4, 0}), 0u); // the null name is an empty cell
}

TEST_F(DatasetToExcelTest, WithoutDataAnExistingFileIsLeftAsItWas)
{
    const QString file = scratch.filePath("out.xls");
    struct Case { const char* sql; bool close; QString warning; };
    for (const Case& c : {Case{"SELECT * FROM T WHERE N = 0", false, "没有数据"},
                          Case{"SELECT * FROM T", true, "没有数据源"}}) {
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the user's own file");
        }
        dialogs.clear();
        open(c.sql);
        if (c.close)
            query.Close();
        exporter.SaveToFile(file, {{"N", "", "N"}}, {}, {});
        EXPECT_EQ(dialogs.texts(), QStringList{c.warning});
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "the user's own file");
    }
}

TEST_F(DatasetToExcelTest, AFileThatCannotBeWrittenRaisesAndTheCurrentRowIsKept)
{
    query.SetRecNo(2);
    EXPECT_THROW(exporter.SaveToFile(scratch.filePath("no/such/folder/out.xls"), {{"N", "", "N"}}, {}, {}),
                 excel::Error);
    exportToBytes({{"N", "", "N"}});
    EXPECT_EQ(query.RecNo(), 2);
    EXPECT_FALSE(query.ControlsDisabled());
}

// A disk that takes only part of the workbook (here its last block, which is written as the file
// is put in place): the export raises, and the file that was there stays as it was, with nothing
// beside it.
TEST_F(DatasetToExcelTest, AWorkbookCutShortRaisesAndKeepsTheFileThatWasThere)
{
    const qsizetype whole = exportToBytes({{"N", "", "N"}, {"NAME", "", "NAME"}}).size();
    dialogs.clear();
    const QString file = scratch.filePath("kept.xls");
    ASSERT_TRUE(test::writeFile(file, "the user's own file"));
    const QDir folder = QFileInfo(file).dir();
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    {
        const test::FileSizeLimit fullDisk(whole / 2);
        EXPECT_THROW(exporter.SaveToFile(file, {{"N", "", "N"}, {"NAME", "", "NAME"}}, {}, {}), excel::Error);
    }
    EXPECT_EQ(test::fileBytes(file), "the user's own file");
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

} // namespace
