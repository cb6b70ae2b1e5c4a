// Importing rows from an .xlsx through ImportRun into a record table (with insert and check
// rules on the target query as the record lists set them), against the same workbook read by
// readFirstSheet plus one prepared INSERT per row in one transaction. Two cases: details of
// one archive at 1,000 and 10,000 rows (and the import's time per row at 10,000 over that at
// 1,000: nothing may grow with the rows imported already), and 5,000 students into one
// class; each the fastest of three runs. Prints each case's ratio, and last "ratio: <the worse
// of the two>".
#include <QApplication>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateSql.h"
#include "platform/excel/WorkbookReader.h"
#include "records/imports/ImportKinds.h"
#include "records/imports/ImportRun.h"

#include "BenchDatabase.h"

namespace {

// One sheet column: its title, the table column it fills, how a row's cell is written.
struct SheetColumn {
    // Title of the column as UTF-8. generate() writes it into the sheet's first row, and
    // imported() pairs it with target in the column map.
    const char* title;
    const char* target;
    // Writes one cell. The int is the record number from 1 up, which the value is computed from,
    // and the last argument is the workbook's date format, which only date columns use.
    std::function<void(lxw_worksheet*, lxw_row_t, lxw_col_t, int, lxw_format* date)> write;
};

// One import scenario that baseline() and imported() both run, so the two ways fill the same table
// from the same sheet. kind is held by reference, so the object it refers to has to outlive the
// case.
struct ImportCase {
    const char* name;
    const records::ImportKind& kind;
    QString table;
    QString ownerColumn; // the column the window fills for every row (archive, class)
    // Value put into ownerColumn for every row. The duplicate check on numberColumn is also
    // limited to this owner.
    QString owner;
    QString recordIdColumn;
    // Leading part of the record ids: baseline() appends the row index to it, imported() hands it
    // to the insert rule as Prefix.
    QString recordIdPrefix;
    QString numberColumn;
    QString numberMessage;
    std::vector<SheetColumn> columns;
};

// Makes a SheetColumn writer for text cells. The closure keeps its own copy of value, because it
// is called long after this function has returned. The string that value(n) returns lives until
// the write call ends, so its c_str() is valid for as long as the call needs it.
auto text(std::function<std::string(int)> value)
{
    return [value](lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, int n, lxw_format*) {
        worksheet_write_string(sheet, row, column, value(n).c_str(), nullptr);
    };
}

// Makes a writer for numeric cells. A date in an .xlsx is a plain serial day number that only its
// cell format marks as a date, so isDate decides whether the workbook's date format goes with the
// value or none does.
auto number(std::function<double(int)> value, bool isDate)
{
    return [value, isDate](lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, int n, lxw_format* date) {
        worksheet_write_number(sheet, row, column, value(n), isDate ? date : nullptr);
    };
}

// The case is built on the first call and kept until the program ends, so the returned reference
// stays valid. The number column is the record number itself, unique within the archive, so the
// duplicate check has nothing to reject. The dates are serials 40000 to 44999, which fall between
// July 2009 and March 2023.
const ImportCase& detailCase()
{
    static const ImportCase c{
        "details",
        records::ArchiveDetailImport(),
        QStringLiteral("ZW_ARCHIVE_DETAIL_TABLE"),
        QStringLiteral("ARCHIVE_RECORD_ID"),
        QStringLiteral("A1"),
        QStringLiteral("DETAIL_RECORD_ID"),
        QStringLiteral("C"),
        QStringLiteral("DETAIL_ARCHIVE_ID"),
        QStringLiteral("资料编号重复"),
        {{"编号", "DETAIL_ARCHIVE_ID", text([](int n) { return std::to_string(n); })},
         {"名称", "DETAIL_ARCHIVE_NAME", text([](int n) { return "卷内文件第" + std::to_string(n) + "件"; })},
         {"日期", "DETAIL_DATE_FIELD1", number([](int n) { return 40000 + n % 5000; }, true)},
         {"页数", "DETAIL_NUMBER_FIELD1", number([](int n) { return n % 300; }, false)},
         {"备注", "DETAIL_TEXT_NOTE", text([](int) { return std::string("归档"); })}}};
    return c;
}

// Built once, like detailCase(). Record 1 gets student number 2026100001, and the numbers stay
// unique at any row count used here. In the card number, 1000 + n % 9000 is always four digits, so
// the text is 18 characters long whatever n is; the values repeat only after 9,000 rows, beyond
// the 5,000 measured.
const ImportCase& studentCase()
{
    static const ImportCase c{
        "students",
        records::StudentImport(),
        QStringLiteral("ZW_STUDENTS_TABLE"),
        QStringLiteral("YEAR_CLASS_ID"),
        QStringLiteral("G2026001"),
        QStringLiteral("STUDENTS_RECORD_ID"),
        QStringLiteral("S"),
        QStringLiteral("STUDENTS_ID"),
        QStringLiteral("学号重复"),
        {{"学号", "STUDENTS_ID", text([](int n) { return "2026" + std::to_string(100000 + n); })},
         {"姓名", "STUDENTS_NAME", text([](int n) { return "学生" + std::to_string(n); })},
         {"性别", "STUDENTS_SEX", text([](int n) { return std::string(n % 2 ? "男" : "女"); })},
         {"出生日期", "STUDENTS_BIRTHDAY", number([](int n) { return 38000 + n % 700; }, true)},
         {"身份证号", "STUDENTS_CARD_ID", text([](int n) { return "11010120080101" + std::to_string(1000 + n % 9000); })},
         {"备注", "STUDENTS_TEXT_NOTE", text([](int) { return std::string("插班"); })}}};
    return c;
}

// Writes the workbook for a case: titles in row 0, then the given number of records below. The
// sheet and the format belong to the workbook, so neither is freed here.
void generate(const ImportCase& c, const QString& fileName, int rows)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(fileName).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (size_t column = 0; column < c.columns.size(); ++column)
        worksheet_write_string(sheet, 0, lxw_col_t(column), c.columns[column].title, nullptr);
    // row is both the sheet position and the record number given to the writers. Starting at 1
    // keeps the titles in row 0, so 1,000 records fill rows 1 to 1000.
    for (int row = 1; row <= rows; ++row)
        for (size_t column = 0; column < c.columns.size(); ++column)
            c.columns[column].write(sheet, lxw_row_t(row), lxw_col_t(column), row, date);
    // Closing is what assembles and writes the file and releases the workbook; until then there is
    // nothing for readFirstSheet to read.
    workbook_close(book);
}

