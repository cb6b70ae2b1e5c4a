// The score statistics window: opened from the main menu with its right, the school year and
// the find; the root showing nothing and seeding nothing; the order asked once per find or
// school year; the views switched without querying again; the student card and the read-only
// attachments of the current record; printing and exporting each view, the averages as
// averages.
#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "ArchiveListFixture.h"
#include "ScoreStatisticsFixture.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "framework/forms/SelectItemQueryFormUnit.h"
#include "framework/forms/ZWFindFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/excel/XlsReader.h"
#include "printing/PrinterDevMode.h"
#include "printing/ReportControl.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "records/attachments/AttachmentListForm.h"
#include "scores/ScoreWindowsUnit.h"
#include "scores/StudentsSubjectSumFormUnit.h"
#include "shell/MainFormUnit.h"
#include "students/SelectStudentsYearRootFormUnit.h"
#include "students/ShowStudentsFormUnit.h"
#include "support/PaintedTexts.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

// The school-year picker answered with its first year; the years it offered are kept.
void chooseFirstYear(TSelectStudentsYearRootForm* picker, QStringList* years = nullptr)
{
    // ASSERT_TRUE returns only from this helper, so when the tree has no year the picker stays
    // open and unanswered, and the calling test goes on with a recorded failure.
    QTreeWidgetItem* root = picker->ZWTreeView->topLevelItem(0);
    ASSERT_TRUE(root && root->childCount() > 0);
    // With a null `years` the loop condition is false at once, so callers that don't care about
    // the offered years can leave the argument out.
    for (int i = 0; years && i < root->childCount(); ++i)
        *years << root->child(i)->text(0);
    // The item has to be current before the OK handler runs, since the handler takes no argument
    // that would say which year is meant.
    picker->ZWTreeView->setCurrentItem(root->child(0));
    picker->Button_okClick();
}

using records::FindChoice;

// It carries no conditions and no caption text, so tests that check the caption of a find build
// their own FindChoice.
const FindChoice AllData{FindChoice::AllData, {}, {}};

// Runs the score statistics window against the fixture's database as a user whose rights the tests
// can change. The window's three questions (school year, find, order) are answered by lambdas
// instead of dialogs, and each request for an order is counted, so a test can tell a kept order
// from one asked again.
class StudentsSubjectSumFormTest : public test::ScoreStatisticsFixture {
protected:
    // The base class goes first because the insert below needs its database. The user id is a
    // global, which TearDown sets back to G001 so that later tests don't run as U01.
    void SetUp() override
    {
        test::ScoreStatisticsFixture::SetUp();
        CurrentUserId = u"U01"_s;
        // All three rights start as granted. Tests take one away with an UPDATE and then open the
        // window again, so the row has to be there before any window opens.
        database().exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT, PRINT_RIGHT, "
                        "EDIT_RIGHT) VALUES ('U01', 1, 2, '是', '是', '是')"_s);
    }
    void TearDown() override { CurrentUserId = u"G001"_s; }

    // Returns a window that is already shown and has put its first questions. The caller owns it,
    // and as its sort hook writes into the fixture through `this`, it must not outlive the test.
    std::unique_ptr<TStudentsSubjectSumForm> open(const QString& year, FindChoice find, const QString& sort = {})
    {
        auto form = std::make_unique<TStudentsSubjectSumForm>();
        // The hooks must be in place before show(), because showing the window is what asks for
        // the year, the find and the order; set later, they would leave the real dialogs to open.
        // They capture their answers by value, as the parameters are gone once open() returns.
        form->AskSchoolYear = [year] { return year; };
        form->AskFind = [find] { return find; };
        form->AskSort = [this, sort](const QStringList& captions, const QStringList&) {
            sortCaptions = captions;
            ++sortsAsked;
            // The same answer is given to both views. An empty string means that no order was
            // chosen, which leads to the default order.
            return sort;
        };
        form->show();
        return form;
    }
    static QStringList values(db::DataSet& rows, const QString& column) { return test::ColumnValues(rows, column); }
    static void select(TStudentsSubjectSumForm& form, const QString& code)
    {
        // The check is wrapped in a void function because ASSERT_TRUE needs one. If the node isn't
        // found, the test continues on the old node after the failure is recorded.
        ASSERT_TRUE(test::SelectTypeNode(*form.ZWTreeView, code)) << code.toStdString();
    }
    // Takes the first cell of the result as a number, so it suits statements that return at least
    // one row, such as SELECT COUNT(*); first() on an empty list is not allowed.
    int count(const QString& sql) { return test::rowTexts(database(), sql).first().toInt(); }

    // Counts over all windows opened in one test. GoogleTest builds a new fixture object per test,
    // so it starts at zero each time.
    int sortsAsked = 0;
    // Holds the captions of the latest request only; the hook overwrites them.
    QStringList sortCaptions;
};

