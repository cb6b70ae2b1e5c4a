// The template stream: hand-built fixtures of every version read and written back, and
// damaged streams refused without touching the grid.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PrintingTest.h"
#include "TemplateBytes.h"
#include "platform/db/Error.h"
#include "printing/TemplateStream.h"

namespace {

// One line of two cells, "A" and "汉字".
TemplateBytes twoCells(std::uint16_t magic = 0xAA57)
{
    TemplateBytes t;
    t.magic = magic;
    LineBytes line;
    line.cells.push_back({.text = QStringLiteral("A")});
    // The second cell starts where the first ends: 77 + 100 = 177.
    line.cells.push_back({.left = 177, .indexInLine = 1, .text = QStringLiteral("汉字")});
    t.lines.push_back(line);
    return t;
}

// Three lines of one cell 200 wide; the first cell owns the other two.
TemplateBytes mergedArea()
{
    TemplateBytes t;
    for (int i = 0; i < 3; ++i) {
        LineBytes line;
        // The tops are 77, 97 and 117, so the three lines touch and the merged area is 60 high.
        line.top = 77 + 20 * i;
        CellBytes c{.width = 200, .top = line.top};
        if (i == 0) {
            c.text = QStringLiteral("A");
            c.areaHeight = 60;
            c.mergedTextHeight = 20;
            c.slaves = {{1, 0}, {2, 0}};
        } else {
            c.ownerLine = 0;
            c.ownerCell = 0;
        }
        line.cells.push_back(c);
        t.lines.push_back(line);
    }
    return t;
}

// Fills both parts that depend on the version, the display format and the picture, in the second
// cell; the first keeps them empty, so one stream holds both forms.
TemplateBytes withPicture()
{
    TemplateBytes t = twoCells();
    t.lines[0].cells[1].picture = twoByTwoBitmap();
    t.lines[0].cells[1].displayFormat = QStringLiteral("0.00");
    return t;
}

// "A" CR LF "B": two lines of text, 36 pixels high.
TemplateBytes crLfText()
{
    TemplateBytes t;
    LineBytes line;
    line.height = 36;
    line.cells.push_back({.height = 36, .text = QStringLiteral("A\r\nB")});
    t.lines.push_back(line);
    return t;
}

// Overwrites four bytes in a copy of the stream. The length stays the same, so fields after the
// patched one keep their offsets.
QByteArray patched(QByteArray bytes, qsizetype at, std::int32_t value)
{
    bytes.replace(at, 4, int32Bytes(value));
    return bytes;
}

// Where the first cell record of a one-line stream begins, and fields within a cell record.
constexpr qsizetype FirstCellOneLine = 59 + 4 + 32;
// Before the text length come 16 bytes of index, left, width and the like, two rectangles of 16,
// three values (12), four borders of 5 bytes (20) and five values (20): 16 + 32 + 12 + 20 + 20 =
// 100.
constexpr qsizetype TextLengthInCell = 100;

// One case of the round trip. Input and written differ for the older magics, because saving gives
// the newest version.
struct RoundTrip {
    const char* name;
    QByteArray input;
    QByteArray written; // what saving it again gives
};

class TemplateRoundTrip : public PrintingTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(TemplateRoundTrip, ReadsAndWritesBackAsNewestVersion)
{
    // The fixtures also seed the template reader's fuzz target.
    if (const QString seeds = qEnvironmentVariable("ZW_TEMPLATE_SEEDS"); !seeds.isEmpty()) {
        QFile seed(QDir(seeds).filePath(QString::fromLatin1(GetParam().name)));
        // The folder is made before the file is opened, since opening a file does not create
        // missing folders.
        ASSERT_TRUE(QDir().mkpath(seeds) && seed.open(QIODevice::WriteOnly));
        seed.write(GetParam().input);
    }
    ASSERT_TRUE(load(GetParam().input));
    EXPECT_TRUE(dialogs.calls().empty());
    const QByteArray written = save();
    // Compared as spaced hex, so a failure prints readable bytes instead of raw binary.
    EXPECT_EQ(written.toHex(' ').toStdString(), GetParam().written.toHex(' ').toStdString());
}

// Versions 56 and 55 are expected to come back as the version 57 stream. With two cells the 56
// input is 2 bytes shorter (no picture flags) and the 55 input 10 bytes shorter (no display format
// lengths either), so the writer has to add these as empty. The lambda makes the case name the
// test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, TemplateRoundTrip,
    ::testing::Values(RoundTrip{"Version57", twoCells().bytes(), twoCells().bytes()},
                      RoundTrip{"Version56", twoCells(0xAA56).bytes(), twoCells().bytes()},
                      RoundTrip{"Version55", twoCells(0xAA55).bytes(), twoCells().bytes()},
                      RoundTrip{"MergedAreaOfTwoSlaves", mergedArea().bytes(), mergedArea().bytes()},
                      RoundTrip{"Picture", withPicture().bytes(), withPicture().bytes()},
                      RoundTrip{"CrLfText", crLfText().bytes(), crLfText().bytes()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintingTest, ReadTemplateHoldsWhatTheFixtureStores)
{
    ASSERT_TRUE(load(withPicture().bytes()));
    EXPECT_EQ(cell(0, 1)->Text, QStringLiteral("汉字"));
    EXPECT_EQ(cell(0, 1)->DisplayFormat, QStringLiteral("0.00"));
    EXPECT_EQ(cell(0, 1)->HasPicture, 1);
    ASSERT_EQ(cell(0, 1)->Picture.size(), QSize(2, 2));
    // Red at the top left and white at the bottom right show that the rows, stored bottom first,
    // are put the right way up.
    EXPECT_EQ(cell(0, 1)->Picture.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(cell(0, 1)->Picture.pixelColor(1, 1), QColor(255, 255, 255));
    EXPECT_EQ(cell(0, 1)->Font, printing::LogFont::cellDefault());
    EXPECT_EQ(grid->PaperSize, 9);
    EXPECT_EQ(grid->PaperLength, 2970);
    // The 32-bit value that follows the single byte after the millimetre margins in the header.
    EXPECT_EQ(grid->ReservedValue1, 2000);

    ASSERT_TRUE(load(mergedArea().bytes()));
    EXPECT_EQ(cell(0, 0)->SlaveCells, (std::vector<TReportCell*>{cell(1, 0), cell(2, 0)}));
    EXPECT_EQ(cell(2, 0)->OwnerCell, cell(0, 0));
    // The point lies in the third line (117 to 137), yet the owner is found, because its merged
    // area covers 77 to 137.
    EXPECT_EQ(grid->CellAt({100, 130}), cell(0, 0));

    ASSERT_TRUE(load(crLfText().bytes()));
    EXPECT_EQ(cell(0, 0)->Text, QStringLiteral("A\r\nB"));
}

TEST_F(PrintingTest, OldVersionsReadWithoutDisplayFormatOrPicture)
{
    ASSERT_TRUE(load(twoCells(0xAA55).bytes()));
    EXPECT_TRUE(cell(0, 0)->DisplayFormat.isEmpty());
    EXPECT_EQ(cell(0, 0)->HasPicture, 0);
}

// The scale is not kept from either side: a stream with 80 loads as 100, and a grid set to 50 is
// saved as 100 and stands at 100 afterwards.
TEST_F(PrintingTest, SavedTemplateStartsWithNewestMagicAndScale100)
{
    TemplateBytes zoomed = twoCells();
    zoomed.scale = 80;
    ASSERT_TRUE(load(zoomed.bytes()));
    EXPECT_EQ(grid->Scale, 100);
    grid->SetScale(50);
    const QByteArray written = save();
    // The magic 0xAA57 and the scale 100 (0x64), both with the low byte first.
    EXPECT_EQ(written.left(6).toHex().toStdString(), "57aa64000000");
    EXPECT_EQ(grid->Scale, 100);
    EXPECT_EQ(grid->size(), QSize(758, 1037));
}

TEST_F(PrintingTest, PictureLoadedFromAFileIsWrittenAsBitmap)
{
    ASSERT_TRUE(load(twoCells().bytes()));
    QImage picture(3, 2, QImage::Format_RGB888);
    picture.fill(QColor(10, 20, 30));
    cell(0, 0)->SetPicture(picture);
    cell(0, 1)->HasPicture = 1; // a flag without a picture is not written as one
    // Saves and loads again, so the checks below see what went through the stream and not the
    // values set above.
    ASSERT_TRUE(load(save()));
    EXPECT_EQ(cell(0, 0)->HasPicture, 1);
    EXPECT_EQ(cell(0, 0)->Picture.pixelColor(2, 1), QColor(10, 20, 30));
    EXPECT_EQ(cell(0, 1)->HasPicture, 0);
}

// The template is 462 bytes long and is written from offset 10, so bytes 10 to 471 change. The
// filler before and after must survive, and the stream must not be cut to the new length.
TEST_F(PrintingTest, SavingIntoLongerStreamKeepsTheOldTail)
{
    ASSERT_TRUE(load(twoCells().bytes()));
    QByteArray bytes(5000, 'x');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    grid->SaveToStream(buffer, 10);
    EXPECT_EQ(bytes.size(), 5000);
    EXPECT_EQ(bytes.left(10), QByteArray(10, 'x'));
    EXPECT_EQ(bytes.mid(10, twoCells().bytes().size()), twoCells().bytes());
    EXPECT_EQ(bytes.right(10), QByteArray(10, 'x'));
}

TEST_F(PrintingTest, SaveToFileAndLoadFromFileRoundTrip)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Sales.ept"));
    ASSERT_TRUE(load(mergedArea().bytes()));
    grid->SaveToFile(path);
    // Emptied first, so the layout checked below can come only from the file.
    grid->ClearTable();
    ASSERT_TRUE(grid->LoadFromFile(path));
    EXPECT_EQ(layoutOf(*grid), "200+2|200^|200^");
    // A file that is not there throws, unlike a stream in a wrong format, for which load returns
    // false.
    EXPECT_THROW(grid->LoadFromFile(folder.filePath(QStringLiteral("missing"))), db::Error);
}

// What the reader would refuse is never written: the file keeps the template it held; the
// largest margin the dialogs let through is written and reads back.
TEST_F(PrintingTest, AGridTheReaderWouldRefuseIsNotWritten)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Sales.ept"));
    ASSERT_TRUE(load(mergedArea().bytes()));
    grid->SaveToFile(path);
    // Taken while the margins are still good; the file must hold exactly these bytes after the
    // failed saves.
    const QByteArray stored = save();
    // One negative margin, one just over the limit and one far beyond it.
    for (const int margin : {-5, printing::MaxPageMm + 1, 100000}) {
        grid->SetMargin(margin, 10, 10, 10);
        EXPECT_THROW(grid->SaveToFile(path), db::Error) << margin;
        QByteArray bytes(7, 'x');
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        EXPECT_THROW(grid->SaveToStream(buffer, 0), db::Error) << margin;
        // The seven filler bytes are untouched, so the refusal comes before the first byte is
        // written.
        EXPECT_EQ(bytes, QByteArray(7, 'x')) << margin;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), stored);
    grid->SetMargin(printing::MaxPageMm, 0, printing::MaxPageMm, printing::MaxPageMm);
    grid->SetPageSize(printing::MaxExtent, printing::MaxExtent);
    ASSERT_TRUE(load(save()));
    // Built from two corner points, because QRect then keeps right and bottom as given instead of
    // taking them as width and height.
    EXPECT_EQ(grid->GetMargin(), QRect(QPoint(printing::MaxPageMm, 0), QPoint(printing::MaxPageMm, printing::MaxPageMm)));
    EXPECT_TRUE(dialogs.calls().empty());
}

