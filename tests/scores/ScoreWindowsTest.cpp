// The score windows as a user meets them: the opener's refusals, the seeded columns, the card's
// term rule, the delete with everything that hangs on a score, the steps through the students,
// and one run from the students window's opener through two terms of scores, a document, and a
// layout change that gives the list a new column.
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "framework/data/ZWStateUnit.h"
#include "platform/db/Field.h"
#include "framework/data/SelectEditFormUnit.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "records/attachments/AttachmentEditForm.h"
#include "scores/EditStudentsSubjectFormUnit.h"
#include "scores/ScoreTotals.h"
#include "scores/SelectStudentsSubjectFieldFormUnit.h"
#include "scores/SelectStudentsSubjectFileFormUnit.h"
#include "scores/SelectStudentsSubjectFormUnit.h"
#include "scores/SelectStudentsSubjectPictureFormUnit.h"
#include "scores/SetStudentsSubjectFieldFormUnit.h"
#include "scores/SetStudentsSubjectNoteFormUnit.h"
#include "support/Minimise.h"
#include "support/WhenShown.h"
#include "ScoreWindowsFixture.h"

using namespace Qt::StringLiterals;

namespace {

// Drives the windows with clicks and keys, then compares what is stored, shown and said. A window
// that a click will open is handled by a callback given to whenShown before that click, and the
// checks after the click run once the callback has closed the window; callbacks nest where one
// window opens another. Messages collect in dialogs, and answers are queued there beforehand. This
// constant is the seeded secondary list: the average and total stand before the note, and the four
// stamps come last.
const QStringList SecondaryColumns{u"学期"_s, u"语文"_s, u"数学"_s, u"英语"_s, u"物理"_s, u"化学"_s, u"政治"_s,
                                   u"地理"_s, u"历史"_s, u"生物"_s, u"音乐"_s, u"体育"_s, u"美术"_s, u"微机"_s,
                                   u"平均分"_s, u"总分"_s, u"备注"_s, u"修改人员"_s, u"修改日期"_s, u"建档人员"_s,
                                   u"建档日期"_s};

// A missing edit is reported under its name and returned as null, so callers rely on the name
// being right.
QLineEdit* edit(QWidget* card, const QString& name)
{
    auto* found = card->findChild<QLineEdit*>(name);
    EXPECT_TRUE(found) << name.toStdString();
    return found;
}

// Selecting everything first makes the keys replace the old text. The text then stays in the
// focused box, possibly not yet written to the record, which is the state the term test depends
// on.
void typeInto(QWidget* card, const QString& name, const QString& text)
{
    QLineEdit* box = edit(card, name);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Focus moves, and bound edits write their text, only in the active window.
void activate(QWidget* window)
{
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// Types a term and scores into a new row (the card opened to add has one) and saves.
void enterScores(TEditStudentsSubjectForm* card, const QString& term, const QStringList& values)
{
    activate(card);
    // After a save the record is back in Browse, so a second call has to press add; pressing it on
    // the first call would be one row too many.
    if (card->EditDataSet->State() != db::DataSetState::Insert)
        card->Button_add->click();
    typeInto(card, u"ZWDBComboEdit_SUBJECT_YEAR_FIELD"_s, term);
    // Values count from 0 and fields from 1: {"90", "85.5"} goes to SUBJECT_NUMBER_FIELD1 and
    // SUBJECT_NUMBER_FIELD2.
    for (int n = 0; n < values.size(); ++n)
        typeInto(card, u"ZWDBEdit_SUBJECT_NUMBER_FIELD"_s + QString::number(n + 1), values[n]);
    // The last value typed is still in the focused box at this point, so the save has to pick it
    // up from there.
    card->button_save->click();
}

// Waits for the clock to reach another whole second, which takes at most about one second. Waiting
// through qWait keeps the event loop running meanwhile.
void nextSecond()
{
    const QDateTime start = QDateTime::currentDateTime();
    while (QDateTime::currentDateTime().toSecsSinceEpoch() == start.toSecsSinceEpoch())
        QTest::qWait(20);
}

class ScoreWindowsTest : public ScoreWindowsFixture {};

TEST_F(ScoreWindowsTest, TheOpenerRefusesAnEmptyStudentsListAndAUserWithoutTheRight)
{
    students->CloseQuery();
    // The condition 0 is false for every row, so the query is open but empty.
    students->SQL() = QStringList{u"SELECT * FROM ZW_STUDENTS_TABLE WHERE 0"_s};
    students->OpenQuery();
    ShowStudentScores(owner.get(), *students);
    EXPECT_EQ(dialogs.texts(), QStringList{u"没有学生资料,不能有学生考试成绩资料"_s});
    // Without the clear the second expectation would also see the first message.
    dialogs.clear();
    students->CloseQuery();
    students->SQL() = QStringList{u"SELECT * FROM ZW_STUDENTS_TABLE ORDER BY STUDENTS_RECORD_ID"_s};
    students->OpenQuery();
    // The fourth value is the browse right; taking away that one alone is enough for a refusal.
    grantRights(u"'是', '是', '是', '否', '是', '是', '是'"_s);
    ShowStudentScores(owner.get(), *students);
    EXPECT_EQ(dialogs.texts(), QStringList{u"您没有在程序\"学生成绩录入编辑\"中的权限"_s});
}

TEST_F(ScoreWindowsTest, ASchoolYearWithoutLayoutIsSeededOnceAndListsItsColumns)
{
    showList();
    // The year had no layout, so showing the window has seeded it and built the columns from it.
    EXPECT_EQ(shownColumns(), SecondaryColumns);
    EXPECT_EQ(list->Label24->text(), u"一班  张三"_s);
    const QStringList rows = test::rowTexts(database(), u"SELECT COUNT(*) FROM SYS_STUDENTS_SUBJECT_FIELD_TABLE "
                                                        "WHERE YEAR_CLASS_ID = '001'"_s);
    EXPECT_EQ(rows, QStringList{u"15"_s});
    // The second showing finds the year's rows and adds none. The count after it has no year
    // condition, so rows written for another year would show up too.
    list.reset();
    showList();
    EXPECT_EQ(test::rowTexts(database(), u"SELECT COUNT(*) FROM SYS_STUDENTS_SUBJECT_FIELD_TABLE"_s), QStringList{u"15"_s});
}

// Without a note row 平均分 and 总分 follow the sixth layout column, or the last of a shorter
// layout.
TEST_F(ScoreWindowsTest, WithoutANoteTheAverageAndTotalFollowTheSixthColumn)
{
    const QStringList stamps{u"修改人员"_s, u"修改日期"_s, u"建档人员"_s, u"建档日期"_s};
    // Each removed text is a WHERE condition applied to the seeded layout. Without the note, the
    // sixth column is 化学 and the two figures follow it; with only orders 1 to 3 left, they follow
    // 数学.
    const struct {
        const char* removed;
        QStringList columns;
    } cases[] = {
        {"FIELD_NAME = 'SUBJECT_TEXT_NOTE'",
         QStringList{u"学期"_s, u"语文"_s, u"数学"_s, u"英语"_s, u"物理"_s, u"化学"_s, u"平均分"_s, u"总分"_s,
                     u"政治"_s, u"地理"_s, u"历史"_s, u"生物"_s, u"音乐"_s, u"体育"_s, u"美术"_s, u"微机"_s}
             + stamps},
        {"FIELD_ORDER > 3", QStringList{u"学期"_s, u"语文"_s, u"数学"_s, u"平均分"_s, u"总分"_s} + stamps},
    };
    for (const auto& [removed, columns] : cases) {
        list.reset();
        database().exec(u"DELETE FROM SYS_STUDENTS_SUBJECT_FIELD_TABLE"_s);
        // The layout is seeded and then cut down before the window opens. An empty table would
        // make the window seed the full layout itself.
        ASSERT_TRUE(scores::SeedScoreLayout(database(), u"001"_s));
        database().exec(u"DELETE FROM SYS_STUDENTS_SUBJECT_FIELD_TABLE WHERE "_s + QString::fromLatin1(removed));
        showList();
        EXPECT_EQ(shownColumns(), columns) << removed;
    }
}

TEST_F(ScoreWindowsTest, AnEmptyListRefusesEditCommentDocumentsAndPictures)
{
    // The student has no scores, so no click opens a window and no callback is registered; four
    // clicks give four messages in the same order.
    showList();
    list->button_edit->click();
    list->Button_Note->click();
    list->button_File->click();
    list->button_Picture->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{u"没有学生成绩记录"_s, u"没有学生考试记录,不能有学生考试评语资料"_s,
                                            u"没有学生考试成绩记录,不能有相关电子文档"_s,
                                            u"没有学生考试成绩记录,不能有相关图片资料"_s}));
}

// The term typed into the focused edit counts, though the edit has not yet written it.
TEST_F(ScoreWindowsTest, TheCardRequiresATermAndTakesOneJustTyped)
{
    showList();
    test::whenShown<TEditStudentsSubjectForm>([this](TEditStudentsSubjectForm* card) {
        activate(card);
        // The card opens with the focus on the term, the one field it insists on.
        EXPECT_EQ(card->focusWidget(), edit(card, u"ZWDBComboEdit_SUBJECT_YEAR_FIELD"_s));
        typeInto(card, u"ZWDBEdit_SUBJECT_NUMBER_FIELD1"_s, u"90"_s);
        // Two spaces count as no term.
        typeInto(card, u"ZWDBComboEdit_SUBJECT_YEAR_FIELD"_s, u"  "_s);
        card->button_save->click();
        EXPECT_EQ(dialogs.texts(), QStringList{u"学期字段必须输入"_s});
        // The refusal leaves the new row open with the score already typed, so the user only has
        // to add the term.
        EXPECT_EQ(list->Query->State(), db::DataSetState::Insert);
        typeInto(card, u"ZWDBComboEdit_SUBJECT_YEAR_FIELD"_s, u"2024-1"_s);
        card->button_save->click();
        EXPECT_EQ(list->Query->State(), db::DataSetState::Browse);
        grab(card, u"score_card"_s);
        card->close();
    });
    list->button_add->click();
    // One subject of thirteen is filled: 90 / 13 = 6.92…, stored as 6.9. The last column compares
    // the stored creation date with today and gives 1 when they agree.
    EXPECT_EQ(scores(u"1"_s, u"SUBJECT_NUMBER_FIELD1, SUBJECT_NUMBER_SUM_FIELD, SUBJECT_NUMBER_AVG_FIELD, "
                             "CREATE_NAME, CREATE_DATE = '"_s + TodayText + u"'"_s),
              QStringList{u"2024-1|90.0|90.0|6.9|王|1"_s});
}

// A score added on the card: once the card closes the list's documents and pictures open
// again for the row it shows, without another row being clicked.
TEST_F(ScoreWindowsTest, DocumentsAndPicturesAreEnabledAgainWhenTheCardCloses)
{
    showList();
    // The buttons are checked with this right held, so a disabled button below cannot be put down
    // to a missing right.
    ASSERT_TRUE(list->Rights.CurrencyRight);
    test::whenShown<TEditStudentsSubjectForm>([this](TEditStudentsSubjectForm* card) {
        activate(card);
        typeInto(card, u"ZWDBComboEdit_SUBJECT_YEAR_FIELD"_s, u"2024-1"_s);
        card->button_save->click();
        card->close();
    });
    // The click returns only after the card has closed, so what follows sees the list as the user
    // gets it back.
    list->button_add->click();
    ASSERT_FALSE(list->Query->IsEmpty());
    EXPECT_TRUE(list->button_File->isEnabled());
    EXPECT_TRUE(list->button_Picture->isEnabled());
}

// 89.05 over the seeded layout's thirteen subjects is 6.85 exactly: the card's average is the
// clerk's 6.9, where the double's quotient (6.8499…) would give 6.8.
TEST_F(ScoreWindowsTest, TheAverageIsTheDecimalQuotientRoundedHalfAwayFromZero)
{
    showList();
    test::whenShown<TEditStudentsSubjectForm>([this](TEditStudentsSubjectForm* card) {
        activate(card);
        typeInto(card, u"ZWDBComboEdit_SUBJECT_YEAR_FIELD"_s, u"2024-1"_s);
        // Only this subject is filled; the other twelve still count in the divisor.
        typeInto(card, u"ZWDBEdit_SUBJECT_NUMBER_FIELD1"_s, u"89.05"_s);
        card->button_save->click();
        card->close();
    });
    list->button_add->click();
    EXPECT_EQ(scores(u"1"_s, u"SUBJECT_NUMBER_SUM_FIELD, SUBJECT_NUMBER_AVG_FIELD"_s), QStringList{u"2024-1|89.05|6.9"_s});
}

// The rules hold the date of the window's showing; the stamps take the date of the write.
TEST_F(ScoreWindowsTest, StampsCarryTheDateOfTheWriteNotOfTheShowing)
{
    showList();
    // Showing the window has filled in these rules. Setting their date back imitates a window left
    // open since an earlier day.
    for (std::size_t i = 0; i < list->Query->InsertData().size(); ++i)
        if (list->Query->InsertData()[i].FieldName == u"CREATE_DATE"_s)
            list->Query->InsertData()[i].Value = u"2000-01-01"_s;
    // The same for the edit rules, except that values other than the date are written back
    // unchanged.
    for (std::size_t i = 0; i < list->Query->EditData().size(); ++i)
        list->Query->EditData()[i].Value = list->Query->EditData()[i].FieldName == u"EDIT_DATE"_s
                                               ? u"2000-01-01"_s
                                               : list->Query->EditData()[i].Value;
    test::whenShown<TEditStudentsSubjectForm>([](TEditStudentsSubjectForm* card) {
        enterScores(card, u"2024-1"_s, {u"90"_s});
        // The first save inserts and sets CREATE_DATE; a second save through edit is needed to set
        // EDIT_DATE.
        card->button_edit->click();
        typeInto(card, u"ZWDBEdit_SUBJECT_NUMBER_FIELD2"_s, u"70"_s);
        card->button_save->click();
        card->close();
    });
    list->button_add->click();
    // The sum is 90 + 70 = 160.0, and both dates must be today's. A stamp taken from the rules
    // would read 2000-01-01.
    EXPECT_EQ(scores(u"1"_s, u"SUBJECT_NUMBER_SUM_FIELD, CREATE_DATE, EDIT_DATE"_s),
              QStringList{u"2024-1|160.0|"_s + TodayText + u"|"_s + TodayText});
}

// The print hands the master-detail template list over a one-row master: the student, the
// current record and its comment; the master is gone once the print window closes.
TEST_F(ScoreWindowsTest, ThePrintHasOneMasterRowWithTheStudentTheRecordAndItsComment)
{
    // The record and its comment are stored before the list opens, so the list stands on S1 when
    // the print button is clicked.
    database().exec("INSERT INTO ZW_STUDENTS_SUBJECT_TABLE (SUBJECT_RECORD_ID, STUDENTS_RECORD_ID, SUBJECT_YEAR_FIELD, "
                    "SUBJECT_NUMBER_FIELD1) VALUES ('S1', '1', '2024-1', 95)");
    database().exec("INSERT INTO ZW_STUDENTS_SUBJECT_NOTE_TABLE (SUBJECT_RECORD_ID, SUBJECT_NOTE) VALUES ('S1', '优秀')");
    showList();
    test::whenShown<TSelectPrintTableForm>([this](TSelectPrintTableForm* window) {
        EXPECT_EQ(window->PrintIndex, u"SelectStudentsSubjectForm"_s);
        // The fatal check guards the fixed positions 3 and 4: the comment's entry is followed by
        // the first layout column, which is marked as a detail field.
        ASSERT_GE(window->MasterDetailFields.size(), 5u);
        EXPECT_EQ(window->MasterDetailFields[3].Caption, u"考试评语"_s);
        EXPECT_EQ(window->MasterDetailFields[4].Caption, u"学期"_s);
        EXPECT_TRUE(window->MasterDetailFields[4].DetailField);
        // The master can only be inspected in here, while the print window is open; after the
        // click it is closed and its table is empty.
        ASSERT_TRUE(list->QyPrint->Active());
        EXPECT_EQ(list->QyPrint->RecordCount(), 1);
        // The columns cover each source of the row: the student, the looked-up class name, the
        // score record and its comment.
        for (const char* column : {"STUDENTS_NAME", "CLASS_NAME", "SUBJECT_YEAR_FIELD", "SUBJECT_NUMBER_FIELD1", "SUBJECT_NOTE"})
            EXPECT_FALSE(list->QyPrint->FieldByName(QString::fromLatin1(column))->AsString().isEmpty()) << column;
        EXPECT_EQ(list->QyPrint->FieldByName(u"SUBJECT_NOTE"_s)->AsString(), u"优秀"_s);
        window->close();
    });
    list->Button_Print->click();
    EXPECT_FALSE(list->QyPrint->Active());
    EXPECT_EQ(test::rowTexts(database(), u"SELECT COUNT(*) FROM ZW_STUDENTS_SUBJECT_PRINT_TABLE"_s), QStringList{u"0"_s});
}

// Enter in the third text opens its value list (cancelled: the focus stays); in the first
// it moves on without a list.
TEST_F(ScoreWindowsTest, EnterOpensTheValueListOfTheThirdTextButNotOfTheFirst)
{
    showList();
    // The two text fields are written after showList has seeded the year; a row written earlier
    // would have stopped the seeding and left the card without the term and the subjects.
    const records::FieldDefinitions layout(database(), records::ScoreCatalogue(), u"001"_s);
    layout.Write({u"SUBJECT_TEXT_FIELD1"_s, u"监考"_s, u"String"_s, u"50"_s, u"20"_s, u"DT"_s, u"否"_s, u"20"_s, {}});
    layout.Write({u"SUBJECT_TEXT_FIELD3"_s, u"考场"_s, u"String"_s, u"50"_s, u"20"_s, u"DT"_s, u"否"_s, u"21"_s, {}});
    // The window read the layout when it was shown, so the query is reopened to bring in the two
    // new rows.
    list->QyFieldName->CloseQuery();
    list->QyFieldName->OpenQuery();
    test::whenShown<TEditStudentsSubjectForm>([](TEditStudentsSubjectForm* card) {
        activate(card);
        int lists = 0;
        // Presses Enter in the named edit, rejects the value list if one opens, and returns the
        // widget that has the focus afterwards.
        const auto pressEnter = [&](const QString& name) {
            // The timer is set before the key because an opened list can hold keyClick until it
            // closes; the timer then fires inside the list's own event loop and rejects it.
            QTimer::singleShot(0, [&] {
                if (auto* shown = test::shownWindow<TSelectEditForm>()) {
                    ++lists;
                    shown->reject();
                }
            });
            QLineEdit* text = edit(card, name);
            text->setFocus();
            QTest::keyClick(text, Qt::Key_Return);
            // If no list opened, the timer is still pending. It has to run here, before the
            // references it captured go out of scope and before the next press.
            QCoreApplication::processEvents();
            return card->focusWidget();
        };
        // The first text passes the focus on and opens nothing; the third keeps it after its list
        // is rejected, and the count goes from 0 to 1.
        EXPECT_NE(pressEnter(u"ZWDBComboEdit_SUBJECT_TEXT_FIELD1"_s), edit(card, u"ZWDBComboEdit_SUBJECT_TEXT_FIELD1"_s));
        EXPECT_EQ(lists, 0);
        EXPECT_EQ(pressEnter(u"ZWDBComboEdit_SUBJECT_TEXT_FIELD3"_s), edit(card, u"ZWDBComboEdit_SUBJECT_TEXT_FIELD3"_s));
        EXPECT_EQ(lists, 1);
        // Cancelling drops the new row, so the card closes without a term having been entered.
        card->button_cancel->click();
        card->close();
    });
    list->button_add->click();
}

// "编辑[F6]" makes the comment row; the steps move the score list and show that record's comment.
TEST_F(ScoreWindowsTest, TheCommentIsMadeOnItsFirstEditAndFollowsTheSteps)
{
    // S1 starts without a comment row and S2 with one, so the test covers both making a comment
    // and showing a stored one.
    database().exec("INSERT INTO ZW_STUDENTS_SUBJECT_TABLE (SUBJECT_RECORD_ID, STUDENTS_RECORD_ID, SUBJECT_YEAR_FIELD) "
                    "VALUES ('S1', '1', '2024-1'), ('S2', '1', '2024-2')");
    database().exec("INSERT INTO ZW_STUDENTS_SUBJECT_NOTE_TABLE (SUBJECT_RECORD_ID, SUBJECT_NOTE) VALUES ('S2', '进步')");
    showList();
    test::whenShown<TSetStudentsSubjectNoteForm>([](TSetStudentsSubjectNoteForm* note) {
        activate(note);
        EXPECT_EQ(note->Label24->Caption(), u"一班  张三  2024-1"_s);
        EXPECT_TRUE(note->ZWDBMemo1->toPlainText().isEmpty());
        // Starting the edit makes the missing comment row, which the save then fills with the
        // typed text.
        note->button_edit->click();
        note->ZWDBMemo1->setFocus();
        QTest::keyClicks(note->ZWDBMemo1, u"good"_s);
        note->button_save->click();
        // The step goes from S1 to S2, so the caption changes its term and the memo changes its
        // text together.
        note->button1_next->click();
        EXPECT_EQ(note->Label24->Caption(), u"一班  张三  2024-2"_s);
        EXPECT_EQ(note->ZWDBMemo1->toPlainText(), u"进步"_s);
        grab(note, u"score_comment"_s);
        note->close();
    });
    list->Button_Note->click();
    EXPECT_EQ(test::rowTexts(database(), u"SELECT SUBJECT_RECORD_ID, SUBJECT_NOTE FROM ZW_STUDENTS_SUBJECT_NOTE_TABLE "
                                         "ORDER BY 1"_s),
              (QStringList{u"S1|good"_s, u"S2|进步"_s}));
    // The comment window moved the list's own query, so the list stays on S2 after the window
    // closes.
    EXPECT_EQ(list->Query->FieldByName(u"SUBJECT_RECORD_ID"_s)->AsString(), u"S2"_s);
}

// A document whose file choice is cancelled leaves no row behind.
TEST_F(ScoreWindowsTest, ACancelledFileChoiceLeavesNoDocumentRow)
{
    database().exec("INSERT INTO ZW_STUDENTS_SUBJECT_TABLE (SUBJECT_RECORD_ID, STUDENTS_RECORD_ID, SUBJECT_YEAR_FIELD) "
                    "VALUES ('S1', '1', '2024-1')");
    showList();
    test::whenShown<TSelectStudentsSubjectFileForm>([this](TSelectStudentsSubjectFileForm* documents) {
        test::whenShown<TAttachmentEditForm>([this](TAttachmentEditForm* editor) {
            // An empty path stands for a file choice the user cancelled; it is queued before
            // ChooseFile asks for it.
            dialogs.answerPath(QString());
            editor->ChooseFile();
            editor->button_cancel->click();
            editor->close();
        });
        documents->button_add->click();
        // The count in the window shows that the list dropped the row; the count after the click
        // shows that the table has none either.
        EXPECT_EQ(documents->Query->RecordCount(), 0);
        documents->close();
    });
    list->button_File->click();
    EXPECT_EQ(test::rowTexts(database(), u"SELECT COUNT(*) FROM ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE"_s),
              QStringList{u"0"_s});
}

// The score's documents and pictures: the lists 790 wide and 460 high with their buttons
// centred, the editors they open naming the student and the term whose file they hold.
TEST_F(ScoreWindowsTest, TheEditorsNameTheStudentAndTheTermOfTheScore)
{
    database().exec("INSERT INTO ZW_STUDENTS_SUBJECT_TABLE (SUBJECT_RECORD_ID, STUDENTS_RECORD_ID, SUBJECT_YEAR_FIELD) "
                    "VALUES ('S1', '1', '2024-1')");
    showList();
    QStringList titles;
    // Serves both lists through their common base class: it checks the list's size and button
    // positions, opens the editor by its add button and notes the editor's caption.
    const auto throughEditor = [&](records::AttachmentListForm* attachments, int editorHeight) {
        EXPECT_EQ(attachments->size(), QSize(790, 460));
        EXPECT_EQ(attachments->button_add->x(), 125) << "the buttons centred under the grid";
        EXPECT_EQ(attachments->button1_first->x(), 239);
        test::whenShown<TAttachmentEditForm>([&](TAttachmentEditForm* editor) {
            titles << editor->Label24->text();
            EXPECT_EQ(editor->size(), QSize(807, editorHeight));
            // The height 177 belongs to the document editor, so the picture editor's run takes no
            // screenshot.
            if (editorHeight == 177)
                grab(editor, u"score_document_editor"_s);
            QTest::keyClick(editor->ZWDBEdit1, Qt::Key_F9);
            editor->close();
        });
        // The callback for the editor is already waiting, so this click returns once the editor is
        // closed and the list can be closed next.
        QTest::mouseClick(attachments->button_add, Qt::LeftButton);
        attachments->close();
    };
    // The document editor is 177 high and the picture editor 185; the rest of the checks are the
    // same for both.
    test::whenShown<TSelectStudentsSubjectFileForm>([&](auto* documents) { throughEditor(documents, 177); });
    QTest::mouseClick(list->button_File, Qt::LeftButton);
    test::whenShown<TSelectStudentsSubjectPictureForm>([&](auto* pictures) { throughEditor(pictures, 185); });
    QTest::mouseClick(list->button_Picture, Qt::LeftButton);
    // One title from each editor, in the order the lists were opened. Fewer than two would mean
    // that an editor never appeared.
    EXPECT_EQ(titles, (QStringList{u"一班  张三  2024-1"_s, u"一班  张三  2024-1"_s}));
}

// Without the add right the pictures are only viewed; with it a file that is no picture is refused.
TEST_F(ScoreWindowsTest, PicturesAreOnlyViewedWithoutTheAddRightAndMustBePictures)
{
    database().exec("INSERT INTO ZW_STUDENTS_SUBJECT_TABLE (SUBJECT_RECORD_ID, STUDENTS_RECORD_ID, SUBJECT_YEAR_FIELD) "
                    "VALUES ('S1', '1', '2024-1')");
    showList();
    // Set after showList, which grants the right itself.
    list->Rights.AddRight = false;
    test::whenShown<TSelectStudentsSubjectPictureForm>([](TSelectStudentsSubjectPictureForm* pictures) {
        // Without the right the window has its viewing title, hides add and delete, and closes the
        // gap by moving the two buttons that remain.
        EXPECT_EQ(pictures->windowTitle(), u"学生成绩图片保存浏览窗口"_s);
        EXPECT_FALSE(pictures->button_add->isVisible());
        EXPECT_FALSE(pictures->button_delete->isVisible());
        EXPECT_EQ(pictures->button_find->x(), 315);
        EXPECT_EQ(pictures->button_close->x(), 391);
        pictures->close();
    });
    list->button_Picture->click();
    list->Rights.AddRight = true;
    // The content is plain text in a .txt file, which the editor must refuse as a picture.
    const QString text = scratchFile(u"notes.txt"_s, "not a picture");
    test::whenShown<TSelectStudentsSubjectPictureForm>([&](TSelectStudentsSubjectPictureForm* pictures) {
        test::whenShown<TAttachmentEditForm>([&](TAttachmentEditForm* editor) {
            dialogs.answerPath(text);
            editor->ChooseFile();
            editor->button_cancel->click();
            editor->close();
        });
        pictures->button_add->click();
        pictures->close();
    });
    list->button_Picture->click();
    // Exactly one message box is expected over both passes, so the viewing pass must have shown
    // none.
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"图片格式必须是: BMP 、JPG 或 JPEG 格式"_s});
    EXPECT_EQ(test::rowTexts(database(), u"SELECT COUNT(*) FROM ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE"_s),
              QStringList{u"0"_s});
}

