// The file a document goes to when the PDF writer stands in for a missing printer: always the
// user's choice, proposed in the Documents folder (the home folder when there is none) under
// the document's name.
#pragma once

#include <QString>

class QWidget;

namespace report {

// The document's name made safe as a file name in any folder; "report" when nothing is left.
QString pdfBaseName(const QString& documentName);
// "<name>.pdf" (numbered when that file exists) in the Documents folder, or in the home folder
// when there is no Documents folder.
QString proposedPdfFile(const QString& documentName);
// The file chosen in the save dialog, which proposes proposedPdfFile. Empty when the user cancels.
QString choosePdfFile(QWidget* owner, const QString& documentName);

} // namespace report
