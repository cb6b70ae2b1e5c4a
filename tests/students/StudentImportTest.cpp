// The students' Excel import through the students window's own import button, with the
// window's own query and rules: sheets written as workbooks (blank rows, a text in a date
// column, a row without its number, 1,500 rows within a few seconds), and the map kept per
// school year.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "StudentFixture.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "support/Workbooks.h"
#include "records/cards/RecordCardForm.h"
#include "records/imports/ColumnMap.h"
#include "records/imports/ColumnMapForm.h"
#include "records/imports/ImportForm.h"
#include "records/imports/ImportKinds.h"
#include "shell/ErrorMsgUnit.h"
#include "students/StudentsFormUnit.h"
#include "support/CodeTreeNodes.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

using Rows = std::vector<QStringList>;

Rows with(Rows rows, int blanks, const Rows& after = {})
{
    rows.insert(rows.end(), size_t(blanks), QStringList{});
    rows.insert(rows.end(), after.begin(), after.end());
    return rows;
}

const QString FirstClass = u"001001001"_s;
const QString OtherYearClass = u"002001001"_s;
const QStringList Titles = {u"学号"_s, u"姓名"_s, u"出生日期"_s};
const std::vector<records::MapPair> Map = {{u"STUDENTS_ID"_s, u"学号"_s},
                                           {u"STUDENTS_NAME"_s, u"姓名"_s},
                                           {u"STUDENTS_BIRTHDAY"_s, u"出生日期"_s}};
// The rows an import stores: not the small school's own students.
const QString Imported = u" FROM ZW_STUDENTS_TABLE WHERE STUDENTS_RECORD_ID NOT LIKE 'S_'"_s;

class StudentImportTest : public test::StudentFixture {
protected:
    void SetUp() override
    {
        StudentFixture::SetUp();
        exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, BROWSE_RIGHT, "
             "PRINT_RIGHT) VALUES ('U1', 1, 1, '是', '是', '是', '是')"_s);
        StudentsFormSetUp() = [](TStudentsForm& window) {
            window.AskSchoolYear = [] { return std::optional(std::pair{u"001"_s, u"2026学年"_s}); };
            window.List().AskFind = [] { return records::FindChoice{records::FindChoice::AllData, {}, {}}; };
            window.List().AskSort = [](const QStringList&, const QStringList&) { return u"STUDENTS_ID"_s; };
        };
        form = std::make_unique<TStudentsForm>();
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        StudentsFormSetUp() = nullptr;
    }

    QString workbook(const Rows& rows)
    {
        const QString path = installed.scratchPath(u"学生%1.xlsx"_s.arg(++workbooks));
        test::writeWorkbook(path, rows);
        return path;
    }

    void choose(const QString& code) { ASSERT_NE(test::SelectCodeNode(*form->ZWTreeView, code), nullptr); }

    enum class Answer { Yes, No, NotAsked };
    // Chooses the class, presses the window's import button, opens the workbook, lets the map
    // dialog act, answers the question; the list of failed rows, if any, is read and closed.
    // Returns the message that ended the import.
    QString importInto(const QString& classId, const QString& path,
                       const std::function<void(records::ColumnMapForm*)>& map, Answer answer = Answer::Yes)
    {
        choose(classId);
        QTimer logCloser;
        logCloser.setInterval(5);
        QObject::connect(&logCloser, &QTimer::timeout, [this] {
            if (auto* log = test::shownWindow<TErrorMsgForm>()) {
                logged += log->Memo1->toPlainText().split(u'\n');
                log->reject();
            }
        });
        logCloser.start();
        test::whenShown<records::ImportForm>([&](records::ImportForm* window) {
            dialogs.answerPath(path);
            window->ZWComboEdit1Button->click();
            test::whenShown<records::ColumnMapForm>([&](records::ColumnMapForm* dialog) { map(dialog); });
            if (answer != Answer::NotAsked)
                answer == Answer::Yes ? dialogs.answerYes() : dialogs.answerNo();
            window->Button_ok->click();
            if (window->isVisible())
                window->Button_Close->click();
        });
        dialogs.clear();
        form->button_cancel->click();
        return dialogs.calls().empty() ? QString() : dialogs.last().text;
    }
    QString importInto(const QString& classId, const Rows& rows)
    {
        records::ColumnMap(Map).Replace(database(), records::StudentImport(), classId.left(3));
        return importInto(classId, workbook(rows), [](records::ColumnMapForm* dialog) { dialog->Button_ok->click(); });
    }

    std::unique_ptr<TStudentsForm> form;
    QStringList logged;
    int workbooks = 0;
};

