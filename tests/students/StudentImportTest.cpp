// The students' Excel import: the run with the student kind over in-memory sheets into the
// students window's list (blank rows, the class, a text in a date column, a row without its
// number), and the import window opened for a class: its texts, the map kept per school year.
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

#include "framework/controls/ZWNDBGridUnit.h"
#include "platform/excel/Sheet.h"
#include "platform/excel/WorkbookWriter.h"
#include "records/imports/ColumnMap.h"
#include "records/imports/ColumnMapForm.h"
#include "records/imports/ImportForm.h"
#include "records/imports/ImportKinds.h"
#include "records/imports/ImportRun.h"
#include "students/SelectStudentsExcelIntoFormUnit.h"
#include "StudentSideFixture.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;
using records::ImportStop;

namespace {

using Rows = std::vector<QStringList>;

excel::Sheet sheetOf(const Rows& rows)
{
    excel::Sheet sheet;
    for (const QStringList& row : rows) {
        sheet.beginRow();
        for (int column = 0; column < row.size(); ++column)
            sheet.addCell(column, row[column]);
    }
    sheet.finish();
    return sheet;
}

Rows with(Rows rows, int blanks, const Rows& after = {})
{
    rows.insert(rows.end(), size_t(blanks), QStringList{});
    rows.insert(rows.end(), after.begin(), after.end());
    return rows;
}

const QStringList Titles = {u"学号"_s, u"姓名"_s, u"出生日期"_s};
const std::vector<records::MapPair> Map = {{u"STUDENTS_ID"_s, u"学号"_s},
                                           {u"STUDENTS_NAME"_s, u"姓名"_s},
                                           {u"STUDENTS_BIRTHDAY"_s, u"出生日期"_s}};

struct RunCase {
    const char* name;
    Rows rows;
    QStringList stored; // STUDENTS_ID|STUDENTS_NAME|STUDENTS_BIRTHDAY|YEAR_CLASS_ID
    int blank;
    int failed;
    ImportStop stop;
    QStringList logged; // lines the list must hold
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

const RunCase RunCases[] = {
    {"blank_rows_are_counted_and_not_stored",
     with({Titles, {u"01"_s, u"甲"_s, u"2010-03-04"_s}}, 2, {{u"02"_s, u"乙"_s, u"2010/3/5"_s}}),
     {u"01|甲|2010-03-04|001001001"_s, u"02|乙|2010-03-05|001001001"_s},
     2, 0, ImportStop::SheetEnd, {}},
    {"the_hundredth_blank_row_ends_the_run",
     with(with({Titles, {u"01"_s, u"甲"_s, {}}}, 60, {{u"02"_s, u"乙"_s, {}}}), 40, {{u"03"_s, u"丙"_s, {}}}),
     {u"01|甲||001001001"_s, u"02|乙||001001001"_s}, 100, 0, ImportStop::BlankRows,
     {u"第103行 是第100个空行,导入到此结束"_s}},
    {"a_text_in_a_date_column_is_logged_and_the_rest_of_the_row_stored",
     {Titles, {u"01"_s, u"甲"_s, u"明年"_s}, {u"02"_s, u"乙"_s, u"2011年4月5日"_s}},
     {u"01|甲||001001001"_s, u"02|乙|2011-04-05|001001001"_s}, 0, 0, ImportStop::SheetEnd,
     {u"第2行 \u201c出生日期\u201d列的\u201c明年\u201d不是日期,该项没有导入"_s}},
    {"a_row_without_its_number_is_logged_and_not_stored",
     {Titles, {{}, u"甲"_s, {}}, {u"02"_s, u"乙"_s, {}}}, {u"02|乙||001001001"_s}, 0, 1, ImportStop::SheetEnd,
     {u"第2行 没有学号,没有导入"_s}},
};

class StudentImportRun : public StudentSideFixture, public testing::WithParamInterface<RunCase> {};

// The list's rules put a new student into the tree's class; the run gives every row the class
// it imports into, whatever those rules last said.
TEST_P(StudentImportRun, StoresTheSheetsStudentsIntoTheClassAndListsWhatItLeftOut)
{
    const RunCase& c = GetParam();
    openStudents(SecondClass);
    const excel::Sheet sheet = sheetOf(c.rows);
    records::ImportRun run(records::StudentImport(), sheet, records::ColumnMap(Map),
                           {students, {{u"YEAR_CLASS_ID"_s, FirstClass}}});
    const records::ImportResult result = run.Run();
    EXPECT_EQ(rows(u"SELECT STUDENTS_ID, STUDENTS_NAME, STUDENTS_BIRTHDAY, YEAR_CLASS_ID FROM ZW_STUDENTS_TABLE "
                   u"ORDER BY STUDENTS_ID"_s),
              c.stored);
    EXPECT_EQ(result.Imported, c.stored.size());
    EXPECT_EQ(result.Blank, c.blank);
    EXPECT_EQ(result.Failed, c.failed);
    EXPECT_EQ(result.Stop, c.stop);
    for (const QString& line : c.logged)
        EXPECT_TRUE(result.Log.contains(line)) << line.toStdString() << " in " << result.Log.join(u"/"_s).toStdString();
    // Every record id is the list rule's "E" and time code with the run's number after it.
    for (const QString& id : rows(u"SELECT STUDENTS_RECORD_ID FROM ZW_STUDENTS_TABLE"_s))
        EXPECT_TRUE(id.startsWith(u"E"_s) && id.size() >= 14) << id.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sheets, StudentImportRun, testing::ValuesIn(RunCases),
                         [](const auto& info) { return std::string(info.param.name); });

class StudentImportWindow : public StudentSideFixture {
protected:
    QString workbook(const Rows& rows)
    {
        const QString path = installed.scratchPath(u"学生.xlsx"_s);
        excel::WorkbookWriter writer(path, u"Sheet1"_s);
        for (size_t row = 0; row < rows.size(); ++row)
            for (int column = 0; column < rows[row].size(); ++column)
                writer.writeText(int(row) + 1, column + 1, rows[row][column]);
        writer.close();
        return path;
    }

