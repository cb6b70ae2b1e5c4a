// The archive window's wiring: the first show (seeding, the find or the reminder's preset, the
// sort choice), the tree driving the list, the footers, the card's guards and hook, the delete
// through the cascade (from the card too: a row of the app's delete table), and the opening
// from the main window's menu.
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "ArchiveListFixture.h"
#include "ShellTestBase.h"
#include "archives/ArchiveFormUnit.h"
#include "archives/EditArchivesDetailFormUnit.h"
#include "archives/EditArchivesLendFormUnit.h"
#include "archives/SelectArchivesDetailFormUnit.h"
#include "archives/SelectArchivesLendFormUnit.h"
#include "archives/ArchiveWindowsUnit.h"
#include "archives/EditArchivesFormUnit.h"
#include "archives/SelectArchiveMasterPictureFormUnit.h"
#include "archives/SelectArchivesMasterFileFormUnit.h"
#include "archives/SetArchiveFieldFormUnit.h"
#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWEditUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/forms/SelectArchivesTypeFormUnit.h"
#include "framework/forms/SelectItemFormUnit.h"
#include "framework/forms/SelectItemQueryFormUnit.h"
#include "framework/forms/ZWFindFormUnit.h"
#include "framework/forms/ZWFormFunUnit.h"
#include "platform/db/Field.h"
#include "platform/excel/WorkbookWriter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colour.h"
#include "records/designers/SlotDialogForm.h"
#include "records/imports/ColumnMapForm.h"
#include "records/imports/ImportForm.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "printing/PrinterDevMode.h"
#include "printing/ReportControl.h"
#include "printing/SelectPrintTableFormUnit.h"
#include "shell/ErrorMsgUnit.h"
#include "shell/MainFormUnit.h"
#include "shell/ShowExceptionUnit.h"
#include "support/CodeTreeNodes.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

using records::CardMode;
using records::FindChoice;

// Base for the window's tests: it gives user U01 full rights, opens the window with its find and
// sort questions answered by callbacks, and counts those questions so that a test can prove when
// the window asks and when it stays quiet.
class ArchiveFormTest : public test::ArchiveListFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the insert below needs its database. Without the rights
        // row the window would open with buttons disabled, as the test that sets these rights to 否
        // shows.
        test::ArchiveListFixture::SetUp();
        CurrentUserId = u"U01"_s;
        exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, "
             "CURRENCY_RIGHT) VALUES ('U01', 2, 2, '是', '是', '是', '是')"_s);
    }
    void TearDown() override
    {
        CurrentUserId = u"G001"_s;
        // A card opener set by a test may hold references to that test's local variables, so it
        // must not survive into the next test.
        ArchiveCardOpener() = nullptr;
    }

    // The window with its find and sort answered by the test; shown.
    std::unique_ptr<TArchiveForm> open(FindChoice find, const QString& sort = u"ARCHIVE_ID"_s)
    {
        auto form = std::make_unique<TArchiveForm>();
        // The callbacks replace the real dialogs and must be set before show(), because the first
        // show already asks for the find and the order. They count into the fixture, so several
        // windows opened in one test add to the same totals.
        form->List().AskFind = [this, find] {
            ++findsAsked;
            return find;
        };
        form->List().AskSort = [this, sort](const QStringList& captions, const QStringList&) {
            sortCaptions = captions;
            ++sortsAsked;
            return sort;
        };
        form->show();
        return form;
    }
    // Returns the record ids in the order of the list, so comparing it checks the filter and the
    // sort at once.
    static QStringList listed(TArchiveForm& form) { return test::ColumnValues(*form.Query, u"ARCHIVE_RECORD_ID"_s); }
    static QTreeWidgetItem* select(TArchiveForm& form, const QString& code)
    {
        return test::SelectTypeNode(*form.ZWTreeView, code);
    }

    // Records each message box and hands out the answers queued for it; a yes or no must be queued
    // before the click that raises the question.
    ScriptedDialogs dialogs;
    int findsAsked = 0;
    int sortsAsked = 0;
    QStringList sortCaptions;
};

// Carries no condition and an empty caption, so the label over the list shows just its prefix,
// 查找条件：.
const FindChoice AllData{FindChoice::AllData, {}, {}};

TEST_F(ArchiveFormTest, TheFirstShowSeedsTheLayoutAndListsEveryArchiveInTheChosenOrderWithItsFooters)
{
    // An empty layout table forces the first show to write the default definitions; the six rows
    // counted afterwards match the six captions offered for sorting.
    exec(u"DELETE FROM SYS_ARCHIVE_FIELD_TABLE"_s);
    auto form = open(AllData, u"ARCHIVE_NAME"_s);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM SYS_ARCHIVE_FIELD_TABLE"_s), QStringList{u"6"_s});
    EXPECT_EQ(findsAsked, 1);
    EXPECT_EQ(sortCaptions, (QStringList{u"档案编号"_s, u"档案名称"_s, u"档案日期"_s, u"保密等级"_s, u"存放位置"_s,
                                         u"档案备注"_s}));
    // Ordered by name, in pinyin: 课程表, 人事规定, 语文教案, 张老师履历, 招生简章.
    EXPECT_EQ(listed(*form), (QStringList{u"R2"_s, u"R5"_s, u"R3"_s, u"R4"_s, u"R1"_s}));
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件："_s);
    EXPECT_EQ(form->Query->FieldByName(u"ARCHIVE_TYPE_NAME"_s)->AsString(), u"教学"_s);
    // The footer has two parts: the type name column carries the label 合计 and the number column
    // the count of listed archives, here 5.
    EXPECT_EQ(GetGridFooterValue(*form->DBGrid1, u"ARCHIVE_TYPE_NAME"_s), u"合计"_s);
    EXPECT_EQ(GetGridFooterValue(*form->DBGrid1, u"ARCHIVE_ID"_s), u"5"_s);
    // The grid shows the type name, then the definitions in their slot order.
    EXPECT_EQ(form->Query->FieldByName(u"ARCHIVE_TYPE_NAME"_s)->Index(), 2);
    EXPECT_EQ(form->Query->FieldByName(u"ARCHIVE_ID"_s)->Index(), 3);
    EXPECT_EQ(form->Query->FieldByName(u"ARCHIVE_NAME"_s)->Index(), 4);
    EXPECT_FALSE(form->Query->FieldByName(u"ARCHIVE_RECORD_ID"_s)->Visible());
    EXPECT_EQ(ArchiveIdCaption, u"档案编号"_s);
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join(u"; "_s).toStdString();
}

