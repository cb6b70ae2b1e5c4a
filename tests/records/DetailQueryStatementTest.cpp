// The detail query's statement over a fixture of archives of several types and their details:
// every combination of tree node, find and sort gives the details it should, in their order,
// the find naming the detail's columns where the archive has columns of the same name.
#include <gtest/gtest.h>

#include "ArchiveListFixture.h"
#include "records/lists/ListStatement.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

// The find names the detail's columns by the alias of its table.
QString condition(const char* kind, const char* type, const char* field, const char* op, const QString& value)
{
    return test::FindCondition(kind, type, field, op, value, u"A"_s);
}

enum class Find { All, NameHasTable, CreatedByWang, DatedFrom2024, SecretOrManyPages, Nothing };
// The order matters: applyNode turns the value into an index, so a node added here needs its code
// at the same place there. None stays last because it has no code.
enum class Node { Root, Documents, Teaching, Lessons, Staff, Photos, None };

struct Case {
    const char* name;
    Node node;
    Find find;
    const char* sort; // empty: the default, the detail number
    QStringList details; // DETAIL_RECORD_ID of the rows, in order
};

void applyFind(ListStatement& statement, Find find)
{
    switch (find) {
    case Find::All: statement.FindAll(); break;
    case Find::NameHasTable:
        statement.FindWhere({condition("T", "C", "DETAIL_ARCHIVE_NAME", "Like", u"表"_s)}, u"资料名称 包含 表"_s);
        break;
    case Find::CreatedByWang:
        // The archives have a CREATE_NAME too: unqualified, the column would be ambiguous.
        statement.FindWhere({condition("T", "C", "CREATE_NAME", "=", u"王老师"_s)}, u"建档人员 等于 王老师"_s);
        break;
    case Find::DatedFrom2024:
        statement.FindWhere({condition("D", "D", "DETAIL_DATE_FIELD1", ">=", u"2024-01-01"_s)},
                            u"归档日期 大于等于 2024-01-01"_s);
        break;
    case Find::SecretOrManyPages:
        // The second condition brings its own " or ", so the statement has to bracket the pair.
        // Without brackets AND would bind tighter: the join would hold only for the first half and
        // the node only for the second, and OrFindKeepsTheNode would also get DT5, which has 9
        // pages but belongs to code 002.
        statement.FindWhere({condition("T", "C", "DETAIL_TEXT_FIELD1", "=", u"秘密"_s),
                             u" or "_s + condition("T", "N", "DETAIL_NUMBER_FIELD1", ">=", u"5"_s)},
                            u"保密等级 等于 秘密 或着 页数 大于等于 5"_s);
        break;
    case Find::Nothing: statement.FindNothing(); break;
    }
}

void applyNode(ListStatement& statement, Node node)
{
    // Indexed by the Node value: Teaching is 2 and gives "001002", whose subtree includes Lessons
    // with "001002001". None is 6, one past the end, so it must be caught before the lookup.
    static const char* const codes[] = {"G001", "001", "001002", "001002001", "002", "003"};
    if (node == Node::None)
        statement.ClearNode();
    else
        statement.SetNode(QString::fromUtf8(codes[int(node)]));
}

const QStringList AllFive = {u"DT1"_s, u"DT2"_s, u"DT3"_s, u"DT4"_s, u"DT5"_s};

