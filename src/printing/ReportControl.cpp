// Cells, lines and the grid control of report templates.
#include "ReportControl.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

#include "platform/db/Error.h"
#include "platform/db/GbkCodec.h"
#include "platform/ui/Colour.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guarded.h"
#include "printing/TemplateStream.h"

using printing::LogFont;
using printing::TextMeasurer;

namespace {

// Trunc(x + 0.5), the rounding the page arithmetic uses throughout.
int roundUp(double value) { return int(std::trunc(value + 0.5)); }

// Compares addresses, not contents, so the pointer may be null or belong to a cell that is just
// being destroyed.
template <typename T> bool contains(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Removes each occurrence of the pointer and does nothing when it is absent; the item itself is
// not deleted.
template <typename T> void erase(std::vector<T*>& list, const T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Screen resolution every template is laid out at.
constexpr int LogicalDpi = 96;
// The page without a printer (A4 at 96 dpi, less the printable-area margins).
constexpr int DefaultPageWidth = 758;
constexpr int DefaultPageHeight = 1037;
// Pixels per millimetre of the default page: 758 / 210 and 1037 / 297.
using printing::PixelsPerMmX;
using printing::PixelsPerMmY;
// How near a border the pointer must be to drag it.
constexpr int BorderHotZone = 3;
// Smallest cell a part of a vertical split may get, about.
constexpr int SplitPartWidth = 12;
// The tallest text a cell is measured to.
constexpr int MaxTextHeight = 65535;

const QColor GuideColour(192, 192, 192);
const QColor CornerMarkColour(128, 128, 128);
constexpr int CornerMarkLength = 25;

// One source for the whole process, shared by the grid controls. While it is set, printerPage()
// asks it and does not look for a printer.
PrinterPageSource pageSource;

// The printable area of the default printer in 96 dpi pixels, or no value when there is no default
// printer. UpdatePageSize tells the two cases apart.
std::optional<QSize> printerPage()
{
    if (pageSource)
        return pageSource();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return std::nullopt;
    QPrinter printer(info);
    // The paint rectangle comes in printer dots and is brought to the layout resolution: 4800 dots
    // at 600 dpi are 8 inches, which gives 768 pixels.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    return QSize(roundUp(double(page.width()) / printer.resolution() * LogicalDpi),
                 roundUp(double(page.height()) / printer.resolution() * LogicalDpi));
}

} // namespace

bool PrinterInstalled()
{
    // Qt's PDF writer is always there to print to, also on a machine without printers.
    return true;
}

// ---------------------------------------------------------------- TReportCell

TReportCell::TReportCell() = default;

// Takes the cell out of each structure that points to it: its owner's slave list, its slaves'
// owner pointers, and the control's selection, drag and edit state. The line must still exist
// here, since the control is reached through it.
TReportCell::~TReportCell()
{
    if (OwnerCell)
        erase(OwnerCell->SlaveCells, this);
    // The slaves only lose their owner and are not measured again. Code that wants them to get a
    // height of their own calls RemoveAllSlaves before the owner goes.
    for (TReportCell* slave : SlaveCells)
        slave->OwnerCell = nullptr;
    if (Line && Line->Control)
        Line->Control->forgetCell(this);
}

void TReportCell::SetLine(TReportLine* line)
{
    // A null line is ignored, so a cell that has been given a line cannot be detached from it this
    // way.
    if (line)
        Line = line;
}

// Makes the cell part of this cell's merged area. Its text is appended to the owner's, cut to the
// limit in GBK bytes, and its own slaves move over too, so that an area stays one level deep. A
// cell that already belongs to another owner has to be removed there first, as CombineCells does;
// this method does not touch the other owner's list.
void TReportCell::AddSlave(TReportCell* cell)
{
    if (!cell || cell == this || contains(SlaveCells, cell))
        return;
    cell->OwnerCell = this;
    Text = db::gbk::truncate(Text + cell->Text, MaxCellTextBytes);
    cell->Text.clear();
    SlaveCells.push_back(cell);
    // Copied before RemoveAllSlaves empties the list, since the loop below still has to hand these
    // cells to the new owner.
    const std::vector<TReportCell*> inherited = cell->SlaveCells;
    cell->RemoveAllSlaves();
    for (TReportCell* slave : inherited)
        if (slave != this && !contains(SlaveCells, slave)) {
            SlaveCells.push_back(slave);
            slave->OwnerCell = this;
        }
}

// Dissolves the merged area. The text collected by AddSlave stays with the owner.
void TReportCell::RemoveAllSlaves()
{
    const std::vector<TReportCell*> slaves = SlaveCells;
    for (TReportCell* slave : slaves) {
        // The owner pointer goes first, because CalcMinHeight chooses by it: a cell without an
        // owner is measured by its own text, one with an owner by what the merged area lacks.
        slave->OwnerCell = nullptr;
        slave->CalcMinHeight();
    }
    SlaveCells.clear();
}

// Only unlinks the two cells. Nothing is measured here, so the caller has to follow with
// UpdateLines or a new AddSlave.
void TReportCell::RemoveSlave(TReportCell* cell)
{
    if (!contains(SlaveCells, cell))
        return;
    erase(SlaveCells, cell);
    cell->OwnerCell = nullptr;
}

// Moving sideways does not change where the text wraps, so the rectangles are recomputed but the
// height is not measured.
void TReportCell::SetLeft(int left)
{
    if (left == Left)
        return;
    Left = left;
    CalcRects();
}

void TReportCell::SetWidth(int width)
{
    if (width == Width)
        return;
    // A cell is at least 10 pixels wide: a request for 4 gives 10. The new width changes the line
    // breaks, so the height is measured before CalcRects, which reads it.
    Width = width <= 10 ? 10 : width;
    CalcMinHeight();
    CalcRects();
}

// What the cell asks of its line: the measured height, but not less than the stored one.
// UpdateHeightAndLefts takes the largest answer in the line. A cell without a line asks for
// nothing.
int TReportCell::RequiredLineHeight() const { return Line ? qMax(MinHeight, StoredHeight) : 0; }

// A cell holds no vertical position or height of its own; both come from its line, so cells of one
// line cannot drift apart.
int TReportCell::Top() const { return Line ? Line->LineTop : 0; }

int TReportCell::Height() const { return Line ? Line->Height() : 0; }

// Shared by the border setters. An unchanged value costs no measuring; a changed one is measured
// first, because CalcRects places the text from MinHeight or MergedTextHeight.
template <typename T> void TReportCell::setGeometryField(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    CalcMinHeight();
    CalcRects();
}

void TReportCell::SetLeftBorder(std::uint8_t value) { setGeometryField(LeftBorder, value); }
void TReportCell::SetLeftBorderWidth(int value) { setGeometryField(LeftBorderWidth, value); }
void TReportCell::SetTopBorder(std::uint8_t value) { setGeometryField(TopBorder, value); }
void TReportCell::SetTopBorderWidth(int value) { setGeometryField(TopBorderWidth, value); }
void TReportCell::SetRightBorder(std::uint8_t value) { setGeometryField(RightBorder, value); }
void TReportCell::SetRightBorderWidth(int value) { setGeometryField(RightBorderWidth, value); }
void TReportCell::SetBottomBorder(std::uint8_t value) { setGeometryField(BottomBorder, value); }
void TReportCell::SetBottomBorderWidth(int value) { setGeometryField(BottomBorderWidth, value); }

void TReportCell::SetCellText(const QString& text)
{
    // Cut before the comparison, so that an overlong text that shortens to the present one counts
    // as unchanged.
    const QString limited = db::gbk::truncate(text, MaxCellTextBytes);
    if (limited == Text)
        return;
    Text = limited;
    // Only the height is measured. The line's height and the rectangles follow when the caller
    // runs UpdateLines, as storeEditorText does.
    CalcMinHeight();
}

// The font decides both line breaks and line height, so the cell is measured again; the lines
// below move with the next UpdateLines.
void TReportCell::SetFont(const LogFont& font)
{
    Font = font;
    CalcMinHeight();
}

// Colours take no part in the layout, so these two setters neither measure nor repaint; the
// control's methods call update() themselves.
void TReportCell::SetBackColor(std::uint32_t colour) { BackColor = colour; }
void TReportCell::SetTextColor(std::uint32_t colour) { TextColor = colour; }

void TReportCell::SetDisplayFormat(const QString& format)
{
    DisplayFormat = db::gbk::truncate(format, MaxCellTextBytes);
}

// Chooses how the height is found: a cell with no room between its text margins gets the base
// height without measuring, a slave gets its share of the merged text, and the others are measured
// by their own text.
void TReportCell::CalcMinHeight()
{
    if (Width <= 2 * TextMargin)
        MinHeight = baseHeight();
    else if (OwnerCell)
        calcSlaveMinHeight();
    else
        calcMeasuredMinHeight();
}

// The lowest slave of a merged area takes up what the merged text still lacks.
void TReportCell::calcSlaveMinHeight()
{
    // Starts from the base height, which is the final answer for a slave that is not the lowest.
    MinHeight = baseHeight();
    const TReportCell* owner = OwnerCell;
    int sum = 0;
    const TReportCell* lowest = nullptr;
    // Puts the whole area back to base heights before adding up, so that an extra given by an
    // earlier call is not counted as available space. As this also clears the extra of the lowest
    // slave, that slave has to come last in SlaveCells for its extra to survive a round over the
    // list.
    for (TReportCell* slave : owner->SlaveCells) {
        slave->MinHeight = slave->baseHeight();
        if (slave->Line)
            slave->Line->UpdateHeightAndLefts();
        sum += slave->Height();
        if (!lowest || slave->Top() > lowest->Top())
            lowest = slave;
    }
    // With equal tops the first slave in the list counts as the lowest, since only a greater top
    // replaces it.
    if (lowest != this)
        return;
    const int height = owner->Height() + sum;
    // With a merged text of 100, an owner line of 20 and two slave lines of 20, the area has 60
    // and lacks 40, so the lowest slave asks for 20 + 40 = 60.
    if (height < owner->MergedTextHeight)
        MinHeight = Height() + (owner->MergedTextHeight - height);
}

// Measures the text in the width between the margins, the same width that Paint and the cell
// editor use. A cell without slaves takes the result as its MinHeight; an owner keeps it as
// MergedTextHeight and lets the slaves' lines contribute.
void TReportCell::calcMeasuredMinHeight()
{
    const TextMeasurer& measurer = TextMeasurer::current();
    // An empty cell is measured with one sample character, so that it keeps the height of a text
    // line in its font.
    const QString text = Text.isEmpty() ? QStringLiteral("汉") : Text;
    int height = measurer.textHeight(text, Font, Width - 2 * TextMargin);
    // A text that ends in a line break gets one more line, for the empty line after the break.
    if (text.endsWith(QLatin1String("\r\n")))
        height += measurer.lineHeight(Font);
    if (height <= 0)
        height = 16;
    height = qMin(height, MaxTextHeight);
    // Two pixels and the widths of the upper and lower borders come on top: a text of 16 with
    // borders of 1 and 1 needs 20.
    const int needed = height + 2 + TopBorderWidth + BottomBorderWidth;
    if (SlaveCells.empty()) {
        MinHeight = needed;
        return;
    }
    // The order matters from here. The slaves compare MergedTextHeight with the owner's line
    // height, so the new need is recorded and the owner's line brought up to date before they are
    // measured. The owner itself asks only for the base height, otherwise its first line would
    // grow to hold the whole text.
    MergedTextHeight = needed;
    MinHeight = baseHeight();
    if (Line)
        Line->UpdateHeightAndLefts();
    const std::vector<TReportCell*> slaves = SlaveCells;
    for (TReportCell* slave : slaves)
        slave->CalcMinHeight();
}

// Derives the cell and text rectangles from the line's top and height, the cell's left and width,
// and the measured height. It has to run again after a change to one of these, which is why
// UpdateLines ends with it for each line.
void TReportCell::CalcRects()
{
    const int top = Top();
    int areaHeight = Height();
    int textHeight = MinHeight;
    int rightInset = TextMargin + 1;
    // An owner's rectangle reaches down over the lines of its slaves, while a slave's rectangle
    // covers only its own line. CellAt and applyBand rely on this.
    if (!SlaveCells.empty()) {
        for (const TReportCell* slave : SlaveCells)
            areaHeight += slave->Height();
        textHeight = MergedTextHeight;
        rightInset = TextMargin;
    }
    CellRect = {Left, top, Left + Width, top + areaHeight};
    TextRect = {Left + TextMargin + 1, top + TopBorderWidth + 1, Left + Width - rightInset,
                top + textHeight - BottomBorderWidth - 1};
    // The space the text leaves is put above it according to VertAlign: in an area of 60 with a
    // text height of 20 the shift is 20 for value 1 (centred) and 40 for value 2 (bottom). Other
    // values leave the text at the top.
    const int spare = areaHeight - textHeight;
    const int shift = VertAlign == 1 ? roundUp(spare / 2.0) : VertAlign == 2 ? spare : 0;
    TextRect.Top += shift;
    TextRect.Bottom += shift;
}

void TReportCell::Paint(QPainter& painter, bool preview) const
{
    // A slave draws nothing, since its owner's rectangle already covers it.
    if (OwnerCell)
        return;
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const PageRect& r = CellRect;
    // White is not filled, as the page below is white already. The fill leaves out the top and
    // bottom border rows but includes the left and right columns; the borders drawn next go over
    // it.
    if (BackColor != ColourWhite)
        painter.fillRect(QRect(r.Left, r.Top + 1, r.Right + 1 - r.Left, r.Bottom - r.Top - 1), ui::fromBgr(BackColor));
    paintBorders(painter, preview);
    paintDiagonals(painter);
    if (!Text.isEmpty()) {
        // The box takes its width from the margins and not from TextRect, so that the text wraps
        // just where calcMeasuredMinHeight wrapped it. A different width could add a line that the
        // measured height has no room for.
        const QRect box(Left + TextMargin, TextRect.Top, Width - 2 * TextMargin, TextRect.Bottom - TextRect.Top);
        // Intersecting keeps the clip of the current repaint in force; replacing it would let text
        // be drawn outside the region.
        painter.setClipRect(box, Qt::IntersectClip);
        painter.setPen(ui::fromBgr(TextColor));
        TextMeasurer::current().drawText(painter, box, Text, Font, HorzAlign);
    }
    painter.restore();
}

void TReportCell::paintBorders(QPainter& painter, bool preview) const
{
    const PageRect& r = CellRect;
    // Neighbouring cells share an edge. The right and bottom guides are drawn by each cell, so
    // left and top guides are needed only at the outer rim of the grid, in the first cell and the
    // first line.
    const bool firstCell = IndexInLine == 0;
    const bool firstLine = Line && Line->LineIndex == 0;
    struct Edge {
        std::uint8_t present;
        int width;
        bool guided; // an absent edge still gets its grey guide in the designer
        QLine line;
    };
    const Edge edges[] = {
        {LeftBorder, LeftBorderWidth, firstCell, QLine(r.Left, r.Top, r.Left, r.Bottom)},
        {TopBorder, TopBorderWidth, firstLine, QLine(r.Left, r.Top, r.Right, r.Top)},
        {RightBorder, RightBorderWidth, true, QLine(r.Right, r.Top, r.Right, r.Bottom)},
        {BottomBorder, BottomBorderWidth, true, QLine(r.Left, r.Bottom, r.Right, r.Bottom)},
    };
    for (const Edge& edge : edges) {
        // A present border is at least one unit wide, because Qt takes a pen width of 0 as a
        // hairline that ignores scaling. The square cap extends the line past its ends, which
        // closes the corners.
        if (edge.present)
            painter.setPen(QPen(Qt::black, qMax(edge.width, 1), Qt::SolidLine, Qt::SquareCap));
        else if (!preview && edge.guided)
            painter.setPen(QPen(GuideColour, 1));
        else
            continue;
        painter.drawLine(edge.line);
    }
}

// DiagonalLines is a set of bits, so several diagonals can appear in one cell. The end points lie
// one pixel inside the rectangle to stay clear of the borders.
void TReportCell::paintDiagonals(QPainter& painter) const
{
    if (DiagonalLines == 0)
        return;
    const PageRect& r = CellRect;
    const QPoint topLeft(r.Left + 1, r.Top + 1), topRight(r.Right - 1, r.Top + 1);
    const QPoint bottomLeft(r.Left + 1, r.Bottom - 1), bottomRight(r.Right - 1, r.Bottom - 1);
    // The middles are rounded with halves going up: a cell from 20 to 61 has its middle at 40.5,
    // drawn at 41.
    const int middleY = roundUp((r.Top + r.Bottom) / 2.0);
    const QPoint rightMiddle(r.Right - 1, middleY), leftMiddle(r.Left + 1, middleY);
    const QPoint bottomMiddle(roundUp((r.Left + r.Right) / 2.0), r.Bottom - 1);
    const std::pair<std::int32_t, QLine> diagonals[] = {
        {DiagonalTopLeftToBottomRight, QLine(topLeft, bottomRight)},
        {DiagonalTopLeftToRightMiddle, QLine(topLeft, rightMiddle)},
        {DiagonalTopLeftToBottomMiddle, QLine(topLeft, bottomMiddle)},
        {DiagonalTopRightToBottomLeft, QLine(topRight, bottomLeft)},
        {DiagonalTopRightToLeftMiddle, QLine(topRight, leftMiddle)},
        {DiagonalTopRightToBottomMiddle, QLine(topRight, bottomMiddle)},
    };
    painter.setPen(QPen(Qt::black, 1));
    for (const auto& [bit, line] : diagonals)
        if (DiagonalLines & bit)
            painter.drawLine(line);
}

// Copies geometry, borders, colours, alignment and font, but neither the text nor the picture.
// Copying a slave makes the new cell a slave of the same owner, so a merged area grows with it.
// Copying an owner gives a plain cell, as its slaves are not taken over.
void TReportCell::CopyFrom(const TReportCell* source, bool insert)
{
    TextMargin = source->TextMargin;
    IndexInLine = source->IndexInLine;
    Left = source->Left;
    Width = source->Width;
    StoredHeight = source->StoredHeight;
    MinHeight = source->MinHeight;
    LeftBorder = source->LeftBorder;
    LeftBorderWidth = source->LeftBorderWidth;
    TopBorder = source->TopBorder;
    TopBorderWidth = source->TopBorderWidth;
    RightBorder = source->RightBorder;
    RightBorderWidth = source->RightBorderWidth;
    BottomBorder = source->BottomBorder;
    BottomBorderWidth = source->BottomBorderWidth;
    DiagonalLines = source->DiagonalLines;
    TextColor = source->TextColor;
    BackColor = source->BackColor;
    HorzAlign = source->HorzAlign;
    VertAlign = source->VertAlign;
    Font = source->Font;
    // The rectangles are left empty because the copy will stand elsewhere; CalcRects fills them
    // once its line and left are known.
    CellRect = {};
    TextRect = {};
    TReportCell* owner = source->OwnerCell;
    if (!owner)
        return;
    // An inserted copy goes before its source in the owner's list, matching a line inserted above
    // the source's line. Otherwise AddSlave puts it at the end, matching a line added at the
    // bottom.
    if (insert) {
        auto at = std::find(owner->SlaveCells.begin(), owner->SlaveCells.end(), source);
        owner->SlaveCells.insert(at, this);
        OwnerCell = owner;
    } else {
        owner->AddSlave(this);
    }
}

void TReportCell::SetPicture(const QImage& picture)
{
    Picture = picture;
    // PictureImage belongs to the previous picture, so it is dropped with it, and HasPicture is
    // kept in step with whether there is an image.
    PictureImage.clear();
    HasPicture = picture.isNull() ? 0 : 1;
}

void TReportCell::ClearPicture() { SetPicture(QImage()); }

// ---------------------------------------------------------------- TReportLine

TReportLine::~TReportLine()
{
    // Cells go last to first, so that a cell's neighbours are still there when it leaves.
    while (!Cells.empty())
        Cells.pop_back();
}

// Searches by address and does not use IndexInLine, which is out of date between an insertion or
// removal and the next UpdateHeightAndLefts. Returns -1 for a cell of another line.
int TReportLine::indexOf(const TReportCell* cell) const
{
    for (size_t i = 0; i < Cells.size(); ++i)
        if (Cells[i].get() == cell)
            return int(i);
    return -1;
}

// Hands the ownership of the cell to the caller, or null when the cell is not in this line. The
// cell keeps its Line pointer, so its destructor can still reach the control.
std::unique_ptr<TReportCell> TReportLine::takeCell(const TReportCell* cell)
{
    const int index = indexOf(cell);
    if (index < 0)
        return nullptr;
    std::unique_ptr<TReportCell> taken = std::move(Cells[size_t(index)]);
    Cells.erase(Cells.begin() + index);
    return taken;
}

// Takes ownership and returns the plain pointer, read before the move. The index is held within 0
// and the cell count. The caller sets the cell's line with SetLine, and the lefts of the cells
// behind it stay old until UpdateHeightAndLefts.
TReportCell* TReportLine::insertCell(int index, std::unique_ptr<TReportCell> cell)
{
    TReportCell* inserted = cell.get();
    Cells.insert(Cells.begin() + qBound(0, index, cellCount()), std::move(cell));
    return inserted;
}

// Finds the line's needed height and lines its cells up without gaps. Each left is the previous
// cell's left plus its width, so the loop must run from left to right: a left margin of 40 and
// widths of 100 and 80 put the third cell at 220.
void TReportLine::UpdateHeightAndLefts()
{
    LineMinHeight = 0;
    for (int i = 0; i < cellCount(); ++i) {
        TReportCell* c = cell(i);
        LineMinHeight = qMax(LineMinHeight, c->RequiredLineHeight());
        c->IndexInLine = i;
        if (i > 0)
            c->SetLeft(cell(i - 1)->Left + cell(i - 1)->Width);
        else if (Control)
            c->SetLeft(Control->LeftMarginPx);
    }
}

// Appends copies of the source's cells to this line; insert is passed on and decides where copied
// slaves go in their owner's list.
void TReportLine::CopyFrom(const TReportLine* source, bool insert)
{
    if (!source)
        return;
    // A height dragged by hand is not inherited. The new line starts low, and UpdateHeightAndLefts
    // raises it to what its cells need.
    DraggedHeight = 0;
    LineMinHeight = 20;
    Control = source->Control;
    for (const auto& sourceCell : source->Cells) {
        Cells.push_back(std::make_unique<TReportCell>());
        Cells.back()->SetLine(this);
        Cells.back()->CopyFrom(sourceCell.get(), insert);
    }
}

// Appends cells of equal width. The rounded width is not corrected at the end: 700 pixels in 3
// cells give 3 x 233 = 699, and 500 pixels give 3 x 167 = 501. SetWidth also raises a width below
// 10.
void TReportLine::BuildCells(int left, int count, int totalWidth)
{
    if (count < 1)
        return;
    const int width = roundUp(double(totalWidth) / count);
    for (int i = 0; i < count; ++i) {
        Cells.push_back(std::make_unique<TReportCell>());
        TReportCell* c = Cells.back().get();
        c->SetLine(this);
        c->IndexInLine = i;
        c->SetLeft(left + width * i);
        c->SetWidth(width);
    }
}

// Refreshes the rectangles of the cells and returns the line's own, which applyBand uses to skip
// lines. LineTop, the heights and the lefts have to be settled before, as UpdateLines arranges.
PageRect TReportLine::CalcRect()
{
    std::int64_t widths = 0;
    for (int i = 0; i < cellCount(); ++i) {
        cell(i)->IndexInLine = i;
        cell(i)->CalcRects();
        widths += cell(i)->Width;
    }
    const int left = Cells.empty() ? 0 : cell(0)->Left;
    LineRect = {left, LineTop, int(left + widths), LineTop + Height()};
    return LineRect;
}

// Moves the cells' rectangles with the line. LineRect is not changed here; it follows with
// CalcRect.
void TReportLine::SetTop(int top)
{
    if (top == LineTop)
        return;
    LineTop = top;
    for (const auto& c : Cells)
        c->CalcRects();
}

// ---------------------------------------------------------------- TReportControl: page

struct TReportControl::BorderDrag {
    // The cell whose border was pressed. For a merged area this is the owner, as CellAt returns no
    // slaves.
    TReportCell* cell = nullptr;
    // True when a bottom border is moved and a line height changes, false when a right border is
    // moved and widths change.
    bool vertical = false;
    // The range the guide may take, low to high, in page pixels.
    int low = 0;
    int high = 0;
    // Where the guide stood at the press, across the dragged border.
    int from = 0;
    // The cells whose right edge follows the guide; it stays empty while a height is dragged.
    std::vector<TReportCell*> moving;
};

TReportControl::TReportControl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportControl1"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    // Without tracking, Qt reports mouse moves only while a button is held, and the cursor could
    // not change when the pointer passes over a border.
    setMouseTracking(true);
    LeftMarginPx = roundUp(LeftMarginMm * LogicalDpi / 25.0);
    RightMarginPx = roundUp(RightMarginMm * LogicalDpi / 25.0);
    TopMarginPx = roundUp(TopMarginMm * LogicalDpi / 25.0);
    BottomMarginPx = roundUp(BottomMarginMm * LogicalDpi / 25.0);
    UpdatePageSize();
}

