// The cells, lines and grid control of report templates. TReportCell and TReportLine carry a
// template in the grid control, the run time and the template stream; TReportControl shows
// one template as a page, lets the user select, edit in place and drag cell borders, and
// offers the editing operations the designer calls.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "printing/TextMeasurer.h"

class QIODevice;
class QPlainTextEdit;
class TReportLine;
class TReportControl;

// Most bytes a cell text or display format may hold (GBK bytes).
inline constexpr int MaxCellTextBytes = 3000;
// Windows colours the cells use ($00BBGGRR).
inline constexpr std::uint32_t ColourBlack = 0x000000;
inline constexpr std::uint32_t ColourWhite = 0xFFFFFF;
// The system's window-text colour, a symbolic value.
inline constexpr std::uint32_t ColourWindowText = 0x80000008;

// A rectangle as the templates store it: right and bottom edges lie outside.
struct PageRect {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const PageRect&) const = default;
    bool contains(QPoint p) const { return p.x() >= Left && p.x() < Right && p.y() >= Top && p.y() < Bottom; }
    bool intersects(const PageRect& o) const
    {
        return Left < o.Right && o.Left < Right && Top < o.Bottom && o.Top < Bottom;
    }
    std::int64_t width() const { return std::int64_t(Right) - Left; }
    QRect toQRect() const { return QRect(Left, Top, int(width()), int(std::int64_t(Bottom) - Top)); }
};

// Diagonal lines of a cell, drawn inset by one pixel.
enum DiagonalLine : std::int32_t {
    DiagonalTopLeftToBottomRight = 0x1,
    DiagonalTopLeftToRightMiddle = 0x2,
    DiagonalTopLeftToBottomMiddle = 0x4,
    DiagonalTopRightToBottomLeft = 0x100,
    DiagonalTopRightToLeftMiddle = 0x200,
    DiagonalTopRightToBottomMiddle = 0x400,
};

class TReportCell {
public:
    TReportCell();
    // Leaves no reference behind: the cell leaves its owner's merged area, its slaves become
    // plain cells and its grid forgets it (selection, focus, editor).
    ~TReportCell();
    TReportCell(const TReportCell&) = delete;
    TReportCell& operator=(const TReportCell&) = delete;

    std::int32_t TextMargin = 5;
    TReportLine* Line = nullptr;
    TReportCell* OwnerCell = nullptr;
    std::vector<TReportCell*> SlaveCells;
    std::int32_t IndexInLine = -1;
    std::int32_t Left = 0;
    std::int32_t Width = 0;
    PageRect CellRect;
    PageRect TextRect;
    std::int32_t StoredHeight = 0;
    std::int32_t MinHeight = 0;
    std::int32_t MergedTextHeight = 0;
    std::uint8_t LeftBorder = 1;
    std::int32_t LeftBorderWidth = 1;
    std::uint8_t TopBorder = 1;
    std::int32_t TopBorderWidth = 1;
    std::uint8_t RightBorder = 1;
    std::int32_t RightBorderWidth = 1;
    std::uint8_t BottomBorder = 1;
    std::int32_t BottomBorderWidth = 1;
    std::int32_t DiagonalLines = 0;
    std::uint32_t TextColor = ColourBlack;
    std::uint32_t BackColor = ColourWhite;
    std::int32_t HorzAlign = 0;
    std::int32_t VertAlign = 1;
    QString Text;
    QString DisplayFormat;
    QImage Picture;
    std::uint8_t HasPicture = 0;
    printing::LogFont Font = printing::LogFont::cellDefault();
    // The picture as the stream held it (a BMP file image), written back unchanged until the
    // picture is replaced; empty for a picture loaded from a file.
    QByteArray PictureImage;

