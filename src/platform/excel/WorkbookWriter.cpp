// The .xlsx writer over libxlsxwriter.
#include "WorkbookWriter.h"

#include <QFile>

#include <xlsxwriter.h>

#include "platform/excel/Error.h"

namespace excel {

// Creates the workbook with its one sheet and the text format, passes cells to the library with
// 1-based positions turned into its 0-based ones, and stores the file on closing. Library errors
// become excel::Error through check. A caller that must know whether the file was stored has to
// call close(), since the destructor drops that result.
WorkbookWriter::WorkbookWriter(const QString& fileName, const QString& sheetName)
    : fileName_(fileName)
{
    workbook_ = workbook_new(QFile::encodeName(fileName).constData());
    if (!workbook_)
        throw Error(Error::CannotOpen, fileName);
    sheet_ = workbook_add_worksheet(workbook_, WorkbookWriter::sheetName(sheetName).toUtf8().constData());
    text_ = workbook_add_format(workbook_);
    if (!sheet_ || !text_) {
        // The destructor does not run when a constructor throws, so the workbook is released here.
        workbook_close(workbook_);
        throw Error(Error::WriteFailed, fileName);
    }
    format_set_num_format(text_, "@");
}

WorkbookWriter::~WorkbookWriter()
{
    if (workbook_)
        workbook_close(workbook_);
}

QString WorkbookWriter::sheetName(const QString& wanted)
{
    QString name = wanted;
    for (QChar& c : name)
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u'_';
    // The cut comes before the apostrophes are stripped, because it can leave one at the new end.
    name = name.left(LXW_SHEETNAME_MAX);
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

void WorkbookWriter::check(int error, const char* what) const
{
    if (error != LXW_NO_ERROR)
        throw Error(Error::WriteFailed, fileName_, QStringLiteral("%1: %2").arg(what, lxw_strerror(lxw_error(error))));
}

lxw_format* WorkbookWriter::format(CellFormat format) const
{
    // A null format gives the cell the library's default.
    return format == TextFormat ? text_ : nullptr;
}

void WorkbookWriter::writeText(int row, int column, const QString& text, CellFormat cellFormat)
{
    qsizetype length = std::min<qsizetype>(text.size(), MaxTextLength);
    // With 32768 units and a high surrogate at index 32766, the length drops from 32767 to 32766
    // and the whole pair is left out.
    if (length < text.size() && text[length - 1].isHighSurrogate())
        --length; // never split a character
    const QByteArray utf8 = text.left(length).toUtf8();
    check(worksheet_write_string(sheet_, lxw_row_t(row - 1), lxw_col_t(column - 1), utf8.constData(), format(cellFormat)),
          "cell");
}

void WorkbookWriter::writeNumber(int row, int column, double value, CellFormat cellFormat)
{
    check(worksheet_write_number(sheet_, lxw_row_t(row - 1), lxw_col_t(column - 1), value, format(cellFormat)), "cell");
}

void WorkbookWriter::close()
{
    lxw_workbook* workbook = workbook_;
    // Cleared before the check can throw, so the destructor does not close the workbook a second
    // time.
    workbook_ = nullptr;
    if (workbook)
        check(workbook_close(workbook), "close");
}

} // namespace excel
