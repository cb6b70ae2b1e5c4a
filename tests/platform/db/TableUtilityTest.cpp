// The table utility: verify, rebuild (also of a damaged table) and pack.
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/db/TableUtility.h"
#include "support/InstalledDatabase.h"

namespace {

// Runs verify, rebuild and pack on a small table T and compares what SQL reads back before and
// after. SetUp creates T with an index and a trigger, fill loads numbered rows, and the query
// helpers turn rows, definitions and the integrity check into texts, so that two snapshots compare
// in one step. Damage is written into the database file while the connection is closed. The two
// damage tests go from filling through damage, verify and rebuild to a final pack, after which the
// whole file must check as ok.
class TableUtilityTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        // T has what a careless copy could lose: a text key, for which SQLite makes its own index,
        // a second index, a collation that SQLite does not supply itself, and a trigger that
        // leaves a trace in T_LOG whenever a row is inserted.
        database().exec("CREATE TABLE T (ID VARCHAR(10) COLLATE GBK, NAME VARCHAR(20) COLLATE GBK, N INTEGER, D DATE, "
                        "PRIMARY KEY (ID));"
                        "CREATE INDEX T_NAME ON T (NAME);"
                        "CREATE TABLE T_LOG (ID VARCHAR(10));"
                        "CREATE TRIGGER T_AUDIT AFTER INSERT ON T BEGIN INSERT INTO T_LOG VALUES (NEW.ID); END;");
    }

    // Gives the rows the keys 000000, 000001 and so on, padded so that text order is number order.
    // A count of 0 inserts nothing.
    void fill(int count)
    {
        db::Transaction transaction(database());
        db::Statement insert(database(), "INSERT INTO T VALUES (?, ?, ?, ?)");
        for (int i = 0; i < count; ++i) {
            insert.bind(0, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
            // Scatters the names against the key order: with 3000 rows, row 1 gets 7919 % 3000 =
            // 1919. As 7919 is prime, the names stay distinct unless the count is a multiple of
            // it.
            insert.bind(1, QStringLiteral("学生%1").arg(i * 7919 % count));
            insert.bind(2, i);
            insert.bind(3, QDate(2024, 1, 1).addDays(i % 365));
            insert.execute();
            // SQLite takes new values for a statement that has run only after a reset.
            insert.reset();
        }
        transaction.commit();
    }

    QStringList rows(const QString& sql) { return test::rowTexts(database(), sql); }

    // typeof(N) stands beside N so that a value whose storage class changed shows up even where
    // its text is the same.
    QStringList contents() { return rows("SELECT ID, NAME, typeof(N), N, D FROM T ORDER BY ID"); }
    QStringList schema() { return rows("SELECT type, name, sql FROM sqlite_master ORDER BY name"); }
    QString integrity() { return rows("PRAGMA integrity_check").join(u'\n'); }

    // Pages count from 1, so with a page size of 4096 page 3 starts at byte 8192. The connection
    // is closed for the write and opened again, so that no page cached earlier hides the damage.
    void overwritePage(int page)
    {
        // Needs the open connection, so it comes before the close.
        const int pageSize = rows("PRAGMA page_size").value(0).toInt();
        database().close();
        QFile file(database().fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(qint64(page - 1) * pageSize));
        // 0x5A is none of SQLite's b-tree page types (2, 5, 10, 13), so the page cannot pass for a
        // valid one.
        file.write(QByteArray(pageSize, '\x5A'));
        file.close();
        database().open();
    }
};

TEST_F(TableUtilityTest, VerifyPassesAHealthyTableAndRejectsAMissingOne)
{
    fill(50);
    EXPECT_TRUE(db::verifyTable(database(), "T").ok());
    // Table names match without regard to case, as in SQL.
    EXPECT_TRUE(db::verifyTable(database(), "t").ok());
    EXPECT_THROW(db::verifyTable(database(), "NO_SUCH_TABLE"), db::Error);
    EXPECT_THROW(db::rebuildTable(database(), "sqlite_master"), db::Error);
}