    void SetLine(TReportLine* line);
    void SetOwnerCell(TReportCell* cell) { OwnerCell = cell; }
    int SlaveCount() const { return int(SlaveCells.size()); }
    void AddSlave(TReportCell* cell);
    void RemoveAllSlaves();
    void RemoveSlave(TReportCell* cell);
    void SetLeft(int left);
    void SetWidth(int width);
    int RequiredLineHeight() const;
    int Top() const;
    int Height() const;
    void SetLeftBorder(std::uint8_t value);
    void SetLeftBorderWidth(int value);
    void SetTopBorder(std::uint8_t value);
    void SetTopBorderWidth(int value);
    void SetRightBorder(std::uint8_t value);
    void SetRightBorderWidth(int value);
    void SetBottomBorder(std::uint8_t value);
    void SetBottomBorderWidth(int value);
    // Texts longer than MaxCellTextBytes GBK bytes are cut there.
    void SetCellText(const QString& text);
    void SetFont(const printing::LogFont& font);
    void SetBackColor(std::uint32_t colour);
    void SetTextColor(std::uint32_t colour);
    void SetDisplayFormat(const QString& format);
    void CalcMinHeight();
    void CalcRects();
    void Paint(QPainter& painter, bool preview) const;
    void CopyFrom(const TReportCell* source, bool insert);
    void SetPicture(const QImage& picture);
    void ClearPicture();

private:
    template <typename T> void setGeometryField(T& field, T value);
    int baseHeight() const { return TopBorderWidth + 18 + BottomBorderWidth; }
    void calcSlaveMinHeight();
    void calcMeasuredMinHeight();
    void paintBorders(QPainter& painter, bool preview) const;
    void paintDiagonals(QPainter& painter) const;
};

class TReportLine {
public:
    TReportLine() = default;
    ~TReportLine();
    TReportLine(const TReportLine&) = delete;
    TReportLine& operator=(const TReportLine&) = delete;

    TReportControl* Control = nullptr;
    std::vector<std::unique_ptr<TReportCell>> Cells;
    std::int32_t LineIndex = 0;
    std::int32_t LineMinHeight = 0;
    std::int32_t DraggedHeight = 0;
    std::int32_t LineTop = 0;
    PageRect LineRect;

    void UpdateHeightAndLefts();
    void CopyFrom(const TReportLine* source, bool insert);
    void BuildCells(int left, int count, int totalWidth);
    int Height() const { return qMax(DraggedHeight, LineMinHeight); }
    PageRect CalcRect();
    void SetDraggedHeight(int height) { DraggedHeight = height; }
    void SetTop(int top);

    TReportCell* cell(int index) const { return Cells[size_t(index)].get(); }
    int cellCount() const { return int(Cells.size()); }
    int indexOf(const TReportCell* cell) const;
    // Takes the cell out of the line (the caller then owns it).
    std::unique_ptr<TReportCell> takeCell(const TReportCell* cell);
    TReportCell* insertCell(int index, std::unique_ptr<TReportCell> cell);
};

// Where the page size comes from: the printable page of the current printer in 96-dpi
// pixels, or nothing when no printer is installed.
using PrinterPageSource = std::function<std::optional<QSize>()>;

// True when a printer can be printed on (the built-in PDF writer counts as one).
bool PrinterInstalled();

class TReportControl : public QWidget {
    Q_OBJECT
public:
    explicit TReportControl(QWidget* parent = nullptr);
    ~TReportControl() override;

    // ---- state
    std::uint8_t PreviewMode = 0;
    std::vector<std::unique_ptr<TReportLine>> Lines;
    std::vector<TReportCell*> SelectedCells;
    TReportCell* EditCell = nullptr;
    std::int32_t Scale = 100;
    std::int32_t PageWidth = 0;
    std::int32_t PageHeight = 0;
    std::int32_t LeftMarginPx = 0;
    std::int32_t RightMarginPx = 0;
    std::int32_t TopMarginPx = 0;
    std::int32_t BottomMarginPx = 0;
    printing::LogFont LastSelectedFont{};
    std::int32_t LeftMarginMm = 20;
    std::int32_t RightMarginMm = 10;
    std::int32_t TopMarginMm = 20;
    std::int32_t BottomMarginMm = 15;
    std::int32_t FirstFooterLine = 0;
    std::uint8_t ReservedFlag = 1;
    std::int32_t ReservedValue1 = 2000;
    std::int32_t ReservedValue2 = 1;
    QPoint AnchorPoint;
    std::int32_t PaperSize = 0;
    std::int32_t Orientation = 0;
    std::int32_t PaperLength = 0;
    std::int32_t PaperWidth = 0;
    std::int32_t SavedPageWidth = 0;
    std::int32_t SavedPageHeight = 0;
    std::int32_t SumLineIndex = 0;
    std::uint8_t InRunTimePreview = 0;
    TReportCell* LastSelectedCell = nullptr;
    TReportCell* FocusCell = nullptr;
    bool CreportEdit = false;