TReportControl::~TReportControl()
{
    // The editor and EditCell go first, so that the cells destroyed next find no edit to end and
    // no change is announced from a dying control. The lines are destroyed here and not left to
    // the member destructors, because each cell calls forgetCell, which needs the control's other
    // members.
    delete editor_;
    editor_ = nullptr;
    EditCell = nullptr;
    destroyAllLines();
}

// The next page size calculation uses the source, but a control that already has a saved page
// keeps it. An empty function returns to asking the default printer.
void TReportControl::setPrinterPageSource(PrinterPageSource source) { pageSource = std::move(source); }

void TReportControl::resizeToPage()
{
    // The widget has the size of the zoomed page: 758 pixels at 150 % become 1137.
    resize(roundUp(PageWidth * Scale / 100.0), roundUp(PageHeight * Scale / 100.0));
}

// Chooses a page only while none is saved: the printer's if there is one, else the default. Once a
// width is saved, from here, from SetPageSize or from a template, the call keeps that page and
// just fits the widget to the scale.
void TReportControl::UpdatePageSize()
{
    const std::optional<QSize> printer = printerPage();
    if (!printer && SavedPageWidth != 0) {
        PageWidth = SavedPageWidth;
        PageHeight = SavedPageHeight;
    }
    if (SavedPageWidth == 0) {
        PageWidth = printer ? printer->width() : DefaultPageWidth;
        PageHeight = printer ? printer->height() : DefaultPageHeight;
    }
    SavedPageWidth = PageWidth;
    SavedPageHeight = PageHeight;
    resizeToPage();
}

