// The students window end to end, opened from the main window's menu: a school year with a
// grade and two classes made through the year-class dialog, three students added through the
// card, one moved, one copied, all verified, the registration card of one printed to PDF.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <optional>

#include "ShellTestBase.h"
#include "StudentFixture.h"
#include "students/YearClassRules.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "printing/PrinterDevMode.h"
#include "printing/ReportControl.h"
#include "printing/ReportRunTime.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/cards/RecordCardForm.h"
#include "records/imports/ColumnMap.h"
#include "records/imports/ImportKinds.h"
#include "shell/MainFormUnit.h"
#include "shell/ZWMainUnit.h"
#include "students/StudentWindowsUnit.h"
#include "students/SelectStudentsEmployeeFormUnit.h"
#include "students/SelectStudentsFormUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include <QLabel>
#include "students/StudentsFormUnit.h"
#include "students/EditStudentsFormUnit.h"
#include "students/SelectStudentsYearClassFormUnit.h"
#include "framework/forms/SelectItemQueryFormUnit.h"
#include "students/SelectStudentsFormUnit.h"
#include "framework/forms/ZWFindFormUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "platform/ui/Colour.h"
#include "framework/data/ZWStateUnit.h"
#include "students/ClassNoteFormUnit.h"
#include "students/SetStudentsNoteFormUnit.h"
#include "records/attachments/AttachmentListForm.h"
#include "records/attachments/PhotoStore.h"
#include "students/YearClassFormUnit.h"
#include "support/CodeTreeNodes.h"
#include "support/FullDiskImport.h"
#include "support/RefusedPhoto.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

// Drives the students window through its own buttons, tree and dialogs, then compares the message
// texts, the database rows and the files left behind. A hook in StudentsFormSetUp reaches a window
// as it is set up and replaces the questions it would ask, such as the find and the sort order, so
// the hook has to be in place before the window is opened. Dialogs that are really shown are
// answered by callbacks armed before the click that opens them. The first fixture builds its
// school through the main window, the second opens the window directly on a small ready school,
// and the last one covers the note window.
class StudentsFormTest : public test::ShellDatabaseTest {
protected:
    void SetUp() override
    {
        // The stored photo paths are formed without naming a folder in this test, so the program
        // folder has to point into the test's installation before a photo is written or looked
        // for.
        ProgramDir = installed.programFolder();
        DataDir = installed.dataFolder();
        QDir().mkpath(installed.dataFileFolder());
        // The page source answers with no paper size, and the output name sends the print to
        // card.pdf, which the test later reads back.
        TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
        printing::setPdfOutputFileName(installed.scratchPath(u"card.pdf"_s));
        // The test finds this template again by both keys: the print window must carry the index
        // StudentsForm2, and the template is picked in it by its name.
        database().exec(u"INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) VALUES "
                        "('StudentsForm2', '学生登记表', 'M', '200700000008')"_s);
    }
    void TearDown() override
    {
        // The test's hook captures a local pointer by reference. Left in place after the test body
        // ended, it would write through a dead reference when the next window is set up.
        StudentsFormSetUp() = nullptr;
        printing::setPdfOutputFileName({});
        TReportControl::setPrinterPageSource(nullptr);
    }
    // One text comes back for a row, with its columns joined by a bar, as in "001|G001|2026学年".
    QStringList rows(const QString& sql) { return test::rowTexts(database(), sql, u"NULL"_s); }

    static QTreeWidgetItem* select(TStudentsForm& form, const QString& code)
    {
        return test::SelectCodeNode(*form.ZWTreeView, code);
    }
    // Adds a node below the selected one. The selection stays on the parent afterwards, so two
    // calls in a row make siblings: 一班 and 二班 both land below 001001 without selecting it again.
    static void addNode(TStudentsForm& form, const QString& name)
    {
        test::whenShown<TYearClassForm>([name](TYearClassForm* dialog) {
            test::typeText(dialog->ZWDBEdit2, name);
            dialog->button_save->click();
            dialog->button_close->click();
            // A dialog that is still visible after the close click has refused the save or the
            // close, so it is reported here under the node's name.
            if (dialog->isVisible())
                ADD_FAILURE() << "year class " << name.toStdString();
        });
        form.MenuItem1Click();
    }
    // Arms the card's callback first and clicks the add button last, because the card is shown
    // from inside that click. A class has to be selected beforehand, since the window refuses the
    // add on any higher node.
    void addStudent(TStudentsForm& form, const QString& number, const QString& name)
    {
        test::whenShown<records::RecordCardForm>([this, number, name](records::RecordCardForm* card) {
            // An ASSERT inside this lambda leaves the lambda alone, not the test, so the caller's
            // later checks still run.
            ASSERT_NE(card->PlacedControl(u"STUDENTS_ID"_s), nullptr);
            ASSERT_NE(card->PlacedControl(u"STUDENTS_NAME"_s), nullptr);
            // Offscreen no edit has the focus to leave, so the values go into the row as the
            // edits would write them.
            card->EditDataSet->FieldByName(u"STUDENTS_ID"_s)->SetAsString(number);
            card->EditDataSet->FieldByName(u"STUDENTS_NAME"_s)->SetAsString(name);
            card->button_save->click();
            card->button_close->click();
            if (card->isVisible())
                ADD_FAILURE() << "card " << name.toStdString() << ": " << dialogs.texts().join(u"; "_s).toStdString();
            // A refused save leaves the new row pending and the card open. Cancelling the row lets
            // the second close succeed, so that the failure is reported and the test goes on
            // instead of waiting for the card.
            if (card->isVisible()) {
                card->EditDataSet->CancelRow();
                card->button_close->click();
            }
        });
        form.button_add->click();
    }
    // Walks the window's own query, not a copy of it, and so loses the current row. It ends on the
    // first student, and a caller that needs another one has to locate it again.
    static QStringList listedNames(TStudentsForm& form)
    {
        QStringList names;
        for (form.Query->First(); !form.Query->Eof(); form.Query->Next())
            names << form.Query->FieldByName(u"STUDENTS_NAME"_s)->AsString();
        form.Query->First();
        return names;
    }
};

