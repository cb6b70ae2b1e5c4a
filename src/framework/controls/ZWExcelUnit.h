// TZWExcel: copies the records of a data set into a new workbook under a title row, with
// optional header and footer lines and a running-number column, and opens the workbook in
// the desktop's spreadsheet program. Also the export column lists the print windows fill.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

#include "platform/db/DataSet.h"

namespace excel { class WorkbookWriter; }

// One export entry: a field name (columns) or a value (header and footer lines), a second
// text no export reads, and a caption.
struct TExcelFieldName {
    QString FieldName;
    QString Unused;
    QString Caption;
};
using TExcelFieldArray = std::vector<TExcelFieldName>;

class TZWExcel : public QObject {
    Q_OBJECT
public:
    explicit TZWExcel(QObject* owner = nullptr);
    ~TZWExcel() override;

    // ---- published properties
    QPointer<db::DataSet> DataSet; // the data set to export
    QString ReportName;            // the worksheet's name
    bool ID = false;               // a first column "序号" with the running number

    // Writes the workbook into the program's temporary folder and opens it; every problem ends
    // in a warning box. When no program opens it, the user may save it where they choose, and
    // the temporary workbook is removed.
    void Export(const TExcelFieldArray& fields, const TExcelFieldArray& headerLines,
                const TExcelFieldArray& footerLines);

    // The workbook file of the latest export (empty before the first); it is still there only
    // when a spreadsheet program took it.
    QString LastWorkbook() const { return lastWorkbook_; }

    // Whether a value's cell takes the text format "@" before it is written: values longer
    // than 10 characters, and values of 9 or 10 characters without a ".".
    static bool NeedsTextFormat(const QString& value);

private:
    int WriteHeaderLines(excel::WorkbookWriter& writer, const TExcelFieldArray& headerLines);
    int WriteRecords(excel::WorkbookWriter& writer, const TExcelFieldArray& fields, int titleRow);
    void WriteFooterLines(excel::WorkbookWriter& writer, const TExcelFieldArray& footerLines, int row);
    // The report's name as a file name: the saved workbook's, and the temporary one's before
    // its random part.
    QString WorkbookTitle() const;
    QString NewWorkbookFile() const;
    void OfferToSave() const;

    QString lastWorkbook_;
};
