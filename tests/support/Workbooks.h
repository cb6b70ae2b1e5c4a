// Workbooks for the import tests, written through the program's own writer: rows of cells from
// the first row of the first sheet on, a number as a number cell, any other cell as its text.
// Header only: the test targets that use it link the excel layer.
#pragma once

#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

#include "platform/excel/WorkbookWriter.h"

namespace test {

using WorkbookCell = std::variant<QString, double>;
using WorkbookRows = std::vector<std::vector<WorkbookCell>>;

inline void writeWorkbook(const QString& path, const WorkbookRows& rows, const QString& sheet = QStringLiteral("Sheet1"))
{
    excel::WorkbookWriter writer(path, sheet);
    for (size_t row = 0; row < rows.size(); ++row)
        for (size_t column = 0; column < rows[row].size(); ++column) {
            const WorkbookCell& cell = rows[row][column];
            if (const double* number = std::get_if<double>(&cell))
                writer.writeNumber(int(row) + 1, int(column) + 1, *number);
            else
                writer.writeText(int(row) + 1, int(column) + 1, std::get<QString>(cell));
        }
    writer.close();
}

// Rows of texts alone.
inline void writeWorkbook(const QString& path, const std::vector<QStringList>& texts,
                          const QString& sheet = QStringLiteral("Sheet1"))
{
    WorkbookRows rows;
    for (const QStringList& row : texts)
        rows.emplace_back(row.begin(), row.end());
    writeWorkbook(path, rows, sheet);
}

} // namespace test
