// The lending query window: its statement for the node, the find and the order; what it lists
// on the fixture (the subtree, lendings of deleted archives never); the start-up reminder's
// hand-off, which opens it once on the overdue lendings (due today included) without the find;
// the buttons on an empty list.
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QListWidget>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>
#include <ostream>

#include "ArchiveListFixture.h"
#include "ShellTestBase.h"
#include "archives/ArchiveWindowsUnit.h"
#include "archives/QueryArchiveLendFormUnit.h"
#include "archives/SelectArchivesDetailFormUnit.h"
#include "archives/ShowArchivesFormUnit.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "framework/forms/FindStatusFormUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "framework/forms/ZWFindFormUnit.h"
#include "platform/db/Field.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "shell/MainFormUnit.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

using records::FindChoice;

const QString Base = u"SELECT A.*,B.ARCHIVE_ID,B.ARCHIVE_NAME,B.ARCHIVE_TYPE_ID FROM ZW_ARCHIVE_LEND_TABLE A,"
                     "ZW_ARCHIVE_MASTER_TABLE B WHERE A.ARCHIVE_RECORD_ID = B.ARCHIVE_RECORD_ID "_s;
const QString OutFind = u"A.RETURN_DATE IS NULL"_s;
// A preset goes in brackets, as on every list, so that an " or " in it keeps to itself.
const QString Preset = u"(A.RETURN_DATE IS NULL) AND (A.RETURN_LIMIT_DATE <= '2026-01-01')"_s;

class LendQueryTest : public test::ArchiveListFixture {
protected:
    void SetUp() override
    {
        test::ArchiveListFixture::SetUp();
        RefreshToday();
        const QDate today = QDate::fromString(TodayText, u"yyyy-MM-dd"_s);
        const auto day = [&](int offset) { return u"'"_s + today.addDays(offset).toString(u"yyyy-MM-dd"_s) + u"'"_s; };
        exec(u"DELETE FROM ZW_ARCHIVE_LEND_TABLE"_s);
        exec(u"INSERT INTO ZW_ARCHIVE_LEND_TABLE (LEND_ID, ARCHIVE_RECORD_ID, LEND_DATE, RETURN_LIMIT_DATE, RETURN_DATE) "
             "VALUES ('L1','R1',"_s + day(-30) + u","_s + day(-1) + u",NULL), ('L2','R2',"_s + day(-20) + u","_s +
             day(0) + u",NULL), ('L3','R3',"_s + day(-10) + u","_s + day(1) + u",NULL), ('L4','R4',"_s + day(-5) +
             u",NULL,NULL), ('L5','R1',"_s + day(-40) + u","_s + day(-30) + u","_s + day(-31) +
             u"), ('L6','GONE',"_s + day(-9) + u","_s + day(-8) + u",NULL)"_s);
    }
    std::unique_ptr<TQueryArchiveLendForm> open(FindChoice find, int sort, const QString& preset = {})
    {
        auto form = std::make_unique<TQueryArchiveLendForm>();
        form->PresetCondition = preset;
        form->AskFind = [this, find] {
            ++findsAsked;
            return find;
        };
        form->AskSort = [sort] { return sort; };
        form->show();
        return form;
    }
    static QStringList listed(TQueryArchiveLendForm& form)
    {
        QStringList ids;
        if (!form.Query->Active())
            return ids;
        for (form.Query->First(); !form.Query->Eof(); form.Query->Next())
            ids << form.Query->FieldByName(u"LEND_ID"_s)->AsString();
        form.Query->First();
        return ids;
    }
    static QTreeWidgetItem* select(TQueryArchiveLendForm& form, const QString& code) { return test::SelectTypeNode(*form.ZWTreeView, code); }

    ScriptedDialogs dialogs;
    int findsAsked = 0;
};

struct StatementCase {
    const char* name;
    QString node;  // empty: the selection lost after the first show
    FindChoice find;
    QString preset;
    int sort;
    QString sql;
};

void PrintTo(const StatementCase& c, std::ostream* out) { *out << c.name; }

class LendStatementTable : public LendQueryTest, public ::testing::WithParamInterface<StatementCase> {};

