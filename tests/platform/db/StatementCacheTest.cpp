// Prepared statements kept per connection: which literals are bound as parameters, that a
// statement built again with other values reuses its prepared form and finds what the literal
// text found, and that a schema change or a closed connection drops what was kept.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/LiteralLift.h"
#include "platform/db/Statement.h"
#include "platform/db/StatementCache.h"

#include "support/ScratchDatabase.h"

namespace {

TEST(LiteralLift, OnlyComparisonsAfterTheStatementsWhere)
{
    const struct {
        const char* name;
        const char* sql;
        const char* lifted;
        int values;
    } cases[] = {
        {"text and integer", "SELECT * FROM T WHERE ID = 'A''1' AND N >= 5", "SELECT * FROM T WHERE ID = ? AND N >= ?", 2},
        {"range and limit", "SELECT MAX(ID) FROM T WHERE ID >= 'a' AND ID < 'b' LIMIT 1",
         "SELECT MAX(ID) FROM T WHERE ID >= ? AND ID < ? LIMIT 1", 2},
        {"set values stay", "UPDATE T SET N = 1, ID = 'x' WHERE ID <> 'k'", "UPDATE T SET N = 1, ID = 'x' WHERE ID <> ?", 1},
        {"delete", "DELETE FROM T WHERE N != 3", "DELETE FROM T WHERE N != ?", 1},
        {"subquery after the where", "SELECT * FROM T WHERE N IN (SELECT N FROM U WHERE K = 'a')",
         "SELECT * FROM T WHERE N IN (SELECT N FROM U WHERE K = ?)", 1},
        // A literal in the select list names its column.
        {"select list", "SELECT 'x' = 'x', (SELECT N FROM U WHERE K = 'a') FROM T",
         "SELECT 'x' = 'x', (SELECT N FROM U WHERE K = 'a') FROM T", 0},
        {"own parameters", "SELECT * FROM T WHERE ID = :ID AND N = 5", "SELECT * FROM T WHERE ID = :ID AND N = 5", 0},
        {"own positional parameter", "SELECT * FROM T WHERE ID = ? AND N = 5", "SELECT * FROM T WHERE ID = ? AND N = 5", 0},
        {"not a plain integer", "SELECT * FROM T WHERE N = 1.5 OR N = -5 OR N = 1e3",
         "SELECT * FROM T WHERE N = 1.5 OR N = -5 OR N = 1e3", 0},
        {"like, in and between", "SELECT * FROM T WHERE ID LIKE 'a%' OR ID IN ('b') OR N BETWEEN 1 AND 2",
         "SELECT * FROM T WHERE ID LIKE 'a%' OR ID IN ('b') OR N BETWEEN 1 AND 2", 0},
        {"order by position", "SELECT * FROM T ORDER BY 1", "SELECT * FROM T ORDER BY 1", 0},
        {"schema", "CREATE TABLE X (A VARCHAR(2) DEFAULT '1' CHECK (A = '1'))",
         "CREATE TABLE X (A VARCHAR(2) DEFAULT '1' CHECK (A = '1'))", 0},
        {"two statements", "DELETE FROM T WHERE N = 1; DELETE FROM T WHERE N = 2",
         "DELETE FROM T WHERE N = 1; DELETE FROM T WHERE N = 2", 0},
        {"names and comments", "SELECT * FROM T WHERE \"ID\" = 'a' -- ID = 'b'\n AND [N] = 2",
         "SELECT * FROM T WHERE \"ID\" = ? -- ID = 'b'\n AND [N] = ?", 2},
    };
    for (const auto& c : cases) {
        const db::LiftedSql lifted = db::liftLiterals(QString::fromUtf8(c.sql));
        EXPECT_EQ(lifted.text, QString::fromUtf8(c.lifted)) << c.name;
        EXPECT_EQ(int(lifted.values.size()), c.values) << c.name;
        // Written back, the values give the statement as it was.
        if (c.values > 0) {
            EXPECT_EQ(db::inlineLiterals(lifted.text, lifted.values), QString::fromUtf8(c.sql)) << c.name;
        }
    }
    // A "?" inside quotes is no place of a value.
    EXPECT_EQ(db::inlineLiterals("SELECT '?' FROM T WHERE ID = ?", {{false, 0, "it's"}}), "SELECT '?' FROM T WHERE ID = 'it''s'");
    const db::LiftedSql quoted = db::liftLiterals("SELECT * FROM T WHERE ID = 'O''B' AND N = 42");
    ASSERT_EQ(quoted.values.size(), 2u);
    EXPECT_EQ(quoted.values[0].text, QByteArray("O'B"));
    EXPECT_TRUE(quoted.values[1].integer);
    EXPECT_EQ(quoted.values[1].number, 42);
}

class StatementCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.exec("CREATE TABLE T (ID VARCHAR(10), N INTEGER)");
        database.exec("INSERT INTO T VALUES ('', 1); INSERT INTO T VALUES ('A', 2); INSERT INTO T VALUES ('O''B', 3); "
                      "INSERT INTO T VALUES ('5', 5)");
    }
    QStringList found(const QString& sql)
    {
        db::Statement statement(database, sql);
        QStringList values;
        while (statement.step())
            values << statement.text(0);
        return values;
    }
    test::ScratchDatabase scratch{"CacheBase"};
    db::Database& database = scratch.database();
};

