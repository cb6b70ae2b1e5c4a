// Fuzz target for the import run: the input becomes a small sheet (titles chosen from the map's
// and a few others, cells of any characters: long texts, control characters, lone surrogates,
// dates that are none, huge numbers), imported into each of the three targets (students, the
// staging store, an archive's details) through their list rules. Every run must store exactly
// the rows it reports, in sheet order, each text as the trimmed cell within its column's width,
// each date and number as the import reads it.
//
// An input is: one byte of column count, one byte per column choosing its title, then the
// cells, row after row, each ended by a 0x00 byte (see cellText for the other bytes). Seeds and
// a dictionary of dates and numbers: fuzz/fuzz_import.dict.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "FuzzDialogs.h"
#include "archives/StagingImport.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/GbkCodec.h"
#include "platform/db/Installer.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateSql.h"
#include "platform/excel/Sheet.h"
#include "records/imports/ImportKinds.h"
#include "records/imports/ImportRun.h"
#include "records/imports/ImportValues.h"
#include "records/lists/ListKinds.h"
#include "records/lists/ListRules.h"

namespace {

using records::MapPair;

const QStringList Titles = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("日期"),
                            QStringLiteral("数量"), QStringLiteral("备注"), QStringLiteral(" 名称　"),
                            QStringLiteral("其他"), QString()};

enum class Kind { Text, Date, Number };

// One mapped column of a target: the sheet title and the table column it fills.
struct Column {
    QString title;
    QString name;
    Kind kind;
};

using Fixed = std::vector<std::pair<QString, QString>>;

// The columns a key, a name, a date, a number and a note go to, under the first five titles.
std::vector<Column> mapped(std::initializer_list<const char*> names)
{
    const Kind kinds[] = {Kind::Text, Kind::Text, Kind::Date, Kind::Number, Kind::Text};
    std::vector<Column> columns;
    for (const char* name : names)
        columns.push_back({Titles[qsizetype(columns.size())], QString::fromLatin1(name), kinds[columns.size()]});
    return columns;
}

// A target: its table, its query and rules, the columns mapped, the window's fixed columns.
struct Target {
    const records::ImportKind& kind;
    QString table;
    std::vector<Column> columns;
    Fixed fixed;
    TZWQuery query;
    db::UpdateSql update;
    TInsertDataArray inserts;
    TCheckDataArray checks;

    Target(const records::ImportKind& k, QString t, std::vector<Column> c, Fixed f)
        : kind(k), table(std::move(t)), columns(std::move(c)), fixed(std::move(f))
    {
    }

    // Over the list's rules: record id, stamps, the duplicate checks.
    void listRules(const records::ListKind& list, const QStringList& key)
    {
        update.Generate(list.Table, list.WrittenColumns, key);
        query.SetDatabaseName(db::MainDatabaseName);
        query.SetTableName(list.Table);
        query.SQL() = QStringList{QStringLiteral("SELECT * FROM ") + list.Table + QStringLiteral(" WHERE 1 = 0")};
        query.SetCachedUpdates(true);
        query.SetUpdateObject(&update);
        records::BuildInsertRules(list, false, inserts);
        records::BuildCheckRules(list, {}, true, checks);
        query.SetInsertData(inserts);
        query.SetCheckData(checks);
    }

    std::vector<MapPair> map() const
    {
        std::vector<MapPair> pairs;
        for (const Column& column : columns)
            pairs.push_back({column.name, column.title});
        return pairs;
    }
};

struct Setting {
    QTemporaryDir folder{QStringLiteral("/dev/shm/zw-fuzz-import-XXXXXX")};
    std::unique_ptr<db::Database> database;
    fuzz::SilentDialogs silent;
    std::vector<std::unique_ptr<Target>> targets;