void TReportControl::SetPageSize(int width, int height)
{
    // Set together with the saved size, so that a later SetScale, which goes through
    // UpdatePageSize, does not bring back another page.
    PageWidth = SavedPageWidth = width;
    PageHeight = SavedPageHeight = height;
    resizeToPage();
}

void TReportControl::SetScale(int percent)
{
    // Below 10 % the page would vanish (and 0 would divide by zero).
    Scale = qMax(percent, 10);
    // The saved page stays as it is; this resizes the widget to the new scale.
    UpdatePageSize();
    update();
}

// The rectangle only carries four numbers, the margins in millimetres as its left, top, right and
// bottom. It is not an area of the page: with margins of 20 on the left and 15 on the right its
// right lies before its left.
QRect TReportControl::GetMargin() const
{
    return QRect(QPoint(LeftMarginMm, TopMarginMm), QPoint(RightMarginMm, BottomMarginMm));
}

void TReportControl::SetMargin(int left, int top, int right, int bottom)
{
    // Returns before the pixel margins are derived again, so pixel values loaded from a template
    // stay untouched when the millimetres are the same.
    if (left == LeftMarginMm && top == TopMarginMm && right == RightMarginMm && bottom == BottomMarginMm)
        return;
    LeftMarginMm = left;
    TopMarginMm = top;
    RightMarginMm = right;
    BottomMarginMm = bottom;
    // Round to nearest, a half to the even neighbour.
    LeftMarginPx = int(std::nearbyint(left * PixelsPerMmX));
    RightMarginPx = int(std::nearbyint(right * PixelsPerMmX));
    TopMarginPx = int(std::nearbyint(top * PixelsPerMmY));
    BottomMarginPx = int(std::nearbyint(bottom * PixelsPerMmY));
    // The first cell of each line starts at the left margin and the first line at the top margin,
    // so the whole grid is laid out again.
    UpdateLines();
    update();
}