TEST_F(ArchiveFormTest, TheFirstFindDecidesWhatTheListShows)
{
    // A layout without sortable columns.
    exec(u"DELETE FROM SYS_ARCHIVE_FIELD_TABLE"_s);
    // With this layout the window has no column to offer for sorting, so it must fall back to the
    // number order without asking. NUMBER_FIELD1 is defined as a Float to give the footer a column
    // to sum.
    exec(u"INSERT INTO SYS_ARCHIVE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
         "FIELD_ORDER) VALUES ('ARCHIVE_ID','档案编号','String','T',1), ('ARCHIVE_NAME','档案名称','String','T',2), "
         "('DATE_FIELD1','档案日期','Date','D',5), ('TEXT_FIELD1','保密等级','String','DT',6), "
         "('NUMBER_FIELD1','页数','Float','N',13)"_s);
    // Each condition text brings its own connective, so the two strings join to TEXT_FIELD1 = '公开'
    // or ARCHIVE_ID = '2024000005'. The first part matches R2 and R3, the second adds R4. A
    // cancelled find lists nothing, which is different from finding all data.
    const struct {
        const char* name;
        FindChoice find;
        bool preset;
        QStringList ids;
        QString caption;
    } cases[] = {
        {"cancelled", {}, false, {}, u"查找条件：不显示资料"_s},
        {"all data", AllData, false, {u"R2"_s, u"R3"_s, u"R1"_s, u"R5"_s, u"R4"_s}, u"查找条件："_s},
        {"conditions",
         {FindChoice::Conditions, {u"TEXT_FIELD1 = '公开'"_s, u" or ARCHIVE_ID = '2024000005'"_s}, u"保密等级=公开"_s},
         false,
         {u"R2"_s, u"R3"_s, u"R4"_s},
         u"查找条件：保密等级=公开"_s},
        {"reminder preset", {}, true, {u"R3"_s, u"R1"_s}, u"查找条件：(档案日期 - 今天) 小于等于 30"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        findsAsked = sortsAsked = 0;
        // Every case needs a new window, because it is the first show that asks the find or
        // applies the preset.
        auto form = std::make_unique<TArchiveForm>();
        // The preset's condition and caption are filled in for all cases, but only this flag makes
        // them count: the first three cases must ignore them.
        form->UsePreset = c.preset;
        form->PresetWhere = u"DATE_FIELD1 >= '2024-01-01'"_s;
        form->PresetCaption = u"查找条件：(档案日期 - 今天) 小于等于 30"_s;
        form->List().AskFind = [this, find = c.find] {
            ++findsAsked;
            return find;
        };
        form->List().AskSort = [this](const QStringList&, const QStringList&) {
            ++sortsAsked;
            return QString();
        };
        form->show();
        // The preset takes the place of the question, so a window opened with it must not ask for
        // a find at all.
        EXPECT_EQ(findsAsked, c.preset ? 0 : 1);
        EXPECT_EQ(sortsAsked, 0) << "no column is sortable: ordered by the number unasked";
        EXPECT_EQ(listed(*form), c.ids);
        EXPECT_EQ(form->ZW3DLabel1->Caption(), c.caption);
        // A number definition sums its pages.
        const int pages[] = {3, 10, 1, 5, 7};
        int sum = 0;
        // The digit after R picks the page count: R2 gives index 1 and so 10 pages. All data adds
        // up to 10 + 1 + 3 + 7 + 5 = 26, the two conditions to 10 + 1 + 5 = 16 and the preset to 1
        // + 3 = 4.
        for (const QString& id : c.ids)
            sum += pages[id.mid(1).toInt() - 1];
        // An empty list still has a sum, shown as 0 and not as an empty footer.
        EXPECT_EQ(GetGridFooterValue(*form->DBGrid1, u"NUMBER_FIELD1"_s), c.ids.isEmpty() ? u"0"_s : QString::number(sum));
    }
}

// The real sort dialog left by Esc: the number order holds, and nothing asks again until the
// next find: not a tree change, not a batch move through "批处理F8" with the real option window
// and type picker, not a saved layout change through "设置" and the real designer.
TEST_F(ArchiveFormTest, ACancelledSortKeepsTheNumberOrderThroughTreeChangesABatchMoveAndARedesign)
{
    // The settings option used further down refuses anyone who is not an administrator. The flag
    // is global, so it is taken back right after that step.
    IsAdministrator = true;
    // Built without the fixture's open(), which would replace the sort question by a callback;
    // here the real dialog has to appear.
    auto form = std::make_unique<TArchiveForm>();
    form->List().AskFind = [] { return AllData; };
    // Answers each sort dialog shown while this object lives and counts them, so an unexpected
    // second question shows up as a wrong count and does not leave the test waiting.
    const test::EveryShown<TSelectItemForm> sortDialog([](TSelectItemForm* w) { QTest::keyClick(w, Qt::Key_Escape); });
    form->show();
    EXPECT_EQ(sortDialog.count(), 1);
    EXPECT_TRUE(form->Query->SQL().join(u' ').endsWith(u" ORDER BY ARCHIVE_ID"_s)) << form->Query->SQL().join(u' ').toStdString();
    EXPECT_EQ(listed(*form), (QStringList{u"R2"_s, u"R3"_s, u"R1"_s, u"R5"_s, u"R4"_s}));
    // The walk ends on 002, whose list holds R5 and R4. The batch move below works on the listed
    // archives, hence the message about 2 archives.
    for (const QString& code : {u"001002"_s, u"G001"_s, u"002"_s})
        select(*form, code);

    // Arms one answer for the next option window. The batch button and the settings button both
    // open this window class, so the index means something different for each, and the helper has
    // to be called again before each click.
    const auto option = [](int index) {
        test::onceShown<TSelectItemQueryForm>([index](TSelectItemQueryForm* choice) {
            choice->RadioGroup->SetItemIndex(index);
            choice->Button_ok->click();
        });
    };
    option(0); // "批量移动"
    test::onceShown<TSelectArchivesTypeForm>([](TSelectArchivesTypeForm* picker) {
        // 002, then its child 002001 (the tree reads each level when it is expanded).
        QTreeWidgetItem* node = picker->ZWTreeView->topLevelItem(0);
        for (const QString& code : {u"002"_s, u"002001"_s}) {
            // The children have to be loaded before they can be searched, so the node is expanded
            // first; the loop goes from the root to 002 and from there to 002001.
            node->setExpanded(true);
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < node->childCount(); ++i)
                if (node->child(i)->data(0, Qt::UserRole).toString() == code)
                    next = node->child(i);
            // Stops the walk before a null node is used; the code that was not found is printed.
            ASSERT_NE(next, nullptr) << code.toStdString();
            node = next;
        }
        picker->ZWTreeView->setCurrentItem(node);
        picker->Button_ok->click();
    });
    form->button_save->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"已移动 2 个档案"_s});
    // The count of 2 covers the whole target type, so the archives moved now are the only ones in
    // it.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_TYPE_ID = '002001'"_s).value(0),
              u"2"_s);

    option(0); // "设置档案字段"
    test::onceShown<TSetArchiveFieldForm>([](TSetArchiveFieldForm* designer) {
        // The slot dialog opens from the designer's first button, so its answer is registered
        // inside the designer's own answer, just before that click.
        test::whenShown<records::SlotDialogForm>([](records::SlotDialogForm* slot) {
            slot->ZWEdit1->setText(u"卷号"_s);
            slot->Button_ok->click();
        });
        designer->SpeedButtons[0]->click();
        designer->Button_Close->click();
    });
    form->Button_Other->click();
    IsAdministrator = false;
    // Proves that the redesign really took place; without it, the unchanged sort count below could
    // simply mean that nothing had happened.
    EXPECT_EQ(form->Query->FieldByName(u"ARCHIVE_ID"_s)->DisplayLabel(), u"卷号"_s) << "the layout was changed";
    EXPECT_EQ(sortDialog.count(), 1) << "tree changes, a batch move and a redesign keep the order";
    EXPECT_TRUE(form->Query->SQL().join(u' ').endsWith(u" ORDER BY ARCHIVE_ID"_s));
    form->button_find->click();
    EXPECT_EQ(sortDialog.count(), 2) << "a find asks again";
    // The list of messages still holds just the one from the batch move, so neither the redesign
    // nor the last find put up a box.
    EXPECT_EQ(dialogs.texts(), QStringList{u"已移动 2 个档案"_s});
}