// The steps build on each other: the classes made first take the students, the move and the copy
// bring the second class to two, and the verification needs all four rows. A failure early on
// therefore tends to show up again in the later counts.
TEST_F(StudentsFormTest, ASchoolYearThreeStudentsAMoveACopyVerificationAndARegistrationCard)
{
    TMainForm main(test::uniqueTitle());
    ASSERT_TRUE(main.Started());
    // The main window opens a child window by its form name through this map, so the makers are
    // entered before the menu action is triggered.
    for (const auto& [formName, maker] : StudentWindowMakers())
        main.WindowMakers[formName] = maker;
    logOnAs(u"ADMIN"_s, true);
    // Without the verify right the window's check button is disabled, and the verification step
    // below could not be clicked.
    for (const int program : {1, 3})
        database().exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                        "DElETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
                        "('ADMIN', 1, %1, '是', '是', '是', '是', '是', '是', '是')"_s.arg(program));
    TStudentsForm* form = nullptr;
    // The hook runs while the menu action opens the window. It hands the window out to the test
    // and answers the first find with all data and the sort question with an empty order, so no
    // dialog waits for a user.
    StudentsFormSetUp() = [&form](TStudentsForm& window) {
        form = &window;
        window.List().AskFind = [] { return records::FindChoice{records::FindChoice::AllData, {}, {}}; };
        window.List().AskSort = [](const QStringList&, const QStringList&) { return QString(); };
    };
    main.Action(u"N100"_s)->trigger();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), u"学生资料录入编辑窗口"_s);

    // The tree: a school year, a grade, two classes.
    addNode(*form, u"2026学年"_s);
    ASSERT_EQ(rows(u"SELECT YEAR_CLASS_NAME FROM ZW_YEAR_CLASS_TABLE"_s), QStringList{u"2026学年"_s})
        << dialogs.texts().join(u"; "_s).toStdString();
    // The selected node decides the parent of the next one, so each level is selected before the
    // level below it is added.
    ASSERT_NE(select(*form, u"001"_s), nullptr);
    addNode(*form, u"一年级"_s);
    ASSERT_NE(select(*form, u"001001"_s), nullptr);
    addNode(*form, u"一班"_s);
    addNode(*form, u"二班"_s);
    // A new code is the parent's code and a three-digit running number: the second class below
    // 001001 becomes 001001002.
    EXPECT_EQ(rows(u"SELECT YEAR_CLASS_ID, PRIOR_ID, YEAR_CLASS_NAME FROM ZW_YEAR_CLASS_TABLE ORDER BY 1"_s),
              (QStringList{u"001|G001|2026学年"_s, u"001001|001|一年级"_s, u"001001001|001001|一班"_s,
                           u"001001002|001001|二班"_s}));

    // A grade takes no student; a class does.
    form->button_add->click();
    EXPECT_EQ(dialogs.last().text,
              u"必须选择学年班级树节点的第三级节点,就是选择班级节点,就是要先选择录入的学生是哪个班的"_s);
    ASSERT_NE(select(*form, u"001001001"_s), nullptr);
    addStudent(*form, u"001"_s, u"张三"_s);
    addStudent(*form, u"002"_s, u"李四"_s);
    addStudent(*form, u"003"_s, u"王五"_s);
    EXPECT_EQ(listedNames(*form).size(), 3) << dialogs.texts().join(u"; "_s).toStdString();
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_STUDENTS_TABLE WHERE YEAR_CLASS_ID = '001001001' AND STATUS = '未审核'"_s),
              QStringList{u"3"_s});
    // The nine layout rows are stored under the school year's code 001, not under the code of the
    // class the students were added to.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM SYS_STUDENTS_FIELD_TABLE WHERE YEAR_CLASS_ID = '001'"_s), QStringList{u"9"_s});
    // The order number is the class code followed by five running digits, so the first student of
    // 001001001 gets 001001001 and 00001, written as 00100100100001.
    EXPECT_EQ(rows(u"SELECT STUDENTS_ID, STUDENTS_NAME, STUDENTS_ORDER_ID, CREATE_NAME FROM ZW_STUDENTS_TABLE ORDER BY 1"_s),
              (QStringList{u"001|张三|00100100100001|ADMIN"_s, u"002|李四|00100100100002|ADMIN"_s,
                           u"003|王五|00100100100003|ADMIN"_s}));

    // Move the current student (the first listed) to 二班.
    form->Query->First();
    const QString moved = form->Query->FieldByName(u"STUDENTS_NAME"_s)->AsString();
    // The hook stands for the option window and counts from one, while that window's radio group
    // counts from zero. Moving one student is 2 here and index 1 there, and copying one is 4 here
    // and index 3 there.
    form->AskBatch = [] { return 2; };
    form->PickClass = [] { return std::optional<QString>(u"001001002"_s); };
    form->button_save->click();
    // The list still shows 一班, which had three students and has given one away.
    EXPECT_EQ(listedNames(*form).size(), 2);
    EXPECT_EQ(rows(u"SELECT STUDENTS_NAME FROM ZW_STUDENTS_TABLE WHERE YEAR_CLASS_ID = '001001002'"_s),
              QStringList{moved});

    // Copy one student of 一班 into 二班.
    ASSERT_NE(select(*form, u"001001002"_s), nullptr);
    // The source is read from the table after the move, so it is the lowest number still in 一班
    // whichever student was moved.
    const QString source = rows(u"SELECT STUDENTS_RECORD_ID FROM ZW_STUDENTS_TABLE WHERE YEAR_CLASS_ID = '001001001' "
                                "ORDER BY STUDENTS_ID LIMIT 1"_s)
                               .value(0);
    form->AskBatch = [] { return 4; };
    form->PickCopySource = [source](bool all, const QString&) {
        // Choice 4 must ask for a single student, which reaches this hook as false. Choice 3
        // passes true, as the test with the full disk shows.
        EXPECT_FALSE(all);
        return std::optional<QStringList>(QStringList{source});
    };
    form->button_save->click();
    // The list shows 二班 with the moved student and the copy. The table holds four rows, two in
    // each class, so the copy left its source where it was.
    EXPECT_EQ(listedNames(*form).size(), 2);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_STUDENTS_TABLE"_s), QStringList{u"4"_s});

    // Verify every student of the school year.
    ASSERT_NE(select(*form, u"001"_s), nullptr);
    // A school year lists the students of the classes below it, so verifying from this node
    // reaches both classes at once.
    EXPECT_EQ(listedNames(*form).size(), 4);
    form->AskVerify = [](const QString&) { return std::optional(std::pair{u"已审核"_s, true}); };
    form->button_check->click();
    // DISTINCT folds equal rows together, so a single line in the result proves that all four
    // students have the same status and the same verifier.
    EXPECT_EQ(rows(u"SELECT DISTINCT STATUS, VERIFY_NAME FROM ZW_STUDENTS_TABLE"_s), QStringList{u"已审核|ADMIN"_s});
    // A verified student is locked.
    form->button_delete->click();
    EXPECT_EQ(dialogs.last().text, u"状态为： “ 已审核 ”   的记录不能删除"_s);

    // The registration card of one student, with a note and a photo, to PDF.
    const QString first = form->Query->FieldByName(u"STUDENTS_RECORD_ID"_s)->AsString();
    // The note is put straight into its table, as the window is not asked to edit it in this test.
    // The printed card has to fetch it by the record id.
    database().exec(u"INSERT INTO ZW_STUDENTS_NOTE_TABLE (STUDENTS_RECORD_ID, STUDENTS_NOTE) VALUES ('%1', '三好学生')"_s
                        .arg(first));
    QImage photo(60, 80, QImage::Format_RGB32);
    photo.fill(Qt::darkBlue);
    // The stored file is named by the record id without an extension, and the row keeps the
    // extension in STUDENTS_PICTURE. Both are needed for the photo to print, hence the file here
    // and the update after it.
    ASSERT_TRUE(photo.save(attachments::StoredPath(first), "JPG"));
    database().exec(u"UPDATE ZW_STUDENTS_TABLE SET STUDENTS_PICTURE = '.JPG' WHERE STUDENTS_RECORD_ID = '%1'"_s.arg(first));
    // The row was changed past the window's query, which still holds the old values until it is
    // reopened. The reopened list need not stand on the same student, so that one is located
    // again.
    form->List().Reopen();
    form->Query->Locate(u"STUDENTS_RECORD_ID"_s, first);
    form->AskPrint = [] { return 2; };
    bool printed = false;
    // Takes the place of showing the print window to a user: it picks the template, prints and
    // closes. The flag set at its end proves the hook ran, since the expectations inside it would
    // otherwise go unchecked without notice.
    form->ShowPrint = [&printed](TSelectPrintTableForm& window) {
        EXPECT_EQ(window.PrintIndex, u"StudentsForm2"_s);
        EXPECT_FALSE(window.Button_Excel->isEnabled());
        window.show();
        window.SetItemIndex(window.TemplateNames().indexOf(u"学生登记表"_s));
        window.Button_PrintClick();
        window.close();
        printed = true;
    };
    form->button_print->click();
    EXPECT_TRUE(printed);
    const QString pdf = installed.scratchPath(u"card.pdf"_s);
    ASSERT_TRUE(QFile::exists(pdf)) << dialogs.texts().join(u"; "_s).toStdString();
    QProcess text;
    // The layout option keeps the page's columns apart with spaces, which the search for the class
    // caption and name below counts on. The final dash sends the text to standard output.
    text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printedText = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printedText.contains(u"三好学生"_s)) << printedText.toStdString();
    EXPECT_TRUE(printedText.contains(u"班级        二班"_s)) << printedText.toStdString();
    // Printing must leave no rows behind in its work table.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_STUDENTS_PRINT_TABLE"_s), QStringList{u"0"_s});
    // The pictures are kept only when the environment variable names a folder. QFile::copy does
    // not overwrite, so a PDF from an earlier run stays as it was.
    if (const QByteArray keep = qgetenv("ZW_KEEP_PICTURES"); !keep.isEmpty()) {
        QFile::copy(pdf, QDir(QString::fromLocal8Bit(keep)).filePath(u"registration_card.pdf"_s));
        form->grab().save(QDir(QString::fromLocal8Bit(keep)).filePath(u"students_window.png"_s));
    }
    form->close();
}

} // namespace

namespace {

// The window on the small school: what its buttons say on an empty list, the first find
// cancelled, another school year's layout, the list after a redesign, the verify right.
class StudentsWindowTest : public test::StudentFixture {
protected:
    void SetUp() override
    {
        StudentFixture::SetUp();
        // The verify right is left out of this row. One of the tests below relies on that to find
        // the check button disabled, and tests that need program 3 add their own row for it.
        exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, BROWSE_RIGHT, "
             "PRINT_RIGHT) VALUES ('U1', 1, 1, '是', '是', '是', '是')"_s);
    }
    // The hook that open() leaves behind captures the fixture, so it has to be gone before the
    // fixture is.
    void TearDown() override { StudentsFormSetUp() = nullptr; }
    // Opens a window whose school year, find and sort questions are answered by the hook, and
    // returns it to the caller, who owns it. The hook is set before the window is constructed. It
    // stays in place afterwards, and a second call replaces it for the next window.
    std::unique_ptr<TStudentsForm> open(decltype(records::FindChoice{}.Outcome) find, const QString& year = u"001"_s)
    {
        StudentsFormSetUp() = [this, find, year](TStudentsForm& window) {
            window.AskSchoolYear = [year] { return std::optional(std::pair{year, u"学年"_s}); };
            window.List().AskFind = [find] { return records::FindChoice{find, {}, {}}; };
            window.List().AskSort = [this](const QStringList&, const QStringList&) {
                // Counting the questions lets a test tell a list that was loaded once from one
                // that asked again, for example after a change of school year.
                ++sortsAsked;
                return u"STUDENTS_ID"_s;
            };
        };
        auto form = std::make_unique<TStudentsForm>();
        form->show();
        return form;
    }
    // A query that was not opened counts as no rows, so a cancelled find can be compared like an
    // empty list.
    static int listed(TStudentsForm& form) { return form.Query->Active() ? form.Query->RecordCount() : 0; }
    static void choose(TStudentsForm& form, const QString& code) { test::SelectCodeNode(*form.ZWTreeView, code); }
    // Selects the class 001001001 down the tree.
    static void selectFirstClass(TStudentsForm& form) { choose(form, u"001001001"_s); }
    // A JPEG picture of that side, as a scratch file.
    QString photoFile(const QString& name, int side)
    {
        const QString path = installed.scratchPath(name);
        test::writeNoisyPhoto(path, side);
        return path;
    }
    // Opens the student's card from the window and loads the file through the photo button's
    // first choice; true when the card then shows a photo, browsing the row.
    bool loadPhotoThroughCard(TStudentsForm& form, const QString& recordId, const QString& path)
    {
        // The edit button opens the card of the current row, so locating the student decides whose
        // photo is changed.
        EXPECT_TRUE(form.Query->Locate(u"STUDENTS_RECORD_ID"_s, recordId));
        bool loaded = false;
        test::whenShown<TEditStudentsForm>([&](TEditStudentsForm* card) {
            // The inner callback is armed from the outer one because the choice window opens out
            // of the card's photo button. The file path has to be queued before that click too,
            // since the click runs through the choice and the file question in one go.
            test::whenShown<TSelectItemQueryForm>([](TSelectItemQueryForm* choice) {
                EXPECT_EQ(choice->windowTitle(), u"操作选择窗口"_s);
                choice->RadioGroup->SetItemIndex(0); // "装载照片"
                choice->Button_ok->click();
            });
            dialogs.answerPath(path);
            QTest::mouseClick(card->button_photo, Qt::LeftButton);
            // Both parts are needed: the image control can be shown while it holds no picture.
            // Visibility is asked relative to the card, so the state of the card's own window does
            // not matter.
            loaded = card->Image->isVisibleTo(card) && !card->Image->pixmap().isNull();
            EXPECT_EQ(card->EditDataSet->State(), db::DataSetState::Browse);
            card->close();
        });
        form.button_edit->click();
        return loaded;
    }
    // "从选择的班级复制全部学生" or "从选择的班级复制一个学生" chosen in the real option window, the
    // source class picked in the copy window's class picker, every student found and, for one,
    // the student of that id made current before "确定".
    static void copyThroughTheWindows(TStudentsForm& form, bool all, const QString& sourceClass,
                                      const QString& current = {})
    {
        // The windows open one inside the other during the single click at the end, so the answers
        // are armed beforehand. Index 2 copies the whole class and index 3 one student.
        test::onceShown<TSelectItemQueryForm>([all](TSelectItemQueryForm* choice) {
            choice->RadioGroup->SetItemIndex(all ? 2 : 3);
            choice->Button_ok->click();
        });
        test::onceShown<TSelectStudentsYearClassForm>([sourceClass](TSelectStudentsYearClassForm* picker) {
            EXPECT_NE(test::SelectCodeNode(*picker->ZWTreeView, sourceClass), nullptr);
            picker->Button_ok->click();
        });
        test::onceShown<TZWFindForm>([](TZWFindForm* find) { QTest::mouseClick(find->AllDataButton, Qt::LeftButton); });
        // The copy window is on screen while the class picker and the find dialog are still open
        // above it, so a callback on its first showing would come too early. The timer looks again
        // every 5 ms until both are closed and rows are listed. The source class must therefore
        // hold at least one student, or the OK button is not reached.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, current] {
            TSelectStudentsForm* window = test::shownWindow<TSelectStudentsForm>();
            if (!window || test::shownWindow<TSelectStudentsYearClassForm>() || test::shownWindow<TZWFindForm>() ||
                !window->Query->Active() || window->Query->IsEmpty())
                return;
            // The timer is stopped before the OK click, because that click can run an event loop
            // in which another tick would press the button again. It is released later, as it is
            // still inside its own signal here.
            poll->stop();
            poll->deleteLater();
            // With no id given, the current row is left as the window set it, which is enough when
            // the whole class is copied.
            if (!current.isEmpty()) {
                EXPECT_TRUE(window->Query->Locate(u"STUDENTS_RECORD_ID"_s, current));
            }
            window->button_Ok->click();
        });
        // Started before the click because the click does not return until the copy window is
        // done. The ticks are delivered by the event loops running within it.
        poll->start(5);
        form.button_save->click();
    }
    int sortsAsked = 0;
};

