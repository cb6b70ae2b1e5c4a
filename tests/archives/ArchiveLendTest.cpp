// The lendings of one archive: the colours of lendings still out, adding, editing and
// returning through the card, the save refusals in their order, the per-year numbering, the
// borrower and date pickers, stepping through the opener's archives and the rights.
#include <QDate>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "archives/EditArchivesLendFormUnit.h"
#include "archives/SelectArchivesLendFormUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/data/SelectDateUnit.h"
#include "framework/data/SelectEditFormUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "ArchiveListFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

// One row of the colour table. Dates are UTF-8 texts and an empty one means no date. A plain {}
// expects a default-constructed LendCellColours. In the other rows a selected cell leaves the
// first member unset and carries its colour in the second, while an unselected one sets both.
struct ColourCase {
    const char* name;
    const char* returned;
    const char* due;
    bool selected;
    LendCellColours expected;
};

// The values keep red in the lowest byte, as the name Red shows: 0xCACAFF read as RRGGBB would be
// a light blue. A new colour must follow the same order.
constexpr quint32 Red = 0xCACAFF, Violet = 0xFFD2FF, StrongViolet = 0xFFACFF, Black = 0;

// Today is 2026-12-27.
const ColourCase ColourCases[] = {
    {"ReturnedNoDue", "2026-12-01", "", false, {}},
    {"ReturnedPast", "2026-12-01", "2026-11-01", false, {}},
    {"ReturnedToday", "2026-12-01", "2026-12-27", true, {}},
    {"ReturnedFuture", "2026-12-01", "2027-01-05", true, {}},
    {"OutNoDue", "", "", false, {Violet, Black}},
    {"OutNoDueSelected", "", "", true, {std::nullopt, StrongViolet}},
    {"OutPast", "", "2026-12-01", false, {Red, Black}},
    {"OutPastSelected", "", "2026-12-01", true, {std::nullopt, Red}},
    {"OutToday", "", "2026-12-27", false, {Red, Black}},
    {"OutTodaySelected", "", "2026-12-27", true, {std::nullopt, Red}},
    {"OutTomorrow", "", "2026-12-28", false, {}},
    {"OutTomorrowSelected", "", "2026-12-28", true, {}},
};

// Needs no database fixture, because LendColours receives the dates, today and the selection as
// arguments.
class LendColourTest : public ::testing::TestWithParam<ColourCase> {};

// A return date switches all colouring off, whatever the due date. Without one, a missing due date
// gives violet, and a due date up to and including today gives red: 2026-12-27 is red already,
// 2026-12-28 is plain.
TEST_P(LendColourTest, OnlyLendingsStillOutAreColoured)
{
    const ColourCase& c = GetParam();
    // Today is passed as a fixed text, so the boundary rows keep their meaning on whatever day the
    // test runs.
    EXPECT_EQ(LendColours(QString::fromUtf8(c.returned), QString::fromUtf8(c.due), u"2026-12-27"_s, c.selected),
              c.expected);
}