// Drops the table and creates it again from the installer's definition. Each run has to start
// empty: the rows left by the run before carry the same owner and numbers, so the duplicate checks
// would meet them.
void resetTable(db::Database& database, const QString& table)
{
    database.exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
    database.exec(db::Installer::tableSql(table));
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Times the plain way: read the sheet, prepare one INSERT, run it for each row and commit.
// Rebuilding the table and collecting the column names happen before the clock starts.
double baseline(db::Database& database, const ImportCase& c, const QString& fileName)
{
    resetTable(database, c.table);
    QStringList columns{c.ownerColumn, c.recordIdColumn};
    for (const SheetColumn& column : c.columns)
        columns << QString::fromUtf8(column.target);
    const auto start = std::chrono::steady_clock::now();
    const excel::Sheet sheet = excel::readFirstSheet(fileName);
    db::Transaction transaction(database);
    // One placeholder per column: a first "?" and then ", ?" for the others. The details case has
    // 2 + 5 = 7 columns, so six are repeated.
    db::Statement insert(database, QStringLiteral("INSERT INTO ") + c.table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                                       + QStringLiteral(") VALUES (?") + QStringLiteral(", ?").repeated(columns.size() - 1)
                                       + u')');
    for (int row = 0; row < sheet.rowCount(); ++row) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // reset comes before the binds.
        insert.reset();
        insert.bind(0, c.owner);
        insert.bind(1, c.recordIdPrefix + QString::number(row));
        // Cells go in by position: the first two placeholders hold owner and record id, so sheet
        // column 0 is bound at 2. This relies on generate() writing the columns in the order of
        // c.columns.
        for (int column = 0; column < int(c.columns.size()); ++column)
            insert.bind(column + 2, sheet.cell(row, column));
        insert.execute();
    }
    // The commit falls inside the measured time, as writing the rows out is part of the work.
    transaction.commit();
    return seconds(start);
}

