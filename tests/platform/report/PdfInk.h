// Where a printed PDF page puts its ink: the page rendered to an image by poppler's
// pdftoppm and the bounds of its dark pixels measured, in millimetres from the paper's
// top left corner.
#pragma once

#include <QRectF>
#include <QString>

namespace pdf {

// The bounds of the ink on the page (from 1); empty when the page is blank. Raises
// std::runtime_error when pdftoppm cannot render it.
QRectF inkBounds(const QString& fileName, int page);

} // namespace pdf
