// Reads back what the PDF writer printed: the text of each page, in painting order,
// through the fonts' glyph-to-character maps. Enough for the PDFs Qt writes.
#pragma once

#include <QString>
#include <QStringList>

namespace pdf {

// One entry per page, without white space (PDFs place words rather than print blanks).
QStringList pageTexts(const QString& fileName);

} // namespace pdf