TEST_F(ArchiveFormTest, TheTreeNodeChoosesTheSubtreeAndAFindAsksTheOrderAgain)
{
    auto form = open(AllData);
    ASSERT_EQ(sortsAsked, 1);
    // 001002 holds R2 and R3 itself, while 002 stands for a subtree; the number order runs through
    // both lists.
    ASSERT_TRUE(select(*form, u"001002"_s));
    EXPECT_EQ(form->CurrentTypeCode, u"001002"_s);
    EXPECT_EQ(form->CurrentTypeName, u"教学"_s);
    EXPECT_EQ(listed(*form), (QStringList{u"R2"_s, u"R3"_s}));
    ASSERT_TRUE(select(*form, u"002"_s));
    EXPECT_EQ(listed(*form), (QStringList{u"R5"_s, u"R4"_s}));
    EXPECT_EQ(sortsAsked, 1) << "a node change keeps the order";

    // "全部数据" drops the find but keeps the node.
    form->List().AskFind = [] {
        return FindChoice{FindChoice::Conditions, {u"ARCHIVE_NAME = '人事规定'"_s}, u"档案名称=人事规定"_s};
    };
    // The find is combined with the selected node 002: the name condition matches R5, which lies
    // in that subtree. A find that is carried out asks the order again, bringing the count to 2.
    form->button_find->click();
    EXPECT_EQ(listed(*form), QStringList{u"R5"_s});
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件：档案名称=人事规定"_s);
    EXPECT_EQ(sortsAsked, 2);
    form->List().AskFind = [] { return AllData; };
    // All data means all data of the node, so R5 and R4 come back and not the full five.
    form->button_find->click();
    EXPECT_EQ(listed(*form), (QStringList{u"R5"_s, u"R4"_s}));
    form->List().AskFind = [] { return FindChoice{}; };
    form->button_find->click();
    // The count of 3 comes from the all data find before; the cancelled one does not get as far as
    // the sort question.
    EXPECT_EQ(sortsAsked, 3) << "a cancelled find changes nothing";

    // Without a current node there is no subtree to list. The list empties and the type code falls
    // back to the root's G001.
    form->ZWTreeView->setCurrentItem(nullptr);
    EXPECT_TRUE(listed(*form).isEmpty());
    EXPECT_EQ(form->CurrentTypeCode, u"G001"_s);
}

TEST_F(ArchiveFormTest, TheCardOpensOnANodeAndEditWantsARow)
{
    std::vector<CardMode> opened;
    // The callback takes the place of the card and notes only the mode, so the guards in front of
    // it can be checked without a window opening.
    ArchiveCardOpener() = [&](TArchiveForm&, CardMode mode) { opened.push_back(mode); };
    // A cancelled first find leaves the list empty, which makes the edit button refuse. Adding
    // needs a node but no row, so the add button still works.
    auto form = open(FindChoice{});
    form->button_edit->click();
    EXPECT_EQ(dialogs.last().text, u"没有档案资料"_s);
    form->button_add->click();
    form->ZWTreeView->setCurrentItem(nullptr);
    form->button_add->click();
    EXPECT_EQ(dialogs.last().text, u"必须选择一个档案类别节点"_s);
    // A single entry proves that both refusals, the edit without a row and the add without a node,
    // returned before the card was asked for.
    EXPECT_EQ(opened, std::vector<CardMode>{CardMode::Add});

    // Without a stand-in the window's own card opens, adding on the node with the list's rules.
    ArchiveCardOpener() = nullptr;
    select(*form, u"001"_s);
    // The count is taken before the card opens, as the new row must be gone again after the
    // cancel. This local name hides the fixture's rows() for the rest of the test.
    const int rows = form->Query->RecordCount();
    test::whenShown<TEditArchivesForm>([&](TEditArchivesForm* card) {
        // Card and list share one data set: opening the card for adding puts the list's own query
        // into insert state, and cancelling brings it back to browsing.
        EXPECT_EQ(card->EditDataSet, form->Query);
        EXPECT_EQ(card->ArchiveTypeId, u"001"_s);
        EXPECT_EQ(form->Query->State(), db::DataSetState::Insert);
        // Cancel comes before close, so the pending row is dropped before the card goes away.
        card->button_cancel->click();
        card->button_close->click();
    });
    form->button_add->click();
    EXPECT_EQ(form->Query->State(), db::DataSetState::Browse);
    EXPECT_EQ(form->Query->RecordCount(), rows);
}

// An archive added through the window's card is stored, and a later find lists it.
TEST_F(ArchiveFormTest, AnArchiveAddedThroughTheCardIsStoredAndFound)
{
    auto form = open(AllData);
    ASSERT_TRUE(select(*form, u"001"_s));
    test::whenShown<TEditArchivesForm>([&](TEditArchivesForm* card) {
        // The values are set straight on the list's query; this works because the card edits that
        // same data set, and its save button posts the row.
        form->Query->FieldByName(u"ARCHIVE_ID"_s)->SetAsString(u"2024000099"_s);
        form->Query->FieldByName(u"ARCHIVE_NAME"_s)->SetAsString(u"新档案"_s);
        card->button_save->click();
        card->button_close->click();
    });
    form->button_add->click();
    // The type was not set by the test: 001 comes from the node that was selected when the card
    // opened.
    EXPECT_EQ(test::rowTexts(database(), u"SELECT ARCHIVE_TYPE_ID FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_ID = '2024000099'"_s),
              QStringList{u"001"_s});
    form->List().AskFind = [] {
        // The new archive is looked for by a fresh find, so the single row comes from the database
        // and not from what the insert left in the list.
        return FindChoice{FindChoice::Conditions, {u"ARCHIVE_ID = '2024000099'"_s}, u"档案编号=2024000099"_s};
    };
    form->button_find->click();
    EXPECT_EQ(form->Query->RecordCount(), 1);
}

// The window's own card, typed into: keys an edit refuses never reach the row, and a number
// the key filter lets through but no number column holds is told on save by its caption, in
// Chinese, with the row kept for mending.
TEST_F(ArchiveFormTest, TheCardsEditsTakeWhatTheirColumnsHoldAndARefusedNumberIsNamedOnSave)
{
    // The number column is added to the default layout before the window opens, so that the card
    // places an edit for it.
    records::FieldDefinitions layout(database(), records::ArchiveCatalogue());
    layout.SeedDefault();
    layout.Write({u"NUMBER_FIELD1"_s, u"页数"_s, u"Float"_s, u"0"_s, u"10"_s, u"T"_s, {}, u"8"_s, {}});
    // Sends an exception raised on save to the program's message box, where the scripted dialogs
    // can read it. It is global and is reset after the card has closed.
    ui::Application::setReporter(ShowExceptionMessage);
    auto form = open(AllData);
    ASSERT_TRUE(select(*form, u"001"_s));
    test::whenShown<TEditArchivesForm>([&](TEditArchivesForm* card) {
        // The edits need an active window for the focus changes and key presses that follow.
        QApplication::setActiveWindow(card);
        form->Query->FieldByName(u"ARCHIVE_ID"_s)->SetAsString(u"2024000099"_s);
        form->Query->FieldByName(u"ARCHIVE_NAME"_s)->SetAsString(u"新档案"_s);
        auto* pages = qobject_cast<QLineEdit*>(card->PlacedControl(u"NUMBER_FIELD1"_s));
        auto* date = qobject_cast<QLineEdit*>(card->PlacedControl(u"DATE_FIELD1"_s));
        ASSERT_TRUE(pages && date);
        date->setFocus();
        // The letters a, b and x are dropped, while digits and hyphens pass, which leaves
        // 2011-1-2.
        QTest::keyClicks(date, u"ab2011x-1-2"_s);
        EXPECT_EQ(date->text(), u"2011-1-2"_s);
        pages->setFocus();
        // The three letters are dropped, which leaves 18 digits, and the edit keeps the first 12
        // of them.
        QTest::keyClicks(pages, u"12abc3456789012345678"_s);
        EXPECT_EQ(pages->text(), u"123456789012"_s);
        pages->selectAll();
        QTest::keyClick(pages, Qt::Key_Delete);
        // A hyphen passes the key filter wherever it stands, so 12- can be typed although it is no
        // number. Only the save that F8 triggers finds out.
        QTest::keyClicks(pages, u"12-"_s);
        QTest::keyClick(pages, Qt::Key_F8);
        EXPECT_EQ(dialogs.texts(), QStringList{u"页数只能输入数字,\u201c12-\u201d不是数字"_s});
        // The refused save leaves the row in insert state, so nothing typed so far is lost.
        EXPECT_EQ(form->Query->State(), db::DataSetState::Insert);
        EXPECT_EQ(pages->selectedText(), u"12-"_s) << "the refused text stays, selected";
        // End drops the selection and puts the cursor behind the text, so Backspace removes the
        // hyphen alone. With the text still selected it would remove all of it.
        QTest::keyClick(pages, Qt::Key_End);
        QTest::keyClick(pages, Qt::Key_Backspace);
        EXPECT_EQ(pages->text(), u"12"_s);
        QTest::keyClick(pages, Qt::Key_F8);
        EXPECT_EQ(form->Query->State(), db::DataSetState::Browse);
        EXPECT_EQ(form->Query->FieldByName(u"NUMBER_FIELD1"_s)->AsString(), u"12"_s);
        card->button_close->click();
    });
    form->button_add->click();
    ui::Application::setReporter(nullptr);
    // The table holds the number as 12.0 and the date filled up to 2011-01-02, although 12 and
    // 2011-1-2 were typed.
    EXPECT_EQ(test::rowTexts(database(), u"SELECT NUMBER_FIELD1, DATE_FIELD1 FROM ZW_ARCHIVE_MASTER_TABLE "
                                         u"WHERE ARCHIVE_ID = '2024000099'"_s),
              QStringList{u"12.0|2011-01-02"_s});
}