TEST_F(StudentsSubjectSumFormTest, TheMenuOpensTheWindowWithTheYearAndTheFindAndWithoutTheRightNot)
{
    TMainForm main(test::uniqueTitle());
    ASSERT_TRUE(main.Started());
    // The main window creates its child windows through these makers, so they are registered
    // before the menu item is triggered.
    for (const auto& [formName, maker] : ScoreWindowMakers())
        main.WindowMakers[formName] = maker;
    // Without the browse right the menu item must stop at one message, before any window or picker
    // appears. The right is given back below, and the same main window then opens the form, so the
    // right is looked up at each trigger.
    database().exec(u"UPDATE SYS_RIGHT_TABLE SET BROWSE_RIGHT = '否'"_s);
    main.Action(u"N1"_s)->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList{u"您没有在程序\"学生成绩统计查询\"中的权限"_s});
    EXPECT_FALSE(test::shownWindow<TStudentsSubjectSumForm>());
    dialogs.clear();
    database().exec(u"UPDATE SYS_RIGHT_TABLE SET BROWSE_RIGHT = '是'"_s);
    QStringList years;
    // The answers are registered before the trigger, as the dialogs appear while it is still
    // running. The find's answer is registered inside the picker's, because the find dialog comes
    // after the year has been accepted.
    test::whenShown<TSelectStudentsYearRootForm>([&](TSelectStudentsYearRootForm* picker) {
        chooseFirstYear(picker, &years);
        test::whenShown<TZWFindForm>([](TZWFindForm* find) { find->reject(); });
    });
    main.Action(u"N1"_s)->trigger();
    auto* form = test::shownWindow<TStudentsSubjectSumForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(years, (QStringList{u"2024学年"_s, u"2025学年"_s}));
    EXPECT_EQ(form->windowTitle(), u"学生成绩统计查询窗口"_s);
    // The first year offered, 2024学年, has the node id 001, and the window starts on it.
    EXPECT_EQ(form->SelectedNodeId(), u"001"_s);
    // Rejecting the first find still leaves an open window, but one that lists nothing and says so
    // in its caption.
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件：不显示资料"_s);
    EXPECT_TRUE(form->Query->IsEmpty());
    // The window only reports, so the buttons that would change records must be hidden and not
    // merely disabled.
    for (QToolButton* button : {form->button_add, form->button_edit, form->button_delete, form->button_save,
                                form->button_cancel, form->button_check, form->Button_Other})
        EXPECT_FALSE(button->isVisible()) << button->objectName().toStdString();
    EXPECT_TRUE(form->button_find->isVisible());
    EXPECT_TRUE(form->button_print->isEnabled());
    // Once open, the menu item brings it forward instead of opening another.
    main.Action(u"N1"_s)->trigger();
    int windows = 0;
    // A closed or hidden window may still be among the top-level widgets, so only visible ones are
    // counted. Each match adds 1 to the sum.
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows += qobject_cast<TStudentsSubjectSumForm*>(widget) && widget->isVisible();
    EXPECT_EQ(windows, 1);
    form->close();
    // The refusal from the first half was cleared, so whatever is found here would come from
    // opening, raising or closing the window.
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join(u"; "_s).toStdString();
}

// The find dialog offers "全部数据", which lists every record of the year.
TEST_F(StudentsSubjectSumFormTest, TheFindsAllDataButtonListsEveryRecord)
{
    // AskFind is left unset on purpose: the real find dialog has to open so that its button can be
    // pressed. The year and the order are still answered by hooks.
    TStudentsSubjectSumForm form;
    form.AskSchoolYear = [] { return u"001"_s; };
    form.AskSort = [](const QStringList&, const QStringList&) { return QString(); };
    bool offered = false;
    test::whenShown<TZWFindForm>([&](TZWFindForm* find) {
        // Visibility is noted while the dialog is up. If the button is missing, the dialog is
        // rejected, so that show() returns and the test fails on `offered` instead of hanging.
        offered = find->AllDataButton->isVisible();
        if (offered)
            QTest::mouseClick(find->AllDataButton, Qt::LeftButton);
        else
            find->reject();
    });
    form.show();
    EXPECT_TRUE(offered);
    EXPECT_EQ(form.Query->RecordCount(), int(recordsUnder(u"001"_s).size()));
    EXPECT_NE(form.ZW3DLabel1->Caption(), u"查找条件：不显示资料"_s);
}

// No school year chosen: both views empty, no order asked, no layout written for "G00".
TEST_F(StudentsSubjectSumFormTest, TheRootShowsNothingAsksNothingAndSeedsNothing)
{
    // An empty year leaves the window on the root node G001. The find asks for all data, so an
    // empty list can only come from the node and not from the find.
    auto form = open({}, AllData);
    EXPECT_EQ(form->SelectedNodeId(), u"G001"_s);
    EXPECT_TRUE(form->Query->Active());
    EXPECT_TRUE(form->Query->IsEmpty());
    form->RadioButton4->click();
    // The query must be open and empty rather than closed, since the grid takes its columns from
    // an open one.
    EXPECT_TRUE(form->QySum->Active());
    EXPECT_TRUE(form->QySum->IsEmpty());
    EXPECT_EQ(sortsAsked, 0);
    // The root counts as having its order settled, with the default clause, which is why the
    // counter above stays at zero even after switching views.
    EXPECT_TRUE(form->Statements.Details.SortChosen());
    EXPECT_EQ(form->Statements.Details.SortClause(), u" ORDER BY SUBJECT_NUMBER_SUM_FIELD,A.STUDENTS_RECORD_ID"_s);
    // Layouts are kept per school year under a three-character id such as 001. The first three
    // characters of G001 give G00, so that is the key a mistaken seeding would have used.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SYS_STUDENTS_SUBJECT_FIELD_TABLE WHERE YEAR_CLASS_ID = 'G00'"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SYS_STUDENTS_FIELD_TABLE WHERE YEAR_CLASS_ID = 'G00'"_s), 0);
}