// The lambda turns the name column into the test's suffix, so a new row needs a unique name of
// letters and digits only, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Cases, LendColourTest, ::testing::ValuesIn(ColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ArchiveLendTest : public test::ArchiveListFixture {
protected:
    // The base fixture comes first because the rows added here need its tables. The rights row is
    // for U01 and program 3, and the single borrower is the one that the picker test later
    // accepts.
    void SetUp() override
    {
        test::ArchiveListFixture::SetUp();
        setListState();
        CurrentUserId = u"U01"_s;
        exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT) "
             "VALUES ('U01', 2, 3, '是', '是', '是')"_s);
        exec(u"INSERT INTO ZW_LEND_NAME_TABLE (LEND_NAME) VALUES ('王老师')"_s);
        // The opener's archives are ordered by record id, so the set starts on R1, the archive
        // numbered 2024000003. Tests that want another archive move this set before they call
        // openList.
        archives = OpenSql(db::MainDatabaseName, u"SELECT * FROM ZW_ARCHIVE_MASTER_TABLE ORDER BY ARCHIVE_RECORD_ID"_s);
    }
    // The user id and name are globals that outlive the fixture, and the first test changes the
    // name as well. Without this reset the next test in the process would run as the wrong user.
    void TearDown() override
    {
        CurrentUserId = u"G001"_s;
        CurrentUserName = u"系统管理员"_s;
    }
    // Can be called repeatedly in one test, each call replacing the former list. Settings, rights
    // and the archive position that a test depends on are put in place before the call.
    TSelectArchivesLendForm& openList()
    {
        list = std::make_unique<TSelectArchivesLendForm>();
        // The form gets a bare pointer to a set that the fixture goes on owning, and it gets it
        // before show(), so the first display already has an archive to work on.
        list->ArchiveDataSet = archives.get();
        list->show();
        return *list;
    }
    // Runs act on the card the list opens with button (or a double-click when null).
    void onCard(QPushButton* button, const std::function<void(TEditArchivesLendForm*)>& act)
    {
        // Registered before the click, because the card has been opened, handled and closed by the
        // time the click returns. That is why tests can read the stored rows directly after
        // onCard.
        test::whenShown<TEditArchivesLendForm>([act](TEditArchivesLendForm* card) {
            act(card);
            // A refused save leaves the card in Insert or Edit. Cancelling first lets close() meet
            // a card with nothing pending, and the next case starts from a clean list.
            if (card->EditDataSet->State() != db::DataSetState::Browse)
                card->button_cancelClick();
            card->close();
        });
        if (button)
            button->click();
        else
            list->DBGridDblClick();
    }
    // Writes through the card's data set and not through the editor, so key filters and focus
    // changes play no part. Tests of those drive the widgets themselves.
    static void set(TEditArchivesLendForm* card, const char16_t* field, const QString& value)
    {
        card->EditDataSet->FieldByName(QString::fromUtf16(field))->SetAsString(value);
    }
    // Gives one text per lending of the whole table, not just of the archive shown, with the
    // columns joined by | and a database null written as NULL. Sorting is by number as text, so J7
    // comes before L1.
    QStringList lendings(const QString& columns = u"LEND_ID, ARCHIVE_RECORD_ID, LEND_NAME, LEND_DATE, "
                                                  "RETURN_DATE, CREATE_NAME, CREATE_DATE, EDIT_NAME"_s)
    {
        return rows(u"SELECT "_s + columns + u" FROM ZW_ARCHIVE_LEND_TABLE ORDER BY LEND_ID"_s);
    }

    // Declared first so that it is destroyed last and is still there while the list goes down.
    ScriptedDialogs dialogs;
    // Must stay above list: members are destroyed in reverse order, and the list holds a bare
    // pointer to this set.
    std::unique_ptr<db::DataSet> archives;
    std::unique_ptr<TSelectArchivesLendForm> list;
};

