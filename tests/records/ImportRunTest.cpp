// The import run over in-memory sheets into the detail table of an installed database, through
// a target query carrying the detail list's insert and check rules: one table of sheets and
// what each leaves in the table and in the run's list, then record ids, chunks and stopping.
#include <QSet>
#include <gtest/gtest.h>

#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Database.h"
#include "platform/db/UpdateSql.h"
#include "platform/excel/Sheet.h"
#include "records/imports/ImportKinds.h"
#include "records/imports/ImportRun.h"
#include "DetailImportTarget.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

using Rows = std::vector<QStringList>;

// A sheet as the reader builds it: the first row gives the titles.
excel::Sheet sheetOf(const Rows& rows)
{
    // Rows go in strictly in order, since a row's position is the only thing that gives it its
    // sheet row number; the title row becomes row 1 and the first data row is row 2.
    excel::Sheet sheet;
    for (const QStringList& row : rows) {
        // A row is begun even when its list is empty, which is how blankRows() gets rows without a
        // single cell that still take up a row number.
        sheet.beginRow();
        // The list position is the sheet column. A list shorter than the titles leaves the later
        // columns without cells, while an entry written as {} adds an empty cell and keeps the
        // following values in their columns.
        for (int column = 0; column < row.size(); ++column)
            sheet.addCell(column, row[column]);
    }
    sheet.finish();
    return sheet;
}

// These rows have no cells at all, unlike the row in the unmapped-column case, which has text in
// one column and so counts as skipped.
Rows blankRows(int count) { return Rows(size_t(count), QStringList{}); }

