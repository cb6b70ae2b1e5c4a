// Reading the first sheet of a 50,000-row, 20-column workbook (texts, numbers, dates)
// with our reader, against the xlsx2csv program on the same file in the same run.
// Prints both times, the reader's peak memory against the sheet's size, the same sheet
// as a BIFF8 stream read by ours and by Python's xlrd where it is installed (shown, not
// part of the ratio), and last the ratio of our .xlsx time to xlsx2csv's.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QTemporaryDir>

#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BiffBuilder.h"
#include "platform/excel/WorkbookReader.h"

namespace {

// Data rows only: the header makes the sheet 50,001 rows, which still fits the 65,536 rows of a
// BIFF8 sheet, so the same data can be written in both formats.
constexpr int Rows = 50000;
constexpr int Columns = 20;

// The generators index these arrays with % 8 and % 5, written as plain numbers; a change in either
// array's length has to be followed in both generators.
const char* const Names[] = {"张三", "李四", "王五", "赵六", "孙七", "周八", "吴九", "郑十"};
const char* const Classes[] = {"高一(1)班", "高一(2)班", "高二(1)班", "高二(3)班", "高三(2)班"};

// The kind of a cell depends on column % 5, so the 20 columns hold four each of ids, names,
// numbers, dates and classes. generateXls repeats the same formulas and must change together with
// this.
void generate(const QString& fileName)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(fileName).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "学生");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int column = 0; column < Columns; ++column)
        worksheet_write_string(sheet, 0, lxw_col_t(column), ("字段" + std::to_string(column + 1)).c_str(), nullptr);
    for (int row = 1; row <= Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            const lxw_col_t col = lxw_col_t(column);
            switch (column % 5) {
            // Columns stay below 100, so every id is distinct: row 12, column 5 gives S1205. That
            // makes 200,000 different texts beside the few repeated names and classes.
            case 0: worksheet_write_string(sheet, lxw_row_t(row), col, ("S" + std::to_string(row * 100 + column)).c_str(), nullptr); break;
            case 1: worksheet_write_string(sheet, lxw_row_t(row), col, Names[(row + column) % 8], nullptr); break;
            // Quarters are exact in binary: row 300, column 2 gives 11102 % 10000 = 1102, stored
            // as 275.5.
            case 2: worksheet_write_number(sheet, lxw_row_t(row), col, (row * 37 + column) % 10000 / 4.0, nullptr); break;
            // A date is a plain serial from 36000 to 44999, and only the cell format makes it one.
            case 3: worksheet_write_number(sheet, lxw_row_t(row), col, 36000 + (row + column) % 9000, date); break;
            default: worksheet_write_string(sheet, lxw_row_t(row), col, Classes[row % 5], nullptr); break;
            }
        }
    }
    // Closing writes the file and frees the workbook, so the sheet and format pointers end here
    // too.
    workbook_close(book);
}

// The same cells as a bare BIFF8 stream: shared strings, numbers and dates.
void generateXls(const QString& fileName)
{
    using namespace fixtures::biff;
    const auto cell = [](int id, int row, int column, int xf, const QByteArray& value) {
        return record(id, u16(row) + u16(column) + u16(xf) + value);
    };
    QList<QByteArray> strings;
    QHash<QByteArray, int> index;
    QByteArray cells;
    // Returns a text's position in strings, appending it at first sight. The 20 headers take 0 to
    // 19, so the name in row 1, column 1 gets 20. The string table is built from this list after
    // the cells, when all texts are known.
    const auto shared = [&](const QByteArray& text) {
        const auto found = index.constFind(text);
        if (found != index.constEnd())
            return *found;
        strings.append(text);
        return index[text] = int(strings.size() - 1);
    };
    for (int column = 0; column < Columns; ++column)
        cells += cell(0x00FD, 0, column, 15, u32(uint32_t(shared(("字段" + std::to_string(column + 1)).c_str()))));
    for (int row = 1; row <= Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            switch (column % 5) {
            // Ids are stored inside their cells rather than in the shared table, which therefore
            // stays at 33 entries: 20 headers, 8 names and 5 classes.
            case 0: cells += cell(0x0204, row, column, 15, compressed(QByteArray::number(row * 100 + column).prepend('S'))); break;
            case 1: cells += cell(0x00FD, row, column, 15, u32(uint32_t(shared(Names[(row + column) % 8])))); break;
            case 2: cells += cell(0x0203, row, column, 15, f64((row * 37 + column) % 10000 / 4.0)); break;
            // The record is the same as for a number; format index 16 instead of 15 is what marks
            // the date.
            case 3: cells += cell(0x0203, row, column, 16, f64(36000 + (row + column) % 9000)); break;
            default: cells += cell(0x00FD, row, column, 15, u32(uint32_t(shared(Classes[row % 5])))); break;
            }
        }
    }
    QByteArray sst = u32(uint32_t(strings.size())) + u32(uint32_t(strings.size()));
    for (const QByteArray& text : strings)
        sst += wide(QString::fromUtf8(text));
    QByteArray xfs;
    // Cells refer to formats by position, so 17 are written to make 15 and 16 exist, and only the
    // last carries a date format.
    for (int xf = 0; xf < 17; ++xf)
        xfs += record(0x00E0, u16(0) + u16(xf == 16 ? 14 : 0) + QByteArray(16, '\0'));
    const QByteArray sheet = record(0x0809, u16(0x0600) + u16(0x10) + u32(0) + u32(6)) + cells + record(0x000A);
    // The globals hold the sheet's offset, which is their own length. The offset has a fixed
    // width, so a first call with 0 measures that length and the second call writes it.
    const auto globals = [&](uint32_t offset) {
        return record(0x0809, u16(0x0600) + u16(5) + u32(0) + u32(6)) + xfs
            + record(0x0085, u32(offset) + u8(0) + u8(0) + u8(1) + u8(0) + "S") + record(0x00FC, sst) + record(0x000A);
    };
    QFile out(fileName);
    out.open(QIODevice::WriteOnly);
    out.write(globals(uint32_t(globals(0).size())) + sheet);
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A memory figure of the process in kB: "VmHWM" (the peak) or "VmRSS" (now).
long memoryKb(const std::string& key)
{
    // Linux only. A line reads like "VmHWM:   1234 kB"; atol skips the blanks and stops at the
    // unit. A missing key or file gives 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::atol(line.c_str() + key.size() + 1);
    return 0;
}

