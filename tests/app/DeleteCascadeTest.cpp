// Deleting a record of every kind that has something hanging on it, once from its list window
// and once from its card, through the real windows as a user reaches them: the same rows and the
// same stored files go either way, exactly those that hang on the record, and nothing of the
// record beside it; a refused step keeps everything and says which part could not go; a stored
// file that cannot be removed is told either way.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "EdgeFixture.h"
#include "archives/ArchiveFormUnit.h"
#include "archives/EditArchivesDetailFormUnit.h"
#include "archives/EditArchivesFormUnit.h"
#include "archives/EditIntoArchivesFormUnit.h"
#include "archives/IntoArchiveFormUnit.h"
#include "archives/SelectArchivesDetailFormUnit.h"
#include "employees/EditEmployeeFormUnit.h"
#include "employees/EmployeeFormUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "records/attachments/PhotoStore.h"
#include "scores/EditStudentsSubjectFormUnit.h"
#include "scores/ScoreWindowsUnit.h"
#include "scores/SelectStudentsSubjectFormUnit.h"
#include "students/EditStudentsFormUnit.h"
#include "students/SelectStudentsEmployeeFormUnit.h"
#include "students/StudentsFormUnit.h"
#include "support/CodeTreeNodes.h"
#include "support/WhenShown.h"
#include "support/WindowEdges.h"

using namespace Qt::StringLiterals;