// Follows one window through a fixed sequence of views, classes, finds and years. Every step
// relies on the state left by the previous ones, and the expected values of sortsAsked are running
// totals, so a step that is added or moved shifts the later numbers.
TEST_F(StudentsSubjectSumFormTest, TheOrderIsAskedOncePerFindOrYearAndTheViewsSwitchWithoutQueryingAgain)
{
    auto form = open(u"001"_s, AllData, u"SUBJECT_NUMBER_FIELD1"_s);
    EXPECT_EQ(sortsAsked, 1);
    EXPECT_EQ(sortCaptions.mid(0, 2), (QStringList{u"语文"_s, u"数学"_s}));
    // Ascending by the first score over both classes of the year. The class check further down
    // picks its rows out of this same order.
    EXPECT_EQ(values(*form->Query, u"SUBJECT_RECORD_ID"_s),
              (QStringList{u"S4"_s, u"S5"_s, u"S6"_s, u"S3"_s, u"S7"_s, u"S1"_s, u"S2"_s, u"S8"_s}));
    EXPECT_FALSE(form->DBGrid1->isVisible());
    EXPECT_TRUE(form->Panel6->isVisible());

    // The averages ask their own order, from the class, the scores and the total only.
    form->RadioButton4->click();
    // Each view keeps an order of its own, so the first switch to the averages asks once more
    // although the details already have one.
    EXPECT_EQ(sortsAsked, 2);
    EXPECT_EQ(sortCaptions.first(), u"班级"_s);
    EXPECT_FALSE(sortCaptions.contains(u"平均分"_s));
    EXPECT_TRUE(form->DBGrid1->isVisible());
    EXPECT_FALSE(form->DBGrid2->isVisible());
    EXPECT_FALSE(form->Panel6->isVisible());
    // One row per class and term: two classes with two terms each make four.
    EXPECT_EQ(form->QySum->RecordCount(), 4);
    const QStringList averages = values(*form->QySum, u"SUBJECT_NUMBER_FIELD1"_s);
    EXPECT_EQ(averages, (QStringList{u"77.5"_s, u"79"_s, u"85.5"_s, u"88.75"_s}));

    // Back and forth: nothing is queried again.
    database().exec(u"DELETE FROM ZW_STUDENTS_SUBJECT_TABLE WHERE SUBJECT_RECORD_ID = 'S8'"_s);
    form->RadioButton3->click();
    form->RadioButton4->click();
    EXPECT_EQ(form->Query->RecordCount(), 8);
    EXPECT_EQ(form->QySum->RecordCount(), 4);
    EXPECT_EQ(sortsAsked, 2);

    // A class of the same year keeps the order; the averages follow it.
    select(*form, u"001001001"_s);
    EXPECT_EQ(sortsAsked, 2);
    EXPECT_EQ(values(*form->QySum, u"CLASS_NAME"_s), (QStringList{u"一班"_s, u"一班"_s}));
    form->RadioButton3->click();
    // The year's order S4 S5 S6 S3 S7 S1 S2 S8 without the other class's S5 to S8 leaves S4 S3 S1
    // S2, so the chosen order survived the change of node.
    EXPECT_EQ(values(*form->Query, u"SUBJECT_RECORD_ID"_s), (QStringList{u"S4"_s, u"S3"_s, u"S1"_s, u"S2"_s}));

    // A find clears both orders: the shown view asks at once, the other when chosen.
    form->AskFind = [] { return FindChoice{FindChoice::Conditions, {u"A.SUBJECT_NUMBER_FIELD2 >= 85"_s}, u"数学 >= 85"_s}; };
    form->button_find->click();
    EXPECT_EQ(sortsAsked, 3);
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件：数学 >= 85"_s);
    // The class stays selected through the find: of S4 S3 S1 S2 only S4 and S1 have 85 or more in
    // 数学, and they keep their relative order.
    EXPECT_EQ(values(*form->Query, u"SUBJECT_RECORD_ID"_s), (QStringList{u"S4"_s, u"S1"_s}));
    form->RadioButton4->click();
    EXPECT_EQ(sortsAsked, 4);

    // Another school year: its layouts seeded, both orders asked again.
    select(*form, u"002"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SYS_STUDENTS_SUBJECT_FIELD_TABLE WHERE YEAR_CLASS_ID = '002'"_s), 15);
    EXPECT_EQ(sortsAsked, 5);
    // A layout is named by the year's id followed by the view's number, 1 for the averages and 2
    // for the details, so 002 gives 0021 and 0022. Each year thus keeps its own column layout.
    EXPECT_EQ(form->DBGrid1->LayoutFormName, u"0021"_s);
    EXPECT_EQ(form->DBGrid2->LayoutFormName, u"0022"_s);
    // The find 数学 >= 85 stays in force across the change of year, which is why a year that does
    // have scores shows no averages.
    EXPECT_TRUE(form->QySum->IsEmpty()) << "孙七's 数学 is 50";
}

// The statement each view opens, blanks aside: the records or the class averages of the node,
// narrowed by the find, in the chosen order with its tie-breaker or the default one; the
// empty shape tables for the root.
TEST_F(StudentsSubjectSumFormTest, EachViewOpensItsStatement)
{
    // simplified() turns line breaks and runs of blanks into single spaces, so the expected texts
    // don't depend on how the statement is split into lines.
    const auto sql = [](TZWQuery& query) { return query.SQL().join(u' ').simplified(); };
    const auto from = [&](TZWQuery& query) {
        const QString text = sql(query);
        // The select list contains a subquery with a FROM of its own, so the search goes for the
        // score table's name and not for the first FROM. Adding 1 drops the leading blank. If the
        // table isn't found, indexOf gives -1 and mid(0) returns the whole statement, which then
        // shows up in the failure message.
        return text.mid(text.indexOf(u" FROM ZW_STUDENTS_SUBJECT_TABLE A,"_s) + 1);
    };
    QString averages = u"SELECT C.YEAR_CLASS_NAME AS CLASS_NAME,B.YEAR_CLASS_ID,A.SUBJECT_YEAR_FIELD"_s;
    // Builds the 36 averaged score columns; arg() replaces both %1 marks with the same number, so
    // n = 2 gives AVG(A.SUBJECT_NUMBER_FIELD2) AS SUBJECT_NUMBER_FIELD2.
    for (int n = 1; n <= 36; ++n)
        averages += u",AVG(A.SUBJECT_NUMBER_FIELD%1) AS SUBJECT_NUMBER_FIELD%1"_s.arg(n);
    averages += u",AVG(A.SUBJECT_NUMBER_SUM_FIELD) AS SUBJECT_NUMBER_SUM_FIELD "_s;
    const QString join = u"WHERE A.STUDENTS_RECORD_ID = B.STUDENTS_RECORD_ID AND "_s;
    const QString averageJoin = u"WHERE A.STUDENTS_RECORD_ID = B.STUDENTS_RECORD_ID AND B.YEAR_CLASS_ID = C.YEAR_CLASS_ID AND "_s;
    const QString group = u" GROUP BY C.YEAR_CLASS_NAME,B.YEAR_CLASS_ID,A.SUBJECT_YEAR_FIELD"_s;
    // Ids grow by three characters per level, 001 for the year and 001001001 for a class.
    // Comparing as many leading characters as the chosen node's id has selects everything below
    // that node.
    const QString inClass = u"SUBSTRING(B.YEAR_CLASS_ID FROM 1 FOR 9) = '001001001'"_s;

    // The second condition brings its own "or", so the parts are simply joined. The statement must
    // put parentheses around them: AND binds tighter than OR, and without them the class condition
    // would apply to the 王五 part alone and let in other classes' rows with 85 or more.
    const FindChoice find{FindChoice::Conditions, {u"A.SUBJECT_NUMBER_FIELD2 >= 85"_s, u" or B.STUDENTS_NAME = '王五'"_s},
                          u"数学 >= 85 或 姓名 = 王五"_s};
    auto form = open(u"001"_s, find, u"SUBJECT_NUMBER_FIELD1"_s);
    select(*form, u"001001001"_s);
    EXPECT_TRUE(sql(*form->Query).startsWith(u"SELECT (SELECT C.YEAR_CLASS_NAME FROM ZW_YEAR_CLASS_TABLE C WHERE "
                                              "C.YEAR_CLASS_ID = B.YEAR_CLASS_ID) AS CLASS_NAME,B.STUDENTS_ID,B.STUDENTS_NAME,"
                                              "A.SUBJECT_YEAR_FIELD,"_s))
        << sql(*form->Query).toStdString();
    // The chosen column comes back as SUBJECT_NUMBER_FIELD1 and gets the prefix A. in the
    // statement. The student's record id follows as tie-breaker, so equal scores come in a steady
    // order.
    EXPECT_EQ(from(*form->Query), u"FROM ZW_STUDENTS_SUBJECT_TABLE A,ZW_STUDENTS_TABLE B "_s + join +
                                      u"(A.SUBJECT_NUMBER_FIELD2 >= 85 or B.STUDENTS_NAME = '王五') AND "_s + inClass +
                                      u" ORDER BY A.SUBJECT_NUMBER_FIELD1,A.STUDENTS_RECORD_ID"_s);
    // 王五 meets the find through his name, but his record S5 belongs to the other class, so the
    // class condition keeps it out.
    EXPECT_EQ(values(*form->Query, u"SUBJECT_RECORD_ID"_s), (QStringList{u"S4"_s, u"S1"_s}));
    // Replaced before the switch, so the averages get a different order from the details. A column
    // that already has a table prefix is left as it is, and here the tie-breaker is the class id,
    // since grouped rows have no student.
    form->AskSort = [](const QStringList&, const QStringList&) { return u"C.YEAR_CLASS_NAME"_s; };
    form->RadioButton4->click();
    EXPECT_EQ(sql(*form->QySum), averages + u"FROM ZW_STUDENTS_SUBJECT_TABLE A,ZW_STUDENTS_TABLE B,ZW_YEAR_CLASS_TABLE C "_s +
                                     averageJoin + u"(A.SUBJECT_NUMBER_FIELD2 >= 85 or B.STUDENTS_NAME = '王五') AND "_s +
                                     inClass + group + u" ORDER BY C.YEAR_CLASS_NAME,B.YEAR_CLASS_ID"_s);

    // No order chosen: the default ones.
    auto unordered = open(u"001"_s, AllData);
    select(*unordered, u"001001001"_s);
    EXPECT_EQ(from(*unordered->Query), u"FROM ZW_STUDENTS_SUBJECT_TABLE A,ZW_STUDENTS_TABLE B "_s + join + inClass +
                                           u" ORDER BY SUBJECT_NUMBER_SUM_FIELD,A.STUDENTS_RECORD_ID"_s);
    unordered->RadioButton4->click();
    EXPECT_EQ(sql(*unordered->QySum), averages + u"FROM ZW_STUDENTS_SUBJECT_TABLE A,ZW_STUDENTS_TABLE B,ZW_YEAR_CLASS_TABLE C "_s +
                                          averageJoin + inClass + group + u" ORDER BY SUBJECT_NUMBER_SUM_FIELD,B.YEAR_CLASS_ID"_s);

    // The root: the empty shape tables and a condition no row meets.
    auto root = open({}, AllData);
    // Only the students' table is replaced by its empty shape here. The score table keeps its
    // name, so `from` still finds its mark.
    EXPECT_EQ(from(*root->Query), u"FROM ZW_STUDENTS_SUBJECT_TABLE A,ZW_SHOW_STUDENTS_TABLE B "_s + join +
                                      u"B.YEAR_CLASS_ID = 'NO' ORDER BY SUBJECT_NUMBER_SUM_FIELD,A.STUDENTS_RECORD_ID"_s);
    root->RadioButton4->click();
    // In the averages both tables are replaced, so the mark used by `from` would not be found and
    // the whole statement is compared.
    EXPECT_EQ(sql(*root->QySum), averages + u"FROM ZW_SHOW_STUDENTS_SUBJECT_TABLE A,ZW_SHOW_STUDENTS_TABLE B,ZW_YEAR_CLASS_TABLE C "_s +
                                     averageJoin + u"B.YEAR_CLASS_ID = 'NO'"_s + group +
                                     u" ORDER BY SUBJECT_NUMBER_SUM_FIELD,B.YEAR_CLASS_ID"_s);
}

// The sort dialog itself: Esc and its close box keep the default order, which stays through
// other classes of the year and the switch of views; a find asks again, and the item chosen
// orders the records.
TEST_F(StudentsSubjectSumFormTest, ACancelledSortDialogKeepsTheDefaultOrderUntilTheNextFind)
{
    int shown = 0;
    QStringList offered;
    // Handles every sort dialog this test brings up, choosing its action by how many have been
    // shown: the first gets Esc, the second is closed by its window, later ones pick 数学. The list
    // of items is cleared each time, so it describes the latest dialog.
    test::EveryShown<TSelectItemForm> sortDialog([&](TSelectItemForm* dialog) {
        ++shown;
        offered.clear();
        for (QRadioButton* item : dialog->RadioGroup->findChildren<QRadioButton*>())
            offered << item->text();
        if (shown == 1) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (shown == 2) {
            dialog->close();
        } else {
            for (QRadioButton* item : dialog->RadioGroup->findChildren<QRadioButton*>())
                if (item->text() == u"按数学排序"_s)
                    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
            QTest::mouseClick(dialog->Button_ok, Qt::LeftButton);
        }
    });
    // AskSort stays unset here, unlike in open(), so that the real sort dialog appears.
    TStudentsSubjectSumForm form;
    form.AskSchoolYear = [] { return u"001"_s; };
    form.AskFind = [] { return AllData; };
    form.show();
    // Runs the event loop until the given number of dialogs has been handled, for up to a minute.
    // On a timeout it returns false, and the ASSERT around it ends the test.
    const auto waitFor = [&](int count) { return QTest::qWaitFor([&] { return shown >= count; }, 60000); };
    ASSERT_TRUE(waitFor(1));
    // The items are the column captions set into 按…排序, so 语文 is offered as 按语文排序.
    EXPECT_EQ(offered.mid(0, 2), (QStringList{u"按语文排序"_s, u"按数学排序"_s}));
    const QString defaultOrder = u" ORDER BY SUBJECT_NUMBER_SUM_FIELD,A.STUDENTS_RECORD_ID"_s;
    EXPECT_TRUE(form.Query->SQL().join(u' ').endsWith(defaultOrder)) << form.Query->SQL().join(u' ').toStdString();
    // Ascending by total. The other class, chosen next, must show the same order with this class's
    // records left out: S5 S6 S7 S8.
    EXPECT_EQ(values(*form.Query, u"SUBJECT_RECORD_ID"_s),
              (QStringList{u"S3"_s, u"S5"_s, u"S6"_s, u"S1"_s, u"S4"_s, u"S2"_s, u"S7"_s, u"S8"_s}));

    select(form, u"001001002"_s);
    EXPECT_EQ(values(*form.Query, u"SUBJECT_RECORD_ID"_s), (QStringList{u"S5"_s, u"S6"_s, u"S7"_s, u"S8"_s}));
    form.RadioButton4->click();
    // The averages have no order yet, so they bring up the second dialog, and closing it settles
    // their default just as Esc did for the details.
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(offered.first(), u"按班级排序"_s);
    EXPECT_TRUE(form.QySum->SQL().join(u' ').trimmed().endsWith(u"ORDER BY SUBJECT_NUMBER_SUM_FIELD,B.YEAR_CLASS_ID"_s));
    EXPECT_EQ(form.QySum->RecordCount(), 2);
    form.RadioButton3->click();
    select(form, u"001001001"_s);
    form.RadioButton4->click();
    // An unwanted third dialog might appear only once events are processed. Without this short
    // wait the counter could be read too early and the check would pass for nothing.
    QTest::qWait(20);
    EXPECT_EQ(shown, 2) << "a kept order is not asked again";
    EXPECT_EQ(values(*form.QySum, u"CLASS_NAME"_s), (QStringList{u"一班"_s, u"一班"_s}));

    // Back to the details first, because a find asks the order of the view on screen and the third
    // dialog is meant to offer the score columns.
    form.RadioButton3->click();
    form.button_find->click();
    ASSERT_TRUE(waitFor(3));
    EXPECT_TRUE(form.Query->SQL().join(u' ').trimmed().endsWith(u"ORDER BY A.SUBJECT_NUMBER_FIELD2,A.STUDENTS_RECORD_ID"_s))
        << form.Query->SQL().join(u' ').toStdString();
    EXPECT_EQ(values(*form.Query, u"SUBJECT_RECORD_ID"_s), (QStringList{u"S2"_s, u"S3"_s, u"S1"_s, u"S4"_s}));
    form.close();
}

// The two kinds of button follow different keys of the current record: the card goes to its
// student, the attachments to the score record itself. The test covers an empty list, a located
// record and a user without the edit right.
TEST_F(StudentsSubjectSumFormTest, TheCardIsTheRecordsStudentsAndTheAttachmentsTheRecordsOwnOnlyToView)
{
    // A default FindChoice acts as a cancelled find, so the window is open without a current
    // record and each of the three buttons has to refuse with its own message.
    auto empty = open(u"001"_s, FindChoice{});
    const std::pair<QPushButton*, QString> refusals[] = {
        {empty->SpeedButton3, u"没有学生考试成绩记录,不能有相关电子文档"_s},
        {empty->SpeedButton2, u"没有学生考试成绩记录,不能有相关图片资料"_s},
        {empty->SpeedButton1, u"没有数据记录"_s},
    };
    for (const auto& [button, message] : refusals) {
        // Cleared in each round, so the list compared below holds the message of this button
        // alone.
        dialogs.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(dialogs.texts(), QStringList{message});
        EXPECT_FALSE(test::shownWindow<TShowStudentsForm>());
        EXPECT_FALSE(test::shownWindow<records::AttachmentListForm>());
    }
    EXPECT_EQ(sortsAsked, 0) << "a cancelled first find asks no order";

    auto form = open(u"001"_s, AllData);
    // Makes S5 the current record. It belongs to 王五, so the card must show his name while the
    // attachments must be looked up under S5.
    ASSERT_TRUE(form->Query->Locate(u"SUBJECT_RECORD_ID"_s, u"S5"_s));
    QString shown;
    // The name is read inside the callback, while the card and its query still exist; the click
    // below returns after the card has closed.
    test::whenShown<TShowStudentsForm>([&](TShowStudentsForm* card) {
        shown = card->QyStudents->FieldByName(u"STUDENTS_NAME"_s)->AsString();
        card->close();
    });
    form->SpeedButton1->click();
    EXPECT_EQ(shown, u"王五"_s);

    bool readOnly = false;
    QString owner;
    test::whenShown<records::AttachmentListForm>([&](records::AttachmentListForm* list) {
        // The missing add button is taken as the sign that the list was opened just for viewing.
        readOnly = !list->button_add->isVisible();
        owner = list->Query->SQL().join(u' ');
        list->close();
    });
    form->SpeedButton3->click();
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(owner.contains(u"'S5'"_s)) << "the score record's own documents: " << owner.toStdString();
    EXPECT_TRUE(form->SpeedButton3->isEnabled());

    // Without the edit right the document and picture buttons stay off.
    database().exec(u"UPDATE SYS_RIGHT_TABLE SET EDIT_RIGHT = '否'"_s);
    auto withoutRight = open(u"001"_s, AllData);
    EXPECT_FALSE(withoutRight->SpeedButton3->isEnabled());
    EXPECT_FALSE(withoutRight->SpeedButton2->isEnabled());
    EXPECT_TRUE(withoutRight->SpeedButton1->isEnabled());
}

// Averages of thirds, with eight decimals, in score columns the layout makes 8 characters
// wide: the cell shows the number's leading digits cut at its end with "…", never its tail
// as if that were all of it.
TEST_F(StudentsSubjectSumFormTest, AClassAverageTooWideForItsColumnKeepsItsLeadingDigitsOnScreen)
{
    // A third class with three pupils in one term gives averages that don't end: (80 + 85 + 85) /
    // 3 = 83.33333333 and (74 + 74 + 75) / 3 = 74.33333333, each 11 characters long.
    database().exec(u"INSERT INTO ZW_YEAR_CLASS_TABLE (YEAR_CLASS_ID, PRIOR_ID, YEAR_CLASS_NAME, ORDER_ID) VALUES "
                    "('001001003', '001001', '三班', 3)"_s);
    database().exec(u"INSERT INTO ZW_STUDENTS_TABLE (STUDENTS_RECORD_ID, YEAR_CLASS_ID, STUDENTS_ID, STUDENTS_NAME) VALUES "
                    "('6', '001001003', '00006', '周一'), ('7', '001001003', '00007', '吴二'), "
                    "('8', '001001003', '00008', '郑三')"_s);
    database().exec(u"INSERT INTO ZW_STUDENTS_SUBJECT_TABLE (SUBJECT_RECORD_ID, STUDENTS_RECORD_ID, SUBJECT_YEAR_FIELD, "
                    "SUBJECT_NUMBER_FIELD1, SUBJECT_NUMBER_FIELD2, SUBJECT_NUMBER_SUM_FIELD) VALUES "
                    "('T1', '6', '上学期', 80, 74, 154), ('T2', '7', '上学期', 85, 74, 159), "
                    "('T3', '8', '上学期', 85, 75, 160)"_s);
    // Must come before the window opens, since the grid takes its column widths from the layout
    // rows of the year. Eight characters can't hold the eleven of these averages.
    database().exec(u"UPDATE SYS_STUDENTS_SUBJECT_FIELD_TABLE SET FIELD_DISPLAY_WIDTH = 8 WHERE YEAR_CLASS_ID = '001' "
                    "AND FIELD_NAME IN ('SUBJECT_NUMBER_FIELD1', 'SUBJECT_NUMBER_FIELD2')"_s);
    auto form = open(u"001"_s, AllData);
    select(*form, u"001001003"_s);
    QTest::mouseClick(form->RadioButton4, Qt::LeftButton, {}, QPoint(8, form->RadioButton4->height() / 2));
    ASSERT_TRUE(form->DBGrid1->isVisible());
    ASSERT_EQ(form->QySum->RecordCount(), 1);
    TZWNDBGrid& grid = *form->DBGrid1;
    // Paints the grid afresh on every call and returns the text drawn in the first row's cell, so
    // a second call after a change of width sees the new state.
    const auto shownIn = [&](int column) {
        return test::PaintedTextIn(test::PaintedTexts(*grid.viewport()), grid.visualRect(grid.model()->index(0, column)));
    };
    // The picture is for people to look at; nothing in the test checks it.
    form->grab().save(QStringLiteral(ZW_SCREENSHOT_DIR) + u"/students_subject_sum_averages.png"_s);
    for (const auto& [name, value] : {std::pair{u"SUBJECT_NUMBER_FIELD1"_s, u"83.33333333"_s},
                                      std::pair{u"SUBJECT_NUMBER_FIELD2"_s, u"74.33333333"_s}}) {
        db::Field* field = form->QySum->FieldByName(name);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->DisplayText(), value) << "nothing rounded, at most eight decimals";
        // The layout decides where a field ends up, so its column is asked from the model instead
        // of being assumed.
        const int column = grid.Model()->columnOf(field);
        const QRect cell = grid.visualRect(grid.model()->index(0, column));
        const test::PaintedText shown = shownIn(column);
        // A right-aligned number that is too wide would begin left of its cell and lose its
        // leading digits, so the left edge is checked as well as the right.
        EXPECT_GE(shown.rect.left(), cell.left()) << shown.text.toStdString() << " starts outside its cell";
        EXPECT_LE(shown.rect.right(), cell.right() + 1) << shown.text.toStdString();
        ASSERT_TRUE(shown.text.endsWith(u'…')) << shown.text.toStdString();
        // Chopping the "…" must leave a beginning of the full value: "83.3…" gives "83.3", which
        // 83.33333333 starts with. The size check asks for at least two characters before the "…",
        // so a bare "…" doesn't pass.
        EXPECT_TRUE(shown.text.size() > 2 && value.startsWith(shown.text.chopped(1))) << shown.text.toStdString();
        // Widened, the column shows the whole number.
        grid.setColumnWidth(column, cell.width() * 2);
        EXPECT_EQ(shownIn(column).text, value);
    }
}

