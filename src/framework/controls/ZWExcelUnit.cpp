// The export of a data set to a workbook. The cells are the ones the spreadsheet program
// would hold after receiving each value as text: a value that reads as a plain number
// becomes a number, unless its cell was given the text format first.
#include "ZWExcelUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QWidget>

#include <exception>
#include <memory>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/excel/CellText.h"
#include "platform/excel/Error.h"
#include "platform/excel/SpreadsheetLauncher.h"
#include "platform/excel/WorkbookWriter.h"
#include "platform/ui/Dialogs.h"

namespace {

using excel::WorkbookWriter;

const QString NoSpreadsheetText = QStringLiteral("必须安装Microsoft Excel才能将数据导出到Excel中 ");
const QString WriteErrorText = QStringLiteral("Excel打开过程发生错误");
const QString NoProgramText = QStringLiteral("没有可以打开Excel文件的程序,是否将导出的数据保存到文件中");

// A value in a cell of the general format: numbers stay numbers when nothing of their text
// would be lost ("12", "-3.5"); everything else ("0012", "1.50", "2024-01-31") stays text.
void writeGeneral(WorkbookWriter& writer, int row, int column, const QString& value)
{
    bool number = false;
    const double parsed = value.toDouble(&number);
    if (number && excel::numberText(parsed) == value)
        writer.writeNumber(row, column, parsed);
    else
        writer.writeText(row, column, value);
}

// A header, record or footer value, after its cell's format is chosen.
void writeValue(WorkbookWriter& writer, int row, int column, const QString& value)
{
    if (TZWExcel::NeedsTextFormat(value))
        writer.writeText(row, column, value, WorkbookWriter::TextFormat);
    else
        writeGeneral(writer, row, column, value);
}

} // namespace

TZWExcel::TZWExcel(QObject* owner)
    : QObject(owner)
{
}

// The spreadsheet program of the latest export belongs to the user from then on: the
// workbook may hold unsaved work, so nothing is closed here.
TZWExcel::~TZWExcel() = default;

bool TZWExcel::NeedsTextFormat(const QString& value)
{
    const qsizetype length = value.size();
    return length > 10 || ((length == 9 || length == 10) && !value.contains(QLatin1Char('.')));
}

QString TZWExcel::WorkbookTitle() const { return WorkbookWriter::sheetName(ReportName.trimmed()); }

QString TZWExcel::NewWorkbookFile() const
{
    QTemporaryFile file(QDir(ProgramTempDir()).filePath(WorkbookTitle() + "-XXXXXX.xlsx"));
    file.setAutoRemove(false);
    if (!file.open())
        throw excel::Error(excel::Error::CannotOpen, file.fileTemplate());
    return file.fileName();
}

void TZWExcel::Export(const TExcelFieldArray& fields, const TExcelFieldArray& headerLines,
                      const TExcelFieldArray& footerLines)
{
    if (!DataSet || !DataSet->Active()) {
        ShowWarningBox(QStringLiteral("没有数据源"));
        return;
    }
    if (ReportName.trimmed().isEmpty()) {
        ShowWarningBox(QStringLiteral("没有报表名称"));
        return;
    }
    if (DataSet->IsEmpty()) {
        ShowWarningBox(QStringLiteral("没有数据"));
        return;
    }
    std::unique_ptr<WorkbookWriter> writer;
    try {
        writer = std::make_unique<WorkbookWriter>(NewWorkbookFile(), ReportName);
    } catch (const excel::Error&) {
        ShowWarningBox(NoSpreadsheetText);
        return;
    }
    lastWorkbook_ = writer->fileName();
    // The workbook is the program's own copy until a spreadsheet program takes it: however the
    // export ends otherwise (saved elsewhere, declined, failed), it goes. One taken stays until
    // the next start, which empties the temporary folder: it may still be open there.
    struct OwnCopy {
        QString file;
        ~OwnCopy() { if (!file.isEmpty()) QFile::remove(file); }
    } ownCopy{lastWorkbook_};
    bool written = true;
    try {
        const int titleRow = WriteHeaderLines(*writer, headerLines);
        const int footerRow = WriteRecords(*writer, fields, titleRow);
        WriteFooterLines(*writer, footerLines, footerRow);
    } catch (const std::exception&) {
        written = false; // what was written stays in the workbook
    }
    try {
        writer->close();
    } catch (const excel::Error&) {
        ShowWarningBox(WriteErrorText);
        return;
    }
    if (!written)
        ShowWarningBox(WriteErrorText);
    if (excel::openInSpreadsheet(lastWorkbook_))
        ownCopy.file.clear();
    else
        OfferToSave();
}

