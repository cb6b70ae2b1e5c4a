// Importing detail rows from an .xlsx through ImportRun into the detail table (the detail list's
// insert and check rules on the target query), against the same workbook read by
// readFirstSheet plus one prepared INSERT per row in one transaction. Prints both times at
// 1,000 and 10,000 rows, the import's time per row at 10,000 over that at 1,000 (nothing
// may grow with the rows imported already), and last "ratio: <import / baseline at 10,000>".
#include <QApplication>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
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

const char* const Titles[] = {"编号", "名称", "日期", "页数", "备注"};
const QString Table = QStringLiteral("ZW_ARCHIVE_DETAIL_TABLE");

void generate(const QString& fileName, int rows)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(fileName).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "明细");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int column = 0; column < 5; ++column)
        worksheet_write_string(sheet, 0, lxw_col_t(column), Titles[column], nullptr);
    for (int row = 1; row <= rows; ++row) {
        worksheet_write_string(sheet, lxw_row_t(row), 0, std::to_string(row).c_str(), nullptr);
        worksheet_write_string(sheet, lxw_row_t(row), 1, ("卷内文件第" + std::to_string(row) + "件").c_str(), nullptr);
        worksheet_write_number(sheet, lxw_row_t(row), 2, 40000 + row % 5000, date);
        worksheet_write_number(sheet, lxw_row_t(row), 3, row % 300, nullptr);
        worksheet_write_string(sheet, lxw_row_t(row), 4, "归档", nullptr);
    }
    workbook_close(book);
}

void resetTable(db::Database& database)
{
    database.exec(QStringLiteral("DROP TABLE IF EXISTS ") + Table);
    database.exec(db::Installer::tableSql(Table));
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double baseline(db::Database& database, const QString& fileName)
{
    resetTable(database);
    const auto start = std::chrono::steady_clock::now();
    const excel::Sheet sheet = excel::readFirstSheet(fileName);
    db::Transaction transaction(database);
    db::Statement insert(database, QStringLiteral("INSERT INTO ZW_ARCHIVE_DETAIL_TABLE (ARCHIVE_RECORD_ID, DETAIL_RECORD_ID, "
                                                  "DETAIL_ARCHIVE_ID, DETAIL_ARCHIVE_NAME, DETAIL_DATE_FIELD1, "
                                                  "DETAIL_NUMBER_FIELD1, DETAIL_TEXT_NOTE) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int row = 0; row < sheet.rowCount(); ++row) {
        insert.reset();
        insert.bind(0, QStringLiteral("A1"));
        insert.bind(1, QStringLiteral("C") + QString::number(row));
        for (int column = 0; column < 5; ++column)
            insert.bind(column + 2, sheet.cell(row, column));
        insert.execute();
    }
    transaction.commit();
    return seconds(start);
}

double imported(db::Database& database, const QString& fileName)
{
    resetTable(database);
    const QStringList columns = [&] {
        QStringList names;
        db::Statement statement(database, QStringLiteral("SELECT name FROM pragma_table_info('ZW_ARCHIVE_DETAIL_TABLE')"));
        while (statement.step())
            names << statement.text(0);
        return names;
    }();
    db::UpdateSql update;
    update.Generate(Table, columns, {QStringLiteral("ARCHIVE_RECORD_ID"), QStringLiteral("DETAIL_RECORD_ID")});
    TZWQuery query;
    query.SetTableName(Table);
    query.SetCachedUpdates(true);
    query.SetUpdateObject(&update);
    query.SQL() = QStringList{QStringLiteral("SELECT * FROM ZW_ARCHIVE_DETAIL_TABLE WHERE ARCHIVE_RECORD_ID = 'G001'")};
    TInsertDataArray insertRules{TInsertData{}};
    insertRules[0].FieldName = QStringLiteral("DETAIL_RECORD_ID");
    insertRules[0].Kind = QStringLiteral("T");
    insertRules[0].Prefix = QStringLiteral("C");
    query.SetInsertData(insertRules);
    TCheckData number = DuplicateCheck(Table, QStringLiteral("DETAIL_ARCHIVE_ID"), QStringLiteral("资料编号重复"));
    number.ExtraWhere = QStringLiteral(" AND ARCHIVE_RECORD_ID = 'A1'");
    number.NoRenumber = true;
    TCheckDataArray checkRules{number, DuplicateCheck(Table, QStringLiteral("DETAIL_RECORD_ID"), QStringLiteral("纪录编号重复"))};
    query.SetCheckData(checkRules);
    const records::ColumnMap map({{QStringLiteral("DETAIL_ARCHIVE_ID"), QStringLiteral("编号")},
                                  {QStringLiteral("DETAIL_ARCHIVE_NAME"), QStringLiteral("名称")},
                                  {QStringLiteral("DETAIL_DATE_FIELD1"), QStringLiteral("日期")},
                                  {QStringLiteral("DETAIL_NUMBER_FIELD1"), QStringLiteral("页数")},
                                  {QStringLiteral("DETAIL_TEXT_NOTE"), QStringLiteral("备注")}});
    const auto start = std::chrono::steady_clock::now();
    const excel::Sheet sheet = excel::readFirstSheet(fileName);
    records::ImportRun run(records::ArchiveDetailImport(), sheet, map, {&query, {{QStringLiteral("ARCHIVE_RECORD_ID"), QStringLiteral("A1")}}});
    const records::ImportResult result = run.Run();
    const double elapsed = seconds(start);
    if (result.Imported != sheet.rowCount())
        std::printf("imported only %d of %d rows\n", result.Imported, sheet.rowCount());
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchDatabase scratch;
    db::Database& database = *scratch.database;
    QTemporaryDir files;
    double perRow[2] = {0, 0};
    double ratio = 0;
    const int sizes[] = {1000, 10000};
    for (int i = 0; i < 2; ++i) {
        const QString fileName = files.filePath(QStringLiteral("details%1.xlsx").arg(sizes[i]));
        generate(fileName, sizes[i]);
        const double base = baseline(database, fileName);
        const double run = imported(database, fileName);
        perRow[i] = run / sizes[i];
        std::printf("%d rows: import %.3f s, reader and prepared INSERT %.3f s\n", sizes[i], run, base);
        ratio = run / base;
    }
    std::printf("import time per row at 10000 / at 1000: %.3f\n", perRow[1] / perRow[0]);
    std::printf("ratio: %.3f\n", ratio);
    return 0;
}