// Only the number and the borrower are entered, so the archive, the lending date and the creation
// stamps in the stored row have to come from the form. The later edit may fill the return date and
// the editor's name but must leave the creation stamps alone.
TEST_F(ArchiveLendTest, ANewLendingIsTheArchivesWithTodayAndTheStampsAndComesBackByItsReturnDate)
{
    // The list takes the day it is made on, whatever the fixture says.
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    openList();
    EXPECT_EQ(list->windowTitle(), u"档案借阅录入编辑窗口"_s);
    EXPECT_EQ(list->Label240->text(), u"档案编号: 2024000003  档案名称: 招生简章"_s);
    // The table holds L1 for R1 and L2 for R2, so a count of one shows that the list is limited to
    // its archive.
    EXPECT_EQ(list->Query->RecordCount(), 1);
    EXPECT_TRUE(list->LendListSql.startsWith(u"SELECT LEND_ID, LEND_DATE, LEND_NAME, RETURN_LIMIT_DATE, "_s))
        << "the grid's columns in the field list's order";
    EXPECT_TRUE(list->button_add->isEnabled());
    onCard(list->button_add, [&today](TEditArchivesLendForm* card) {
        EXPECT_EQ(card->EditDataSet->State(), db::DataSetState::Insert);
        EXPECT_EQ(card->ZWDBComboEdit2->text(), today);
        EXPECT_FALSE(card->ZWDBEdit1->isReadOnly()) << "numbers are typed";
        set(card, u"LEND_ID", u"J7"_s);
        set(card, u"LEND_NAME", u"王老师"_s);
        card->button_saveClick();
    });
    EXPECT_EQ(lendings(), (QStringList{u"J7|R1|王老师|"_s + today + u"|NULL|李老师|"_s + today + u"|NULL"_s,
                                       u"L1|R1|NULL|NULL|NULL|NULL|NULL|NULL"_s,
                                       u"L2|R2|NULL|NULL|NULL|NULL|NULL|NULL"_s}));
    // The list now has two rows, J7 and L1, and the edit button works on the current one.
    ASSERT_TRUE(list->Query->Locate(u"LEND_ID"_s, u"J7"_s));
    CurrentUserName = u"赵老师"_s;
    // Gives the query the new user's name as the edit stamp. Because it differs from the creator's
    // name, the check below can tell the two stamps apart.
    list->Query->SetEditData(TEditDataArray{{u"EDIT_NAME"_s, {}, CurrentUserName}});
    onCard(list->button_edit, [](TEditArchivesLendForm* card) {
        EXPECT_EQ(card->EditDataSet->State(), db::DataSetState::Edit);
        set(card, u"RETURN_DATE", u"2026-12-30"_s);
        card->button_saveClick();
    });
    EXPECT_EQ(lendings().front(), u"J7|R1|王老师|"_s + today + u"|2026-12-30|李老师|"_s + today + u"|赵老师"_s);
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.boxTexts().join(u'/').toStdString();
}

// Each case leaves the fields after the failing one empty or valid, so exactly one message is
// expected. The first case, with all three empty, must stop at the number. A number of one space
// counts as empty.
TEST_F(ArchiveLendTest, SavingWantsNumberDateAndBorrowerInThatOrderWithTheFocusOnTheField)
{
    const struct {
        const char16_t* id;
        const char16_t* date;
        const char16_t* name;
        const char16_t* message;
        const char* focus;
    } cases[] = {
        {u"", u"", u"", u"必须输入借阅编号", "ZWDBEdit1"},
        {u" ", u"2026-12-01", u"王老师", u"必须输入借阅编号", "ZWDBEdit1"},
        {u"J1", u"", u"", u"必须选择借阅日期", "ZWDBComboEdit2"},
        {u"J1", u"2026-12-01", u"", u"必须输入借阅人员", "ZWDBComboEdit1"},
        {u"L2", u"2026-12-01", u"王老师", u"借阅编号重复", nullptr}, // a number of another archive's lending
    };
    openList();
    for (const auto& c : cases) {
        dialogs.clear();
        onCard(list->button_add, [&](TEditArchivesLendForm* card) {
            set(card, u"LEND_ID", QString::fromUtf16(c.id));
            set(card, u"LEND_DATE", QString::fromUtf16(c.date));
            set(card, u"LEND_NAME", QString::fromUtf16(c.name));
            card->button_saveClick();
            // A refusal keeps the entry open for correction. onCard then cancels it, which is why
            // one list can serve all the cases.
            EXPECT_EQ(card->EditDataSet->State(), db::DataSetState::Insert);
            // The duplicate number has no expected focus, so nothing is checked there.
            if (c.focus) {
                // The card's own focusWidget() is compared, not the application's, so the check
                // holds even when the window is not the active one.
                EXPECT_EQ(card->focusWidget(), card->findChild<QWidget*>(QString::fromLatin1(c.focus)))
                    << c.focus;
            }
        });
        EXPECT_EQ(dialogs.boxTexts(), QStringList{QString::fromUtf16(c.message)});
    }
    EXPECT_EQ(lendings(u"LEND_ID"_s), (QStringList{u"L1"_s, u"L2"_s}));
}

