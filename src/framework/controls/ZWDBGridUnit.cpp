// TZWDBGrid: field list, memo and picture cells, the viewers, ledger cells.
#include "framework/controls/ZWDBGridUnit.h"

#include <QHeaderView>
#include <QPainter>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Guarded.h"

namespace {


// Decides which cells open in the picture viewer. Painting is narrower: only Graphic cells draw
// their image.
bool isPictureType(db::FieldType type) { return type == db::FieldType::Blob || type == db::FieldType::Graphic; }

} // namespace


QString ShortenedMemoText(const QString& text, const QFontMetrics& metrics, int cellWidth)
{
    // Leaves room for the dots and 2 pixels: a cell of 100 with dots 9 wide keeps 89 for the text.
    // The lower bound of 2 holds in very narrow cells.
    const int room = std::max(2, cellWidth - metrics.horizontalAdvance(QStringLiteral("...")) - 2);
    QString shown = text.left(std::max<qsizetype>(0, text.size() - 1));
    // Cuts from the end until the text is narrower than the room, down to nothing if need be. In a
    // wide cell "abc" gives "ab...", as the last character was taken off above.
    while (!shown.isEmpty() && metrics.horizontalAdvance(shown) >= room)
        shown.chop(1);
    return shown + QStringLiteral("...");
}

// Closes the viewers when the grid's data set stops being active.
class TZWDBGrid::ActiveLink final : public db::DataLink {
public:
    // The grid owns this link, so the reference stays valid for the link's lifetime.
    explicit ActiveLink(TZWDBGrid& grid) : grid_(grid) {}

protected:
    void activeChanged() override { grid_.dataSetActiveChanged(Active()); }

private:
    TZWDBGrid& grid_;
};

TZWDBGrid::TZWDBGrid(QWidget* parent)
    : QTableView(parent), model_(std::make_unique<db::DataSetModel>()), activeLink_(std::make_unique<ActiveLink>(*this))
{
    // Must come before selectionModel() is used below, because setModel gives the view a new
    // selection model and a connection to the old one would be lost.
    setModel(model_.get());
    setItemDelegate(new ZWDataCellDelegate(this, *model_, *this));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui::connectGuarded(this, &QAbstractItemView::clicked, this, &TZWDBGrid::CellClick);
    // New columns (the rows read again) lose their widths and hidden state: the field list
    // is applied again at the next painting.
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] { fieldsApplied_ = false; });
    ui::connectGuarded(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                       [this](const QModelIndex& current) {
                           // Passes the view's row on to the model. An invalid index, as after a
                           // reset, is left out.
                           if (current.isValid())
                               model_->setCurrentRow(current.row());
                       });
}

TZWDBGrid::~TZWDBGrid()
{
    // The viewer is created without a parent, so no other object deletes it.
    delete viewer_;
}

void TZWDBGrid::SetDataSource(db::DataSource* source)
{
    model_->setDataSource(source);
    // The model and the link follow the source separately. Both need it: one for the rows, the
    // other to close the viewers.
    activeLink_->SetDataSource(source);
}

const TFieldsData* TZWDBGrid::fieldsEntry(const QString& fieldName) const
{
    // The first entry with the name wins; null means that the list doesn't mention the field.
    for (const TFieldsData& entry : fieldsData_)
        if (entry.FieldName == fieldName)
            return &entry;
    return nullptr;
}

void TZWDBGrid::ApplyFieldsData()
{
    const db::DataSet* set = model_->dataSet();
    // Returning here leaves fieldsApplied_ false, so the next painting tries again once the
    // columns exist.
    if (fieldsApplied_ || fieldsData_.empty() || !set || model_->columnCount() <= 1)
        return;
    // Captions first: a new label rebuilds the columns.
    for (const TFieldsData& entry : fieldsData_)
        if (db::Field* field = model_->field(model_->columnOf(set->FindField(entry.FieldName)));
            field && field->DisplayLabel() != entry.Caption)
            field->SetDisplayLabel(entry.Caption);
    // Set only after the captions, because the model reset that a new label brings clears this
    // flag and would undo an earlier setting.
    fieldsApplied_ = true;
    for (const TFieldsData& entry : fieldsData_) {
        // Looked up again here, since the captions may have rebuilt the columns. Entries without a
        // column are skipped.
        const int column = model_->columnOf(set->FindField(entry.FieldName));
        if (column < 0)
            continue;
        // DisplayWidth counts characters and is turned into pixels for this column. A width of -1
        // gives 200 pixels on a grid whose tag is 100; elsewhere the column keeps its width.
        if (entry.Visible && entry.DisplayWidth > 0)
            setColumnWidth(column, ColumnWidthForChars(*this, column, entry.DisplayWidth));
        if (entry.Visible && entry.DisplayWidth == -1 && ui::tag(this) == 100)
            setColumnWidth(column, 200);
        setColumnHidden(column, !entry.Visible);
    }
}

void TZWDBGrid::paintEvent(QPaintEvent* event)
{
    // Comes before the base painting, so that the cells are drawn with the final widths and
    // captions.
    ApplyFieldsData();
    QTableView::paintEvent(event);
}