// The copy-source window's grid fills the window above its button panel, the find line in sight.
TEST_F(StudentsWindowTest, TheCopySourceGridFillsItsWindow)
{
    TSelectStudentsForm copy;
    EXPECT_EQ(copy.size(), QSize(900, 520));
    EXPECT_EQ(copy.DBGrid->geometry(), QRect(0, 0, 900, copy.Panel2->y()));
    // QRect counts its bottom edge inclusively, so a panel that ends with a window 520 high has
    // its bottom at 519.
    EXPECT_EQ(copy.Panel2->geometry().bottom(), copy.height() - 1);
    EXPECT_EQ(copy.Panel2->width(), 900);
    EXPECT_TRUE(copy.Panel2->rect().contains(copy.Label1->geometry())) << "the find line is seen whole";
}

// Cancelling the find is not the same as cancelling the window: the school year stays chosen and
// its layout is laid down, but there is no list, and the sort question, which belongs to a list,
// is not reached.
TEST_F(StudentsWindowTest, ACancelledFirstFindShowsNothingAndAsksNoSortOrder)
{
    auto form = open(records::FindChoice::Cancelled);
    EXPECT_EQ(form->SchoolYearId, u"001"_s);
    EXPECT_EQ(sortsAsked, 0);
    EXPECT_EQ(listed(*form), 0);
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件："_s) << "the find line stays as it was";
    // Selecting a class must not start a find by itself. The list stays empty until the user asks
    // for one.
    selectFirstClass(*form);
    EXPECT_EQ(listed(*form), 0) << "no rows until a find";
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件："_s);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM SYS_STUDENTS_FIELD_TABLE WHERE YEAR_CLASS_ID = '001'"_s), QStringList{u"9"_s});
    // The years' parent code in the tree is G001, a code that begins with G and belongs to no
    // school year. A layout stored under it would show up in this count.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM SYS_STUDENTS_FIELD_TABLE WHERE YEAR_CLASS_ID LIKE 'G%'"_s), QStringList{u"0"_s})
        << "no layout for the pseudo school years";
}

// The year 001 lists three students over its two classes and the year 002 one. The sort question
// comes once for each year entered, so the counter goes from 1 to 2.
TEST_F(StudentsWindowTest, TheChosenYearListsItsStudentsAndAnotherYearBringsItsLayoutAndAsksAgain)
{
    auto form = open(records::FindChoice::AllData);
    EXPECT_EQ(listed(*form), 3);
    EXPECT_EQ(sortsAsked, 1);
    form->ZWTreeView->FindNodeByID(u"002"_s);
    QTreeWidgetItem* root = form->ZWTreeView->topLevelItem(0);
    QTreeWidgetItem* year2 = nullptr;
    // The node is looked up among the root's children, so what gets selected is certainly a school
    // year and not a node deeper in the tree.
    for (int i = 0; i < root->childCount(); ++i)
        if (form->ZWTreeView->GetNodeID(root->child(i)) == u"002"_s)
            year2 = root->child(i);
    ASSERT_NE(year2, nullptr);
    // Making the node current is what switches the year. The year, the list, the sort count and
    // the layout are checked after this one step.
    form->ZWTreeView->setCurrentItem(year2);
    EXPECT_EQ(form->SchoolYearId, u"002"_s);
    EXPECT_EQ(listed(*form), 1);
    EXPECT_EQ(sortsAsked, 2);
    // The second year gets nine layout rows of its own under its own code, and does not share
    // those of 001.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM SYS_STUDENTS_FIELD_TABLE WHERE YEAR_CLASS_ID = '002'"_s), QStringList{u"9"_s});
}

// The caption is changed in the table past the window, and the window is then told of a new
// layout. It has to read the captions again and reload the list for the node that was selected,
// without losing its three students.
TEST_F(StudentsWindowTest, AfterARedesignTheListStillShowsTheNodesStudents)
{
    auto form = open(records::FindChoice::AllData);
    ASSERT_EQ(listed(*form), 3);
    exec(u"UPDATE SYS_STUDENTS_FIELD_TABLE SET FIELD_DISPLAY_NAME = '学生姓名' WHERE FIELD_NAME = 'STUDENTS_NAME'"_s);
    form->List().AfterLayoutChange(false);
    EXPECT_EQ(listed(*form), 3);
    // The captions live in a map shared between windows, so the new text must have arrived there
    // and not only in this grid.
    EXPECT_EQ(StudentsFieldCaptions.value(u"STUDENTS_NAME"_s), u"学生姓名"_s);
}

// The cancelled find leaves the list empty, which is the state each of these buttons has to check
// before opening its window. Comparing the last message after every click pairs each button with
// its own text.
TEST_F(StudentsWindowTest, EveryOwnerButtonRefusesAnEmptyListWithItsText)
{
    auto form = open(records::FindChoice::Cancelled);
    const std::pair<QPushButton*, QString> cases[] = {
        {form->SpeedButton1, u"没有学生记录,不能有授课教师资料"_s}, {form->SpeedButton2, u"没有学生记录,不能有学生班级资料"_s},
        {form->SpeedButton7, u"没有学生记录,不能有学生附注资料"_s}, {form->SpeedButton5, u"没有学生记录,不能有学生图片资料"_s},
        {form->SpeedButton6, u"没有学生记录,不能有学生电子文档"_s}, {form->SpeedButton9, u"没有学生资料,不能有学生考试成绩资料"_s},
    };
    for (const auto& [button, text] : cases) {
        button->click();
        EXPECT_EQ(dialogs.last().text, text) << button->objectName().toStdString();
    }
    // The choice is answered by the hook so that the option window cannot hold up the test. The
    // refusal must come with a valid choice as well.
    form->AskBatch = [] { return 1; };
    form->button_save->click();
    EXPECT_EQ(dialogs.last().text, u"没有学生资料,不可以删除、复制、移动学生"_s);
}

// "删除显示的全部学生数据" through the real option window: the verified student is refused and
// keeps its note, the others go, and the end message gives the true counts and the refusal.
TEST_F(StudentsWindowTest, DeletingTheListedStudentsRefusesAVerifiedOneAndCountsTruly)
{
    // The note belongs to the verified student. If the batch cleared the dependent rows before
    // checking the status, this note would be lost although the student stayed.
    exec(u"INSERT INTO ZW_STUDENTS_NOTE_TABLE (STUDENTS_RECORD_ID, STUDENTS_NOTE) VALUES ('S2','留下')"_s);
    auto form = open(records::FindChoice::AllData);
    selectFirstClass(*form);
    ASSERT_EQ(listed(*form), 2);
    // Index 4 is the deletion of the listed students. The callback and the yes answer are both
    // prepared first, because the click on the batch button runs through option, question and
    // deletion without returning.
    test::onceShown<TSelectItemQueryForm>([](TSelectItemQueryForm* choice) {
        choice->RadioGroup->SetItemIndex(4);
        choice->Button_ok->click();
    });
    dialogs.answerYes();
    form->button_save->click();
    // The whole list of texts is compared, so there is one question for the batch and one report
    // at its end, not one for each student. One of the two students is done, and the other is
    // named by number, name and reason.
    EXPECT_EQ(dialogs.texts(),
              (QStringList{u"学生资料删除时，学生的电子文件和学生考试成绩记录也同时被删除，是否开始删除 ?"_s,
                           u"已完成1个学生,未完成1个学生\r\n学号: 00002\r\n姓名: 李四\r\n状态为： “ 已审核 ”   的记录不能删除"_s}));
    EXPECT_EQ(rows(u"SELECT STUDENTS_RECORD_ID FROM ZW_STUDENTS_TABLE WHERE YEAR_CLASS_ID = '001001001'"_s),
              QStringList{u"S2"_s});
    EXPECT_EQ(rows(u"SELECT STUDENTS_NOTE FROM ZW_STUDENTS_NOTE_TABLE WHERE STUDENTS_RECORD_ID = 'S2'"_s),
              QStringList{u"留下"_s});
    // The list is reloaded after the batch and stands on the student that was refused.
    EXPECT_EQ(listed(*form), 1);
    EXPECT_EQ(form->Query->FieldByName(u"STUDENTS_RECORD_ID"_s)->AsString(), u"S2"_s);
}