// The sequence is shared by all archives: the new lending belongs to R1, yet 41 stored under R2
// and 7 under R3 give 42, so 2026 plus eight digits becomes 202600000042. A number beginning with
// 2025 does not count, and the sequence starts at 1 again.
TEST_F(ArchiveLendTest, AutomaticNumbersAreTheYearAndOneMoreThanItsLargestSequence)
{
    const struct {
        const char* name;
        const char16_t* stored; // lending numbers already there, besides L1 and L2
        const char16_t* expected;
    } cases[] = {
        {"empty", u"", u"202600000001"},
        {"after 41", u"('202600000041','R2'), ('202600000007','R3')", u"202600000042"},
        {"only last year", u"('202500000099','R2')", u"202600000001"},
    };
    // Saved before the first openList, since the list is expected to have LendAutoNumbering set
    // once it is open.
    SaveSetting(u"档案借阅编号"_s, u"是"_s);
    for (const auto& c : cases) {
        // Clears what the previous case stored under R2 and R3, and L2 too. L1 stays, so a number
        // without a year is present in every case and must not disturb the count.
        exec(u"DELETE FROM ZW_ARCHIVE_LEND_TABLE WHERE ARCHIVE_RECORD_ID <> 'R1'"_s);
        // The empty case has no value list, and an INSERT without one would be a syntax error.
        if (*c.stored)
            exec(u"INSERT INTO ZW_ARCHIVE_LEND_TABLE (LEND_ID, ARCHIVE_RECORD_ID) VALUES "_s + QString::fromUtf16(c.stored));
        openList();
        EXPECT_TRUE(list->LendAutoNumbering);
        onCard(list->button_add, [&](TEditArchivesLendForm* card) {
            EXPECT_EQ(card->ZWDBEdit1->text(), QString::fromUtf16(c.expected)) << c.name;
            EXPECT_TRUE(card->ZWDBEdit1->isReadOnly());
            // The Tab key passes over the number, but it can still be clicked, for example to copy
            // it.
            EXPECT_EQ(card->ZWDBEdit1->focusPolicy(), Qt::ClickFocus);
            EXPECT_EQ(card->Label1->palette().color(QPalette::WindowText), QColor(Qt::blue));
            EXPECT_EQ(card->focusWidget(), card->ZWDBComboEdit1) << "the number is not typed";
            set(card, u"LEND_NAME", u"王老师"_s);
            card->button_saveClick();
        });
        EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_ARCHIVE_LEND_TABLE WHERE LEND_ID = '"_s +
                       QString::fromUtf16(c.expected) + u"' AND ARCHIVE_RECORD_ID = 'R1'"_s),
                  QStringList{u"1"_s}) << c.name;
        // The number just made belongs to R1, which the delete at the top of the loop spares. Left
        // in place, it would raise the next case's result.
        exec(u"DELETE FROM ZW_ARCHIVE_LEND_TABLE WHERE LEND_ID LIKE '2026%'"_s);
    }
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.boxTexts().join(u'/').toStdString();
}

TEST_F(ArchiveLendTest, AnEmptyListRefusesEditButItsBrowseCardStillAddsToTheArchive)
{
    // R3 has no lendings. The set is moved before the list opens, so the list comes up empty.
    ASSERT_TRUE(archives->Locate(u"ARCHIVE_RECORD_ID"_s, u"R3"_s));
    openList();
    EXPECT_TRUE(list->Query->IsEmpty());
    list->button_edit->click();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"没有档案资料"_s});
    // A double-click opens the card in Browse even with no row to show. Adding from there must
    // still take the archive from the list, as no lending exists to copy it from; hence J9 is
    // stored with R3.
    onCard(nullptr, [](TEditArchivesLendForm* card) {
        EXPECT_EQ(card->EditDataSet->State(), db::DataSetState::Browse);
        card->Button_add->click();
        set(card, u"LEND_ID", u"J9"_s);
        set(card, u"LEND_NAME", u"王老师"_s);
        card->button_saveClick();
    });
    EXPECT_EQ(lendings(u"LEND_ID, ARCHIVE_RECORD_ID"_s), (QStringList{u"J9|R3"_s, u"L1|R1"_s, u"L2|R2"_s}));
}

