// Chooses the reader by the file's first bytes and gathers a sheet from the cells.
#include "WorkbookReader.h"

#include <QFile>

#include "platform/excel/Error.h"
#include "platform/excel/XlsReader.h"
#include "platform/excel/XlsxReader.h"

namespace excel {

namespace {

enum class Format { Zip, Compound, Other };

Format sniff(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(Error::CannotOpen, fileName, file.errorString());
    const QByteArray head = file.read(8);
    if (head.startsWith("PK\x03\x04"))
        return Format::Zip;
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return Format::Compound;
    return Format::Other;
}

} // namespace

void visitFirstSheet(const QString& fileName, const CellVisitor& visit)
{
    switch (sniff(fileName)) {
    case Format::Zip: visitXlsxFirstSheet(fileName, visit); break;
    case Format::Compound: visitXlsFirstSheet(fileName, visit); break;
    case Format::Other: throw Error(Error::NotWorkbook, fileName);
    }
}

Sheet readFirstSheet(const QString& fileName)
{
    Sheet sheet;
    int row = -1;
    visitFirstSheet(fileName, [&](const Cell& cell) {
        while (row < cell.row) {
            sheet.beginRow();
            ++row;
        }
        sheet.addCell(cell.column, cell.text);
    });
    sheet.finish();
    return sheet;
}

} // namespace excel
