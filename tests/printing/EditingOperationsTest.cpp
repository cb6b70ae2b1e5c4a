// The grid's editing operations as one table: a table made with NewTable, cells selected,
// one operation, and the widths of every line afterwards ("w,w|w"; "+n" an owner of n
// slaves, "^" a slave).
#include <QTemporaryDir>
#include <functional>

#include "platform/db/Error.h"

#include "PrintingTest.h"

namespace {

using Steps = std::function<void(TReportControl&)>;

// One row of the table. The pairs in selected are {line, column}, counted from 0, and are selected
// after NewTable and before run. A row that must select in another order leaves the list empty and
// selects inside run.
struct Operation {
    const char* name;
    int columns, lines;
    std::vector<std::pair<int, int>> selected;
    Steps run;
    std::string expected;
};

// Adds to the selection and clears nothing, so an owner left selected by CombineCells stays in it.
void select(TReportControl& grid, std::initializer_list<std::pair<int, int>> cells)
{
    for (const auto& [l, c] : cells)
        grid.SelectCell(grid.line(l)->cell(c));
}

// Owner of the first column's two cells, then the operation.
Steps afterMergingFirstColumn(Steps then)
{
    // The next step is captured by value, since the returned function runs long after this call
    // has ended. CombineCells leaves the owner, cell (0, 0), selected, so the next step starts
    // from that selection unless it clears it.
    return [then](TReportControl& grid) {
        grid.ClearSelection();
        select(grid, {{0, 0}, {1, 0}});
        grid.CombineCells();
        then(grid);
    };
}

// UpdateLines follows SetWidth so that the cells to the right move too: with a first cell of 100
// the second has to start at 77 + 100 = 177, which the test checks after the layout.
void widthOfFirstCell(TReportControl& grid, int width)
{
    grid.line(0)->cell(0)->SetWidth(width);
    grid.UpdateLines();
}

class EditingOperation : public PrintingTest, public ::testing::WithParamInterface<Operation> {};

TEST_P(EditingOperation, GivesTheLayout)
{
    const Operation& op = GetParam();
    grid->NewTable(op.columns, op.lines);
    for (const auto& [l, c] : op.selected)
        grid->SelectCell(cell(l, c));
    op.run(*grid);
    EXPECT_EQ(layoutOf(*grid), op.expected);
    // Holds for the refused operations as well: they are recognised by an unchanged layout, with
    // no message shown.
    EXPECT_TRUE(dialogs.calls().empty());
    // The grid is consistent: indices and lefts follow the order, lines touch.
    for (int l = 0; l < grid->lineCount(); ++l) {
        const TReportLine* line = grid->line(l);
        EXPECT_EQ(line->LineIndex, l);
        EXPECT_EQ(line->LineTop, l == 0 ? 77 : grid->line(l - 1)->LineTop + grid->line(l - 1)->Height());
        for (int c = 0; c < line->cellCount(); ++c) {
            EXPECT_EQ(line->cell(c)->IndexInLine, c);
            EXPECT_EQ(line->cell(c)->Left, c == 0 ? 77 : line->cell(c - 1)->Left + line->cell(c - 1)->Width);
        }
    }
}

// For the row that checks what NewTable alone produces.
const auto nothing = [](TReportControl&) {};

// A line is 643 pixels wide: 643 / 3 gives cells of 214, and 643 / 2 = 321.5 is rounded to 322, so
// two halves combine to 644. VSplitCell gives each part width / parts and the remainder to the
// second part: 100 in 3 is 33,34,33. Asked for 50 parts of 100 it makes 100 / 12 = 8, and the
// second is 100 - 7 * 12 = 16. The last argument names each test after its row, so names must be
// unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, EditingOperation,
    ::testing::Values(
        Operation{"NewTable", 3, 2, {}, nothing, "214,214,214|214,214,214"},
        Operation{"AddLineWithNothingSelected", 2, 1, {}, [](auto& g) { g.AddLine(); }, "322,322|322,322"},
        Operation{"AddLineWithOneSelected", 2, 1, {{0, 1}}, [](auto& g) { g.AddLine(); }, "322,322|322,322"},
        Operation{"AddLineWithTwoSelectedDoesNothing", 2, 1, {{0, 0}, {0, 1}}, [](auto& g) { g.AddLine(); },
                  "322,322"},
        Operation{"AddLineGrowsAMergedAreaOnTheLastLine", 1, 2, {},
                  afterMergingFirstColumn([](auto& g) { g.ClearSelection(); g.AddLine(); }), "643+2|643^|643^"},
        Operation{"InsertLineAboveAMergedAreaIsPlain", 1, 2, {},
                  afterMergingFirstColumn([](auto& g) { g.InsertLine(); }), "643|643+1|643^"},
        Operation{"InsertLineInsideAMergedAreaJoinsIt", 1, 2, {},
                  afterMergingFirstColumn([](auto& g) {
                      g.ClearSelection();
                      select(g, {{1, 0}});
                      g.InsertLine();
                  }),
                  "643+2|643^|643^"},
        Operation{"DeleteLine", 2, 3, {{1, 1}}, [](auto& g) { g.DeleteLine(); }, "322,322|322,322"},
        Operation{"DeleteLineOfAMergedAreaFreesItsSlaves", 1, 3, {},
                  afterMergingFirstColumn([](auto& g) { g.DeleteLine(); }), "643|643"},
        Operation{"AddCellCopiesTheLastCell", 2, 1, {{0, 0}},
                  [](auto& g) { widthOfFirstCell(g, 100); g.AddCell(); }, "100,322,322"},
        Operation{"InsertCellCopiesTheSelectedCell", 2, 1, {{0, 0}},
                  [](auto& g) { widthOfFirstCell(g, 100); g.InsertCell(); }, "100,100,322"},
        Operation{"AddCellWithTwoSelectedDoesNothing", 2, 1, {{0, 0}, {0, 1}}, [](auto& g) { g.AddCell(); },
                  "322,322"},
        Operation{"DeleteCellClosesTheGap", 3, 1, {{0, 1}}, [](auto& g) { g.DeleteCell(); }, "214,214"},
        Operation{"DeletingTheOnlyCellRemovesItsLine", 1, 3, {{1, 0}}, [](auto& g) { g.DeleteCell(); }, "643|643"},
        Operation{"DeleteCellTakesTheSlavesAlong", 1, 3, {},
                  afterMergingFirstColumn([](auto& g) { g.DeleteCell(); }), "643"},
        Operation{"CombineWithinALine", 2, 1, {{0, 0}, {0, 1}}, [](auto& g) { g.CombineCells(); }, "644"},
        Operation{"CombineAcrossTwoLines", 2, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, [](auto& g) { g.CombineCells(); },
                  "644+1|644^"},
        Operation{"CombineAcrossThreeLinesTakesOverAnArea", 1, 3, {},
                  afterMergingFirstColumn([](auto& g) { select(g, {{2, 0}}); g.CombineCells(); }), "643+2|643^|643^"},
        Operation{"CombineOfDifferentExtentsDoesNothing", 3, 2, {{0, 0}, {0, 1}, {1, 0}},
                  [](auto& g) { g.CombineCells(); }, "214,214,214|214,214,214"},
        Operation{"CombineOfLinesApartIsRefused", 1, 3, {{0, 0}, {2, 0}}, [](auto& g) { g.CombineCells(); },
                  "643|643|643"},
        Operation{"CombineOfCellsApartIsRefused", 3, 1, {{0, 0}, {0, 2}}, [](auto& g) { g.CombineCells(); },
                  "214,214,214"},
        Operation{"CombineOfOneCellDoesNothing", 2, 1, {{0, 0}}, [](auto& g) { g.CombineCells(); }, "322,322"},
        Operation{"SplitKeepsTheWidths", 2, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
                  [](auto& g) { g.CombineCells(); g.SplitCell(); }, "644|644"},
        Operation{"SplitOfAPlainCellDoesNothing", 2, 1, {{0, 0}}, [](auto& g) { g.SplitCell(); }, "322,322"},
        Operation{"VSplitIntoThree", 1, 1, {{0, 0}}, [](auto& g) { widthOfFirstCell(g, 100); g.VSplitCell(3); },
                  "33,34,33"},
        Operation{"VSplitAtMostOnePartPer12Pixels", 1, 1, {{0, 0}},
                  [](auto& g) { widthOfFirstCell(g, 100); g.VSplitCell(50); }, "12,16,12,12,12,12,12,12"},
        Operation{"VSplitOfAMiddleCell", 3, 1, {{0, 1}}, [](auto& g) { g.VSplitCell(2); }, "214,107,107,214"},
        Operation{"VSplitOfAMergedAreaMakesMergedColumns", 1, 2, {},
                  afterMergingFirstColumn([](auto& g) { g.VSplitCell(2); }), "321+1,322+1|321^,322^"},
        Operation{"VSplitBelowOnePartDoesNothing", 1, 1, {{0, 0}}, [](auto& g) { g.VSplitCell(0); }, "643"}),
    [](const auto& info) { return std::string(info.param.name); });

