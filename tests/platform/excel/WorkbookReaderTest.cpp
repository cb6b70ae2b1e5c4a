// The reader over workbooks of both formats: whole sheets compared with what they hold,
// and the files it must refuse with a clear error.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "BiffBuilder.h"
#include "WorkbookFixtures.h"
#include "platform/excel/Error.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/excel/WorkbookWriter.h"

namespace {

using Rows = std::vector<QStringList>;

const QStringList BasicTitles{"编号", "姓名", "金额", "入学日期", "备注", "F6"};
const Rows BasicRows{
    {"A001", "张三", "12.5", "2023-03-15", "转学生", ""},
    {"A002", "李四", "42", "2023-03-16", "0.3", ""},
    {"", "2023-03-15 12:00:00", "", "", "", "123456789012"},
};

struct SheetCase {
    const char* name;
    std::function<QString(const QString& folder)> make;
    QStringList titles;
    Rows rows;
};

void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.name; }

class WorkbookReaderTest : public ::testing::TestWithParam<SheetCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(WorkbookReaderTest, FirstSheetReadsAsTitledTextRows)
{
    const SheetCase& c = GetParam();
    const excel::Sheet sheet = excel::readFirstSheet(c.make(dir.path()));
    EXPECT_EQ(sheet.titles(), c.titles);
    ASSERT_EQ(sheet.rowCount(), int(c.rows.size()));
    for (int row = 0; row < sheet.rowCount(); ++row)
        EXPECT_EQ(sheet.row(row), c.rows[row]) << "record " << row;
    EXPECT_EQ(sheet.cell(sheet.rowCount(), 0), "");
    EXPECT_EQ(sheet.cell(0, sheet.columnCount()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, WorkbookReaderTest,
    ::testing::Values(
        SheetCase{"Xls", [](const QString&) { return fixtures::committed("basic.xls"); }, BasicTitles, BasicRows},
        SheetCase{"XlsxFromLibxlsxwriter", fixtures::writeBasicXlsx, BasicTitles, BasicRows},
        SheetCase{"XlsxHandMade", fixtures::writeHandMadeXlsx, {"代码", "名称", "F3", "公式"},
                  {{"", "", "", ""}, {"富文本 ", "TRUE", "", "1904-01-01"}, {"王五", "2024-02-29", "12:00:00", "1e-07"}}},
        SheetCase{"XlsxQuirks", fixtures::writeQuirksXlsx, {"a\rb", "x_x000D_y", "F3"},
                  {{"AB_x00", "36:00", "下_x005F_划\n"}, {"行三", "42", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkbookReaderVisit, CellsComeRowByRowWithTheirKind)
{
    QTemporaryDir dir;
    std::vector<std::pair<QString, excel::CellType>> seen;
    excel::visitFirstSheet(fixtures::writeHandMadeXlsx(dir.path()), [&](const excel::Cell& cell) {
        if (cell.row == 2)
            seen.emplace_back(cell.text.toString(), cell.type);
    });
    const std::vector<std::pair<QString, excel::CellType>> expected{
        {"富文本 ", excel::CellType::Text}, {"TRUE", excel::CellType::Boolean}, {"1904-01-01", excel::CellType::Date}};
    EXPECT_EQ(seen, expected);
}

// A number cell of 16 or more digits reads at 15 and is marked so, in both formats, by one
// rule: also the 16-digit number a spreadsheet has already cut to 15 digits, and one under the
// text format; 15 digits, the same digits stored as text and a sum's noise are not marked.
TEST(WorkbookReaderLongNumbers, NumbersPast15DigitsAreMarkedInBothFormats)
{
    const struct { double value; bool textFormat; const char* text; bool rounded; } numbers[] = {
        {420112201107059008.0, false, "420112201107059000", true}, {1234567890123450.0, false, "1234567890123450", true},
        {-1e15, true, "-1000000000000000", true}, {999999999999999.0, false, "999999999999999", false},
        {0.1 + 0.2, false, "0.3", false},
    };
    const QString digitsAsText = "420112201107059008";
    QTemporaryDir dir;
    excel::WorkbookWriter writer(dir.filePath("long.xlsx"), "号码");
    using namespace fixtures::biff;
    const auto label = [](int row, const QString& text) { return record(0x0204, u16(row) + u16(0) + u16(0) + wide(text)); };
    // A bare BIFF8 sheet: XF 1 carries the text format "@" (49).
    QByteArray biff = record(0x0809, u16(0x0600) + u16(0x10) + u32(0) + u32(6))
        + record(0x00E0, u16(0) + u16(0) + QByteArray(16, '\0')) + record(0x00E0, u16(0) + u16(49) + QByteArray(16, '\0'));
    writer.writeText(1, 1, "号码");
    biff += label(0, "号码");
    int row = 0;
    for (const auto& c : numbers) {
        ++row;
        writer.writeNumber(row + 1, 1, c.value, c.textFormat ? excel::WorkbookWriter::TextFormat : excel::WorkbookWriter::General);
        biff += record(0x0203, u16(row) + u16(0) + u16(c.textFormat ? 1 : 0) + f64(c.value));
    }
    ++row;
    writer.writeText(row + 1, 1, digitsAsText);
    writer.close();
    biff += label(row, digitsAsText);
    // An RK cell of 2^50 (.xls only).
    biff += record(0x027E, u16(++row) + u16(0) + u16(0) + u32(0x43100000)) + record(0x000A);
    for (const QString& file : {dir.filePath("long.xlsx"), fixtures::writeFile(dir.path(), "long.xls", biff)}) {
        SCOPED_TRACE(file.toStdString());
        const excel::Sheet sheet = excel::readFirstSheet(file);
        int at = 0;
        for (const auto& c : numbers) {
            EXPECT_EQ(sheet.cell(at, 0), c.text);
            EXPECT_EQ(sheet.roundedNumber(at++, 0), c.rounded) << c.text;
        }
        EXPECT_EQ(sheet.cell(at, 0), digitsAsText);
        EXPECT_FALSE(sheet.roundedNumber(at++, 0)) << "a text keeps its digits";
        if (file.endsWith(".xls")) {
            EXPECT_EQ(sheet.cell(at, 0), "1125899906842620");
            EXPECT_TRUE(sheet.roundedNumber(at, 0));
        }
        EXPECT_FALSE(sheet.roundedNumber(at + 1, 0)) << "past the sheet";
        EXPECT_FALSE(sheet.roundedNumber(0, 1)) << "past the columns";
    }
}

// Runs the body in a child whose address space may grow by no more than 512 MB and exits
// with 0 when it gives true.
void exitUnderMemoryLimit(const std::function<bool()>& body)
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    const QByteArray text = status.readAll();
    const qsizetype at = text.indexOf("VmSize:");
    const rlim_t used = rlim_t(text.mid(at + 7, text.indexOf('\n', at) - at - 7).trimmed().split(' ').value(0).toLongLong()) * 1024;
    const rlimit limit{used + (rlim_t(512) << 20), used + (rlim_t(512) << 20)};
    setrlimit(RLIMIT_AS, &limit);
    std::exit(body() ? 0 : 1);
}

// A sheet must cost what its cells hold, not what the columns before them would.
TEST(WorkbookReaderLimits, RowsReachingTheLastColumnCostOnlyTheirCells)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const int rows = 65536;
    const QString fileName = fixtures::writeLastColumnXlsx(dir.path(), rows);
    EXPECT_EXIT(exitUnderMemoryLimit([&] {
                    const excel::Sheet sheet = excel::readFirstSheet(fileName);
                    return sheet.rowCount() == rows && sheet.columnCount() == 16384 && sheet.title(0) == "编号"
                        && sheet.cell(rows - 1, 16383) == "TRUE" && sheet.cell(rows - 1, 16382).isEmpty();
                }),
                ::testing::ExitedWithCode(0), "");
}

// Shared strings that inflate past the limit, as many strings or as one string too large
// for the memory allowed, are refused before they are held.
TEST(WorkbookReaderLimits, InflatingSharedStringsAreRefusedWithinBoundedMemory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    for (const bool oneString : {false, true}) {
        const QString fileName = fixtures::writeInflatingXlsx(dir.path(), oneString ? 300 : 70, oneString);
        EXPECT_EXIT(exitUnderMemoryLimit([&] {
                        try {
                            excel::readFirstSheet(fileName);
                        } catch (const excel::Error& e) {
                            return e.reason() == excel::Error::TooLarge && e.fileName() == fileName;
                        }
                        return false;
                    }),
                    ::testing::ExitedWithCode(0), "")
            << (oneString ? "one string" : "many strings");
    }
}

struct RefusalCase {
    const char* name;
    std::function<QString(const QString& folder)> make;
    excel::Error::Reason reason;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class WorkbookRefusalTest : public ::testing::TestWithParam<RefusalCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(WorkbookRefusalTest, NamesTheFileAndTheReason)
{
    const RefusalCase& c = GetParam();
    const QString fileName = c.make(dir.path());
    try {
        excel::readFirstSheet(fileName);
        FAIL() << "read " << fileName.toStdString();
    } catch (const excel::Error& e) {
        EXPECT_EQ(e.reason(), c.reason) << e.what();
        EXPECT_EQ(e.fileName(), fileName);
        EXPECT_TRUE(e.message().contains(fileName));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, WorkbookRefusalTest,
    ::testing::Values(
        RefusalCase{"Missing", [](const QString& d) { return d + "/none.xls"; }, excel::Error::CannotOpen},
        RefusalCase{"PlainText", [](const QString& d) { return fixtures::writeFile(d, "a.xls", "编号,姓名\n1,2\n"); },
                    excel::Error::NotWorkbook},
        RefusalCase{"Empty", [](const QString& d) { return fixtures::writeFile(d, "e.xlsx", ""); }, excel::Error::NotWorkbook},
        RefusalCase{"WordDocument", [](const QString&) { return fixtures::committed("document.doc"); }, excel::Error::NotWorkbook},
        RefusalCase{"ZipWithoutWorkbook", fixtures::writeZipWithoutWorkbook, excel::Error::NotWorkbook},
        RefusalCase{"TruncatedXls",
                    [](const QString& d) { return fixtures::writeTruncatedCopy(fixtures::committed("basic.xls"), d); },
                    excel::Error::Damaged},
        RefusalCase{"TruncatedXlsx",
                    [](const QString& d) { return fixtures::writeTruncatedCopy(fixtures::writeBasicXlsx(d), d); },
                    excel::Error::Damaged},
        RefusalCase{"MalformedSheet", fixtures::writeBrokenSheetXlsx, excel::Error::Damaged},
        RefusalCase{"RowPastTheLast", fixtures::writeRowPastTheLastXlsx, excel::Error::TooLarge},
        // A compound file whose root entry has siblings (found by fuzzing: libgsf leaked them).
        RefusalCase{"RootWithSiblings", [](const QString&) { return fixtures::committed("fuzzed-root-siblings.xls"); },
                    excel::Error::Damaged},
        // A workbook stream whose sectors cannot be read (found by fuzzing: libgsf said so on the console).
        RefusalCase{"UnreadableWorkbookStream", [](const QString&) { return fixtures::committed("fuzzed-gsf-warning.xls"); },
                    excel::Error::Damaged},
        RefusalCase{"PasswordXls", [](const QString&) { return fixtures::committed("protected.xls"); }, excel::Error::Protected},
        RefusalCase{"EncryptedXlsx", [](const QString&) { return fixtures::committed("encrypted.xlsx"); },
                    excel::Error::Protected}),
    [](const auto& info) { return std::string(info.param.name); });

// Files made by fuzzing a BIFF reader (fixtures/hostile-xls): each read out of bounds, leaked
// or overflowed in that reader. Every one must be refused as a damaged or foreign file, except
// the one sound workbook among them (named "real"), which that reader merely leaked on.
TEST(WorkbookReaderHostile, EveryFuzzedXlsIsRefused)
{
    const QDir folder(fixtures::committed("hostile-xls"));
    const QStringList names = folder.entryList({"*.xls"}, QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 17) << folder.path().toStdString();
    for (const QString& name : names) {
        const QString fileName = folder.filePath(name);
        if (name.contains("-real-")) {
            const excel::Sheet sheet = excel::readFirstSheet(fileName);
            EXPECT_EQ(sheet.titles(), QStringList({"Module", "No. of lines"})) << name.toStdString();
            EXPECT_EQ(sheet.row(9), QStringList({"Worksheet.pm", "1"})) << name.toStdString();
            continue;
        }
        try {
            const excel::Sheet sheet = excel::readFirstSheet(fileName);
            ADD_FAILURE() << "read " << name.toStdString() << ": " << sheet.rowCount() << " rows";
        } catch (const excel::Error& e) {
            EXPECT_NE(e.reason(), excel::Error::CannotOpen) << e.what();
            EXPECT_EQ(e.fileName(), fileName);
        }
    }
}

// What the process writes to its standard error while the body runs.
QByteArray consoleOutputOf(const std::function<void()>& body)
{
    QTemporaryFile capture;
    if (!capture.open())
        return "cannot capture the console";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(capture.handle(), STDERR_FILENO);
    body();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    capture.seek(0);
    return capture.readAll();
}

// The libraries under the reader report broken compound files on the console as well, some
// without a log domain; the reader's own error says it, and nothing else is printed.
TEST(WorkbookReaderHostile, HostileFilesPrintNothingOnTheConsole)
{
    QStringList fileNames{fixtures::committed("fuzzed-gsf-warning.xls"), fixtures::committed("fuzzed-root-siblings.xls")};
    const QDir folder(fixtures::committed("hostile-xls"));
    for (const QString& name : folder.entryList({"*.xls"}, QDir::Files, QDir::Name))
        fileNames << folder.filePath(name);
    for (const QString& fileName : fileNames) {
        const QByteArray printed = consoleOutputOf([&] {
            try {
                excel::readFirstSheet(fileName);
            } catch (const excel::Error&) {
            }
        });
        EXPECT_TRUE(printed.isEmpty()) << fileName.toStdString() << ": " << printed.toStdString();
    }
}

} // namespace