// The seeded secondary layout on the card: the term picked on slot 1, subject n on slot n + 1,
// the note line pulled up under the last used row and widened.
TEST_F(ScoreWindowsTest, TheCardPlacesTheSeededLayoutSlotBySlot)
{
    showList();
    test::whenShown<TEditStudentsSubjectForm>([](TEditStudentsSubjectForm* card) {
        // The left edges of the four slots in a row.
        const int lefts[] = {63, 264, 465, 666};
        // Turns a slot counted from 1 into its rectangle, four to a row and 20 apart in height.
        // Slot 5 has index 4, so it is first in the second row at (63, 30); slot 14 has index 13,
        // second in the fourth row at (264, 70).
        const auto at = [&](int slot, int width = 135) {
            return QRect(lefts[(slot - 1) % 4], 10 + 20 * ((slot - 1) / 4), width, 20);
        };
        EXPECT_EQ(card->PlacedControl(u"SUBJECT_YEAR_FIELD"_s)->objectName(), u"ZWDBComboEdit_SUBJECT_YEAR_FIELD"_s);
        EXPECT_EQ(card->PlacedControl(u"SUBJECT_YEAR_FIELD"_s)->geometry(), at(1));
        // The term takes slot 1, so the thirteen subjects fill slots 2 to 14.
        for (int n = 1; n <= 13; ++n) {
            SCOPED_TRACE(n);
            QWidget* score = card->PlacedControl(u"SUBJECT_NUMBER_FIELD"_s + QString::number(n));
            ASSERT_TRUE(score);
            EXPECT_EQ(score->objectName(), u"ZWDBEdit_SUBJECT_NUMBER_FIELD"_s + QString::number(n));
            EXPECT_EQ(score->geometry(), at(n + 1));
        }
        EXPECT_EQ(card->SlotLabel(5)->text(), u"物理"_s);
        EXPECT_EQ(card->SlotLabel(14)->text(), u"微机"_s);
        EXPECT_FALSE(card->SlotLabel(15)->isVisible());
        // The last used row is at y 70, so the note goes to y 90. Its width of 738 reaches 63 +
        // 738 = 801, the right edge of the fourth slot at 666 + 135.
        EXPECT_EQ(card->PlacedControl(u"SUBJECT_TEXT_NOTE"_s)->geometry(), QRect(63, 90, 738, 20));
        // A field that is not in the layout has no control on the card, and the lookup gives null.
        EXPECT_EQ(card->PlacedControl(u"SUBJECT_NUMBER_FIELD14"_s), nullptr);
        card->close();
    });
    // The card is opened here through the double-click handler of a list without scores.
    list->DBGridDblClick();
}

