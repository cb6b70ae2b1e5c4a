// Workbooks saved by real spreadsheet writers (see fixtures/make_real_writers.py): each holds
// the same cases, and every reader must give each cell the same text.
#include <gtest/gtest.h>

#include <map>

#include "WorkbookFixtures.h"
#include "platform/excel/WorkbookReader.h"

namespace {

// The text of column B in each record row, by the label in column A.
const std::vector<std::pair<QString, QString>> Expected{
    {"中文", "学生档案"},
    {"数字", "12.5"},
    {"大数", "123456789012346000"},
    {"公式", "25"},
    {"文本公式", "档案"},
    {"逻辑", "TRUE"},
    {"逻辑公式", "FALSE"},
    {"错误", ""},
    {"1900-02-28", "1900-02-28"},
    {"1900-03-01", "1900-03-01"},
    {"2100-03-01", "2100-03-01"},
    {"9999-12-31", "9999-12-31"},
    {"中文日期", "2024-02-29"},
    {"内置中文日期", "2024-02-29"},
    {"时长", "36:00"},
    {"时间", "18:00:00"},
    {"日期时间", "2023-03-15 12:00:00"},
    {"文本数字", "0012"},
    {"米", "3.5"},
    {"", ""}, // an empty row between records
    {"末列", ""},
    {"长文本", QString("档案").repeated(2500)},
};
constexpr int LastColumn = 209;

struct WriterCase {
    const char* name;
    const char* file;
    std::map<QString, QString> differences; // what this writer stored otherwise
};

void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class RealWriterTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(RealWriterTest, EveryCellReadsAsTheCaseTable)
{
    const WriterCase& c = GetParam();
    const excel::Sheet sheet = excel::readFirstSheet(fixtures::committed(c.file));
    EXPECT_EQ(sheet.title(0), "项目");
    EXPECT_EQ(sheet.title(1), "值");
    EXPECT_EQ(sheet.title(2), "F3");
    ASSERT_EQ(sheet.rowCount(), int(Expected.size()));
    ASSERT_EQ(sheet.columnCount(), LastColumn + 1);
    for (int row = 0; row < sheet.rowCount(); ++row) {
        const auto& [label, text] = Expected[row];
        const auto different = c.differences.find(label);
        EXPECT_EQ(sheet.cell(row, 0), label);
        EXPECT_EQ(sheet.cell(row, 1), different == c.differences.end() ? text : different->second)
            << label.toStdString();
        // The 18-digit number alone is marked as read at 15 digits.
        EXPECT_EQ(sheet.roundedNumber(row, 1), label == "大数") << label.toStdString();
        EXPECT_FALSE(sheet.roundedNumber(row, 0));
    }
    EXPECT_EQ(sheet.cell(20, LastColumn), "末列值");
    EXPECT_EQ(sheet.row(19), QStringList(LastColumn + 1, QString()));
}

INSTANTIATE_TEST_SUITE_P(
    Writers, RealWriterTest,
    ::testing::Values(
        WriterCase{"Xlwt", "real-xlwt.xls", {}},
        // Gnumeric reads the built-in format 31 of the source as General.
        WriterCase{"GnumericBiff7", "real-gnumeric-biff7.xls", {{"内置中文日期", "45351"}}},
        // The same file with its sheet's BOF marked BIFF8: the globals' BIFF5 decides.
        WriterCase{"Excel95SheetMarkedBiff8", "real-excel95-sheet0600.xls", {{"内置中文日期", "45351"}}},
        WriterCase{"LibreOfficeXls", "real-libreoffice.xls", {}},
        WriterCase{"LibreOfficeXlsx", "real-libreoffice.xlsx", {}},
        WriterCase{"Xlsxwriter", "real-xlsxwriter.xlsx", {}},
        WriterCase{"Openpyxl", "real-openpyxl.xlsx", {}}),
    [](const auto& info) { return std::string(info.param.name); });

class RealWriter1904Test : public ::testing::TestWithParam<const char*> {};

TEST_P(RealWriter1904Test, DatesCountFromTheFirstDayOf1904)
{
    const excel::Sheet sheet = excel::readFirstSheet(fixtures::committed(GetParam()));
    ASSERT_EQ(sheet.rowCount(), 2);
    EXPECT_EQ(sheet.row(0), QStringList({"1904", "2024-02-29"}));
    EXPECT_EQ(sheet.row(1), QStringList({"首日", "1904-01-01"}));
}

INSTANTIATE_TEST_SUITE_P(Writers, RealWriter1904Test,
                         ::testing::Values("real-1904-xlsxwriter.xlsx", "real-1904-openpyxl.xlsx",
                                           "real-1904-libreoffice.xls"));

// An Excel 95 workbook in code page 932: signs only that page has, half-width kana, and
// characters whose second byte is a backslash, in a text and in a date format; also with its
// sheet's BOF marked BIFF8, as a Japanese writer of the 1990s stores it.
class RealWriterCodePage : public ::testing::TestWithParam<const char*> {};

TEST_P(RealWriterCodePage, Biff7InCodePage932ReadsInJapanese)
{
    const excel::Sheet sheet = excel::readFirstSheet(fixtures::committed(GetParam()));
    EXPECT_EQ(sheet.titles(), QStringList({"項目", "値"}));
    ASSERT_EQ(sheet.rowCount(), 6);
    EXPECT_EQ(sheet.row(0), QStringList({"日本語", "学生名簿"}));
    EXPECT_EQ(sheet.row(1), QStringList({"半角カナ", "ｶﾞｸｾｲ"}));
    EXPECT_EQ(sheet.row(2), QStringList({"機種依存文字", "①～㈱"}));
    EXPECT_EQ(sheet.row(3), QStringList({"表", "ソ表能"}));
    EXPECT_EQ(sheet.row(4), QStringList({"和暦書式", "2024-02-29"}));
    EXPECT_EQ(sheet.row(5), QStringList({"数字", "12.5"}));
}

INSTANTIATE_TEST_SUITE_P(Writers, RealWriterCodePage,
                         ::testing::Values("real-gnumeric-biff7-cp932.xls", "real-excel95-sheet0600-cp932.xls"));

} // namespace
