// The archive list's statement over a fixture of types and archives: every combination of a
// find, a tree node and a sort order gives the rows it should, in its order.
#include <gtest/gtest.h>

#include "ArchiveListFixture.h"
#include "records/lists/ListStatement.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

// Gives the text of one condition. A joining word such as " or " is not part of it and is put in
// front by the caller.
QString condition(const char* kind, const char* type, const char* field, const char* op, const QString& value)
{
    return test::FindCondition(kind, type, field, op, value);
}

enum class Find { All, NameHasTeach, DateFrom2024, SecretOrManyPages, Nothing };
// The order matters: applyNode uses the value as an index into its codes. A new node goes before
// None, with its code at the same position.
enum class Node { Root, Documents, Teaching, Lessons, Staff, Photos, None };

// One row of the table below: what to set on the statement and which archives must come back. The
// name also becomes the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct Case {
    const char* name;
    Find find;
    Node node;
    const char* sort; // empty: the default
    QStringList numbers; // ARCHIVE_ID of the rows, in order
};

// Sets the find through the statement's public calls only, each with the caption that goes with
// it.
void applyFind(ListStatement& statement, Find find)
{
    switch (find) {
    case Find::All: statement.FindAll(); break;
    case Find::NameHasTeach:
        statement.FindWhere({condition("T", "C", "ARCHIVE_NAME", "Like", u"教"_s)}, u"档案名称 包含 教"_s);
        break;
    case Find::DateFrom2024:
        statement.FindWhere({condition("D", "D", "DATE_FIELD1", ">=", u"2024-01-01"_s)}, u"档案日期 大于等于 2024-01-01"_s);
        break;
    case Find::SecretOrManyPages:
        // An "or" of the find must not swallow the node condition after it.
        statement.FindWhere({condition("T", "C", "TEXT_FIELD1", "=", u"秘密"_s),
                             u" or "_s + condition("T", "N", "NUMBER_FIELD1", ">=", u"5"_s)},
                            u"保密等级 等于 秘密 或着 页数 大于等于 5"_s);
        break;
    case Find::Nothing: statement.FindNothing(); break;
    }
}

void applyNode(ListStatement& statement, Node node)
{
    // Each level of the tree adds three digits to its parent's code: 001, then 001002, then
    // 001002001. Lessons has the value 3 and so picks 001002001. None has the value 6, past the
    // last entry, which is why it is handled before the array is read.
    static const char* const codes[] = {"G001", "001", "001002", "001002001", "002", "003"};
    if (node == Node::None)
        statement.ClearNode();
    else
        statement.SetNode(QString::fromUtf8(codes[int(node)]));
}