TEST_P(LendStatementTable, JoinsFindTypeAndOrderInThatOrder)
{
    const StatementCase& c = GetParam();
    auto form = open(c.find, c.sort, c.preset);
    if (c.node.isEmpty()) {
        form->ZWTreeView->setCurrentItem(nullptr);
        form->RunQuery();
    } else if (c.node != u"G001"_s) {
        select(*form, c.node);
    }
    EXPECT_EQ(form->Query->SQL().join(QString()), c.sql);
}

const FindChoice Out{FindChoice::Conditions, {OutFind}, u"状态 等于 未归还"_s};

INSTANTIATE_TEST_SUITE_P(
    NodeFindSort, LendStatementTable,
    ::testing::Values(
        StatementCase{"root find by lending number", u"G001"_s, Out, {}, 1,
                      Base + u" AND (A.RETURN_DATE IS NULL)  ORDER BY A.LEND_ID,A.LEND_DATE,B.ARCHIVE_ID"_s},
        StatementCase{"node preset by date", u"001002"_s, {}, Preset, 2,
                      Base + u" AND ("_s + Preset + u") AND SUBSTRING(B.ARCHIVE_TYPE_ID FROM 1 FOR 6) = '001002'"_s +
                          u"  ORDER BY A.LEND_DATE,A.LEND_ID,B.ARCHIVE_ID"_s},
        StatementCase{"root preset by name", u"G001"_s, {}, Preset, 4,
                      Base + u" AND ("_s + Preset + u")  ORDER BY B.ARCHIVE_NAME,A.LEND_ID,A.LEND_DATE"_s},
        StatementCase{"root cancelled by number", u"G001"_s, {}, {}, 3,
                      Base + u" AND A.LEND_ID = 'LEND_ID'  ORDER BY B.ARCHIVE_ID,A.LEND_ID,A.LEND_DATE"_s},
        StatementCase{"node find unsorted", u"002"_s, Out, {}, 0,
                      Base + u" AND (A.RETURN_DATE IS NULL) AND SUBSTRING(B.ARCHIVE_TYPE_ID FROM 1 FOR 3) = '002'"_s},
        StatementCase{"node cancelled unsorted", u"001"_s, {}, {}, 0,
                      Base + u" AND A.LEND_ID = 'LEND_ID' AND SUBSTRING(B.ARCHIVE_TYPE_ID FROM 1 FOR 3) = '001'"_s},
        StatementCase{"none all data by name", {}, {FindChoice::AllData, {}, {}}, {}, 4,
                      Base + u" AND B.ARCHIVE_TYPE_ID = 'A'  ORDER BY B.ARCHIVE_NAME,A.LEND_ID,A.LEND_DATE"_s},
        StatementCase{"none preset by number", {}, {}, Preset, 3,
                      Base + u" AND ("_s + Preset + u") AND B.ARCHIVE_TYPE_ID = 'A'  ORDER BY B.ARCHIVE_ID,A.LEND_ID,A.LEND_DATE"_s}),
    [](const ::testing::TestParamInfo<StatementCase>& info) { return "case" + std::to_string(info.index); });

// The root lists every type's lendings, a node its subtree's; a lending whose archive is gone
// never; a later find on the same node queries again.
TEST_F(LendQueryTest, ListsTheSubtreesLendingsOfExistingArchives)
{
    auto form = open({FindChoice::AllData, {}, {}}, 1);
    EXPECT_EQ(listed(*form), (QStringList{u"L1"_s, u"L2"_s, u"L3"_s, u"L4"_s, u"L5"_s}));
    EXPECT_EQ(form->ZW3DLabel1->Caption(), QString()) << "all data at the first show leaves the line empty";
    select(*form, u"001002"_s);
    EXPECT_EQ(listed(*form), (QStringList{u"L2"_s, u"L3"_s}));
    form->AskFind = [] { return Out; };
    form->button_findClick();
    EXPECT_EQ(listed(*form), (QStringList{u"L2"_s, u"L3"_s}));
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件：状态 等于 未归还"_s);
    form->AskFind = [] { return FindChoice{FindChoice::AllData, {}, {}}; };
    form->button_findClick();
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件："_s);
    EXPECT_EQ(form->Lists().Fields.size(), 15u);
    EXPECT_EQ(form->Lists().Fields[4].Caption, u"档案编号"_s);
    EXPECT_EQ(form->Lists().PrintFields[6].DataSetName, u"D"_s);
    EXPECT_TRUE(form->Lists().PrintFields[13].FieldName.isEmpty());
}