// The second NewTable must be refused because the grid already holds a table: one warning appears
// and the 3 x 2 layout stays as it was, not replaced by the 1 x 1 asked for.
TEST_F(PrintingTest, NewTableWidthsAndRefusalOnAFullGrid)
{
    grid->NewTable(3, 2);
    EXPECT_EQ(cell(1, 2)->Left, 77 + 2 * 214);
    grid->NewTable(1, 1);
    // An ASSERT, since the checks below read the last call and need one to exist.
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("警告"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("关闭正在编辑的报表后，才能建立新表格。"));
    EXPECT_EQ(dialogs.last().icon, ui::Dialogs::Icon::Warning);
    EXPECT_EQ(layoutOf(*grid), "214,214,214|214,214,214");
}

TEST_F(PrintingTest, CombinedTextsJoinInTheOwner)
{
    grid->NewTable(1, 2);
    cell(0, 0)->SetCellText(QStringLiteral("A"));
    cell(1, 0)->SetCellText(QStringLiteral("B"));
    grid->SelectCell(cell(0, 0));
    grid->SelectCell(cell(1, 0));
    grid->CombineCells();
    EXPECT_EQ(cell(0, 0)->Text, QStringLiteral("AB"));
    EXPECT_TRUE(cell(1, 0)->Text.isEmpty());
    // The selection shrinks to the owner, which is why SplitCell below can work without selecting
    // again. Splitting does not undo the joining of texts: the owner keeps "AB" and the freed cell
    // stays empty.
    EXPECT_EQ(grid->SelectedCells, std::vector<TReportCell*>{cell(0, 0)});
    grid->SplitCell();
    EXPECT_EQ(cell(0, 0)->Text, QStringLiteral("AB"));
    EXPECT_TRUE(cell(1, 0)->Text.isEmpty());
}

