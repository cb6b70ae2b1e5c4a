/*
 * Exports a data set as a bare stream of binary records, each made of a type word, a length word
 * and a body. SaveToFile() stores the lists, checks the data and has SaveToStream() write into a
 * QSaveFile, which is committed only at the end. The writing methods share Stream, Row and Column:
 * a cell written without a position goes to Row and Column and moves one column on, while
 * WriteLabelAt() goes where it is told and moves nothing. The record loop moves the data set's own
 * cursor, and RecordKeeper puts it back.
 */
#include "DatasetToExcel.h"

#include <QIODevice>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Field.h"
#include "platform/db/GbkCodec.h"
#include "platform/excel/Error.h"

namespace {

enum : quint16 { Bof = 0x0809, Eof = 0x000A, Label = 0x0204, Number = 0x0203, Rk = 0x027E, Blank = 0x0201 };
constexpr quint16 BlankFormat = 0x0017;

bool isIntegerField(db::FieldType type)
{
    return type == db::FieldType::SmallInt || type == db::FieldType::Integer || type == db::FieldType::LargeInt;
}

bool isFloatField(db::FieldType type)
{
    return type == db::FieldType::Float || type == db::FieldType::Currency;
}

// Restores the data set's current row and its controls however the export ends.
class RecordKeeper {
public:
    // The bookmark is taken before the export moves the cursor.
    explicit RecordKeeper(db::DataSet& dataSet) : dataSet_(dataSet), mark_(dataSet.GetBookmark())
    {
        dataSet_.DisableControls();
    }
    ~RecordKeeper()
    {
        // An exception leaving a destructor would end the program, so a failed return to the old
        // row is swallowed. The bookmark is still freed and the controls are still enabled.
        try {
            if (dataSet_.BookmarkValid(mark_))
                dataSet_.GotoBookmark(mark_);
        } catch (...) {
        }
        dataSet_.FreeBookmark(mark_);
        dataSet_.EnableControls();
    }
    // A copy would free the same bookmark and enable the controls a second time.
    RecordKeeper(const RecordKeeper&) = delete;
    RecordKeeper& operator=(const RecordKeeper&) = delete;

private:
    db::DataSet& dataSet_;
    db::Bookmark mark_;
};

} // namespace

TDatasetToExcel::TDatasetToExcel(QObject* owner) : QObject(owner) {}

