// The code tree over a small coded table: the first level read when the root is built,
// children read on expanding with the placeholder until then, leaves at the deepest level,
// adding under unexpanded nodes, finding, renaming and deleting nodes.
#include <gtest/gtest.h>
#include <vector>

#include "framework/controls/ZWTreeViewUnit.h"
#include "platform/ui/Colour.h"
#include "support/ScratchDatabase.h"
#include "support/ScriptedDialogs.h"

namespace {

// Drives the tree through real expansions over four rows: 001 and 002 under the root G001, and
// 001001 and 001002 under 001. The tree asks OnExpanding for its queries each time it needs a
// node's children: slot 0 lists them, slot 1 decides whether each gets a placeholder. The handlers
// and the root's ID and name must be in place before BuildRoot(), which already loads the first
// level. Tests vary the captions and the placeholder rule through fields the handler reads.
class ZWTreeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch.database().exec("CREATE TABLE ZT_TYPE (ID VARCHAR(12), NAME VARCHAR(20), PRIOR_ID VARCHAR(12))");
        scratch.database().exec("INSERT INTO ZT_TYPE VALUES ('001', '文书', 'G001'); "
                                "INSERT INTO ZT_TYPE VALUES ('002', '照片', 'G001'); "
                                "INSERT INTO ZT_TYPE VALUES ('001001', '合同', '001'); "
                                "INSERT INTO ZT_TYPE VALUES ('001002', '合同', '001')");
        tree.DataBaseName = db::MainDatabaseName;
        tree.RootID = "G001";
        tree.RootName = "档案类别";
        // Levels 0 and 1 list and count their children; level 2 is the deepest and counts nothing.
        tree.OnExpanding = [this](QTreeWidgetItem* node) {
            ++expansions;
            tree.SetNodeQuery(0, {}, 0, {}, {}, {});
            // Without this reset the count query set for the root would still be in the slot when
            // a level 1 node expands, and the deepest nodes would be counted too.
            tree.SetNodeQuery(1, {}, 0, {}, {}, {});
            const int level = TZWTreeView::NodeLevel(node);
            // The text stops at "PRIOR_ID = " because the tree completes it with the ID of the
            // expanding node: G001 lists 001 and 002.
            tree.SetNodeQuery(0, "SELECT ID, NAME FROM ZT_TYPE WHERE PRIOR_ID = ", padWidth, suffix, "C", "ORDER BY ID");
            if (level == 0)
                tree.SetNodeQuery(1, "SELECT COUNT(*) FROM ZT_TYPE WHERE PRIOR_ID = ", 0, {}, countKind, {});
        };
        tree.OnChange = [this](QTreeWidgetItem*) { ++changes; };
        tree.HookEvents();
        tree.SetNodeQuery(1, {}, 0, {}, "A", {});
    }

    // Declared before the tree, so the database outlives it on destruction.
    test::ScratchDatabase scratch;
    ScriptedDialogs dialogs;
    TZWTreeView tree;
    // The handler reads padWidth, suffix and countKind at every expansion, so a test must set them
    // before BuildRoot() for the first level to show them.
    int expansions = 0, changes = 0, padWidth = 0;
    QString suffix, countKind = "C";
};

TEST_F(ZWTreeViewTest, ChildrenAreReadOnExpandingWithAPlaceholderUntilThen)
{
    tree.BuildRoot();
    QTreeWidgetItem* root = tree.topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), "档案类别");
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* documents = root->child(0);
    QTreeWidgetItem* photos = root->child(1);
    EXPECT_EQ(documents->text(0), "文书");
    // Two rows lie under 001, yet there is one child: the count only decides whether a placeholder
    // is added.
    ASSERT_EQ(documents->childCount(), 1);
    EXPECT_TRUE(TZWTreeView::IsPlaceholder(documents->child(0)));
    EXPECT_EQ(photos->childCount(), 0) << "no children counted: no expand button";
    // The image follows the state: 2 without children, 0 closed with children, 1 once expanded.
    EXPECT_EQ(TZWTreeView::ImageIndex(photos), 2);
    EXPECT_EQ(TZWTreeView::ImageIndex(documents), 0);
    EXPECT_EQ(TZWTreeView::ImageIndex(root), 1);

    documents->setExpanded(true);
    ASSERT_EQ(documents->childCount(), 2);
    EXPECT_EQ(tree.GetNodeID(documents->child(0)), "001001");
    EXPECT_EQ(documents->child(0)->childCount(), 0) << "the deepest level gets leaves";
    EXPECT_EQ(TZWTreeView::ImageIndex(documents), 1);
    EXPECT_EQ(tree.GetParentName(documents->child(0)), "文书");
    // A null node gives 0 just as the root does, so level 0 alone does not prove that there is a
    // node.
    EXPECT_EQ((std::vector{TZWTreeView::NodeLevel(nullptr), TZWTreeView::NodeLevel(root),
                           TZWTreeView::NodeLevel(documents), TZWTreeView::NodeLevel(documents->child(0))}),
              (std::vector{0, 0, 1, 2}));

    tree.resize(240, 160);
    tree.setCurrentItem(documents);
    // Writes a picture for viewing only when ZW_TREE_PNG names a file; the result is not checked.
    tree.grab().save(qEnvironmentVariable("ZW_TREE_PNG", "/dev/null"), "PNG");

    // A second expansion reads nothing.
    const int before = expansions;
    documents->setExpanded(false);
    documents->setExpanded(true);
    EXPECT_EQ(expansions, before);
    EXPECT_EQ(documents->childCount(), 2);
}

