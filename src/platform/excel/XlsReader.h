// The first sheet of a binary (.xls) workbook, read through FreeXL.
#pragma once

#include <QString>

#include "platform/excel/WorkbookReader.h"

namespace excel {

void visitXlsFirstSheet(const QString& fileName, const CellVisitor& visit);

} // namespace excel