// Without a note row 平均分 and 总分 follow the sixth layout column of the details.
TEST_F(StudentsSubjectSumFormTest, WithoutANoteTheAverageAndTotalFollowTheSixthColumn)
{
    // The row is removed before the window opens. The year still has its other layout rows, so the
    // layout isn't seeded again and the note doesn't come back.
    database().exec(u"DELETE FROM SYS_STUDENTS_SUBJECT_FIELD_TABLE WHERE FIELD_NAME = 'SUBJECT_TEXT_NOTE'"_s);
    auto form = open(u"001"_s, AllData);
    QStringList captions;
    const TZWNDBGrid& grid = *form->DBGrid2;
    // Goes through the columns as they stand on screen, translating each visual position to the
    // model's and skipping hidden ones; the model's own order would not show where 平均分 and 总分 were
    // moved to.
    for (int visual = 0; visual < grid.model()->columnCount(); ++visual)
        if (const int i = grid.horizontalHeader()->logicalIndex(visual); !grid.isColumnHidden(i))
            captions << grid.model()->headerData(i, Qt::Horizontal).toString();
    const int term = int(captions.indexOf(u"学期"_s));
    ASSERT_GE(term, 0) << captions.join(u' ').toStdString();
    // The count starts at 学期: with it and the five subjects up to 化学 six columns are full, then
    // come 平均分 and 总分, and 政治 continues after them.
    EXPECT_EQ(captions.mid(term, 9), (QStringList{u"学期"_s, u"语文"_s, u"数学"_s, u"英语"_s, u"物理"_s, u"化学"_s,
                                                  u"平均分"_s, u"总分"_s, u"政治"_s}))
        << captions.join(u' ').toStdString();
    EXPECT_FALSE(captions.contains(u"备注"_s));
}