// Readable texts in the test failures.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
static void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{' << texts.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace {

enum class Way { List, Card };

// A list window shown on the record to delete.
struct ListAt {
    TZWNDBGrid* grid;
    TZWQuery* query;
    QString keyColumn;
    QString key;
    // Acts on the card the list opens; empty where the card sits above the grid in the window.
    std::function<void(std::function<void(QWidget*)>)> whenCardShown;
    QWidget* cardControl = nullptr; // a control of that card
};

template <typename Card>
std::function<void(std::function<void(QWidget*)>)> card()
{
    return [](std::function<void(QWidget*)> act) { test::whenShown<Card>([act](Card* shown) { act(shown); }); };
}

// What a delete left: every table's rows and the program folder's files.
struct Left {
    QString fingerprint;
    QStringList files;
    QMap<QString, QString> rows; // "TABLE key" → the row's texts
};

class DeleteCascadeTest : public test::EdgeFixture {
protected:
    void SetUp() override
    {
        EdgeFixture::SetUp();
        CompanyName = u"示范学校"_s;
        ArchiveDetailTitle = u"档案明细资料"_s;
        ScoreWindowMakers(); // the students window's way to the scores
        exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DElETE_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
             "('U1', 1, 4, '是', '是', '是', '是', '是', '是', '是'), ('U1', 3, 1, '是', '是', '是', '是', '是', '是', '是'), "
             "('U1', 3, 2, '是', '是', '是', '是', '是', '是', '是')"_s);
        seedArchives();
        seedStudents();
        seedEmployees();
    }
    void TearDown() override
    {
        EdgeFixture::TearDown();
        StudentScoresOpener() = nullptr;
    }

    // Two archives of one type, each with details, lendings, documents and pictures, and the
    // details' own; the documents and pictures of a detail gone before; a staged archive beside
    // the fixture's own.
    void seedArchives()
    {
        exec(u"INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, ARCHIVE_NAME) "
             "VALUES ('R1', '001', '2024000001', '招生简章'), ('R2', '001', '2024000002', '课程表')"_s);
        exec(u"INSERT INTO ZW_ARCHIVE_DETAIL_TABLE (ARCHIVE_RECORD_ID, DETAIL_RECORD_ID, DETAIL_ARCHIVE_ID, "
             "DETAIL_ARCHIVE_NAME) VALUES ('R1', 'DT1', '0001', '合同'), ('R1', 'DT2', '0002', '保单'), "
             "('R2', 'DT3', '0001', '课表')"_s);
        exec(u"INSERT INTO ZW_ARCHIVE_LEND_TABLE (LEND_ID, ARCHIVE_RECORD_ID) VALUES ('L1', 'R1'), ('L2', 'R2')"_s);
        // A0 has no title: its row goes, a file of its name is no file of its.
        exec(u"INSERT INTO ZW_MARCHIVE_MASTER_FILE_TABLE (FILE_RECORD_ID, ARCHIVE_RECORD_ID, FILE_TITLE_NAME) VALUES "
             "('A1', 'R1', '章程.doc'), ('A0', 'R1', NULL), ('A2', 'R2', '课表.xls')"_s);
        exec(u"INSERT INTO ZW_MARCHIVE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, ARCHIVE_RECORD_ID, PICTURE_TITLE_NAME) "
             "VALUES ('B1', 'R1', '校门.jpg'), ('B2', 'R2', '教室.jpg')"_s);
        exec(u"INSERT INTO ZW_DARCHIVE_MASTER_FILE_TABLE (FILE_RECORD_ID, DETAIL_RECORD_ID, FILE_TITLE_NAME) VALUES "
             "('C1', 'DT1', '明细.doc'), ('C3', 'DT3', '明细3.doc'), ('C9', 'DT9', '旧明细.doc')"_s);
        exec(u"INSERT INTO ZW_DARCHIVE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, DETAIL_RECORD_ID, PICTURE_TITLE_NAME) "
             "VALUES ('D1', 'DT1', '明细.jpg'), ('D3', 'DT3', '明细3.jpg'), ('D9', 'DT9', '旧明细.jpg')"_s);
        exec(u"INSERT INTO ZW_TARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, ARCHIVE_NAME) "
             "VALUES ('T2', '001', '2025000002', '待审二')"_s);
        for (const char* id : {"A1", "A0", "A2", "B1", "B2", "C1", "C3", "C9", "D1", "D3", "D9"})
            storeFile(QString::fromLatin1(id));
    }

    // S1 with documents, a picture, two scores with theirs and comments, a note and a photo;
    // S3 with a document and a score of its own; a document and a picture of a score gone
    // before; two teachers of S1's class with theirs.
    void seedStudents()
    {
        exec(u"UPDATE ZW_STUDENTS_TABLE SET STUDENTS_PICTURE = '.JPG' WHERE STUDENTS_RECORD_ID = 'S1'"_s);
        exec(u"INSERT INTO ZW_STUDENTS_MASTER_FILE_TABLE (FILE_RECORD_ID, STUDENTS_RECORD_ID, FILE_TITLE_NAME) VALUES "
             "('Y1', 'S1', 'a.doc'), ('Y2', 'S1', 'b.doc'), ('Y3', 'S3', 'c.doc')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, STUDENTS_RECORD_ID, PICTURE_TITLE_NAME) "
             "VALUES ('X1', 'S1', 'a.jpg')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_SUBJECT_TABLE (SUBJECT_RECORD_ID, STUDENTS_RECORD_ID, SUBJECT_YEAR_FIELD) VALUES "
             "('K1', 'S1', '2026-1'), ('K2', 'S1', '2026-2'), ('K3', 'S3', '2026-1')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE (FILE_RECORD_ID, SUBJECT_RECORD_ID, FILE_TITLE_NAME) "
             "VALUES ('SA1', 'K1', 's.doc'), ('SA3', 'K3', 't.doc'), ('SA9', 'K9', 'u.doc')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, SUBJECT_RECORD_ID, "
             "PICTURE_TITLE_NAME) VALUES ('SX1', 'K1', 'r.jpg'), ('SX2', 'K2', 's.jpg'), ('SX9', 'K9', 'u.jpg')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_SUBJECT_NOTE_TABLE (SUBJECT_RECORD_ID, SUBJECT_NOTE) VALUES ('K1', '好'), "
             "('K2', '很好')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_NOTE_TABLE (STUDENTS_RECORD_ID, STUDENTS_NOTE) VALUES ('S1', '附注')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_EMPLOYEE_TABLE (STUDENTS_EMPLOYEE_ID, YEAR_CLASS_ID, STUDENTS_EMPLOYEE_NAME) "
             "VALUES ('SE1', '001001001', '赵老师'), ('SE2', '001001001', '钱老师')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_EMPLOYEE_MASTER_FILE_TABLE (FILE_RECORD_ID, STUDENTS_EMPLOYEE_ID, "
             "FILE_TITLE_NAME) VALUES ('TF1', 'SE1', '教案.doc'), ('TF2', 'SE2', '教案2.doc')"_s);
        exec(u"INSERT INTO ZW_STUDENTS_EMPLOYEE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, STUDENTS_EMPLOYEE_ID, "
             "PICTURE_TITLE_NAME) VALUES ('TP1', 'SE1', '讲台.jpg')"_s);
        for (const char* id : {"Y1", "Y2", "Y3", "X1", "SA1", "SA3", "SA9", "SX1", "SX2", "SX9", "TF1", "TF2", "TP1"})
            storeFile(QString::fromLatin1(id));
        // The card shows the photo: a picture it can read.
        ASSERT_TRUE(picture().save(attachments::StoredPath(u"S1"_s), "JPG"));
    }

    // E1 with a document, a picture, a résumé and a photo; E2 beside it with a document.
    void seedEmployees()
    {
        exec(u"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) VALUES "
             "('001', '教务处', 'G001', 1)"_s);
        exec(u"INSERT INTO ZW_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, "
             "EMPLOYEE_TYPE, EMPLOYEE_ORDER_ID, EMPLOYEE_PICTURE) VALUES "
             "('001', 'E1', '1', '张三', '在职教师', '1', '.BMP'), ('001', 'E2', '2', '李四', '在职教师', '2', NULL)"_s);
        exec(u"INSERT INTO ZW_EMPLOYEE_MASTER_FILE_TABLE (FILE_RECORD_ID, EMPLOYEE_RECORD_ID, FILE_TITLE_NAME, "
             "FILE_ORDER) VALUES ('EF1', 'E1', 'a.doc', 1), ('EF2', 'E2', 'b.doc', 1)"_s);
        exec(u"INSERT INTO ZW_EMPLOYEE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, EMPLOYEE_RECORD_ID, "
             "PICTURE_TITLE_NAME, PICTURE_ORDER) VALUES ('EP1', 'E1', 'a.jpg', 1)"_s);
        exec(u"INSERT INTO ZW_EMPLOYEE_NOTE_TABLE (EMPLOYEE_RECORD_ID, EMPLOYEE_RESUME) VALUES ('E1', '简历')"_s);
        for (const char* id : {"EF1", "EF2", "EP1"})
            storeFile(QString::fromLatin1(id));
        ASSERT_TRUE(picture().save(records::PhotoStore(records::EmployeePhoto()).Path(u"E1"_s), "BMP"));
    }

    static QImage picture()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }

    // Every row of every table (the grids' column layouts aside) by table and key.
    QMap<QString, QString> tableRows()
    {
        QMap<QString, QString> rowsByKey;
        for (const QString& table : database().tableNames()) {
            if (table.contains(u"DBGRID"_s, Qt::CaseInsensitive))
                continue;
            QStringList keys;
            for (const QString& column : rows(u"SELECT name FROM pragma_table_info('%1') WHERE pk > 0 ORDER BY pk"_s.arg(table)))
                keys << column;
            const QString key = keys.isEmpty() ? u"*"_s : keys.join(u" || '|' || "_s);
            db::Statement select(database(), u"SELECT %1, * FROM \"%2\""_s.arg(key, table));
            while (select.step()) {
                QStringList texts;
                for (int column = 1; column < select.columnCount(); ++column)
                    texts << (select.isNull(column) ? u"NULL"_s : select.text(column));
                const QString row = texts.join(u'|');
                rowsByKey.insert(table + u' ' + (keys.isEmpty() ? row : select.text(0)), row);
            }
        }
        return rowsByKey;
    }
    Left left() { return {test::DataFingerprint(database()), installed.fileListing(), tableRows()}; }

    // Sends the key to the control, in its window made active, as a user's key goes.
    static void press(QWidget* control, Qt::Key key)
    {
        QWidget* window = control->window();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        if (control != window)
            control->setFocus(Qt::OtherFocusReason);
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && focused->window() == window ? focused : window, key);
    }
    // Double-clicks the grid's current row, where a user opens the card to look at a record.
    static void doubleClickCurrentRow(TZWNDBGrid& grid)
    {
        int column = 0;
        while (column < grid.model()->columnCount() && grid.isColumnHidden(column))
            ++column;
        const QModelIndex index = grid.model()->index(grid.currentIndex().row(), column);
        grid.scrollTo(index);
        const QPoint at = grid.visualRect(index).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    }