    static QStringList items(const QListWidget* list)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }
};

// A map made for the class's school year comes back for that year's classes only.
TEST_F(StudentImportWindow, TheMapIsKeptPerSchoolYearAndTheQuestionNamesTheClass)
{
    openStudents(FirstClass);
    const QString path = workbook({Titles, {u"01"_s, u"甲"_s, {}}});
    // A map that is stored leads to the question, answered No: nothing is imported.
    const auto importFor = [&](const QString& classId, const QString& className, bool stored,
                               const std::function<void(records::ColumnMapForm*)>& map) {
        test::whenShown<records::ImportForm>([&](records::ImportForm* form) {
            dialogs.answerPath(path);
            form->ZWComboEdit1Button->click();
            test::whenShown<records::ColumnMapForm>([&](records::ColumnMapForm* dialog) { map(dialog); });
            if (stored)
                dialogs.answerNo();
            form->Button_ok->click();
            if (form->isVisible())
                form->Button_Close->click();
        });
        ShowStudentImport(window.get(), *students, classId, className);
    };
    importFor(FirstClass, u"一班"_s, true, [](records::ColumnMapForm* dialog) {
        QDir().mkpath(ZW_SCREENSHOT_DIR);
        EXPECT_TRUE(dialog->parentWidget()->grab().save(QStringLiteral(ZW_SCREENSHOT_DIR "/student_import.png")));
        for (int pair = 0; pair < 2; ++pair) {
            dialog->ZWComboBox1->setCurrentIndex(pair);
            dialog->ZWComboBox2->setCurrentIndex(dialog->ZWComboBox2->findText(pair == 0 ? u"学号"_s : u"姓名"_s));
            dialog->Button_Right1->click();
        }
        EXPECT_TRUE(dialog->grab().save(QStringLiteral(ZW_SCREENSHOT_DIR "/student_import_map.png")));
        dialog->Button_ok->click();
    });
    QStringList secondYear, firstYear;
    importFor(SecondClass, u"二班"_s, false, [&](records::ColumnMapForm* dialog) {
        secondYear = items(dialog->ZWListBox1);
        dialog->Button_ok->click(); // refused: no pairs
        dialog->Button_Close->click();
    });
    importFor(FirstClass, u"一班"_s, true, [&](records::ColumnMapForm* dialog) {
        firstYear = items(dialog->ZWListBox1) + items(dialog->ZWListBox2);
        dialog->Button_ok->click();
    });
    EXPECT_TRUE(secondYear.isEmpty());
    EXPECT_EQ(firstYear, (QStringList{u"学号"_s, u"姓名"_s, u"学号"_s, u"姓名"_s}));
    EXPECT_TRUE(records::ColumnMap::Read(database(), records::StudentImport(), u"002"_s).IsEmpty());
    ASSERT_GE(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls().front().filter, u"Excel|*.xls;*.xlsx"_s);
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"班级: 一班\n\r是否开始导入 ?"_s, records::ColumnMapForm::NoPairsText,
                                               u"班级: 一班\n\r是否开始导入 ?"_s}));
    EXPECT_TRUE(rows(u"SELECT * FROM ZW_STUDENTS_TABLE"_s).isEmpty());
}

// A number cell of 18 digits reads as the spreadsheet shows it, in 15 significant digits; the
// window shows the sample rows until the workbook opens.
TEST_F(StudentImportWindow, AnIdentityNumberTypedAsANumberIsStoredAsTheSpreadsheetShowsIt)
{
    openStudents(FirstClass);
    const QString path = installed.scratchPath(u"身份证.xlsx"_s);
    {
        excel::WorkbookWriter writer(path, u"Sheet1"_s);
        writer.writeText(1, 1, u"学号"_s);
        writer.writeText(1, 2, u"姓名"_s);
        writer.writeText(1, 3, u"身份证"_s);
        writer.writeText(2, 1, u"01"_s);
        writer.writeText(2, 2, u"甲"_s);
        writer.writeNumber(2, 3, 420112201107059008.0);
        writer.close();
    }
    records::ColumnMap({{u"STUDENTS_ID"_s, u"学号"_s}, {u"STUDENTS_NAME"_s, u"姓名"_s}, {u"STUDENTS_TEXT_NOTE"_s, u"身份证"_s}})
        .Replace(database(), records::StudentImport(), u"001"_s);
    bool sampleFirst = false, sheetThen = false;
    test::whenShown<records::ImportForm>([&](records::ImportForm* form) {
        sampleFirst = form->DBGridShow->isVisible() && !form->DBGrid1->isVisible();
        dialogs.answerPath(path);
        form->ZWComboEdit1Button->click();
        sheetThen = form->DBGrid1->isVisible() && !form->DBGridShow->isVisible();
        test::whenShown<records::ColumnMapForm>([](records::ColumnMapForm* dialog) { dialog->Button_ok->click(); });
        dialogs.answerYes();
        form->Button_ok->click();
    });
    ShowStudentImport(window.get(), *students, FirstClass, u"一班"_s);
    EXPECT_TRUE(sampleFirst);
    EXPECT_TRUE(sheetThen);
    EXPECT_EQ(rows(u"SELECT STUDENTS_ID, STUDENTS_TEXT_NOTE FROM ZW_STUDENTS_TABLE"_s), QStringList{u"01|420112201107059000"_s});
}

} // namespace
