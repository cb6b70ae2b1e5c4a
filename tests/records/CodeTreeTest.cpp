// The code trees: levels, subtree conditions, school years, and the tree control loaded
// through the statements the descriptors give it.
#include <gtest/gtest.h>

#include "ArchiveListFixture.h"
#include "framework/controls/ZWTreeViewUnit.h"
#include "platform/db/Aliases.h"
#include "records/lists/CodeTree.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

// Checks how a code's text determines its place in a tree, and how the tree control loads its
// nodes from the descriptors. The rules tests need no database: they turn codes into levels, SQL
// conditions and school years. The fixture tests read children directly and then through
// TZWTreeView, where PrepareTree comes before BuildRoot and the expanding handler sets the queries
// for the level being opened.
class CodeTreeTest : public test::ArchiveListFixture {};

TEST(CodeTreeRulesTest, LevelsConditionsAndSchoolYears)
{
    const CodeTreeSpec& types = ArchiveTypeTree();
    EXPECT_EQ(CodeLevel(types, u"G001"_s), 0);
    EXPECT_EQ(CodeLevel(types, u"001"_s), 1);
    // Each level takes three characters, so twelve characters give level 4. The root G001 is level
    // 0 despite its four characters.
    EXPECT_EQ(CodeLevel(types, u"001002003004"_s), 4);
    EXPECT_TRUE(SubtreeCondition(types, u"G001"_s).isEmpty()) << "the root takes every row";
    EXPECT_EQ(SubtreeCondition(types, u"001002"_s), u" SUBSTRING(ARCHIVE_TYPE_ID FROM 1 FOR 6) = '001002'"_s);
    // The third argument is a table alias, put before the column for queries that join tables.
    EXPECT_EQ(SubtreeCondition(YearClassTree(), u"001"_s, u"B"_s), u" SUBSTRING(B.YEAR_CLASS_ID FROM 1 FOR 3) = '001'"_s);
    EXPECT_EQ(SubtreeCondition(DepartmentTree(), u"002001"_s), u" SUBSTRING(COMPANY_ID FROM 1 FOR 6) = '002001'"_s);
    EXPECT_EQ(SchoolYearOf(YearClassTree(), u"001002003"_s), u"001"_s);
    EXPECT_EQ(SchoolYearOf(YearClassTree(), u"G001"_s), u"G00"_s) << "the root's pseudo year, as stored";
    // A tree that is not split by school year yields an empty year, whatever the code.
    EXPECT_TRUE(SchoolYearOf(types, u"001002"_s).isEmpty());
}

TEST_F(CodeTreeTest, ChildrenComeInTheirOrder)
{
    QStringList names;
    for (const CodeNode& node : Children(database(), ArchiveTypeTree(), u"G001"_s))
        names << node.Id + u" "_s + node.Name;
    EXPECT_EQ(names, (QStringList{u"001 文书档案"_s, u"002 人事档案"_s, u"003 照片档案"_s}));
    EXPECT_EQ(Children(database(), ArchiveTypeTree(), u"001002"_s).size(), 1u);
}

TEST_F(CodeTreeTest, TheControlLoadsLevelByLevelAndMarksOnlyNodesWithChildren)
{
    TZWTreeView view;
    const CodeTreeSpec& tree = ArchiveTypeTree();
    PrepareTree(view, tree, db::MainDatabaseName);
    // The queries depend on the depth of the node being opened, so they are set again on every
    // expansion, before its children are read.
    view.OnExpanding = [&](QTreeWidgetItem* node) { SetNodeQueries(view, tree, ItemLevel(node)); };
    view.BuildRoot();
    QTreeWidgetItem* root = view.topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(view.GetNodeName(root), u"档案类别"_s);
    root->setExpanded(true);
    ASSERT_EQ(root->childCount(), 3);
    QTreeWidgetItem* documents = root->child(0);
    EXPECT_EQ(view.GetNodeID(documents), u"001"_s);
    EXPECT_EQ(documents->childCount(), 1) << "a placeholder: it has children";
    EXPECT_EQ(root->child(2)->childCount(), 0) << "照片档案 has none";
    documents->setExpanded(true);
    ASSERT_EQ(documents->childCount(), 2);
    EXPECT_EQ(view.GetNodeName(documents->child(1)), u"教学"_s);
    EXPECT_EQ(documents->child(0)->childCount(), 0);
    // 教学 has a child of its own, so opening its parent gives it a placeholder too, while its
    // sibling gets none.
    EXPECT_EQ(documents->child(1)->childCount(), 1);
}

} // namespace