public:
    // Deletes the record: F7 in the list, or F7 on its card and F12 to close the card.
    void deleteIn(const ListAt& at, Way way)
    {
        ASSERT_TRUE(at.query->Locate(at.keyColumn, at.key)) << at.key.toStdString();
        // What the windows wrote on opening (a school year's seeded layout) is no part of it.
        beforeDelete = left();
        if (answerYes)
            dialogs.answerYes();
        else
            dialogs.answerNo();
        if (way == Way::List) {
            press(at.grid, Qt::Key_F7);
        } else if (!at.whenCardShown) {
            ASSERT_NE(at.cardControl, nullptr);
            press(at.cardControl, Qt::Key_F7);
        } else {
            bool shown = false;
            at.whenCardShown([&](QWidget* shownCard) {
                shown = true;
                EXPECT_EQ(at.query->FieldByName(at.keyColumn)->AsString(), at.key) << "the card opened on the record";
                press(shownCard, Qt::Key_F7);
                press(shownCard, Qt::Key_F12);
            });
            doubleClickCurrentRow(*at.grid);
            EXPECT_TRUE(shown) << "the double click opened the card";
        }
        EXPECT_EQ(at.query->Locate(at.keyColumn, at.key), refusing) << "the list shows what is stored";
    }

    Left beforeDelete;
    bool refusing = false; // a step of the delete is refused, or the question answered No
    bool answerYes = true;

    static constexpr const char* Type = "001";
    static constexpr const char* Class = "001001001";

    // The openers: each shows the list window as the program does, on the record's node, and
    // acts on it while it is shown.
    static void archives(const std::function<void(TArchiveForm&)>& act)
    {
        TArchiveForm form;
        form.List().AskFind = [] { return records::FindChoice{records::FindChoice::AllData, {}, {}}; };
        form.List().AskSort = [](const QStringList&, const QStringList&) { return u"ARCHIVE_ID"_s; };
        form.show();
        ASSERT_NE(test::SelectCodeNode(*form.ZWTreeView, QString::fromLatin1(Type)), nullptr);
        act(form);
    }
    static void students(const std::function<void(TStudentsForm&)>& act)
    {
        const std::unique_ptr<QWidget> window = EdgeFixture::students();
        auto& form = static_cast<TStudentsForm&>(*window);
        ASSERT_NE(test::SelectCodeNode(*form.ZWTreeView, QString::fromLatin1(Class)), nullptr);
        ASSERT_TRUE(form.Query->Locate(u"STUDENTS_RECORD_ID"_s, u"S1"_s));
        act(form);
    }
    // The modal list a button of an opened window shows, acted on and closed by its button.
    template <typename List>
    static void listOf(QPushButton* opener, const std::function<void(List&)>& act)
    {
        bool shown = false;
        test::whenShown<List>([&](List* list) {
            shown = true;
            act(*list);
            list->button_close->click();
        });
        opener->click();
        EXPECT_TRUE(shown) << opener->text().toStdString();
    }
};