    Setting()
    {
        db::Aliases::setFile(folder.filePath(QStringLiteral("aliases.ini")));
        const QString data = folder.filePath(QStringLiteral("data"));
        db::Installer::install(data);
        database = std::make_unique<db::Database>(db::MainDatabaseName, db::MainAlias);
        database->open();
        ui::Dialogs::install(&silent);
        RefreshToday();
        CurrentUserName = QStringLiteral("管理员");

        auto students = std::make_unique<Target>(
            records::StudentImport(), QStringLiteral("ZW_STUDENTS_TABLE"),
            mapped({"STUDENTS_ID", "STUDENTS_NAME", "STUDENTS_BIRTHDAY", "STUDENTS_NUMBER_FIELD1", "STUDENTS_TEXT_NOTE"}),
            Fixed{{QStringLiteral("YEAR_CLASS_ID"), QStringLiteral("001001001")}});
        students->listRules(records::StudentList(), {QStringLiteral("STUDENTS_RECORD_ID")});
        targets.push_back(std::move(students));

        auto details = std::make_unique<Target>(
            records::ArchiveDetailImport(), QStringLiteral("ZW_ARCHIVE_DETAIL_TABLE"),
            mapped({"DETAIL_ARCHIVE_ID", "DETAIL_ARCHIVE_NAME", "DETAIL_DATE_FIELD1", "DETAIL_NUMBER_FIELD1", "DETAIL_TEXT_NOTE"}),
            Fixed{{QStringLiteral("ARCHIVE_RECORD_ID"), QStringLiteral("A1")}});
        details->listRules(records::ArchiveDetailList(), {QStringLiteral("ARCHIVE_RECORD_ID"), QStringLiteral("DETAIL_RECORD_ID")});
        targets.push_back(std::move(details));

        auto staging = std::make_unique<Target>(records::ArchiveImport(), QStringLiteral("ZW_TARCHIVE_MASTER_TABLE"),
                                                 mapped({"ARCHIVE_ID", "ARCHIVE_NAME", "DATE_FIELD1", "NUMBER_FIELD1", "TEXT_NOTE"}),
                                                 Fixed{});
        PrepareStagingImport(staging->query, staging->update, staging->inserts, staging->checks);
        targets.push_back(std::move(staging));
    }
};

// A cell's characters from its bytes: ASCII (control characters included) as itself; 0x80–0xEF
// as U+0080–U+00EF; 0xF0 and 0xF1 a lone high or low surrogate; 0xF2 n: the last character
// n more times (long texts); 0xF3 a b: a CJK character; 0xF4 the ideographic space; 0xF5 a
// character no GBK byte holds; 0xF6 a b: any UTF-16 unit.
QString cellText(const uint8_t*& at, const uint8_t* end)
{
    QString text;
    const auto next = [&]() -> unsigned { return at < end ? *at++ : 0u; };
    while (at < end) {
        const unsigned byte = *at++;
        if (byte == 0)
            break;
        if (byte < 0xF0)
            text += QChar(char16_t(byte));
        else if (byte == 0xF0)
            text += QChar(char16_t(0xD800 + next()));
        else if (byte == 0xF1)
            text += QChar(char16_t(0xDC00 + next()));
        else if (byte == 0xF2 && !text.isEmpty())
            text += QString(qsizetype(next()), text.back());
        else if (byte == 0xF3)
            text += QChar(char16_t(0x4E00 + next() * 64 + next() % 64));
        else if (byte == 0xF4)
            text += QChar(char16_t(0x3000));
        else if (byte == 0xF5)
            text += QChar(char16_t(0x0E01));
        else if (byte == 0xF6)
            text += QChar(char16_t(next() << 8 | next()));
    }
    return text;
}

excel::Sheet sheetOf(const uint8_t* data, size_t size)
{
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    const int columns = 1 + (at < end ? *at++ : 0) % 6;
    excel::Sheet sheet;
    sheet.beginRow();
    for (int column = 0; column < columns; ++column)
        sheet.addCell(column, Titles[qsizetype(at < end ? *at++ : column) % Titles.size()]);
    for (int row = 0; at < end && row < 40; ++row) {
        sheet.beginRow();
        for (int column = 0; column < columns && at < end; ++column)
            sheet.addCell(column, cellText(at, end));
    }
    sheet.finish();
    return sheet;
}

// What the run would store from a cell of the column: empty where it stores nothing.
QString expected(const QString& cell, Kind kind, int width)
{
    const QString trimmed = records::ImportTrimmed(cell);
    if (trimmed.isEmpty())
        return {};
    if (kind == Kind::Date)
        return records::ImportDate(trimmed).value_or(QString());
    if (kind == Kind::Number)
        return records::ImportNumber(trimmed).value_or(QString());
    return width > 0 ? db::gbk::truncate(trimmed, width) : trimmed;
}

