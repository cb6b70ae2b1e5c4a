// What the lists of one archive's rows (its details, its lendings) show of the archive: the
// title line above their grid and the header lines of their worksheet export.
#pragma once

#include <QString>

#include "framework/controls/ZWExcelUnit.h"

namespace db {
class DataSet;
}

// "<number caption>: <number>", then two blanks and "<name caption>: <name>" unless the name
// has no caption; of the current archive of archives.
QString ArchiveOwnerTitle(const db::DataSet* archives);
// The archive's number and name under their captions.
TExcelFieldArray ArchiveOwnerHeaderLines(const db::DataSet* archives);