// The unpacked size of the package's parts: what the sheet amounts to as XML.
long long unpackedKb(const QString& fileName)
{
    // The sizes come from the archive's directory, so nothing is unpacked. The loop ends at the
    // first result other than UNZ_OK, and the total is rounded down to whole kB.
    unzFile zip = unzOpen64(QFile::encodeName(fileName).constData());
    long long total = 0;
    for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        total += info.uncompressed_size;
    }
    unzClose(zip);
    return total / 1024;
}

} // namespace

// The workbook is written by a child run of this program, so that the writer's memory
// does not hide the reader's in the peak.
int main(int argc, char** argv)
{
    // The child run ends here, before any measuring.
    if (argc == 3 && std::string(argv[1]) == "--generate") {
        generate(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    QTemporaryDir dir;
    const QString workbook = dir.filePath("students.xlsx");
    if (std::system(("'" + std::string(argv[0]) + "' --generate '" + workbook.toStdString() + "'").c_str()) != 0)
        return 1;
    std::printf("workbook: %d rows x %d columns, %lld bytes, %lld kB unpacked\n", Rows, Columns, QFile(workbook).size(),
                unpackedKb(workbook));

    // The peak never falls during the process, so this reading must come before generateXls, which
    // builds a whole workbook in memory here. With 40,000 kB now and a peak of 100,000 kB, the
    // reader is shown as +60,000 kB.
    const long before = memoryKb("VmRSS");
    auto start = std::chrono::steady_clock::now();
    const excel::Sheet sheet = excel::readFirstSheet(workbook);
    const double ours = seconds(start);
    std::printf("ours: %.3f s (%d rows, %d columns, peak memory +%ld kB)\n", ours, sheet.rowCount(), sheet.columnCount(),
                memoryKb("VmHWM") - before);

    const QString csv = dir.filePath("students.csv");
    // The time taken includes starting the program and writing the CSV. A missing program shows up
    // only as a nonzero status, since its messages are discarded.
    const std::string command = "xlsx2csv '" + workbook.toStdString() + "' '" + csv.toStdString() + "' 2>/dev/null";
    start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double theirs = seconds(start);
    std::printf("xlsx2csv: %.3f s (exit %d, %lld bytes of CSV)\n", theirs, status, QFile(csv).size());

    const QString xls = dir.filePath("students.xls");
    generateXls(xls);
    start = std::chrono::steady_clock::now();
    const excel::Sheet binary = excel::readFirstSheet(xls);
    std::printf(".xls ours: %.3f s (%d rows, %d columns, %lld bytes)\n", seconds(start), binary.rowCount(),
                binary.columnCount(), QFile(xls).size());
    // Calling row_values for every row makes xlrd hand over all cell values, not just open the
    // file.
    const std::string xlrd = "/usr/bin/python3 -c 'import sys, xlrd; s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0); "
                             "[s.row_values(r) for r in range(s.nrows)]' '" + xls.toStdString() + "' 2>/dev/null";
    start = std::chrono::steady_clock::now();
    const int xlrdStatus = std::system(xlrd.c_str());
    if (xlrdStatus == 0)
        std::printf(".xls xlrd: %.3f s\n", seconds(start));
    else
        std::printf(".xls xlrd: not available (exit %d)\n", xlrdStatus);
    // Below 1 means our reader was faster: 0.9 s against 3.6 s prints 0.250. When xlsx2csv failed,
    // 0.000 is printed and the exit code is 1; a missing xlrd affects neither.
    std::printf("ratio: %.3f\n", status == 0 && theirs > 0 ? ours / theirs : 0.0);
    return status == 0 ? 0 : 1;
}