TEST_F(LendQueryTest, TheButtonsOfAnEmptyListSayWhatIsMissing)
{
    auto form = open({}, 1);
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件：不显示资料"_s);
    form->SpeedButton1->click();
    form->SpeedButton2->click();
    EXPECT_EQ(dialogs.boxTexts(), (QStringList{u"没有档案借阅记录,不能显示档案资料"_s, u"没有档案资料,不能有档案明细记录"_s}));
    EXPECT_TRUE(form->SpeedButton1->isEnabled());
}

// The details button lists the details of the current lending's archive, only to look at.
TEST_F(LendQueryTest, TheDetailsOfTheLendingsArchiveOpenOnlyToLookAt)
{
    IsAdministrator = true;
    auto form = open({FindChoice::AllData, {}, {}}, 1);
    ASSERT_TRUE(form->Query->Locate(u"LEND_ID"_s, u"L1"_s));
    QStringList details;
    bool lookOnly = false;
    test::whenShown<TSelectArchivesDetailForm>([&](TSelectArchivesDetailForm* list) {
        details = test::ColumnValues(*list->Query, u"DETAIL_RECORD_ID"_s);
        lookOnly = list->button_Ok->isHidden() && !list->Rights.AddRight && !list->Rights.PrintRight;
        list->close();
    });
    form->SpeedButton2->click();
    IsAdministrator = false;
    details.sort();
    EXPECT_EQ(details, (QStringList{u"DT1"_s, u"DT2"_s}));
    EXPECT_TRUE(lookOnly);
    EXPECT_TRUE(form->SpeedButton2->isEnabled());
}

// The reminder counts, asks and opens the window on the overdue lendings, the one due today
// among them, without the find; the next opening from the menu asks the find again.
TEST_F(LendQueryTest, TheReminderOpensTheWindowOnTheOverdueLendingsForThatOpeningOnly)
{
    SaveSetting(u"过期未还提醒"_s, u"是"_s);
    SaveSetting(u"不自动数据备份"_s, u"是"_s);
    TMainForm main(test::uniqueTitle());
    ASSERT_TRUE(main.Started());
    for (const auto& [formName, maker] : ArchiveWindowMakers())
        main.WindowMakers[formName] = maker;
    IsAdministrator = true;
    CurrentUserId = u"ADMIN"_s;
    exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('ADMIN', 2, 5, '是')"_s);
    // The order is still asked, "按借阅编号排序" first and chosen.
    test::whenShown<TSelectItemForm>([](TSelectItemForm* sort) {
        EXPECT_EQ(sort->windowTitle(), u"排序选择窗口"_s);
        sort->Button_ok->click();
    });
    // A find dialog, if one were shown, is noted and closed.
    bool findShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (TZWFindForm* find = test::shownWindow<TZWFindForm>()) {
            findShown = true;
            find->reject();
        }
    });
    watch.start(1);
    dialogs.answerYes();
    main.LendReminder();
    watch.stop();
    TQueryArchiveLendForm* form = test::shownWindow<TQueryArchiveLendForm>();
    ASSERT_TRUE(form);
    EXPECT_FALSE(findShown);
    const QDate today = QDate::fromString(TodayText, u"yyyy-MM-dd"_s);
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件：归还期限 小于等于 "_s + today.toString(u"yyyy'年'MM'月'dd'日'"_s));
    EXPECT_EQ(listed(*form), (QStringList{u"L1"_s, u"L2"_s}));
    EXPECT_TRUE(dialogs.boxTexts().front().contains(u"有 2 个借阅档案过借阅期限未归还"_s));
    EXPECT_FALSE(main.LendPreset.UsePreset);
    QDir().mkpath(ZW_SCREENSHOT_DIR);
    form->grab().save(QString(ZW_SCREENSHOT_DIR) + "/query_archive_lend_form.png");
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    bool asked = false;
    test::whenShown<TZWFindForm>([&asked](TZWFindForm* find) {
        asked = true;
        test::whenShown<TSelectItemForm>([](TSelectItemForm* sort) { sort->Button_ok->click(); });
        find->reject();
    });
    main.Action(u"N35"_s)->trigger();
    IsAdministrator = false;
    CurrentUserId = u"G001"_s;
    EXPECT_TRUE(asked);
    form = test::shownWindow<TQueryArchiveLendForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), u"学校档案借阅查询窗口"_s);
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件：不显示资料"_s);
    form->close();
}