struct RunCase {
    const char* name;
    Rows rows;
    QStringList stored; // STUDENTS_ID|STUDENTS_NAME|STUDENTS_BIRTHDAY|YEAR_CLASS_ID
    QString counts;     // the end message's counts
    QStringList logged; // lines the list must hold
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

const RunCase RunCases[] = {
    {"blank_rows_are_counted_and_not_stored",
     with({Titles, {u"01"_s, u"甲"_s, u"2010-03-04"_s}}, 2, {{u"02"_s, u"乙"_s, u"2010/3/5"_s}}),
     {u"01|甲|2010-03-04|001001001"_s, u"02|乙|2010-03-05|001001001"_s}, u"共导入2条,失败0条,跳过0条,空行2条"_s, {}},
    {"the_hundredth_blank_row_ends_the_run",
     with(with({Titles, {u"01"_s, u"甲"_s, {}}}, 60, {{u"02"_s, u"乙"_s, {}}}), 40, {{u"03"_s, u"丙"_s, {}}}),
     {u"01|甲|NULL|001001001"_s, u"02|乙|NULL|001001001"_s}, u"共导入2条,失败0条,跳过0条,空行100条"_s,
     {u"第103行 是第100个空行,导入到此结束"_s}},
    {"a_text_in_a_date_column_is_logged_and_the_rest_of_the_row_stored",
     {Titles, {u"01"_s, u"甲"_s, u"明年"_s}, {u"02"_s, u"乙"_s, u"2011年4月5日"_s}},
     {u"01|甲|NULL|001001001"_s, u"02|乙|2011-04-05|001001001"_s}, u"共导入2条,失败0条,跳过0条,空行0条"_s,
     {u"第2行 \u201c出生日期\u201d列的\u201c明年\u201d不是日期,该项没有导入"_s}},
    {"a_row_without_its_number_is_logged_and_not_stored",
     {Titles, {{}, u"甲"_s, {}}, {u"02"_s, u"乙"_s, {}}}, {u"02|乙|NULL|001001001"_s},
     u"共导入1条,失败1条,跳过0条,空行0条"_s, {u"第2行 没有学号,没有导入"_s}},
};

class StudentImportRun : public StudentImportTest, public testing::WithParamInterface<RunCase> {};

TEST_P(StudentImportRun, StoresTheSheetsStudentsIntoTheClassAndListsWhatItLeftOut)
{
    const RunCase& c = GetParam();
    const QString message = importInto(FirstClass, c.rows);
    EXPECT_TRUE(message.contains(c.counts)) << message.toStdString();
    EXPECT_EQ(rows(u"SELECT STUDENTS_ID, STUDENTS_NAME, STUDENTS_BIRTHDAY, YEAR_CLASS_ID"_s + Imported +
                   u" ORDER BY STUDENTS_ID"_s),
              c.stored);
    for (const QString& line : c.logged)
        EXPECT_TRUE(logged.contains(line)) << line.toStdString() << " in " << logged.join(u"/"_s).toStdString();
    // The window's record-id rule: "E", the time code and the run's number, within the column.
    for (const QString& id : rows(u"SELECT STUDENTS_RECORD_ID"_s + Imported))
        EXPECT_TRUE(id.startsWith(u"E"_s) && id.size() >= 14 && id.size() <= 16) << id.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sheets, StudentImportRun, testing::ValuesIn(RunCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A thousand rows and more within a few seconds: every id is new and fits STUDENTS_RECORD_ID,
// a second run straight after meets none of the first one's ids, and a card's student after
// them gets an id of its own too.
TEST_F(StudentImportTest, FifteenHundredRowsGetFifteenHundredDistinctIdsWithinTheColumn)
{
    Rows sheet{Titles};
    for (int i = 1; i <= 1500; ++i)
        sheet.push_back({u"%1"_s.arg(i, 5, 10, QChar(u'0')), u"学生%1"_s.arg(i), {}});
    const QString first = importInto(FirstClass, sheet);
    EXPECT_TRUE(first.contains(u"共导入1500条,失败0条"_s)) << first.toStdString() << logged.join(u"/"_s).toStdString();
    const QString second = importInto(FirstClass, sheet);
    EXPECT_TRUE(second.contains(u"共导入1500条,失败0条"_s)) << second.toStdString();
    const int width = rows(u"SELECT COUNT(*) FROM pragma_table_info('ZW_STUDENTS_TABLE') WHERE name = 'STUDENTS_RECORD_ID' "
                           u"AND type = 'VARCHAR(16)'"_s) == QStringList{u"1"_s} ? 16 : 0;
    ASSERT_EQ(width, 16);
    // A student added on the card straight after, its number and name typed.
    choose(FirstClass);
    dialogs.clear();
    test::whenShown<records::RecordCardForm>([](records::RecordCardForm* card) {
        for (const auto& [column, text] : {std::pair{u"STUDENTS_ID"_s, u"99999"_s}, {u"STUDENTS_NAME"_s, u"卡片学生"_s}}) {
            QWidget* edit = card->PlacedControl(column);
            ASSERT_NE(edit, nullptr) << column.toStdString();
            edit->setFocus();
            for (const QChar c : text) { // key by key, each key carrying its character
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(edit, &press);
            }
        }
        QTest::keyClick(card->PlacedControl(u"STUDENTS_NAME"_s), Qt::Key_F8);
        card->button_close->click();
    });
    form->button_add->click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u"; "_s).toStdString();
    const QStringList ids = rows(u"SELECT STUDENTS_RECORD_ID"_s + Imported);
    ASSERT_EQ(ids.size(), 3001);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 3001);
    for (const QString& id : ids)
        ASSERT_TRUE(id.startsWith(u'E') && id.size() <= width) << id.toStdString();
    EXPECT_EQ(rows(u"SELECT COUNT(*)"_s + Imported + u" AND YEAR_CLASS_ID = '001001001'"_s), QStringList{u"3001"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*)"_s + Imported + u" AND STUDENTS_NAME = '卡片学生'"_s), QStringList{u"1"_s});
}

// A map made for the class's school year comes back for that year's classes only.
TEST_F(StudentImportTest, TheMapIsKeptPerSchoolYearAndTheQuestionNamesTheClass)
{
    const QString path = workbook({Titles, {u"01"_s, u"甲"_s, {}}});
    const auto mapTwo = [](records::ColumnMapForm* dialog) {
        QDir().mkpath(ZW_SCREENSHOT_DIR);
        EXPECT_TRUE(dialog->parentWidget()->grab().save(QStringLiteral(ZW_SCREENSHOT_DIR "/student_import.png")));
        for (int pair = 0; pair < 2; ++pair) {
            dialog->ZWComboBox1->setCurrentIndex(pair);
            dialog->ZWComboBox2->setCurrentIndex(dialog->ZWComboBox2->findText(pair == 0 ? u"学号"_s : u"姓名"_s));
            dialog->Button_Right1->click();
        }
        EXPECT_TRUE(dialog->grab().save(QStringLiteral(ZW_SCREENSHOT_DIR "/student_import_map.png")));
        dialog->Button_ok->click();
    };
    QStringList boxes;
    const auto importFor = [&](const QString& classId, bool stored,
                               const std::function<void(records::ColumnMapForm*)>& map) {
        // A stored map leads to the question, answered No: nothing is imported.
        importInto(classId, path, map, stored ? Answer::No : Answer::NotAsked);
        boxes += dialogs.boxTexts();
    };
    QStringList otherYear, firstYear;
    importFor(FirstClass, true, mapTwo);
    importFor(OtherYearClass, false, [&](records::ColumnMapForm* dialog) {
        otherYear = [](const QListWidget* list) {
            QStringList texts;
            for (int row = 0; row < list->count(); ++row)
                texts << list->item(row)->text();
            return texts;
        }(dialog->ZWListBox1);
        dialog->Button_ok->click(); // refused: no pairs
        dialog->Button_Close->click();
    });
    importFor(FirstClass, true, [&](records::ColumnMapForm* dialog) {
        for (const QListWidget* list : {dialog->ZWListBox1, dialog->ZWListBox2})
            for (int row = 0; row < list->count(); ++row)
                firstYear << list->item(row)->text();
        dialog->Button_ok->click();
    });
    EXPECT_TRUE(otherYear.isEmpty());
    EXPECT_EQ(firstYear, (QStringList{u"学号"_s, u"姓名"_s, u"学号"_s, u"姓名"_s}));
    EXPECT_TRUE(records::ColumnMap::Read(database(), records::StudentImport(), u"002"_s).IsEmpty());
    EXPECT_EQ(boxes, (QStringList{u"班级: 一班\n\r是否开始导入 ?"_s, records::ColumnMapForm::NoPairsText,
                                  u"班级: 一班\n\r是否开始导入 ?"_s}));
    EXPECT_TRUE(rows(u"SELECT *"_s + Imported).isEmpty());
}

// A number cell of 18 digits reads as the spreadsheet shows it, in 15 significant digits, and
// the log tells the clerk to store the column as text.
TEST_F(StudentImportTest, AnIdentityNumberTypedAsANumberIsStoredAsTheSpreadsheetShowsIt)
{
    const QString path = installed.scratchPath(u"身份证.xlsx"_s);
    test::writeWorkbook(path, test::WorkbookRows{{u"学号"_s, u"姓名"_s, u"身份证"_s}, {u"01"_s, u"甲"_s, 420112201107059008.0}});
    records::ColumnMap({{u"STUDENTS_ID"_s, u"学号"_s}, {u"STUDENTS_NAME"_s, u"姓名"_s}, {u"STUDENTS_TEXT_NOTE"_s, u"身份证"_s}})
        .Replace(database(), records::StudentImport(), u"001"_s);
    importInto(FirstClass, path, [](records::ColumnMapForm* dialog) { dialog->Button_ok->click(); });
    EXPECT_EQ(rows(u"SELECT STUDENTS_ID, STUDENTS_TEXT_NOTE"_s + Imported), QStringList{u"01|420112201107059000"_s});
    EXPECT_EQ(logged, QStringList{u"第2行 “身份证”列的数字超过15位有效数字,已按15位读入,请在Excel中把该列存为文本"_s});
}

} // namespace
