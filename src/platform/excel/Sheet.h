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

    // Building, one row after another, the title row first.
    void beginRow();
    // Cells of the current row in rising column order; empty texts need not be given.
    void addCell(int column, QStringView text);
    // Drops the empty rows at the end and names untitled columns "F" + their number.
    void finish();

private:
    int rows() const { return int(rowStarts_.size()); }
    QStringView stored(int sheetRow, int column) const;

    QString text_;
    std::vector<quint32> cellEnds_;    // per stored cell, where its text ends in text_
    std::vector<quint16> cellColumns_; // per stored cell, its column; only non-empty cells are stored
    std::vector<quint32> rowStarts_;   // per row, the index of its first cell in cellEnds_
    std::vector<QString> titles_;
    int columns_ = 0;
};

} // namespace excel