void TZWDBGrid::PaintCellValue(QPainter& painter, const QRect& rect, db::Field& field, const ZWCellAttr& attr) const
{
    const TFieldsData* entry = fieldsEntry(field.FieldName());
    // The ledger setting is tested before the data type, so it applies to a field of any type.
    if (entry && entry->LedgerColumn) {
        // Exactly the entry's cells, black digits, a negative amount in red without its sign.
        const LedgerDigits digits = field.IsNull() ? LedgerDigits{} : LedgerDigitsOf(field.AsFloat());
        // A null field has empty digits but still gets its cells; a negative cell count is taken
        // as 0.
        PaintLedgerCells(painter, rect, digits, std::max(0, entry->LedgerCells), Qt::black);
        return;
    }
    switch (field.DataType()) {
    case db::FieldType::Memo:
        painter.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         ShortenedMemoText(field.AsString(), QFontMetrics(attr.font), rect.width()));
        return;
    case db::FieldType::Graphic:
        // The image is stretched to the whole cell without keeping its proportions, unlike in the
        // viewer. A null or unreadable one draws nothing.
        if (QImage image; !field.IsNull() && image.loadFromData(field.AsBytes()))
            painter.drawImage(rect, image);
        return;
    default:
        // Blob fields end up here as well and show their display text, although a click opens them
        // as a picture.
        PaintCellText(painter, rect, field.Alignment(), field.DisplayText());
    }
}

void TZWDBGrid::ApplyCellAttr(db::Field* field, ZWCellAttr& attr, QStyle::State state)
{
    // Without a handler the attributes stay as the caller prepared them.
    if (OnApplyCellAttr)
        OnApplyCellAttr(this, field, attr, state);
}

void TZWDBGrid::CellClick(const QModelIndex& index)
{
    db::Field* field = model_->field(index.column());
    // The viewers read through the data source, so a click does nothing without a source, a data
    // set or a field behind the column.
    if (!DataSource() || !model_->dataSet() || !field)
        return;
    const QString caption = model_->headerData(index.column(), Qt::Horizontal).toString();
    if (isPictureType(field->DataType()))
        showPicture(*field, caption);
    else if (field->DataType() == db::FieldType::Memo)
        showMemo(*field, caption);
}

TFormMemo& TZWDBGrid::viewer(const QString& caption)
{
    // One viewer serves the whole grid. Closing a Qt widget only hides it by default, so the next
    // click finds it again with its earlier bindings.
    if (!viewer_) {
        viewer_ = new TFormMemo;
        FormMemo = viewer_;
    }
    viewer_->setWindowTitle(caption);
    return *viewer_;
}

void TZWDBGrid::showPicture(db::Field& field, const QString& caption)
{
    TFormMemo& shown = viewer(caption);
    // Hiding the memo leaves it bound to its field, which showMemo looks at on a later click.
    shown.DBMemo1->hide();
    shown.DBImage1->show();
    shown.DBImage1->SetDataSource(DataSource());
    shown.DBImage1->SetDataField(field.FieldName());
    shown.show();
    shown.raise();
}

void TZWDBGrid::showMemo(db::Field& field, const QString& caption)
{
    TFormMemo& shown = viewer(caption);
    TZWDBMemo* memo = shown.DBMemo1;
    db::DataSet* set = model_->dataSet();
    // The text edited for the field shown before is written into the record first.
    if (!memo->DataField().isEmpty() && memo->DataField() != field.FieldName() && memo->DataSource() == DataSource()) {
        // Has to happen before SetDataField below moves the memo to another field. CellClick has
        // already made sure that the data set exists.
        set->Edit();
        set->UpdateRecord();
    }
    memo->SetDataSource(DataSource());
    memo->SetDataField(field.FieldName());
    memo->setFont(font());
    // Read at every opening, so a change of MemoEditable takes effect with the next click.
    memo->setEnabled(MemoEditable);
    shown.DBImage1->hide();
    memo->show();
    shown.show();
    shown.raise();
}

void TZWDBGrid::dataSetActiveChanged(bool active)
{
    if (active)
        return;
    if (viewer_) {
        // Both fields are unbound before the window closes. The empty name also keeps showMemo
        // from writing old text into the data set when it is opened again.
        viewer_->DBMemo1->SetDataField(QString());
        viewer_->DBImage1->SetDataField(QString());
        viewer_->close();
    }
}

void TZWDBGrid::SetLookColor(const QColor& colour) { SetGridColour(this, colour); }

void TZWDBGrid::focusInEvent(QFocusEvent* event)
{
    // savedColour_ is shared with focusOutEvent, so both handlers must go on using the same member
    // and the same FocusColorChange flag.
    EnterGridFocusColour(this, FocusColorChange, ColorOnFocus, savedColour_);
    QTableView::focusInEvent(event);
}

void TZWDBGrid::focusOutEvent(QFocusEvent* event)
{
    LeaveGridFocusColour(this, FocusColorChange, savedColour_);
    QTableView::focusOutEvent(event);
}