TEST_F(TableUtilityTest, RebuildKeepsRowsValuesIndexesAndDefinition)
{
    // The values are ones a copy could convert: '007' must stay text, 2.5 must stay a real in an
    // INTEGER column, and the columns not given must stay NULL.
    database().exec("INSERT INTO T VALUES ('001', '李', 1, '2024-05-06');"
                  "INSERT INTO T VALUES ('002', '007', 2.5, NULL);"
                  "INSERT INTO T (ID) VALUES ('003')");
    const QStringList before = contents();
    const QStringList definitions = schema();
    const QStringList log = rows("SELECT ID FROM T_LOG");

    const db::RebuildResult result = db::rebuildTable(database(), "T");
    EXPECT_EQ(result.copied, 3);
    EXPECT_EQ(result.skipped, 0);
    EXPECT_FALSE(result.pagesLeftOver);
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(schema(), definitions); // same CREATE texts, the key's own index included
    EXPECT_EQ(rows("SELECT ID FROM T_LOG"), log) << "copying fired the insert trigger";
    EXPECT_EQ(integrity(), "ok");

    // The log holds three IDs from the inserts above; this insert must make it four, which shows
    // that the trigger was put back after the copying.
    database().exec("INSERT INTO T (ID) VALUES ('004')");
    EXPECT_EQ(rows("SELECT ID FROM T_LOG").size(), log.size() + 1) << "the trigger is gone";
    EXPECT_THROW(database().exec("INSERT INTO T (ID) VALUES ('001')"), db::Error) << "the key is no longer unique";
}

TEST_F(TableUtilityTest, RebuildKeepsEveryInstalledTable)
{
    const QStringList definitions = schema();
    for (const QString& table : database().tableNames()) {
        SCOPED_TRACE(table.toStdString());
        // Ordering by rowid makes the comparison also catch rows that changed their relative
        // order.
        const QString dump = "SELECT * FROM " + table + " ORDER BY rowid";
        const QStringList before = rows(dump);
        EXPECT_EQ(db::rebuildTable(database(), table).copied, before.size());
        EXPECT_EQ(rows(dump), before);
    }
    EXPECT_EQ(schema(), definitions);
    EXPECT_EQ(integrity(), "ok");
}

TEST_F(TableUtilityTest, RebuildCountsRowsTheFreshTableRefuses)
{
    // With the check switched off, N = -1 gets into the table; switched on again, the constraint
    // makes the copy refuse that row, so two of the three are copied and one is skipped.
    database().exec("CREATE TABLE C (ID INTEGER PRIMARY KEY, N INTEGER CHECK (N > 0));"
                  "PRAGMA ignore_check_constraints=ON;"
                  "INSERT INTO C VALUES (1, 5); INSERT INTO C VALUES (2, -1); INSERT INTO C VALUES (3, 7);"
                  "PRAGMA ignore_check_constraints=OFF");
    const db::RebuildResult result = db::rebuildTable(database(), "C");
    EXPECT_EQ(result.copied, 2);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(rows("SELECT ID FROM C ORDER BY ID"), QStringList({"1", "3"}));
}