    // ---- page and geometry
    void UpdatePageSize();
    void SetPageSize(int width, int height);
    void SetScale(int percent);
    QRect GetMargin() const;
    void SetMargin(int left, int top, int right, int bottom);
    void UpdateLines();
    TReportCell* CellAt(QPoint point) const;
    void SetCreportEdit(bool value) { CreportEdit = value; }

    // ---- selection and in-place editing
    bool SelectCell(TReportCell* cell);
    bool IsCellSelected(const TReportCell* cell) const;
    bool DeselectCell(TReportCell* cell);
    void ClearSelection();
    void EndCellEdit();
    // Opens the in-place editor on the cell (as a double click on it does); false when the
    // cell is too narrow to edit.
    bool BeginCellEdit(TReportCell* cell);
    // Tells the owner now of a text changed in the open editor (userChanged), as its end would.
    void FlushCellEdit();
    QPlainTextEdit* editor() const { return editor_; }

    // ---- templates; the loaders show "格式不正确" and keep the grid on a stream that is
    // not a whole, sound template, and answer false; the savers raise db::Error, writing
    // nothing, for a grid the loaders would refuse
    void SaveToStream(QIODevice& stream, qint64 position);
    bool LoadFromStream(QIODevice& stream, qint64 position);
    void SaveToFile(const QString& fileName);
    bool LoadFromFile(const QString& fileName);

    // ---- editing operations
    bool CanAddLine() const { return SelectedCells.size() <= 1; }
    bool HasSelection() const { return !SelectedCells.empty(); }
    bool CanSplitCell() const;
    void NewTable(int cellsPerLine, int lineCount);
    void AddLine();
    void InsertLine();
    void DeleteLine();
    void AddCell();
    void InsertCell();
    void DeleteCell();
    void CombineCells();
    void SplitCell();
    void VSplitCell(int parts);
    void SetCellTextColor(std::uint32_t colour);
    void SetCellColors(std::uint32_t textColour, std::uint32_t backColour);
    void SetCellAlign(int horizontal, int vertical);
    void SetCellDiagonal(std::int32_t lines);
    void SetCellFont(const printing::LogFont& font);
    void SetCellBorder(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom, int leftWidth,
                       int topWidth, int rightWidth, int bottomWidth);
    void SetCellDispFormat(const QString& format);
    void SetSelectedCellsText(const QString& text);
    void ClearTable();
    // Throws std::runtime_error when the file holds no picture Qt can read.
    void LoadCellPicture(TReportCell* cell, const QString& fileName);
    QImage GetCellPicture(const TReportCell* cell) const { return cell ? cell->Picture : QImage(); }
    void ClearCellPicture(TReportCell* cell);

    // Called by a cell that is being destroyed.
    void forgetCell(const TReportCell* cell);
    // Replaces where page sizes come from (tests; nullptr restores the printer).
    static void setPrinterPageSource(PrinterPageSource source);

    int lineCount() const { return int(Lines.size()); }
    TReportLine* line(int index) const { return Lines[size_t(index)].get(); }

signals:
    // The user changed the template with the mouse or the in-place editor: a cell's text, a
    // width or a line height now differs from what it was.
    void userChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class MouseState { Idle, Selecting, DraggingHeight, DraggingWidth };
    struct BorderDrag;

    QPoint toPage(QPoint client) const;
    void resizeToPage();
    void destroyAllLines();
    QByteArray templateBytes();
    void storeEditorText();
    void followEditCell();
    void paintPicture(QPainter& painter, const TReportCell& cell) const;
    void paintGuide(QPainter& painter) const;
    void beginSelection(QMouseEvent* event, TReportCell* cell);
    void applyBand(QPoint pointer, bool keep);
    void beginBorderDrag(TReportCell* cell, bool vertical, QPoint pointer);
    void finishHeightDrag();
    void finishWidthDrag();
    int clampDrag(int value) const;
    // The guide's place across the dragged border.
    int draggedTo() const;
    void removeEmptyLines();
    void destroyCell(TReportCell* cell);
    void repaintSelection();

    MouseState mouseState_ = MouseState::Idle;
    QPoint dragPosition_;
    std::unique_ptr<BorderDrag> drag_;
    QPlainTextEdit* editor_ = nullptr;
    // The editor's text at opening and the cell's text it stands for: leaving the editor as it
    // came keeps the cell's text as it was, whatever the editor makes of line breaks.
    QString editorOpenedText_;
    QString editCellOpenedText_;
    TReportCell* selectionStart_ = nullptr;
    bool storingEditorText_ = false;
};
