// The designer's five cell dialogs, driven headless: captions, defaults, limits, and what
// OK hands to the grid.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "PrintingTest.h"
#include "platform/db/Error.h"
#include "printing/Border.h"
#include "printing/Color.h"
#include "printing/NewDialog.h"
#include "printing/diagonal.h"
#include "printing/vsplit.h"

namespace {

// Shows the dialog without blocking, presses the key, and answers how it closed.
int closeWith(QDialog& dialog, Qt::Key key)
{
    // open() returns at once, where exec() would wait in its own event loop and the key would
    // never be sent. It also sets the result back, so the same dialog can be shown and closed
    // again.
    dialog.open();
    QTest::keyClick(&dialog, key);
    return dialog.result();
}

TEST_F(PrintingTest, DialogsHaveTheirCaptionsAndButtons)
{
    TfrmNewTable newTable;
    TBorderForm border;
    TDiagonalForm diagonal;
    TColorForm colour;
    TVSplitForm split;
    const std::vector<std::pair<QDialog*, QString>> dialogsAndCaptions = {
        {&newTable, QStringLiteral("请输入表格的行列的数目")}, {&border, QStringLiteral("边框线")},
        {&diagonal, QStringLiteral("斜线设置")},               {&colour, QStringLiteral("颜色设置")},
        {&split, QStringLiteral("横向拆分单元格")}};
    for (const auto& [dialog, caption] : dialogsAndCaptions) {
        SCOPED_TRACE(caption.toStdString());
        EXPECT_EQ(dialog->windowTitle(), caption);
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"));
        auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("CancelBtn"));
        ASSERT_TRUE(ok && cancel);
        EXPECT_EQ(ok->text(), QStringLiteral("确定"));
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
        EXPECT_EQ(closeWith(*dialog, Qt::Key_Escape), QDialog::Rejected);
    }
    // The second showing of a dialog that was just cancelled. Return in the dialog presses its
    // default button, which is OK.
    EXPECT_EQ(closeWith(split, Qt::Key_Return), QDialog::Accepted);
}

TEST_F(PrintingTest, NewTableDialogTakesDigitsOnly)
{
    TfrmNewTable dialog;
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("6"));
    dialog.Edit1->clear();
    // Letters and signs are dropped as they are typed, so "3" is left. Backspace must still get
    // through the filter for the next step to turn it into "2".
    QTest::keyClicks(dialog.Edit1, QStringLiteral("a3-b.x"));
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("3"));
    QTest::keyClick(dialog.Edit1, Qt::Key_Backspace);
    QTest::keyClicks(dialog.Edit1, QStringLiteral("2"));
    dialog.Apply(*grid);
    // Two rows of six columns: the first field gives the rows, and the second still holds its
    // default of 6. A bar separates the rows.
    EXPECT_EQ(layoutOf(*grid), "107,107,107,107,107,107|107,107,107,107,107,107");

    // Starts from an empty grid, so the count of 0 below shows that an empty field makes Apply
    // throw before it has added a line.
    grid->ClearTable();
    dialog.Edit2->clear();
    EXPECT_THROW(dialog.Apply(*grid), db::Error);
    EXPECT_EQ(grid->lineCount(), 0);
}

TEST_F(PrintingTest, BorderDialogShowsTheFocusCellAndAppliesToAll)
{
    grid->NewTable(2, 1);
    cell(0, 0)->SetLeftBorder(0);
    cell(0, 0)->SetBottomBorderWidth(3);
    cell(0, 0)->SetTopBorderWidth(2);
    grid->SelectCell(cell(0, 1));
    // The cell selected last becomes the focus cell, and TakeFrom reads that one. Both cells stay
    // selected, so Apply reaches both.
    grid->SelectCell(cell(0, 0));
    TBorderForm dialog;
    // A new dialog knows nothing of the grid: its widths start at 1 and its lines are ticked until
    // TakeFrom is called.
    for (QSpinBox* width : {dialog.SpinEdit1, dialog.SpinEdit2, dialog.SpinEdit3, dialog.SpinEdit4}) {
        EXPECT_EQ(width->minimum(), 1);
        EXPECT_EQ(width->maximum(), 2);
        EXPECT_EQ(width->value(), 1);
    }
    EXPECT_TRUE(dialog.LeftLine->isChecked());
    dialog.TakeFrom(*grid->FocusCell);
    EXPECT_FALSE(dialog.LeftLine->isChecked());
    EXPECT_TRUE(dialog.TopLine->isChecked());
    EXPECT_EQ(dialog.SpinEdit2->value(), 2);
    EXPECT_EQ(dialog.SpinEdit4->value(), 2); // 3 shown held to the range
    // One button clears the lines and the other sets them. Neither touches the widths, so the top
    // width is still 2 afterwards.
    dialog.SpeedButton2->click();
    EXPECT_FALSE(dialog.TopLine->isChecked() || dialog.RightLine->isChecked() || dialog.BottomLine->isChecked());
    dialog.SpeedButton1->click();
    EXPECT_TRUE(dialog.LeftLine->isChecked() && dialog.BottomLine->isChecked());
    EXPECT_EQ(dialog.SpinEdit2->value(), 2);
    dialog.RightLine->setChecked(false);
    dialog.Apply(*grid);
    // The dialog's state replaces that of both selected cells. The first cell's left line is back,
    // its right line is gone, and its bottom width of 3 has become 2 because the dialog could hold
    // no more.
    for (const TReportCell* c : {cell(0, 0), cell(0, 1)}) {
        EXPECT_EQ(c->LeftBorder, 1);
        EXPECT_EQ(c->RightBorder, 0);
        EXPECT_EQ(c->TopBorderWidth, 2);
        EXPECT_EQ(c->BottomBorderWidth, 2);
    }
}

