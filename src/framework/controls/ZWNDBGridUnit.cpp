// TZWNDBGrid: columns from the field list, per-user layouts, footers, ledger cells, empty rows.
#include "framework/controls/ZWNDBGridUnit.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Guarded.h"

namespace {

// Stored widths are kept in pixels and compared in characters, 0.16 characters a pixel.
int toChars(double pixels) { return int(std::nearbyint(pixels * 0.16)); }

// Counts the characters after the first point: "12.50" gives 5 - 2 - 1 = 2, while a text without a
// point gives 0. RecalcFooterValues uses it to choose how many decimals a running sum keeps.
int decimalsOf(const QString& text)
{
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : int(text.size() - point - 1);
}

// A column wider than the grid would centre its caption in the part out of sight: the caption
// is centred in the part that shows.
class CaptionHeader : public QHeaderView {
public:
    explicit CaptionHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        // The part on screen is the section cut to the viewport. A section wholly out of sight
        // leaves an empty intersection, and then the full rectangle is passed on instead.
        const QRect shown = rect.intersected(viewport()->rect());
        QHeaderView::paintSection(painter, shown.isEmpty() ? rect : shown, logicalIndex);
    }
};

// Markers looked for in an entry's FooterKind. A kind that is neither of them and not empty is
// taken as the literal text to show in the footer.
const QString SumKind = QStringLiteral("@Sum");
const QString CountKind = QStringLiteral("@Count");

} // namespace

// ---- ledger cells

LedgerDigits LedgerDigitsOf(double amount)
{
    // Two fixed decimals with the point removed make the last two digits the decimals, which is
    // what PaintLedgerCells counts on: -12.5 becomes "-12.50", then "-1250", and ends as negative
    // with the digits "1250". Zero gives "000", not an empty text.
    QString text = QString::number(amount, 'f', 2).remove(u'.');
    LedgerDigits result;
    if (text.startsWith(u'-')) {
        result.negative = true;
        text = text.mid(1).trimmed();
    }
    result.digits = text;
    return result;
}

// The same digits from a footer's text, with a leading ￥ dropped before the number is parsed. An
// empty text returns no digits at all, so the footer shows bare rules where an amount of zero
// would show "000".
LedgerDigits LedgerDigitsOfText(const QString& text)
{
    QString amount = text.trimmed();
    if (amount.startsWith(QStringLiteral("￥")))
        amount = amount.mid(1);
    if (amount.isEmpty())
        return {};
    return LedgerDigitsOf(MoneyTextToFloat(amount));
}

// Takes the larger of the digits and the configured cells, then limits it to what the width holds
// at 11 pixels a cell. The test divides whole numbers but the limit is rounded: for 12 cells in
// 120 pixels, 12 > 10 holds and 120 / 11.0 = 10.9 gives 11 cells; in 115 pixels the result is 10.
int LedgerCellCount(int digitCount, int ledgerCells, int width)
{
    int count = std::max(digitCount, ledgerCells);
    if (count > width / 11)
        count = int(std::nearbyint(width / 11.0));
    return count;
}

// Cells are numbered from the right, so cell 1 takes the last digit and the painter needs no
// padding on the left. With 1234.50 the digits are "123450": cell 1 shows the final 0 and cell 6
// the leading 1. Cells past the last digit get their rule but no text, and a cellCount below the
// number of digits leaves the leading ones undrawn.
void PaintLedgerCells(QPainter& painter, const QRect& rect, const LedgerDigits& digits, int cellCount,
                      const QColor& textColor)
{
    static const QColor green(0, 0x80, 0), red(0xFF, 0, 0);
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    const QFontMetrics metrics(painter.font());
    const int zero = metrics.horizontalAdvance(u'0');
    // A digit's width plus 2 pixels on each side; the text rectangle below starts at right - zero
    // - 2 to match.
    const int cellWidth = zero + 4;
    const int textTop = rect.top() + (rect.height() - metrics.height()) / 2;
    const int length = int(digits.digits.size());
    painter.save();
    for (int i = 1; i <= cellCount; ++i) {
        const int right = rect.x() + rect.width() - (i - 1) * cellWidth;
        if (i <= length) {
            painter.setPen(digits.negative ? red : textColor);
            painter.drawText(QRect(right - zero - 2, textTop, zero, metrics.height()), Qt::AlignLeft,
                             QString(digits.digits.at(length - i)));
        }
        // Each rule stands at the right edge of its cell. Cells 1 and 2 hold the decimals, so the
        // rule of cell 3 is the place of the decimal point and is red; those of cells 6, 9, 12, 15
        // and 18 separate the thousands and are green, as is the outer edge at cell 1. The rest
        // are grey.
        const bool greenRule = i == 1 || (i >= 6 && i <= 18 && i % 3 == 0);
        painter.setPen(greenRule ? green : i == 3 ? red : grey);
        painter.drawLine(right - 1, rect.top(), right - 1, rect.bottom());
    }
    painter.restore();
}

// ---- cell texts

QString FittedCellText(const QFontMetrics& metrics, const QString& text, int width)
{
    // Text that fits is returned untouched; longer text is cut at its right end with an ellipsis.
    return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
}

void PaintCellText(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text)
{
    // Two pixels stay free on the left and right, and the text is fitted to what remains, so the
    // ellipsis also lies inside the cell.
    const QRect inner = rect.adjusted(2, 0, -2, 0);
    painter.drawText(inner, int(alignment | Qt::AlignVCenter), FittedCellText(painter.fontMetrics(), text, inner.width()));
}