TEST_F(LendQueryTest, PrintHandsTheLendingsToThePrintWindowWithTheirFifteenFields)
{
    auto form = open({FindChoice::AllData, {}, {}}, 1);
    QString index, caption;
    int fields = 0;
    bool excel = false;
    test::whenShown<TSelectPrintTableForm>([&](TSelectPrintTableForm* window) {
        index = window->PrintIndex;
        caption = window->SingleTableCaption;
        fields = int(window->MasterFields.size());
        excel = window->Button_Excel->isEnabled();
        window->reject();
    });
    form->button_printClick();
    EXPECT_EQ(index, u"QueryArchiveLendForm"_s);
    EXPECT_EQ(caption, u"设置档案借阅资料报表(单表报表模版)"_s);
    EXPECT_EQ(fields, 15);
    EXPECT_TRUE(excel);
}

// "档案资料" opens the current lending's archive on the read-only card, with this window's
// attachments right.
TEST_F(LendQueryTest, TheArchiveButtonShowsTheLendingsArchive)
{
    auto form = open({FindChoice::AllData, {}, {}}, 2);
    ASSERT_TRUE(form->Query->Locate(u"LEND_ID"_s, u"L3"_s));
    QString shown, type;
    test::whenShown<TShowArchivesForm>([&](TShowArchivesForm* card) {
        shown = card->ArchiveRecordId;
        type = card->ArchiveTypeId;
        card->button_close->click();
    });
    form->SpeedButton1->click();
    EXPECT_EQ(shown, u"R3"_s);
    EXPECT_EQ(type, u"001002001"_s);
    EXPECT_TRUE(form->SpeedButton1->isEnabled());
}

// The window as a user meets it: its own find dialog, status chooser and sort dialog, its
// tree and its keys; the statement each step leaves and what it lists.
using FindAction = std::function<void(TZWFindForm*)>;
using SortAction = std::function<void(TSelectItemForm*)>;

void allData(TZWFindForm* find) { find->AllDataButton->click(); }

// The dialog keeps its conditions from one find to the next: a new find removes them first.
void removeConditions(TZWFindForm* find)
{
    while (find->ListBox1->count() > 0) {
        find->ListBox1->setCurrentRow(0);
        find->ClearButton->click();
    }
}

FindAction lendNumber(const QString& id)
{
    return [id](TZWFindForm* find) {
        removeConditions(find);
        find->ComboBox1->setCurrentText(u"借阅编号"_s);
        find->ComboBox2->setCurrentText(u"等于"_s);
        QTest::keyClicks(find->TextEdit, id);
        find->DownButton->click();
        find->SureButton->click();
    };
}

FindAction status(const QString& choice)
{
    return [choice](TZWFindForm* find) {
        removeConditions(find);
        find->ComboBox1->setCurrentText(u"状态"_s);
        // The chooser takes the focus first, which runs events before it shows.
        test::onceShown<TFindStatusForm>([choice](TFindStatusForm* chooser) {
            chooser->ZWComboBox1->setCurrentText(choice);
            chooser->Button_ok->click();
        });
        find->DateEdit->DoButtonClick();
        find->DownButton->click();
        find->SureButton->click();
    };
}

void closeFind(TZWFindForm* find) { find->close(); }

SortAction order(int number)
{
    return [number](TSelectItemForm* sort) {
        sort->findChild<QRadioButton*>(u"RadioItem%1"_s.arg(number))->click();
        sort->Button_ok->click();
    };
}

// What the sort dialog showed, its title and its options in their order, before it was answered.
struct SortSeen {
    QString title;
    std::vector<QString> items;
};
SortAction seeing(SortSeen& seen, SortAction answer)
{
    return [&seen, answer](TSelectItemForm* sort) {
        seen.title = sort->windowTitle();
        for (QRadioButton* item : sort->findChildren<QRadioButton*>())
            seen.items.push_back(item->text());
        answer(sort);
    };
}

void closeSort(TSelectItemForm* sort) { sort->close(); }
void escapeSort(TSelectItemForm* sort) { QTest::keyClick(sort, Qt::Key_Escape); }