// A refused stream shows the grid's message and leaves everything as it was.
class RefusedStream : public PrintingTest {
protected:
    // The base SetUp has to be called by hand, as the override replaces it. Focus and selection
    // are put on the second cell so that losing them would show.
    void SetUp() override
    {
        PrintingTest::SetUp();
        ASSERT_TRUE(load(twoCells().bytes()));
        grid->SelectCell(cell(0, 1));
        before = save();
    }
    void expectRefused(const QByteArray& bytes)
    {
        // Cleared on each call, so a test can refuse several streams in a row and still expect
        // exactly one message for each.
        dialogs.clear();
        EXPECT_FALSE(load(bytes));
        // An ASSERT, because last() below needs a recorded call. It leaves this helper only, not
        // the calling test.
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.last().caption, QStringLiteral("提示信息"));
        EXPECT_EQ(dialogs.last().text, QStringLiteral("格式不正确"));
        EXPECT_EQ(save(), before);
        EXPECT_EQ(grid->FocusCell, cell(0, 1));
        EXPECT_TRUE(grid->IsCellSelected(cell(0, 1)));
    }
    QByteArray before;
};

TEST_F(RefusedStream, BadMagic)
{
    QByteArray bytes = twoCells().bytes();
    // The low byte comes first, so 0xAA57 becomes 0xAA54, one below the oldest magic used here.
    bytes[0] = 0x54;
    expectRefused(bytes);
    // The start of a ZIP file. The length is passed so that the array is exactly these 26 bytes.
    expectRefused(QByteArray("PK\x03\x04 not a template at all", 26));
    expectRefused(QByteArray());
}