// Each button is tried on a list that has a current student, so what is seen here is the window it
// opens or the right it lacks, not the empty-list refusal.
TEST_F(StudentsWindowTest, TheButtonsOpenTheirWindowsOnTheCurrentStudent)
{
    auto form = open(records::FindChoice::AllData);
    form->SpeedButton9->click();
    EXPECT_EQ(dialogs.last().text, u"该窗口不在本程序中"_s) << "without the score windows";
    TStudentsForm* scoresOf = nullptr;
    // The score windows plug in through this opener, and without one the button only says that the
    // window is not there. It is cleared right after the click because it writes to a local of
    // this test.
    StudentScoresOpener() = [&scoresOf](TStudentsForm& students) { scoresOf = &students; };
    form->SpeedButton9->click();
    StudentScoresOpener() = nullptr;
    EXPECT_EQ(scoresOf, form.get());
    QString teachersOf;
    test::whenShown<TSelectStudentsEmployeeForm>([&teachersOf](TSelectStudentsEmployeeForm* teachers) {
        teachersOf = teachers->windowTitle();
        teachers->close();
    });
    form->SpeedButton1->click();
    EXPECT_EQ(teachersOf, u"授课教师资料录入编辑窗口"_s);
    form->Button_OtherClick();
    EXPECT_EQ(dialogs.last().text, u"只有系统管理员才能设置"_s);
    // The rights row of the fixture grants no verify right, and the window shows that by disabling
    // the button instead of refusing on the click.
    EXPECT_FALSE(form->button_check->isEnabled()) << "no verify right";
}