// A delete takes the comment, the documents and the pictures with their files; a failing step
// keeps every row and every file.
TEST_F(ScoreWindowsTest, DeletingAScoreTakesItsCommentDocumentsAndPicturesInOneTransaction)
{
    database().exec("INSERT INTO ZW_STUDENTS_SUBJECT_TABLE (SUBJECT_RECORD_ID, STUDENTS_RECORD_ID, SUBJECT_YEAR_FIELD) "
                    "VALUES ('S1', '1', '2024-1'), ('S2', '1', '2024-2')");
    // SA2 has neither a title nor a stored file, so the delete also has to manage a document row
    // with nothing on disk.
    database().exec("INSERT INTO ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE (FILE_RECORD_ID, SUBJECT_RECORD_ID, "
                    "FILE_TITLE_NAME, FILE_ORDER) VALUES ('SA1', 'S1', 'a.pdf', 1), ('SA2', 'S1', '', 2), "
                    "('SA3', 'S2', 'c.pdf', 1)");
    database().exec("INSERT INTO ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, SUBJECT_RECORD_ID, "
                    "PICTURE_TITLE_NAME, PICTURE_ORDER) VALUES ('SX1', 'S1', 'p.jpg', 1)");
    database().exec("INSERT INTO ZW_STUDENTS_SUBJECT_NOTE_TABLE (SUBJECT_RECORD_ID, SUBJECT_NOTE) VALUES ('S1', '好')");
    const QString stored = scratchFile(u"stored"_s, "x");
    // Stored files are named after their record id, so the folder's listing can be compared
    // directly with the rows.
    for (const char* id : {"SA1", "SA3", "SX1"})
        ASSERT_TRUE(QFile::copy(stored, installed.dataFileFolder() + u"/"_s + QString::fromLatin1(id)));
    // Lists what is left in the four tables as one sorted list. The letter tells the table: F for
    // documents, P for pictures, N for comments and S for scores.
    const auto rowsLeft = [this] {
        return test::rowTexts(database(), u"SELECT 'F', FILE_RECORD_ID FROM ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE "
                                          "UNION ALL SELECT 'P', PICTURE_RECORD_ID FROM "
                                          "ZW_STUDENTS_SUBJECT_MASTER_PICTURE_TABLE UNION ALL SELECT 'N', "
                                          "SUBJECT_RECORD_ID FROM ZW_STUDENTS_SUBJECT_NOTE_TABLE UNION ALL SELECT 'S', "
                                          "SUBJECT_RECORD_ID FROM ZW_STUDENTS_SUBJECT_TABLE ORDER BY 1, 2"_s);
    };
    const QStringList before = rowsLeft();
    showList();
    ASSERT_TRUE(list->Query->Locate(u"SUBJECT_RECORD_ID"_s, u"S1"_s));
    // The trigger makes just the comment's delete fail, so rows deleted earlier in the same
    // transaction would have to come back.
    database().exec("CREATE TRIGGER refuse BEFORE DELETE ON ZW_STUDENTS_SUBJECT_NOTE_TABLE "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The answer is queued first because the question appears while the click is being handled.
    dialogs.answerYes();
    list->button_delete->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{u"请确认是否删除 ?"_s, u"该学生成绩的考试评语删除过程发生错误"_s}));
    EXPECT_EQ(rowsLeft(), before);
    // The files are still there after the failure. A file removed before the database had accepted
    // the delete could not be brought back by a rollback.
    EXPECT_EQ(QDir(installed.dataFileFolder()).entryList(QDir::Files), (QStringList{u"SA1"_s, u"SA3"_s, u"SX1"_s}));
    EXPECT_EQ(list->Query->RecordCount(), 2);

    database().exec("DROP TRIGGER refuse");
    dialogs.clear();
    // The record is located again before the second attempt, so the delete does not depend on
    // where the failed one left the list.
    ASSERT_TRUE(list->Query->Locate(u"SUBJECT_RECORD_ID"_s, u"S1"_s));
    dialogs.answerYes();
    list->button_delete->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"请确认是否删除 ?"_s});
    // Everything of S1 is gone, and S2 with its document SA3 is untouched, both in the tables and
    // in the folder.
    EXPECT_EQ(rowsLeft(), (QStringList{u"F|SA3"_s, u"S|S2"_s}));
    EXPECT_EQ(QDir(installed.dataFileFolder()).entryList(QDir::Files), QStringList{u"SA3"_s});
    EXPECT_EQ(list->Query->RecordCount(), 1);
}

