// The table model of a data set.
#include "DataSetModel.h"

#include <QScopedValueRollback>

namespace db {

// Presents a data set to Qt views as a table of its visible fields. Link receives the data set's
// events and turns them into model signals: broad changes rebuild the model, while single rows are
// inserted, removed or repainted. The model keeps its own column list and row count, which change
// only between the begin and end calls views rely on. The current row travels both ways, through
// currentRowChanged to the view and setCurrentRow back to the data set, and following_ blocks the
// way back during row insertions and removals.
class DataSetModel::Link final : public DataLink {
public:
    explicit Link(DataSetModel& model) : model_(model) {}

protected:
    void activeChanged() override { model_.reset(); }
    void dataSetChanged() override { model_.reset(); }
    void layoutChanged() override { model_.reset(); }
    // The field is ignored and the whole row repainted, since other columns may depend on it.
    void recordChanged(Field*) override { model_.rowChanged(); }
    void dataSetScrolled() override { emit model_.currentRowChanged(model_.currentRow()); }
    void rowInserted(int position) override
    {
        const QScopedValueRollback following(model_.following_, true);
        model_.beginInsertRows({}, position, position);
        // Counted here rather than asked of the data set, so that rowCount gives the old number
        // before the insertion and the new one after it.
        ++model_.rows_;
        model_.endInsertRows();
    }
    void rowRemoved(int position) override
    {
        // Stays set until endRemoveRows has returned, because views choose a new current row
        // during these calls.
        const QScopedValueRollback following(model_.following_, true);
        model_.beginRemoveRows({}, position, position);
        --model_.rows_;
        model_.endRemoveRows();
    }

private:
    DataSetModel& model_;
};

DataSetModel::DataSetModel(db::DataSource* source, QObject* parent)
    : QAbstractTableModel(parent), link_(std::make_unique<Link>(*this))
{
    setDataSource(source);
}

DataSetModel::~DataSetModel() = default;

db::DataSource* DataSetModel::dataSource() const { return link_->DataSource(); }

void DataSetModel::setDataSource(db::DataSource* source)
{
    link_->SetDataSource(source);
    reset();
}

db::DataSet* DataSetModel::dataSet() const { return link_->Active() ? link_->DataSet() : nullptr; }

void DataSetModel::reset()
{
    beginResetModel();
    columns_.clear();
    rows_ = 0;
    if (const db::DataSet* set = dataSet()) {
        // The pointers belong to the data set, so a change of its layout has to come through here
        // again.
        for (Field* f : set->FieldList())
            if (f->Visible())
                columns_.push_back(f);
        rows_ = set->RecordCount();
    }
    endResetModel();
    // Sent after the reset because views drop their current index in it.
    emit currentRowChanged(currentRow());
}

void DataSetModel::rowChanged()
{
    const int row = currentRow();
    if (row >= 0 && row < rows_ && !columns_.empty())
        emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    const db::DataSet* set = dataSet();
    // The data set may already have fewer rows than the model has been told of: with rows_ at 5
    // and 4 records left, row 4 yields an empty value.
    if (!set || !index.isValid() || index.row() >= rows_ || index.row() >= set->RecordCount()
        || index.column() >= int(columns_.size()))
        return {};
    const Field* f = columns_[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // The returned value is built while the context still lives, so it comes from the asked
        // row, not the current one.
        const DataSet::RowContext context(*set, index.row());
        return role == Qt::DisplayRole ? f->DisplayText() : f->Text();
    }
    case Qt::TextAlignmentRole:
        return int(f->Alignment() | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < int(columns_.size()) ? QVariant(columns_[size_t(section)]->DisplayLabel()) : QVariant();
}

Field* DataSetModel::field(int column) const
{
    return column >= 0 && column < int(columns_.size()) ? columns_[size_t(column)] : nullptr;
}

// A hidden field has no column and gives -1.
int DataSetModel::columnOf(const Field* field) const
{
    const auto it = std::find(columns_.begin(), columns_.end(), field);
    return it == columns_.end() ? -1 : int(it - columns_.begin());
}

int DataSetModel::currentRow() const
{
    const db::DataSet* set = dataSet();
    // RecNo counts from 1 and is 0 without rows, so an empty data set gives -1, as does a missing
    // one.
    return set ? set->RecNo() - 1 : -1;
}

void DataSetModel::setCurrentRow(int row)
{
    // A view reacting to a change the data set is making follows the data set's own cursor
    // afterwards; moving it now would re-enter the change (cancel a row being cancelled).
    if (following_)
        return;
    // The comparison ends the echo when a view answers currentRowChanged by setting the same row
    // again.
    if (db::DataSet* set = dataSet(); set && row != currentRow())
        set->SetRecNo(row + 1);
}

} // namespace db