// A double click on the grid opens the card on the current student, and on an empty list the
// card over no rows, where the class's first student can be added; the edit button does
// nothing there.
TEST_F(StudentsWindowTest, ADoubleClickOpensTheCardAlsoOnAnEmptyList)
{
    auto form = open(records::FindChoice::Cancelled);
    selectFirstClass(*form);
    ASSERT_EQ(listed(*form), 0);
    int cards = 0;
    bool emptyAndBrowsing = false;
    test::whenShown<TEditStudentsForm>([&](TEditStudentsForm* card) {
        ++cards;
        // Three things together make the card over no rows: nothing is listed, no insert has begun
        // on its own, and there is nothing to save yet.
        emptyAndBrowsing = card->EditDataSet->IsEmpty() && card->EditDataSet->State() == db::DataSetState::Browse &&
                           !card->button_save->isEnabled();
        card->close();
    });
    QTest::mouseDClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(cards, 1);
    EXPECT_TRUE(emptyAndBrowsing);
    EXPECT_TRUE(dialogs.boxTexts().isEmpty()) << dialogs.boxTexts().join(u"/"_s).toStdString();
    form->button_edit->click();
    // Lets pending events run before counting, so that a card opened with a delay would be noticed
    // too.
    QApplication::processEvents();
    EXPECT_EQ(cards, 1) << "the edit button opens no card on an empty list";

    // A second window with rows covers the other half of the rule. From here on the checks look at
    // this one, though the first is still open.
    auto listing = open(records::FindChoice::AllData);
    selectFirstClass(*listing);
    ASSERT_EQ(listed(*listing), 2);
    const QRect second = listing->DBGrid1->visualRect(listing->DBGrid1->model()->index(1, 1));
    QString shownId;
    test::whenShown<TEditStudentsForm>([&](TEditStudentsForm* card) {
        shownId = card->EditDataSet->FieldByName(u"STUDENTS_RECORD_ID"_s)->AsString();
        card->close();
    });
    // The single click makes the second row current before the double click opens the card, so the
    // card has to follow the row that was clicked, which is S2 and not the first one.
    QTest::mouseClick(listing->DBGrid1->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(listing->DBGrid1->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(shownId, u"S2"_s);
}

// A card minimised over the students window, opened from the main window, is no child window
// of the main window: its open-window list keeps the students window alone, shown. Restored, the
// card is still in its edit; saved and closed, it lets the students window and the program end.
TEST_F(StudentsWindowTest, AMinimisedCardIsNoChildOfTheMainWindowAndTheProgramStillEnds)
{
    TMainForm main(test::uniqueTitle());
    ASSERT_TRUE(main.Started());
    for (const auto& [formName, maker] : StudentWindowMakers())
        main.WindowMakers[formName] = maker;
    // A QPointer turns null when its window is deleted, so the check after the menu action would
    // catch a window that was closed again at once.
    QPointer<TStudentsForm> form;
    StudentsFormSetUp() = [&form](TStudentsForm& window) {
        form = &window;
        window.AskSchoolYear = [] { return std::optional(std::pair{u"001"_s, u"学年"_s}); };
        window.List().AskFind = [] { return records::FindChoice{records::FindChoice::AllData, {}, {}}; };
        window.List().AskSort = [](const QStringList&, const QStringList&) { return u"STUDENTS_ID"_s; };
    };
    main.Action(u"N100"_s)->trigger();
    ASSERT_TRUE(form);
    selectFirstClass(*form);
    // Gives the main window's open-window list as one text with the shown state of each entry.
    // Comparing whole texts notices an added entry, a missing one and a changed state alike.
    const auto listed = [&main] {
        QStringList entries;
        for (const TChildForm& entry : main.ZWMain->Entries())
            entries << entry.FormName + (entry.Shown ? u" shown"_s : u" hidden"_s);
        return entries.join(u", "_s).toStdString();
    };
    // Taken before the card is opened, as the state that minimising and restoring must leave
    // unchanged.
    const std::string students = listed();
    QStringList seen;
    test::whenShown<TEditStudentsForm>([&](TEditStudentsForm* card) {
        // Keys go where the focus is, as a user's do.
        const auto press = [card](Qt::Key key) {
            QTest::keyClick(card->focusWidget() ? card->focusWidget() : card, key);
        };
        // F6 puts the row into edit, which the later check for the editing state depends on.
        press(Qt::Key_F6);
        QWidget* phone = card->PlacedControl(u"STUDENTS_TEXT_FIELD4"_s);
        ASSERT_TRUE(phone);
        phone->setFocus();
        test::typeText(phone, u"13912345678"_s);
        // Each step in a later pass of the card's own modal loop, which the minimise must not end.
        card->showMinimized();
        // Each timer is tied to the card, so its step is dropped if the card is gone by then.
        // Nesting them puts the check after the minimise and the check after the restore into
        // separate passes of the event loop.
        QTimer::singleShot(0, card, [&, card, press] {
            EXPECT_EQ(listed(), students) << "minimised";
            card->showNormal();
            QTimer::singleShot(0, card, [&, card, press] {
                EXPECT_EQ(listed(), students) << "restored";
                // Recorded before the keys that save and close, since the row is no longer in edit
                // after them.
                seen << (form->Query->State() == db::DataSetState::Edit ? u"editing"_s : u"not editing"_s);
                press(Qt::Key_F8);
                press(Qt::Key_F12);
                // A card that refused to close would keep its modal loop, and with it this test,
                // waiting. Hiding it ends the loop, and the failure is already noted.
                if (card->isVisible()) {
                    ADD_FAILURE() << "the card stayed open";
                    card->hide();
                }
            });
        });
    }, false);
    QTest::mouseDClick(form->DBGrid1->viewport(), Qt::LeftButton, {},
                       form->DBGrid1->visualRect(form->DBGrid1->model()->index(0, 1)).center());
    // One entry also proves that the nested steps ran at all. Had the minimise ended the card's
    // loop, the list would be empty.
    EXPECT_EQ(seen, QStringList{u"editing"_s});
    EXPECT_EQ(rows(u"SELECT STUDENTS_TEXT_FIELD4 FROM ZW_STUDENTS_TABLE WHERE STUDENTS_RECORD_ID = 'S1'"_s),
              QStringList{u"13912345678"_s});
    EXPECT_TRUE(form->close());
    // Delivers the events still queued after the close, so that the main window's list is read
    // once it has caught up.
    QApplication::sendPostedEvents();
    EXPECT_EQ(listed(), "");
    SkipAutoBackup = true;
    main.show();
    EXPECT_TRUE(main.close());
    EXPECT_TRUE(dialogs.boxTexts().isEmpty()) << dialogs.boxTexts().join(u" / "_s).toStdString();
}

// "从选择的班级复制一个学生" gives the copy the time code alone as its record id (13 characters);
// "从选择的班级复制全部学生" gives each copy the running number behind it, from 0.
TEST_F(StudentsWindowTest, AOneStudentCopyHasNoRunningNumberACopyOfAllDoes)
{
    // The source class now has two students, S3 from the fixture and this one, so copying all of
    // it must give exactly two new rows.
    exec(u"INSERT INTO ZW_STUDENTS_TABLE (YEAR_CLASS_ID, STUDENTS_RECORD_ID, STUDENTS_ID, STUDENTS_NAME, STATUS) "
         "VALUES ('001001002', 'S5', '00005', '钱七', '未审核')"_s);
    auto form = open(records::FindChoice::AllData);
    selectFirstClass(*form);
    // Leaves out the two students the class had from the start, so the result is the copies alone.
    // Sorting by order number gives them in the order they were stored.
    const QString newIds = u"SELECT STUDENTS_RECORD_ID FROM ZW_STUDENTS_TABLE WHERE YEAR_CLASS_ID = '001001001' "
                           "AND STUDENTS_RECORD_ID NOT IN ('S1', 'S2') ORDER BY STUDENTS_ORDER_ID"_s;

    copyThroughTheWindows(*form, false, u"001001002"_s, u"S5"_s);
    const QStringList one = rows(newIds);
    ASSERT_EQ(one.size(), 1) << dialogs.texts().join(u"; "_s).toStdString();
    // The prefix E and twelve digits make the thirteen characters. A running number behind them
    // would break the match at the end of the pattern.
    EXPECT_TRUE(QRegularExpression(u"^E\\d{12}$"_s).match(one[0]).hasMatch()) << one[0].toStdString();
    EXPECT_EQ(rows(u"SELECT STUDENTS_NAME FROM ZW_STUDENTS_TABLE WHERE STUDENTS_RECORD_ID = '%1'"_s.arg(one[0])),
              QStringList{u"钱七"_s});
    EXPECT_TRUE(dialogs.boxTexts().isEmpty()) << dialogs.boxTexts().join(u"/"_s).toStdString();

    copyThroughTheWindows(*form, true, u"001001002"_s);
    QStringList all = rows(newIds);
    // The copy from the first round is still in the class and is taken out, which leaves the two
    // of this round.
    all.removeOne(one[0]);
    ASSERT_EQ(all.size(), 2) << dialogs.texts().join(u"; "_s).toStdString();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The index is put behind the twelve digits: the first copy has to end in 0 and the second
        // in 1, each fourteen characters long.
        EXPECT_TRUE(QRegularExpression(u"^E\\d{12}%1$"_s.arg(i)).match(all[i]).hasMatch()) << all[i].toStdString();
    }
    // Copying a class ends with a message, whereas the single copy above was made without one.
    EXPECT_EQ(dialogs.boxTexts().value(0), u"复制完成"_s);
}

// A copy made with the school year selected stays in its source's class and takes the next
// place of that class's series.
TEST_F(StudentsWindowTest, ACopyTakesTheNextOrderNumberOfTheClassItIsStoredIn)
{
    auto form = open(records::FindChoice::AllData);
    // The year is selected here, not a class, so the class of the copy can only come from the
    // student it is made from.
    ASSERT_EQ(form->SelectedNodeId, u"001"_s);
    ASSERT_TRUE(form->Query->Locate(u"STUDENTS_RECORD_ID"_s, u"S1"_s));
    bool copied = false;
    test::whenShown<records::RecordCardForm>([&](records::RecordCardForm* card) {
        QTest::mouseClick(card->findChild<QPushButton*>(u"Button_Copy"_s), Qt::LeftButton);
        ASSERT_EQ(card->EditDataSet->State(), db::DataSetState::Insert);
        card->EditDataSet->FieldByName(u"STUDENTS_ID"_s)->SetAsString(u"00009"_s);
        card->EditDataSet->FieldByName(u"STUDENTS_NAME"_s)->SetAsString(u"张三二"_s);
        card->button_save->click();
        // The row returns to browsing only when the save went through. A refused one would still
        // be in insert.
        copied = card->EditDataSet->State() == db::DataSetState::Browse;
        card->close();
    });
    form->DBGrid1DblClick();
    ASSERT_TRUE(copied) << dialogs.texts().join(u"; "_s).toStdString();
    // The class already has two students, so the copy gets 00003 behind the class code 001001001.
    EXPECT_EQ(rows(u"SELECT YEAR_CLASS_ID, STUDENTS_ORDER_ID FROM ZW_STUDENTS_TABLE WHERE STUDENTS_NAME = '张三二'"_s),
              QStringList{u"001001001|00100100100003"_s});
}

// A layout without the number's and the name's rows: the fixed edits still show and take them,
// so the card saves what they hold.
TEST_F(StudentsWindowTest, ALayoutWithoutNumberAndNameRowsStillSavesWhatTheFixedEditsHold)
{
    // The rows are removed before the window is opened, so the card is built without them from the
    // start.
    exec(u"DELETE FROM SYS_STUDENTS_FIELD_TABLE WHERE YEAR_CLASS_ID = '001' AND FIELD_NAME IN "
         "('STUDENTS_ID', 'STUDENTS_NAME')"_s);
    auto form = open(records::FindChoice::AllData);
    selectFirstClass(*form);
    ASSERT_EQ(form->SelectedNodeId, u"001001001"_s);
    QStringList refusals;
    test::whenShown<records::RecordCardForm>([&](records::RecordCardForm* card) {
        auto* number = card->findChild<QLineEdit*>(u"ZWDBEdit41"_s);
        auto* name = card->findChild<QLineEdit*>(u"ZWDBEdit5"_s);
        ASSERT_TRUE(number && name);
        EXPECT_TRUE(number->isVisible());
        card->button_save->click();
        // The texts are taken after the first save, while the number is still empty, so that the
        // later successful save cannot add to them.
        refusals = dialogs.texts();
        card->EditDataSet->FieldByName(u"STUDENTS_ID"_s)->SetAsString(u"00009"_s);
        card->EditDataSet->FieldByName(u"STUDENTS_NAME"_s)->SetAsString(u"新生"_s);
        // The value was written to the row and not typed, so seeing it in the edit proves that the
        // fixed edit is tied to the field even though the layout has no row for it.
        EXPECT_EQ(number->text(), u"00009"_s);
        card->button_save->click();
        // If the second save was refused too, the pending row is dropped so that the card can
        // close. The count at the end then reports the failure.
        if (card->EditDataSet->State() != db::DataSetState::Browse)
            card->EditDataSet->CancelRow();
        card->close();
    });
    form->button_add->click();
    EXPECT_EQ(refusals.value(0), u"必须输入学号"_s) << "the fixed edit's empty number is still refused";
    EXPECT_EQ(rows(u"SELECT STUDENTS_ID FROM ZW_STUDENTS_TABLE WHERE STUDENTS_NAME = '新生'"_s), QStringList{u"00009"_s})
        << dialogs.texts().join(u"; "_s).toStdString();
}

// The class note's document and picture buttons stay disabled while their list is open.
TEST_F(StudentsWindowTest, TheClassNotesListButtonsAreDisabledWhileTheirListIsOpen)
{
    auto form = open(records::FindChoice::AllData);
    ASSERT_TRUE(form->Query->Locate(u"STUDENTS_RECORD_ID"_s, u"S1"_s));
    QStringList seen;
    test::whenShown<TClassNoteForm>([&](TClassNoteForm* note) {
        for (QPushButton* button : {note->SpeedButton6, note->SpeedButton5}) {
            // Armed anew for each of the two buttons, and from inside the note window's callback,
            // as the list opens out of that window.
            test::whenShown<records::AttachmentListForm>([&](records::AttachmentListForm* list) {
                seen << u"%1 %2"_s.arg(button->objectName()).arg(button->isEnabled());
                list->close();
            });
            QTest::mouseClick(button, Qt::LeftButton);
            // Runs after the list has closed, so a button should appear in the record as 0 while
            // its list is open and as 1 afterwards. The expected texts follow that order for both.
            seen << u"%1 %2"_s.arg(button->objectName()).arg(button->isEnabled());
        }
        note->close();
    });
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(seen, (QStringList{u"SpeedButton6 0"_s, u"SpeedButton6 1"_s, u"SpeedButton5 0"_s, u"SpeedButton5 1"_s}));
}

// The copy window lists the chosen class on the students list's statement, draws unverified
// rows in their colours, restores its default columns on a right click, and its find dialog
// offers "全部数据" and the value lists of the student text columns.
TEST_F(StudentsWindowTest, TheCopyWindowMarksUnverifiedRowsRestoresItsLayoutAndPicksFindValues)
{
    // The find dialog offers its columns by their captions, so this column needs one before 民族 can
    // be chosen in it.
    StudentsFieldCaptions[u"STUDENTS_TEXT_FIELD2"_s] = u"民族"_s;
    // Measures a row's background from a picture of the grid, along one line through the middle of
    // the row and over the whole width.
    const auto rowColour = [](TSelectStudentsForm& window, int row) {
        window.DBGrid->viewport()->repaint();
        const QImage shot = window.DBGrid->viewport()->grab().toImage();
        // The row's most frequent colour: its background, whatever the text and lines over it.
        const int y = window.DBGrid->visualRect(window.DBGrid->model()->index(row, 1)).center().y();
        std::map<QRgb, int> counts;
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y)];
        return QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                      })->first);
    };
    QColor verifiedColour, unverifiedColour;
    bool allOffered = false;
    // The same student is shown once verified and once not, so its status is what differs between
    // the two measured colours.
    for (const char* status : {"已审核", "未审核"}) {
        exec(u"UPDATE ZW_STUDENTS_TABLE SET STATUS = '%1' WHERE STUDENTS_RECORD_ID = 'S2'"_s.arg(QString::fromUtf8(status)));
        TSelectStudentsForm window;
        window.SchoolYearId = u"001"_s;
        // Answers the class question, so the window goes straight on to its find dialog, which is
        // handled by the callback below.
        window.AskClass = [] { return std::optional<QString>(u"001001001"_s); };
        test::whenShown<TZWFindForm>([&](TZWFindForm* find) {
            find->ComboBox1->setCurrentText(u"民族"_s);
            find->DateEdit->DoButtonClick();
            allOffered = find->AllDataButton->isVisible();
            QTest::mouseClick(find->AllDataButton, Qt::LeftButton);
        });
        window.show();
        ASSERT_EQ(window.ListedIds(), (QStringList{u"S1"_s, u"S2"_s}));
        window.Query->First(); // the row sampled is not the current one
        (QString::fromUtf8(status) == u"已审核"_s ? verifiedColour : unverifiedColour) = rowColour(window, 1);
        if (QString::fromUtf8(status) == u"未审核"_s) {
            // Removes the message of the value list, which this pass has produced as well, so that
            // the comparison after the right click sees the two restore texts alone.
            dialogs.clear();
            dialogs.answerYes();
            QTest::mouseClick(window.DBGrid->viewport(), Qt::RightButton, {}, QPoint(5, 5));
            EXPECT_EQ(dialogs.texts(), (QStringList{u"是否恢复默认显示设置 ?"_s, u"请关闭窗口后再重新打开"_s})) << "asked once";
        } else {
            // No student has a value in this column, and the refusal that follows shows that the
            // dialog searched the column's values. It is also the only message of this pass.
            EXPECT_EQ(dialogs.texts(), QStringList{u"不能找到符合查找条件的民族"_s}) << "the value list was asked";
        }
        window.close();
    }
    EXPECT_TRUE(allOffered);
    EXPECT_EQ(unverifiedColour, ui::fromBgr(0xF2FED8));
    EXPECT_NE(verifiedColour, unverifiedColour);
}

