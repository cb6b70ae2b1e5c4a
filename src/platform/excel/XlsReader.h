// The first sheet of a binary (.xls) workbook: BIFF8 and BIFF5/7 inside a compound file,
// BIFF2–4 as bare streams. The records are parsed here, every length and index checked.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/excel/WorkbookReader.h"

namespace excel {

// Whether a file's first bytes are a bare BIFF stream's opening record.
bool isBareBiffStream(const QByteArray& head);

// Visits the cells of the first worksheet in the order the file stores them. Byte texts of a
// file that names no code page are read in the one given (this program's own files: GBK).
void visitXlsFirstSheet(const QString& fileName, const CellVisitor& visit, int codePage = 1252);

} // namespace excel