TEST_F(ScoreWindowsTest, TheStepsMoveTheStudentsListAndSayWhenTheEndIsReached)
{
    // The students have one, two and no scores, so each step can be told by the row count as well
    // as by the name.
    database().exec("INSERT INTO ZW_STUDENTS_SUBJECT_TABLE (SUBJECT_RECORD_ID, STUDENTS_RECORD_ID, SUBJECT_YEAR_FIELD) "
                    "VALUES ('S1', '1', '2024-1'), ('S2', '2', '2024-1'), ('S3', '2', '2024-2')");
    showList();
    EXPECT_EQ(list->Query->RecordCount(), 1);
    list->button1_next->click();
    EXPECT_EQ(list->Label24->text(), u"一班  李四"_s);
    EXPECT_EQ(list->Query->RecordCount(), 2);
    // The first step goes from the second student back to the first; the second has nowhere to go
    // and gives the message. After last, the step forward does the same at the other end.
    list->button1_prior->click();
    list->button1_prior->click();
    list->button1_last->click();
    list->button1_next->click();
    EXPECT_EQ(list->Label24->text(), u"三班  王五"_s);
    EXPECT_EQ(dialogs.texts(), (QStringList{u"已到第一个纪录"_s, u"已到最后一个纪录"_s}));
    // The layout read at show stays, also for a student of another school year.
    EXPECT_EQ(shownColumns(), SecondaryColumns);
}

