// The first sheet of a workbook as text: its first row gives the column titles, every
// further row is one record. All texts sit in one buffer, so a large sheet costs little
// more than its characters.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace excel {

class Sheet {
public:
    int columnCount() const { return columns_; }
    // Rows below the title row; empty rows between records count, empty rows at the end do not.
    int rowCount() const { return rows() > 0 ? rows() - 1 : 0; }
    QString title(int column) const;
    QStringList titles() const;
    // A record's cell; rows count from 0 below the title row. Empty outside the sheet.
    QString cell(int row, int column) const;
    QStringList row(int row) const;
    // Whether the cell was a number of 16 or more digits, read at the 15 a workbook keeps.
    bool roundedNumber(int row, int column) const;

    // Building, one row after another, the title row first.
    void beginRow();
    // Cells of the current row in rising column order; empty texts need not be given.
    void addCell(int column, QStringView text, bool roundedNumber = false);
    // Drops the empty rows at the end and names untitled columns "F" + their number.
    void finish();

private:
    int rows() const { return int(rowStarts_.size()); }
    // The stored cell's index in cellEnds_, or -1 when the cell is empty.
    qsizetype storedIndex(int sheetRow, int column) const;
    QStringView stored(int sheetRow, int column) const;

    QString text_;
    std::vector<quint32> cellEnds_;    // per stored cell, where its text ends in text_
    std::vector<quint16> cellColumns_; // per stored cell, its column; only non-empty cells are stored
    std::vector<quint32> rowStarts_;   // per row, the index of its first cell in cellEnds_
    std::vector<quint32> rounded_;     // the indices of the rounded numbers' cells, rising
    std::vector<QString> titles_;
    int columns_ = 0;
};

} // namespace excel
