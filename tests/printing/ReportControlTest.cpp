// The grid control: page geometry, hit tests, selection by mouse, border drags, in-place
// editing and zoom, driven with synthetic mouse events.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "PrintingTest.h"

namespace {

class GridTest : public PrintingTest {
protected:
    // Builds the event as Qt would deliver it: a move has no causing button but reports the left
    // one as held, and a release reports none held. Without the held button a move could not be
    // told from plain hovering. sendEvent returns after the control has handled the event, so the
    // tests can check the state at once.
    void mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), grid->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, modifiers);
        QApplication::sendEvent(grid.get(), &event);
    }
    void click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, at, modifiers);
        mouse(QEvent::MouseButtonRelease, at, modifiers);
    }
    // The pointer jumps to its destination in a single move, so no intermediate positions are
    // seen.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, from, modifiers);
        mouse(QEvent::MouseMove, to, modifiers);
        mouse(QEvent::MouseButtonRelease, to, modifiers);
    }
    // Keeps the order of the pairs, and comparing vectors is order-sensitive, so the expectations
    // also fix the order of SelectedCells.
    std::vector<TReportCell*> cells(std::initializer_list<std::pair<int, int>> at) const
    {
        std::vector<TReportCell*> result;
        for (const auto& [l, c] : at)
            result.push_back(cell(l, c));
        return result;
    }
    // Three columns of 214 (lefts 77, 291, 505) in two lines of 20 (tops 77, 97).
    void threeByTwo() { grid->NewTable(3, 2); }
};

TEST_F(GridTest, NewControlMeasuresTheDefaultPage)
{
    EXPECT_EQ(grid->LeftMarginPx, 77);
    EXPECT_EQ(grid->RightMarginPx, 38);
    EXPECT_EQ(grid->TopMarginPx, 77);
    EXPECT_EQ(grid->BottomMarginPx, 58);
    EXPECT_EQ(grid->PageWidth, 758);
    EXPECT_EQ(grid->PageHeight, 1037);
    EXPECT_EQ(grid->size(), QSize(758, 1037));
    // The rectangle merely carries four millimetre values: left and top in its first point, right
    // and bottom in its second.
    EXPECT_EQ(grid->GetMargin(), QRect(QPoint(20, 20), QPoint(10, 15)));
}

TEST_F(GridTest, MarginsInMillimetresBecomePagePixels)
{
    grid->SetMargin(20, 20, 10, 15);
    EXPECT_EQ(grid->LeftMarginPx, 77);
    EXPECT_EQ(grid->TopMarginPx, 77);
    threeByTwo();
    // Setting the margins already in force left the pixels alone. Changing just the left one
    // recomputes all four, which is why the unchanged 20 mm top goes from 77 to 70, and it lays
    // the existing lines out again at the new origin.
    grid->SetMargin(25, 20, 10, 15);
    EXPECT_EQ(grid->LeftMarginPx, 90);
    EXPECT_EQ(grid->TopMarginPx, 70);
    EXPECT_EQ(grid->RightMarginPx, 36);
    EXPECT_EQ(grid->BottomMarginPx, 52);
    EXPECT_EQ(cell(1, 0)->Left, 90);
    EXPECT_EQ(grid->line(0)->LineTop, 70);
}

TEST_F(GridTest, PageFollowsThePrinterUntilASizeIsKept)
{
    TReportControl::setPrinterPageSource([] { return std::optional<QSize>(QSize(794, 1123)); });
    // Created after the source is installed, because a control takes its page size on
    // construction. The fixture's own grid was built without a printer.
    TReportControl withPrinter;
    EXPECT_EQ(withPrinter.PageWidth, 794);
    withPrinter.SetPageSize(600, 800);
    withPrinter.UpdatePageSize();
    EXPECT_EQ(withPrinter.PageWidth, 600);
    // Clearing the saved width alone releases the whole kept size: the height, too, comes from the
    // printer again.
    withPrinter.SavedPageWidth = 0;
    withPrinter.UpdatePageSize();
    EXPECT_EQ(withPrinter.PageHeight, 1123);
}

struct Hit {
    const char* name;
    QPoint at;
    int line, cell; // -1: none
};

class HitTest : public GridTest, public ::testing::WithParamInterface<Hit> {};

TEST_P(HitTest, FindsTheCellUnderThePoint)
{
    threeByTwo();
    const Hit& hit = GetParam();
    EXPECT_EQ(grid->CellAt(hit.at), hit.line < 0 ? nullptr : cell(hit.line, hit.cell));
}