const QString ByNumber = u"  ORDER BY A.LEND_ID,A.LEND_DATE,B.ARCHIVE_ID"_s;
const QString ByDate = u"  ORDER BY A.LEND_DATE,A.LEND_ID,B.ARCHIVE_ID"_s;
const QString ByArchive = u"  ORDER BY B.ARCHIVE_ID,A.LEND_ID,A.LEND_DATE"_s;
const QString ByName = u"  ORDER BY B.ARCHIVE_NAME,A.LEND_ID,A.LEND_DATE"_s;

class LendWindowTest : public LendQueryTest {
protected:
    // Answers the next find dialog, then the sort dialog after it (none: it must not come).
    void answer(FindAction find, SortAction sort)
    {
        test::whenShown<TZWFindForm>([find, sort](TZWFindForm* dialog) {
            // The find may run events of its own (a chooser) before the sort dialog shows.
            if (sort)
                test::onceShown<TSelectItemForm>(sort);
            find(dialog);
        });
    }
    std::unique_ptr<TQueryArchiveLendForm> showAnswering(FindAction find, SortAction sort)
    {
        auto form = std::make_unique<TQueryArchiveLendForm>();
        answer(find, sort);
        form->show();
        return form;
    }
    // As text that a failure prints readably.
    static std::string sql(TQueryArchiveLendForm& form) { return form.Query->SQL().join(QString()).toStdString(); }
    static std::string text(const QString& sql) { return sql.toStdString(); }
    // A key as the user presses it, on the control that has the focus.
    static void press(TQueryArchiveLendForm& form, Qt::Key key)
    {
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && focused->window() == &form ? focused : &form, key);
    }
    static QString caption(TQueryArchiveLendForm& form) { return form.ZW3DLabel1->Caption(); }
};

TEST_F(LendWindowTest, TheFirstShowAsksTheFindThenTheOrder)
{
    SortSeen seen;
    auto form = showAnswering(&allData, seeing(seen, [](TSelectItemForm* sort) {
                                  EXPECT_TRUE(sort->findChild<QRadioButton*>(u"RadioItem1"_s)->isChecked());
                                  order(2)(sort);
                              }));
    EXPECT_EQ(seen.title, u"排序选择窗口"_s);
    EXPECT_EQ(seen.items, (std::vector<QString>{u"按借阅编号排序"_s, u"按借阅日期排序"_s, u"按档案编号排序"_s, u"按档案名称排序"_s}));
    EXPECT_EQ(sql(*form), text(Base + ByDate));
    EXPECT_EQ(caption(*form), QString()) << "all data at the first show leaves the line empty";
    EXPECT_EQ(listed(*form), (QStringList{u"L5"_s, u"L1"_s, u"L2"_s, u"L3"_s, u"L4"_s}));
}

// The orders are named after their first columns: the archive's number and name as the archive
// definitions caption them, "按" and "排序" alone for a number they leave undefined.
TEST_F(LendWindowTest, TheSortChoicesNameTheArchiveColumnsAsTheDefinitionsCaptionThem)
{
    const struct {
        const char* idCaption; // "": no definition of the number
        const char* third;
    } cases[] = {{"案卷号", "按案卷号排序"}, {"", "按排序"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.third);
        exec(u"DELETE FROM SYS_ARCHIVE_FIELD_TABLE"_s);
        exec(u"INSERT INTO SYS_ARCHIVE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_ORDER) "
             "VALUES ('ARCHIVE_NAME', '案卷题名', 2)"_s);
        if (*c.idCaption)
            exec(u"INSERT INTO SYS_ARCHIVE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_ORDER) VALUES "
                 "('ARCHIVE_ID', '"_s + QString::fromUtf8(c.idCaption) + u"', 1)"_s);
        SortSeen seen;
        auto form = showAnswering(&allData, seeing(seen, order(3)));
        EXPECT_EQ(seen.title, u"排序选择窗口"_s);
        EXPECT_EQ(seen.items, (std::vector<QString>{u"按借阅编号排序"_s, u"按借阅日期排序"_s, QString::fromUtf8(c.third),
                                               u"按案卷题名排序"_s}));
        EXPECT_EQ(sql(*form), text(Base + ByArchive));
    }
}