TEST_F(ArchiveLendTest, ThePickersWriteOnlyWhileEditingAndMoveTheFocusOn)
{
    openList();
    onCard(list->button_edit, [](TEditArchivesLendForm* card) {
        set(card, u"RETURN_LIMIT_DATE", u"2027-01-10"_s);
        test::whenShown<TDateForm>([](TDateForm* picker) { picker->button_close->click(); });
        // OnSelect reports through this reference: true means the focus stays where it is. It
        // starts as false so that the cancelled pick has to set it.
        bool stay = false;
        card->ZWDBComboEdit4->OnSelect(stay);
        EXPECT_TRUE(stay) << "a cancelled pick keeps the focus";
        EXPECT_EQ(card->ZWDBComboEdit4->text(), u"2027-01-10"_s);
        test::whenShown<TDateForm>([](TDateForm* picker) {
            picker->SetDate(QDate(2027, 1, 20));
            picker->button_ok->click();
        });
        card->ZWDBComboEdit4->OnButtonClick();
        EXPECT_EQ(card->ZWDBComboEdit4->text(), u"2027-01-20"_s);
        EXPECT_EQ(card->focusWidget(), card->ZWDBEdit2);
        // The editor is confirmed without choosing, which yields the only borrower in the table.
        test::whenShown<TSelectEditForm>([](TSelectEditForm* editor) { editor->button_okClick(); });
        card->ZWDBComboEdit1->OnButtonClick();
        EXPECT_EQ(card->ZWDBComboEdit1->text(), u"王老师"_s);
        EXPECT_EQ(card->focusWidget(), card->ZWDBComboEdit3);
        // Puts the data set back to Browse. No handler for a picker is registered after this
        // point.
        card->button_cancelClick();
        // Browsing: neither picker opens (an opened one would fail the test unanswered).
        card->ZWDBComboEdit3->OnButtonClick();
        card->ZWDBComboEdit1->OnButtonClick();
        EXPECT_EQ(card->ZWDBComboEdit3->text(), QString());
    });
}

// The three dates take the date keys only, ten characters at most, as every card's dates do.
TEST_F(ArchiveLendTest, TheDateEditsTakeOnlyDates)
{
    openList();
    onCard(list->button_edit, [](TEditArchivesLendForm* card) {
        // Key events are sent to the focused editor, so the card must be the active window before
        // typing starts.
        QApplication::setActiveWindow(card);
        ASSERT_TRUE(QTest::qWaitForWindowActive(card));
        for (TZWDBComboEdit* date : {card->ZWDBComboEdit2, card->ZWDBComboEdit4, card->ZWDBComboEdit3}) {
            date->setFocus();
            date->selectAll();
            // Empties the editor, as the lending date or another value could otherwise use up part
            // of the ten characters.
            QTest::keyClick(date, Qt::Key_Delete);
            // The letters a, b and x are dropped, leaving 2027-1-20999, and the tenth character
            // ends it at 2027-1-209. The filter looks at keys and length only, so the result need
            // not be a real date.
            QTest::keyClicks(date, u"ab2027x-1-20999"_s);
            EXPECT_EQ(date->text(), u"2027-1-209"_s) << date->objectName().toStdString();
        }
    });
}