// The averages view prints and exports the class averages, the details view the records.
TEST_F(StudentsSubjectSumFormTest, EachViewPrintsAndExportsWhatItShows)
{
    auto form = open(u"001"_s, AllData);
    // The hook receives the print window fully set up in place of it being shown, so the checks
    // run during the click on the print button.
    form->ShowPrint = [&](TSelectPrintTableForm& window) {
        EXPECT_EQ(window.PrintIndex, u"StudentsSubjectSumForm1"_s);
        EXPECT_EQ(window.BookmarkDataSet, form->Query);
        EXPECT_EQ(window.ZWExcel->DataSet, form->Query);
        EXPECT_EQ(window.ZWExcel->ReportName, u"学生考试成绩明细报表"_s);
        EXPECT_EQ(window.SingleTableCaption, u"设置学生考试成绩明细报表(报表模版)"_s);
    };
    form->button_print->click();
    form->RadioButton4->click();
    QStringList exported;
    // The hook is replaced after the view was switched, so this click must hand over the averages
    // under their own index, report name and data set.
    form->ShowPrint = [&](TSelectPrintTableForm& window) {
        EXPECT_EQ(window.PrintIndex, u"StudentsSubjectSumForm2"_s);
        EXPECT_EQ(window.TemplateKind, 1);
        EXPECT_EQ(window.SingleTableCaption, u"设置学生考试成绩平均分统计报表(报表模版)"_s);
        EXPECT_EQ(window.BookmarkDataSet, form->QySum);
        EXPECT_EQ(window.ZWExcel->DataSet, form->QySum);
        EXPECT_EQ(window.ZWExcel->ReportName, u"学生考试成绩平均分统计报表"_s);
        for (const TExcelFieldName& field : window.ExcelFields)
            exported << field.FieldName;
    };
    form->button_print->click();
    // An empty list would mean that the hook never ran or had no fields. It also has to be ruled
    // out before last() is called below.
    ASSERT_FALSE(exported.isEmpty());
    // A field that the averages query doesn't have would leave the report without data for that
    // column, so each exported name must be found in it.
    for (const QString& name : exported)
        EXPECT_TRUE(form->QySum->FieldByName(name)) << name.toStdString();
    EXPECT_EQ(exported.mid(0, 3), (QStringList{u"CLASS_NAME"_s, u"SUBJECT_YEAR_FIELD"_s, u"SUBJECT_NUMBER_FIELD1"_s}));
    EXPECT_EQ(exported.last(), u"SUBJECT_NUMBER_SUM_FIELD"_s);
    EXPECT_FALSE(exported.contains(u"SUBJECT_TEXT_NOTE"_s));
}

