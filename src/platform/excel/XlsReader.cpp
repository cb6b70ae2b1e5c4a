// Binary workbooks through FreeXL, which decodes the compound file, the string table and
// the date formats and hands dates over as ISO text already.
#include "XlsReader.h"

#include <QFile>

#include <freexl.h>

#include "platform/excel/CellText.h"
#include "platform/excel/Error.h"

namespace excel {

namespace {

// A compound file that holds no workbook may be a password-protected .xlsx, whose
// encrypted package lives in a stream of that name.
bool holdsEncryptedPackage(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString name = QStringLiteral("EncryptedPackage");
    const QByteArray utf16(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
    return file.readAll().contains(utf16);
}

[[noreturn]] void fail(int code, const QString& fileName)
{
    const QString detail = QStringLiteral("FreeXL %1").arg(code);
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        throw Error(Error::CannotOpen, fileName, detail);
    case FREEXL_INVALID_CFBF_HEADER:
        throw Error(Error::NotWorkbook, fileName, detail);
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        throw Error(holdsEncryptedPackage(fileName) ? Error::Protected : Error::NotWorkbook, fileName, detail);
    default:
        throw Error(Error::Damaged, fileName, detail);
    }
}

class Handle {
public:
    explicit Handle(const QString& fileName) : fileName_(fileName)
    {
        const int code = freexl_open(QFile::encodeName(fileName).constData(), &handle_);
        if (code != FREEXL_OK) {
            close();
            fail(code, fileName);
        }
    }
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    void check(int code) const
    {
        if (code != FREEXL_OK)
            fail(code, fileName_);
    }
    unsigned info(unsigned short what) const
    {
        unsigned value = 0;
        check(freexl_get_info(handle_, what, &value));
        return value;
    }
    const void* get() const { return handle_; }

private:
    void close()
    {
        if (handle_)
            freexl_close(handle_);
        handle_ = nullptr;
    }
    QString fileName_;
    const void* handle_ = nullptr;
};

void visitValue(const FreeXL_CellValue& value, int row, int column, const CellVisitor& visit)
{
    QString text;
    CellType type = CellType::Text;
    switch (value.type) {
    case FREEXL_CELL_INT:
        text = numberText(value.value.int_value);
        type = CellType::Number;
        break;
    case FREEXL_CELL_DOUBLE:
        text = numberText(value.value.double_value);
        type = CellType::Number;
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        text = QString::fromUtf8(value.value.text_value);
        type = CellType::Date;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        text = QString::fromUtf8(value.value.text_value);
        break;
    default:
        return;
    }
    if (!text.isEmpty())
        visit(Cell{row, column, text, type, {}});
}

} // namespace

void visitXlsFirstSheet(const QString& fileName, const CellVisitor& visit)
{
    Handle workbook(fileName);
    if (workbook.info(FREEXL_BIFF_PASSWORD) == FREEXL_BIFF_OBFUSCATED)
        throw Error(Error::Protected, fileName);
    if (workbook.info(FREEXL_BIFF_SHEET_COUNT) == 0)
        throw Error(Error::NotWorkbook, fileName);
    workbook.check(freexl_select_active_worksheet(workbook.get(), 0));
    unsigned rows = 0;
    unsigned short columns = 0;
    workbook.check(freexl_worksheet_dimensions(workbook.get(), &rows, &columns));
    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            workbook.check(freexl_get_cell_value(workbook.get(), row, column, &value));
            visitValue(value, int(row), int(column), visit);
        }
    }
}

} // namespace excel