// ---- column widths

int ColumnWidthForChars(const QTableView& grid, int column, int chars)
{
    // Zero or a negative count means a column of no width, and the caption's minimum below must
    // not widen it again.
    if (chars <= 0)
        return 0;
    const int gridLine = grid.showGrid() ? 1 : 0;
    // The margins the cells' painter leaves on each side of the text, or the last digit is cut.
    const int margin = std::max(2, grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    // With digits 7 pixels wide, a margin of 3 and grid lines shown, 10 characters need 10 * 7 + 2
    // * 3 + 1 = 77 pixels.
    const int text = chars * grid.fontMetrics().horizontalAdvance(u'0') + 2 * margin + gridLine;
    const QHeaderView* header = grid.horizontalHeader();
    // A visible header sets a lower limit, so a narrow field still shows its caption.
    return header->isHidden() ? text : std::max(text, header->sectionSizeHint(column));
}

// ---- grid colours

void SetGridColour(QWidget* grid, const QColor& colour)
{
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, colour);
    grid->setPalette(palette);
}

// The present base colour goes into saved before the focus colour replaces it; in the other order
// the colour to go back to would be lost. The caller keeps saved until LeaveGridFocusColour.
void EnterGridFocusColour(QWidget* grid, bool change, const QColor& focus, QColor& saved)
{
    if (!change)
        return;
    saved = grid->palette().color(QPalette::Base);
    SetGridColour(grid, focus);
}

void LeaveGridFocusColour(QWidget* grid, bool change, const QColor& saved)
{
    // A colour that was never stored is invalid, as when the change was switched on while the grid
    // already had the focus; the palette then stays as it is.
    if (change && saved.isValid())
        SetGridColour(grid, saved);
}

// ---- footer sums

void RecalcFooterValues(const db::DataSet& dataSet, QHash<QString, ZWFooter>& footers)
{
    // Points into the footers hash, so no footer may be added or removed while the pass runs. The
    // field is looked up once here instead of once for each record.
    struct Pass {
        ZWFooter* footer;
        const db::Field* field;
    };
    std::vector<Pass> sums, counts;
    for (ZWFooter& footer : footers) {
        // Fixed texts have nothing to compute; their value is left alone.
        if (footer.kind == ZWFooter::Text)
            continue;
        // Starting from 0 and not from an absent value makes a data set without records show a
        // computed zero, which FooterValue tells apart from a footer not computed yet.
        footer.value = 0.0;
        (footer.kind == ZWFooter::Sum ? sums : counts).push_back({&footer, dataSet.FindField(footer.field)});
    }
    if (sums.empty() && counts.empty())
        return;
    int decimals = 0; // one for the whole pass, over all sums; it never decreases
    const int rows = dataSet.RecordCount();
    for (int row = 0; row < rows; ++row) {
        // The fields read below belong to this row for as long as the context lives, so it has to
        // be declared before the loops over sums and counts.
        const db::DataSet::RowContext context(dataSet, row);
        for (Pass& sum : sums) {
            if (!sum.field || sum.field->IsNull())
                continue;
            const QString text = sum.field->AsString();
            double& value = *sum.footer->value;
            // The sum is rounded at each step to the longest decimals met so far, at most 8, which
            // keeps binary remainders out of it: 0.1 and then 0.25 raise decimals from 1 to 2 and
            // give 0.35. The running value's own decimals take part in the maximum as well.
            decimals = std::min(8, std::max({decimals, decimalsOf(text), decimalsOf(db::floatToString(value))}));
            value = MoneyTextToFloat(QString::number(value + MoneyTextToFloat(text), 'f', decimals).trimmed());
        }
        // A count without a field counts every record. With a field it counts the records where
        // that field is not null, and a name the data set does not know counts nothing.
        for (Pass& count : counts)
            if (count.footer->field.isEmpty() || (count.field && !count.field->IsNull()))
                *count.footer->value += 1;
    }
}

// ---- painting helpers

void ZWDataCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    db::Field* field = model_.field(index.column());
    const db::DataSet* set = model_.dataSet();
    // Without a field or a data set, or for a row at or past the record count, there is no record
    // to read, so the standard painting takes over.
    if (!field || !set || index.row() >= set->RecordCount()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    // The attributes start from the palette, in the highlight colours for a selected row.
    // ApplyCellAttr may then change the brush, font and text colour before anything is drawn, so a
    // handler's choice also overrides the selection's look.
    ZWCellAttr attr{selected ? palette.highlight() : palette.base(), option.font,
                    palette.color(selected ? QPalette::HighlightedText : QPalette::Text)};
    // Must live until PaintCellValue returns: both the handler and the painting read the field's
    // value, and that has to be the value of the row being painted, not of the current record.
    const db::DataSet::RowContext context(*set, index.row());
    grid_.ApplyCellAttr(field, attr, option.state);
    painter->save();
    painter->fillRect(option.rect, attr.brush);
    painter->setFont(attr.font);
    painter->setPen(attr.textColor);
    grid_.PaintCellValue(*painter, option.rect, *field, attr);
    painter->restore();
}

// The strip below the viewport. It holds no data and hands its painter back to the grid, whose
// paintFooter reads the columns and footers; as a child widget it is destroyed with the grid.
class TZWNDBGrid::FooterBar : public QWidget {
public:
    explicit FooterBar(TZWNDBGrid& grid) : QWidget(&grid), grid_(grid) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        grid_.paintFooter(painter);
    }

