// Writes a one-sheet .xlsx workbook through libxlsxwriter. Rows and columns count from 1,
// as the spreadsheet shows them; a cell may carry the text number format "@".
#pragma once

#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace excel {

class WorkbookWriter {
public:
    enum CellFormat { General, TextFormat };

    // Creates the file's workbook with one sheet of that name (made valid, see sheetName).
    WorkbookWriter(const QString& fileName, const QString& sheetName);
    // Stores the workbook unless close() did; errors are dropped here.
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Texts longer than a cell holds are cut to the cell's limit.
    void writeText(int row, int column, const QString& text, CellFormat format = General);
    void writeNumber(int row, int column, double value, CellFormat format = General);
    // Stores the file; raises excel::Error when it cannot.
    void close();

    QString fileName() const { return fileName_; }
    // A worksheet name the spreadsheet accepts: at most 31 characters, none of []:*?/\,
    // no apostrophe at either end, never empty.
    static QString sheetName(const QString& wanted);

    static constexpr int MaxTextLength = 32767;

private:
    void check(int error, const char* what) const;
    lxw_format* format(CellFormat format) const;

    QString fileName_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* text_ = nullptr;
};

} // namespace excel