struct KindRow {
    const char* name;
    // Opens the kind's list window and deletes the record the way given.
    std::function<void(DeleteCascadeTest&, Way)> run;
    // What the delete takes: "TABLE key" of every row and "file <path>" of every stored file.
    QStringList gone;
    // A table whose delete is refused, and what the user is told then.
    QString refusingTable;
    QString refusedText;
    // A stored file of the record's, in the program folder (empty: it has none).
    QString storedFile = {};
};

void PrintTo(const KindRow& row, std::ostream* out) { *out << row.name; }

class DeleteCascadeTable : public DeleteCascadeTest, public ::testing::WithParamInterface<KindRow> {
protected:
    // Deletes the row's record from the list, then, from the same start, from its card; checks
    // each way's outcome.
    void eachWay(const std::function<void(Way)>& check)
    {
        installed.keep();
        for (Way way : {Way::List, Way::Card}) {
            SCOPED_TRACE(way == Way::List ? "from the list" : "from the card");
            if (way == Way::Card)
                installed.restore();
            dialogs.clear();
            GetParam().run(*this, way);
            check(way);
        }
    }
};

// The list a button of the students window opens for the current student or its class.
template <typename List>
std::function<void(DeleteCascadeTest&, Way)> studentsList(QPushButton* TStudentsForm::*opener,
                                                          std::function<ListAt(List&)> at)
{
    return [opener, at](DeleteCascadeTest& test, Way way) {
        DeleteCascadeTest::students([&](TStudentsForm& form) {
            DeleteCascadeTest::listOf<List>(form.*opener, [&](List& list) { test.deleteIn(at(list), way); });
        });
    };
}