private:
    TZWNDBGrid& grid_;
};

// ---- the grid

TZWNDBGrid::TZWNDBGrid(QWidget* parent)
    : QTableView(parent), model_(std::make_unique<db::DataSetModel>()), footerBar_(new FooterBar(*this))
{
    // The header is replaced before the model is set and before the connections below are made,
    // because those attach to the header object present at that time.
    setHorizontalHeader(new CaptionHeader(this));
    setModel(model_.get());
    setItemDelegate(new ZWDataCellDelegate(this, *model_, *this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    footerBar_->hide();
    // Starts with empty lists, so the first LoadLayout or applyStoredPass finds no widths and
    // reads the table.
    layout_.emplace();
    ui::connectGuarded(model_.get(), &QAbstractItemModel::modelReset, this, &TZWNDBGrid::modelWasReset);
    ui::connectGuarded(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { columnResized(); });
    ui::connectGuarded(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { columnMoved(); });
    // The footer lies outside the viewport, so a horizontal scroll does not move it by itself.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footerBar_, qOverload<>(&QWidget::update));
    // The data set's current record and the grid's current row follow each other. While this side
    // moves the grid, syncingRow_ keeps the handler below from sending the same row back to the
    // model. A grid without a current index reports column -1, hence the maximum with 0.
    ui::connectGuarded(model_.get(), &db::DataSetModel::currentRowChanged, this, [this](int row) {
        if (row < 0 || row == currentIndex().row())
            return;
        syncingRow_ = true;
        setCurrentIndex(model_->index(row, std::max(0, currentIndex().column())));
        syncingRow_ = false;
    });
    // Connected after setModel, since setting a model gives the view a new selection model and a
    // connection to the earlier one would hear nothing.
    ui::connectGuarded(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                       [this](const QModelIndex& current) {
                           if (!syncingRow_ && current.isValid())
                               model_->setCurrentRow(current.row());
                       });
}

TZWNDBGrid::~TZWNDBGrid() = default;

// The count is stored first because updateGeometries computes the strip's height from it. Zero
// hides the strip and gives its space back to the rows.
void TZWNDBGrid::SetFooterRowCount(int rows)
{
    footerRows_ = rows;
    footerBar_->setVisible(rows > 0);
    updateGeometries();
}

void TZWNDBGrid::SetLookColor(const QColor& colour) { SetGridColour(this, colour); }

// Returns the first entry with that name, or null. The pointer leads into fieldsData_ and holds
// only until that list changes.
const TFieldsData* TZWNDBGrid::FieldsEntry(const QString& fieldName) const
{
    for (const TFieldsData& entry : fieldsData_)
        if (entry.FieldName == fieldName)
            return &entry;
    return nullptr;
}

// Looked up anew on each call, because a change of captions or fields can rebuild the columns.
// Without a data set the result is -1, and the layout passes skip negative columns.
int TZWNDBGrid::columnOfField(const QString& fieldName) const
{
    const db::DataSet* set = model_->dataSet();
    return set ? model_->columnOf(set->FindField(fieldName)) : -1;
}

// The header reports the new size during setColumnWidth itself, so the flag around the call is
// enough for columnResized to ignore it. Without it, widths set by the program would be recorded
// as the user's own.
void TZWNDBGrid::setColumnWidthQuietly(int column, int width)
{
    settingWidths_ = true;
    setColumnWidth(column, width);
    settingWidths_ = false;
}

// A new column set (the data set opened, or its fields changed) takes its widths from the
// fields' display widths, a column of the user's stored layout the pixels he left it with.
// Once the layout was applied, the rows read again (a refresh) keep the hidden columns and the
// widths the user has set meanwhile.
void TZWNDBGrid::modelWasReset()
{
    // Each field takes its stored pixels only when its display width is above 0; otherwise
    // ColumnWidthForChars returns 0 and the column stays closed, even if a width was stored.
    for (int column = 0; column < model_->columnCount(); ++column) {
        const db::Field* field = model_->field(column);
        const qsizetype stored = layout_ ? layout_->LayoutNames.indexOf(field->FieldName()) : -1;
        const int width = stored >= 0 && field->DisplayWidth() > 0
                              ? int(ParseMoneyText(layout_->LayoutWidths.value(stored)))
                              : ColumnWidthForChars(*this, column, field->DisplayWidth());
        setColumnWidthQuietly(column, width);
    }
    // The order matters: restoreColumns may build the footers again without values, so the sums
    // are computed after it.
    if (layoutApplied_)
        restoreColumns();
    if (SumListActive && !footers_.isEmpty())
        RecalcFooters();
}

// Runs the same passes as ApplyLayout, with the recorded pixels put back between them. It works
// from the lists in memory: as they are not empty here, applyStoredPass does not query the table,
// and the widths recorded since loading survive a refresh.
void TZWNDBGrid::restoreColumns()
{
    applyFieldsPass();
    if (!LayoutFormName.isEmpty() && layout_ && !layout_->LayoutWidths.isEmpty()) {
        for (int column = 0; column < model_->columnCount(); ++column)
            if (const qsizetype j = layout_->LayoutNames.indexOf(model_->field(column)->FieldName()); j >= 0)
                setColumnWidthQuietly(column, int(ParseMoneyText(layout_->LayoutWidths[j])));
        applyStoredPass();
    }
    applyFinalPass();
}

// Creates empty lists if they were released, so the reference can be used at once. It becomes
// invalid when releaseLayout runs.
ZWBoundGrid::Layout& TZWNDBGrid::LoadedLayout()
{
    if (!layout_)
        layout_.emplace();
    return *layout_;
}

// Once the lists are gone, columnResized and columnMoved record nothing until a layout is read
// again.
void TZWNDBGrid::releaseLayout() { layout_.reset(); }

// The key of a layout is the user, the form and the grid's object name. The names here must match
// the parameters in KeyWhere, and a grid whose object name changes no longer finds its rows.
QVariantMap TZWNDBGrid::keyParams() const
{
    return {{QStringLiteral("USE_ID"), LayoutUserId},
            {QStringLiteral("FORM_NAME"), LayoutFormName},
            {QStringLiteral("DBGRID_NAME"), objectName()}};
}

namespace {

// The rows of a layout statement, its key bound as parameters.
std::unique_ptr<db::DataSet> openLayoutRows(const QString& database, const QString& sql, const QVariantMap& params)
{
    // The statement is set before its parameters are looked up by name, and every key in params
    // has to occur in it. The caller owns the opened set.
    auto set = std::make_unique<db::DataSet>();
    set->SetDatabaseName(database);
    set->SQL() = QStringList{sql};
    for (auto it = params.begin(); it != params.end(); ++it)
        set->ParamByName(it.key()).SetValue(it.value());
    set->Open();
    return set;
}

// Begins with a space and ends without one, since it is joined directly after a table name and may
// be followed by " AND ..." or " ORDER BY ...".
const QString KeyWhere = QStringLiteral(" WHERE USE_ID = :USE_ID AND FORM_NAME = :FORM_NAME AND DBGRID_NAME = :DBGRID_NAME");

} // namespace

// Replaces the lists with the table's rows. Each row goes into two sets of lists: the Layout ones
// follow the user's changes, the Loaded ones stay as read so that entryChanged can compare them.
// An entry has the same index in all lists of a set, which is why a row without a name is skipped
// before anything is appended.
void TZWNDBGrid::readLayout(bool orderedByPosition)
{
    LoadedLayout() = Layout{};
    const bool byPosition = orderedByPosition && saveColumnOrder_;
    const QString sql = QStringLiteral("SELECT FIELD_WIDTH, FIELD_NAME") + (saveColumnOrder_ ? ", FIELD_ORDER" : "")
        + " FROM " + LayoutTable + KeyWhere + " ORDER BY " + (byPosition ? "FIELD_ORDER" : "FIELD_NAME");
    const std::unique_ptr<db::DataSet> rows = openLayoutRows(LayoutDatabase, sql, keyParams());
    Layout& layout = *layout_;
    // Read by position, no more entries are taken than the grid has columns; otherwise the limit
    // is the number of rows read and cuts nothing off.
    const int limit = byPosition ? model_->columnCount() : rows->RecordCount();
    for (rows->First(); !rows->Eof() && layout.LayoutNames.size() < limit; rows->Next()) {
        const QString name = rows->FieldByName("FIELD_NAME")->AsString();
        if (name.isEmpty())
            continue;
        const QString width = rows->FieldByName("FIELD_WIDTH")->AsString();
        layout.LayoutWidths << width;
        layout.LoadedWidths << width;
        layout.LayoutNames << name;
        layout.LoadedNames << name;
        if (saveColumnOrder_) {
            // Parsed and written back as a number's text, because entryChanged compares positions
            // as texts with those that columnMoved writes from whole numbers.
            const QString order = db::floatToString(ParseMoneyText(rows->FieldByName("FIELD_ORDER")->AsString()));
            layout.LayoutOrders << order;
            layout.LoadedOrders << order;
        }
    }
}

void TZWNDBGrid::LoadLayout()
{
    // Widths already in memory are kept, so a second call neither queries the table nor discards
    // what the user has resized.
    if (LayoutFormName.isEmpty() || (layout_ && !layout_->LayoutWidths.isEmpty()))
        return;
    readLayout(false);
}

void TZWNDBGrid::ApplyLayout()
{
    // A call on a layout already applied only clears the flag and leaves the columns alone; the
    // call after that applies the layout again.
    if (layoutApplied_) {
        layoutApplied_ = false;
        return;
    }
    // Resizes are not recorded while the passes run. Settle switches recording on again and marks
    // the layout as applied on every way out, an exception included.
    colWidthChange_ = false;
    struct Settle {
        TZWNDBGrid& grid;
        ~Settle()
        {
            grid.layoutApplied_ = true;
            grid.colWidthChange_ = true;
        }
    } settle{*this};
    // The later passes override the earlier ones: first the field list, then the user's stored
    // widths, and last the columns that the field list hides for good.
    applyFieldsPass();
    if (!LayoutFormName.isEmpty())
        applyStoredPass();
    applyFinalPass();
    if (SumListActive)
        RecalcFooters();
}

namespace {

// The field takes the caption unless it has it already (a change of label rebuilds the columns).
void setCaption(db::Field& field, const QString& caption)
{
    // The passes run again after model resets, so setting an equal caption each time would rebuild
    // the columns over and over.
    if (field.DisplayLabel() != caption)
        field.SetDisplayLabel(caption);
}

} // namespace

void TZWNDBGrid::applyFieldsPass()
{
    if (model_->columnCount() <= 1)
        return;
    // All captions are set in a loop of their own before any width or hidden state, since the
    // rebuild they can cause would undo what was already set on the columns.
    for (const TFieldsData& entry : fieldsData_)
        if (db::Field* field = model_->field(columnOfField(entry.FieldName)))
            setCaption(*field, entry.Caption);
    footers_.clear();
    for (const TFieldsData& entry : fieldsData_) {
        const int column = columnOfField(entry.FieldName);
        if (column < 0)
            continue;
        // A display width of -1 closes the column and hides it; -2 hides it but leaves its width.
        // An entry that is not Visible is hidden too.
        if (entry.DisplayWidth == -1)
            setColumnWidthQuietly(column, 0);
        setColumnHidden(column, entry.DisplayWidth == -1 || entry.DisplayWidth == -2 || !entry.Visible);
        // A sum adds up FooterField if one is named, otherwise the column's own field. A count
        // gets no field and so counts all records. The footer is stored under the column's field
        // name, so a repeated entry replaces the earlier one, and its value stays absent until
        // RecalcFooters.
        ZWFooter footer;
        if (entry.FooterKind == SumKind) {
            footer = {ZWFooter::Sum, entry.FooterField.isEmpty() ? entry.FieldName : entry.FooterField, {}, {},
                      Qt::AlignRight, {}};
        } else if (entry.FooterKind == CountKind) {
            footer = {ZWFooter::Count, {}, entry.FooterFormat, {}, Qt::AlignRight, {}};
        } else if (!entry.FooterKind.isEmpty()) {
            footer = {ZWFooter::Text, {}, {}, entry.FooterKind,
                      entry.DataType == QLatin1String("N") ? Qt::AlignRight : Qt::AlignLeft, {}};
        } else {
            continue;
        }
        footers_.insert(entry.FieldName, footer);
    }
}

void TZWNDBGrid::applyStoredPass()
{
    if (model_->columnCount() <= 1)
        return;
    // Reads the table only when no widths are in memory, for instance on the first ApplyLayout
    // without a LoadLayout before it.
    if (!layout_ || layout_->LayoutWidths.isEmpty())
        readLayout(true);
    const Layout& layout = *layout_;
    for (const TFieldsData& entry : fieldsData_) {
        const int column = columnOfField(entry.FieldName);
        const qsizetype stored = layout.LayoutNames.indexOf(entry.FieldName);
        if (!entry.Visible || column < 0 || stored < 0)
            continue;
        // The limit is in pixels here: a stored width of 80 shows the column, one of 8 closes it.
        // Showing it may also reveal a column with display width -1 or -2, which applyFinalPass
        // hides again.
        if (ParseMoneyText(layout.LayoutWidths.value(stored)) > 10) {
            setColumnHidden(column, false);
            continue;
        }
        setColumnWidthQuietly(column, 0);
        // A closed column with a sum or count is left unhidden at width 0; others are hidden.
        setColumnHidden(column, entry.FooterKind != CountKind && entry.FooterKind != SumKind);
    }
}

// Has the last word after the stored layout, so a user's width cannot bring back a column that the
// field list hides with -1 or -2.
void TZWNDBGrid::applyFinalPass()
{
    for (const TFieldsData& entry : fieldsData_) {
        const int column = columnOfField(entry.FieldName);
        if (column < 0)
            continue;
        setCaption(*model_->field(column), entry.Caption);
        if (entry.DisplayWidth == -1)
            setColumnWidthQuietly(column, 0);
        if (entry.DisplayWidth == -1 || entry.DisplayWidth == -2)
            setColumnHidden(column, true);
    }
}

// A column changed its width: the loaded layout records it when it moved by 2 characters or
// more, or is 10 characters or narrower; a column without a stored row is added.
void TZWNDBGrid::columnResized()
{
    // Only the user's own resizes count: nothing is recorded before a layout was applied, during
    // the passes, or while setColumnWidthQuietly runs.
    if (!layout_ || !colWidthChange_ || settingWidths_ || !model_->dataSet())
        return;
    Layout& layout = *layout_;
    for (int column = 0; column < model_->columnCount(); ++column) {
        const QString name = model_->field(column)->FieldName();
        const int width = columnWidth(column);
        const qsizetype j = layout.LayoutNames.indexOf(name);
        if (j >= 0) {
            // From a recorded 200 pixels (32 characters), 206 pixels make 33 and are ignored,
            // while 210 make 34 and are recorded. At 62 pixels, 10 characters, the width is
            // recorded whatever the change.
            const int change = toChars(ParseMoneyText(layout.LayoutWidths[j])) - toChars(width);
            if (change >= 2 || change <= -2 || toChars(width) <= 10)
                layout.LayoutWidths[j] = QString::number(width);
            continue;
        }
        layout.LayoutWidths << QString::number(width);
        layout.LayoutNames << name;
        // The loaded lists grow along to keep their lengths equal. As the column's name is not
        // among the loaded names, entryChanged reports it as changed and SaveLayout writes it.
        layout.LoadedWidths << QStringLiteral("1");
        layout.LoadedNames << QStringLiteral("1");
        if (saveColumnOrder_) {
            layout.LayoutOrders << QString::number(horizontalHeader()->visualIndex(column));
            layout.LoadedOrders << QStringLiteral("1");
        }
    }
}

void TZWNDBGrid::columnMoved()
{
    if (!saveColumnOrder_ || !layout_ || !model_->dataSet())
        return;
    Layout& layout = *layout_;
    // One move shifts the positions of the columns it passes, so all of them are recorded again,
    // not just the one dragged.
    for (int column = 0; column < model_->columnCount(); ++column) {
        const QString name = model_->field(column)->FieldName();
        const QString position = QString::number(horizontalHeader()->visualIndex(column));
        const qsizetype j = layout.LayoutNames.indexOf(name);
        if (j >= 0) {
            // Relies on LayoutOrders being as long as LayoutNames, which holds as long as
            // saveColumnOrder_ has not changed since the lists were filled.
            layout.LayoutOrders[j] = position;
            continue;
        }
        layout.LayoutWidths << QString::number(columnWidth(column));
        layout.LayoutNames << name;
        layout.LayoutOrders << position;
        layout.LoadedWidths << QStringLiteral("1");
        layout.LoadedNames << QStringLiteral("1");
        layout.LoadedOrders << QStringLiteral("1");
    }
}

// Decides whether SaveLayout has to look at the entry's row at all; needs loaded lists. With at
// most one loaded name everything counts as changed, as does a name that was not loaded.
bool TZWNDBGrid::entryChanged(int i) const
{
    const Layout& layout = *layout_;
    if (layout.LoadedNames.size() <= 1)
        return true;
    const qsizetype k = layout.LoadedNames.indexOf(layout.LayoutNames[i]);
    if (k < 0)
        return true;
    const int difference = toChars(ParseMoneyText(layout.LoadedWidths.value(k)))
        - toChars(ParseMoneyText(layout.LayoutWidths[i]));
    const int now = toChars(ParseMoneyText(layout.LayoutWidths[i]));
    const bool sameOrder = !saveColumnOrder_ || layout.LayoutOrders.value(i) == layout.LoadedOrders.value(k);
    // Unchanged means within 1 character of the loaded width, wider than 10 characters and in the
    // same position. Loaded at 200 pixels and now 206 is 32 against 33, so nothing is written; at
    // 62 pixels the entry is passed on even if it was loaded that way.
    return !(difference >= -1 && difference <= 1 && now > 10 && sameOrder);
}

// Inserts or updates the entry's row; a failing INSERT or UPDATE is ignored.
bool TZWNDBGrid::writeLayoutEntry(int i)
{
    const Layout& layout = *layout_;
    QVariantMap params = keyParams();
    params.insert(QStringLiteral("FIELD_NAME"), layout.LayoutNames[i]);
    const std::unique_ptr<db::DataSet> row = openLayoutRows(
        LayoutDatabase,
        QStringLiteral("SELECT FIELD_WIDTH") + (saveColumnOrder_ ? ", FIELD_ORDER" : "") + " FROM " + LayoutTable
            + KeyWhere + " AND FIELD_NAME = :FIELD_NAME",
        params);
    // Added after the SELECT was opened, because that statement has no width or order parameter to
    // bind them to.
    params.insert(QStringLiteral("FIELD_WIDTH"), ParseMoneyText(layout.LayoutWidths[i]));
    if (saveColumnOrder_)
        params.insert(QStringLiteral("FIELD_ORDER"), ParseMoneyText(layout.LayoutOrders.value(i)));
    QString sql;
    if (row->IsEmpty()) {
        sql = saveColumnOrder_
            ? "INSERT INTO " + LayoutTable
                + " (USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,FIELD_WIDTH,FIELD_ORDER) VALUES "
                  "(:USE_ID,:FORM_NAME,:DBGRID_NAME,:FIELD_NAME,:FIELD_WIDTH,:FIELD_ORDER)"
            : "INSERT INTO " + LayoutTable
                + " (USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,FIELD_WIDTH) VALUES "
                  "(:USE_ID,:FORM_NAME,:DBGRID_NAME,:FIELD_NAME,:FIELD_WIDTH)";
    } else {
        const bool sameWidth = row->FieldByName("FIELD_WIDTH")->AsString() == layout.LayoutWidths[i];
        const bool sameOrder
            = !saveColumnOrder_ || row->FieldByName("FIELD_ORDER")->AsString() == layout.LayoutOrders.value(i);
        // The row already holds these values, so no UPDATE is sent and the result is success.
        if (sameWidth && sameOrder)
            return true;
        sql = "UPDATE " + LayoutTable + " SET FIELD_WIDTH = :FIELD_WIDTH"
            + (saveColumnOrder_ ? ", FIELD_ORDER = :FIELD_ORDER" : "") + KeyWhere + " AND FIELD_NAME = :FIELD_NAME";
    }
    return ExecSql(LayoutDatabase, sql, params);
}

void TZWNDBGrid::SaveLayout()
{
    // Runs on every way out, the early return included: the lists are released unless
    // SaveLayoutNow asked to keep them, and that request holds for one call only.
    struct Release {
        TZWNDBGrid& grid;
        ~Release()
        {
            if (!grid.keepLayoutLists_)
                grid.releaseLayout();
            grid.keepLayoutLists_ = false;
        }
    } release{*this};
    // After a reset nothing may be written, or the rows just deleted would come back when the
    // window closes. A layout of one column or none is not saved either.
    if (LayoutFormName.isEmpty() || layoutReset_ || !layout_ || layout_->LayoutNames.size() <= 1)
        return;
    for (int i = 0; i < layout_->LayoutNames.size(); ++i)
        if (!layout_->LayoutNames[i].isEmpty() && entryChanged(i))
            writeLayoutEntry(i);
}

// Saves while the grid stays in use. The lists are emptied but kept, and the applied flag is
// cleared, so the next ApplyLayout reads the rows just written from the table.
void TZWNDBGrid::SaveLayoutNow()
{
    layoutApplied_ = false;
    if (!layout_)
        return;
    keepLayoutLists_ = true;
    SaveLayout();
    if (layout_)
        *layout_ = Layout{};
}

void TZWNDBGrid::DeleteLayoutField(const QString& fieldName)
{
    if (LayoutFormName.isEmpty())
        return;
    // Deletes this user's row for one field of this grid. The lists in memory and the column on
    // screen are not touched.
    QVariantMap params = keyParams();
    params.insert(QStringLiteral("FIELD_NAME"), fieldName);
    if (!ExecSql(LayoutDatabase, "DELETE FROM " + LayoutTable + KeyWhere + " AND FIELD_NAME = :FIELD_NAME", params))
        ShowWarningBox(QStringLiteral("隐藏字段删除过程发生错误"));
}

void TZWNDBGrid::RestoreDefaultLayout()
{
    // Without a form name there is no stored layout to delete, so the question is not even asked.
    if (LayoutFormName.isEmpty() || !ShowQuestionBox(QStringLiteral("是否恢复默认显示设置")))
        return;
    if (!ExecSql(LayoutDatabase, "DELETE FROM " + LayoutTable + KeyWhere, keyParams())) {
        ShowWarningBox(QStringLiteral("恢复默认显示设置过程发生错误"));
        return;
    }
    ShowWarningBox(QStringLiteral("请关闭窗口后再重新打开"));
    // Set only after the rows are gone; from then on SaveLayout writes nothing for this grid. The
    // columns keep their present look, which is why the message asks the user to close the window
    // and open it again.
    layoutReset_ = true;
}

void TZWNDBGrid::ResetLayoutAllUsers()
{
    if (!LayoutFormName.isEmpty()) {
        // The user is left out of the key, so the rows of all users for this form and grid are
        // deleted, and no question is asked first.
        const QVariantMap params{{QStringLiteral("FORM_NAME"), LayoutFormName},
                                 {QStringLiteral("DBGRID_NAME"), objectName()}};
        if (ExecSql(LayoutDatabase,
                    "DELETE FROM " + LayoutTable + " WHERE FORM_NAME = :FORM_NAME AND DBGRID_NAME = :DBGRID_NAME",
                    params)) {
            layoutReset_ = true;
            layoutApplied_ = false;
        } else {
            ShowWarningBox(QStringLiteral("恢复默认显示设置过程发生错误"));
        }
    }
    // Done even after a failed delete or without a form name, so the widths in memory are dropped
    // in each case.
    releaseLayout();
}

// ---- footers

void TZWNDBGrid::RecalcFooters()
{
    // Does nothing while SumListActive is off or no data set is attached; the values computed last
    // then remain.
    const db::DataSet* set = model_->dataSet();
    if (!SumListActive || !set)
        return;
    RecalcFooterValues(*set, footers_);
    footerBar_->update();
}

QString TZWNDBGrid::FooterValue(const QString& fieldName) const
{
    const auto it = footers_.find(fieldName);
    if (it == footers_.end())
        return {};
    switch (it->kind) {
    case ZWFooter::Sum:
        // An absent value gives an empty text, so a footer that was not computed yet does not look
        // like a sum of zero.
        return it->value ? db::floatToString(*it->value) : QString();
    case ZWFooter::Count:
        return it->value ? db::formatFloat(it->format, *it->value) : QString();
    case ZWFooter::Text:
        return it->text;
    }
    return {};
}

QString TZWNDBGrid::FooterText(int column) const
{
    const db::Field* field = model_->field(column);
    if (!field)
        return {};
    QString text = FooterValue(field->FieldName());
    // Rounds the value for numeric entries ("N") that name a number of decimals. An empty text is
    // passed over, or it would be parsed and shown as a number.
    for (const TFieldsData& entry : fieldsData_) {
        if (entry.FieldName != field->FieldName() || entry.FooterDecimals.isEmpty()
            || entry.DataType != QLatin1String("N") || text.isEmpty())
            continue;
        const int decimals = int(std::nearbyint(MoneyTextToFloat(entry.FooterDecimals)));
        text = db::floatToString(
            MoneyTextToFloat(FormatRounded(decimals, entry.FooterRounding, MoneyTextToFloat(text))));
    }
    const TFieldsData* entry = FieldsEntry(field->FieldName());
    // A column that names another field to sum shows the result only if it is a ledger column.
    // Elsewhere the strip stays empty, while FooterValue still returns the sum.
    if (entry && !entry->LedgerColumn && !entry->FooterField.isEmpty())
        return {};
    return text;
}

int TZWNDBGrid::PaintedRowCount() const
{
    const int records = model_->rowCount();
    // The same 100 rows that paintEmptyRows fills up to; with more records than that, the records
    // decide.
    return FillRows ? std::max(records, 100) : records;
}

// ---- painting

void TZWNDBGrid::paintFooter(QPainter& painter)
{
    const int height = footerBar_->height();
    painter.fillRect(footerBar_->rect(), palette().button());
    const QColor rule = palette().color(QPalette::Mid);
    for (int column = 0; column < model_->columnCount(); ++column) {
        if (isColumnHidden(column) || columnWidth(column) <= 0)
            continue;
        // Viewport positions can be used as they are, because updateGeometries puts the strip's
        // left edge exactly under the viewport's.
        const QRect rect(columnViewportPosition(column), 0, columnWidth(column), height);
        const db::Field* field = model_->field(column);
        const TFieldsData* entry = FieldsEntry(field->FieldName());
        const QString text = FooterText(column);
        // Ledger columns get their rules even without a footer value, so the lines run on from the
        // rows above; other columns show text only if a footer was set up for them.
        if (entry && entry->LedgerColumn) {
            const LedgerDigits digits = LedgerDigitsOfText(text);
            PaintLedgerCells(painter, rect, digits,
                             LedgerCellCount(int(digits.digits.size()), entry->LedgerCells, rect.width()),
                             palette().color(QPalette::ButtonText));
        } else if (footers_.contains(field->FieldName())) {
            painter.setPen(palette().color(QPalette::ButtonText));
            PaintCellText(painter, rect, footers_[field->FieldName()].alignment, text);
        }
        painter.setPen(rule);
        painter.drawLine(rect.right(), 0, rect.right(), height);
    }
}

// As a data cell: the content inside, the grid lines on its right and bottom edges.
void TZWNDBGrid::paintEmptyCell(QPainter& painter, const QRect& rect, int column)
{
    const QRect content = rect.adjusted(0, 0, -1, -1);
    painter.fillRect(content, palette().base());
    // No digits are passed, so just the rules appear, as many as the column's configured cells
    // allow in this width.
    if (const TFieldsData* entry = FieldsEntry(model_->field(column)->FieldName()); entry && entry->LedgerColumn)
        PaintLedgerCells(painter, content, {}, LedgerCellCount(0, entry->LedgerCells, content.width()),
                         palette().color(QPalette::Text));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

// Below the last record, empty ruled rows down to the 100th row.
void TZWNDBGrid::paintEmptyRows(QPainter& painter)
{
    const int records = model_->rowCount();
    const int rowHeight = verticalHeader()->defaultSectionSize();
    // Starts at the lower edge of the last record, or at the top without records. With 30 records,
    // 70 empty rows follow at most, and the loop ends sooner at the viewport's bottom.
    int top = records > 0 ? rowViewportPosition(records - 1) + this->rowHeight(records - 1) : 0;
    for (int row = records; row < 100 && top < viewport()->height(); ++row, top += rowHeight)
        for (int column = 0; column < model_->columnCount(); ++column)
            if (!isColumnHidden(column) && columnWidth(column) > 0)
                paintEmptyCell(painter, QRect(columnViewportPosition(column), top, columnWidth(column), rowHeight),
                               column);
}

void TZWNDBGrid::paintEvent(QPaintEvent* event)
{
    // The records are painted first and the empty rows into the space left below them, with a
    // painter of their own on the viewport.
    QTableView::paintEvent(event);
    if (!FillRows || !model_->dataSet())
        return;
    QPainter painter(viewport());
    paintEmptyRows(painter);
}

void TZWNDBGrid::updateGeometries()
{
    // The base class lays out the headers and their margins first; the left, top and right margins
    // are then kept and only the bottom one is changed to make room for the footer.
    QTableView::updateGeometries();
    const int height = footerRows_ > 0 ? verticalHeader()->defaultSectionSize() * footerRows_ : 0;
    const QMargins margins = viewportMargins();
    if (margins.bottom() != height)
        setViewportMargins(margins.left(), margins.top(), margins.right(), height);
    // Read after the margins were set, since they shrink the viewport; the strip then begins on
    // the first pixel line below it.
    const QRect area = viewport()->geometry();
    footerBar_->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
}

void TZWNDBGrid::PaintCellValue(QPainter& painter, const QRect& rect, db::Field& field, const ZWCellAttr& attr) const
{
    const TFieldsData* entry = FieldsEntry(field.FieldName());
    if (entry && entry->LedgerColumn) {
        // A null value gives no digits and leaves the cells bare, unlike a zero, which is drawn as
        // "000".
        const LedgerDigits digits = field.IsNull() ? LedgerDigits{} : LedgerDigitsOf(field.AsFloat());
        PaintLedgerCells(painter, rect, digits, LedgerCellCount(int(digits.digits.size()), entry->LedgerCells, rect.width()),
                         attr.textColor);
        return;
    }
    PaintCellText(painter, rect, field.Alignment(), field.DisplayText());
}

// Called by the delegate for each cell with a record, before it draws; without a handler the
// attributes stay as the palette set them.
void TZWNDBGrid::ApplyCellAttr(db::Field* field, ZWCellAttr& attr, QStyle::State state)
{
    if (OnApplyCellAttr)
        OnApplyCellAttr(this, field, attr, state);
}

void TZWNDBGrid::focusInEvent(QFocusEvent* event)
{
    EnterGridFocusColour(this, FocusColorChange, ColorOnFocus, savedColour_);
    QTableView::focusInEvent(event);
}

void TZWNDBGrid::focusOutEvent(QFocusEvent* event)
{
    LeaveGridFocusColour(this, FocusColorChange, savedColour_);
    QTableView::focusOutEvent(event);
}

void TZWNDBGrid::mousePressEvent(QMouseEvent* event)
{
    // A right click offers to restore the default layout and is not passed on, so it does not
    // change the current row or the selection.
    if (event->button() == Qt::RightButton) {
        RestoreDefaultLayout();
        return;
    }
    QTableView::mousePressEvent(event);
}
