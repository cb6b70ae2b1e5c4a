// Cells and lines: the height a cell needs, its rectangles, merging and copying, measured
// with the fixed measurer (16-pixel lines, Latin characters 8 pixels wide, others 16).
#include "PrintingTest.h"

namespace {

struct HeightCase {
    const char* name;
    QString text;
    int width;
    int borderWidth; // top and bottom
    int expected;
};

class CellMinHeight : public ::testing::TestWithParam<HeightCase> {
protected:
    // Nothing refers to it by name: it has to exist while the cell setters run, since they measure
    // the text with it.
    FixedMeasurer measurer;
};

// MinHeight is read without a separate layout call, so the setters themselves keep it current. The
// cell has no slaves, hence the line requires exactly the cell's own minimum.
TEST_P(CellMinHeight, FollowsTextWidthAndBorders)
{
    const HeightCase& c = GetParam();
    TReportLine line;
    line.Cells.push_back(std::make_unique<TReportCell>());
    TReportCell& cell = *line.Cells.back();
    cell.SetLine(&line);
    cell.SetTopBorderWidth(c.borderWidth);
    cell.SetBottomBorderWidth(c.borderWidth);
    cell.SetCellText(c.text);
    cell.SetWidth(c.width);
    EXPECT_EQ(cell.MinHeight, c.expected);
    EXPECT_EQ(cell.RequiredLineHeight(), c.expected);
}

// Text is measured in the width less both 5-pixel margins, and the height is 16 per text line plus
// 2 plus both borders. Width 100 leaves 90: 26 Latin letters at 8 pixels go 11 to a row, so three
// rows and 48 + 4 = 52, while six Han characters need 96 and take two rows. Width 10 leaves no
// room at all and gives the height of a single line, whatever the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellMinHeight,
    ::testing::Values(
        HeightCase{"EmptyTextNeedsOneLineOfHan", QString(), 100, 1, 16 + 2 + 2},
        HeightCase{"OneLine", QStringLiteral("A"), 100, 1, 20},
        HeightCase{"ThickBorders", QStringLiteral("A"), 100, 2, 16 + 2 + 4},
        HeightCase{"CrLfInside", QStringLiteral("A\r\nB"), 100, 1, 32 + 4},
        HeightCase{"FinalCrLfAddsALine", QStringLiteral("A\r\n"), 100, 1, 32 + 4},
        HeightCase{"ChineseBreaksBetweenCharacters", QStringLiteral("汉汉汉汉汉汉"), 100, 1, 32 + 4},
        HeightCase{"LongLatinWordBreaksInside", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 100, 1, 48 + 4},
        HeightCase{"WidthFourBecomesTenAndBaseHeight", QStringLiteral("汉汉汉汉汉汉"), 4, 2, 2 + 18 + 2},
        HeightCase{"WidthOfTwiceTheMarginIsBaseHeight", QStringLiteral("ABCDEFGH"), 10, 1, 20}),
    [](const auto& info) { return std::string(info.param.name); });

// Ten is twice the text margin of 5. Smaller and negative widths are raised to it rather than
// refused.
TEST(ReportCell, SetWidthNeverGoesBelowTen)
{
    FixedMeasurer measurer;
    TReportCell cell;
    cell.SetWidth(4);
    EXPECT_EQ(cell.Width, 10);
    cell.SetWidth(-30);
    EXPECT_EQ(cell.Width, 10);
    cell.SetWidth(11);
    EXPECT_EQ(cell.Width, 11);
}

TEST(ReportCell, DefaultsAsCreated)
{
    const TReportCell cell;
    EXPECT_EQ(cell.TextMargin, 5);
    EXPECT_EQ(cell.IndexInLine, -1);
    EXPECT_EQ(cell.BackColor, 0xFFFFFFu);
    EXPECT_EQ(cell.VertAlign, 1);
    EXPECT_EQ(cell.Font.lfHeight, -16);
    EXPECT_EQ(cell.Font.lfCharSet, 1);
    EXPECT_EQ(cell.Font.faceName(), QStringLiteral("宋体"));
    EXPECT_EQ(cell.Height(), 0);
    EXPECT_EQ(cell.RequiredLineHeight(), 0);
}

// The limit is 3000 bytes and a Han character takes two, so 1600 of them are cut to 1500. The
// owner is then full: merging adds none of the other cell's text, yet that cell is emptied all the
// same.
TEST(ReportCell, TextIsHeldToTheLimitInGbkBytes)
{
    FixedMeasurer measurer;
    TReportCell cell;
    cell.SetCellText(QString(1600, QChar(0x6C49)));
    EXPECT_EQ(cell.Text.size(), 1500);
    TReportCell other;
    other.SetCellText(QString(2000, QLatin1Char('x')));
    cell.AddSlave(&other);
    EXPECT_EQ(cell.Text.size(), 1500);
    EXPECT_TRUE(other.Text.isEmpty());
    // Unlinks the pair while both exist; the slave is declared later and so is destroyed first.
    cell.RemoveAllSlaves();
}

struct RectCase {
    const char* name;
    int vertAlign;
    int shift;
};