// From the main menu: the averages of a year's scores printed through the shipped template to
// PDF and exported to a workbook that reads back with the same numbers.
TEST_F(StudentsSubjectSumFormTest, TheAveragesPrintToPdfAndExportToAWorkbookWithTheSameNumbers)
{
    QTemporaryDir output;
    // Answers that no printer page is known, so the page size doesn't depend on the printer of the
    // machine running the test.
    TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
    const QString pdf = output.filePath(u"averages.pdf"_s);
    printing::setPdfOutputFileName(pdf);
    // The PDF name, the page source, DataDir and the main client size are all global. The old
    // values are kept and put back further down so that other tests don't inherit them.
    const QString keptDataDir = DataDir;
    DataDir = installed.dataFolder();
    // Registers the template under the index the averages view prints with. Without this row the
    // print window would have no template listed for it.
    database().exec(u"INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('StudentsSubjectSumForm2', '200700000013', 'M', "
                    "'学生考试成绩统计')"_s);
    TMainForm main(test::uniqueTitle());
    ASSERT_TRUE(main.Started());
    for (const auto& [formName, maker] : ScoreWindowMakers())
        main.WindowMakers[formName] = maker;
    test::whenShown<TSelectStudentsYearRootForm>([&](TSelectStudentsYearRootForm* picker) {
        chooseFirstYear(picker);
        test::whenShown<TZWFindForm>([](TZWFindForm* find) { find->reject(); });
    });
    const int keptWidth = MainClientWidth, keptHeight = MainClientHeight;
    // The window takes its size from these globals when it opens: 1024 by 700 gives 1014 by 665.
    // They are needed only during the trigger and are restored right after it.
    MainClientWidth = 1024;
    MainClientHeight = 700;
    main.Action(u"N1"_s)->trigger();
    MainClientWidth = keptWidth;
    MainClientHeight = keptHeight;
    auto* form = test::shownWindow<TStudentsSubjectSumForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->size(), QSize(1014, 665));
    // The main window creates the form, so its hooks can't be set before it opens. That is why the
    // first find was rejected above and a second one now loads the data.
    form->AskFind = [] { return FindChoice{FindChoice::AllData, {}, u"全部数据"_s}; };
    form->AskSort = [](const QStringList&, const QStringList&) { return QString(); };
    form->button_find->click();
    // Saving a picture doesn't create folders, so the target must exist first.
    QDir().mkpath(ZW_SCREENSHOT_DIR);
    form->grab().save(QString(ZW_SCREENSHOT_DIR) + "/students_subject_sum_details.png");
    form->RadioButton4->click();
    ASSERT_EQ(form->QySum->RecordCount(), 4);
    form->grab().save(QString(ZW_SCREENSHOT_DIR) + "/students_subject_sum_form.png");

    const QString workbook = output.filePath(u"平均分.xls"_s);
    test::whenShown<TSelectPrintTableForm>([&](TSelectPrintTableForm* window) {
        window->Button_PrintClick();
        // The answers for the export, the choice of its first item and the target path, are
        // prepared before the Excel click, because that call runs its dialogs before it returns.
        test::whenShown<TSelectItemQueryForm>([](TSelectItemQueryForm* choice) {
            choice->RadioGroup->SetItemIndex(0);
            choice->Button_ok->click();
        });
        dialogs.answerPath(workbook);
        window->Button_ExcelClick();
        // Closes the print window, which lets the click on the print button below return.
        window->reject();
    });
    form->button_print->click();
    DataDir = keptDataDir;
    printing::setPdfOutputFileName({});
    TReportControl::setPrinterPageSource(nullptr);
    // The save dialog named after the report, then the export's word.
    EXPECT_EQ(dialogs.texts(), (QStringList{u"学生考试成绩平均分统计报表"_s, u"数据成功导出到："_s + workbook}));

    // The averages as the statement gives them, by class and term.
    QStringList expected;
    for (const test::ClassTermAverage& average : expectedAverages(u"001"_s))
        expected << average.ClassName + u" "_s + average.Term + u" "_s + QString::number(*average.Scores[0]) +
                        u" "_s + QString::number(average.Sum);
    expected.sort();

    // The worksheet: the caption row, then a row per class and term (its texts in GBK).
    std::map<std::pair<int, int>, QString> cells;
    excel::visitXlsFirstSheet(workbook, [&](const excel::Cell& cell) { cells[{cell.row, cell.column}] = cell.text.toString(); }, 936);
    std::map<QString, int> columnOf;
    int rowsRead = 0;
    // Row 0 gives the column of each caption, and the highest row index is also the number of data
    // rows, as they start at 1.
    for (const auto& [at, text] : cells) {
        if (at.first == 0)
            columnOf[text] = at.second;
        rowsRead = std::max(rowsRead, at.first);
    }
    // These captions must exist before the lambda below uses them, since at() throws for a missing
    // key.
    for (const char16_t* title : {u"序号", u"班级", u"学期", u"语文", u"总分"})
        ASSERT_TRUE(columnOf.count(QString::fromUtf16(title))) << QString::fromUtf16(title).toStdString();
    EXPECT_FALSE(columnOf.count(u"备注"_s));
    const auto cell = [&](int row, const char16_t* title) { return cells[{row, columnOf.at(QString::fromUtf16(title))}]; };
    QStringList read;
    for (int row = 1; row <= rowsRead; ++row)
        read << cell(row, u"班级") + u" "_s + cell(row, u"学期") + u" "_s + QString::number(cell(row, u"语文").toDouble()) +
                    u" "_s + QString::number(cell(row, u"总分").toDouble());
    read.sort();
    EXPECT_EQ(read, expected);
    // 序号 must count from 1 in the order of the sheet, so it is checked against the row index and
    // not through the sorted list.
    for (int row = 1; row <= rowsRead; ++row)
        EXPECT_EQ(cell(row, u"序号").toDouble(), row) << "the running number of row " << row;

    QProcess text;
    // The "-" sends the extracted text to standard output. If the tool can't be started,
    // waitForFinished returns false and the test ends here.
    text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* shown : {"学生考试成绩统计", "班级", "学期", "语文", "总分", "一班", "二班", "上学期", "88.75"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(shown))) << shown << "\n" << page.toStdString();
    // Draws the first page as a picture for people to look at; its result isn't checked.
    QProcess::execute(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"60"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf,
                                      QString(ZW_SCREENSHOT_DIR) + u"/students_subject_sum_print"_s});
    form->close();
}

} // namespace