// Cuts the stream at every length from 0 to one byte short of whole, so the end falls inside each
// field once, including the slave list, the display format and the bitmap.
TEST_F(RefusedStream, EveryTruncation)
{
    for (const QByteArray& whole : {mergedArea().bytes(), withPicture().bytes()})
        for (qsizetype length = 0; length < whole.size(); ++length) {
            // Names the length at which a failure happened, since the loop goes on after it.
            SCOPED_TRACE(length);
            expectRefused(whole.left(length));
        }
}

struct Damage {
    const char* name;
    QByteArray bytes;
};

// Each case gets a fresh grid with the two-cell template loaded, and the checks of the base class.
class DamagedStream : public RefusedStream, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStream, IsRefused) { expectRefused(GetParam().bytes); }

QByteArray slaveRefTo(std::int32_t line, std::int32_t cellIndex)
{
    TemplateBytes t = mergedArea();
    t.lines[0].cells[0].slaves[1] = {line, cellIndex};
    return t.bytes();
}

QByteArray ownerRefTo(std::int32_t line, std::int32_t cellIndex)
{
    TemplateBytes t = mergedArea();
    t.lines[2].cells[0].ownerLine = line;
    t.lines[2].cells[0].ownerCell = cellIndex;
    return t.bytes();
}

