/*
 * Applies cached updates and then commits them; any exception cancels them and is rethrown.
 */
#include "CachedWrite.h"

#include "platform/db/DataSet.h"

namespace printing {

void applyOrCancel(db::DataSet& dataSet)
{
    try {
        dataSet.ApplyUpdates();
        dataSet.CommitUpdates();
    } catch (...) {
        dataSet.CancelUpdates();
        throw;
    }
}

} // namespace printing