std::vector<KindRow> kindRows()
{
    using T = DeleteCascadeTest;
    return {
        {"archive",
         [](DeleteCascadeTest& test, Way way) {
             T::archives([&](TArchiveForm& form) {
                 test.deleteIn(
                     {form.DBGrid1, form.Query, u"ARCHIVE_RECORD_ID"_s, u"R1"_s, card<TEditArchivesForm>()}, way);
             });
         },
         {u"ZW_ARCHIVE_MASTER_TABLE R1"_s, u"ZW_ARCHIVE_DETAIL_TABLE DT1"_s, u"ZW_ARCHIVE_DETAIL_TABLE DT2"_s,
          u"ZW_ARCHIVE_LEND_TABLE L1"_s, u"ZW_MARCHIVE_MASTER_FILE_TABLE A1"_s, u"ZW_MARCHIVE_MASTER_FILE_TABLE A0"_s,
          u"ZW_MARCHIVE_MASTER_PICTURE_TABLE B1"_s, u"ZW_DARCHIVE_MASTER_FILE_TABLE C1"_s,
          u"ZW_DARCHIVE_MASTER_FILE_TABLE C9"_s, u"ZW_DARCHIVE_MASTER_PICTURE_TABLE D1"_s,
          u"ZW_DARCHIVE_MASTER_PICTURE_TABLE D9"_s, u"file DataFile/A1"_s, u"file DataFile/B1"_s, u"file DataFile/C1"_s,
          u"file DataFile/C9"_s, u"file DataFile/D1"_s, u"file DataFile/D9"_s},
         u"ZW_ARCHIVE_LEND_TABLE"_s, u"该档案借阅记录删除过程发生错误"_s, u"DataFile/A1"_s},
        {"archive detail",
         [](DeleteCascadeTest& test, Way way) {
             T::archives([&](TArchiveForm& form) {
                 ASSERT_TRUE(form.Query->Locate(u"ARCHIVE_RECORD_ID"_s, u"R1"_s));
                 T::listOf<TSelectArchivesDetailForm>(form.SpeedButton1, [&](TSelectArchivesDetailForm& list) {
                     test.deleteIn(
                         {list.DBGrid, list.Query, u"DETAIL_RECORD_ID"_s, u"DT1"_s, card<TEditArchivesDetailForm>()},
                         way);
                 });
             });
         },
         {u"ZW_ARCHIVE_DETAIL_TABLE DT1"_s, u"ZW_DARCHIVE_MASTER_FILE_TABLE C1"_s,
          u"ZW_DARCHIVE_MASTER_PICTURE_TABLE D1"_s, u"file DataFile/C1"_s, u"file DataFile/D1"_s},
         u"ZW_DARCHIVE_MASTER_PICTURE_TABLE"_s, u"该档案明细资料的图片资料删除过程发生错误"_s, u"DataFile/C1"_s},
        {"staged archive",
         [](DeleteCascadeTest& test, Way way) {
             TIntoArchiveForm form;
             form.List().AskFind = [] { return records::FindChoice{records::FindChoice::AllData, {}, {}}; };
             form.List().AskSort = [](const QStringList&, const QStringList&) { return u"ARCHIVE_ID"_s; };
             form.show();
             ASSERT_NE(test::SelectCodeNode(*form.ZWTreeView, QString::fromLatin1(T::Type)), nullptr);
             test.deleteIn(
                 {form.DBGrid1, form.Query, u"ARCHIVE_RECORD_ID"_s, u"T1"_s, card<TEditIntoArchivesForm>()}, way);
         },
         {u"ZW_TARCHIVE_MASTER_TABLE T1"_s},
         u"ZW_TARCHIVE_MASTER_TABLE"_s, u"数据删除过程发生错误"_s},
        {"student",
         [](DeleteCascadeTest& test, Way way) {
             T::students([&](TStudentsForm& form) {
                 test.deleteIn(
                     {form.DBGrid1, form.Query, u"STUDENTS_RECORD_ID"_s, u"S1"_s, card<TEditStudentsForm>()}, way);
             });
         },
         {u"ZW_STUDENTS_TABLE S1"_s, u"ZW_STUDENTS_NOTE_TABLE S1"_s, u"ZW_STUDENTS_MASTER_FILE_TABLE Y1"_s,
          u"ZW_STUDENTS_MASTER_FILE_TABLE Y2"_s, u"ZW_STUDENTS_MASTER_PICTURE_TABLE X1"_s,
          u"ZW_STUDENTS_SUBJECT_TABLE K1"_s, u"ZW_STUDENTS_SUBJECT_TABLE K2"_s,
          u"ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE SA1"_s, u"ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE SA9"_s,
          u"ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE SX1"_s, u"ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE SX2"_s,
          u"ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE SX9"_s, u"ZW_STUDENTS_SUBJECT_NOTE_TABLE K1"_s,
          u"ZW_STUDENTS_SUBJECT_NOTE_TABLE K2"_s, u"file DataFile/S1"_s, u"file DataFile/SA1"_s,
          u"file DataFile/SA9"_s, u"file DataFile/SX1"_s, u"file DataFile/SX2"_s, u"file DataFile/SX9"_s,
          u"file DataFile/X1"_s, u"file DataFile/Y1"_s, u"file DataFile/Y2"_s},
         u"ZW_STUDENTS_NOTE_TABLE"_s, u"该学生附注删除过程发生错误"_s, u"DataFile/Y1"_s},
        {"teaching teacher",
         studentsList<TSelectStudentsEmployeeForm>(&TStudentsForm::SpeedButton1,
                                                    [](TSelectStudentsEmployeeForm& list) {
                                                        return ListAt{list.DBGrid, list.Query, u"STUDENTS_EMPLOYEE_ID"_s,
                                                                      u"SE1"_s, {},
                                                                      list.findChild<QWidget*>(
                                                                          u"ZWDBComboEdit_STUDENTS_EMPLOYEE_NAME"_s)};
                                                    }),
         {u"ZW_STUDENTS_EMPLOYEE_TABLE SE1"_s, u"ZW_STUDENTS_EMPLOYEE_MASTER_FILE_TABLE TF1"_s,
          u"ZW_STUDENTS_EMPLOYEE_MASTER_PICTURE_TABLE TP1"_s, u"file DataFile/TF1"_s, u"file DataFile/TP1"_s},
         u"ZW_STUDENTS_EMPLOYEE_MASTER_PICTURE_TABLE"_s, u"该教师的电子文档记录删除过程发生错误"_s, u"DataFile/TF1"_s},
        {"score",
         studentsList<TSelectStudentsSubjectForm>(&TStudentsForm::SpeedButton9, [](TSelectStudentsSubjectForm& list) {
             return ListAt{list.DBGrid, list.Query, u"SUBJECT_RECORD_ID"_s, u"K1"_s, card<TEditStudentsSubjectForm>()};
         }),
         {u"ZW_STUDENTS_SUBJECT_TABLE K1"_s, u"ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE SA1"_s,
          u"ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE SX1"_s, u"ZW_STUDENTS_SUBJECT_NOTE_TABLE K1"_s,
          u"file DataFile/SA1"_s, u"file DataFile/SX1"_s},
         u"ZW_STUDENTS_SUBJECT_NOTE_TABLE"_s, u"该学生成绩的考试评语删除过程发生错误"_s, u"DataFile/SA1"_s},
        {"employee",
         [](DeleteCascadeTest& test, Way way) {
             TEmployeeForm form;
             form.List().AskSort = [](const QStringList&, const QStringList&) { return u"EMPLOYEE_ID"_s; };
             form.show();
             ASSERT_NE(test::SelectCodeNode(*form.ZWTreeView, u"001"_s), nullptr);
             test.deleteIn(
                 {form.DBGrid1, form.Query, u"EMPLOYEE_RECORD_ID"_s, u"E1"_s, card<TEditEmployeeForm>()}, way);
         },
         {u"ZW_EMPLOYEE_TABLE E1"_s, u"ZW_EMPLOYEE_NOTE_TABLE E1"_s, u"ZW_EMPLOYEE_MASTER_FILE_TABLE EF1"_s,
          u"ZW_EMPLOYEE_MASTER_PICTURE_TABLE EP1"_s, u"file DataFile/EF1"_s, u"file DataFile/EP1"_s,
          u"file data/E1"_s},
         u"ZW_EMPLOYEE_NOTE_TABLE"_s, u"该教师的简历和附注删除过程发生错误"_s, u"data/E1"_s},
    };
}