// The expected ids follow from the values that SetUp writes. For example, the date find leaves DT1
// (2024-02-01) and DT4 (2024-01-15), and sorting by date puts DT4 first; the "or" find at the root
// takes DT1 for its text and DT3 and DT5 for their 8 and 9 pages.
const Case Cases[] = {
    {"RootAll", Node::Root, Find::All, "", AllFive},
    {"FirstLevelTakesItsSubtree", Node::Documents, Find::All, "", {u"DT1"_s, u"DT2"_s, u"DT3"_s, u"DT4"_s}},
    {"SecondLevelTakesItsChildren", Node::Teaching, Find::All, "", {u"DT3"_s, u"DT4"_s}},
    {"ThirdLevelOnlyItself", Node::Lessons, Find::All, "", {u"DT4"_s}},
    {"OtherBranch", Node::Staff, Find::All, "", {u"DT5"_s}},
    {"TypeWithoutDetails", Node::Photos, Find::All, "", {}},
    {"NoNodeNoRows", Node::None, Find::All, "", {}},
    {"FindAtRoot", Node::Root, Find::NameHasTable, "", {u"DT2"_s, u"DT3"_s}},
    {"FindWithinTheNode", Node::Teaching, Find::NameHasTable, "", {u"DT3"_s}},
    {"FindOutsideTheNode", Node::Staff, Find::NameHasTable, "", {}},
    {"FindByTheDetailsStamp", Node::Root, Find::CreatedByWang, "", {u"DT1"_s, u"DT5"_s}},
    {"DateFindSortedByDate", Node::Root, Find::DatedFrom2024, "DETAIL_DATE_FIELD1", {u"DT4"_s, u"DT1"_s}},
    {"OrFindKeepsTheNode", Node::Documents, Find::SecretOrManyPages, "", {u"DT1"_s, u"DT3"_s}},
    {"OrFindAtRoot", Node::Root, Find::SecretOrManyPages, "", {u"DT1"_s, u"DT3"_s, u"DT5"_s}},
    {"CancelledFindNoRows", Node::Root, Find::Nothing, "", {}},
    // GBK order: 成 (cheng) 课 (ke) 目 (mu) 学 (xue) 座 (zuo).
    {"NamesInGbkOrder", Node::Root, Find::All, "DETAIL_ARCHIVE_NAME",
     {u"DT3"_s, u"DT2"_s, u"DT5"_s, u"DT1"_s, u"DT4"_s}},
    {"NumberSortWithinTheNode", Node::Documents, Find::All, "DETAIL_NUMBER_FIELD1",
     {u"DT2"_s, u"DT4"_s, u"DT1"_s, u"DT3"_s}},
};