// A right click on the list offers the default columns once.
TEST_F(StudentsWindowTest, ARightClickAsksOnceToRestoreTheDefaultColumns)
{
    auto form = open(records::FindChoice::AllData);
    dialogs.clear();
    // After a no, the question must be the only text. The request to reopen the window belongs to
    // the yes answer.
    dialogs.answerNo();
    QTest::mouseClick(form->DBGrid1->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(dialogs.texts(), QStringList{u"是否恢复默认显示设置 ?"_s});
}

TEST_F(StudentsWindowTest, AClassTakesNoChildAndAVerifiedStudentIsLocked)
{
    // With the right granted, the refusal below comes from the limit of three levels and not from
    // a missing right.
    exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT) VALUES ('U1', 1, 3, '是')"_s);
    auto form = open(records::FindChoice::AllData);
    selectFirstClass(*form);
    ASSERT_EQ(form->SelectedNodeId, u"001001001"_s);
    form->MenuItem1->trigger();
    EXPECT_EQ(dialogs.last().text, ThreeLevelsOnly);
    ASSERT_TRUE(form->Query->Locate(u"STUDENTS_RECORD_ID"_s, u"S2"_s));
    // The verified student's card opens to be looked at; only editing it is refused.
    bool opened = false;
    test::whenShown<records::RecordCardForm>([&](records::RecordCardForm* card) {
        opened = true;
        EXPECT_EQ(card->EditDataSet->FieldByName(u"STUDENTS_RECORD_ID"_s)->AsString(), u"S2"_s);
        EXPECT_EQ(card->EditDataSet->State(), db::DataSetState::Browse);
        // F6 asks for the edit, and the row has to stay browsed. The single message at the end of
        // the test belongs to this key and not to the opening of the card.
        QTest::keyClick(card, Qt::Key_F6);
        EXPECT_EQ(card->EditDataSet->State(), db::DataSetState::Browse);
        card->close();
    });
    // Drops the message about the tree levels, so that the final comparison sees what the card
    // alone produced.
    dialogs.clear();
    form->button_edit->click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(dialogs.texts(), QStringList{u"状态为： “ 已审核 ”  的记录不能编辑"_s});
}

// A verified student takes a photo through its card, opened from the window: the photo button's
// load choice stores the file and its extension and leaves the row verified and browsed.
TEST_F(StudentsWindowTest, AVerifiedStudentTakesAPhotoThroughItsCard)
{
    const QString chosen = photoFile(u"face.Jpeg"_s, 40);
    auto form = open(records::FindChoice::AllData);
    selectFirstClass(*form);
    EXPECT_TRUE(loadPhotoThroughCard(*form, u"S2"_s, chosen));
    EXPECT_TRUE(dialogs.boxTexts().isEmpty()) << dialogs.boxTexts().join(u"/"_s).toStdString();
    // Joining with || gives NULL as soon as one part is NULL, so a missing extension could not
    // pass. The extension is stored in upper case: face.Jpeg leaves .JPEG.
    EXPECT_EQ(rows(u"SELECT STUDENTS_PICTURE || '|' || STATUS FROM ZW_STUDENTS_TABLE WHERE STUDENTS_RECORD_ID = 'S2'"_s),
              QStringList{u".JPEG|已审核"_s});
    QFile photo(attachments::StoredPath(u"S2"_s));
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QImage::fromData(photo.readAll(), "JPEG").isNull());
    // The photo is first written under a second name beside the final one. After a successful
    // store that copy must be gone.
    EXPECT_FALSE(QFile::exists(attachments::StoredPath(u"S2"_s) + u".new"_s));
    // The window's own row shows the new extension too, without the list being reopened by the
    // test.
    EXPECT_EQ(form->Query->FieldByName(u"STUDENTS_PICTURE"_s)->AsString(), u".JPEG"_s);
}

// A photo the storage refuses (the photo folder read-only or full, the database read-only) is
// told in one error box that names the chosen file and why; the student keeps no photo.
TEST_F(StudentsWindowTest, ARefusedPhotoIsToldInOneBoxNamingTheFile)
{
    auto form = open(records::FindChoice::AllData);
    selectFirstClass(*form);
    for (const test::PhotoRefusal& refusal : test::PhotoRefusals) {
        SCOPED_TRACE(refusal.Name);
        const QString chosen = photoFile(u"face.jpg"_s, refusal.PhotoSide);
        // Lives for one round of the loop. The chosen picture is written before it is created, so
        // the refusal hits the storing of the photo and not the making of the test's file.
        const test::RefusedPhotoStorage refused(refusal, *records::StudentPhoto().Kind, database());
        // Some refusals need a small disk that cannot be set up on every machine. Such a round is
        // noted in the test's record and skipped, not failed.
        if (!refused.ready()) {
            RecordProperty(refusal.Name, "no small disk here: not run");
            continue;
        }
        dialogs.clear();
        EXPECT_FALSE(loadPhotoThroughCard(*form, u"S1"_s, chosen));
        EXPECT_EQ(dialogs.boxTexts(), QStringList{refused.told(chosen)});
        EXPECT_EQ(dialogs.last().caption, u"错误信息"_s);
        // The column stays NULL in each round, so the next refusal starts again from a student
        // without a photo.
        EXPECT_EQ(rows(u"SELECT STUDENTS_PICTURE FROM ZW_STUDENTS_TABLE WHERE STUDENTS_RECORD_ID = 'S1'"_s),
                  QStringList{u"NULL"_s});
        EXPECT_EQ(QDir(refused.photoFolder()).entryList(QDir::Files), QStringList{});
    }
}

// A replaced photo whose old file cannot be put aside (a folder holds that name): the card's photo
// button says so naming the chosen file, the row keeps its extension, the folder its old photo,
// and no staged copy is left.
TEST_F(StudentsWindowTest, AFailedRenameOfTheStoredPhotoIsToldAndKeepsTheOldOne)
{
    auto form = open(records::FindChoice::AllData);
    selectFirstClass(*form);
    // A first photo is stored normally, because the fault tried here arises only when there is an
    // old file to put aside.
    ASSERT_TRUE(loadPhotoThroughCard(*form, u"S1"_s, photoFile(u"face.jpg"_s, 40)));
    const QString stored = attachments::StoredPath(u"S1"_s);
    const QByteArray before = test::fileBytes(stored);
    const QStringList extension =
        rows(u"SELECT STUDENTS_PICTURE FROM ZW_STUDENTS_TABLE WHERE STUDENTS_RECORD_ID = 'S1'"_s);
    // The folder takes the name the old photo would be moved to, and it holds another folder. A
    // directory that is not empty can neither be removed as a file nor replaced by a rename.
    ASSERT_TRUE(QDir().mkpath(stored + u".old/inside"_s));
    // Another picture size makes the new file differ from the old one, so comparing the bytes
    // would notice a replacement.
    const QString chosen = photoFile(u"other.jpg"_s, 30);
    dialogs.clear();
    // The returned value is not used: the card may go on showing the earlier photo, so it says
    // nothing about this load.
    loadPhotoThroughCard(*form, u"S1"_s, chosen);
    ASSERT_EQ(dialogs.boxTexts().size(), 1) << dialogs.boxTexts().join(u" / "_s).toStdString();
    EXPECT_TRUE(dialogs.boxTexts().front().startsWith(u"照片文件转存过程发生错误"_s));
    EXPECT_TRUE(dialogs.boxTexts().front().contains(chosen)) << dialogs.boxTexts().front().toStdString();
    EXPECT_EQ(rows(u"SELECT STUDENTS_PICTURE FROM ZW_STUDENTS_TABLE WHERE STUDENTS_RECORD_ID = 'S1'"_s), extension);
    EXPECT_EQ(test::fileBytes(stored), before);
    EXPECT_FALSE(QFile::exists(attachments::StagedPath(stored)));
    EXPECT_EQ(form->Query->FieldByName(u"STUDENTS_PICTURE"_s)->AsString(), extension.value(0));
}

// "打印单个学生登记表": the photo prints from the three picture kinds only; another extension
// prints without photo and without a word, its file never looked for, while a picture's
// missing file is told and the list itself printed.
struct RegistrationPhoto {
    const char* Name;
    const char* Extension;
    const char* File; // the stored file's format; null: no file, "" a file not a picture
    // Whether the print window must be given the buffered copy of the row, QyPrint, as its data.
    bool Buffered;
    // Whether that buffered row must carry the bytes of a photo.
    bool Photo;
    // The text of the message boxes joined together, empty when nothing may be said.
    const char* Told;
};

// The GIF case puts a file that is no picture in place, so an attempt to load it would be noticed.
// The PNG and the last JPEG case both lack the file and differ in the extension, which decides
// whether that is told.
const RegistrationPhoto RegistrationPhotos[] = {
    {"png without file", ".PNG", nullptr, true, false, ""},
    {"gif over a file", ".GIF", "", true, false, ""},
    {"jpeg", ".JPG", "JPEG", true, true, ""},
    {"jpeg without file", ".JPG", nullptr, false, false, "图形文件装载过程发生错误"},
};

TEST_F(StudentsWindowTest, TheRegistrationCardPrintsOnlyAPicturesPhoto)
{
    auto form = open(records::FindChoice::AllData);
    selectFirstClass(*form);
    for (const RegistrationPhoto& photo : RegistrationPhotos) {
        SCOPED_TRACE(photo.Name);
        const QString path = attachments::StoredPath(u"S1"_s);
        // Clears the file of the round before, since the cases share one student and one path.
        QFile::remove(path);
        // Three cases hang on the pointer: a format name writes a real picture, an empty text
        // writes plain text, and null leaves the path without a file.
        if (photo.File && *photo.File) {
            test::writeNoisyPhoto(path, 20);
        } else if (photo.File) {
            ASSERT_TRUE(test::writeFile(path, "not a picture"));
        }
        exec(u"UPDATE ZW_STUDENTS_TABLE SET STUDENTS_PICTURE = '%1' WHERE STUDENTS_RECORD_ID = 'S1'"_s.arg(
            QString::fromLatin1(photo.Extension)));
        form->List().Reopen();
        ASSERT_TRUE(form->Query->Locate(u"STUDENTS_RECORD_ID"_s, u"S1"_s));
        test::onceShown<TSelectItemQueryForm>([](TSelectItemQueryForm* choice) {
            EXPECT_EQ(choice->windowTitle(), u"打印选择窗口"_s);
            choice->RadioGroup->SetItemIndex(1);
            choice->Button_ok->click();
        });
        bool buffered = false, withPhoto = false;
        // Nothing is printed: the hook looks at what the print window was given and returns. The
        // photo is read only when the buffered row is in use, as the && stops before it otherwise.
        form->ShowPrint = [&](TSelectPrintTableForm& window) {
            buffered = window.BookmarkDataSet == form->QyPrint;
            withPhoto = buffered && !form->QyPrint->FieldByName(u"STUDENTS_PHOTO"_s)->AsBytes().isEmpty();
        };
        dialogs.clear();
        form->button_print->click();
        EXPECT_EQ(buffered, photo.Buffered);
        EXPECT_EQ(withPhoto, photo.Photo);
        EXPECT_EQ(dialogs.boxTexts().join(u"/"_s), QString::fromUtf8(photo.Told));
    }
}