// Lays out the whole grid, and has to follow each change to cells, lines, heights or margins. The
// three passes build on one another: merged areas spread their text over their lines, lines take
// their height and lefts from their cells, and then the lines are stacked.
void TReportControl::UpdateLines()
{
    for (const auto& line : Lines)
        for (const auto& cell : line->Cells)
            if (!cell->SlaveCells.empty())
                cell->CalcMinHeight();
    for (const auto& line : Lines)
        line->UpdateHeightAndLefts();
    // Goes from top to bottom, as each top needs the finished line above: with a top margin of 77
    // and heights of 20 and 30 the first three lines start at 77, 97 and 127. LineIndex is set
    // here too, and CombineCells depends on it.
    for (int i = 0; i < lineCount(); ++i) {
        TReportLine* current = line(i);
        current->LineIndex = i;
        current->SetTop(i == 0 ? TopMarginPx : line(i - 1)->LineTop + line(i - 1)->Height());
        // Needed even when SetTop found the top unchanged and returned early, because heights,
        // widths or alignment may have changed.
        current->CalcRect();
    }
    followEditCell();
    update();
}

// Finds the cell at a point in page pixels, or null outside the grid. A slave is answered with its
// owner, so callers deal with a merged area as one cell.
TReportCell* TReportControl::CellAt(QPoint point) const
{
    TReportCell* result = nullptr;
    for (const auto& line : Lines) {
        // Both ends of the line count here, so a point on the boundary passes for two lines. The
        // search goes on after a hit, and the later line wins if its cell contains the point as
        // well.
        if (point.y() < line->LineTop || point.y() > line->LineTop + line->Height())
            continue;
        for (const auto& cell : line->Cells)
            if (cell->CellRect.contains(point)) {
                // The test against the line's height keeps the owner from being found below its
                // first line, so the lower part of a merged area is found through its slaves.
                result = cell->OwnerCell ? cell->OwnerCell : cell.get();
                break;
            }
    }
    return result;
}

// From widget to page pixels: at 50 % the client point 100 is page point 200. The scale must not
// be 0, which SetScale ensures by its lower limit.
QPoint TReportControl::toPage(QPoint client) const
{
    return QPoint(roundUp(client.x() * 100.0 / Scale), roundUp(client.y() * 100.0 / Scale));
}

// ---------------------------------------------------------------- selection and editing

bool TReportControl::SelectCell(TReportCell* cell)
{
    // Refusing a selected cell keeps the list free of duplicates. Painting relies on that, since
    // inverting the same cell twice would make its highlight vanish.
    if (!cell || IsCellSelected(cell))
        return false;
    SelectedCells.push_back(cell);
    LastSelectedCell = FocusCell = cell;
    LastSelectedFont = cell->Font;
    update();
    return true;
}

bool TReportControl::IsCellSelected(const TReportCell* cell) const { return cell && contains(SelectedCells, cell); }

bool TReportControl::DeselectCell(TReportCell* cell)
{
    if (!IsCellSelected(cell))
        return false;
    erase(SelectedCells, cell);
    update();
    return true;
}

// Only the list is emptied; FocusCell and LastSelectedCell keep their cells.
void TReportControl::ClearSelection()
{
    SelectedCells.clear();
    update();
}

// Called from the cell's destructor, so that no pointer to it remains in the control. The cell is
// compared by address here and must not be used otherwise, as it is half gone.
void TReportControl::forgetCell(const TReportCell* cell)
{
    erase(SelectedCells, cell);
    if (selectionStart_ == cell)
        selectionStart_ = nullptr;
    if (FocusCell == cell)
        FocusCell = nullptr;
    if (LastSelectedCell == cell)
        LastSelectedCell = nullptr;
    // A drag is given up as a whole when one of its cells disappears, because its limits were
    // worked out for the full set.
    if (drag_ && (drag_->cell == cell || contains(drag_->moving, cell))) {
        drag_.reset();
        mouseState_ = MouseState::Idle;
    }
    if (EditCell == cell) {
        // Cleared before EndCellEdit, so that FlushCellEdit returns at once and does not read the
        // text of the dying cell.
        EditCell = nullptr;
        EndCellEdit();
    }
}

// Closes the editor. The flush comes first, while the editor and its cell are both still set, so
// that the owner hears of a changed text.
void TReportControl::EndCellEdit()
{
    if (!editor_)
        return;
    FlushCellEdit();
    delete editor_;
    editor_ = nullptr;
    EditCell = nullptr;
}

// Opens an editor over the cell and gives it the focus. Returns false without a cell or for one at
// most 10 pixels wide, and in that case a running edit is left alone.
bool TReportControl::BeginCellEdit(TReportCell* cell)
{
    if (!cell || cell->CellRect.width() <= 10)
        return false;
    EndCellEdit();
    EditCell = cell;
    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName(QStringLiteral("EditorWindow"));
    editor_->setFrameShape(QFrame::NoFrame);
    // It scrolls as the text grows but shows no bars, and breaks lines as the cell does.
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    editor_->document()->setDocumentMargin(0);
    QFont font = printing::toQFont(cell->Font);
    // The editor is a child widget and is not scaled by the painter, so its font is zoomed here:
    // 16 pixels at 50 % become 8. The lower bound is there because Qt needs a pixel size above 0.
    font.setPixelSize(qMax(1, roundUp(font.pixelSize() * Scale / 100.0)));
    editor_->setFont(font);
    QPalette colours = editor_->palette();
    colours.setColor(QPalette::Base, ui::fromBgr(cell->BackColor));
    colours.setColor(QPalette::Text, ui::fromBgr(cell->TextColor));
    editor_->setPalette(colours);
    QString text = cell->Text;
    // Cells keep line breaks as CR LF, the editor works with LF alone; storeEditorText converts
    // back.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    editor_->setPlainText(text);
    // Read back from the editor, which may hold the text in a slightly different form than it was
    // given. Together with the cell's own text it lets storeEditorText recognise an unchanged text
    // and restore the cell's original string exactly.
    editorOpenedText_ = editor_->toPlainText();
    editCellOpenedText_ = cell->Text;
    QTextOption option = editor_->document()->defaultTextOption();
    option.setAlignment(cell->HorzAlign == 1 ? Qt::AlignHCenter : cell->HorzAlign == 2 ? Qt::AlignRight : Qt::AlignLeft);
    editor_->document()->setDefaultTextOption(option);
    // Connected only after the text is set, so that filling the editor does not count as typing.
    ui::connectGuarded(editor_, &QPlainTextEdit::textChanged, this, &TReportControl::storeEditorText);
    followEditCell();
    editor_->show();
    editor_->setFocus();
    return true;
}

// The editor's text goes to its cell as it is typed, held to the cell text limit in GBK bytes.
void TReportControl::storeEditorText()
{
    // The flag stops the recursion: setPlainText below emits textChanged again and would call this
    // method from within itself.
    if (!editor_ || !EditCell || storingEditorText_)
        return;
    storingEditorText_ = true;
    QString text = editor_->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // Counted after the conversion, so each line break takes two bytes of the limit.
    if (db::gbk::byteLength(text) > MaxCellTextBytes) {
        text = db::gbk::truncate(text, MaxCellTextBytes);
        // The cut can fall between CR and LF; the CR left behind would no longer be a line break
        // and is removed.
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        QString shown = text;
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        editor_->setPlainText(shown);
        // Setting the text puts the cursor at the start, so it is moved to the end for typing to
        // go on there.
        editor_->moveCursor(QTextCursor::End);
    }
    // When the editor is back at what it was opened with, the cell gets its original string, so
    // that FlushCellEdit sees no difference.
    EditCell->SetCellText(editor_->toPlainText() == editorOpenedText_ ? editCellOpenedText_ : text);
    storingEditorText_ = false;
    // The cell may have grown or shrunk. This moves the lines below it and, through
    // followEditCell, fits the editor to the new text height.
    UpdateLines();
}

// A text typed and erased again is no change: the owner hears of the edit only when it
// ends, or when asked, if the cell's text then differs from what it held before.
void TReportControl::FlushCellEdit()
{
    if (!editor_ || !EditCell || EditCell->Text == editCellOpenedText_)
        return;
    // The announced text becomes the new starting point before the signal goes out, so a second
    // flush without typing emits nothing.
    editCellOpenedText_ = EditCell->Text;
    editorOpenedText_ = editor_->toPlainText();
    emit userChanged();
}

