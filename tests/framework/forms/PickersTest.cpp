// The record picker, the two status choosers and the archive-type picker.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "framework/controls/ZWEditUnit.h"
#include "framework/forms/FindStatusFormUnit.h"
#include "framework/forms/SelectArchivesTypeFormUnit.h"
#include "framework/forms/SelectFormUnit.h"
#include "framework/forms/SetStatusFormUnit.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

namespace {

// Checks the picker windows on their own: the column-width arithmetic without showing anything,
// then the status choosers and the archive-type tree through scripted clicks. A refused choice
// leaves the window open with a message, which lets one callback try a wrong answer and then a
// right one. The archive tree is filled from the database as nodes are expanded, so those tests
// open it level by level and later show the same picker again.
TEST(SelectFormTest, WidthsFittedToOneHundredAndTwo)
{
    // Here a is the distance of the sum from 102, shared among the columns, less one. For 60 and
    // 62 that is 122 - 102 = 20, so a = 9. The results need not add up to 102: the first pair ends
    // at 86, and three tens end at 99. No columns give no widths, without dividing by zero.
    const struct {
        std::vector<int> widths, fitted;
    } cases[] = {
        {{60, 62}, {42, 44}},         // a = 20 / 2 - 1 = 9: above 6a, not above 8a, each loses 2a
        {{10, 10, 10}, {33, 33, 33}}, // each grows by 72 / 3 - 1
        {{50, 47}, {52, 49}},         // 5 / 2 - 1 = 1.5 goes to the even 2
        {{50, 49}, {50, 49}},         // 3 / 2 - 1 = 0.5 goes to the even 0
        {{150, 40, 32}, {111, 40, 32}}, // a = 39: only 150 lies above 3a
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSelectForm::FittedWidths(c.widths), c.fitted);
    // a = (1600 - 102) / 4 - 1 = 373.5 → 374: 1200 above 3a loses a; the others keep theirs.
    EXPECT_EQ(TSelectForm::FittedWidths({1200, 200, 100, 100}), (std::vector<int>{826, 200, 100, 100}));
}

class StatusChooserTest : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
};

TEST_F(StatusChooserTest, LendingStatusRefusesABlankChoice)
{
    TFindStatusForm chooser;
    EXPECT_EQ(chooser.windowTitle(), "状态选择窗口");
    test::whenShown<TFindStatusForm>([this](TFindStatusForm* shown) {
        EXPECT_EQ(shown->ZWComboBox1->count(), 2);
        // No status is selected at first, so this OK is refused. The same window then takes the
        // second OK once a status is set.
        QTest::mouseClick(shown->Button_ok, Qt::LeftButton);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(dialogs.texts(), QStringList{"必须选择状态"});
        shown->ZWComboBox1->setCurrentText("未归还");
        QTest::mouseClick(shown->Button_ok, Qt::LeftButton);
    });
    ASSERT_EQ(chooser.exec(), QDialog::Accepted);
    EXPECT_EQ(chooser.ZWComboBox1->currentText(), "未归还");
    test::whenShown<TFindStatusForm>([](TFindStatusForm* shown) { shown->Button_Close->click(); });
    EXPECT_EQ(chooser.exec(), QDialog::Rejected);
}

TEST_F(StatusChooserTest, RecordStatusProposesTheOtherState)
{
    // The chooser offers the opposite of the present state. An empty or unknown state has no
    // opposite, so the box stays blank instead of suggesting something.
    const struct {
        const char* current;
        const char* proposed;
    } cases[] = {{"未审核", "已审核"}, {"已审核", "未审核"}, {"", ""}, {"其他", ""}};
    for (const auto& c : cases) {
        TSetStatusForm chooser;
        // The chooser is given its states and the current one between construction and exec(), so
        // the proposal has to be worked out when the window is shown.
        chooser.ZWComboBox1->addItems({"未审核", "已审核"});
        chooser.CheckBox1->setVisible(true);
        chooser.CurrentStatus = c.current;
        test::whenShown<TSetStatusForm>([&](TSetStatusForm* shown) {
            EXPECT_EQ(shown->ZWComboBox1->currentText(), c.proposed) << c.current;
            shown->Button_Close->click();
        });
        chooser.exec();
    }
    EXPECT_FALSE(TSetStatusForm().CheckBox1->isVisibleTo(nullptr));
}

class ArchiveTypePickerTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        // One branch runs six levels deep, from 001 down to 深处, three digits a level. 科技 has the
        // higher id but the lower ORDER_ID than 文书, which tells sorting by order from sorting by
        // id.
        database().exec("INSERT INTO ZW_ARCHIVE_TYPE_TABLE (ARCHIVE_TYPE_ID, PRIOR_ID, ARCHIVE_TYPE_NAME, ORDER_ID) VALUES "
                        "('002', 'G001', '科技', 1), ('001', 'G001', '文书', 2), ('001001', '001', '行政', 1), "
                        "('001001001', '001001', '人事', 1), ('001001001001', '001001001', '干部', 1), "
                        "('001001001001001', '001001001001', '任免', 1), "
                        "('001001001001001001', '001001001001001', '深处', 1)");
    }

    // Expands the node before searching, because its children are loaded at that moment. The node
    // must not be null, and an unknown name gives nullptr.
    static QTreeWidgetItem* child(QTreeWidgetItem* node, const QString& name)
    {
        node->setExpanded(true);
        for (int i = 0; i < node->childCount(); ++i)
            if (node->child(i)->text(0) == name)
                return node->child(i);
        return nullptr;
    }

    ScriptedDialogs dialogs;
};

TEST_F(ArchiveTypePickerTest, LazyTreeRootRefusedAndTheChoiceKept)
{
    TSelectArchivesTypeForm picker;
    EXPECT_EQ(picker.windowTitle(), "档案类别选择窗口");
    // Before any choice the picker stands on the root's id.
    EXPECT_EQ(picker.ChosenTypeId, "G001");
    QTreeWidgetItem* root = picker.ZWTreeView->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "档案类别");
    EXPECT_EQ(root->childCount(), 1); // the placeholder until expanded
    root->setExpanded(true);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "科技"); // by ORDER_ID
    // 科技 has no subtypes and therefore no placeholder, so it can be told from a branch not yet
    // opened.
    EXPECT_EQ(root->child(0)->childCount(), 0);
    QTreeWidgetItem* level4 = child(child(child(child(root, "文书"), "行政"), "人事"), "干部");
    ASSERT_NE(level4, nullptr);
    // This node was not expanded yet, so the one child is its placeholder.
    EXPECT_EQ(level4->childCount(), 1);
    QTreeWidgetItem* level5 = child(level4, "任免");
    ASSERT_NE(level5, nullptr);
    // 深处 exists in the table below this node, yet it is not offered: the tree ends at the fifth
    // level.
    EXPECT_EQ(level5->childCount(), 0); // nodes of level 5 show no expand button

    test::whenShown<TSelectArchivesTypeForm>([&](TSelectArchivesTypeForm* shown) {
        // The root is not a type, so confirming it is refused and the window stays for the next
        // click. The item pointers were taken before exec(), which works because showing the
        // picker does not rebuild the tree.
        shown->ZWTreeView->setCurrentItem(root);
        QTest::mouseClick(shown->Button_ok, Qt::LeftButton);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(dialogs.texts(), QStringList{"必须选择一个档案类别节点"});
        shown->ZWTreeView->setCurrentItem(level4);
        QTest::mouseClick(shown->Button_ok, Qt::LeftButton);
    });
    ASSERT_EQ(picker.exec(), QDialog::Accepted);
    // The accepted node supplies both the id, 001001001001 for the fourth level, and the name.
    EXPECT_EQ(picker.ChosenTypeId, "001001001001");
    EXPECT_EQ(picker.ChosenTypeName, "干部");
    test::whenShown<TSelectArchivesTypeForm>([&](TSelectArchivesTypeForm* shown) {
        EXPECT_EQ(shown->ZWTreeView->currentItem(), level4); // shown again as it was left
        shown->Button_Close->click();
    });
    EXPECT_EQ(picker.exec(), QDialog::Rejected);
}

} // namespace