TEST_F(ScoreWindowsTest, OnlyAnAdministratorSetsTheLayout)
{
    // Set before the list is shown, so that the button is already hidden in the window the test
    // gets.
    IsAdministrator = false;
    showList();
    EXPECT_FALSE(list->button_Ok->isVisible());
    // F3 reaches the hidden button's handler, which tells why.
    QTest::keyClick(list.get(), Qt::Key_F3);
    EXPECT_EQ(dialogs.texts(), QStringList{u"只有系统管理员才能设置"_s});
}

// A slot dialog closed without saving is no change: the list keeps every user's columns.
TEST_F(ScoreWindowsTest, ACancelledSlotDialogRebuildsNothing)
{
    // A stored column of another user serves as the marker: a saved layout change clears such
    // rows, and a cancelled dialog must not.
    database().exec("INSERT INTO SYS_SELECT_STUDENTS_SUBJECT_TABLE VALUES ('U02', 'SelectStudentsSubjectForm', "
                    "'DBGrid', 'SUBJECT_NUMBER_FIELD1', 80, 3)");
    showList();
    test::whenShown<TSetStudentsSubjectFieldForm>([](TSetStudentsSubjectFieldForm* designer) {
        test::whenShown<TSelectStudentsSubjectFieldForm>([](TSelectStudentsSubjectFieldForm* dialog) {
            // The caption is typed before the dialog is closed, so there is an entry that has to
            // be thrown away.
            dialog->ZWEdit1->setText(u"书法"_s);
            dialog->Button_CloseClick();
        });
        designer->SpeedButtons[14]->click();
        designer->close();
    });
    // Opens the designer, whose callback opens the slot dialog in turn; both are closed when this
    // returns.
    list->button_Ok->click();
    EXPECT_EQ(test::rowTexts(database(), u"SELECT COUNT(*) FROM SYS_SELECT_STUDENTS_SUBJECT_TABLE WHERE USE_ID = 'U02'"_s),
              QStringList{u"1"_s});
    EXPECT_EQ(shownColumns(), SecondaryColumns);
}