// "从选择的班级移动全部学生" chosen in the real option window, the class picker then closed by its
// frame: nothing moves and nothing is reported.
TEST_F(StudentsWindowTest, ClosingTheClassPickerOfAMoveMovesNobody)
{
    auto form = open(records::FindChoice::AllData);
    choose(*form, u"001001001"_s);
    ASSERT_EQ(form->SelectedNodeId, u"001001001"_s);
    // EDIT_NAME can be NULL, and joining it bare would turn the whole text into NULL and hide a
    // change. A move would show in the class code or in this editor's name.
    const QStringList before = rows(u"SELECT STUDENTS_RECORD_ID || YEAR_CLASS_ID || COALESCE(EDIT_NAME, '') FROM "
                                    "ZW_STUDENTS_TABLE ORDER BY 1"_s);
    // Two steps below the root is a grade and three steps is a class. Closing the picker must
    // count as no choice even with a class, a valid target, highlighted.
    for (const int depth : {2, 3}) {
        SCOPED_TRACE(depth);
        bool pickerShown = false;
        test::onceShown<TSelectItemQueryForm>([](TSelectItemQueryForm* choice) {
            choice->RadioGroup->SetItemIndex(0);
            choice->Button_ok->click();
        });
        test::onceShown<TSelectStudentsYearClassForm>([&pickerShown, depth](TSelectStudentsYearClassForm* picker) {
            pickerShown = true;
            QTreeWidgetItem* at = picker->ZWTreeView->topLevelItem(0);
            // Goes down through the last child of each node, expanding the node before its
            // children are read.
            for (int level = 0; level < depth; ++level) {
                at->setExpanded(true);
                at = at->child(at->childCount() - 1);
            }
            picker->ZWTreeView->setCurrentItem(at);
            picker->close();
        });
        dialogs.clear();
        form->button_save->click();
        EXPECT_TRUE(pickerShown);
        // The callbacks answer the option window and the picker, so any call recorded here would
        // be a message or question about a move that did not happen.
        EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join(u"; "_s).toStdString();
        EXPECT_EQ(rows(u"SELECT STUDENTS_RECORD_ID || YEAR_CLASS_ID || COALESCE(EDIT_NAME, '') FROM "
                       "ZW_STUDENTS_TABLE ORDER BY 1"_s),
                  before);
    }
}

// Copying a class's students onto a disk that fills up: the batch stops once with the full
// disk's text and the true count; exactly the copies it counts are stored, each with its photo
// file in place, and no photo file is left of a copy that was undone.
TEST_F(StudentsWindowTest, ACopyOntoAFullDiskStoresExactlyTheCountedCopiesWithTheirPhotos)
{
    QStringList sources;
    // One transaction holds the 3000 inserts, which is far quicker than committing each, and it
    // has to be committed before the page count is read.
    db::Transaction filling(database());
    for (int i = 0; i < 3000; ++i) {
        const QString id = u"P%1"_s.arg(i, 4, 10, QChar(u'0'));
        exec(u"INSERT INTO ZW_STUDENTS_TABLE (YEAR_CLASS_ID, STUDENTS_RECORD_ID, STUDENTS_ID, STUDENTS_NAME, STATUS, "
             "STUDENTS_PICTURE, STUDENTS_TEXT_FIELD1) VALUES ('001001002', '%1', '%2', '学生%2', '未审核', '.JPG', '%3')"_s
                 .arg(id, QString::number(10000 + i), QString(25, u'备')));
        // Each row names the extension .JPG, but only one in ten gets a file, 300 of the 3000. The
        // copies will thus be of both kinds, with a photo and without.
        if (i % 10 == 0)
            storeFile(id);
        sources << id;
    }
    filling.commit();
    const int pages = rows(u"PRAGMA page_count"_s).value(0).toInt();
    // SQLite reports a full database once this limit is reached, so the batch gets room for 100
    // more pages and then fails, with no real disk to fill.
    database().exec(u"PRAGMA max_page_count = %1"_s.arg(pages + 100));
    auto form = open(records::FindChoice::AllData);
    test::SelectCodeNode(*form->ZWTreeView, u"001001001"_s);
    ASSERT_EQ(form->SelectedNodeId, u"001001001"_s);
    form->AskBatch = [] { return 3; };
    form->PickCopySource = [&](bool all, const QString&) {
        EXPECT_TRUE(all);
        return std::optional<QStringList>(sources);
    };
    dialogs.clear();
    form->button_save->click();
    // The limit is lifted straight after the batch, so that what follows works on a database that
    // can grow again.
    database().exec(u"PRAGMA max_page_count = 1000000"_s);

    const QStringList copies = rows(u"SELECT STUDENTS_RECORD_ID || '|' || COALESCE(STUDENTS_PICTURE, '') FROM "
                                    "ZW_STUDENTS_TABLE WHERE YEAR_CLASS_ID = '001001001' AND STUDENTS_RECORD_ID "
                                    "NOT IN ('S1', 'S2')"_s);
    ASSERT_EQ(dialogs.boxTexts().size(), 1) << dialogs.boxTexts().join(u"/"_s).toStdString();
    const QString text = dialogs.boxTexts().front();
    EXPECT_TRUE(text.startsWith(db::storageErrorText(db::DiskFull))) << text.toStdString();
    // The expected counts are worked out from the rows really stored, so a copy that was counted
    // and then rolled back, or stored and not counted, would break the match.
    EXPECT_TRUE(text.contains(u"已完成%1个学生,未完成%2个学生"_s.arg(copies.size()).arg(3000 - copies.size())))
        << text.toStdString();
    // Both bounds are needed: the limit has to strike in the middle of the batch, not before its
    // first copy and not after its last.
    EXPECT_GT(copies.size(), 0);
    EXPECT_LT(copies.size(), 3000);
    int photos = 0;
    for (const QString& copy : copies) {
        const QString id = copy.section(u'|', 0, 0);
        const bool named = !copy.section(u'|', 1).isEmpty();
        // The row and the folder must agree both ways: a copy that names an extension has its
        // file, and one that names none has no file.
        EXPECT_EQ(stored(id), named) << id.toStdString();
        photos += named;
    }
    // Without at least one copied photo the loop above would have compared nothing but rows
    // without files.
    EXPECT_GT(photos, 0);
    // Every photo file in the folder belongs to a row.
    const QStringList ids = rows(u"SELECT STUDENTS_RECORD_ID FROM ZW_STUDENTS_TABLE"_s);
    // Stored files carry the record id as their name, so a file whose name is no id in the table
    // was left over from a copy that was undone.
    for (const QString& file : QDir(installed.dataFileFolder()).entryList(QDir::Files))
        EXPECT_TRUE(ids.contains(file)) << file.toStdString();
}

// A copy of a class whose photos go to a photo folder that fills up or is read-only: the first
// photo it cannot write ends the copy with the storage's text and the true counts, as a full
// database does, not with a message for every student left; each counted copy has its photo
// file, and no partial file is left.
struct PhotoFolderFault {
    const char* Name;
    // Options for mounting the small disk, its size among them.
    QByteArray Disk;
    // The disk is made read-only after the source photos were written to it, as they could not be
    // put there later.
    bool ReadOnly;
};

// Four source photos of 12000 bytes take 48000 of the 65536 bytes, which leaves room for one copy
// but not for four. The second disk has space enough, so there the missing write permission is the
// cause.
const PhotoFolderFault PhotoFolderFaults[] = {
    {"full photo folder", "size=64k", false},
    {"read-only photo folder", "size=1m", true},
};

