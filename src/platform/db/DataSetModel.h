// The table model of a data set for grids: the visible fields as columns with their display
// labels, the rows read in place (never copied) as display texts. It follows the data set
// through a data source: inserts, deletes, posts, the current row, and the disabling of
// controls (while disabled it shows what it showed before).
#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "platform/db/DataSource.h"

namespace db {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(db::DataSource* source = nullptr, QObject* parent = nullptr);
    ~DataSetModel() override;

    db::DataSource* dataSource() const;
    void setDataSource(db::DataSource* source);
    db::DataSet* dataSet() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The field shown in a column, and the column of a field (-1 when hidden).
    Field* field(int column) const;
    int columnOf(const Field* field) const;
    // The data set's current row (-1 without one); setting it moves the data set.
    int currentRow() const;
    void setCurrentRow(int row);

signals:
    void currentRowChanged(int row);

private:
    class Link;
    friend class Link;
    void reset();
    void rowChanged();

    std::unique_ptr<Link> link_;
    std::vector<Field*> columns_;
    int rows_ = 0;
    bool following_ = false; // passing on a change of the data set's rows
};

} // namespace db