TEST_F(PrintingTest, DiagonalDialogGivesItsBits)
{
    grid->NewTable(1, 1);
    cell(0, 0)->DiagonalLines = 0x3;
    grid->SelectCell(cell(0, 0));
    TDiagonalForm dialog;
    EXPECT_EQ(dialog.GroupBox1->title(), QStringLiteral("斜线"));
    // The dialog does not read the cell's lines: it starts with none ticked although the cell has
    // 0x3, so applying it untouched removes them.
    EXPECT_EQ(dialog.Lines(), 0);
    dialog.Apply(*grid);
    EXPECT_EQ(cell(0, 0)->DiagonalLines, 0);
    const std::vector<std::pair<QCheckBox*, int>> bits = {
        {dialog.LeftDiagonal1, 1},    {dialog.LeftDiagonal2, 2},    {dialog.LeftDiagonal3, 4},
        {dialog.RightDiagonal1, 256}, {dialog.RightDiagonal2, 512}, {dialog.RightDiagonal3, 1024}};
    // One box is ticked at a time, so Lines() has to equal that box's bit alone. The left
    // diagonals use bits 0 to 2 and the right ones bits 8 to 10, so the two sets combine without
    // overlap.
    for (const auto& [box, bit] : bits) {
        box->setChecked(true);
        EXPECT_EQ(dialog.Lines(), bit) << box->text().toStdString();
        box->setChecked(false);
    }
    EXPECT_EQ(dialog.RightDiagonal3->text(), QStringLiteral("右斜线3"));
}

TEST_F(PrintingTest, ColourDialogAppliesTheSamplesPair)
{
    grid->NewTable(2, 1);
    cell(0, 0)->BackColor = 0x123456;
    grid->SelectCell(cell(0, 0));
    grid->SelectCell(cell(0, 1));
    TColorForm dialog;
    EXPECT_EQ(dialog.Panel1->text(), QStringLiteral("颜色设置"));
    // Applied before any colour is picked, the dialog gives white and the window text colour,
    // replacing the cell's 0x123456.
    dialog.Apply(*grid);
    EXPECT_EQ(cell(0, 0)->BackColor, 0xFFFFFFu);
    EXPECT_EQ(cell(0, 1)->TextColor, ColourWindowText);

    // Each answer is queued just before the click that uses it. The first button sets the text
    // colour and the second the background; the empty answer plays a cancelled colour dialog, and
    // the next click can still pick a colour.
    dialogs.answerColour(QColor(255, 0, 0));
    dialog.SpeedButton1->click();
    dialogs.answerColour(std::nullopt);
    dialog.SpeedButton2->click();
    dialogs.answerColour(QColor(0, 0, 255));
    dialog.SpeedButton2->click();
    EXPECT_EQ(dialog.Panel1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(dialog.Panel1->palette().color(QPalette::Window), QColor(0, 0, 255));
    dialog.Apply(*grid);
    // Cells hold colours with the blue byte first, so red (255, 0, 0) is stored as 0x0000FF and
    // blue as 0xFF0000.
    EXPECT_EQ(cell(0, 1)->TextColor, 0x0000FFu);
    EXPECT_EQ(cell(0, 1)->BackColor, 0xFF0000u);
}

TEST_F(PrintingTest, VSplitDialogOffersTwoToFifty)
{
    grid->NewTable(1, 1);
    grid->SelectCell(cell(0, 0));
    TVSplitForm dialog;
    EXPECT_EQ(dialog.GroupBox1->title(), QStringLiteral("拆分个数"));
    EXPECT_EQ(dialog.VSplitCount->value(), 2);
    // Values outside the range are pulled to its nearer end and not refused: 60 becomes 50, and 1
    // becomes 2.
    dialog.VSplitCount->setValue(60);
    EXPECT_EQ(dialog.VSplitCount->value(), 50);
    dialog.VSplitCount->setValue(1);
    EXPECT_EQ(dialog.VSplitCount->value(), 2);
    dialog.VSplitCount->setValue(3);
    dialog.Apply(*grid);
    // The three parts add up to 643. That does not divide by three, so the middle part takes the
    // odd unit: 214 + 215 + 214.
    EXPECT_EQ(layoutOf(*grid), "214,215,214");
}

} // namespace
