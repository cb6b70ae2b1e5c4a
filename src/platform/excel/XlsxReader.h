// The first sheet of an Office Open XML (.xlsx) workbook, read through minizip, with
// QXmlStreamReader for the small parts and XmlScanner for the sheet; the sheet is streamed,
// so only its shared strings are held.
#pragma once

#include <QString>

#include "platform/excel/WorkbookReader.h"

namespace excel {

void visitXlsxFirstSheet(const QString& fileName, const CellVisitor& visit);

} // namespace excel