// Stepping follows the order of the archives set. A step past either end shows a message and
// leaves the label on the archive already reached.
TEST_F(ArchiveLendTest, SteppingShowsTheOpenersNextArchiveAndSaysWhenItRanOut)
{
    openList();
    list->button1_next->click();
    EXPECT_EQ(list->Label240->text(), u"档案编号: 2024000001  档案名称: 课程表"_s);
    // The table still holds both lendings, while the list's query has moved on to L2 alone, the
    // one of R2.
    EXPECT_EQ(lendings(u"LEND_ID"_s).size(), 2);
    EXPECT_EQ(list->Query->FieldByName(u"LEND_ID"_s)->AsString(), u"L2"_s);
    list->button1_prior->click();
    EXPECT_TRUE(dialogs.calls().empty());
    list->button1_prior->click();
    EXPECT_EQ(dialogs.boxTexts(), QStringList{u"已到第一个纪录"_s});
    EXPECT_EQ(list->Label240->text(), u"档案编号: 2024000003  档案名称: 招生简章"_s);
    list->button1_last->click();
    list->button1_next->click();
    EXPECT_EQ(dialogs.boxTexts().last(), u"已到最后一个纪录"_s);
    EXPECT_EQ(list->Label240->text(), u"档案编号: 2024000004  档案名称: 人事规定"_s);
}

TEST_F(ArchiveLendTest, TheButtonsFollowTheLendingProgramsRights)
{
    // Changed before the list opens. The delete button follows the add right too, as the row has
    // no delete right of its own.
    exec(u"UPDATE SYS_RIGHT_TABLE SET ADD_RIGHT = '否' WHERE USE_ID = 'U01' AND PROGRAM_ID = 3"_s);
    openList();
    EXPECT_FALSE(list->button_add->isEnabled());
    EXPECT_FALSE(list->button_delete->isEnabled());
}

TEST_F(ArchiveLendTest, PrintHandsTheArchivesFieldsWithTheLendingsSixAfterThem)
{
    openList();
    // Sixty equal entries make the cut visible: 0 to 47 are kept, 48 to 53 give way to the
    // lending's six, and 54 to 59 are dropped, which leaves 54.
    list->MasterDetailPrintFields = TPrintFieldsArray(60, TPrintFields{u"ARCHIVE_ID"_s, u"档案编号"_s, u"M"_s, true, false});
    QStringList handed;
    test::whenShown<TSelectPrintTableForm>([&](TSelectPrintTableForm* window) {
        EXPECT_EQ(window->PrintIndex, u"SelectArchivesLend"_s);
        EXPECT_EQ(window->SingleTableCaption, u"设置档案借阅报表(主从报表模版)"_s);
        EXPECT_EQ(window->TemplateKind, 2);
        EXPECT_EQ(window->DetailDataSet, u"D,SelectArchivesLendForm.Query"_s);
        EXPECT_EQ(window->ZWExcel->ReportName, u"档案借阅单"_s);
        ASSERT_EQ(window->ExcelHeaderLines.size(), 2u);
        // The header line's FieldName carries the archive's number itself, not the name of a
        // column.
        EXPECT_EQ(window->ExcelHeaderLines[0].FieldName, u"2024000003"_s);
        for (const TPrintFields& field : window->MasterDetailFields)
            handed << field.FieldName + u' ' + field.Caption;
        window->reject();
    });
    list->Button_Print->click();
    ASSERT_EQ(handed.size(), 54) << "nothing after the lending's own entries";
    EXPECT_EQ(handed[47], u"ARCHIVE_ID 档案编号"_s);
    EXPECT_EQ(handed.mid(48), (QStringList{u"LEND_ID 借阅编号"_s, u"LEND_DATE 借阅日期"_s, u"LEND_NAME 借阅人员"_s,
                                           u"RETURN_LIMIT_DATE 归还期限"_s, u"RETURN_DATE 归还日期"_s,
                                           u"NOTE 借阅备注"_s}));
    // The window's fields have to be a separate copy, or a second print would start from a list
    // already shortened to 54.
    EXPECT_EQ(list->MasterDetailPrintFields.size(), 60u) << "the opener's list stays as it was";
}

} // namespace
