// Workbooks for the reader tests, made in a folder at test time: one written by
// libxlsxwriter, one put together by hand with the constructs other programs write,
// and broken or foreign files.
#pragma once

#include <QString>

namespace fixtures {

// The committed fixtures (see fixtures/make_xls.py and fixtures/make_real_writers.py).
QString committed(const QString& name);

// The content of basic.xls, written as .xlsx by libxlsxwriter.
QString writeBasicXlsx(const QString& folder);
// Inline and rich strings, booleans, errors, cells and rows without references, ISO date
// cells, custom formats, the 1904 system, a chart sheet listed first, cells past the last column.
QString writeHandMadeXlsx(const QString& folder);
// Rows and cells out of order, "_xHHHH_" escapes, numbers padded with white space, a duration.
QString writeQuirksXlsx(const QString& folder);
// A sheet with a row past the last one a sheet has.
QString writeRowPastTheLastXlsx(const QString& folder);
// A small file whose shared strings inflate to that many megabytes of text, as one string
// or as strings of a kilobyte each.
QString writeInflatingXlsx(const QString& folder, int megabytes, bool oneString);
// A zip package holding no workbook (as a word-processor document is).
QString writeZipWithoutWorkbook(const QString& folder);
// A small file whose rows each hold one cell in the sheet's last column.
QString writeLastColumnXlsx(const QString& folder, int rows);
// A workbook whose sheet is not well-formed XML.
QString writeBrokenSheetXlsx(const QString& folder);
// A copy of the file cut to half its length.
QString writeTruncatedCopy(const QString& source, const QString& folder);
// A file of the given bytes.
QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes);

} // namespace fixtures