// GoogleTest finds this by argument-dependent lookup and so shows a case by its name in its
// messages, not as a dump of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DetailQueryFixture : public test::ArchiveListFixture {
protected:
    // The base goes first because it creates the archives and DT1 to DT3, which the updates below
    // rely on.
    void SetUp() override
    {
        test::ArchiveListFixture::SetUp();
        // The fixture's three details, and two more in other archives; the archives' own
        // stamps name someone else.
        exec(u"INSERT INTO ZW_ARCHIVE_DETAIL_TABLE (ARCHIVE_RECORD_ID, DETAIL_RECORD_ID) VALUES "
             "('R3','DT4'), ('R4','DT5')"_s);
        // Each text is the tail of an UPDATE: the values in the order of the column list below,
        // then the row they go to. DT4 has no creator, so a find by creator passes it over.
        const char* const details[] = {
            "'D-001','学生名册','2024-02-01','秘密',2,'王老师' WHERE DETAIL_RECORD_ID = 'DT1'",
            "'D-002','课表','2023-09-01','公开',1,'李老师' WHERE DETAIL_RECORD_ID = 'DT2'",
            "'D-003','成绩表','2023-12-31','公开',8,'李老师' WHERE DETAIL_RECORD_ID = 'DT3'",
            "'D-004','座位图','2024-01-15','公开',1.5,NULL WHERE DETAIL_RECORD_ID = 'DT4'",
            "'D-005','目录','2022-06-30','机密',9,'王老师' WHERE DETAIL_RECORD_ID = 'DT5'",
        };
        // The values follow an opening bracket, and the replacement closes it just before WHERE,
        // giving for DT1 "= ('D-001',...) WHERE DETAIL_RECORD_ID = 'DT1'".
        for (const char* detail : details)
            exec(u"UPDATE ZW_ARCHIVE_DETAIL_TABLE SET (DETAIL_ARCHIVE_ID, DETAIL_ARCHIVE_NAME, DETAIL_DATE_FIELD1, "
                 "DETAIL_TEXT_FIELD1, DETAIL_NUMBER_FIELD1, CREATE_NAME) = ("_s +
                 QString::fromUtf8(detail).replace(u" WHERE"_s, u") WHERE"_s));
        // Every archive gets the very name the creator find looks for. A find that read the
        // archive's column would therefore return all five details, where the detail's own column
        // gives DT1 and DT5.
        exec(u"UPDATE ZW_ARCHIVE_MASTER_TABLE SET CREATE_NAME = '王老师'"_s);
    }

    // Runs the statement as a subquery and keeps the ids alone. The outer SELECT adds no order, so
    // the ids are compared in the order in which the inner statement's rows come through.
    QStringList details(const ListStatement& statement)
    {
        QStringList ids;
        for (const QString& row : rows(u"SELECT DETAIL_RECORD_ID FROM ("_s + statement.Sql() + u")"_s))
            ids << row;
        return ids;
    }
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test beside the one the fixture already has.
class DetailQueryStatementTest : public DetailQueryFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(DetailQueryStatementTest, ReturnsTheDetailsOfNodeFindAndSort)
{
    const Case& c = GetParam();
    ListStatement statement(QueryArchiveDetailList());
    applyNode(statement, c.node);
    applyFind(statement, c.find);
    if (*c.sort) {
        // A refused sort ends the case here, as the rows would otherwise be judged under an order
        // the case didn't ask for.
        ASSERT_TRUE(statement.SetSort(QString::fromUtf8(c.sort)));
    }
    EXPECT_EQ(details(statement), c.details) << statement.Sql().toStdString();
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Details, DetailQueryStatementTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

class DetailQueryStatementTextTest : public DetailQueryFixture {};

// The join comes first, the find in brackets, then the subtree of the type's first characters.
TEST_F(DetailQueryStatementTextTest, TheStatementJoinsFindsNarrowsAndSorts)
{
    ListStatement statement(QueryArchiveDetailList());
    // A new statement already has the join and the default sort, but no condition for a node or a
    // find.
    EXPECT_EQ(statement.Sql(), u"SELECT A.*,B.ARCHIVE_TYPE_ID FROM ZW_ARCHIVE_DETAIL_TABLE A,ZW_ARCHIVE_MASTER_TABLE B  "
                               "WHERE A.ARCHIVE_RECORD_ID = B.ARCHIVE_RECORD_ID ORDER BY DETAIL_ARCHIVE_ID"_s);
    statement.SetNode(u"001002"_s);
    statement.FindWhere({u"A.DETAIL_ARCHIVE_NAME Like '%表%'"_s}, u"资料名称 包含 表"_s);
    ASSERT_TRUE(statement.SetSort(u"DETAIL_ARCHIVE_NAME"_s));
    // The node was set before the find, yet the find stands first, so the clause doesn't follow
    // the order of the calls. The 6 is the length of "001002": comparing that many characters
    // takes in the type itself and deeper ones such as "001002001".
    EXPECT_EQ(statement.Where(), u"A.ARCHIVE_RECORD_ID = B.ARCHIVE_RECORD_ID AND (A.DETAIL_ARCHIVE_NAME Like '%表%') AND "
                                 "SUBSTRING(B.ARCHIVE_TYPE_ID FROM 1 FOR 6) = '001002'"_s);
    EXPECT_EQ(statement.SortClause(), u" ORDER BY DETAIL_ARCHIVE_NAME"_s);
    statement.FindNothing();
    // The empty find compares the id column with its own name as a text, which no id such as DT1
    // equals; the join and the node stay in force beside it.
    EXPECT_TRUE(statement.Where().contains(u"A.DETAIL_RECORD_ID = 'DETAIL_RECORD_ID'"_s));
    EXPECT_EQ(statement.FindCaption(), u"查找条件：不显示资料"_s);
    EXPECT_TRUE(details(statement).isEmpty());
}

} // namespace