Rows joined(std::initializer_list<Rows> parts)
{
    // Parts are appended in the order given, so sheet row numbers run on across them. A part may
    // be a single row, as {Titles} is.
    Rows rows;
    for (const Rows& part : parts)
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

const QStringList Titles = {u"编号"_s, u"名称"_s, u"日期"_s, u"页数"_s};
// Each pair is the table column first and the sheet title second. The test rows are positional, so
// their values follow the order of Titles: number, name, date, pages.
const std::vector<MapPair> DetailMap = {{u"DETAIL_ARCHIVE_ID"_s, u"编号"_s},
                                        {u"DETAIL_ARCHIVE_NAME"_s, u"名称"_s},
                                        {u"DETAIL_DATE_FIELD1"_s, u"日期"_s},
                                        {u"DETAIL_NUMBER_FIELD1"_s, u"页数"_s}};
const QString Table = u"ZW_ARCHIVE_DETAIL_TABLE"_s;

class ImportRunTest : public test::InstalledDatabaseTest {
protected:
    // Sets up the archive target first and then the rules, because the rules are handed to the
    // query that PrepareDetailTarget() prepares.
    void SetUp() override
    {
        test::PrepareDetailTarget(database(), query, update, u"G001"_s);
        const TInsertData recordId = test::DetailRecordIdRule();
        TInsertData creator;
        creator.FieldName = u"CREATE_NAME"_s;
        creator.Kind = u"A"_s;
        creator.Value = u"管理员"_s;
        insertRules = {recordId, creator};
        TCheckData number = DuplicateCheck(Table, u"DETAIL_ARCHIVE_ID"_s, u"资料编号重复"_s);
        // Limits the duplicate check to archive A1, so equal numbers in another archive do not
        // clash. The record id test depends on this when it imports the numbers 1 to 1500 twice.
        number.ExtraWhere = u" AND ARCHIVE_RECORD_ID = 'A1'"_s;
        // A repeated number must be refused and not replaced: in the refused-row case the second
        // "1" is left out with the message of this check and does not come in under another
        // number.
        number.NoRenumber = true;
        // The record id check gets no archive condition here, so ids are compared with those of
        // rows in other archives too.
        checkRules = {number, DuplicateCheck(Table, u"DETAIL_RECORD_ID"_s, u"纪录编号重复"_s)};
        // numberAutomatically() appends to insertRules after this call and does not hand the array
        // over again, so the automatic-numbering case relies on the query seeing the later change
        // to the member.
        query.SetInsertData(insertRules);
        query.SetCheckData(checkRules);
    }

    // The detail numbering the card uses: four digits per archive.
    void numberAutomatically()
    {
        // A counter rule fills in only the missing numbers. In the automatic case the rows empty,
        // 0005, empty are stored as 0001, 0005, 0006: the third continues from the stored 0005 and
        // does not take the row's position.
        TInsertData counter;
        counter.FieldName = u"DETAIL_ARCHIVE_ID"_s;
        counter.Kind = u"C"_s;
        counter.Digits = 4;
        // Counts within A1, the archive that run() writes to; with a different archive here the
        // counter would look at the wrong rows.
        counter.Where = u"ARCHIVE_RECORD_ID = 'A1'"_s;
        insertRules.push_back(counter);
    }

    // Builds a new ImportRun over the same query each time, so a second call in one test meets the
    // first call's rows only through the table.
    ImportResult run(const Rows& rows, const std::vector<MapPair>& map = DetailMap)
    {
        // Declared before importRun and therefore destroyed after it, so the sheet exists for the
        // whole run.
        const excel::Sheet sheet = sheetOf(rows);
        // The fixed pair gives each row its archive. Its value must match the A1 in the check and
        // counter conditions, or those would be tested against rows of another archive.
        ImportRun importRun(ArchiveDetailImport(), sheet, ColumnMap(map), {&query, {{u"ARCHIVE_RECORD_ID"_s, u"A1"_s}}});
        // Only the name column gets a caption. The control character refusals must use it (资料名称),
        // while the notes on dates, numbers and cut texts name the column by its sheet title (名称,
        // 日期, 页数).
        importRun.Captions = {{u"DETAIL_ARCHIVE_NAME"_s, u"资料名称"_s}};
        return importRun.Run();
    }

    QStringList stored()
    {
        // Ordering by rowid gives the rows in the order they were inserted. The fields are joined
        // by bars, so an empty date and page count show as "1|a||".
        return test::rowTexts(database(), u"SELECT DETAIL_ARCHIVE_ID, DETAIL_ARCHIVE_NAME, DETAIL_DATE_FIELD1, "
                                          u"DETAIL_NUMBER_FIELD1 FROM ZW_ARCHIVE_DETAIL_TABLE ORDER BY rowid"_s);
    }

    ScriptedDialogs dialogs;
    db::UpdateSql update;
    TZWQuery query;
    // Both rule arrays are members and not locals of SetUp(), so that they still exist when a test
    // body runs the import.
    TInsertDataArray insertRules;
    TCheckDataArray checkRules;
};

// The four counts together cover the data rows visited, and stopRow counts the title row as row 1.
// So imported + failed + skipped + blank equals stopRow - 1: in the blank-row case 5 + 0 + 0 + 100
// = 105 and the stop is at row 106.
struct RunCase {
    const char* name;
    Rows rows; // the title row first
    // True adds the counter rule before the run. Without it a row lacking its number counts as
    // failed.
    bool automaticNumbering;
    int imported, failed, skipped, blank;
    ImportStop stop;
    int stopRow;
    QStringList stored; // number|name|date|pages of each stored row, in order
    // Lines not listed here do not fail the case, so an empty list means that the log is not
    // examined.
    QStringList log;    // lines the run's list must hold
};

// A plain cut at 180 bytes would split the last character, so the stored text keeps 89 of the 90:
// 1 + 89 * 2 = 179 bytes.
const QString LongName = u"a"_s + QString(90, u'档'); // 181 GBK bytes in a column of 180
// Closes the block of lines written for a refused row. The log check wants it exactly once, so it
// fits a case with a single such block.
const QString Hyphens = QString(50, u'-');

// The blank-row case adds up as follows: rows 2-3 are blank (2), 4-6 hold values, 7-56 are blank
// (52 so far), 57-58 hold values and 59-106 are blank, making 100 at row 106. Rows 107 and 108
// hold 6 and 7 and are never imported. Blank rows are thus totalled over the sheet and a filled
// row does not reset the count. In the control character case the logged numbers are decimal code
// units: 0x1B is 27 and 0xDE00 is 56832.
const RunCase RunCases[] = {
    {"titles and cells lose ASCII blanks and U+3000 at both ends",
     {{u" 编号 "_s, u"名称\u3000"_s, u"\u3000日期"_s, u"页数"_s}, {u"\u3000 0001 "_s, u" 甲\u3000"_s, u" 2024-1-5 "_s, u"\t7.5 \u3000"_s}},
     false, 1, 0, 0, 0, ImportStop::SheetEnd, 2, {u"0001|甲|2024-01-05|7.5"_s}, {}},
    {"a text keeps its line breaks and tabs inside; the trimming takes them off its ends only",
     {Titles, {u"1"_s, u"\n父母在外务工\r\n由祖母照看\t(外婆)\n"_s}},
     false, 1, 0, 0, 0, ImportStop::SheetEnd, 2, {u"1|父母在外务工\r\n由祖母照看\t(外婆)||"_s}, {}},
    {"a control character or half of a surrogate pair refuses the row, named by the column's caption",
     {Titles, {u"1"_s, u"甲\u001b乙"_s}, {u"2"_s, u"甲"_s + QChar(0xDE00)}, {u"3"_s, u"丙"_s}},
     false, 1, 2, 0, 0, ImportStop::SheetEnd, 4, {u"3|丙||"_s},
     {u"资料名称含有不能保存的控制字符(#27)，请删除后再保存"_s, u"资料名称含有不能保存的字符(#56832)，请删除后再保存"_s}},
    {"date forms are stored as YYYY-MM-DD; other texts are noted and left empty",
     {Titles,
      {u"1"_s, u"a"_s, u"2024-1-5"_s},
      {u"2"_s, u"b"_s, u"2024/01/05"_s},
      {u"3"_s, u"c"_s, u"2024.1.5"_s},
      {u"4"_s, u"d"_s, u"2024年1月5日"_s},
      {u"5"_s, u"e"_s, u"2024-01-05 08:30:00"_s},
      {u"6"_s, u"f"_s, u"2024-2-30"_s},
      {u"7"_s, u"g"_s, u"五月"_s},
      {u"8"_s, u"h"_s, u" 2024-01-05 "_s},
      {u"9"_s, u"i"_s, u"2024-02-30"_s},
      {u"10"_s, u"j"_s, u"2024-0１-05"_s}},
     false, 10, 0, 0, 0, ImportStop::SheetEnd, 11,
     {u"1|a|2024-01-05|"_s, u"2|b|2024-01-05|"_s, u"3|c|2024-01-05|"_s, u"4|d|2024-01-05|"_s, u"5|e|2024-01-05|"_s,
      u"6|f||"_s, u"7|g||"_s, u"8|h|2024-01-05|"_s, u"9|i||"_s, u"10|j||"_s},
     {u"第7行 “日期”列的“2024-2-30”不是日期,该项没有导入"_s, u"第8行 “日期”列的“五月”不是日期,该项没有导入"_s,
      u"第10行 “日期”列的“2024-02-30”不是日期,该项没有导入"_s, u"第11行 “日期”列的“2024-0１-05”不是日期,该项没有导入"_s}},
    {"a number column takes numbers only, the rest of the row is imported",
     {Titles, {u"1"_s, u"a"_s, {}, u"12.5"_s}, {u"2"_s, u"b"_s, {}, u"十二"_s}},
     false, 2, 0, 0, 0, ImportStop::SheetEnd, 3, {u"1|a||12.5"_s, u"2|b||"_s},
     {u"第3行 “页数”列的“十二”不是数字,该项没有导入"_s}},
    {"a row with values only in unmapped columns is skipped, not counted as blank",
     {{u"编号"_s, u"名称"_s, u"备注"_s}, {{}, {}, u"只有备注"_s}, {u"1"_s, u"a"_s}},
     false, 1, 0, 1, 0, ImportStop::SheetEnd, 3, {u"1|a||"_s},
     {u"第2行 导入的各列都是空的,没有导入"_s}},
    {"a row without its number is logged and not stored when numbering is manual",
     {Titles, {{}, u"甲"_s}, {u"2"_s, u"乙"_s}},
     false, 1, 1, 0, 0, ImportStop::SheetEnd, 3, {u"2|乙||"_s}, {u"第2行 没有资料编号,没有导入"_s}},
    {"a row without its number is numbered as on the card when numbering is automatic",
     {Titles, {{}, u"甲"_s}, {u"0005"_s, u"乙"_s}, {{}, u"丙"_s}},
     true, 3, 0, 0, 0, ImportStop::SheetEnd, 4, {u"0001|甲||"_s, u"0005|乙||"_s, u"0006|丙||"_s}, {}},
    {"an over-long text is cut at a character boundary by GBK bytes and noted",
     {Titles, {u"1"_s, LongName}},
     false, 1, 0, 0, 0, ImportStop::SheetEnd, 2, {u"1|a"_s + QString(89, u'档') + u"||"_s},
     {u"第2行 “名称”列超过180个字节,已截断导入"_s}},
    {"of two columns with one title the first is used, noted once; a mapped title the sheet lacks is noted",
     {{u"编号"_s, u"名称"_s, u"名称 "_s, u"　名称"_s}, {u"1"_s, u"甲"_s, u"乙"_s, u"戊"_s}, {u"2"_s, u"丙"_s, u"丁"_s}},
     false, 2, 0, 0, 0, ImportStop::SheetEnd, 3, {u"1|甲||"_s, u"2|丙||"_s},
     {u"Excel文件里有多个“名称”列,只导入第一列"_s, u"Excel文件里没有“日期”列,该列没有导入"_s,
      u"Excel文件里没有“页数”列,该列没有导入"_s}},
    {"the hundredth blank row ends the run, leading and scattered ones counted",
     joined({{Titles}, blankRows(2), {{u"1"_s}, {u"2"_s}, {u"3"_s}}, blankRows(50), {{u"4"_s}, {u"5"_s}}, blankRows(48),
             {{u"6"_s}, {u"7"_s}}}),
     false, 5, 0, 0, 100, ImportStop::BlankRows, 106,
     {u"1|||"_s, u"2|||"_s, u"3|||"_s, u"4|||"_s, u"5|||"_s}, {u"第106行 是第100个空行,导入到此结束"_s}},
    {"a refused row is listed under its sheet row with the rule's reason; the rest is imported",
     {Titles, {u"1"_s, u"甲"_s}, {u"1"_s, u"乙"_s}, {u"3"_s, u"丙"_s}},
     false, 2, 1, 0, 0, ImportStop::SheetEnd, 4, {u"1|甲||"_s, u"3|丙||"_s},
     {u"第3行 档案明细:乙"_s, u"该档案明细导入过程发生错误，没能导入到数据库中"_s, u"资料编号重复"_s, Hyphens}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RunCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

// GoogleTest builds a new fixture object for each case, so the counter rule added for one case is
// gone in the next.
class ImportRunTable : public ImportRunTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ImportRunTable, StoresAndListsWhatTheSheetHolds)
{
    const RunCase& c = GetParam();
    // Has to come before run(), as the rule must be in place when the rows are inserted.
    if (c.automaticNumbering)
        numberAutomatically();
    const ImportResult result = run(c.rows);
    EXPECT_EQ(result.Imported, c.imported);
    EXPECT_EQ(result.Failed, c.failed);
    EXPECT_EQ(result.Skipped, c.skipped);
    EXPECT_EQ(result.Blank, c.blank);
    EXPECT_EQ(result.Stop, c.stop);
    EXPECT_EQ(result.StopRow, c.stopRow);
    EXPECT_EQ(stored(), c.stored);
    // The count compares whole lines and wants exactly one, so a note repeated for every row fails
    // as much as a missing one.
    for (const QString& line : c.log)
        EXPECT_EQ(result.Log.count(line), 1) << line.toStdString() << "\nin:\n" << result.Log.join(u"\n"_s).toStdString();
    // Counts only rows with both the archive and the creator stamp. As stored() above reads the
    // table without a filter, equal totals show that no row lacks either.
    EXPECT_EQ(test::rowTexts(database(), u"SELECT COUNT(*) FROM ZW_ARCHIVE_DETAIL_TABLE WHERE ARCHIVE_RECORD_ID = 'A1' "
                                         u"AND CREATE_NAME = '管理员'"_s),
              QStringList{QString::number(c.imported)})
        << "every stored row has the window's archive and the insert rules' stamps";
    EXPECT_TRUE(dialogs.calls().empty()) << "nothing is shown during a run";
}

INSTANTIATE_TEST_SUITE_P(Sheets, ImportRunTable, ::testing::ValuesIn(RunCases),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the index is used; the descriptive sentence appears
                             // through PrintTo().
                             return "case" + std::to_string(info.index);
                         });

TEST_F(ImportRunTest, RecordIdsOf1500RowsAreUniqueWithin16CharactersAndTheirNumbersWrapAfter999)
{
    Rows rows{Titles};
    // Only the number column is filled, and every number differs, so the duplicate check on
    // numbers cannot refuse a row.
    for (int i = 0; i < 1500; ++i)
        rows.push_back({QString::number(i + 1)});
    // A second run straight after the first draws in the same seconds and must not meet its ids.
    EXPECT_EQ(run(rows).Imported, 1500);
    // Moves the first run's rows out of A1, so the same numbers can be imported again while their
    // record ids stay in the table for the second run to collide with.
    database().exec(u"UPDATE ZW_ARCHIVE_DETAIL_TABLE SET ARCHIVE_RECORD_ID = 'A0'"_s);
    const ImportResult second = run(rows);
    EXPECT_EQ(second.Imported, 1500) << second.Log.join(u"\n"_s).toStdString();
    const QStringList ids = test::rowTexts(database(), u"SELECT DETAIL_RECORD_ID FROM ZW_ARCHIVE_DETAIL_TABLE ORDER BY rowid"_s);
    ASSERT_EQ(ids.size(), 3000);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 3000);
    // The tail starts at position 13, which leaves three digits within the 16 characters. It is
    // not padded: row 5 ends in "5", row 999 in "999" and row 1000 in "0" again. Rows 0 and 1000
    // share a tail, so the first 13 characters must tell them apart.
    for (int i = 0; i < ids.size(); ++i) {
        ASSERT_LE(ids[i].size(), 16) << ids[i].toStdString();
        ASSERT_TRUE(ids[i].startsWith(u'C'));
        // The modulo 1500 restarts the count for the second run: index 1500 is that run's first
        // row and must end in 0.
        ASSERT_EQ(ids[i].mid(13), QString::number(i % 1500 % 1000)) << "row " << i;
    }
}

