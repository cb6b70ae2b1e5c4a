// Choosing the PDF file of a print without a printer.
#include "PdfFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/ui/Dialogs.h"

namespace report {

QString pdfBaseName(const QString& documentName)
{
    QString out;
    for (const QChar c : documentName.trimmed())
        out += (c.isLetterOrNumber() || c == u'_' || c == u'-' || c.unicode() > 0x7F) ? c : QChar(u'_');
    return out.isEmpty() ? QStringLiteral("report") : out;
}

QString proposedPdfFile(const QString& documentName)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QDir folder(!documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath());
    const QString base = pdfBaseName(documentName);
    QString proposed = folder.filePath(base + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(proposed); ++n)
        proposed = folder.filePath(QStringLiteral("%1(%2).pdf").arg(base).arg(n));
    return proposed;
}

QString choosePdfFile(QWidget* owner, const QString& documentName)
{
    // The save dialog asks before it lets an existing file be chosen.
    return ui::Dialogs::saveFileName(owner, QStringLiteral("打印到PDF文件"), QStringLiteral("PDF文件|*.pdf"),
                                     proposedPdfFile(documentName));
}

} // namespace report