// The bytes go in as they are, with the picture flag set, so the reader has only the bitmap's
// header to judge them by.
QByteArray withBitmap(const QByteArray& bitmap)
{
    TemplateBytes t = twoCells();
    t.lines[0].cells[0].picture = bitmap;
    return t.bytes();
}

// Offset 55 is the line count and 59 the first line's cell count; 12 into a cell is its width. A
// text length of 2000 is below the 3001 case but beyond the 462-byte stream. In the bitmap, 10 is
// the pixel offset, 18 the width and 22 the height. With offset 60 the parts give 60 + 16 = 76
// instead of 70; a height of 100000 asks for 800000 bytes of rows; sides of 1 << 20 need 3 * 2^40
// bytes, far more than 32 bits hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStream,
    ::testing::Values(
        Damage{"NegativeLineCount", patched(twoCells().bytes(), 55, -1)},
        Damage{"HugeLineCount", patched(twoCells().bytes(), 55, 0x7FFFFFFF)},
        Damage{"MoreLinesThanBytes", patched(twoCells().bytes(), 55, 5000)},
        Damage{"ZeroCellCount", patched(twoCells().bytes(), 59, 0)},
        Damage{"HugeCellCount", patched(twoCells().bytes(), 59, 0x40000000)},
        Damage{"TextLongerThanLimit", patched(twoCells().bytes(), FirstCellOneLine + TextLengthInCell, 3001)},
        Damage{"TextLongerThanStream", patched(twoCells().bytes(), FirstCellOneLine + TextLengthInCell, 2000)},
        Damage{"NegativeTextLength", patched(twoCells().bytes(), FirstCellOneLine + TextLengthInCell, -5)},
        Damage{"NegativeWidth", patched(twoCells().bytes(), FirstCellOneLine + 12, -100)},
        Damage{"SlaveInMissingLine", slaveRefTo(7, 0)},
        Damage{"SlaveInMissingCell", slaveRefTo(2, 3)},
        Damage{"SlaveIsTheOwner", slaveRefTo(0, 0)},
        Damage{"SlaveListedTwice", slaveRefTo(1, 0)},
        Damage{"OwnerInMissingLine", ownerRefTo(9, 0)},
        Damage{"SlaveNamingNoOwner", ownerRefTo(-1, -1)},
        Damage{"SlaveNamingAnotherOwner", ownerRefTo(1, 0)},
        Damage{"BitmapWithoutHeader", withBitmap(QByteArray(70, 'B'))},
        Damage{"BitmapLongerThanStream", withBitmap(patched(twoByTwoBitmap(), 22, 100000))},
        Damage{"BitmapPartsDoNotAddUp", withBitmap(patched(twoByTwoBitmap(), 10, 60))},
        Damage{"BitmapHugeSides", withBitmap(patched(patched(twoByTwoBitmap(), 18, 1 << 20), 22, 1 << 20))}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls the reader directly, because the grid shows the same text for both kinds of refusal and
// only the exception tells them apart.
TEST(TemplateStream, BadMagicAndDamageAreToldApartWithEachReadersText)
{
    QByteArray bytes = twoCells().bytes();
    bytes[1] = 0x00;
    try {
        printing::readTemplate(bytes, nullptr);
        FAIL() << "a stream with a bad magic was read";
    } catch (const printing::TemplateFormatError& error) {
        EXPECT_EQ(error.refusal, printing::Refusal::BadMagic);
    }
    try {
        // Without its last byte the final paper field is incomplete, while the magic is still
        // good.
        printing::readTemplate(twoCells().bytes().chopped(1), nullptr);
        FAIL() << "a truncated stream was read";
    } catch (const printing::TemplateFormatError& error) {
        EXPECT_EQ(error.refusal, printing::Refusal::Damaged);
    }
    using printing::TemplateReader;
    EXPECT_EQ(printing::refusalMessage(TemplateReader::Grid), QStringLiteral("格式不正确"));
    EXPECT_EQ(printing::refusalMessage(TemplateReader::RunTimeStream), QStringLiteral("格式不正确..."));
    EXPECT_EQ(printing::refusalMessage(TemplateReader::RunTimeFile), QStringLiteral("打开报表错误"));
}

TEST(TemplateStream, BitmapImageOfPictureReadsBack)
{
    QImage picture(3, 2, QImage::Format_RGB888);
    picture.fill(QColor(10, 20, 30));
    // The last pixel of the bottom row gets its own colour, so swapped rows or columns would be
    // noticed.
    picture.setPixelColor(2, 1, QColor(200, 100, 50));
    const QByteArray image = printing::bitmapFileImage(picture);
    // The length worked out from the header must match the real size, as the template stores no
    // length beside the picture.
    EXPECT_EQ(printing::bitmapImageLength(image), image.size());
    const QImage back = QImage::fromData(image, "BMP");
    EXPECT_EQ(back.pixelColor(2, 1), QColor(200, 100, 50));
    EXPECT_EQ(back.pixelColor(0, 0), QColor(10, 20, 30));
}

} // namespace