void TReportControl::followEditCell()
{
    if (!editor_ || !EditCell)
        return;
    // The text rectangle's height, and the width the text was measured in, so that the
    // editor breaks the lines where the cell does.
    const TReportCell& cell = *EditCell;
    const PageRect r{cell.Left + cell.TextMargin, cell.TextRect.Top, cell.Left + cell.Width - cell.TextMargin,
                     cell.TextRect.Bottom};
    const auto scaled = [this](int value) { return roundUp(value * Scale / 100.0); };
    // A QRect made of two points includes both, so one is taken off the right and bottom: edges at
    // 100 and 200 cover the pixels 100 to 199.
    editor_->setGeometry(QRect(QPoint(scaled(r.Left), scaled(r.Top)), QPoint(scaled(r.Right) - 1, scaled(r.Bottom) - 1)));
}

// ---------------------------------------------------------------- painting

void TReportControl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Fits the page into the widget's actual size with one factor for both directions, so it is
    // not distorted. The lower bound of 1 avoids a division by zero.
    const double factor = qMin(double(width()) / qMax(PageWidth, 1), double(height()) / qMax(PageHeight, 1));
    painter.scale(factor, factor);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, PageWidth - 1, PageHeight - 1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(CornerMarkColour, 1));
    const int right = PageWidth - RightMarginPx, bottom = PageHeight - BottomMarginPx;
    // The four corners of the printable area, each with the direction in which its mark runs. The
    // signs point outwards, so the marks lie in the margins and not over the cells.
    for (const auto& [x, y, dx, dy] : {std::tuple{LeftMarginPx, TopMarginPx, -1, -1}, std::tuple{right, TopMarginPx, 1, -1},
                                       std::tuple{LeftMarginPx, bottom, -1, 1}, std::tuple{right, bottom, 1, 1}}) {
        painter.drawLine(x, y, x + dx * CornerMarkLength, y);
        painter.drawLine(x, y, x, y + dy * CornerMarkLength);
    }
    // Only cells that meet the part to repaint, in page pixels; a cell's borders and guides
    // reach a few pixels past its rectangle.
    const QRect dirty = event->rect();
    // Rounded down, with the right and bottom taken one pixel further, so that the converted area
    // is not smaller than the part to repaint.
    const auto toPage = [this](int value) { return int(std::floor(value * 100.0 / Scale)); };
    const PageRect area{toPage(dirty.left()) - 4, toPage(dirty.top()) - 4, toPage(dirty.right() + 1) + 4,
                        toPage(dirty.bottom() + 1) + 4};
    for (const auto& line : Lines)
        for (const auto& cell : line->Cells) {
            if (!cell->CellRect.intersects(area))
                continue;
            // Before the cell itself, so that borders, diagonals and text appear over the picture.
            paintPicture(painter, *cell);
            cell->Paint(painter, PreviewMode != 0);
        }
    if (!PreviewMode) {
        // Combining with white by exclusive or inverts the pixels, which keeps the selected cell
        // readable in its own colours. It runs after the cells are drawn, and the normal mode is
        // restored for the guide.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        for (const TReportCell* cell : SelectedCells)
            painter.fillRect(cell->CellRect.toQRect(), Qt::white);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    paintGuide(painter);
}

void TReportControl::paintPicture(QPainter& painter, const TReportCell& cell) const
{
    if (cell.Picture.isNull())
        return;
    const auto scaled = [this](int value) { return roundUp(value * Scale / 100.0); };
    const PageRect& r = cell.CellRect;
    // The picture is stretched to the cell with 3 pixels free on each side: edges at 100 and 200
    // give the pixels 103 to 196 at 100 %. A cell too small for that shows no picture.
    const QRect target(QPoint(scaled(r.Left) + 3, scaled(r.Top) + 3), QPoint(scaled(r.Right) - 4, scaled(r.Bottom) - 4));
    if (target.isEmpty())
        return;
    painter.save();
    // The target is already in widget pixels, so the page scaling must not be applied a second
    // time.
    painter.resetTransform();
    painter.drawImage(target, cell.Picture);
    painter.restore();
}

// The drag guide: a dotted line over the whole client area at the dragged position.
void TReportControl::paintGuide(QPainter& painter) const
{
    if (!drag_)
        return;
    painter.save();
    // The drag position is in page pixels but can be drawn unscaled, because a press starts a drag
    // only at 100 %.
    painter.resetTransform();
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    if (drag_->vertical)
        painter.drawLine(0, dragPosition_.y(), width(), dragPosition_.y());
    else
        painter.drawLine(dragPosition_.x(), 0, dragPosition_.x(), height());
    painter.restore();
}

// ---------------------------------------------------------------- mouse

void TReportControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press on a zoomed page only returns it to 100 % and does nothing else. Drags therefore
    // start with page and widget pixels being the same, which paintGuide and the drag limits
    // depend on.
    if (Scale != 100) {
        SetScale(100);
        return;
    }
    // The edit ends before the cell under the pointer is looked up, so the lookup sees the final
    // layout.
    if (editor_) {
        storeEditorText();
        EndCellEdit();
    }
    const QPoint point = toPage(event->position().toPoint());
    TReportCell* cell = CellAt(point);
    // The bottom border is tested first, so a press in the lower right corner drags the height.
    // CellAt has already made sure that the point lies in the cell, so only the distance to the
    // far edge is checked.
    if (cell && cell->CellRect.Bottom - point.y() <= BorderHotZone)
        beginBorderDrag(cell, true, point);
    else if (cell && cell->CellRect.Right - point.x() <= BorderHotZone)
        beginBorderDrag(cell, false, point);
    else
        beginSelection(event, cell);
}

// Starts a selection at the pressed cell, which may be null on empty paper; the band can then
// still be drawn from there. Shift alone adds to the present selection, other presses begin a new
// one.
void TReportControl::beginSelection(QMouseEvent* event, TReportCell* cell)
{
    if (event->modifiers() != Qt::ShiftModifier)
        ClearSelection();
    SelectCell(cell);
    selectionStart_ = cell;
    AnchorPoint = toPage(event->position().toPoint());
    mouseState_ = MouseState::Selecting;
}

// Selects what the rectangle between the press and the pointer touches. Without keep, cells it no
// longer touches are dropped, so the selection shrinks again when the pointer goes back.
void TReportControl::applyBand(QPoint pointer, bool keep)
{
    PageRect band{qMin(AnchorPoint.x(), pointer.x()), qMin(AnchorPoint.y(), pointer.y()),
                  qMax(AnchorPoint.x(), pointer.x()), qMax(AnchorPoint.y(), pointer.y())};
    // A band without width or height would have no area to meet a cell with, so it is made at
    // least one pixel in each direction.
    band.Right = qMax(band.Right, band.Left + 1);
    band.Bottom = qMax(band.Bottom, band.Top + 1);
    // Walks backwards while erasing. The base of the next reverse iterator is the element itself,
    // and the iterator made from the result of erase stands on the element before it, so none is
    // skipped or visited twice.
    if (!keep)
        for (auto it = SelectedCells.rbegin(); it != SelectedCells.rend();) {
            if (!(*it)->CellRect.intersects(band))
                it = decltype(it)(SelectedCells.erase(std::next(it).base()));
            else
                ++it;
        }
    for (const auto& line : Lines) {
        if (!line->LineRect.intersects(band))
            continue;
        // A slave that is touched selects its owner; SelectCell ignores the repeats this produces.
        for (const auto& cell : line->Cells)
            if (cell->CellRect.intersects(band))
                SelectCell(cell->OwnerCell ? cell->OwnerCell : cell.get());
    }
    update();
}

void TReportControl::beginBorderDrag(TReportCell* cell, bool vertical, QPoint pointer)
{
    drag_ = std::make_unique<BorderDrag>();
    drag_->cell = cell;
    drag_->vertical = vertical;
    AnchorPoint = pointer;
    if (vertical) {
        // The dragged height keeps at least 5 pixels below the cell's top, and the guide stays 10
        // pixels inside the widget.
        drag_->low = cell->Top() + 5;
        drag_->high = height() - 10;
        setCursor(Qt::SizeVerCursor);
    } else {
        const int edge = cell->CellRect.Right;
        const auto neighbour = [](const TReportCell* c) {
            const int next = c->Line->indexOf(c) + 1;
            return next < c->Line->cellCount() ? c->Line->cell(next) : nullptr;
        };
        const TReportCell* right = neighbour(cell);
        // Decides how much of a column moves. If the selection touches the pressed border, only
        // selected cells and the left neighbours of selected cells follow; otherwise each cell
        // that ends at the same x does.
        const bool selectionMoves = HasSelection()
                                    && (IsCellSelected(cell) || IsCellSelected(right)
                                        || (right && IsCellSelected(right->OwnerCell)));
        // Both sides of the border keep 10 pixels: a cell starting at 100 beside a neighbour
        // ending at 300 gives a range of 110 to 290. The loop below narrows it for each further
        // cell that moves.
        drag_->low = cell->Left + 10;
        drag_->high = right ? right->CellRect.Right - 10 : width() - 10;
        for (const auto& line : Lines)
            for (const auto& c : line->Cells) {
                if (c->CellRect.Right != edge)
                    continue;
                const TReportCell* next = neighbour(c.get());
                if (!selectionMoves || IsCellSelected(c.get()) || IsCellSelected(next)) {
                    drag_->moving.push_back(c.get());
                    drag_->low = qMax(drag_->low, c->Left + 10);
                    drag_->high = qMin(drag_->high, next ? next->CellRect.Right - 10 : width() - 10);
                }
                if (selectionMoves)
                    break; // only the first cell of a line ending at the border
            }
        setCursor(Qt::SizeHorCursor);
    }
    mouseState_ = vertical ? MouseState::DraggingHeight : MouseState::DraggingWidth;
    // Both coordinates go through the same range, but only the one across the border is read, by
    // draggedTo.
    dragPosition_ = QPoint(clampDrag(pointer.x()), clampDrag(pointer.y()));
    // Recorded after the clamping, so that a release without movement compares equal and changes
    // nothing.
    drag_->from = draggedTo();
    update();
}