TEST_F(ImportRunTest, AWriteTheDatabaseRefusesInsideAChunkCostsOnlyThatRow)
{
    // A refusal below the rules undoes the chunk's transaction; the chunk's other rows must
    // still be stored and counted exactly.
    database().exec(u"CREATE TRIGGER REFUSE_ONE BEFORE INSERT ON ZW_ARCHIVE_DETAIL_TABLE "
                    u"WHEN NEW.DETAIL_ARCHIVE_NAME = '坏' BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    Rows rows{Titles};
    // The bad row lies in the middle, with good rows before and after it in the same chunk. Data
    // row 60 is sheet row 61 because of the title row, which is the number the log must give.
    for (int i = 1; i <= 120; ++i)
        rows.push_back({QString::number(i), i == 60 ? u"坏"_s : u"好"_s});
    const ImportResult result = run(rows);
    EXPECT_EQ(result.Imported, 119);
    EXPECT_EQ(result.Failed, 1);
    EXPECT_EQ(result.Log.count(u"第61行 档案明细:坏"_s), 1) << result.Log.join(u"\n"_s).toStdString();
    EXPECT_EQ(test::rowTexts(database(), u"SELECT COUNT(*) FROM ZW_ARCHIVE_DETAIL_TABLE"_s), QStringList{u"119"_s});
    // Together with the count of 119 this shows that the missing row is the refused one and not a
    // neighbour.
    EXPECT_TRUE(test::rowTexts(database(), u"SELECT 1 FROM ZW_ARCHIVE_DETAIL_TABLE WHERE DETAIL_ARCHIVE_ID = '60'"_s).isEmpty());
}

TEST_F(ImportRunTest, ARefusedWriteInALaterTransactionCostsOnlyThatRow)
{
    // Rows are committed a thousand at a time: a refusal in the second transaction replays
    // only that one, and the rows of the first stay as they were committed.
    database().exec(u"CREATE TRIGGER REFUSE_ONE BEFORE INSERT ON ZW_ARCHIVE_DETAIL_TABLE "
                    u"WHEN NEW.DETAIL_ARCHIVE_NAME = '坏' BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    Rows rows{Titles};
    // Both bad rows fall in the second thousand with the good row 1050 between them, so the replay
    // has to get past one refusal, store a row and meet another. They are sheet rows 1050 and
    // 1052.
    for (int i = 1; i <= 1100; ++i)
        rows.push_back({QString::number(i), i == 1049 || i == 1051 ? u"坏"_s : u"好"_s});
    const ImportResult result = run(rows);
    EXPECT_EQ(result.Imported, 1098);
    EXPECT_EQ(result.Failed, 2);
    EXPECT_EQ(result.Log.count(u"第1050行 档案明细:坏"_s), 1);
    EXPECT_EQ(result.Log.count(u"第1052行 档案明细:坏"_s), 1);
    EXPECT_EQ(test::rowTexts(database(), u"SELECT COUNT(*) FROM ZW_ARCHIVE_DETAIL_TABLE"_s), QStringList{u"1098"_s});
    // Replayed rows go through the insert rules' id column again; as many distinct ids as rows
    // shows that none was given out twice.
    EXPECT_EQ(test::rowTexts(database(), u"SELECT COUNT(DISTINCT DETAIL_RECORD_ID) FROM ZW_ARCHIVE_DETAIL_TABLE"_s),
              QStringList{u"1098"_s});
}

TEST_F(ImportRunTest, TheProgressCallbackSeesEveryRowAndStopsTheRunAfterTheRowItWasToldOf)
{
    Rows rows{Titles};
    for (int i = 1; i <= 10; ++i)
        rows.push_back({QString::number(i)});
    const excel::Sheet sheet = sheetOf(rows);
    // Built here and not through run(), because the callback must be set before Run() is called.
    ImportRun importRun(ArchiveDetailImport(), sheet, ColumnMap(DetailMap), {&query, {{u"ARCHIVE_RECORD_ID"_s, u"A1"_s}}});
    QList<int> seen;
    // The total leaves out the title row: 10 for a sheet of 11 rows.
    importRun.Progress = [&](int visited, int total) {
        EXPECT_EQ(total, 10);
        seen << visited;
        // Returns true for rows 1 to 3 and false for row 4. That row is already imported when the
        // callback hears of it, so four rows are stored and the stop is at sheet row 5.
        return visited < 4;
    };
    const ImportResult result = importRun.Run();
    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(result.Stop, ImportStop::Stopped);
    EXPECT_EQ(result.StopRow, 5);
    EXPECT_EQ(result.Imported, 4);
    EXPECT_EQ(stored().size(), 4) << "rows imported before the stop stay";
}

TEST_F(ImportRunTest, ATargetThatCannotBeOpenedEndsTheRunAsFailedWithItsReason)
{
    // Replaces the statement prepared in SetUp(), so the failure comes from opening the target and
    // before any row is written.
    query.SQL() = QStringList{u"SELECT * FROM NO_SUCH_TABLE"_s};
    const ImportResult result = run({Titles, {u"1"_s}});
    EXPECT_EQ(result.Stop, ImportStop::Failed);
    EXPECT_EQ(result.Imported, 0);
    EXPECT_FALSE(result.StopText.isEmpty());
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST(ImportKindTest, ARenamedDetailTitleReplacesTheTitleAndTheNounOfEveryText)
{
    // The default texts use the noun 档案明细, which is shorter than the default title 档案明细资料, so the
    // new title has to take the place of both forms.
    const ImportKind kind = ArchiveDetailImport().retitled(u"卷内文件"_s);
    EXPECT_EQ(kind.Caption, u"卷内文件从Excel文件导入窗口"_s);
    EXPECT_EQ(kind.StartRefusals[0].Text, u"必须选择要导入卷内文件的Excel文件"_s);
    EXPECT_EQ(kind.StartRefusals[2].Text, u"Excel文件里没有卷内文件"_s);
    EXPECT_EQ(kind.RowLogHead, u"卷内文件:"_s);
    EXPECT_EQ(kind.RowLogFailure, u"该卷内文件导入过程发生错误，没能导入到数据库中"_s);
    EXPECT_EQ(kind.DoneText, u"卷内文件导入完成"_s);
    EXPECT_EQ(kind.MapNotes[0], u"注意: 卷内文件的日期字段只能导入Excel 里的日期资料,数据字段只能导入"_s);
    // Passing the default title must leave the short noun alone; putting the title in its place
    // would turn 档案明细 into 档案明细资料.
    const ImportKind same = ArchiveDetailImport().retitled(u"档案明细资料"_s);
    EXPECT_EQ(same.StartRefusals[0].Text, u"必须选择要导入档案明细的Excel文件"_s) << "the default title keeps the texts";
    // The new title itself contains the old noun. A second replacement over the result would give
    // 档案明细资料附件资料附件导入完成.
    EXPECT_EQ(ArchiveDetailImport().retitled(u"档案明细资料附件"_s).DoneText, u"档案明细资料附件导入完成"_s)
        << "a title containing the old one is not renamed twice";
}

} // namespace
