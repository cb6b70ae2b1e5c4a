// Writes a data set's pending cached changes, or on failure returns its rows to their last
// written state and lets the error go on to the caller.
#pragma once

namespace db { class DataSet; }

namespace printing {

void applyOrCancel(db::DataSet& dataSet);

} // namespace printing