TEST_F(ArchiveFormTest, DeleteTakesTheArchiveWithEverythingOnItAndItsFiles)
{
    auto form = open(AllData);
    ASSERT_TRUE(form->Query->Locate(u"ARCHIVE_RECORD_ID"_s, u"R1"_s));
    // First the question is answered with no, and all five archives must still be there.
    dialogs.answerNo();
    form->button_delete->click();
    EXPECT_EQ(listed(*form).size(), 5);

    // R1 is made the current row again before the second attempt, since the delete acts on the
    // current row.
    ASSERT_TRUE(form->Query->Locate(u"ARCHIVE_RECORD_ID"_s, u"R1"_s));
    dialogs.answerYes();
    form->button_delete->click();
    EXPECT_EQ(dialogs.last().text, u"请确认是否删除 ?"_s);
    EXPECT_EQ(listed(*form), (QStringList{u"R2"_s, u"R3"_s, u"R5"_s, u"R4"_s}));
    // One query over the three tables must come back empty: a detail or a lending left behind
    // would show up as a row with the id R1.
    EXPECT_TRUE(rows(u"SELECT ARCHIVE_RECORD_ID FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID = 'R1' UNION ALL "
                     "SELECT ARCHIVE_RECORD_ID FROM ZW_ARCHIVE_DETAIL_TABLE WHERE ARCHIVE_RECORD_ID = 'R1' UNION ALL "
                     "SELECT ARCHIVE_RECORD_ID FROM ZW_ARCHIVE_LEND_TABLE WHERE ARCHIVE_RECORD_ID = 'R1'"_s)
                    .isEmpty());
    // The four files of the deleted archive must be gone from the store, while A2 below shows that
    // other files are left alone.
    for (const char* id : {"A1", "B1", "C1", "D1"})
        EXPECT_FALSE(QFile::exists(storedFile(QString::fromLatin1(id)))) << id;
    EXPECT_TRUE(QFile::exists(storedFile(u"A2"_s)));
    // The footer is counted anew after the delete: 5 less 1.
    EXPECT_EQ(GetGridFooterValue(*form->DBGrid1, u"ARCHIVE_ID"_s), u"4"_s);
}

TEST_F(ArchiveFormTest, BatchesAndMovesFollowTheAddRightAndTheListButtonsTheAttachmentsRight)
{
    // Both rights are withdrawn together: the two move buttons and three of the four list buttons
    // go grey, and only SpeedButton1 stays usable.
    exec(u"UPDATE SYS_RIGHT_TABLE SET ADD_RIGHT = '否', CURRENCY_RIGHT = '否'"_s);
    auto form = open(AllData);
    EXPECT_FALSE(form->button_save->isEnabled());
    EXPECT_FALSE(form->button_cancel->isEnabled());
    EXPECT_FALSE(form->SpeedButton3->isEnabled());
    EXPECT_FALSE(form->SpeedButton4->isEnabled());
    EXPECT_FALSE(form->SpeedButton2->isEnabled());
    EXPECT_TRUE(form->SpeedButton1->isEnabled()) << "the details follow the browse state";
    // The key event is handed straight to the handler, so the focus plays no part. No dialog may
    // follow, because the key must respect the disabled button just as a click does.
    QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    form->FormKeyDown(&f8);
    EXPECT_TRUE(dialogs.calls().empty()) << "F8 acts only while its button is enabled";
    // The first window is destroyed and a new one opened after the rights change, so that the
    // restored rights are read on opening.
    form.reset();
    exec(u"UPDATE SYS_RIGHT_TABLE SET ADD_RIGHT = '是', CURRENCY_RIGHT = '是'"_s);
    form = open(AllData);
    EXPECT_TRUE(form->button_save->isEnabled());
    EXPECT_TRUE(form->button_cancel->isEnabled());
    EXPECT_TRUE(form->SpeedButton3->isEnabled());
    EXPECT_TRUE(form->SpeedButton2->isEnabled());
}

TEST_F(ArchiveFormTest, TheMenuOpensTheWindowBesideTheTreeAskingTheFind)
{
    TMainForm main(test::uniqueTitle());
    ASSERT_TRUE(main.Started());
    // The main window looks up its windows by form name, so the makers have to be entered before
    // the menu action is triggered.
    for (const auto& [formName, maker] : ArchiveWindowMakers())
        main.WindowMakers[formName] = maker;
    IsAdministrator = true;
    // The window takes the main window's client area.
    const int keptWidth = MainClientWidth, keptHeight = MainClientHeight;
    // The expected window size follows from these two values: 1024 - 10 = 1014 wide and 700 - 35 =
    // 665 high. Both are globals and are restored as soon as the window is open.
    MainClientWidth = 1024;
    MainClientHeight = 700;
    // The find dialog is cancelled; then the order is asked and cancelled too.
    test::whenShown<TZWFindForm>([](TZWFindForm* find) {
        // The qualified call runs QDialog's own reject and passes by any override in the sort
        // form.
        test::whenShown<TSelectItemForm>([](TSelectItemForm* sort) { sort->QDialog::reject(); });
        find->reject();
    });
    main.Action(u"N15"_s)->trigger();
    IsAdministrator = false;
    MainClientWidth = keptWidth;
    MainClientHeight = keptHeight;
    TArchiveForm* form = test::shownWindow<TArchiveForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->size(), QSize(1014, 665));
    // The grid's right edge is mapped into the window's coordinates and must meet the window's
    // width exactly.
    EXPECT_EQ(form->DBGrid1->mapTo(form, QPoint(form->DBGrid1->width(), 0)).x(), 1014);
    // Maximising takes the screen, the grid reaching the right edge still; restoring gives the size back.
    form->showMaximized();
    // The new size arrives with events, so these are processed before anything is measured; the
    // same holds after showNormal().
    QApplication::processEvents();
    EXPECT_TRUE(form->isMaximized());
    EXPECT_NE(form->size(), QSize(1014, 665));
    EXPECT_EQ(form->DBGrid1->mapTo(form, QPoint(form->DBGrid1->width(), 0)).x(), form->width());
    form->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(form->size(), QSize(1014, 665));
    EXPECT_EQ(form->windowTitle(), u"学校档案资料录入编辑窗口"_s);
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件：不显示资料"_s);
    EXPECT_TRUE(listed(*form).isEmpty());
    // The tree must end where the grid begins or before it, so the two do not overlap.
    EXPECT_LE(form->ZWTreeView->geometry().right(), form->DBGrid1->mapTo(form, QPoint(0, 0)).x());
    QDir().mkpath(ZW_SCREENSHOT_DIR);
    // The questions are replaced by callbacks for a second find, which fills the list for the
    // screenshot. An empty sort answer counts as no choice.
    form->List().AskFind = [] { return AllData; };
    form->List().AskSort = [](const QStringList&, const QStringList&) { return QString(); };
    form->button_find->click();
    EXPECT_EQ(listed(*form).size(), 5);
    form->grab().save(QString(ZW_SCREENSHOT_DIR) + "/archive_form.png");
    form->close();
}