TEST_F(PrintingTest, FormatSettersReachEverySelectedCell)
{
    grid->NewTable(2, 2);
    grid->SelectCell(cell(0, 0));
    grid->SelectCell(cell(1, 1));
    grid->SetCellDiagonal(DiagonalTopLeftToBottomRight | DiagonalTopRightToBottomLeft);
    // The two diagonals are separate bits, so both can be set at once.
    EXPECT_EQ(cell(1, 1)->DiagonalLines, 0x101);
    EXPECT_EQ(grid->line(0)->Height(), 20); // diagonals change no height
    printing::LogFont big = printing::LogFont::cellDefault();
    big.lfHeight = -30;
    grid->SetCellFont(big);
    // A line is as high as its tallest cell. The unselected cell (0, 1) keeps its font of 16 and
    // would need 20, but the font of 30 beside it asks for 34.
    EXPECT_EQ(grid->line(0)->Height(), 30 + 4);
    EXPECT_EQ(cell(0, 1)->Font.lfHeight, -16);
    grid->SetCellBorder(0, 1, 1, 1, 1, 2, 2, 2);
    EXPECT_EQ(cell(0, 0)->LeftBorder, 0);
    EXPECT_EQ(cell(1, 1)->BottomBorderWidth, 2);
    // Borders of width 2 instead of the default add 2 pixels to the 34 from before.
    EXPECT_EQ(grid->line(0)->Height(), 30 + 2 + 4);
    grid->SetCellColors(0x0000FF, 0x00FF00);
    EXPECT_EQ(cell(1, 1)->TextColor, 0x0000FFu);
    EXPECT_EQ(cell(1, 1)->BackColor, 0x00FF00u);
    grid->SetCellAlign(2, 0);
    EXPECT_EQ(cell(0, 0)->HorzAlign, 2);
    EXPECT_EQ(cell(0, 0)->VertAlign, 0);
    grid->SetCellDispFormat(QStringLiteral("0,.00"));
    grid->SetSelectedCellsText(QStringLiteral("{档案编号}"));
    EXPECT_EQ(cell(1, 1)->DisplayFormat, QStringLiteral("0,.00"));
    EXPECT_EQ(cell(1, 1)->Text, QStringLiteral("{档案编号}"));
    EXPECT_TRUE(cell(0, 1)->Text.isEmpty());
}

TEST_F(PrintingTest, CellPictureLoadsAndClears)
{
    grid->NewTable(1, 1);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("p.png"));
    QImage image(4, 3, QImage::Format_ARGB32);
    // One red pixel on a transparent ground shows both halves of the loading: colours are kept,
    // and what was transparent comes back white.
    image.fill(Qt::transparent);
    image.setPixelColor(1, 1, Qt::red);
    ASSERT_TRUE(image.save(path));
    grid->LoadCellPicture(cell(0, 0), path);
    EXPECT_EQ(cell(0, 0)->HasPicture, 1);
    EXPECT_EQ(grid->GetCellPicture(cell(0, 0)).pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(grid->GetCellPicture(cell(0, 0)).pixelColor(0, 0), QColor(Qt::white));
    // A failed load throws before the cell is touched, so the earlier picture is still there
    // afterwards.
    EXPECT_THROW(grid->LoadCellPicture(cell(0, 0), folder.filePath(QStringLiteral("none.bmp"))), db::Error);
    EXPECT_EQ(cell(0, 0)->HasPicture, 1);
    grid->ClearCellPicture(cell(0, 0));
    EXPECT_EQ(cell(0, 0)->HasPicture, 0);
    EXPECT_TRUE(grid->GetCellPicture(cell(0, 0)).isNull());
}

} // namespace
