// The workbook stream inside an OLE compound file, read through libgsf.
#pragma once

#include <QByteArray>
#include <QString>

namespace excel {

// The bytes of the file's "Workbook" stream (BIFF8) or "Book" stream (BIFF5 and older).
// Raises excel::Error naming fileName: Protected when the file holds an encrypted .xlsx
// package, NotWorkbook when it holds no workbook, Damaged when the container is broken.
QByteArray workbookStream(const QByteArray& file, const QString& fileName);

} // namespace excel