TEST_F(ArchiveFormTest, TheListButtonsNameWhatAnEmptyListCannotHave)
{
    // The title is a global that becomes part of one of the messages, so it is kept and put back
    // at the end.
    const QString kept = ArchiveDetailTitle;
    ArchiveDetailTitle = u"档案明细资料"_s;
    // With an empty list the buttons stay enabled and explain themselves when clicked, which is
    // what the table below checks.
    auto form = open(FindChoice{});
    // The first message is put together with the title set above, so it ends in 档案明细资料; the other
    // three do not depend on it.
    const std::pair<QPushButton*, QString> cases[] = {
        {form->SpeedButton1, u"没有档案记录不能有档案的档案明细资料"_s},
        {form->SpeedButton3, u"没有档案资料,不能有档案电子文档"_s},
        {form->SpeedButton4, u"没有档案资料,不能有档案图片资料"_s},
        {form->SpeedButton2, u"没有档案资料,不能有档案借阅记录"_s},
    };
    for (const auto& [button, message] : cases) {
        button->click();
        EXPECT_EQ(dialogs.last().text, message);
    }
    ArchiveDetailTitle = kept;
}

// The list buttons open the current archive's own lists with the window's rights.
// A right click on the list offers the default columns once: the grid asks, nobody else.
TEST_F(ArchiveFormTest, ARightClickAsksOnceToRestoreTheDefaultColumns)
{
    auto form = open(AllData);
    // Anything recorded while the window opened is cleared, so the comparison below counts only
    // what the right click raises.
    dialogs.clear();
    dialogs.answerNo();
    QTest::mouseClick(form->DBGrid1->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(dialogs.texts(), QStringList{u"是否恢复默认显示设置 ?"_s});
}

TEST_F(ArchiveFormTest, TheDocumentAndPictureButtonsOpenTheArchivesListsWithTheWindowsRights)
{
    auto form = open(AllData);
    ASSERT_TRUE(form->Query->Locate(u"ARCHIVE_RECORD_ID"_s, u"R1"_s));
    QStringList owners;
    // Each button stays disabled while its window is open.
    QStringList disabledWhileOpen;
    // Called from inside each opened window. It notes which of the four buttons are disabled at
    // that moment, so the list shows both that the clicked button is disabled and that the others
    // are not.
    const auto noteDisabled = [&] {
        for (QPushButton* button : {form->SpeedButton1, form->SpeedButton2, form->SpeedButton3, form->SpeedButton4})
            if (!button->isEnabled())
                disabledWhileOpen << button->objectName();
    };
    // One answer serves both the document and the picture window, because it needs only the list
    // form they share.
    const auto inspect = [&](records::AttachmentListForm* list) {
        noteDisabled();
        EXPECT_EQ(list->OwnerDataSet.data(), form->Query);
        EXPECT_TRUE(list->button_add->isEnabled());
        owners << list->Query->SQL().join(u' ');
        list->button_close->click();
    };
    test::whenShown<TSelectArchivesMasterFileForm>(inspect);
    form->SpeedButton3->click();
    test::whenShown<TSelectArchiveMasterPictureForm>(inspect);
    form->SpeedButton4->click();
    // Checks that both windows really opened; if one had not, its checks would have been passed
    // over in silence.
    ASSERT_EQ(owners.size(), 2);
    for (const QString& sql : owners)
        EXPECT_TRUE(sql.contains(u"'R1'"_s)) << sql.toStdString();
    QString lent;
    test::whenShown<TSelectArchivesLendForm>([&](TSelectArchivesLendForm* list) {
        EXPECT_EQ(list->ArchiveDataSet.data(), form->Query);
        // The state is read before the window closes, as the button is enabled again afterwards.
        noteDisabled();
        lent = list->Query->SQL().join(u' ');
        list->button_close->click();
    });
    form->SpeedButton2->click();
    EXPECT_TRUE(lent.contains(u"'R1'"_s)) << lent.toStdString();
    QString detailed;
    test::whenShown<TSelectArchivesDetailForm>([&](TSelectArchivesDetailForm* list) {
        EXPECT_EQ(list->ArchiveDataSet.data(), form->Query);
        EXPECT_EQ(list->TitleButton.data(), form->SpeedButton1);
        noteDisabled();
        EXPECT_TRUE(list->button_add->isEnabled());
        EXPECT_TRUE(list->button_File->isEnabled());
        EXPECT_EQ(list->MasterDetailPrintFields.size(), 110u);
        detailed = list->DetailListSql;
        list->button_close->click();
    });
    form->SpeedButton1->click();
    EXPECT_TRUE(detailed.contains(u"'R1'"_s)) << detailed.toStdString();
    // The names stand in the order of the clicks, one for each window: a second disabled button at
    // any time would add an entry.
    EXPECT_EQ(disabledWhileOpen,
              (QStringList{u"SpeedButton3"_s, u"SpeedButton4"_s, u"SpeedButton2"_s, u"SpeedButton1"_s}));
    for (QPushButton* button : {form->SpeedButton1, form->SpeedButton2, form->SpeedButton3, form->SpeedButton4})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(dialogs.calls().empty());
}

// The archive's details and lendings through the windows a user opens: two details typed on
// the card, ten more imported from a workbook, then a lending due today, in the overdue colour.
TEST_F(ArchiveFormTest, AnArchiveGetsDetailsByHandAndFromAWorkbookAndIsLentUntilToday)
{
    ArchiveDetailTitle = u"档案明细资料"_s;
    TodayText = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    SaveSetting(u"档案明细编号"_s, u"否"_s);
    SaveSetting(u"档案借阅编号"_s, u"否"_s);
    exec(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT) "
         "VALUES ('U01', 2, 3, '是', '是', '是')"_s);
    const QString workbook = installed.dataFolder() + u"/明细.xlsx"_s;
    {
        excel::WorkbookWriter writer(workbook, u"Sheet1"_s);
        writer.writeText(1, 1, u"编号"_s);
        writer.writeText(1, 2, u"名称"_s);
        for (int row = 2; row <= 11; ++row) {
            // The number is padded to two digits behind 10, so row 2 gets 1001 and row 11 gets
            // 1010. The sheet row is one ahead of the detail's number because row 1 holds the
            // titles.
            writer.writeText(row, 1, u"10%1"_s.arg(row - 1, 2, 10, QChar(u'0')));
            writer.writeText(row, 2, u"导入明细%1"_s.arg(row - 1));
        }
        // A number the card gave already: logged, while the card that set the rule is gone.
        writer.writeText(12, 1, u"0001"_s);
        writer.writeText(12, 2, u"重号"_s);
        // The workbook is closed within its own block, so the file is complete before the import
        // opens it.
        writer.close();
    }
    // The catalogue rows the set-up seeds for the two lists; their templates are installed.
    exec(u"INSERT INTO SYS_PRINT_NAME_TABLE VALUES ('SelectArchivesDetailForm', '200800000009', 'MD', '档案明细资料报表'), "
         "('SelectArchivesLend', '200800000010', 'MD', '档案借阅单')"_s);
    // The data folder is a global; exchanging it returns the earlier value, which printBack needs
    // for putting it back.
    const QString keptDataDir = std::exchange(DataDir, installed.dataFolder());
    const QString pdf = installed.scratchPath(u"report.pdf"_s);
    TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
    printing::setPdfOutputFileName(pdf);
    // Restores the print output, the page source and the data folder in its destructor, so that
    // they are reset even when an ASSERT leaves the test early. The reference is valid because
    // keptDataDir is declared before it and so outlives it.
    struct PrintBack {
        const QString& dataDir;
        ~PrintBack()
        {
            printing::setPdfOutputFileName({});
            TReportControl::setPrinterPageSource(nullptr);
            DataDir = dataDir;
        }
    } printBack{keptDataDir};
    // The list's print window prints its first template; the page's text.
    const auto printWithFirstTemplate = [&](QPushButton* print) {
        // The earlier report is removed first; otherwise a print that produced nothing would be
        // read as the page printed before.
        QFile::remove(pdf);
        test::whenShown<TSelectPrintTableForm>([](TSelectPrintTableForm* window) {
            window->Button_PrintClick();
            window->reject();
        });
        print->click();
        QProcess text;
        // The external pdftotext tool writes the page to standard output, with -layout keeping the
        // text where it stands on the page. The wait is limited to 60000 ms, one minute, and if
        // the tool cannot run the returned text is empty.
        text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        text.waitForFinished(60000);
        return QString::fromUtf8(text.readAllStandardOutput());
    };
    auto form = open(AllData);
    ASSERT_TRUE(form->Query->Locate(u"ARCHIVE_RECORD_ID"_s, u"R4"_s));
    // Typed text reaches the row as the edit gives up the focus, as a user's window has it.
    const auto activate = [](QWidget* window) {
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    };

    const auto typeDetail = [&](TSelectArchivesDetailForm* list, const QString& number, const QString& name) {
        // A card's record id is the time to the second.
        const qint64 second = QDateTime::currentSecsSinceEpoch();
        // Two cards saved within one second would get the same record id, so each detail waits for
        // the clock to reach the next second, looking every 20 ms. This takes at most about a
        // second per detail.
        while (QDateTime::currentSecsSinceEpoch() == second)
            QThread::msleep(20);
        test::whenShown<TEditArchivesDetailForm>([&](TEditArchivesDetailForm* card) {
            activate(card);
            QWidget* numberEdit = card->PlacedControl(u"DETAIL_ARCHIVE_ID"_s);
            QWidget* nameEdit = card->PlacedControl(u"DETAIL_ARCHIVE_NAME"_s);
            ASSERT_TRUE(numberEdit && nameEdit);
            numberEdit->setFocus();
            test::typeText(numberEdit, number);
            // Moving the focus to the name is what hands the number just typed over to the row.
            nameEdit->setFocus();
            test::typeText(nameEdit, name);
            card->button_save->click();
            card->button_close->click();
        });
        list->button_add->click();
    };
    int listedDetails = 0;
    QString logged, printed;
    // This script runs while the click on SpeedButton1 below is being handled: two cards, the
    // import, a fresh find and the print, and only then is the list closed.
    test::whenShown<TSelectArchivesDetailForm>([&](TSelectArchivesDetailForm* list) {
        EXPECT_EQ(list->windowTitle(), u"档案明细资料显示窗口"_s);
        typeDetail(list, u"0001"_s, u"任命书"_s);
        typeDetail(list, u"0002"_s, u"考核表"_s);
        test::whenShown<records::ImportForm>([&](records::ImportForm* import) {
            EXPECT_EQ(import->windowTitle(), u"档案明细资料从Excel文件导入窗口"_s);
            dialogs.answerPath(workbook);
            import->ZWComboEdit1Button->click();
            test::whenShown<records::ColumnMapForm>([](records::ColumnMapForm* map) {
                // Each pair names a column title of the workbook and the list caption it belongs
                // to. A pair has to be taken over with Button_Right1 before the next one is
                // chosen.
                for (const auto& [title, caption] : {std::pair{u"编号"_s, u"资料编号"_s}, std::pair{u"名称"_s, u"资料名称"_s}}) {
                    map->ZWComboBox1->setCurrentText(title);
                    map->ZWComboBox2->setCurrentText(caption);
                    map->Button_Right1->click();
                }
                map->Button_ok->click();
            });
            dialogs.answerYes();
            // The log window appears because sheet row 12 repeats the number 0001. Its text is
            // copied before it closes, since the window is gone when the checks run.
            test::onceShown<TErrorMsgForm>([&](TErrorMsgForm* log) {
                logged = log->Memo1->toPlainText();
                log->Button_Close->click();
            });
            import->Button_ok->click();
        });
        list->button_find->click();
        listedDetails = list->Query->RecordCount();
        printed = printWithFirstTemplate(list->Button_Print);
        list->button_close->click();
    });
    form->SpeedButton1->click();
    // Two typed and ten imported details make 12; the repeated number is not among them.
    EXPECT_EQ(listedDetails, 12);
    // The numbers sort as text, so the two typed ones come before 1001, and the first three rows
    // show both sources side by side.
    EXPECT_EQ(rows(u"SELECT DETAIL_ARCHIVE_ID || ' ' || DETAIL_ARCHIVE_NAME FROM ZW_ARCHIVE_DETAIL_TABLE "
                   "WHERE ARCHIVE_RECORD_ID = 'R4' ORDER BY DETAIL_ARCHIVE_ID"_s)
                  .mid(0, 3),
              (QStringList{u"0001 任命书"_s, u"0002 考核表"_s, u"1001 导入明细1"_s}));
    EXPECT_TRUE(dialogs.boxTexts().last().startsWith(u"档案明细资料导入完成"_s)) << dialogs.boxTexts().last().toStdString();
    // The log counts sheet rows with the title row included, so the repeated number is reported as
    // row 12.
    EXPECT_TRUE(logged.startsWith(u"第12行"_s) && logged.contains(u"资料编号重复"_s)) << logged.toStdString();
    // The shipped master-detail template: the archive once, then its details.
    for (const char* text : {"档案明细资料报表", "2024000005", "张老师履历", "任命书", "导入明细10"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text << "\n" << printed.toStdString();
    // Once on the page, although twelve details follow: the archive's own values are not repeated
    // with each detail.
    EXPECT_EQ(printed.count(u"张老师履历"_s), 1);

    QColor background;
    test::whenShown<TSelectArchivesLendForm>([&](TSelectArchivesLendForm* lendings) {
        test::whenShown<TEditArchivesLendForm>([&](TEditArchivesLendForm* card) {
            activate(card);
            for (const auto& [edit, text] : {std::pair<QWidget*, QString>{card->ZWDBEdit1, u"J001"_s},
                                             std::pair<QWidget*, QString>{card->ZWDBComboEdit1, u"王老师"_s},
                                             std::pair<QWidget*, QString>{card->ZWDBComboEdit4, TodayText}}) {
                // Each edit gets the focus before typing, so the text in the one before it has
                // been handed over by then.
                edit->setFocus();
                test::typeText(edit, text);
            }
            card->button_save->click();
            card->button_close->click();
        });
        lendings->button_add->click();
        // Off the selection the row shows its own colour.
        lendings->DBGrid->clearSelection();
        // Clearing the selection is not enough, as the current cell can be drawn differently too;
        // so the current index is emptied as well before the pixel is read.
        lendings->DBGrid->setCurrentIndex({});
        const QRect cell = lendings->DBGrid->visualRect(lendings->DBGrid->model()->index(0, 0));
        // The pixel is taken two points inside the left edge at half the cell's height, so that it
        // shows the background and not the border.
        background = lendings->DBGrid->viewport()->grab().toImage().pixelColor(cell.left() + 2, cell.center().y());
        printed = printWithFirstTemplate(lendings->Button_Print);
        lendings->button_close->click();
    });
    form->SpeedButton2->click();
    for (const char* text : {"档案借阅单", "2024000005", "J001", "王老师"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text << "\n" << printed.toStdString();
    EXPECT_EQ(rows(u"SELECT LEND_ID || ' ' || LEND_NAME || ' ' || RETURN_LIMIT_DATE FROM ZW_ARCHIVE_LEND_TABLE "
                   "WHERE ARCHIVE_RECORD_ID = 'R4'"_s),
              QStringList{u"J001 王老师 "_s + TodayText});
    // The constant is written blue, green, red: CA, CA, FF is a light red.
    EXPECT_EQ(background, ui::fromBgr(0xCACAFF)) << background.name().toStdString();
}

TEST_F(ArchiveFormTest, PrintHandsTheListToThePrintWindowOnANode)
{
    auto form = open(AllData);
    QString index, binding;
    int fields = 0;
    // The window only reports what it was given and is then rejected, so nothing is printed.
    test::whenShown<TSelectPrintTableForm>([&](TSelectPrintTableForm* window) {
        index = window->PrintIndex;
        binding = window->MasterDataSet;
        fields = int(window->MasterFields.size());
        window->reject();
    });
    form->button_print->click();
    EXPECT_EQ(index, u"ArchiveForm"_s);
    EXPECT_EQ(binding, u"M,ArchiveForm.Query"_s);
    EXPECT_EQ(fields, 48);
    form->ZWTreeView->setCurrentItem(nullptr);
    // Without a node the button refuses with a message; the print window has no answer registered
    // for this second click.
    form->button_print->click();
    EXPECT_EQ(dialogs.last().text, u"必须选择一个档案类别节点"_s);
}

TEST_F(ArchiveFormTest, OnlyAChangedLayoutResetsTheUsersGridLayoutsAndRelistsWithTheKeptFind)
{
    // The saved column layout belongs to U02, another user than the U01 who works here, so its
    // removal shows that a changed layout resets the grids of other users as well.
    exec(u"INSERT INTO SYS_ARCHIVE_DBGRID_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER) "
         "VALUES ('U02', 'ArchiveForm', 'DBGrid1', 'ARCHIVE_ID', 120, 1)"_s);
    const QString layouts = u"SELECT COUNT(*) FROM SYS_ARCHIVE_DBGRID_TABLE WHERE USE_ID = 'U02'"_s;
    auto form = open(FindChoice{FindChoice::Conditions, {u"TEXT_FIELD1 = '公开'"_s}, u"保密等级=公开"_s});
    form->AskSettings = [] { return 1; };
    EXPECT_FALSE(form->Button_Other->isVisible()) << "hidden from other users";
    // The handler is called directly, as a hidden button cannot be clicked by a user. The refusal
    // shows that the handler checks the administrator flag itself and does not rely on the button
    // being hidden.
    form->Button_OtherClick();
    EXPECT_EQ(dialogs.last().text, u"只有系统管理员才能设置"_s);

    IsAdministrator = true;
    test::whenShown<TSetArchiveFieldForm>([](TSetArchiveFieldForm* designer) { designer->reject(); });
    form->Button_OtherClick();
    IsAdministrator = false;
    EXPECT_EQ(rows(layouts), QStringList{u"1"_s}) << "a designer closed unchanged resets nothing";

    exec(u"UPDATE SYS_ARCHIVE_FIELD_TABLE SET FIELD_DISPLAY_NAME = '卷号' WHERE FIELD_NAME = 'ARCHIVE_ID'"_s);
    // The caption is changed in the table directly, and this call then plays the part of a
    // designer that was closed with changes.
    form->List().AfterLayoutChange(true);
    EXPECT_EQ(rows(layouts), QStringList{u"0"_s});
    EXPECT_EQ(form->Query->FieldByName(u"ARCHIVE_ID"_s)->DisplayLabel(), u"卷号"_s);
    // The duplicate rule has to be built anew with the layout, as its message begins with the
    // caption: 卷号 and then 重复.
    EXPECT_EQ(form->List().CheckRules[0].Message, u"卷号重复"_s);
    // R2 and R3 are still the archives marked 公开, so the find given on opening was applied again
    // without asking.
    EXPECT_EQ(listed(*form), (QStringList{u"R2"_s, u"R3"_s}));
    EXPECT_EQ(sortsAsked, 1) << "the order is kept";
}

// The date reminder's preset filters that opening only: the next opening asks the find again.
TEST_F(ArchiveFormTest, TheDateReminderOpensTheWindowPrefilteredOnce)
{
    // No sortable column, so only the find is asked.
    exec(u"DELETE FROM SYS_ARCHIVE_FIELD_TABLE"_s);
    exec(u"INSERT INTO SYS_ARCHIVE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
         "FIELD_ORDER) VALUES ('ARCHIVE_ID','档案编号','String','T',1), ('DATE_FIELD1','档案日期','Date','D',5)"_s);
    // A date 10 days back does not reach the limit of 30, so R2 falls out of the reminder; R3, R1
    // and R4 remain, the three the message speaks of.
    exec(u"UPDATE ZW_ARCHIVE_MASTER_TABLE SET DATE_FIELD1 = date('now', '-10 days') WHERE ARCHIVE_RECORD_ID = 'R2'"_s);
    TMainForm main(test::uniqueTitle());
    ASSERT_TRUE(main.Started());
    for (const auto& [formName, maker] : ArchiveWindowMakers())
        main.WindowMakers[formName] = maker;
    IsAdministrator = true;
    ReminderField = u"DATE_FIELD1"_s;
    ReminderDays = 30;
    // The reminder asks whether to show the archives; the yes has to be queued before it runs.
    dialogs.answerYes();
    main.DateReminder();
    // The first four characters hold the count, so the check does not depend on the rest of the
    // sentence.
    EXPECT_EQ(dialogs.calls().front().text.left(4), u"有 3 "_s);
    TArchiveForm* form = test::shownWindow<TArchiveForm>();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->ZW3DLabel1->Caption().endsWith(u" - 档案日期) 大于等于 30"_s)) << qPrintable(form->ZW3DLabel1->Caption());
    EXPECT_EQ(listed(*form), (QStringList{u"R3"_s, u"R1"_s, u"R4"_s}));
    // The preset is dropped once the window has used it, which is what makes the next opening ask
    // again.
    EXPECT_FALSE(main.ArchivePreset.UsePreset);
    form->close();
    // A closed window that is deleted later goes away only when its deferred delete event is
    // delivered. That is forced here, so the menu action below has to build a new window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(test::shownWindow<TArchiveForm>());

    bool asked = false;
    test::whenShown<TZWFindForm>([&asked](TZWFindForm* find) {
        asked = true;
        find->reject();
    });
    // The same menu entry now opens the window without the preset: the find dialog must appear,
    // and since it is cancelled, the list says it shows nothing.
    main.Action(u"N15"_s)->trigger();
    IsAdministrator = false;
    ReminderField.clear();
    EXPECT_TRUE(asked);
    form = test::shownWindow<TArchiveForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->ZW3DLabel1->Caption(), u"查找条件：不显示资料"_s);
    form->close();
}

// Adds an archive with a number that is already in use, the user name written on a move, and a
// type picker that answers without a window.
class ArchiveMoveTest : public ArchiveFormTest {
protected:
    void SetUp() override
    {
        ArchiveFormTest::SetUp();
        // R6 shares R2's number in another type.
        exec(u"INSERT INTO ZW_ARCHIVE_MASTER_TABLE (ARCHIVE_RECORD_ID, ARCHIVE_TYPE_ID, ARCHIVE_ID, ARCHIVE_NAME) "
             "VALUES ('R6','002001','2024000001','重号')"_s);
        keptUserName_ = CurrentUserName;
        CurrentUserName = u"李四"_s;
    }
    void TearDown() override
    {
        CurrentUserName = keptUserName_;
        // The setting decides how numbers are checked and is global, so it goes back to 0 for the
        // tests that follow.
        ArchiveTypeCodeSetting = 0;
        ArchiveFormTest::TearDown();
    }
    static void pick(TArchiveForm& form, const QString& typeId)
    {
        // The picker hands its choice back through the two references and returns true for a
        // choice made; the code serves as the name too.
        form.PickType = [typeId](QString& id, QString& name) {
            id = typeId;
            name = typeId;
            return true;
        };
    }
    QString keptUserName_;
    QString typeOf(const char* id)
    {
        // Reads the table and not the window's query, so a test can compare what is stored with
        // what is shown. An id that is not found gives an empty text.
        return rows(u"SELECT ARCHIVE_TYPE_ID FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID = '"_s +
                    QLatin1String(id) + u"'"_s)
            .value(0);
    }
};

TEST_F(ArchiveMoveTest, AMoveChecksTheNumberInTheNewTypesScope)
{
    // R6 holds R2's number in 002001. Setting 0 lets R2 move there all the same, and so does 3.
    // Setting 1 refuses even 002, where the number is used only in the type below. Setting 2 looks
    // at the target type alone: 002001 is refused and 002 is allowed.
    const struct {
        int setting;
        const char* target;
        bool moved;
    } cases[] = {
        {0, "002001", true}, {1, "002", false}, {2, "002001", false}, {2, "002", true}, {3, "002001", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting << " to " << c.target);
        // R2 goes back to its first type before each case, as an earlier one may have moved it.
        // The editor's name is emptied, so finding it filled later proves that this very move
        // wrote it.
        exec(u"UPDATE ZW_ARCHIVE_MASTER_TABLE SET ARCHIVE_TYPE_ID = '001002', EDIT_NAME = NULL WHERE ARCHIVE_RECORD_ID = 'R2'"_s);
        ArchiveTypeCodeSetting = c.setting;
        dialogs.clear();
        auto form = open(AllData);
        ASSERT_TRUE(form->Query->Locate(u"ARCHIVE_RECORD_ID"_s, u"R2"_s));
        pick(*form, QString::fromLatin1(c.target));
        // In this window button_cancel is the button that moves the current archive.
        form->button_cancel->click();
        EXPECT_EQ(typeOf("R2"), c.moved ? QString::fromLatin1(c.target) : u"001002"_s);
        EXPECT_EQ(form->Query->FieldByName(u"ARCHIVE_RECORD_ID"_s)->AsString(), u"R2"_s) << "the row stays listed";
        // The listed row must show the same type as the table, both after a move and after a
        // refusal.
        EXPECT_EQ(form->Query->FieldByName(u"ARCHIVE_TYPE_ID"_s)->AsString(), typeOf("R2"));
        if (c.moved) {
            EXPECT_TRUE(dialogs.calls().empty());
            EXPECT_EQ(rows(u"SELECT EDIT_NAME FROM ZW_ARCHIVE_MASTER_TABLE WHERE ARCHIVE_RECORD_ID = 'R2'"_s),
                      QStringList{u"李四"_s});
        } else {
            EXPECT_EQ(dialogs.last().text, u"档案编号重复"_s);
        }
    }
}

TEST_F(ArchiveMoveTest, ABatchMoveReopensTheListAndReportsTheRowsItCouldNotMove)
{
    // With this setting only the target type itself is searched for the number, and R6 already
    // uses 2024000001 in 002001.
    ArchiveTypeCodeSetting = 2;
    auto form = open(AllData);
    select(*form, u"001"_s);
    ASSERT_EQ(listed(*form), (QStringList{u"R2"_s, u"R3"_s, u"R1"_s}));
    pick(*form, u"002001"_s);
    // The callback answers 1 for moving and 2 for deleting, one more than the index of the option
    // in the real window.
    form->AskBatch = [] { return 1; };
    form->button_save->click();
    // Of the three listed archives R3 and R1 can move. R2 is held back by its number and named by
    // it, and it does not stop the others.
    EXPECT_EQ(dialogs.last().text, u"已移动 2 个档案\n档案编号在新类别中重复,未移动：2024000001"_s);
    EXPECT_EQ(listed(*form), QStringList{u"R2"_s}) << "the moved archives left the subtree";
    EXPECT_EQ(typeOf("R1"), u"002001"_s);
    EXPECT_EQ(typeOf("R3"), u"002001"_s);
}

TEST_F(ArchiveMoveTest, ABatchDeleteTakesEveryListedArchiveAndARefusedOneKeepsOnlyItself)
{
    auto form = open(AllData);
    select(*form, u"001"_s);
    form->AskBatch = [] { return 2; };
    // A lending of R3 that cannot be deleted: R3 stays with everything it has, the others go.
    exec(u"INSERT INTO ZW_ARCHIVE_LEND_TABLE (LEND_ID, ARCHIVE_RECORD_ID) VALUES ('L3','R3')"_s);
    // The trigger makes the database itself refuse to delete L3, so the failure comes in the
    // middle of R3's cascade and not from a check before it.
    exec(u"CREATE TRIGGER KeepL3 BEFORE DELETE ON ZW_ARCHIVE_LEND_TABLE WHEN OLD.LEND_ID = 'L3' "
         "BEGIN SELECT RAISE(ABORT, 'kept'); END"_s);
    // Counted before the delete, to show afterwards that R3 has kept all of its details and was
    // not emptied halfway.
    const QString r3Rows = rows(u"SELECT COUNT(*) FROM ZW_ARCHIVE_DETAIL_TABLE WHERE ARCHIVE_RECORD_ID = 'R3'"_s).front();
    dialogs.answerYes();
    form->button_save->click();
    EXPECT_EQ(dialogs.texts().value(0), u"档案删除时，档案的电子文件和借阅记录也同时被删除，是否开始删除 ?"_s);
    EXPECT_EQ(dialogs.last().text, u"已完成2个档案,未完成1个档案\r\n该档案借阅记录删除过程发生错误"_s);
    EXPECT_EQ(listed(*form), QStringList{u"R3"_s});
    // R1 and R2 are gone although R3 failed, so each archive succeeds or fails by itself. R4, R5
    // and R6 were not in the listed subtree and are untouched.
    EXPECT_EQ(rows(u"SELECT ARCHIVE_RECORD_ID FROM ZW_ARCHIVE_MASTER_TABLE ORDER BY ARCHIVE_RECORD_ID"_s),
              (QStringList{u"R3"_s, u"R4"_s, u"R5"_s, u"R6"_s}));
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZW_ARCHIVE_DETAIL_TABLE WHERE ARCHIVE_RECORD_ID = 'R3'"_s).front(), r3Rows);
    EXPECT_EQ(rows(u"SELECT LEND_ID FROM ZW_ARCHIVE_LEND_TABLE WHERE ARCHIVE_RECORD_ID = 'R3'"_s), QStringList{u"L3"_s});

    // With the trigger gone the same button is used again, and the archive left over from the
    // first attempt can now be deleted.
    exec(u"DROP TRIGGER KeepL3"_s);
    dialogs.answerYes();
    form->button_save->click();
    EXPECT_EQ(dialogs.last().text, u"已删除 1 个档案"_s);
    EXPECT_TRUE(listed(*form).isEmpty());
    EXPECT_EQ(rows(u"SELECT ARCHIVE_RECORD_ID FROM ZW_ARCHIVE_MASTER_TABLE ORDER BY ARCHIVE_RECORD_ID"_s),
              (QStringList{u"R4"_s, u"R5"_s, u"R6"_s}));
    // R3's files must be gone as well by now, so none of the ids the fixture stored may still have
    // a file.
    for (const QString& id : StoredIds)
        EXPECT_FALSE(QFile::exists(storedFile(id))) << id.toStdString();

    // With nothing left in the list the button reports that there is no archive, and no question
    // is put.
    form->button_save->click();
    EXPECT_EQ(dialogs.last().text, u"没有档案记录"_s);
}

} // namespace