// What went between two states: rows gone and files gone; rows and files that came or changed.
struct Change {
    QStringList gone;
    QStringList cameOrChanged;
};

Change changeBetween(const Left& before, const Left& after)
{
    Change change;
    for (auto row = before.rows.cbegin(); row != before.rows.cend(); ++row)
        if (!after.rows.contains(row.key()))
            change.gone << row.key();
    for (auto row = after.rows.cbegin(); row != after.rows.cend(); ++row)
        if (before.rows.value(row.key()) != row.value())
            change.cameOrChanged << row.key();
    for (const QString& file : before.files)
        if (!after.files.contains(file))
            change.gone << u"file "_s + file;
    for (const QString& file : after.files)
        if (!before.files.contains(file))
            change.cameOrChanged << u"file "_s + file;
    change.gone.sort();
    return change;
}

TEST_P(DeleteCascadeTable, TheSameRowsAndFilesGoFromTheListAndFromTheCard)
{
    QStringList expected = GetParam().gone;
    expected.sort();
    std::map<Way, Left> after;
    eachWay([&](Way way) {
        EXPECT_EQ(dialogs.boxTexts(), QStringList{u"请确认是否删除 ?"_s});
        after[way] = left();
        const Change change = changeBetween(beforeDelete, after[way]);
        EXPECT_EQ(change.gone, expected);
        EXPECT_EQ(change.cameOrChanged, QStringList{});
    });
    EXPECT_EQ(after[Way::Card].fingerprint, after[Way::List].fingerprint);
    EXPECT_EQ(after[Way::Card].files, after[Way::List].files);
}