void TDatasetToExcel::SaveToFile(const QString& fileName, const TExcelFieldArray& columns,
                                 const TExcelFieldArray& footerLines, const TExcelFieldArray& headerLines)
{
    Columns = columns;
    FooterLines = footerLines;
    HeaderLines = headerLines;
    FileName = fileName;
    if (const QString problem = DataProblem(); !problem.isEmpty()) {
        ShowWarningBox(problem);
        return;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw excel::Error(excel::Error::CannotOpen, fileName, file.errorString());
    // If a write throws, the file object is destroyed without a commit; QSaveFile then drops what
    // was written and leaves the old file in place.
    SaveToStream(file);
    if (!CommitWhole(file))
        throw excel::Error(excel::Error::WriteFailed, fileName, file.errorString());
    ShowWarningBox(QStringLiteral("数据成功导出到：") + fileName);
}

bool TDatasetToExcel::SaveToStream(QIODevice& stream)
{
    if (const QString problem = DataProblem(); !problem.isEmpty()) {
        ShowWarningBox(problem);
        return false;
    }
    Stream = &stream;
    Row = 0;
    Column = 0;
    WriteWorksheet();
    Stream = nullptr;
    return true;
}

QString TDatasetToExcel::DataProblem() const
{
    if (!Dataset || !Dataset->Active())
        return QStringLiteral("没有数据源");
    if (Dataset->RecordCount() == 0)
        return QStringLiteral("没有数据");
    // The largest layout has two title rows, a caption row, the records and two footer rows, so
    // its last row index is the record count plus 4. With 65531 records that is 65535, the highest
    // a 16-bit row holds; 65532 are refused.
    if (Dataset->RecordCount() + 2 + 2 > MaxRow)
        return QStringLiteral("数据太多，不能导出成Excel文件");
    return {};
}

void TDatasetToExcel::WriteWorksheet()
{
    WriteBof();
    // The title block is written at fixed rows and returns how many it took, so the captions start
    // at row 0, 1 or 2.
    StartRow(WriteTitleBlock());
    WriteCaptionRow();
    WriteRecords();
    WriteFooterBlock();
    WriteEof();
}

// The rows the title block takes: two when the last entry written has a caption above it.
int TDatasetToExcel::WriteTitleBlock()
{
    int rows = 0;
    for (size_t i = 0; i < HeaderLines.size(); ++i) {
        const TExcelFieldName& entry = HeaderLines[i];
        // A skipped entry still keeps its column, because the column is the index in the list.
        if (entry.FieldName.isEmpty())
            continue;
        if (!entry.Caption.isEmpty()) {
            WriteLabelAt(entry.Caption, 0, int(i));
            WriteLabelAt(entry.FieldName, 1, int(i));
            rows = 2;
        } else {
            WriteLabelAt(entry.FieldName, 0, int(i));
            rows = 1;
        }
    }
    return rows;
}

void TDatasetToExcel::WriteCaptionRow()
{
    if (ID)
        WriteLabel(QStringLiteral("序号"));
    // WriteRecord() leaves out entries by the same test. Change both together, or captions and
    // values no longer line up.
    for (const TExcelFieldName& entry : Columns)
        if (!entry.FieldName.isEmpty())
            WriteLabel(entry.Caption);
}

void TDatasetToExcel::WriteRecords()
{
    RecordKeeper keeper(*Dataset);
    int number = 0;
    for (Dataset->First(); !Dataset->Eof(); Dataset->Next())
        WriteRecord(++number);
}

void TDatasetToExcel::WriteRecord(int number)
{
    // Row still stands on the line before, the caption row for the first record, so records follow
    // without a gap.
    StartRow(Row + 1);
    if (ID)
        WriteInteger(number);
    for (const TExcelFieldName& entry : Columns)
        if (!entry.FieldName.isEmpty())
            WriteField(Dataset->FindField(entry.FieldName));
}

void TDatasetToExcel::WriteField(const db::Field* field)
{
    // A missing field or empty text still gets a blank cell, since each cell moves the column on
    // and leaving one out would shift the rest of the row left. This test comes first, so a
    // numeric field with empty text is not written as a number. A blob that has content gets an
    // empty label.
    if (!field || field->AsString().isEmpty())
        WriteBlank();
    else if (isIntegerField(field->DataType()))
        WriteInteger(field->AsLargeInt());
    else if (isFloatField(field->DataType()))
        WriteNumber(field->AsFloat());
    else if (field->IsBlob())
        WriteLabel({});
    else
        WriteLabel(field->AsString());
}

void TDatasetToExcel::WriteFooterBlock()
{
    // Row is still that of the last record, so the footer starts directly below it.
    const int first = Row + 1;
    // The running number takes column 0 when ID is set, so footer entry 0 then goes to column 1.
    const int shift = ID ? 1 : 0;
    for (size_t j = 0; j < FooterLines.size(); ++j) {
        const TExcelFieldName& entry = FooterLines[j];
        if (entry.FieldName.isEmpty())
            continue;
        const int column = int(j) + shift;
        if (!entry.Caption.isEmpty()) {
            WriteLabelAt(entry.Caption, first, column);
            WriteLabelAt(entry.FieldName, first + 1, column);
        } else {
            WriteLabelAt(entry.FieldName, first, column);
        }
    }
}

void TDatasetToExcel::StartRow(int row)
{
    Row = quint16(row);
    Column = 0;
}

// ---- records

void TDatasetToExcel::WriteBof()
{
    // A record's length counts its body only, not the type and length words: four words make 8.
    WriteRecordHeader(Bof, 8);
    WriteWords({0, 0x0010, 0, 0});
}

void TDatasetToExcel::WriteEof()
{
    WriteRecordHeader(Eof, 0);
}

void TDatasetToExcel::WriteBlank()
{
    WriteCellHeader(Blank, 6, Row, Column, BlankFormat);
    NextColumn();
}

void TDatasetToExcel::WriteNumber(double value)
{
    WriteCellHeader(Number, 14, Row, Column, 0);
    quint64 bits;
    // Copying the bytes is the defined way to get at a double's bits; they are then put in
    // little-endian order whatever the machine uses.
    std::memcpy(&bits, &value, sizeof bits);
    bits = qToLittleEndian(bits);
    WriteBytes(QByteArray(reinterpret_cast<const char*>(&bits), 8));
    NextColumn();
}

// An integer cell holds 30 bits; a larger value is written as a number cell instead.
void TDatasetToExcel::WriteInteger(qint64 value)
{
    // The range is uneven, as in two's complement: -536870912 still fits an integer cell, while
    // 536870912 becomes a number cell.
    if (value >= IntegerCellLimit || value < -IntegerCellLimit) {
        WriteNumber(double(value));
        return;
    }
    WriteCellHeader(Rk, 10, Row, Column, 0);
    // The value sits in the upper 30 bits, and the 2 in the low bits marks it as an integer. So 5
    // becomes 22, and -1 becomes 0xFFFFFFFE, written as the words 0xFFFE and 0xFFFF. The limit
    // above keeps the product within 32 bits.
    const quint32 rk = quint32(qint32(value) * 4 + 2);
    WriteWords({quint16(rk & 0xFFFF), quint16(rk >> 16)});
    NextColumn();
}

void TDatasetToExcel::WriteLabel(const QString& text)
{
    WriteLabelAt(text, Row, Column);
    NextColumn();
}

void TDatasetToExcel::WriteLabelAt(const QString& text, int row, int column)
{
    // The cut keeps the text to 65527 bytes, so the record length of 8 plus the text cannot pass
    // 65535 and wrap.
    const QByteArray bytes = db::gbk::encode(db::gbk::truncate(text, MaxLabelBytes));
    WriteCellHeader(Label, quint16(8 + bytes.size()), row, column, 0);
    WriteWords({quint16(bytes.size())});
    WriteBytes(bytes);
}

void TDatasetToExcel::NextColumn()
{
    ++Column;
}

void TDatasetToExcel::WriteRecordHeader(quint16 type, quint16 length)
{
    WriteWords({type, length});
}

// Writes the first six body bytes itself (row, column, format), and the length passed in must
// include them: 6 for a blank, 6 + 8 for a number, 6 + 4 for an integer, and 6 + 2 plus the text
// for a label.
void TDatasetToExcel::WriteCellHeader(quint16 type, quint16 length, int row, int column, quint16 format)
{
    WriteRecordHeader(type, length);
    WriteWords({quint16(row), quint16(column), format});
}

void TDatasetToExcel::WriteWords(std::initializer_list<quint16> words)
{
    QByteArray bytes;
    for (const quint16 word : words) {
        // Low byte first: 0x0204 goes out as 04 02.
        bytes.append(char(word & 0xFF));
        bytes.append(char(word >> 8));
    }
    WriteBytes(bytes);
}

void TDatasetToExcel::WriteBytes(const QByteArray& bytes)
{
    // A short write counts as a failure too, as it would leave a record cut off in the stream.
    if (Stream->write(bytes) != bytes.size())
        throw excel::Error(excel::Error::WriteFailed, FileName, Stream->errorString());
}