// Needs a drag in progress; it reads drag_ without a check.
int TReportControl::draggedTo() const { return drag_->vertical ? dragPosition_.y() : dragPosition_.x(); }

// The upper limit is raised to the lower one when the range is empty, because qBound needs them in
// order: low 110 and high 105 give 110.
int TReportControl::clampDrag(int value) const { return drag_ ? qBound(drag_->low, value, qMax(drag_->low, drag_->high)) : value; }

void TReportControl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = toPage(event->position().toPoint());
    switch (mouseState_) {
    case MouseState::Selecting:
        // Selects the starting cell again in case it was dropped; null or an already selected cell
        // has no effect.
        SelectCell(selectionStart_);
        applyBand(point, event->modifiers() == Qt::ShiftModifier);
        return;
    case MouseState::DraggingHeight:
    case MouseState::DraggingWidth:
        // Only the guide moves during the drag. The cells change once, on release.
        dragPosition_ = QPoint(clampDrag(point.x()), clampDrag(point.y()));
        update();
        return;
    case MouseState::Idle:
        break;
    }
    // With no button action under way the move only chooses the cursor, to show where a border can
    // be taken.
    const TReportCell* cell = CellAt(point);
    if (!cell)
        setCursor(Qt::ArrowCursor);
    else if (cell->CellRect.Right - point.x() <= BorderHotZone)
        setCursor(Qt::SizeHorCursor);
    else if (cell->CellRect.Bottom - point.y() <= BorderHotZone)
        setCursor(Qt::SizeVerCursor);
    else
        setCursor(Qt::IBeamCursor);
}

void TReportControl::mouseReleaseEvent(QMouseEvent* event)
{
    const MouseState state = mouseState_;
    // Back to idle before the drag is finished, since finishing may emit userChanged and receivers
    // should find no gesture running. The drag data itself is kept until both finishing methods
    // are done with it.
    mouseState_ = MouseState::Idle;
    selectionStart_ = nullptr;
    if (state == MouseState::DraggingHeight)
        finishHeightDrag();
    else if (state == MouseState::DraggingWidth)
        finishWidthDrag();
    drag_.reset();
    update();
    QWidget::mouseReleaseEvent(event);
}

// A press and release on a border without dragging it changes nothing.
void TReportControl::finishHeightDrag()
{
    if (!drag_ || draggedTo() == drag_->from)
        return;
    TReportCell* target = drag_->cell;
    // Finds the lowest line of a merged area, because the border pressed is the bottom of the
    // whole area. The first slave replaces the owner, and after that a lower one replaces a higher
    // one.
    for (TReportCell* slave : drag_->cell->SlaveCells)
        if (target == drag_->cell || slave->Top() > target->Top())
            target = slave;
    const int held = target->Line->DraggedHeight;
    target->CalcMinHeight();
    // Measured from the top of that line, not of the area: a line starting at 100 with the guide
    // at 145 gets 45.
    target->Line->SetDraggedHeight(dragPosition_.y() - target->Line->LineTop);
    UpdateLines();
    // Compared with the height held before, so the owner is told only when the line really took a
    // different one.
    if (target->Line->DraggedHeight != held)
        emit userChanged();
}

void TReportControl::finishWidthDrag()
{
    if (!drag_ || drag_->moving.empty() || draggedTo() == drag_->from)
        return;
    // The slaves of a moving owner move too, also when they were not collected at the press;
    // otherwise the merged area would get a different width in each line.
    std::vector<TReportCell*> moving = drag_->moving;
    for (const TReportCell* cell : drag_->moving)
        for (TReportCell* slave : cell->SlaveCells)
            if (!contains(moving, slave))
                moving.push_back(slave);
    const auto neighbour = [](const TReportCell* c) {
        const int next = c->Line->indexOf(c) + 1;
        return next < c->Line->cellCount() ? c->Line->cell(next) : nullptr;
    };
    // Refused when the cell right of the topmost border is a slave: its owner lies in a line above
    // the moving ones and would keep the old width.
    const TReportCell* firstRight = neighbour(moving.front());
    if (firstRight && firstRight->OwnerCell)
        return;
    int lowest = 0;
    for (const TReportCell* cell : moving)
        lowest = qMax(lowest, cell->CellRect.Bottom);
    // Refused as well when a cell on the right reaches below the lowest moving cell, as only the
    // upper part of that merged area would be resized.
    for (const TReportCell* cell : moving)
        if (const TReportCell* right = neighbour(cell); right && right->CellRect.Bottom > lowest)
            return;
    const int x = dragPosition_.x();
    bool changed = false;
    for (TReportCell* cell : moving) {
        // What the cell gains its right neighbour loses, so the cells behind stay in place. For a
        // cell at 100 with width 80 and the guide at 200, delta is 20: the cell becomes 100 wide,
        // and a neighbour of 120 goes from 180 to 200 and down to 100. It is computed first, since
        // SetWidth changes what it is based on.
        const int delta = x - cell->Left - cell->Width;
        changed = changed || delta != 0;
        cell->SetWidth(x - cell->Left);
        // The last cell of a line has no neighbour to take from, so there the line itself gets
        // wider or narrower.
        if (TReportCell* right = neighbour(cell)) {
            right->SetLeft(right->Left + delta);
            right->SetWidth(right->Width - delta);
        }
    }
    UpdateLines();
    if (changed)
        emit userChanged();
}

void TReportControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The first press of the double click may have begun a selection; it is ended here, so the
    // release that follows does nothing to the grid.
    mouseState_ = MouseState::Idle;
    drag_.reset();
    ClearSelection();
    BeginCellEdit(CellAt(toPage(event->position().toPoint())));
}

void TReportControl::contextMenuEvent(QContextMenuEvent* event)
{
    TReportCell* cell = CellAt(toPage(event->pos()));
    // A right click inside the selection keeps it, so a command from the menu can apply to several
    // cells. Elsewhere the clicked cell alone is selected, or nothing on empty paper.
    if (IsCellSelected(cell))
        return;
    ClearSelection();
    SelectCell(cell);
}

// ---------------------------------------------------------------- templates

void TReportControl::destroyAllLines()
{
    // Each cell destroyed on the way removes itself from the selection, the drag and the edit
    // through forgetCell.
    while (!Lines.empty())
        Lines.pop_back();
}

// Builds the bytes for both ways of saving. It can change the view, as it sets the scale to 100 %,
// and it throws db::Error when the grid does not fit the format.
QByteArray TReportControl::templateBytes()
{
    // What the editor holds is written now; the owner then counts the template as saved.
    FlushCellEdit();
    // Templates are stored at 100 %; the control follows, so that the page it shows and the
    // scale its mouse handling assumes stay the same.
    if (Scale != 100) {
        Scale = 100;
        resizeToPage();
        update();
    }
    printing::TemplateHeader header;
    header.scale = Scale;
    header.pageWidth = PageWidth;
    header.pageHeight = PageHeight;
    header.leftPx = LeftMarginPx;
    header.topPx = TopMarginPx;
    header.rightPx = RightMarginPx;
    header.bottomPx = BottomMarginPx;
    header.leftMm = LeftMarginMm;
    header.topMm = TopMarginMm;
    header.rightMm = RightMarginMm;
    header.bottomMm = BottomMarginMm;
    header.reservedFlag = ReservedFlag;
    header.reservedValue1 = ReservedValue1;
    header.reservedValue2 = ReservedValue2;
    // Filled by position, so the order has to match the members of TemplateTrailer.
    const printing::TemplateTrailer trailer{PaperSize, Orientation, PaperLength, PaperWidth, FirstFooterLine};
    try {
        return printing::checkedTemplateBytes(header, Lines, trailer);
    } catch (const printing::TemplateFormatError&) {
        throw db::Error(0, QStringLiteral("报表模板超出允许的范围,不能保存"));
    }
}

void TReportControl::SaveToStream(QIODevice& stream, qint64 position)
{
    // Built before the stream is touched, so a template that is refused leaves the stream's
    // content and position alone.
    const QByteArray bytes = templateBytes();
    // A short write counts as a failure, not only an error result.
    if (!stream.seek(position) || stream.write(bytes) != bytes.size())
        throw db::Error(0, QStringLiteral("报表写入错误: %1").arg(stream.errorString()));
}

