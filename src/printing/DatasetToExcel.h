// TDatasetToExcel: writes the records of a data set as one worksheet in the old binary
// spreadsheet format (a bare record stream, texts in GBK), without a spreadsheet program:
// a title block, a caption row, one row per record and a footer block.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <initializer_list>

#include "framework/controls/ZWExcelUnit.h"
#include "platform/db/DataSet.h"

class QIODevice;

class TDatasetToExcel : public QObject {
    Q_OBJECT
public:
    explicit TDatasetToExcel(QObject* owner = nullptr);

    // ---- published properties
    QPointer<db::DataSet> Dataset;
    bool ID = false; // a first column "序号" with the running number

    // Writes the file through a temporary file renamed into place, so that an existing file
    // is replaced only by a complete worksheet; without data it is left as it is (a warning
    // says why). A file that cannot be written raises excel::Error.
    void SaveToFile(const QString& fileName, const TExcelFieldArray& columns,
                    const TExcelFieldArray& footerLines, const TExcelFieldArray& headerLines);
    // Writes the worksheet of the lists last given; false (after a warning) without data.
    bool SaveToStream(QIODevice& stream);

    // Integers of this size or more (either sign) do not fit an integer cell's 30 bits.
    static constexpr qint64 IntegerCellLimit = qint64(1) << 29;
    // Texts are cut to the most GBK bytes a record holds; rows past the last one are refused.
    static constexpr int MaxLabelBytes = 0xFFFF - 8;
    static constexpr int MaxRow = 0xFFFF;

private:
    QString DataProblem() const;
    void WriteWorksheet();
    int WriteTitleBlock();
    void WriteCaptionRow();
    void WriteRecords();
    void WriteRecord(int number);
    void WriteField(const db::Field* field);
    void WriteFooterBlock();
    void StartRow(int row);

    void WriteBof();
    void WriteEof();
    void WriteBlank();
    void WriteNumber(double value);
    void WriteInteger(qint64 value);
    void WriteLabel(const QString& text);
    void WriteLabelAt(const QString& text, int row, int column);
    void NextColumn();
    void WriteRecordHeader(quint16 type, quint16 length);
    void WriteCellHeader(quint16 type, quint16 length, int row, int column, quint16 format);
    void WriteWords(std::initializer_list<quint16> words); // little-endian
    void WriteBytes(const QByteArray& bytes);

    quint16 Column = 0;
    quint16 Row = 0;
    QIODevice* Stream = nullptr;
    QString FileName;
    TExcelFieldArray Columns, HeaderLines, FooterLines;
};
