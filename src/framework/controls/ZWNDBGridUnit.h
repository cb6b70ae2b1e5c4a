// TZWNDBGrid: the grid of every list window and list pop-up. It shows a data set in place
// (through db::DataSetModel), applies the window's field list (captions, hidden columns,
// footers with sums, counts or fixed texts), keeps each user's column widths and order per
// window and grid in a layout table, paints money columns as ledger digit cells and fills
// the space below the last record with empty ruled rows.
#pragma once

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>

#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFun.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/Tag.h"

class QFontMetrics;
class QPainter;

// What a window may change before a data cell's text is written.
struct ZWCellAttr {
    QBrush brush;
    QFont font;
    QColor textColor;
};

// The window's hook into cell painting; the fields read the painted row meanwhile.
using TApplyCellAttrEvent =
    std::function<void(QWidget* sender, db::Field* field, ZWCellAttr& attr, QStyle::State state)>;

// ---- ledger money cells

// The digits of an amount with exactly two decimals and no decimal point, sign removed.
struct LedgerDigits {
    QString digits;
    bool negative = false;
};
LedgerDigits LedgerDigitsOf(double amount);
// A footer's text ("￥" allowed); an empty text gives no digits.
LedgerDigits LedgerDigitsOfText(const QString& text);
// Digit cells of a list-grid ledger: the digits or the minimum, whichever is more, but no
// more than the width divided by 11 allows.
int LedgerCellCount(int digitCount, int ledgerCells, int width);
// The digit cells right-aligned in the rectangle, with their rules: green right of cells 1,
// 6, 9, 12, 15 and 18, red right of cell 3, grey elsewhere; a negative amount's digits in red.
void PaintLedgerCells(QPainter& painter, const QRect& rect, const LedgerDigits& digits, int cellCount,
                      const QColor& textColor);

// ---- cell painting

// The text a cell shows in a width: the whole text when it fits, else its start with "…".
// Clipped instead, a right-aligned number would lose its leading digits unseen and read as
// another number.
QString FittedCellText(const QFontMetrics& metrics, const QString& text, int width);
// A cell's text inside its 2-pixel margins, fitted as above.
void PaintCellText(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text);

// What a grid over a data set does for the painting of its data cells.
class ZWCellPainting {
public:
    virtual ~ZWCellPainting() = default;
    // Called before each data cell's text is written.
    virtual void ApplyCellAttr(db::Field* field, ZWCellAttr& attr, QStyle::State state) = 0;
    // The painter has the attributes' font and text colour.
    virtual void PaintCellValue(QPainter& painter, const QRect& rect, db::Field& field, const ZWCellAttr& attr) const = 0;
};

// A data cell: the window's attributes applied while the fields read the painted row, the
// cell filled with the brush, then the value.
class ZWDataCellDelegate : public QStyledItemDelegate {
public:
    ZWDataCellDelegate(QObject* parent, const db::DataSetModel& model, ZWCellPainting& grid)
        : QStyledItemDelegate(parent), model_(model), grid_(grid)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const db::DataSetModel& model_;
    ZWCellPainting& grid_;
};

// ---- column widths

// The pixel width of a column described as chars characters wide: that many digits of the
// grid's own font with the cells' 2-pixel margins and the grid line, and never narrower than
// the header needs for the column's caption. 0 for no characters.
int ColumnWidthForChars(const QTableView& grid, int column, int chars);

// ---- grid colours

// The grid's background colour.
void SetGridColour(QWidget* grid, const QColor& colour);
// With the focus colour switched on, entering remembers the colour and shows the focus
// colour; leaving brings the remembered one back.
void EnterGridFocusColour(QWidget* grid, bool change, const QColor& focus, QColor& saved);
void LeaveGridFocusColour(QWidget* grid, bool change, const QColor& saved);

// ---- footers

struct ZWFooter {
    enum Kind { Sum, Count, Text };
    Kind kind = Text;
    QString field;  // summed or counted field (empty count: every record)
    QString format; // display format of a count
    QString text;   // a fixed text
    Qt::Alignment alignment = Qt::AlignLeft;
    std::optional<double> value;
};

// The sums and counts over every row of the data set, without moving it: each partial sum is
// rounded to the most decimals seen so far (at most 8, shared by all sums), so decimal
// amounts add up exactly.
void RecalcFooterValues(const db::DataSet& dataSet, QHash<QString, ZWFooter>& footers);

