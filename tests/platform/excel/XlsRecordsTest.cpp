// The .xls reader over bare BIFF streams made record by record: the layouts of BIFF2, 3, 4
// and 8, strings continued across records, and the damaged lengths and indexes it refuses.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include "BiffBuilder.h"
#include "WorkbookFixtures.h"
#include "platform/db/GbkCodec.h"
#include "platform/excel/Error.h"
#include "platform/excel/WorkbookReader.h"

namespace {

using namespace fixtures::biff;

QByteArray gbk(const QString& text) { return db::gbk::encode(text); }

// An end record has no body. It closes the globals and each sheet, and a sheet that lacks it
// counts as damaged.
const QByteArray Eof = record(0x000A);

// The type tells what follows up to the next Eof: 0x0005 the workbook globals, 0x10 a worksheet,
// 0x20 a chart.
QByteArray bof8(int type) { return record(0x0809, u16(0x0600) + u16(type) + u32(0) + u32(6)); }

// Cells name an XF by its position in the stream, so the order of these calls matters: after
// xf8(0), xf8(14), xf8(164) a cell with XF 2 has format 164.
QByteArray xf8(int format) { return record(0x00E0, u16(0) + u16(format) + QByteArray(16, '\0')); }

// BIFF2 cells carry their number format in the second of three attribute bytes.
QByteArray attributes2(int format) { return u8(0) + u8(format) + u8(0); }

// A formula's result takes the eight bytes of a double; 0xFFFF in the last two says it is no
// number, and the first byte gives the kind. Kind 0 is a string, whose text comes in a STRING
// record (0x0007) right after the formula.
QByteArray stringResult() { return QByteArray(6, '\0') + u16(0xFFFF); }
// Kind 1 is a boolean, with its value in the third byte.
QByteArray boolResult(bool value) { return u8(1) + u8(0) + u8(value) + QByteArray(3, '\0') + u16(0xFFFF); }
// Kind 2 is an error, with its code in the third byte. The reader gives such a cell as an empty
// text.
QByteArray errorResult() { return u8(2) + u8(0) + u8(7) + QByteArray(3, '\0') + u16(0xFFFF); }

QByteArray biff2()
{
    // Formats are numbered by their order here, so attributes2(1) picks yyyy-mm-dd and 45000 reads
    // as 2023-03-15. The last cell is a formula whose text "ok" stands in the record after it; the
    // two must stay together. Its column has no title, hence F3 in the expected titles.
    return record(0x0009, u16(2) + u16(0x10)) + record(0x0042, u16(936))
        + record(0x001E, bytes("General", 1)) + record(0x001E, bytes("yyyy-mm-dd", 1))
        + record(0x0002, u16(0) + u16(0) + attributes2(0) + u16(7))
        + record(0x0004, u16(0) + u16(1) + attributes2(0) + bytes(gbk("姓名"), 1))
        + record(0x0003, u16(1) + u16(0) + attributes2(1) + f64(45000))
        + record(0x0005, u16(1) + u16(1) + attributes2(0) + u8(1) + u8(0))
        + record(0x0006, u16(1) + u16(2) + attributes2(0) + stringResult() + u8(0) + u8(0))
        + record(0x0007, bytes("ok", 1)) + Eof;
}

QByteArray biff3()
{
    // The second byte of a BIFF3 XF is its format number. The cell with 0.75 names XF 1, which
    // names the second format, hh:mm:ss: three quarters of a day is 18:00:00.
    const QByteArray xf0 = record(0x0243, u8(0) + u8(0) + QByteArray(10, '\0'));
    const QByteArray xf1 = record(0x0243, u8(0) + u8(1) + QByteArray(10, '\0'));
    return record(0x0209, u16(0) + u16(0x10) + u16(0)) + record(0x001E, bytes("General", 1))
        + record(0x001E, bytes("hh:mm:ss", 1)) + xf0 + xf1
        + record(0x0203, u16(0) + u16(0) + u16(1) + f64(0.75))
        + record(0x0204, u16(0) + u16(1) + u16(0) + bytes("Name", 2))
        + record(0x027E, u16(1) + u16(0) + u16(0) + u32(rkInteger(42)))
        + record(0x0206, u16(1) + u16(1) + u16(0) + boolResult(true) + u16(0) + u16(0)) + Eof;
}

QByteArray biff4()
{
    const QByteArray xf0 = record(0x0443, u8(0) + u8(0) + QByteArray(10, '\0'));
    const QByteArray xf1 = record(0x0443, u8(0) + u8(1) + QByteArray(10, '\0'));
    // Both format records start with the same zero word, so it is again their order that numbers
    // them. The date code holds quoted GBK text, yet the cell must still be known as a date: 45351
    // reads as 2024-02-29 in ISO form, not in the format's own pattern.
    return record(0x0409, u16(0) + u16(0x10) + u16(0)) + record(0x0042, u16(936))
        + record(0x041E, u16(0) + bytes("General", 1)) + record(0x041E, u16(0) + bytes(gbk("yyyy\"年\"m\"月\"d\"日\""), 1))
        + xf0 + xf1 + record(0x0203, u16(0) + u16(0) + u16(1) + f64(45351))
        + record(0x0204, u16(0) + u16(1) + u16(0) + bytes(gbk("标题"), 2))
        + record(0x0406, u16(1) + u16(0) + u16(0) + errorResult() + u16(0) + u16(0))
        + record(0x0203, u16(1) + u16(1) + u16(0) + f64(3.25)) + Eof;
}

QByteArray bof5(int type) { return record(0x0809, u16(0x0500) + u16(type) + u16(0) + u16(0)); }

// Excel 95 texts in code page 932: a label, a rich string and a date format whose code says
// 年, 月 and 日 in double-byte characters.
QByteArray biff5()
{
    // From here on a format record carries its own number: 164 in the record below matches 164 in
    // the second XF, which the cell with 45351 uses.
    const QByteArray dateFormat("yyyy\"\x94\x4e\"m\"\x8c\x8e\"d\"\x93\xfa\"");
    return bof5(0x10) + record(0x0042, u16(932)) + record(0x041E, u16(164) + bytes(dateFormat, 1))
        + record(0x00E0, u16(0) + u16(0) + QByteArray(12, '\0')) + record(0x00E0, u16(0) + u16(164) + QByteArray(12, '\0'))
        + record(0x0204, u16(0) + u16(0) + u16(0) + bytes("\x8a\x77\x90\xb6", 2))
        + record(0x00D6, u16(0) + u16(1) + u16(0) + bytes("\xb6\xc5", 2) + u8(0))
        + record(0x0203, u16(1) + u16(0) + u16(1) + f64(45351)) + Eof;
}

// An Excel 95 workbook whose globals say BIFF5 while its sheet's BOF says 0x0600, as one
// writer of the 1990s stores them: the globals decide, so the labels read as BIFF5 bytes.
QByteArray excel95Book(int codePage, const QByteArray& label)
{
    // The label has a plain byte count and no flags byte. Read as BIFF8, as this BOF asks, its
    // first character byte would be taken for flags.
    const QByteArray sheet = record(0x0809, u16(0x0600) + u16(0x10) + u16(0) + u16(0))
        + record(0x0204, u16(0) + u16(0) + u16(0) + bytes(label, 2))
        + record(0x0203, u16(1) + u16(0) + u16(0) + f64(12.5)) + Eof;
    // The offset is counted from the start of the stream and must hit the sheet's BOF exactly.
    const auto boundSheet = [](int offset) { return record(0x0085, u32(uint32_t(offset)) + u8(0) + u8(0) + bytes("Sheet1", 1)); };
    const QByteArray head = bof5(0x0005) + record(0x0042, u16(codePage));
    // The offset is part of the globals whose size it depends on. It has a fixed width, so a
    // record with offset 0 measures the same as the final one.
    const int globalsSize = int(head.size() + boundSheet(0).size() + Eof.size());
    return head + boundSheet(globalsSize) + Eof + sheet;
}

// The two books differ only in code page and label bytes, so the right text shows that the code
// page record was obeyed.
QByteArray excel95Book932() { return excel95Book(932, "\x8a\x77\x90\xb6\x96\xbc\x95\xeb"); }
QByteArray excel95Book936() { return excel95Book(936, gbk("学生名册")); }

// Globals with a string table whose second string runs on in a CONTINUE record as wide
// characters, a rich and a phonetic string, a chart sheet listed before the worksheet.
// The sheet stores its rows out of order.
QByteArray biff8()
{
    // String 1 promises four characters but has two before the record ends. The CONTINUE record
    // opens with a new flags byte, 1 for wide, and brings the other two: "ab档案". The next CONTINUE
    // starts between strings and so has no such byte. Flags 0x09 mean wide and rich, with one
    // four-byte run after the text; 0x04 means phonetic data, here the three bytes "xyz". If the
    // run were not skipped, string 3 would be read from the wrong place.
    const QByteArray sst = record(0x00FC, u32(4) + u32(4) + compressed("Alpha") + u16(4) + u8(0) + "ab")
        + record(0x003C, u8(1) + QByteArray(reinterpret_cast<const char*>(u"档案"), 4))
        + record(0x003C, u16(2) + u8(0x09) + u16(1) + QByteArray(reinterpret_cast<const char*>(u"丰富"), 4)
                             + u32(0)
                             + u16(3) + u8(0x04) + u32(3) + "ext" + "xyz");
    const QByteArray chart = bof8(0x20) + Eof;
    // The dimensions claim one cell; cells outside them, an empty label and the window
    // settings are read past.
    const QByteArray sheet = bof8(0x10) + record(0x0200, u32(0) + u32(1) + u16(0) + u16(1) + u16(0))
        + record(0x023E, u16(0x06B6) + QByteArray(16, '\0')) + record(0x0204, u16(2) + u16(2) + u16(0) + wide(""))
        + record(0x00FD, u16(1) + u16(0) + u16(0) + u32(1)) // a row before the title row
        + record(0x00FD, u16(0) + u16(0) + u16(0) + u32(0))
        + record(0x00BD, u16(0) + u16(1) + u16(1) + u32(rkInteger(45000)) + u16(2) + u32(0x3FF80000) + u16(2))
        + record(0x00D6, u16(1) + u16(1) + u16(0) + wide("富文本") + u16(0))
        + record(0x0205, u16(1) + u16(2) + u16(0) + u8(7) + u8(1))
        + record(0x0203, u16(1) + u16(3) + u16(0) + f64(0.1 + 0.2))
        + record(0x00FD, u16(2) + u16(0) + u16(0) + u32(2)) + record(0x00FD, u16(2) + u16(1) + u16(0) + u32(3))
        + Eof;
    // Type 2 is a chart and 0 a worksheet. The reader has to pass over the chart, though it is
    // listed first.
    const auto boundSheet = [](int offset, int type) { return record(0x0085, u32(uint32_t(offset)) + u8(0) + u8(type) + u8(1) + u8(0) + "S"); };
    // The globals name a code page iconv lacks, which Unicode texts never need.
    const QByteArray head = bof8(0x0005) + record(0x0042, u16(720)) + record(0x041E, u16(164) + wide("[h]:mm")) + xf8(0) + xf8(14) + xf8(164);
    // This sum must name the same pieces that the next line puts before the chart; a record added
    // to one and not the other shifts both offsets.
    const int globalsSize = int(head.size() + 2 * boundSheet(0, 0).size() + sst.size() + Eof.size());
    return head + boundSheet(globalsSize, 2) + boundSheet(globalsSize + int(chart.size()), 0) + sst + Eof + chart + sheet;
}

// The first row of the sheet gives the titles and is not repeated in rows. A column without a
// title is called F and its number, counted from 1.
struct StreamCase {
    const char* name;
    std::function<QByteArray()> stream;
    QStringList titles;
    std::vector<QStringList> rows;
};

// Failure messages then show the case's name instead of the raw bytes of the struct.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

// Each test gets a folder of its own, so the cases can share one file name; the folder goes with
// the fixture.
class XlsRecordsTest : public ::testing::TestWithParam<StreamCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(XlsRecordsTest, EachVersionReadsItsLayout)
{
    const StreamCase& c = GetParam();
    // The stream is the whole file, with no compound file around it; the reader must accept it
    // like that.
    const excel::Sheet sheet = excel::readFirstSheet(fixtures::writeFile(dir.path(), "bare.xls", c.stream()));
    EXPECT_EQ(sheet.titles(), c.titles);
    // A fatal check, because the loop below indexes c.rows by the sheet's row count.
    ASSERT_EQ(sheet.rowCount(), int(c.rows.size()));
    for (int row = 0; row < sheet.rowCount(); ++row)
        EXPECT_EQ(sheet.row(row), c.rows[row]) << "record " << row;
}

// In Biff8 one multiple-RK record fills two title cells: 45000 under XF 1 (format 14) is
// 2023-03-15, and 0x3FF80000, the upper half of the double 1.5, is 36:00 under [h]:mm. Column 4
// has only a data cell, hence F4; its 0.1 + 0.2 reads as 0.3. The error cell gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Streams, XlsRecordsTest,
    ::testing::Values(StreamCase{"Biff2", biff2, {"7", "姓名", "F3"}, {{"2023-03-15", "TRUE", "ok"}}},
                      StreamCase{"Biff3", biff3, {"18:00:00", "Name"}, {{"42", "TRUE"}}},
                      StreamCase{"Biff4", biff4, {"2024-02-29", "标题"}, {{"", "3.25"}}},
                      StreamCase{"Biff5", biff5, {"学生", "ｶﾅ"}, {{"2024-02-29", ""}}},
                      StreamCase{"Biff5SheetMarkedBiff8InCodePage932", excel95Book932, {"学生名簿"}, {{"12.5"}}},
                      StreamCase{"Biff5SheetMarkedBiff8InCodePage936", excel95Book936, {"学生名册"}, {{"12.5"}}},
                      StreamCase{"Biff8", biff8, {"Alpha", "2023-03-15", "36:00", "F4"},
                                 {{"ab档案", "富文本", "", "0.3"}, {"丰富", "ext", "", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    QByteArray stream;
    excel::Error::Reason reason;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class XlsDamageTest : public ::testing::TestWithParam<DamageCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(XlsDamageTest, IsRefusedWithTheFileName)
{
    const DamageCase& c = GetParam();
    const QString fileName = fixtures::writeFile(dir.path(), "damaged.xls", c.stream);
    try {
        excel::readFirstSheet(fileName);
        // FAIL returns from the test without throwing, so the handler below sees only the reader's
        // own errors.
        FAIL() << "read " << c.name;
    } catch (const excel::Error& e) {
        EXPECT_EQ(e.reason(), c.reason) << e.what();
        EXPECT_EQ(e.fileName(), fileName);
    }
}

// Left open on purpose: each case adds its own records and, where it needs one, the Eof.
const QByteArray Sheet = bof8(0x10);
// A sound cell ahead of the damage: the reader must refuse the file even when it has already met
// good data.
const QByteArray Number = record(0x0203, u16(0) + u16(0) + u16(0) + f64(1));

// The lengths and indexes lie by plain amounts: a record claims 100 bytes and has 10, a string
// claims 50 characters and has 3, a number has 4 of its 8 bytes, an index of 5 points into a table
// that is absent. The second case puts the bad record after the sheet's Eof, so reading may not
// simply stop there. A workbook with only a chart is not damaged but has no sheet to read, hence
// NotWorkbook.
INSTANTIATE_TEST_SUITE_P(
    Streams, XlsDamageTest,
    ::testing::Values(
        DamageCase{"RecordPastTheEnd", Sheet + Number + u16(0x0203) + u16(100) + QByteArray(10, '\0'), excel::Error::Damaged},
        DamageCase{"RecordPastTheEndBehindTheSheet", Sheet + Number + Eof + u16(0x0203) + u16(100), excel::Error::Damaged},
        DamageCase{"StringPastItsRecord", Sheet + record(0x0204, u16(0) + u16(0) + u16(0) + u16(50) + u8(0) + "abc") + Eof,
                   excel::Error::Damaged},
        DamageCase{"CellCutShort", Sheet + record(0x0203, u16(0) + u16(0) + u16(0) + u32(0)) + Eof, excel::Error::Damaged},
        DamageCase{"SharedStringPastTheTable", Sheet + record(0x00FD, u16(0) + u16(0) + u16(0) + u32(5)) + Eof,
                   excel::Error::Damaged},
        DamageCase{"SheetWithoutItsEnd", Sheet + Number, excel::Error::Damaged},
        DamageCase{"SheetOffsetPastTheEnd",
                   bof8(5) + record(0x0085, u32(99999) + u8(0) + u8(0) + u8(1) + u8(0) + "S") + Eof, excel::Error::Damaged},
        DamageCase{"Encrypted", bof8(5) + record(0x002F, u16(1) + QByteArray(52, '\0')) + Eof, excel::Error::Protected},
        DamageCase{"TextInAnUnknownCodePage",
                   bof5(0x10) + record(0x0042, u16(720)) + record(0x0204, u16(0) + u16(0) + u16(0) + bytes("abc", 2)) + Eof,
                   excel::Error::UnknownCodePage},
        DamageCase{"OnlyAChart", bof8(5) + record(0x0085, u32(0) + u8(0) + u8(2) + u8(1) + u8(0) + "C") + Eof,
                   excel::Error::NotWorkbook}),
    [](const auto& info) { return std::string(info.param.name); });

// A code page iconv does not know is named in the message, never taken for damage.
TEST(XlsCodePage, UnknownPageIsNamedInTheMessage)
{
    QTemporaryDir dir;
    // The label is what makes the page matter: biff8() names page 720 too and reads well, since
    // its texts are Unicode.
    const QString fileName = fixtures::writeFile(
        dir.path(), "arabic.xls",
        bof5(0x10) + record(0x0042, u16(720)) + record(0x0204, u16(0) + u16(0) + u16(0) + bytes("\x80", 2)) + Eof);
    try {
        excel::readFirstSheet(fileName);
        FAIL() << "read a text of code page 720";
    } catch (const excel::Error& e) {
        // The whole message is compared, so a change of its wording in the reader has to be made
        // here as well.
        EXPECT_EQ(e.message(), fileName + ": 工作簿的文字编码不受支持 (代码页 720)");
    }
}

} // namespace