TEST_F(ZWTreeViewTest, ExpandingANodeWithoutRowsLeavesItEmpty)
{
    countKind = "A"; // every node of level 1 gets a placeholder
    tree.BuildRoot();
    QTreeWidgetItem* photos = tree.topLevelItem(0)->child(1);
    ASSERT_EQ(photos->childCount(), 1);
    // No row has 002 as its parent, so the placeholder is removed and nothing takes its place.
    photos->setExpanded(true);
    EXPECT_EQ(photos->childCount(), 0);
}

TEST_F(ZWTreeViewTest, CaptionsArePaddedAndSuffixed)
{
    scratch.database().exec("INSERT INTO ZT_TYPE VALUES ('003', '7', 'G001')");
    padWidth = 2;
    suffix = "班";
    tree.BuildRoot();
    // "7" is padded to width 2 and then suffixed, giving "07班"; the stored name stays "7", so
    // caption and name must not be used for each other.
    EXPECT_EQ(tree.topLevelItem(0)->child(2)->text(0), "07班");
    EXPECT_EQ(tree.GetNodeName(tree.topLevelItem(0)->child(2)), "7");
}

TEST_F(ZWTreeViewTest, AddUnderAnUnexpandedNodeLeavesTheTreeAlone)
{
    tree.BuildRoot();
    QTreeWidgetItem* root = tree.topLevelItem(0);
    QTreeWidgetItem* documents = root->child(0);
    // Only the placeholder is under this node, so the add is refused with null, which callers must
    // expect; the count of 1 below is still that placeholder.
    EXPECT_EQ(tree.AddChildNode(documents, "新", "001003"), nullptr);
    EXPECT_EQ(documents->childCount(), 1);

    QTreeWidgetItem* added = tree.AddChildNode(root, "新类", "003");
    ASSERT_TRUE(added);
    EXPECT_EQ(root->childCount(), 3);
    EXPECT_EQ(tree.FindNodeByID("003"), added);
    EXPECT_EQ(TZWTreeView::ImageIndex(added), 2);
}

TEST_F(ZWTreeViewTest, FindRenameAndDelete)
{
    tree.BuildRoot();
    QTreeWidgetItem* root = tree.topLevelItem(0);
    root->child(0)->setExpanded(true);
    QTreeWidgetItem* twin = tree.AddChildNode(root->child(1), "合同", "001001");
    // Nothing was read under the leaf-less node, so its children count as loaded.
    ASSERT_TRUE(twin);
    // IDs need not be unique in the tree: 001001 now stands under both 001 and 002.
    EXPECT_EQ(tree.FindNodeByID("001001"), twin) << "the later node in tree order";
    // Unlike the find, renaming by ID reaches both nodes that carry it.
    tree.SetNodeTextByID("001001", "合同书");
    EXPECT_EQ(root->child(0)->child(0)->text(0), "合同书");
    EXPECT_EQ(twin->text(0), "合同书");
    // Changes the stored name only; the caption set by the rename above stays.
    tree.SetNodeName(twin, "改名");
    EXPECT_EQ(tree.GetNodeName(twin), "改名");
    EXPECT_EQ(twin->text(0), "合同书");

    // Without the second argument set, a node with children is refused with a message; with it,
    // the whole branch goes. The twin hangs under 002, so its pointer stays valid afterwards.
    EXPECT_FALSE(tree.DeleteNode(root->child(0), false));
    EXPECT_EQ(dialogs.texts(), QStringList{"请先删除该节点的子节点"});
    EXPECT_TRUE(tree.DeleteNode(root->child(0), true));
    EXPECT_EQ(tree.FindNodeByID("001002"), nullptr);
    EXPECT_EQ(tree.FindNodeByID("001001"), twin);
    EXPECT_FALSE(tree.DeleteNode(nullptr, true));
    EXPECT_TRUE(tree.ClearNodes());
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST_F(ZWTreeViewTest, RootNeedsAnIdAndANameAndTheSelectionColour)
{
    tree.RootID.clear();
    tree.BuildRoot();
    EXPECT_EQ(dialogs.texts(), QStringList{"没有节点ID或没有节点名称，不能建立节点"});
    EXPECT_EQ(tree.topLevelItemCount(), 0);

    tree.RootID = "G001";
    tree.SetSelectColor(Qt::green);
    tree.SetColor = true;
    tree.BuildRoot();
    // The green passed in is not what comes back. 0xC08000 is in blue, green, red order: blue C0,
    // green 80, red 00.
    EXPECT_EQ(tree.SelectColor(), ui::fromBgr(0xC08000));
    EXPECT_EQ(tree.palette().color(QPalette::Highlight), ui::fromBgr(0xC08000));
    tree.setCurrentItem(tree.topLevelItem(0));
    EXPECT_EQ(changes, 0) << "the first change after SetColor is swallowed";
    tree.setCurrentItem(tree.topLevelItem(0)->child(0));
    EXPECT_EQ(changes, 1);
}

} // namespace