// No program opens the workbook: it is saved where the user chooses, under the report's title.
// The save dialog stands in front of the window that exports (a preview that stays on top would
// hide it otherwise); the saved copy is an ordinary file of the user's, not the private
// temporary one.
void TZWExcel::OfferToSave() const
{
    if (!ShowQuestionBox(NoProgramText))
        return;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QDir folder(!documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath());
    const QString target = ui::Dialogs::saveFileName(qobject_cast<QWidget*>(parent()), QString(),
                                                     QStringLiteral("Excel文件|*.xlsx"),
                                                     folder.filePath(WorkbookTitle() + QStringLiteral(".xlsx")));
    if (target.isEmpty())
        return;
    // The save dialog asked before an existing file was chosen; that file is replaced only by
    // a whole copy.
    if (!attachments::CopyReplacing(lastWorkbook_, target))
        ShowWarningBox(QStringLiteral("文件保存失败: ") + QDir::toNativeSeparators(target));
}

// Header entry k fills column k: its caption in row 1 and value in row 2, or its value in
// row 1. Returns the title row, decided by the last entry with a value.
int TZWExcel::WriteHeaderLines(WorkbookWriter& writer, const TExcelFieldArray& headerLines)
{
    int titleRow = 1;
    for (size_t k = 0; k < headerLines.size(); ++k) {
        const TExcelFieldName& entry = headerLines[k];
        if (entry.FieldName.isEmpty())
            continue;
        const int column = int(k) + 1;
        if (!entry.Caption.isEmpty()) {
            writeGeneral(writer, 1, column, entry.Caption);
            writeValue(writer, 2, column, entry.FieldName);
            titleRow = 3;
        } else {
            writeValue(writer, 1, column, entry.FieldName);
            titleRow = 2;
        }
    }
    return titleRow;
}

// The title row and one row per record; returns the row after the last record. The data
// set ends on its last record.
int TZWExcel::WriteRecords(WorkbookWriter& writer, const TExcelFieldArray& fields, int titleRow)
{
    const int shift = ID ? 1 : 0;
    if (ID)
        writer.writeText(titleRow, 1, QStringLiteral("序号"));
    for (size_t i = 0; i < fields.size(); ++i)
        writeGeneral(writer, titleRow, int(i) + 1 + shift, fields[i].Caption);
    std::vector<const db::Field*> columns;
    for (const TExcelFieldName& entry : fields)
        columns.push_back(entry.FieldName.isEmpty() ? nullptr : DataSet->FieldByName(entry.FieldName));
    int row = titleRow + 1;
    DataSet->First();
    for (int number = 1; !DataSet->Eof(); ++number, ++row) {
        if (ID)
            writer.writeNumber(row, 1, number);
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i])
                writeValue(writer, row, int(i) + 1 + shift, columns[i]->AsString().trimmed());
        DataSet->Next();
    }
    return row;
}

// Footer entry k fills column k + 1 from the given row: its caption there and its value
// below, or its value there.
void TZWExcel::WriteFooterLines(WorkbookWriter& writer, const TExcelFieldArray& footerLines, int row)
{
    for (size_t k = 0; k < footerLines.size(); ++k) {
        const TExcelFieldName& entry = footerLines[k];
        const int column = int(k) + 2;
        if (!entry.Caption.isEmpty()) {
            writeGeneral(writer, row, column, entry.Caption);
            writeValue(writer, row + 1, column, entry.FieldName);
        } else {
            writeValue(writer, row, column, entry.FieldName);
        }
    }
}