TEST_F(StudentsWindowTest, APhotoFolderThatRefusesTheCopysPhotosEndsTheCopyOnce)
{
    for (const PhotoFolderFault& fault : PhotoFolderFaults) {
        SCOPED_TRACE(fault.Name);
        test::SmallDisk disk(fault.Disk);
        if (!disk.mounted()) {
            RecordProperty(fault.Name, "no small disk here: not run");
            continue;
        }
        const QString programFolder = ProgramDir;
        // Puts the program folder back on any way out of the round, including a failed ASSERT or
        // the skip of what follows. It is declared after the disk and therefore destroyed before
        // it, so the folder no longer points there when the disk goes.
        struct Back {
            const QString& folder;
            ~Back() { ProgramDir = folder; }
        } back{programFolder};
        ProgramDir = disk.folder();
        ASSERT_TRUE(QDir().mkpath(attachments::Folder()));
        // Clears what the round before left: the source class is emptied, and the copies go
        // because their ids do not have the form of an S and one more character. S1 and S2 stay.
        exec(u"DELETE FROM ZW_STUDENTS_TABLE WHERE YEAR_CLASS_ID = '001001002' OR STUDENTS_RECORD_ID NOT LIKE 'S_'"_s);
        QStringList sources;
        for (int i = 0; i < 4; ++i) {
            const QString id = u"P%1"_s.arg(i);
            exec(u"INSERT INTO ZW_STUDENTS_TABLE (YEAR_CLASS_ID, STUDENTS_RECORD_ID, STUDENTS_ID, STUDENTS_NAME, "
                 "STATUS, STUDENTS_PICTURE) VALUES ('001001002', '%1', '1000%2', '学生%2', '未审核', '.JPG')"_s
                     .arg(id)
                     .arg(i));
            // Needs the program folder set above, since the path is formed from it. The content is
            // no picture, as copying moves bytes and does not load them.
            ASSERT_TRUE(test::writeFile(attachments::StoredPath(id), QByteArray(12000, char('a' + i))));
            sources << id;
        }
        if (fault.ReadOnly) {
            ASSERT_TRUE(disk.remountReadOnly());
        }
        auto form = open(records::FindChoice::AllData);
        selectFirstClass(*form);
        dialogs.clear();
        copyThroughTheWindows(*form, true, u"001001002"_s);

        const QStringList copies = rows(u"SELECT STUDENTS_RECORD_ID FROM ZW_STUDENTS_TABLE WHERE YEAR_CLASS_ID = "
                                        "'001001001' AND STUDENTS_RECORD_ID NOT IN ('S1', 'S2')"_s);
        ASSERT_EQ(dialogs.boxTexts().size(), 1) << dialogs.boxTexts().join(u"/"_s).toStdString();
        const QString text = dialogs.boxTexts().front();
        // The two faults are told differently: a read-only folder by its path and a hint to check
        // permission and space, a full one by the text used for a full database.
        const QString storage = fault.ReadOnly ? u"文件夹 "_s + QDir(attachments::Folder()).absolutePath() +
                                                     u" 不能写入,请检查它的写入权限和磁盘空间"_s
                                               : db::storageErrorText(db::DiskFull);
        EXPECT_TRUE(text.startsWith(storage + u"\r\n"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"已完成%1个学生,未完成%2个学生"_s.arg(copies.size()).arg(4 - copies.size())))
            << text.toStdString();
        // This is the wording for a single student's photo that fails. It must not appear here,
        // because the fault lies with the storage and would hit the remaining students as well.
        EXPECT_FALSE(text.contains(u"该学生的照片复制过程发生错误"_s)) << text.toStdString();
        EXPECT_LT(copies.size(), 4);
        if (fault.ReadOnly)
            EXPECT_TRUE(copies.isEmpty());
        else
            EXPECT_GT(copies.size(), 0) << "what fitted was copied";
        for (const QString& copy : copies)
            EXPECT_TRUE(stored(copy)) << copy.toStdString();
        QStringList files = QDir(attachments::Folder()).entryList(QDir::Files);
        // Takes the sources and the counted copies out of the listing, so what remains would be a
        // file that belongs to neither, such as one written halfway.
        for (const QString& id : sources + copies)
            files.removeOne(id);
        EXPECT_EQ(files, QStringList{}) << "no partial file";
    }
}

// A source photo that cannot be read (its name holds a folder) is told for its student, and
// the copy goes on with the others.
TEST_F(StudentsWindowTest, AnUnreadableSourcePhotoIsToldForItsStudentAndTheCopyGoesOn)
{
    exec(u"UPDATE ZW_STUDENTS_TABLE SET STUDENTS_PICTURE = '.JPG' WHERE STUDENTS_RECORD_ID = 'S3'"_s);
    // A folder stands at the path where the photo should be, so opening it as a file fails while
    // its neighbours can still be read.
    ASSERT_TRUE(QDir().mkpath(attachments::StoredPath(u"S3"_s)));
    exec(u"INSERT INTO ZW_STUDENTS_TABLE (YEAR_CLASS_ID, STUDENTS_RECORD_ID, STUDENTS_ID, STUDENTS_NAME, STATUS, "
         "STUDENTS_PICTURE) VALUES ('001001002', 'S5', '00005', '钱七', '未审核', '.JPG')"_s);
    storeFile(u"S5"_s);
    auto form = open(records::FindChoice::AllData);
    selectFirstClass(*form);
    dialogs.clear();
    copyThroughTheWindows(*form, true, u"001001002"_s);
    // The photo fault is counted against 王五 alone, and the batch reaches its end: one of the two
    // students of the class is done.
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"已完成1个学生,未完成1个学生\r\n学号: 00003\r\n姓名: 王五\r\n"
                                              "该学生的照片复制过程发生错误"_s});
    const QStringList copies = rows(u"SELECT STUDENTS_RECORD_ID || '|' || STUDENTS_NAME FROM ZW_STUDENTS_TABLE WHERE "
                                    "YEAR_CLASS_ID = '001001001' AND STUDENTS_RECORD_ID NOT IN ('S1', 'S2')"_s);
    // The student whose photo failed leaves no row in the target class, so the copy is not kept
    // without its photo.
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies[0].endsWith(u"|钱七"_s));
    EXPECT_TRUE(stored(copies[0].section(u'|', 0, 0)));
}

// The students window's import onto a disk that is full: the run says so once in place of the
// done text, and what it reports stored is what the table holds.
TEST_F(StudentsWindowTest, AnImportOntoAFullDiskSaysSoAndStoresWhatItReports)
{
    const QString path = installed.scratchPath(u"学生.xlsx"_s);
    test::writeNumberedWorkbook(path, u"学号"_s, u"姓名"_s, 300, 20000, 2);
    // The import finds its columns by this stored assignment for the school year, so it is written
    // before the window starts reading the workbook.
    records::ColumnMap({{u"STUDENTS_ID"_s, u"学号"_s}, {u"STUDENTS_NAME"_s, u"姓名"_s}})
        .Replace(database(), records::StudentImport(), u"001"_s);
    exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT) VALUES ('U1', 1, 3, '是')"_s);
    auto form = open(records::FindChoice::AllData);
    test::SelectCodeNode(*form->ZWTreeView, u"001001001"_s);
    ASSERT_EQ(form->SelectedNodeId, u"001001001"_s);
    // In this window the import is started by button_cancel. The helper is handed the click, so
    // that it can run it once the database is full.
    const auto result = test::importOntoFullDisk(database(), dialogs, path, 1, [&] { form->button_cancel->click(); });
    // The imported names begin with 满, which sets them apart from the students already there.
    // Their number in the table is held against what the run reported.
    test::expectEndedByTheFullDisk(result, count(u"ZW_STUDENTS_TABLE"_s, u"STUDENTS_NAME LIKE '满%'"_s).toInt(),
                                   dialogs.boxTexts().last());
}

// Walks through the reasons for a refusal before the deletion that succeeds: students in the class
// first, then child nodes, then an empty class with a note attached.
TEST_F(StudentsWindowTest, DeletingANodeRefusesStudentsAsksAndTakesItsData)
{
    exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT) VALUES ('U1', 1, 3, '是')"_s);
    // This class has no students and no children, so it is the one node here that may go.
    exec(u"INSERT INTO ZW_YEAR_CLASS_TABLE (YEAR_CLASS_ID, PRIOR_ID, YEAR_CLASS_NAME, ORDER_ID) VALUES "
         "('001001003','001001','三班',3)"_s);
    exec(u"INSERT INTO ZW_CLASS_NOTE_TABLE (YEAR_CLASS_ID, CLASS_NOTE) VALUES ('001001003','旧附注')"_s);
    auto form = open(records::FindChoice::AllData);
    choose(*form, u"001001002"_s);
    form->MenuItem3->trigger();
    EXPECT_EQ(dialogs.last().text, u"该学年班级(节点)还有学生资料,不能删除"_s);
    choose(*form, u"001001"_s);
    form->MenuItem3->trigger();
    EXPECT_EQ(dialogs.last().text, u"请先删除该学年班级(节点)的下级学年班级(节点)"_s);
    choose(*form, u"001001003"_s);
    // The yes is queued just before the third attempt, as the two refusals come without a
    // question.
    dialogs.answerYes();
    form->MenuItem3->trigger();
    EXPECT_EQ(dialogs.last().text, u"是否删除学年班级：三班 ?"_s);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_YEAR_CLASS_TABLE WHERE YEAR_CLASS_ID = '001001003'"_s), QStringList{u"0"_s});
    // The class note goes together with its class. It was the one note in the table, so the table
    // is now empty.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_CLASS_NOTE_TABLE"_s), QStringList{u"0"_s});
    EXPECT_EQ(form->ZWTreeView->FindNodeByID(u"001001003"_s), nullptr);
}

} // namespace

namespace {

class StudentNoteTest : public test::StudentFixture {};

TEST_F(StudentNoteTest, WithoutTheAddRightTheNoteIsOnlyShownAndStepsThroughTheStudents)
{
    // Declared before the note window, which keeps a pointer to it, and so destroyed after it.
    TZWQuery students;
    students.SetDatabaseName(db::MainDatabaseName);
    // The join supplies CLASS_NAME, which the note window's caption line shows in front of the
    // student's name.
    students.SQL() = QStringList{u"SELECT A.*, B.YEAR_CLASS_NAME AS CLASS_NAME FROM ZW_STUDENTS_TABLE A, "
                                 "ZW_YEAR_CLASS_TABLE B WHERE A.YEAR_CLASS_ID = B.YEAR_CLASS_ID ORDER BY 2"_s};
    students.Open();
    exec(u"INSERT INTO ZW_STUDENTS_NOTE_TABLE (STUDENTS_RECORD_ID, STUDENTS_NOTE) VALUES ('S1','好学生')"_s);
    TSetStudentsNoteForm note;
    // The owner is set before the window is shown, because the window takes its student and note
    // from it when it appears.
    note.OwnerDataSet = &students;
    note.show();
    EXPECT_FALSE(note.button_edit->isVisible());
    EXPECT_FALSE(note.button_save->isVisible());
    // With the edit and save buttons hidden, the close button has moved to this place.
    EXPECT_EQ(note.button_close->x(), 342);
    EXPECT_EQ(note.Label24->Caption(), u"一班  张三"_s);
    EXPECT_EQ(note.ZWDBMemo1->toPlainText(), u"好学生"_s);
    note.button1_next->click();
    EXPECT_EQ(note.Label24->Caption(), u"一班  李四"_s);
    // The second student has no note, so the memo must be cleared on the step and not keep the
    // text of the first.
    EXPECT_TRUE(note.ZWDBMemo1->toPlainText().isEmpty());
    note.button1_last->click();
    // Stepping on from the last student gives a message and does not start again at the first.
    note.button1_next->click();
    EXPECT_EQ(dialogs.last().text, u"已到最后一个纪录"_s);
    note.close();
}

} // namespace