namespace {

// The score notice: one master row (the student, the current record and its comment) over
// every score record of the student, through the shipped master-detail template.
TEST_F(StudentsSubjectSumFormTest, TheScoreNoticePrintsItsOneRowMasterOverTheStudentsScores)
{
    QTemporaryDir output;
    TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
    const QString pdf = output.filePath(u"notice.pdf"_s);
    printing::setPdfOutputFileName(pdf);
    database().exec(u"INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('SelectStudentsSubjectForm', '200700000014', 'MD', "
                    "'学生考试成绩通知单')"_s);
    QWidget scoreList;
    // Stands in for the score list window and is never shown. Its object name and that of the data
    // set below must match "SelectStudentsSubjectForm.QyPrint", by which the print window is told
    // its master.
    scoreList.setObjectName(u"SelectStudentsSubjectForm"_s);
    auto* master = new db::DataSet(&scoreList);
    master->setObjectName(u"QyPrint"_s);
    master->SetDatabaseName(db::MainDatabaseName);
    // The class name and the comment are constants in the statement, and the condition on S2
    // limits the result to one row, as a master must have.
    master->SQL() = QStringList{u"SELECT '一班' AS CLASS_NAME, B.STUDENTS_ID, B.STUDENTS_NAME, A.*, '进步明显' AS SUBJECT_NOTE "
                                "FROM ZW_STUDENTS_SUBJECT_TABLE A, ZW_STUDENTS_TABLE B WHERE A.STUDENTS_RECORD_ID = "
                                "B.STUDENTS_RECORD_ID AND A.SUBJECT_RECORD_ID = 'S2'"_s};
    master->Open();
    // Declared before the print window, which gets a pointer to it, so it is destroyed after that
    // window.
    db::DataSet details;
    details.SetDatabaseName(db::MainDatabaseName);
    details.SQL() = QStringList{u"SELECT * FROM ZW_STUDENTS_SUBJECT_TABLE WHERE STUDENTS_RECORD_ID = '1' ORDER BY SUBJECT_YEAR_FIELD"_s};
    details.Open();

    TSelectPrintTableForm window;
    window.PrintIndex = u"SelectStudentsSubjectForm"_s;
    window.TemplateKind = 2;
    // Each entry names a field, its caption and the side it belongs to: "M" fields come from the
    // one-row master, "D" fields repeat for every score record.
    window.MasterDetailFields = {{u"CLASS_NAME"_s, u"班级"_s, u"M"_s, true, false},
                                 {u"STUDENTS_ID"_s, u"学号"_s, u"M"_s, true, false},
                                 {u"STUDENTS_NAME"_s, u"姓名"_s, u"M"_s, true, false},
                                 {u"SUBJECT_NOTE"_s, u"考试评语"_s, u"M"_s, true, false},
                                 {u"SUBJECT_YEAR_FIELD"_s, u"学期"_s, u"D"_s, false, true},
                                 {u"SUBJECT_NUMBER_FIELD1"_s, u"语文"_s, u"D"_s, false, true},
                                 {u"SUBJECT_NUMBER_FIELD2"_s, u"数学"_s, u"D"_s, false, true},
                                 {u"SUBJECT_NUMBER_FIELD3"_s, u"英语"_s, u"D"_s, false, true},
                                 {u"SUBJECT_NUMBER_AVG_FIELD"_s, u"平均分"_s, u"D"_s, false, true},
                                 {u"SUBJECT_NUMBER_SUM_FIELD"_s, u"总分"_s, u"D"_s, false, true}};
    window.MasterDataSet = u"M,SelectStudentsSubjectForm.QyPrint"_s;
    window.DetailDataSet = u"D,SelectStudentsSubjectForm.Query"_s;
    window.TemplateFolder = installed.dataFolder();
    window.BookmarkDataSet = &details;
    // No user rights are loaded on this path, so the right to print is given directly.
    window.Rights.PrintRight = true;
    window.show();
    window.Button_PrintClick();
    printing::setPdfOutputFileName({});
    TReportControl::setPrinterPageSource(nullptr);
    // Problems with the template or the data would be reported in a message, so an empty list is
    // checked before the PDF is read.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    QProcess text;
    text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    // Both terms must appear, which shows that the detail part went through all of the student's
    // records and not just the current one.
    for (const char* shown : {"学生考试成绩通知单", "一班", "00001", "张三", "进步明显", "上学期", "下学期", "85.5", "245.5", "250"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(shown))) << shown << "\n" << page.toStdString();
    // The page has a row for every score record, but the student's name belongs to the master and
    // must not be repeated with them.
    EXPECT_EQ(page.count(u"张三"_s), 1) << "one master row";
    QProcess::execute(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"60"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf,
                                      QString(ZW_SCREENSHOT_DIR) + u"/score_notice"_s});
}

} // namespace