// The two "or" cases belong together. At the root the find gives archives 1, 3, 4 and 5, and
// within Staff only 4 and 5. If the find were not kept in brackets, a row matching just its first
// half would come in from any node.
const Case Cases[] = {
    {"RootAllDefaultSort", Find::All, Node::Root, "",
     {u"2024000001"_s, u"2024000002"_s, u"2024000003"_s, u"2024000004"_s, u"2024000005"_s}},
    {"FirstLevelTakesItsWholeSubtree", Find::All, Node::Documents, "", {u"2024000001"_s, u"2024000002"_s, u"2024000003"_s}},
    {"SecondLevelTakesItsChildren", Find::All, Node::Teaching, "", {u"2024000001"_s, u"2024000002"_s}},
    {"ThirdLevelOnlyItself", Find::All, Node::Lessons, "", {u"2024000002"_s}},
    {"TypeWithoutArchives", Find::All, Node::Photos, "", {}},
    {"NoNodeNoRows", Find::All, Node::None, "", {}},
    {"FindWithinRoot", Find::NameHasTeach, Node::Root, "", {u"2024000002"_s}},
    {"FindOutsideTheNode", Find::NameHasTeach, Node::Staff, "", {}},
    {"DateFindSortedByDate", Find::DateFrom2024, Node::Root, "DATE_FIELD1", {u"2024000002"_s, u"2024000003"_s}},
    {"OrFindKeepsTheNode", Find::SecretOrManyPages, Node::Staff, "", {u"2024000004"_s, u"2024000005"_s}},
    {"OrFindAtRoot", Find::SecretOrManyPages, Node::Root, "",
     {u"2024000001"_s, u"2024000003"_s, u"2024000004"_s, u"2024000005"_s}},
    {"CancelledFindNoRows", Find::Nothing, Node::Root, "", {}},
    // GBK order: 课 (ke) 人 (ren) 语 (yu) 张 (zhang) 招 (zhao).
    {"ChineseNamesInGbkOrder", Find::All, Node::Root, "ARCHIVE_NAME",
     {u"2024000001"_s, u"2024000004"_s, u"2024000002"_s, u"2024000005"_s, u"2024000003"_s}},
    {"NumberSortWithinStaff", Find::All, Node::Staff, "NUMBER_FIELD1", {u"2024000005"_s, u"2024000004"_s}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failure would print the raw bytes of the struct instead of its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Joins the archive fixture, which supplies the rows, with one Case for each run.
class ListStatementTest : public test::ArchiveListFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(ListStatementTest, ReturnsTheRowsOfFindNodeAndSort)
{
    const Case& c = GetParam();
    ListStatement statement(ArchiveList());
    applyFind(statement, c.find);
    applyNode(statement, c.node);
    // An empty string starts with the terminating zero, so the default order stays untouched. A
    // refused column stops the test here, since the row order below would then mean nothing.
    if (*c.sort) {
        ASSERT_TRUE(statement.SetSort(QString::fromUtf8(c.sort)));
    }
    // The count is checked apart from the numbers, and the statement's SQL is printed when either
    // differs.
    EXPECT_EQ(rows(statement.Sql()).size(), c.numbers.size()) << statement.Sql().toStdString();
    QStringList numbers;
    // Sections count from 0, so section 2 is the third column, the archive number:
    // "a|b|2024000001|c" gives 2024000001.
    for (const QString& row : rows(statement.Sql()))
        numbers << row.section(u'|', 2, 2);
    EXPECT_EQ(numbers, c.numbers) << statement.Sql().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Archives, ListStatementTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// These tests only compare the text that a statement composes, so they need no database.
class ListStatementRulesTest : public ::testing::Test {};

TEST_F(ListStatementRulesTest, SortTakesOnlyCatalogueColumnsAndFallsBackToTheDefault)
{
    ListStatement statement(ArchiveList());
    EXPECT_EQ(statement.SortClause(), u" ORDER BY ARCHIVE_ID"_s);
    EXPECT_FALSE(statement.SortChosen());
    // The sort text ends up in the ORDER BY clause, so the whole of it must name a known column. A
    // valid name followed by more text is refused, and a refusal does not count as a choice.
    EXPECT_FALSE(statement.SetSort(u"ARCHIVE_NAME; DROP TABLE X"_s));
    EXPECT_FALSE(statement.SetSort(u"NO_SUCH_COLUMN"_s));
    EXPECT_FALSE(statement.SortChosen());
    EXPECT_TRUE(statement.SetSort(u"TEXT_FIELD2"_s));
    EXPECT_EQ(statement.SortClause(), u" ORDER BY TEXT_FIELD2"_s);
    // Clearing brings back the kind's own default order, not an empty clause.
    statement.ClearSort();
    EXPECT_EQ(statement.SortClause(), u" ORDER BY ARCHIVE_ID"_s);
}

TEST_F(ListStatementRulesTest, CaptionsFollowTheFind)
{
    ListStatement statement(ArchiveList());
    EXPECT_EQ(statement.FindCaption(), u"查找条件："_s);
    statement.FindNothing();
    EXPECT_EQ(statement.FindCaption(), u"查找条件：不显示资料"_s);
    statement.FindWhere({u"ARCHIVE_ID = '1'"_s}, u"档案编号 等于 1"_s);
    EXPECT_EQ(statement.FindCaption(), u"查找条件：档案编号 等于 1"_s);
    // An empty condition list drops the find set before it, together with the caption passed in.
    statement.FindWhere({}, u"ignored"_s);
    EXPECT_FALSE(statement.HasFind()) << "no condition is all data";
    EXPECT_EQ(statement.FindCaption(), u"查找条件："_s);
    // A preset find shows its caption as given, without the 查找条件 prefix, and its condition is put
    // in brackets. No node was set on this statement, and the SQL has no node condition: it starts
    // at the root.
    statement.FindPreset(u"DATE_FIELD1 <= '2024-01-01'"_s, u"reminder"_s);
    EXPECT_EQ(statement.Sql(), u"SELECT * FROM ZW_ARCHIVE_MASTER_TABLE  WHERE (DATE_FIELD1 <= '2024-01-01') ORDER BY ARCHIVE_ID"_s);
    EXPECT_EQ(statement.FindCaption(), u"reminder"_s);
}

// A grouped list over two tables: its own columns, the empty tables at the root, the groups
// before the order, a chosen column qualified and followed by its tie-breaker.
TEST_F(ListStatementRulesTest, AGroupedListComposesItsColumnsTablesGroupsAndOrders)
{
    ListKind kind;
    kind.BaseSql = u"SELECT A.* FROM ZW_ARCHIVE_MASTER_TABLE A,ZW_ARCHIVE_TYPE_TABLE B "_s;
    kind.RootBaseSql = u"SELECT A.* FROM ZW_SHOW_ARCHIVE_TABLE A,ZW_ARCHIVE_TYPE_TABLE B "_s;
    kind.JoinCondition = u"A.ARCHIVE_TYPE_ID = B.ARCHIVE_TYPE_ID"_s;
    // With the archive list's catalogue, TEXT_FIELD2 is a column this kind can sort by.
    kind.Catalogue = ArchiveList().Catalogue;
    kind.Tree = ArchiveList().Tree;
    kind.TreeAlias = u"B"_s;
    // At the root this kind swaps in RootBaseSql and NoRowsCondition. The find stays stored but is
    // left out of the SQL until a node is set.
    kind.RootListsNothing = true;
    kind.NoRowsCondition = u"B.ARCHIVE_TYPE_ID = 'NO'"_s;
    kind.GroupBy = u" GROUP BY B.ARCHIVE_TYPE_ID"_s;
    kind.DefaultSort = u"ARCHIVE_ID,B.ARCHIVE_TYPE_ID"_s;
    kind.SortAlias = u"A"_s;
    kind.SortTieBreak = u"B.ARCHIVE_TYPE_ID"_s;
    // The type name is not a column of the catalogue, so it has to be listed here to be accepted
    // by SetSort below.
    kind.OtherSortColumns = {u"B.ARCHIVE_TYPE_NAME"_s};

    ListStatement statement(kind);
    // These columns take the place of A.* between SELECT and FROM; the tables of the base
    // statement stay.
    statement.SetColumns({u"B.ARCHIVE_TYPE_ID"_s, u"COUNT(*) AS N"_s});
    statement.FindWhere({u"A.ARCHIVE_NAME = 'x'"_s}, u"x"_s);
    EXPECT_TRUE(statement.ListsNothing());
    EXPECT_EQ(statement.Sql(), u"SELECT B.ARCHIVE_TYPE_ID,COUNT(*) AS N FROM ZW_SHOW_ARCHIVE_TABLE A,ZW_ARCHIVE_TYPE_TABLE B  WHERE "
                               "A.ARCHIVE_TYPE_ID = B.ARCHIVE_TYPE_ID AND B.ARCHIVE_TYPE_ID = 'NO' GROUP BY B.ARCHIVE_TYPE_ID "
                               "ORDER BY ARCHIVE_ID,B.ARCHIVE_TYPE_ID"_s);
    // The node's code is six characters long, so the first six characters of the type id are
    // compared with it. That takes in the type itself and everything below it, such as 001002001.
    statement.SetNode(u"001002"_s);
    EXPECT_FALSE(statement.ListsNothing());
    // Each part of the order is handled by itself: TEXT_FIELD2 gets the alias A,
    // B.ARCHIVE_TYPE_NAME already has one and stays as it is, and the tie-breaker is added at the
    // end.
    ASSERT_TRUE(statement.SetSort(u"TEXT_FIELD2,B.ARCHIVE_TYPE_NAME"_s));
    // The conditions come in a fixed order: the join, the find in brackets, then the node.
    EXPECT_EQ(statement.Sql(), u"SELECT B.ARCHIVE_TYPE_ID,COUNT(*) AS N FROM ZW_ARCHIVE_MASTER_TABLE A,ZW_ARCHIVE_TYPE_TABLE B  WHERE "
                               "A.ARCHIVE_TYPE_ID = B.ARCHIVE_TYPE_ID AND (A.ARCHIVE_NAME = 'x') AND "
                               "SUBSTRING(B.ARCHIVE_TYPE_ID FROM 1 FOR 6) = '001002' GROUP BY B.ARCHIVE_TYPE_ID "
                               "ORDER BY A.TEXT_FIELD2,B.ARCHIVE_TYPE_NAME,B.ARCHIVE_TYPE_ID"_s);
    statement.ClearNode();
    EXPECT_TRUE(statement.ListsNothing()) << "no node lists nothing";
}

// The order is asked once until cleared; fewer captions than the kind's fewest, a cancelled
// choice and a column outside the catalogue keep the default.
TEST_F(ListStatementRulesTest, TheOrderIsAskedOnceAndAnyFailedChoiceKeepsTheDefault)
{
    ListStatement statement(ArchiveList()); // asks between one caption or more
    int asked = 0;
    QString answer;
    // Captures by reference, so the count goes up across all rounds and each round gives the
    // answer set just before it.
    const auto ask = [&](const QStringList&, const QStringList&) {
        ++asked;
        return answer;
    };
    const QStringList captions{u"名称"_s}, columns{u"ARCHIVE_NAME"_s};
    // Each pair is an answer and the clause it must lead to: a cancelled choice, an unknown column
    // and a valid one.
    const std::pair<const char16_t*, const char16_t*> answers[] = {
        {u"", u" ORDER BY ARCHIVE_ID"}, {u"NO_SUCH_COLUMN", u" ORDER BY ARCHIVE_ID"}, {u"ARCHIVE_NAME", u" ORDER BY ARCHIVE_NAME"}};
    for (const auto& [given, clause] : answers) {
        answer = QString::fromUtf16(given);
        // Clearing makes the statement ask again; without it the first round's result would hold
        // for the rest.
        statement.ClearSort();
        statement.ChooseSort(captions, columns, ask);
        // The repeated call must not ask, so three rounds give a count of 3 and not 6.
        statement.ChooseSort(captions, columns, ask);
        // A failed answer still counts as chosen here, unlike a refused SetSort, so the user is
        // not asked again.
        EXPECT_TRUE(statement.SortChosen());
        EXPECT_EQ(statement.SortClause(), QString::fromUtf16(clause));
    }
    EXPECT_EQ(asked, 3);
    statement.ClearSort();
    // No captions are fewer than the one this kind needs: the question is skipped, yet the order
    // counts as chosen.
    statement.ChooseSort({}, {}, ask);
    EXPECT_EQ(asked, 3) << "nothing to choose from";
    EXPECT_TRUE(statement.SortChosen());
}

// A list without definitions sorts only by its own orders, each whole; unordered until one is
// chosen; with no node its own never-true type condition, not the find's.
TEST_F(ListStatementRulesTest, AListWithoutDefinitionsTakesOnlyItsOwnWholeOrders)
{
    ListStatement statement(LendQueryList());
    EXPECT_EQ(statement.SortClause(), QString());
    // The third text is the tail of the order accepted below and is still refused, because an
    // order is matched as a whole.
    for (const char16_t* refused : {u"B.ARCHIVE_NAME", u"LEND_ID", u"A.LEND_ID,A.LEND_DATE", u"A.LEND_ID; DROP TABLE X"})
        EXPECT_FALSE(statement.SetSort(QString::fromUtf16(refused))) << QString::fromUtf16(refused).toStdString();
    EXPECT_EQ(statement.SortClause(), QString());
    ASSERT_TRUE(statement.SetSort(u"B.ARCHIVE_NAME,A.LEND_ID,A.LEND_DATE"_s));
    EXPECT_EQ(statement.SortClause(), u"  ORDER BY B.ARCHIVE_NAME,A.LEND_ID,A.LEND_DATE"_s);
    statement.FindNothing();
    EXPECT_EQ(statement.Where(), u"A.ARCHIVE_RECORD_ID = B.ARCHIVE_RECORD_ID  AND A.LEND_ID = 'LEND_ID'"_s);
    // The find is lifted before the node is cleared, so the never-true condition that follows can
    // only come from the missing node.
    statement.FindAll();
    statement.ClearNode();
    EXPECT_EQ(statement.Where(), u"A.ARCHIVE_RECORD_ID = B.ARCHIVE_RECORD_ID  AND B.ARCHIVE_TYPE_ID = 'A'"_s);
}

} // namespace