// Bound values compare as the literals did: an empty text is no NULL, a value meets a column
// by the column's affinity, a doubled quote is one quote.
TEST_F(StatementCacheTest, LiftedValuesFindWhatTheLiteralsFound)
{
    const struct {
        const char* sql;
        QStringList rows;
    } cases[] = {
        {"SELECT N FROM T WHERE ID = '' ORDER BY N", {"1"}},
        {"SELECT N FROM T WHERE ID = 'O''B'", {"3"}},
        {"SELECT ID FROM T WHERE N = '5'", {"5"}},
        {"SELECT N FROM T WHERE ID = 5", {"5"}},
        {"SELECT N FROM T WHERE N > 1 AND N <= 3 ORDER BY N", {"2", "3"}},
        {"SELECT N FROM T WHERE ID >= 'A' AND ID < 'P' ORDER BY N", {"2", "3"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(QString::fromUtf8(c.sql)), c.rows) << c.sql;
}

// A parameter is NULL until a value is bound to it, whether the statement is new, taken again
// from the cache or reset; NULL bound after a value clears it.
TEST_F(StatementCacheTest, ParametersAreNullUntilAValueIsBound)
{
    const QString sql = "SELECT ?1 IS NULL, ?2 IS NULL";
    const auto nulls = [](db::Statement& statement) {
        statement.step();
        const QString both = statement.text(0) + statement.text(1);
        statement.reset();
        return both;
    };
    db::detail::RawValue text;
    text.kind = db::detail::TextCell;
    text.data = "x";
    text.size = 1;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        db::Statement statement(database, sql);
        EXPECT_EQ(nulls(statement), "11");
        statement.bindCell(0, text);
        statement.bind(1, 7);
        EXPECT_EQ(nulls(statement), "00");
        EXPECT_EQ(nulls(statement), "11"); // the reset cleared them
        statement.bindCell(0, text);
        statement.bindCell(1, db::detail::RawValue{});
        statement.bindCell(0, db::detail::RawValue{});
        EXPECT_EQ(nulls(statement), "11");
        statement.bindCell(1, text);
        statement.step();
        EXPECT_EQ(statement.text(0) + statement.text(1), "10"); // left bound as the statement goes back to the cache
    }
}

TEST_F(StatementCacheTest, StatementsOfOtherValuesShareOnePreparedForm)
{
    sqlite3_stmt* first = nullptr;
    {
        db::Statement statement(database, "SELECT N FROM T WHERE ID = 'A'");
        first = statement.handle();
        ASSERT_TRUE(statement.step());
        EXPECT_EQ(statement.text(0), "2");
    }
    {
        db::Statement statement(database, "SELECT N FROM T WHERE ID = 'O''B'");
        EXPECT_EQ(statement.handle(), first);
        ASSERT_TRUE(statement.step());
        EXPECT_EQ(statement.text(0), "3");
        // One in use is not handed out twice.
        db::Statement other(database, "SELECT N FROM T WHERE ID = 'A'");
        EXPECT_NE(other.handle(), first);
        ASSERT_TRUE(other.step());
        EXPECT_EQ(other.text(0), "2");
        // A reset keeps the statement's own values.
        statement.reset();
        ASSERT_TRUE(statement.step());
        EXPECT_EQ(statement.text(0), "3");
    }
    EXPECT_EQ(database.statementCache()->size(), 2);
}

TEST_F(StatementCacheTest, SchemaChangeDropsWhatWasKept)
{
    EXPECT_EQ(found("SELECT * FROM T WHERE N = 2"), QStringList{"A"});
    const quint64 generation = database.schemaGeneration();
    database.exec("ALTER TABLE T ADD COLUMN EXTRA VARCHAR(4)");
    EXPECT_EQ(database.statementCache()->size(), 0);
    EXPECT_GT(database.schemaGeneration(), generation);
    db::Statement statement(database, "SELECT * FROM T WHERE N = 3");
    ASSERT_EQ(statement.columns().size(), 3u);
    EXPECT_EQ(statement.columns().back().name, "EXTRA");
    EXPECT_EQ(statement.columns().back().declType, "VARCHAR(4)");
    {
        db::Statement create(database, "CREATE TABLE U (K INTEGER)");
        create.execute();
    }
    EXPECT_EQ(database.statementCache()->size(), 0);
}

TEST_F(StatementCacheTest, ClosedConnectionLetsGoOfEveryStatement)
{
    EXPECT_EQ(found("SELECT N FROM T WHERE ID = 'A'"), QStringList{"2"});
    auto held = std::make_unique<db::Statement>(database, "SELECT N FROM T WHERE ID = 'A'");
    database.close();
    EXPECT_EQ(database.statementCache(), nullptr);
    held.reset(); // finalized, not kept for a connection that is gone
    database.open();
    EXPECT_EQ(database.statementCache()->size(), 0);
    EXPECT_EQ(found("SELECT N FROM T WHERE ID = 'A'"), QStringList{"2"});
}

TEST_F(StatementCacheTest, ErrorsNameTheTextAsWritten)
{
    try {
        db::Statement statement(database, "SELECT * FROM T WHERE NOPE = 'x'");
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::InvalidSql);
        EXPECT_EQ(e.sql(), "SELECT * FROM T WHERE NOPE = 'x'");
        EXPECT_TRUE(e.message().contains("NOPE")) << e.message().toStdString();
    }
}

} // namespace