// Replaces the grid by the template at the position. The stream is read completely into a separate
// object first, so on a refusal the user gets a warning, the result is false and the present grid
// is still there.
bool TReportControl::LoadFromStream(QIODevice& stream, qint64 position)
{
    printing::Template loaded;
    try {
        if (!stream.seek(position))
            throw printing::TemplateFormatError(printing::Refusal::Damaged, "cannot position the stream");
        loaded = printing::readTemplate(stream.readAll(), this);
    } catch (const printing::TemplateFormatError&) {
        ui::Dialogs::warning(this, QStringLiteral("提示信息"), printing::refusalMessage(printing::TemplateReader::Grid));
        return false;
    }
    // The old grid is taken down only now that the new one is known to be readable. An open edit
    // is ended while its cell exists, which can still emit userChanged.
    ClearSelection();
    EndCellEdit();
    destroyAllLines();
    const printing::TemplateHeader& header = loaded.header;
    Scale = 100;
    // The saved size is set as well, so that UpdatePageSize keeps the template's page and does not
    // take the printer's.
    PageWidth = SavedPageWidth = header.pageWidth;
    PageHeight = SavedPageHeight = header.pageHeight;
    LeftMarginPx = header.leftPx;
    TopMarginPx = header.topPx;
    RightMarginPx = header.rightPx;
    BottomMarginPx = header.bottomPx;
    LeftMarginMm = header.leftMm;
    TopMarginMm = header.topMm;
    RightMarginMm = header.rightMm;
    BottomMarginMm = header.bottomMm;
    ReservedFlag = header.reservedFlag;
    ReservedValue1 = header.reservedValue1;
    ReservedValue2 = header.reservedValue2;
    Lines = std::move(loaded.lines);
    PaperSize = loaded.trailer.paperSize;
    Orientation = loaded.trailer.orientation;
    PaperLength = loaded.trailer.paperLength;
    PaperWidth = loaded.trailer.paperWidth;
    FirstFooterLine = loaded.trailer.firstFooterLine;
    resizeToPage();
    // The layout is computed afresh after the margins and lines are in place, since it starts from
    // both.
    UpdateLines();
    return true;
}

void TReportControl::SaveToFile(const QString& fileName)
{
    // The bytes first: a template that cannot be stored leaves the file as it was.
    const QByteArray bytes = templateBytes();
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw db::Error(0, QStringLiteral("不能建立文件 %1: %2").arg(fileName, file.errorString()));
    if (file.write(bytes) != bytes.size())
        throw db::Error(0, QStringLiteral("报表写入错误: %1").arg(file.errorString()));
}

bool TReportControl::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    // The two kinds of failure differ: a file that cannot be opened throws, one whose content is
    // refused gives a warning and false.
    if (!file.open(QIODevice::ReadOnly))
        throw db::Error(0, QStringLiteral("不能打开文件 %1: %2").arg(fileName, file.errorString()));
    return LoadFromStream(file, 0);
}

// ---------------------------------------------------------------- editing operations

namespace {

// Where a new cell beside `after` goes: at the end when `after` is its line's last cell,
// else just after it.
int slotAfter(const TReportCell* after)
{
    return after->Line->indexOf(after) + 1;
}

// What CombineCells knows about its cells in one line. The edges start at opposite extremes, so
// the first cell replaces them through qMin and qMax; a count of 0 marks a line without selected
// cells.
struct LineExtent {
    int first = -1; // lowest index of a selected cell in the line
    int last = -1;
    int count = 0;
    std::int32_t left = 65535;
    std::int32_t right = 0;
};

} // namespace

bool TReportControl::CanSplitCell() const
{
    // Only an owner can be split, and only when it is the sole selected cell.
    return SelectedCells.size() == 1 && !SelectedCells.front()->SlaveCells.empty();
}

// The cell leaves its line before its destructor runs, so the line no longer lists it while the
// cell unlinks itself. The pointer is invalid afterwards.
void TReportControl::destroyCell(TReportCell* cell)
{
    std::unique_ptr<TReportCell> taken = cell->Line->takeCell(cell);
    taken.reset();
}

void TReportControl::NewTable(int cellsPerLine, int lineCount)
{
    if (!Lines.empty()) {
        ui::Dialogs::warning(this, QStringLiteral("警告"), QStringLiteral("关闭正在编辑的报表后，才能建立新表格。"));
        return;
    }
    if (cellsPerLine < 1 || lineCount < 1)
        return;
    auto first = std::make_unique<TReportLine>();
    first->Control = this;
    // Set before the cells are built, because their rectangles are computed from the line's top at
    // once.
    first->SetTop(TopMarginPx);
    // The page width, not the zoomed control's, so that a table made while zoomed fits the page.
    first->BuildCells(LeftMarginPx, cellsPerLine, PageWidth - LeftMarginPx - RightMarginPx);
    first->LineIndex = 0;
    Lines.push_back(std::move(first));
    // AddLine reads the height and position of the last line, so the first line has to be laid out
    // before it is copied.
    UpdateLines();
    for (int i = 1; i < lineCount; ++i)
        AddLine();
}

void TReportControl::AddLine()
{
    if (!CanAddLine() || Lines.empty())
        return;
    const TReportLine* last = Lines.back().get();
    auto added = std::make_unique<TReportLine>();
    added->Control = this;
    // The top is needed before UpdateLines stacks the lines: its first pass measures merged areas
    // and finds the lowest slave by the tops. With its initial top the new line could not be
    // recognised as the lowest.
    added->SetTop(last->LineTop + last->Height());
    // Copied slaves are appended to their owner, so a merged area that reaches the last line
    // extends into the new one.
    added->CopyFrom(last, false);
    Lines.push_back(std::move(added));
    Lines.back()->LineIndex = lineCount() - 1;
    UpdateLines();
}

void TReportControl::InsertLine()
{
    if (!HasSelection())
        return;
    // The first cell in the order of selection decides, not the topmost one; the new line goes
    // above its line.
    TReportLine* source = SelectedCells.front()->Line;
    auto inserted = std::make_unique<TReportLine>();
    inserted->Control = this;
    inserted->SetTop(source->LineTop);
    // Passing true puts copied slaves before their sources in the owner's list, as the new line
    // stands above.
    inserted->CopyFrom(source, true);
    const auto at = std::find_if(Lines.begin(), Lines.end(), [source](const auto& l) { return l.get() == source; });
    inserted->LineIndex = int(at - Lines.begin());
    Lines.insert(at, std::move(inserted));
    UpdateLines();
}

void TReportControl::DeleteLine()
{
    if (!HasSelection())
        return;
    // The lines are noted before the selection is cleared. Several cells of one line enter it more
    // than once, which does no harm to the lookup.
    std::vector<TReportLine*> marked;
    for (const TReportCell* cell : SelectedCells)
        marked.push_back(cell->Line);
    ClearSelection();
    // From the bottom up, so that erasing a line does not shift the indices still to be visited.
    for (int i = lineCount() - 1; i >= 0; --i) {
        TReportLine* current = line(i);
        if (!contains(marked, current))
            continue;
        // Ties to cells in other lines are undone before the line goes. RemoveAllSlaves also
        // measures the freed slaves as cells of their own, which the destructor would not do.
        for (const auto& cell : current->Cells) {
            if (cell->OwnerCell)
                cell->OwnerCell->RemoveSlave(cell.get());
            if (!cell->SlaveCells.empty())
                cell->RemoveAllSlaves();
        }
        Lines.erase(Lines.begin() + i);
    }
    UpdateLines();
}

// Adds a cell at the end of the selected cell's line, with the look and width of the line's last
// cell and not of the selected one.
void TReportControl::AddCell()
{
    if (SelectedCells.size() != 1)
        return;
    TReportLine* target = SelectedCells.front()->Line;
    const TReportCell* last = target->Cells.back().get();
    auto added = std::make_unique<TReportCell>();
    added->SetLine(target);
    added->CopyFrom(last, false);
    added->SetLeft(last->CellRect.Right);
    target->insertCell(target->cellCount(), std::move(added));
    UpdateLines();
}

// Puts a copy of the selected cell's layout in front of it; UpdateLines then moves the selected
// cell and those behind it to the right.
void TReportControl::InsertCell()
{
    if (SelectedCells.size() != 1)
        return;
    TReportCell* selected = SelectedCells.front();
    auto inserted = std::make_unique<TReportCell>();
    inserted->CopyFrom(selected, false);
    inserted->SetLine(selected->Line);
    selected->Line->insertCell(selected->Line->indexOf(selected), std::move(inserted));
    UpdateLines();
}

void TReportControl::DeleteCell()
{
    if (!HasSelection())
        return;
    // Each destroyed cell leaves the selection by itself (forgetCell).
    while (!SelectedCells.empty()) {
        TReportCell* cell = SelectedCells.back();
        // Deleting an owner deletes its whole merged area. Each slave destroyed removes itself
        // from SlaveCells, which is what ends this loop.
        while (!cell->SlaveCells.empty())
            destroyCell(cell->SlaveCells.back());
        destroyCell(cell);
    }
    UpdateLines();
    removeEmptyLines();
}

void TReportControl::removeEmptyLines()
{
    bool removed = false;
    // From the last line to the first, so that the indices ahead stay valid after an erase.
    for (int i = lineCount() - 1; i >= 0; --i)
        if (line(i)->Cells.empty()) {
            Lines.erase(Lines.begin() + i);
            removed = true;
        }
    // Close the gap the removed lines leave at once.
    if (removed)
        UpdateLines();
}

