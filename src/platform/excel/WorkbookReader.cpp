// Chooses the reader by the file's first bytes and gathers a sheet from the cells.
#include "WorkbookReader.h"

#include <QFile>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/excel/Error.h"
#include "platform/excel/XlsReader.h"
#include "platform/excel/XlsxReader.h"

namespace excel {

namespace {

enum class Format { Zip, Compound, BareBiff, Other };

Format sniff(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(Error::CannotOpen, fileName, file.errorString());
    const QByteArray head = file.read(16);
    if (head.startsWith("PK\x03\x04"))
        return Format::Zip;
    if (head.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return Format::Compound;
    if (isBareBiffStream(head))
        return Format::BareBiff;
    return Format::Other;
}

} // namespace

void visitFirstSheet(const QString& fileName, const CellVisitor& visit)
{
    switch (sniff(fileName)) {
    case Format::Zip: visitXlsxFirstSheet(fileName, visit); break;
    case Format::Compound:
    case Format::BareBiff: visitXlsFirstSheet(fileName, visit); break;
    case Format::Other: throw Error(Error::NotWorkbook, fileName);
    }
}

namespace {

struct OutOfOrder {};

void checkTextSize(qsizetype characters, const QString& fileName)
{
    if (characters * 2 > MaxTextBytes)
        throw Error(Error::TooLarge, fileName, QStringLiteral("sheet text over 64 MB"));
}

// The sheet built as the cells come, which is how writers store them; OutOfOrder at the
// first cell that belongs before one already placed.
Sheet readInOrder(const QString& fileName)
{
    Sheet sheet;
    int row = -1, column = -1;
    qsizetype characters = 0;
    visitFirstSheet(fileName, [&](const Cell& cell) {
        if (cell.row < row || (cell.row == row && cell.column <= column))
            throw OutOfOrder();
        checkTextSize(characters += cell.text.size(), fileName);
        while (row < cell.row) {
            sheet.beginRow();
            ++row;
        }
        column = cell.column;
        sheet.addCell(cell.column, cell.text, cell.rounded);
    });
    sheet.finish();
    return sheet;
}

// The sheet of a file that stores rows, or cells of a row, out of order: all cells are
// gathered and sorted first. A cell given twice keeps its first text.
Sheet readGathered(const QString& fileName)
{
    struct Placed {
        int row;
        int column;
        qsizetype begin;
        qsizetype end;
        bool rounded;
    };
    QString text;
    std::vector<Placed> cells;
    visitFirstSheet(fileName, [&](const Cell& cell) {
        checkTextSize(text.size() + cell.text.size(), fileName);
        const qsizetype begin = text.size();
        text.append(cell.text);
        cells.push_back({cell.row, cell.column, begin, text.size(), cell.rounded});
    });
    std::stable_sort(cells.begin(), cells.end(), [](const Placed& a, const Placed& b) {
        return std::pair(a.row, a.column) < std::pair(b.row, b.column);
    });
    Sheet sheet;
    int row = -1;
    for (const Placed& cell : cells) {
        while (row < cell.row) {
            sheet.beginRow();
            ++row;
        }
        sheet.addCell(cell.column, QStringView(text).mid(cell.begin, cell.end - cell.begin), cell.rounded);
    }
    sheet.finish();
    return sheet;
}

} // namespace

Sheet readFirstSheet(const QString& fileName)
{
    try {
        return readInOrder(fileName);
    } catch (const OutOfOrder&) {
        return readGathered(fileName); // rare: read the file again, gathering
    }
}

} // namespace excel