bool sameValue(const QString& stored, const QString& wanted, Kind kind)
{
    if (kind != Kind::Number || stored.isEmpty() || wanted.isEmpty())
        return stored == wanted;
    const double a = stored.toDouble(), b = wanted.toDouble();
    return a == b || std::fabs(a - b) <= 1e-12 * std::fabs(b);
}

// The sheet column each mapped column is read from: the first with its trimmed title.
std::vector<int> sourceColumns(const excel::Sheet& sheet, const Target& target)
{
    std::vector<int> sources;
    for (const Column& column : target.columns) {
        int source = -1;
        for (int c = 0; c < sheet.columnCount() && source < 0; ++c)
            if (records::ImportTrimmed(sheet.title(c)) == records::ImportTrimmed(column.title))
                source = c;
        sources.push_back(source);
    }
    return sources;
}

// A broken promise names the target and what was stored, then ends the process.
void check(bool condition, const Target& target, const QString& what)
{
    if (condition)
        return;
    fprintf(stderr, "%s: %s\n", qPrintable(target.table), qPrintable(what));
    std::abort();
}

void runInto(Target& target, const excel::Sheet& sheet)
{
    db::Database& database = db::Database::named(db::MainDatabaseName);
    database.exec(QStringLiteral("DELETE FROM ") + target.table);
    if (target.query.Active())
        target.query.CloseQuery();
    records::ImportTarget into{&target.query, target.fixed, {}};
    if (target.table == QStringLiteral("ZW_TARCHIVE_MASTER_TABLE"))
        into = StagingImportTarget(target.query, QStringLiteral("001001"));
    records::ImportRun run(target.kind, sheet, records::ColumnMap(target.map()), into);
    const records::ImportResult result = run.Run();

    QStringList names;
    for (const Column& column : target.columns)
        names << column.name;
    std::vector<int> widths;
    for (const Column& column : target.columns) {
        const db::Field* field = target.query.FindField(column.name);
        widths.push_back(field && column.kind == Kind::Text ? field->Size() : 0);
    }
    const std::vector<int> sources = sourceColumns(sheet, target);
    db::Statement stored(database, QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                       + target.table + QStringLiteral(" ORDER BY rowid"));
    int count = 0;
    int row = 0; // the next sheet row a stored row may come from
    while (stored.step()) {
        ++count;
        std::vector<QString> values;
        for (int i = 0; i < int(names.size()); ++i) {
            const QString value = stored.value(i).isNull() ? QString() : stored.value(i).toString();
            check(widths[size_t(i)] == 0 || db::gbk::byteLength(value) <= widths[size_t(i)], target,
                  names[i] + QStringLiteral(" wider than its column: ") + value);
            values.push_back(value);
        }
        // The first sheet row from here whose mapped cells give these values; columns the rules
        // fill (a number drawn, a key) are compared only where the sheet gives them.
        bool found = false;
        for (; row < sheet.rowCount() && !found; ++row) {
            found = true;
            for (size_t i = 0; i < values.size() && found; ++i) {
                if (sources[i] < 0)
                    continue;
                const QString wanted = expected(sheet.cell(row, sources[i]), target.columns[i].kind, widths[i]);
                if (!(wanted.isEmpty() && i == 0))
                    found = sameValue(values[i], wanted, target.columns[i].kind);
            }
        }
        QStringList shown;
        for (const QString& value : values)
            shown << QString::fromLatin1(value.toUtf8().toPercentEncoding());
        check(found, target, QStringLiteral("stored row not from the sheet, or out of order: ") + shown.join(u'|'));
    }
    const QString counts = QStringLiteral("%1 rows stored, reported: ").arg(count) + result.Summary();
    check(result.Stop == records::ImportStop::Failed || count == result.Imported, target, counts);
    check(result.Stop != records::ImportStop::Failed || count <= result.Imported, target, counts);
    check(result.Imported + result.Failed + result.Skipped + result.Blank <= sheet.rowCount(), target, counts);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_import";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    Q_UNUSED(offscreen);
    static Setting setting;
    const excel::Sheet sheet = sheetOf(data, size);
    for (const auto& target : setting.targets)
        runInto(*target, sheet);
    return 0;
}