// The parameter comes through WithParamInterface because PrintingTest already derives from Test,
// and TestWithParam would bring in a second Test base.
class CellRects : public PrintingTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(CellRects, TextSitsInTheCellByVerticalAlignment)
{
    grid->NewTable(1, 1);
    TReportCell* c = cell(0, 0);
    c->SetWidth(100);
    c->VertAlign = GetParam().vertAlign;
    grid->line(0)->SetDraggedHeight(40);
    grid->UpdateLines();
    EXPECT_EQ(c->CellRect, (PageRect{77, 77, 177, 117}));
    // The text is 16 high in a line of 40. Borders and padding take 4, which leaves 20 spare:
    // centred text moves down by 10, bottom text by 20. An alignment outside 0 to 2 is treated as
    // top.
    EXPECT_EQ(c->TextRect, (PageRect{83, 79 + GetParam().shift, 171, 95 + GetParam().shift}));
}

INSTANTIATE_TEST_SUITE_P(Aligns, CellRects,
                         ::testing::Values(RectCase{"Top", 0, 0}, RectCase{"Centre", 1, 10},
                                           RectCase{"Bottom", 2, 20}, RectCase{"OutOfRangeIsTop", 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintingTest, MergedTextGrowsTheLowestLineOfTheArea)
{
    grid->NewTable(1, 2);
    for (int l = 0; l < 2; ++l)
        cell(l, 0)->SetWidth(100);
    grid->SelectCell(cell(0, 0));
    grid->SelectCell(cell(1, 0));
    grid->CombineCells();
    TReportCell* owner = cell(0, 0);
    owner->SetCellText(QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6")); // six lines: 96 + 4 = 100
    grid->UpdateLines();
    EXPECT_EQ(owner->MergedTextHeight, 100);
    EXPECT_EQ(owner->MinHeight, 20);
    // The two lines offer 20 + 20 = 40 and the merged text needs 100, so the missing 60 goes to
    // the lowest slave. The owner keeps its single-line minimum, and the first line does not grow.
    EXPECT_EQ(cell(1, 0)->MinHeight, 20 + (100 - 40));
    EXPECT_EQ(grid->line(0)->Height(), 20);
    EXPECT_EQ(grid->line(1)->Height(), 80);
    EXPECT_EQ(owner->CellRect, (PageRect{77, 77, 177, 177}));
    // The owner's text rectangle is inset on the right by the margin alone.
    EXPECT_EQ(owner->TextRect, (PageRect{83, 79, 172, 175}));
}

TEST_F(PrintingTest, MergingJoinsTextsAndHandsSlavesOn)
{
    grid->NewTable(1, 3);
    cell(1, 0)->SetCellText(QStringLiteral("A"));
    cell(2, 0)->SetCellText(QStringLiteral("B"));
    // Merging from the bottom up gives the middle cell a slave of its own. When the top cell then
    // takes the middle one, that slave moves along, so ownership stays one level deep.
    cell(1, 0)->AddSlave(cell(2, 0));
    cell(0, 0)->AddSlave(cell(1, 0));
    EXPECT_EQ(cell(0, 0)->Text, QStringLiteral("AB"));
    EXPECT_TRUE(cell(1, 0)->Text.isEmpty());
    EXPECT_EQ(cell(0, 0)->SlaveCells, (std::vector<TReportCell*>{cell(1, 0), cell(2, 0)}));
    EXPECT_TRUE(cell(1, 0)->SlaveCells.empty());
    EXPECT_EQ(cell(2, 0)->OwnerCell, cell(0, 0));
    // Adding a cell that is already a slave must not list it twice.
    cell(0, 0)->AddSlave(cell(1, 0));
    EXPECT_EQ(cell(0, 0)->SlaveCount(), 2);
}

TEST_F(PrintingTest, CopyOfASlaveJoinsItsArea)
{
    grid->NewTable(1, 2);
    cell(0, 0)->AddSlave(cell(1, 0));
    cell(0, 0)->SetCellText(QStringLiteral("owner"));
    cell(0, 0)->DisplayFormat = QStringLiteral("0.0");
    TReportCell appended, inserted, plain;
    appended.CopyFrom(cell(1, 0), false);
    inserted.CopyFrom(cell(1, 0), true);
    plain.CopyFrom(cell(0, 0), false);
    // With true the copy goes ahead of the slave it was taken from, with false to the end of the
    // owner's list. A copy of the owner joins no area and takes the width but neither text nor
    // format.
    EXPECT_EQ(cell(0, 0)->SlaveCells, (std::vector<TReportCell*>{&inserted, cell(1, 0), &appended}));
    EXPECT_EQ(inserted.OwnerCell, cell(0, 0));
    EXPECT_EQ(plain.OwnerCell, nullptr);
    EXPECT_TRUE(plain.Text.isEmpty());
    EXPECT_TRUE(plain.DisplayFormat.isEmpty());
    EXPECT_EQ(plain.Width, cell(0, 0)->Width);
    EXPECT_EQ(plain.CellRect, PageRect{});
}

// 100 / 3 gives 33 for each cell and the last pixel is dropped, so the line ends at 10 + 99 = 109
// and not at 110.
TEST(ReportLine, BuildCellsDoesNotSpreadTheRemainder)
{
    FixedMeasurer measurer;
    TReportLine line;
    line.BuildCells(10, 3, 100);
    ASSERT_EQ(line.cellCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(line.cell(i)->Width, 33);
        EXPECT_EQ(line.cell(i)->Left, 10 + 33 * i);
    }
    line.UpdateHeightAndLefts();
    EXPECT_EQ(line.LineMinHeight, 20);
    EXPECT_EQ(line.CalcRect(), (PageRect{10, 0, 109, 20}));
}

} // namespace
