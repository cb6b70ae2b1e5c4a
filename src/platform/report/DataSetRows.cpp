// Data-set rows for list reports.
#include "DataSetRows.h"

#include "platform/db/Field.h"

namespace report {

// Answers a list report from a data set, checking on each call that it still exists and is open;
// otherwise there are no rows and texts are empty.
int DataSetRows::count() const
{
    return dataSet_ && dataSet_->Active() ? dataSet_->RecordCount() : 0;
}

QString DataSetRows::text(int row, const QString& field) const
{
    if (!dataSet_ || !dataSet_->Active())
        return {};
    const db::Field* column = dataSet_->FindField(field);
    if (!column)
        return {};
    const db::DataSet::RowContext context(*dataSet_, row);
    return column->DisplayText();
}

} // namespace report