class TZWNDBGrid : public QTableView, public ZWBoundGrid, public ZWLookControl, public ZWCellPainting {
    Q_OBJECT
public:
    explicit TZWNDBGrid(QWidget* parent = nullptr);
    ~TZWNDBGrid() override;

    // ---- published
    QColor ColorOnFocus{0, 0, 0};
    bool FocusColorChange = false;
    bool ColWidthTracking() const { return colWidthChange_; }
    void SetColWidthChange(bool on) override { colWidthChange_ = on; }
    TApplyCellAttrEvent OnApplyCellAttr;

    // ---- set by the window before its query is first opened
    QString LayoutFormName;
    QString LayoutUserId;
    QString LayoutDatabase = QStringLiteral("ZWSchoolDataBase");
    QString LayoutTable;
    bool SaveColumnOrder() const override { return saveColumnOrder_; }
    void SetSaveColumnOrder(bool on) { saveColumnOrder_ = on; }
    bool FillRows = false;
    // A footer row below the records, and its sums kept up to date.
    void SetFooterRowCount(int rows);
    bool SumListActive = false;
    void SetFieldsData(const TFieldsDataArray& fields) { fieldsData_ = fields; }
    const TFieldsDataArray& FieldsData() const { return fieldsData_; }

    db::DataSource* DataSource() const { return model_->dataSource(); }
    void SetDataSource(db::DataSource* source) { model_->setDataSource(source); }
    db::DataSetModel* Model() const { return model_.get(); }

    // ---- layout
    void LoadLayout() override;
    void ApplyLayout() override;
    void SaveLayout();
    void SaveLayoutNow();
    void DeleteLayoutField(const QString& fieldName) override;
    void RestoreDefaultLayout();
    void ResetLayoutAllUsers();
    bool LayoutApplied() const override { return layoutApplied_; }
    void SetLayoutApplied(bool applied) override { layoutApplied_ = applied; }
    bool LayoutReset() const { return layoutReset_; }
    // Whether the six lists exist; LoadedLayout creates them.
    bool HasLoadedLayout() const { return layout_.has_value(); }
    Layout& LoadedLayout() override;

    // ---- footers
    bool FooterSumsActive() const override { return SumListActive; }
    void RecalcFooters() override;
    // The footer's value as the platform prints it (also for a blanked footer).
    QString FooterValue(const QString& fieldName) const;
    // The footer text of a column as painted (rounded; empty when blanked or a ledger).
    QString FooterText(int column) const;
    // The rows painted: the records, or 100 with FillRows.
    int PaintedRowCount() const;

    // ---- what the query and the data source ask
    QWidget* GridWidget() override { return this; }
    int GridTag() const override { return ui::tag(this); }
    ZWControlKind LookKind() const override { return ZWControlKind::ListGrid; }
    int LookTag() const override { return ui::tag(this); }
    void SetLookReadOnly(bool) override {}
    void SetLookColors(const QColor& normal, const QColor&) override { SetLookColor(normal); }
    void SetLookColor(const QColor& colour) override;

    void ApplyCellAttr(db::Field* field, ZWCellAttr& attr, QStyle::State state) override;
    void PaintCellValue(QPainter& painter, const QRect& rect, db::Field& field, const ZWCellAttr& attr) const override;
    const TFieldsData* FieldsEntry(const QString& fieldName) const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;

private:
    class FooterBar;
    friend class FooterBar;

    void modelWasReset();
    void columnResized();
    void columnMoved();
    int columnOfField(const QString& fieldName) const;
    void setColumnWidthQuietly(int column, int width);
    void applyFieldsPass();
    void applyStoredPass();
    void applyFinalPass();
    void restoreColumns();
    void readLayout(bool orderedByPosition);
    bool writeLayoutEntry(int i);
    bool entryChanged(int i) const;
    void releaseLayout();
    QVariantMap keyParams() const;
    void paintFooter(QPainter& painter);
    void paintEmptyRows(QPainter& painter);
    void paintEmptyCell(QPainter& painter, const QRect& rect, int column);

    std::unique_ptr<db::DataSetModel> model_;
    FooterBar* footerBar_;
    int footerRows_ = 0;
    TFieldsDataArray fieldsData_;
    QHash<QString, ZWFooter> footers_;
    std::optional<Layout> layout_;
    QColor savedColour_;
    bool colWidthChange_ = false;
    bool saveColumnOrder_ = false;
    bool layoutApplied_ = false;
    bool layoutReset_ = false;
    bool keepLayoutLists_ = false;
    bool settingWidths_ = false;
    bool syncingRow_ = false;
};