// A node lists its subtree in the order chosen, without asking again; the root every type.
TEST_F(LendWindowTest, TheTreeFollowsTheNodeInTheChosenOrder)
{
    auto form = showAnswering(&allData, order(4));
    const test::EveryShown<TSelectItemForm> sortShown([](TSelectItemForm* sort) { sort->close(); });
    select(*form, u"001002"_s);
    EXPECT_EQ(sql(*form), text(Base + u" AND SUBSTRING(B.ARCHIVE_TYPE_ID FROM 1 FOR 6) = '001002'"_s + ByName));
    EXPECT_EQ(listed(*form), (QStringList{u"L2"_s, u"L3"_s}));
    select(*form, u"002"_s);
    EXPECT_EQ(listed(*form), (QStringList{u"L4"_s}));
    form->ZWTreeView->setCurrentItem(form->ZWTreeView->topLevelItem(0));
    EXPECT_EQ(sql(*form), text(Base + ByName));
    EXPECT_EQ(listed(*form).size(), 5);
    QApplication::processEvents();
    EXPECT_EQ(sortShown.count(), 0);
}

// F10 finds anew on the node shown, the order asked again; a status comes from its chooser.
TEST_F(LendWindowTest, TheFindKeyFindsOnTheNodeShownAndAsksTheOrderAgain)
{
    auto form = showAnswering(&allData, order(1));
    select(*form, u"001"_s);
    answer(lendNumber(u"L2"_s), order(3));
    press(*form, Qt::Key_F10);
    EXPECT_EQ(sql(*form), text(Base + u" AND (A.LEND_ID = 'L2') AND SUBSTRING(B.ARCHIVE_TYPE_ID FROM 1 FOR 3) = '001'"_s + ByArchive));
    EXPECT_EQ(caption(*form), u"查找条件： 借阅编号 等于 L2"_s);
    EXPECT_EQ(listed(*form), QStringList{u"L2"_s});

    form->ZWTreeView->setCurrentItem(form->ZWTreeView->topLevelItem(0));
    answer(status(u"已归还"_s), order(2));
    form->button_find->click();
    EXPECT_EQ(sql(*form), text(Base + u" AND ( (NOT(A.RETURN_DATE IS NULL)))"_s + ByDate));
    EXPECT_EQ(listed(*form), QStringList{u"L5"_s});
    answer(status(u"未归还"_s), order(1));
    form->button_find->click();
    EXPECT_EQ(listed(*form), (QStringList{u"L1"_s, u"L2"_s, u"L3"_s, u"L4"_s}));
    answer(&allData, order(1));
    form->button_find->click();
    EXPECT_EQ(caption(*form), u"查找条件："_s) << "all data after the first show";
    EXPECT_EQ(sql(*form), text(Base + ByNumber));
}

// Leaving the sort dialog without a choice, by its frame or by Esc, keeps the order the list
// had: none at the first show, the chosen one later.
TEST_F(LendWindowTest, ALeftSortDialogKeepsTheOrder)
{
    for (const SortAction& leave : {SortAction(&closeSort), SortAction(&escapeSort)}) {
        auto form = showAnswering(&allData, leave);
        EXPECT_EQ(sql(*form), text(Base)) << "unsorted at the first show";
        answer(lendNumber(u"L3"_s), order(4));
        form->button_find->click();
        EXPECT_EQ(sql(*form), text(Base + u" AND (A.LEND_ID = 'L3')"_s + ByName));
        answer(&allData, leave);
        form->button_find->click();
        EXPECT_EQ(sql(*form), text(Base + ByName));
        EXPECT_EQ(listed(*form).size(), 5);
    }
}

// A find dialog closed at the first show lists nothing; closed later it changes nothing and
// asks no order.
TEST_F(LendWindowTest, AClosedFindListsNothingFirstAndChangesNothingLater)
{
    auto form = showAnswering(&closeFind, order(2));
    EXPECT_EQ(sql(*form), text(Base + u" AND A.LEND_ID = 'LEND_ID'"_s + ByDate));
    EXPECT_EQ(caption(*form), u"查找条件：不显示资料"_s);
    EXPECT_TRUE(listed(*form).isEmpty());
    answer(lendNumber(u"L1"_s), order(1));
    form->button_find->click();
    const std::string found = sql(*form);
    const test::EveryShown<TSelectItemForm> sortShown([](TSelectItemForm* sort) { sort->close(); });
    answer(&closeFind, {});
    press(*form, Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(sortShown.count(), 0);
    EXPECT_EQ(sql(*form), found);
    EXPECT_EQ(caption(*form), u"查找条件： 借阅编号 等于 L1"_s);
    EXPECT_EQ(listed(*form), QStringList{u"L1"_s});
}

} // namespace