// Combining makes one rectangle: the selected lines must follow one another, each line's
// selected cells must stand side by side and span the same columns, and no cell may belong
// to a merged area that is not part of the selection.
void TReportControl::CombineCells()
{
    if (SelectedCells.size() < 2)
        return;
    // Slaves are not in the selection themselves, as selecting goes to the owner, so they are
    // added here to let the checks see the full area.
    std::vector<TReportCell*> cells = SelectedCells;
    for (const TReportCell* selected : SelectedCells)
        for (TReportCell* slave : selected->SlaveCells)
            if (!contains(cells, slave))
                cells.push_back(slave);
    std::vector<LineExtent> extents(Lines.size());
    for (const TReportCell* cell : cells) {
        if (cell->OwnerCell && !contains(cells, cell->OwnerCell))
            return;
        // Uses LineIndex as the position in Lines, so it must be current from the last
        // UpdateLines.
        LineExtent& extent = extents[size_t(cell->Line->LineIndex)];
        const int index = cell->Line->indexOf(cell);
        extent.first = extent.count == 0 ? index : qMin(extent.first, index);
        extent.last = qMax(extent.last, index);
        ++extent.count;
        extent.left = qMin(extent.left, cell->Left);
        extent.right = qMax(extent.right, cell->CellRect.Right);
    }
    int firstLine = -1, lastLine = -1;
    for (int i = 0; i < int(extents.size()); ++i) {
        const LineExtent& extent = extents[size_t(i)];
        if (extent.count == 0)
            continue;
        // The first line with cells sets the columns. Each later one must have the same left and
        // right edge and follow directly on the previous one.
        if (firstLine < 0)
            firstLine = i;
        else if (extent.left != extents[size_t(firstLine)].left || extent.right != extents[size_t(firstLine)].right
                 || lastLine != i - 1)
            return;
        // Side by side means no index is missing: indices 1 to 3 span 3 and must count 3, while 1
        // and 3 alone span 3 but count 2. Up to here nothing has been changed, so a refusal leaves
        // the grid as it was.
        if (extent.last - extent.first + 1 != extent.count)
            return;
        lastLine = i;
    }
    // First each line is reduced to one cell that takes the widths of the others, then those cells
    // are joined downwards, with the top one as owner.
    std::vector<TReportCell*> kept;
    for (int i = firstLine; i <= lastLine; ++i) {
        TReportLine* current = line(i);
        TReportCell* remaining = nullptr;
        for (int c = 0; c < current->cellCount();) {
            TReportCell* cell = current->cell(c);
            if (!contains(cells, cell)) {
                ++c;
            } else if (!remaining) {
                remaining = cell;
                ++c;
            } else {
                // The index is not advanced, because the next cell moves into the freed place. The
                // pointer leaves the working list before the cell is destroyed, so later lookups
                // do not meet a dead one.
                remaining->SetWidth(remaining->Width + cell->Width);
                erase(cells, cell);
                destroyCell(cell);
            }
        }
        kept.push_back(remaining);
    }
    TReportCell* owner = kept.front();
    for (size_t i = 1; i < kept.size(); ++i) {
        // A cell that still belongs to another area leaves it first, since AddSlave would only
        // overwrite the pointer and leave the old owner's list unchanged.
        if (kept[i]->OwnerCell && kept[i]->OwnerCell != owner)
            kept[i]->OwnerCell->RemoveSlave(kept[i]);
        owner->AddSlave(kept[i]);
    }
    ClearSelection();
    SelectCell(owner);
    UpdateLines();
}

// Undoes a merged area line by line. Cells that CombineCells joined within one line were destroyed
// and do not return.
void TReportControl::SplitCell()
{
    if (!CanSplitCell())
        return;
    TReportCell* owner = SelectedCells.front();
    ClearSelection();
    SelectCell(owner);
    owner->RemoveAllSlaves();
    UpdateLines();
}

// Divides one cell, with its whole merged area, into parts side by side. The number is limited by
// the width at about 12 pixels a part: a cell of 30 gives 2.5, rounded to 3, so a request for 5
// makes 3.
void TReportControl::VSplitCell(int parts)
{
    if (SelectedCells.size() != 1)
        return;
    TReportCell* cell = SelectedCells.front();
    const int width = int(cell->CellRect.width());
    const int count = qMin(qMax(parts, 1), roundUp(width / double(SplitPartWidth)));
    if (count < 2)
        return;
    // The integer division leaves a remainder for one part: 100 pixels in 3 parts give 33, 33 and
    // 34.
    const int part = width / count, remainder = width % count;
    // Narrowed before the copies are made, as CopyFrom takes the width over; only the part with
    // the remainder is set again.
    cell->SetWidth(part);
    for (TReportCell* slave : cell->SlaveCells)
        slave->SetWidth(part);
    const std::vector<TReportCell*> slaves = cell->SlaveCells;
    for (int k = 1; k < count; ++k) {
        auto made = std::make_unique<TReportCell>();
        made->CopyFrom(cell, false);
        made->SetLine(cell->Line);
        if (k == count - 1)
            made->SetWidth(part + remainder);
        // Each part goes directly behind the original and pushes the earlier ones to the right, so
        // the last one made, with the remainder, ends up second.
        TReportCell* newPart = cell->Line->insertCell(slotAfter(cell), std::move(made));
        for (TReportCell* slave : slaves) {
            auto lower = std::make_unique<TReportCell>();
            // Copied from the new part and not from the slave, because copying a slave would join
            // the copy to the old owner. AddSlave then gives each part a merged area of its own
            // over the same lines.
            lower->CopyFrom(newPart, false);
            lower->SetLine(slave->Line);
            TReportCell* placed = slave->Line->insertCell(slotAfter(slave), std::move(lower));
            newPart->AddSlave(placed);
        }
    }
    UpdateLines();
}

void TReportControl::repaintSelection() { update(); }

void TReportControl::SetCellTextColor(std::uint32_t colour)
{
    for (TReportCell* cell : SelectedCells)
        cell->SetTextColor(colour);
    repaintSelection();
}

void TReportControl::SetCellColors(std::uint32_t textColour, std::uint32_t backColour)
{
    // Repainting is left to SetCellTextColor, which runs last and covers both colours.
    for (TReportCell* cell : SelectedCells)
        cell->SetBackColor(backColour);
    SetCellTextColor(textColour);
}

void TReportControl::SetCellAlign(int horizontal, int vertical)
{
    for (TReportCell* cell : SelectedCells) {
        cell->HorzAlign = horizontal;
        cell->VertAlign = vertical;
    }
    // Vertical alignment is part of TextRect, so the rectangles have to be computed again, not
    // just repainted.
    UpdateLines();
}

void TReportControl::SetCellDiagonal(std::int32_t lines)
{
    for (TReportCell* cell : SelectedCells)
        cell->DiagonalLines = lines;
    repaintSelection();
}

void TReportControl::SetCellFont(const LogFont& font)
{
    for (TReportCell* cell : SelectedCells)
        cell->SetFont(font);
    // A different font can change the height of the lines and with it the place of those below.
    UpdateLines();
}

void TReportControl::SetCellBorder(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                                   int leftWidth, int topWidth, int rightWidth, int bottomWidth)
{
    // Each setter measures the cell again when its value changes; the lines are laid out once,
    // after the whole selection is done.
    for (TReportCell* cell : SelectedCells) {
        cell->SetLeftBorder(left);
        cell->SetLeftBorderWidth(leftWidth);
        cell->SetTopBorder(top);
        cell->SetTopBorderWidth(topWidth);
        cell->SetRightBorder(right);
        cell->SetRightBorderWidth(rightWidth);
        cell->SetBottomBorder(bottom);
        cell->SetBottomBorderWidth(bottomWidth);
    }
    UpdateLines();
}

// Needs no repaint, since Paint does not use the format.
void TReportControl::SetCellDispFormat(const QString& format)
{
    for (TReportCell* cell : SelectedCells)
        cell->SetDisplayFormat(format);
}

void TReportControl::SetSelectedCellsText(const QString& text)
{
    for (TReportCell* cell : SelectedCells)
        cell->SetCellText(text);
    repaintSelection();
}

// Empties the grid but keeps page size and margins. An open edit is ended before its cell goes.
// Afterwards NewTable accepts a new table, as it refuses only while there are lines.
void TReportControl::ClearTable()
{
    SelectedCells.clear();
    EndCellEdit();
    destroyAllLines();
    update();
}

void TReportControl::LoadCellPicture(TReportCell* cell, const QString& fileName)
{
    if (!cell)
        return;
    QImageReader reader(fileName);
    // Read completely before the cell is touched, so a file that cannot be read throws and the
    // cell keeps its picture.
    QImage picture = reader.read();
    if (picture.isNull())
        throw db::Error(0, QStringLiteral("不能读取图片 %1: %2").arg(fileName, reader.errorString()));
    // An icon's transparent parts come out white, as drawn on a fresh bitmap.
    QImage bitmap(picture.size(), QImage::Format_RGB888);
    bitmap.fill(Qt::white);
    // The temporary painter ends with this statement, so the bitmap is finished before it is
    // handed to the cell.
    QPainter(&bitmap).drawImage(0, 0, picture);
    cell->SetPicture(bitmap);
    update();
}

void TReportControl::ClearCellPicture(TReportCell* cell)
{
    if (!cell)
        return;
    cell->ClearPicture();
    update();
}