// Cells include their left and top edges and exclude the right and bottom ones. The first column
// covers 77 to 290, so 291 is already the second; three columns end at 77 + 3 * 214 = 719, and two
// lines end at 77 + 40 = 117. Those last two positions are therefore outside the grid.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, HitTest,
    ::testing::Values(Hit{"TopLeftCorner", {77, 77}, 0, 0}, Hit{"LeftOfTheGrid", {76, 80}, -1, -1},
                      Hit{"LastPixelOfFirstCell", {290, 96}, 0, 0}, Hit{"RightEdgeBelongsToNext", {291, 80}, 0, 1},
                      Hit{"BottomEdgeBelongsToNextLine", {100, 97}, 1, 0}, Hit{"BelowTheLastLine", {100, 117}, -1, -1},
                      Hit{"RightOfTheLastCell", {719, 80}, -1, -1}, Hit{"AboveTheGrid", {100, 76}, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridTest, HitInsideAMergedAreaGivesItsOwner)
{
    threeByTwo();
    grid->SelectCell(cell(0, 0));
    grid->SelectCell(cell(1, 0));
    grid->CombineCells();
    // The point lies in the second line, from 97 to 117, whose first cell is now a slave.
    EXPECT_EQ(grid->CellAt({100, 110}), cell(0, 0));
}

TEST_F(GridTest, ClickShiftClickAndBand)
{
    threeByTwo();
    click({100, 85});
    EXPECT_EQ(grid->SelectedCells, cells({{0, 0}}));
    // Shift adds the clicked cell and not the range between: the cells (0, 1) and (1, 0) stay
    // unselected.
    click({400, 105}, Qt::ShiftModifier);
    EXPECT_EQ(grid->SelectedCells, cells({{0, 0}, {1, 1}}));
    EXPECT_EQ(grid->FocusCell, cell(1, 1));
    EXPECT_EQ(grid->LastSelectedCell, cell(1, 1));
    click({600, 85});
    EXPECT_EQ(grid->SelectedCells, cells({{0, 2}}));
    // A band from the first cell to the middle of the second line's second cell.
    drag({100, 85}, {400, 105});
    EXPECT_EQ(grid->SelectedCells, cells({{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    // Moving back within one tracking deselects what the band leaves.
    mouse(QEvent::MouseButtonPress, {100, 85});
    mouse(QEvent::MouseMove, {400, 105});
    mouse(QEvent::MouseMove, {100, 88});
    mouse(QEvent::MouseButtonRelease, {100, 88});
    EXPECT_EQ(grid->SelectedCells, cells({{0, 0}}));
    // Shift keeps the earlier selection while the band grows.
    drag({600, 105}, {620, 106}, Qt::ShiftModifier);
    EXPECT_EQ(grid->SelectedCells, cells({{0, 0}, {1, 2}}));
}

// 300 falls in the second column. In the first line that cell belongs to the dragged selection,
// which survives; in the second line it does not, and the cell under the pointer replaces the
// selection.
TEST_F(GridTest, RightClickKeepsASelectionItFallsIn)
{
    threeByTwo();
    drag({100, 85}, {400, 85});
    QContextMenuEvent inside(QContextMenuEvent::Mouse, QPoint(300, 85), grid->mapToGlobal(QPoint(300, 85)));
    QApplication::sendEvent(grid.get(), &inside);
    EXPECT_EQ(grid->SelectedCells, cells({{0, 0}, {0, 1}}));
    QContextMenuEvent outside(QContextMenuEvent::Mouse, QPoint(300, 105), grid->mapToGlobal(QPoint(300, 105)));
    QApplication::sendEvent(grid.get(), &outside);
    EXPECT_EQ(grid->SelectedCells, cells({{1, 1}}));
}

TEST_F(GridTest, ColumnBorderDragMovesEveryLineWhenNothingIsSelected)
{
    threeByTwo();
    // The press is 2 pixels short of the border at 291, near enough to grab it. The border then
    // goes to the pointer itself: 250 - 77 = 173 for the left cell and 505 - 250 = 255 for its
    // neighbour, while the third column stays where it was.
    drag({289, 85}, {250, 85});
    EXPECT_EQ(layoutOf(*grid), "173,255,214|173,255,214");
    EXPECT_EQ(cell(1, 1)->Left, 250);
    // The border stops 10 pixels from the cell's left.
    drag({248, 85}, {20, 85});
    EXPECT_EQ(cell(0, 0)->Width, 10);
}

TEST_F(GridTest, ColumnBorderDragWithSelectionMovesOnlyTheSelectedLines)
{
    threeByTwo();
    // Selecting a cell of the second line limits the drag to that line: 320 - 77 = 243 and 505 -
    // 320 = 185.
    click({100, 105});
    drag({289, 105}, {320, 105});
    EXPECT_EQ(layoutOf(*grid), "214,214,214|243,185,214");
}

TEST_F(GridTest, WidthDragBesideALowerMergedAreaChangesNothing)
{
    grid->NewTable(2, 2);
    grid->SelectCell(cell(0, 1));
    grid->SelectCell(cell(1, 1));
    grid->CombineCells();
    click({100, 85});
    // The selection confines the drag to the first line, where the border at 77 + 322 = 399 is
    // also the left edge of the merged area. Moving it there would part the owner's edge from that
    // of its slave below, so the drag is dropped as a whole.
    drag({397, 85}, {300, 85});
    EXPECT_EQ(layoutOf(*grid), "322,322+1|322,322^");
}

TEST_F(GridTest, LineHeightDragSetsTheDraggedHeight)
{
    threeByTwo();
    // The new height runs from the line's top to the pointer, 140 - 77 = 63, and the line below
    // follows.
    drag({100, 95}, {100, 140});
    EXPECT_EQ(grid->line(0)->DraggedHeight, 63);
    EXPECT_EQ(grid->line(1)->LineTop, 140);
    // At the bottom-right corner the bottom edge wins.
    drag({289, 158}, {289, 170});
    EXPECT_EQ(grid->line(1)->DraggedHeight, 30);
    EXPECT_EQ(layoutOf(*grid), "214,214,214|214,214,214");
    // No higher than the line's top + 5.
    drag({100, 138}, {100, 0});
    EXPECT_EQ(grid->line(0)->DraggedHeight, 5);
}

TEST_F(GridTest, BottomDragOfAMergedAreaSetsItsLowestLine)
{
    threeByTwo();
    grid->SelectCell(cell(0, 0));
    grid->SelectCell(cell(1, 0));
    grid->CombineCells();
    // The area spans 77 to 117, so its bottom edge is that of the second line, whose top is 97:
    // 160 - 97 = 63. The owner's line keeps 0, meaning that no height was dragged.
    drag({100, 115}, {100, 160});
    EXPECT_EQ(grid->line(0)->DraggedHeight, 0);
    EXPECT_EQ(grid->line(1)->DraggedHeight, 63);
}

TEST_F(GridTest, ZoomedClickOnlyReturnsTo100)
{
    threeByTwo();
    grid->SetScale(80);
    // Scaled sizes are rounded, not cut: 606.4 becomes 606 and 829.6 becomes 830.
    EXPECT_EQ(grid->size(), QSize(606, 830));
    // At 80 percent this point shows page position (125, 87), inside the first cell. That nothing
    // is selected means the click was used up by the return to 100.
    click({100, 70});
    EXPECT_EQ(grid->Scale, 100);
    EXPECT_EQ(grid->size(), QSize(758, 1037));
    EXPECT_TRUE(grid->SelectedCells.empty());
    grid->SetScale(0);
    EXPECT_EQ(grid->Scale, 10);
}

TEST_F(GridTest, InPlaceEditorFollowsTypingUpToTheLimit)
{
    threeByTwo();
    QTest::mouseDClick(grid.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 85));
    ASSERT_NE(grid->editor(), nullptr);
    EXPECT_EQ(grid->EditCell, cell(0, 0));
    // Over the cell's text rectangle, as wide as the text is measured.
    EXPECT_EQ(grid->editor()->geometry(), QRect(82, 79, 204, 16));
    // Setting the text reaches the cell at once, without ending the edit. The editor's line feed
    // is stored as CR LF, and the second text line raises the line to 32 + 4 = 36, which the
    // editor's geometry follows.
    grid->editor()->setPlainText(QStringLiteral("A\nB"));
    EXPECT_EQ(cell(0, 0)->Text, QStringLiteral("A\r\nB"));
    EXPECT_EQ(grid->line(0)->Height(), 36);
    EXPECT_EQ(grid->editor()->geometry(), QRect(82, 79, 204, 32));
    // The limit counts bytes, not characters: 1500 Han characters or 3000 Latin ones fill it. The
    // excess is taken out of the editor too, so what is shown and what is stored agree.
    grid->editor()->setPlainText(QString(1501, QChar(0x6C49)));
    EXPECT_EQ(cell(0, 0)->Text.size(), 1500);
    EXPECT_EQ(grid->editor()->toPlainText().size(), 1500);
    grid->editor()->setPlainText(QString(3001, QLatin1Char('x')));
    EXPECT_EQ(cell(0, 0)->Text.size(), 3000);
    grid->editor()->setPlainText(QStringLiteral("done"));
    click({400, 85});
    EXPECT_EQ(grid->editor(), nullptr);
    EXPECT_EQ(grid->EditCell, nullptr);
    EXPECT_EQ(cell(0, 0)->Text, QStringLiteral("done"));
}

// The editor shows a lone line feed and a no-break space as it can; left as it came, the cell
// keeps its own text and the owner hears of no change. A text that differs is told once, when
// the edit ends.
TEST_F(GridTest, InPlaceEditorLeftAsItCameChangesNothing)
{
    threeByTwo();
    // Read back from the editor, this text would differ although nobody typed: the line feed would
    // be stored as CR LF, and Qt returns a no-break space as a plain one.
    const QString held = QStringLiteral("A\nB\u00A0C");
    cell(0, 0)->SetCellText(held);
    grid->UpdateLines();
    // Set up after the text is placed, so the preparation itself is not counted.
    QSignalSpy changed(grid.get(), &TReportControl::userChanged);
    QTest::mouseDClick(grid.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 85));
    ASSERT_NE(grid->editor(), nullptr);
    click({400, 85});
    EXPECT_EQ(cell(0, 0)->Text, held);
    EXPECT_EQ(changed.count(), 0);
    QTest::mouseDClick(grid.get(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 85));
    QTest::keyClicks(grid->editor(), QStringLiteral("xy"));
    click({100, 85});
    EXPECT_EQ(cell(0, 1)->Text, QStringLiteral("xy"));
    // Two keystrokes changed the cell twice, but the signal comes once, when the click elsewhere
    // closes the editor.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(GridTest, TooNarrowCellIsNotEditedInPlace)
{
    threeByTwo();
    // A width of 10 is used up by the two margins of 5, leaving an editor no width. The
    // double-click at 80 still hits the cell, which now covers 77 to 87, so the refusal comes from
    // its width and not from a miss.
    cell(0, 0)->SetWidth(10);
    grid->UpdateLines();
    QTest::mouseDClick(grid.get(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 85));
    EXPECT_EQ(grid->editor(), nullptr);
    EXPECT_FALSE(grid->BeginCellEdit(cell(0, 0)));
    EXPECT_TRUE(grid->BeginCellEdit(cell(0, 1)));
}

TEST_F(GridTest, FocusAndLastSelectedCellAreClearedWhenTheirCellGoes)
{
    const std::vector<std::pair<const char*, std::function<void(TReportControl&)>>> removals = {
        {"DeleteCell", [](TReportControl& g) { g.DeleteCell(); }},
        {"DeleteLine", [](TReportControl& g) { g.DeleteLine(); }},
        {"ClearTable", [](TReportControl& g) { g.ClearTable(); }},
        {"CombineCells", [](TReportControl& g) { g.SelectCell(g.line(0)->cell(0)); g.CombineCells(); }},
    };
    for (const auto& [name, remove] : removals) {
        SCOPED_TRACE(name);
        grid->ClearTable();
        threeByTwo();
        grid->SelectCell(cell(0, 1));
        ASSERT_EQ(grid->FocusCell, cell(0, 1));
        // An open editor holds a further pointer to the cell, so each removal must end the edit as
        // well.
        grid->BeginCellEdit(cell(0, 1));
        // Kept for comparing addresses; after the removal it must not be dereferenced.
        const TReportCell* gone = cell(0, 1);
        remove(*grid);
        // Either cleared or a cell still in the grid (combining selects its owner).
        for (const TReportCell* left : {grid->FocusCell, grid->LastSelectedCell}) {
            EXPECT_NE(left, gone);
            // A remaining pointer must lead to a line that still lists the cell, which a stale one
            // to a removed cell would not.
            EXPECT_TRUE(!left || (left->Line && left->Line->indexOf(left) >= 0));
        }
        EXPECT_EQ(grid->EditCell, nullptr);
    }
    // Loading replaces the cells as well, so something is selected first to give it a selection
    // and a focus to drop.
    grid->SelectCell(cell(0, 0));
    const QByteArray bytes = save();
    ASSERT_TRUE(load(bytes));
    EXPECT_EQ(grid->FocusCell, nullptr);
    EXPECT_TRUE(grid->SelectedCells.empty());
}

} // namespace