// Times the same workbook going through ImportRun. The query, its rules and the column map are set
// up before the clock starts; reading the sheet is timed, as it is in baseline().
double imported(db::Database& database, const ImportCase& c, const QString& fileName)
{
    resetTable(database, c.table);
    // Takes the column names from the table's schema in the database, so the generated update
    // statements follow the installer's definition.
    const QStringList columns = [&] {
        QStringList names;
        db::Statement statement(database, QStringLiteral("SELECT name FROM pragma_table_info('") + c.table + QStringLiteral("')"));
        while (statement.step())
            names << statement.text(0);
        return names;
    }();
    db::UpdateSql update;
    update.Generate(c.table, columns, {c.ownerColumn, c.recordIdColumn});
    TZWQuery query;
    query.SetTableName(c.table);
    query.SetCachedUpdates(true);
    query.SetUpdateObject(&update);
    query.SQL() = QStringList{QStringLiteral("SELECT * FROM ") + c.table + QStringLiteral(" WHERE ") + c.ownerColumn
                              + QStringLiteral(" = 'G001'")};
    TInsertDataArray insertRules{TInsertData{}};
    insertRules[0].FieldName = c.recordIdColumn;
    insertRules[0].Kind = QStringLiteral("T");
    insertRules[0].Prefix = c.recordIdPrefix;
    query.SetInsertData(insertRules);
    // The number has to be unique only within its owner. ExtraWhere begins with AND because it
    // extends a condition, for details one on ARCHIVE_RECORD_ID being A1. The record id check
    // below has no such limit and covers the whole table.
    TCheckData number = DuplicateCheck(c.table, c.numberColumn, c.numberMessage);
    number.ExtraWhere = QStringLiteral(" AND ") + c.ownerColumn + QStringLiteral(" = ") + SqlQuoted(c.owner);
    number.NoRenumber = true;
    TCheckDataArray checkRules{number, DuplicateCheck(c.table, c.recordIdColumn, QStringLiteral("纪录编号重复"))};
    query.SetCheckData(checkRules);
    std::vector<records::MapPair> pairs;
    for (const SheetColumn& column : c.columns)
        pairs.push_back({QString::fromUtf8(column.target), QString::fromUtf8(column.title)});
    const records::ColumnMap map(pairs);
    const auto start = std::chrono::steady_clock::now();
    const excel::Sheet sheet = excel::readFirstSheet(fileName);
    records::ImportRun run(c.kind, sheet, map, {&query, {{c.ownerColumn, c.owner}}});
    const records::ImportResult result = run.Run();
    const double elapsed = seconds(start);
    // Rows left out would make the import look faster than it is, so a shortfall is reported. The
    // time is still returned and counted.
    if (result.Imported != sheet.rowCount())
        std::printf("imported only %d of %d rows\n", result.Imported, sheet.rowCount());
    return elapsed;
}

// Runs of each way per size: the two take turns, so both meet the same load of the machine,
// and the fastest of each counts.
constexpr int Runs = 3;

// The import's time over the baseline's for one size; the import's time per row in *perRow.
double measure(db::Database& database, const ImportCase& c, const QTemporaryDir& files, int rows, double* perRow)
{
    const QString fileName = files.filePath(QStringLiteral("%1%2.xlsx").arg(QString::fromUtf8(c.name)).arg(rows));
    generate(c, fileName, rows);
    // The first run of each way sets the starting minimum, so the loop begins at 1 and makes Runs
    // runs in all.
    double base = baseline(database, c, fileName);
    double run = imported(database, c, fileName);
    for (int i = 1; i < Runs; ++i) {
        base = std::min(base, baseline(database, c, fileName));
        run = std::min(run, imported(database, c, fileName));
    }
    *perRow = run / rows;
    std::printf("%s, %d rows: import %.3f s, reader and prepared INSERT %.3f s\n", c.name, rows, run, base);
    return run / base;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when QApplication is constructed, so this has to come first. A
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchDatabase scratch;
    db::Database& database = *scratch.database;
    QTemporaryDir files;
    double smallPerRow = 0, largePerRow = 0, studentPerRow = 0;
    // Only the time per row is wanted from the small size; its ratio to the baseline is dropped.
    measure(database, detailCase(), files, 1000, &smallPerRow);
    const double details = measure(database, detailCase(), files, 10000, &largePerRow);
    const double students = measure(database, studentCase(), files, 5000, &studentPerRow);
    // Near 1 means a row costs the same at both sizes; 2 would mean that a row costs twice as much
    // in the larger import.
    std::printf("import time per row at 10000 / at 1000: %.3f\n", largePerRow / smallPerRow);
    std::printf("details ratio: %.3f\n", details);
    std::printf("students ratio: %.3f\n", students);
    std::printf("ratio: %.3f\n", std::max(details, students));
    return 0;
}
