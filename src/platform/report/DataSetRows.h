// The rows of an open data set for a list report: each row read in place, without moving
// the data set's current row; texts as the fields display them.
#pragma once

#include <QPointer>

#include "platform/db/DataSet.h"
#include "platform/report/Report.h"

namespace report {

class DataSetRows : public Rows {
public:
    explicit DataSetRows(db::DataSet& dataSet) : dataSet_(&dataSet) {}
    // No rows once the data set is closed or gone.
    int count() const override;
    // Empty for a field the data set does not have.
    QString text(int row, const QString& field) const override;

private:
    QPointer<db::DataSet> dataSet_;
};

} // namespace report