// Minimised and restored, the designer and its slot dialog stand as they were: the caption typed
// into the dialog, the slot saved in the designer; both then close through their buttons.
TEST_F(ScoreWindowsTest, TheDesignerAndItsSlotDialogKeepTheirWorkThroughAMinimise)
{
    showList();
    test::whenShown<TSetStudentsSubjectFieldForm>([](TSetStudentsSubjectFieldForm* designer) {
        test::whenShown<TSelectStudentsSubjectFieldForm>([](TSelectStudentsSubjectFieldForm* dialog) {
            // The text arrives as an input method's commit and not as key presses, so the dialog's
            // edit has to accept it by that path.
            QInputMethodEvent typed; // as the input method commits Chinese
            typed.setCommitString(u"书法"_s);
            QCoreApplication::sendEvent(dialog->ZWEdit1, &typed);
            dialog->ZWComboBox1->setEditText(u"14数据字段"_s);
            // Both texts are in the dialog but not yet saved, so they would be lost if restoring
            // the window filled it anew.
            test::minimiseAndRestore(*dialog);
            EXPECT_EQ(dialog->ZWEdit1->text(), u"书法"_s);
            EXPECT_EQ(dialog->ZWComboBox1->currentText(), u"14数据字段"_s);
            dialog->Button_ok->click();
        });
        // The dialog saves during this click, so the lines below already see the slot filled.
        designer->SpeedButtons[19]->click();
        QWidget* placed = designer->Preview(u"ZWDBEdit_SUBJECT_NUMBER_FIELD14"_s);
        // The geometry is noted before minimising, so the check does not depend on where the
        // designer puts the slot.
        const QRect slot = placed->geometry();
        test::minimiseAndRestore(*designer);
        EXPECT_EQ(designer->SpeedButtons[19]->text(), u"书法"_s);
        EXPECT_EQ(placed->geometry(), slot);
        designer->Button_Close->click();
    });
    list->button_Ok->click();
    // Closing the designer must not take the list with it, and the new subject has to be among its
    // columns at once.
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(shownColumns().contains(u"书法"_s)) << shownColumns().join(u",").toStdString();
    EXPECT_TRUE(dialogs.boxTexts().isEmpty()) << dialogs.boxTexts().join(u" / ").toStdString();
}