// A refused step keeps the record with everything on it, rows and files, and tells the user
// which part could not go, whichever way the delete started.
TEST_P(DeleteCascadeTable, ARefusedStepKeepsEveryRowAndFileFromTheListAndFromTheCard)
{
    const KindRow& row = GetParam();
    exec(u"CREATE TRIGGER refuse BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s.arg(row.refusingTable));
    refusing = true;
    eachWay([&](Way) {
        EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"请确认是否删除 ?"_s, row.refusedText}));
        const Change change = changeBetween(beforeDelete, left());
        EXPECT_EQ(change.gone, QStringList{});
        EXPECT_EQ(change.cameOrChanged, QStringList{});
    });
}

// The name of a row, for the tables.
std::string rowName(const ::testing::TestParamInfo<KindRow>& info)
{
    std::string name = info.param.name;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
}

// "No" to the question keeps the record with everything on it, whichever way the delete started.
TEST_P(DeleteCascadeTable, NoToTheQuestionKeepsEveryRowAndFileFromTheListAndFromTheCard)
{
    refusing = true;
    answerYes = false;
    eachWay([&](Way) {
        EXPECT_EQ(dialogs.boxTexts(), QStringList{u"请确认是否删除 ?"_s});
        const Change change = changeBetween(beforeDelete, left());
        EXPECT_EQ(change.gone, QStringList{});
        EXPECT_EQ(change.cameOrChanged, QStringList{});
    });
}

// A stored file that cannot be removed (a folder stands in its place) keeps no row back, and the
// user is told which file stayed, whichever way the delete started.
using DeleteCascadeFiles = DeleteCascadeTable;

TEST_P(DeleteCascadeFiles, AFileThatCannotBeRemovedIsToldFromTheListAndFromTheCard)
{
    const KindRow& row = GetParam();
    const QString path = installed.programFolder() + u"/"_s + row.storedFile;
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + u"/in"_s));
    eachWay([&](Way) {
        QStringList boxes = dialogs.boxTexts();
        // A card showing a photo says first that it finds none: a folder stands in its place.
        boxes.removeIf([](const QString& text) { return text.endsWith(u"的照片文件不存在"_s); });
        EXPECT_EQ(boxes, (QStringList{u"请确认是否删除 ?"_s, u"以下文件未能删除："_s + path}));
        EXPECT_TRUE(QFileInfo(path).isDir());
    });
}

std::vector<KindRow> rowsWithFiles()
{
    std::vector<KindRow> rows;
    for (const KindRow& row : kindRows())
        if (!row.storedFile.isEmpty())
            rows.push_back(row);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeleteCascadeFiles, ::testing::ValuesIn(rowsWithFiles()), rowName);

INSTANTIATE_TEST_SUITE_P(Kinds, DeleteCascadeTable, ::testing::ValuesIn(kindRows()), rowName);

} // namespace