TEST_F(TableUtilityTest, RebuildMendsADamagedIndex)
{
    fill(3000);
    const QStringList before = contents();
    const int root = rows("SELECT rootpage FROM sqlite_master WHERE name = 'T_NAME'").value(0).toInt();
    // A missing index would give 0, and page 1 holds the file header and the schema, so
    // overwriting it would ruin more than the index.
    ASSERT_GT(root, 1);
    overwritePage(root);

    const db::VerifyResult damaged = db::verifyTable(database(), "T");
    EXPECT_FALSE(damaged.ok());

    const db::RebuildResult result = db::rebuildTable(database(), "T");
    // Only the index was hit, so the table's own pages still yield all 3000 rows.
    EXPECT_EQ(result.copied, 3000);
    EXPECT_EQ(result.skipped, 0);
    EXPECT_TRUE(result.pagesLeftOver);
    EXPECT_TRUE(db::verifyTable(database(), "T").ok());
    EXPECT_EQ(contents(), before);
    // INDEXED BY makes SQLite use the rebuilt index or fail, and NOT INDEXED scans the table, so
    // the two answers check the index against the rows. The name occurs once because 7919 and 3000
    // share no factor.
    const QStringList found = rows("SELECT ID FROM T INDEXED BY T_NAME WHERE NAME = '学生1234'");
    EXPECT_EQ(found.size(), 1);
    EXPECT_EQ(found, rows("SELECT ID FROM T NOT INDEXED WHERE NAME = '学生1234'"));

    db::packDatabase(database());
    EXPECT_EQ(integrity(), "ok");
}

TEST_F(TableUtilityTest, RebuildSavesTheRowsAroundADamagedTablePage)
{
    fill(3000);
    // Finding a leaf page of the table needs SQLite's page statistics table.
    QStringList leaves;
    try {
        leaves = rows("SELECT pageno FROM dbstat WHERE name = 'T' AND pagetype = 'leaf' ORDER BY pageno");
    } catch (const db::Error&) {
        GTEST_SKIP() << "this SQLite has no dbstat table";
    }
    // With five leaves or more, the one at size / 2 is neither the first nor the last in page
    // order.
    ASSERT_GT(leaves.size(), 4);
    overwritePage(leaves[leaves.size() / 2].toInt());
    EXPECT_FALSE(db::verifyTable(database(), "T").ok());

    const db::RebuildResult result = db::rebuildTable(database(), "T");
    // One lost leaf costs some rows but far from 500. The unreadable page cannot tell how many it
    // held, so the test asks for bounds and not for copied and skipped to add up to 3000.
    EXPECT_GT(result.copied, 2500);
    EXPECT_LT(result.copied, 3000);
    EXPECT_GE(result.skipped, 1);
    EXPECT_TRUE(result.pagesLeftOver);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM T").value(0).toLongLong(), result.copied);
    EXPECT_EQ(rows("SELECT MIN(ID), MAX(ID) FROM T"), QStringList{"000000|002999"}) << "rows past the damage were lost";
    EXPECT_TRUE(db::verifyTable(database(), "T").ok());

    db::packDatabase(database());
    EXPECT_EQ(integrity(), "ok");
}

TEST_F(TableUtilityTest, PackShrinksTheFileAfterALargeDelete)
{
    const qint64 empty = QFileInfo(database().fileName()).size();
    fill(3000);
    // 200 random bytes become 400 hex digits, so 3000 rows grow by at least 1.2 million bytes,
    // enough for the one-million margin asserted below.
    database().exec("UPDATE T SET NAME = NAME || hex(randomblob(200))");
    database().exec("DELETE FROM T");
    // Taken after the delete: SQLite keeps the emptied pages in the file for reuse, so the size is
    // still the large one.
    const qint64 full = QFileInfo(database().fileName()).size();

    // SQLite cannot vacuum inside a transaction; the pack must report this as TablesOpen, and the
    // commit below must come before the pack that succeeds.
    db::Transaction transaction(database());
    try {
        db::packDatabase(database());
        FAIL() << "packed inside a transaction";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::TablesOpen);
    }
    transaction.commit();

    db::packDatabase(database());
    ASSERT_GT(full, empty + 1000000);
    // At most a tenth of the growth may remain: from 100000 bytes empty and 2500000 full, the
    // packed file must stay under 340000.
    EXPECT_LT(QFileInfo(database().fileName()).size(), empty + (full - empty) / 10);
    EXPECT_EQ(integrity(), "ok");
}

} // namespace