// From the students window's opener: two terms for a student, a document on one of them, and a
// subject added in the designer, which the list then shows as a column.
TEST_F(ScoreWindowsTest, TwoTermsADocumentAndANewSubjectFromTheStudentsWindow)
{
    const QString document = scratchFile(u"成绩单.pdf"_s, "%PDF-1.4 scores");
    // Another user's stored columns of the list, which a layout change clears.
    database().exec("INSERT INTO SYS_SELECT_STUDENTS_SUBJECT_TABLE VALUES ('U02', 'SelectStudentsSubjectForm', "
                    "'DBGrid', 'SUBJECT_NUMBER_FIELD1', 80, 3)");
    // All the work happens inside this callback, which runs when the opener shows its window at
    // the end of the test; up to then nothing has been clicked.
    test::whenShown<TSelectStudentsSubjectForm>([&](TSelectStudentsSubjectForm* window) {
        test::whenShown<TEditStudentsSubjectForm>([this](TEditStudentsSubjectForm* card) {
            enterScores(card, u"2024-1"_s, {u"90"_s, u"85.5"_s});
            nextSecond(); // record ids carry the second they are made in
            // The card is no longer inserting after the first save, so this call presses add for
            // the second term.
            enterScores(card, u"2024-2"_s, {u"80"_s, u"81"_s, u"81"_s});
            card->close();
        });
        window->button_add->click();
        EXPECT_EQ(window->Query->RecordCount(), 2);
        // Back to the first term, which the document is to belong to.
        window->Query->First();
        test::whenShown<TSelectStudentsSubjectFileForm>([&](TSelectStudentsSubjectFileForm* documents) {
            EXPECT_EQ(documents->Label240->text(), u"一班  张三  2024-1"_s);
            test::whenShown<TAttachmentEditForm>([&](TAttachmentEditForm* editor) {
                // The path is queued before ChooseFile asks for it.
                dialogs.answerPath(document);
                editor->ChooseFile();
                editor->button_saveClick();
                editor->close();
            });
            documents->button_add->click();
            EXPECT_EQ(documents->Query->RecordCount(), 1);
            grab(documents, u"score_documents"_s);
            EXPECT_EQ(documents->height(), 460);
            // Maps the bottom edge of the last step button into the window's coordinates and keeps
            // it within the height of 460.
            EXPECT_LE(documents->button1_last->mapTo(documents, QPoint(0, documents->button1_last->height())).y(), 460)
                << "the steps fall off the window";
            documents->close();
        });
        window->button_File->click();
        test::whenShown<TSetStudentsSubjectFieldForm>([&](TSetStudentsSubjectFieldForm* designer) {
            grab(designer, u"score_designer"_s);
            test::whenShown<TSelectStudentsSubjectFieldForm>([](TSelectStudentsSubjectFieldForm* dialog) {
                dialog->ZWEdit1->setText(u"书法"_s);
                // The text names data field 14, the first one after the thirteen seeded subjects,
                // and becomes SUBJECT_NUMBER_FIELD14.
                dialog->ZWComboBox1->setEditText(u"14数据字段"_s);
                dialog->Button_okClick();
            });
            // Buttons count from 0 and orders from 1, so button 14 is order 15, the first place
            // after the last subject at 14.
            designer->SpeedButtons[14]->click();
            EXPECT_EQ(designer->SpeedButtons[14]->text(), u"书法"_s);
            designer->close();
        });
        window->button_Ok->click();
        // The window is passed in because the opener made it; list is not the window being tested
        // here.
        const QStringList columns = shownColumns(window);
        EXPECT_TRUE(columns.contains(u"书法"_s)) << columns.join(u",").toStdString();
        // The new subject has order 15 and 微机 has 14, so the column comes directly after it and
        // before the average.
        EXPECT_EQ(columns.indexOf(u"书法"_s), columns.indexOf(u"微机"_s) + 1);
        grab(window, u"score_list"_s);
        window->close();
    });
    list.reset();
    // Runs the whole callback above; the checks that follow look at what remains in the database
    // once the window has closed.
    ShowStudentScores(owner.get(), *students);
    EXPECT_TRUE(dialogs.boxTexts().isEmpty()) << dialogs.boxTexts().join(u" / ").toStdString();
    // The saved layout change has cleared the other user's stored columns, unlike the cancelled
    // dialog.
    EXPECT_EQ(test::rowTexts(database(), u"SELECT COUNT(*) FROM SYS_SELECT_STUDENTS_SUBJECT_TABLE WHERE USE_ID = 'U02'"_s),
              QStringList{u"0"_s});
    // Both averages divide by the thirteen subjects in force when the scores were saved: 175.5 /
    // 13 = 13.5 and 242 / 13 = 18.61…, so 18.6. The subject added later does not change them.
    EXPECT_EQ(scores(u"1"_s, u"SUBJECT_NUMBER_SUM_FIELD, SUBJECT_NUMBER_AVG_FIELD"_s),
              (QStringList{u"2024-1|175.5|13.5"_s, u"2024-2|242.0|18.6"_s}));
    // The join shows which term the document hangs on, as the record ids are made at run time and
    // cannot be written into the test.
    EXPECT_EQ(test::rowTexts(database(), u"SELECT S.SUBJECT_YEAR_FIELD, F.FILE_TITLE_NAME, F.FILE_ORDER FROM "
                                         "ZW_STUDENTS_SUBJECT_MASTER_FILE_TABLE F JOIN ZW_STUDENTS_SUBJECT_TABLE S "
                                         "ON S.SUBJECT_RECORD_ID = F.SUBJECT_RECORD_ID"_s),
              QStringList{u"2024-1|成绩单.pdf|1"_s});
    EXPECT_EQ(test::rowTexts(database(), u"SELECT FIELD_ORDER, FIELD_DISPLAY_NAME FROM SYS_STUDENTS_SUBJECT_FIELD_TABLE "
                                         "WHERE FIELD_NAME = 'SUBJECT_NUMBER_FIELD14'"_s),
              QStringList{u"15|书法"_s});
}

} // namespace
