// The local-SQL translator, run against SQLite: each statement as the program writes it
// must give the rows the original engine gave.
#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/Statement.h"
#include "support/InstalledDatabase.h"

namespace {

// Two checks share this file: one table of statements is run on this data and compared by rows,
// another is compared by translated text alone, with no database. The rows are chosen so that a
// wrong rewrite changes a result. Two keys spell the same day, '12/31/1999' and '1999-12-31', so a
// translator that normalised date-shaped literals would find 孙 where 钱 is expected. NOTE holds
// function text, a keyword and short dates as plain data, and one row has a NULL date. A row added
// here changes the expected COUNT(*) of 6.
const char* const fixture = R"(
CREATE TABLE ZW_X_TABLE (
    ARCHIVE_ID      VARCHAR(10) COLLATE GBK,
    ARCHIVE_TYPE_ID VARCHAR(12) COLLATE GBK,
    NAME            VARCHAR(20) COLLATE GBK,
    LEND_DATE       DATE,
    NOTE            VARCHAR(40) COLLATE GBK,
    PRIMARY KEY (ARCHIVE_ID)
);
INSERT INTO ZW_X_TABLE VALUES ('DA000041', '001002', '李', '2024-05-06', 'SUBSTRING(x FROM 1 FOR 2)');
INSERT INTO ZW_X_TABLE VALUES ('DA000042', '001002003', '王', '2024-03-01', '5/6/2024');
INSERT INTO ZW_X_TABLE VALUES ('DB000007', '002', '张', '2023-12-31', 'EXTRACT');
INSERT INTO ZW_X_TABLE VALUES ('DC000001', '003', '赵', NULL, NULL);
INSERT INTO ZW_X_TABLE VALUES ('12/31/1999', '004', '钱', '1999-12-31', '01/02/2003');
INSERT INTO ZW_X_TABLE VALUES ('1999-12-31', '004', '孙', '1999-12-31', '2003-01-02');
)";

class SqlTranslatorTest : public test::InstalledDatabaseTest {
protected:
    // The script creates the table without IF NOT EXISTS, so the database must not already hold a
    // ZW_X_TABLE. COLLATE GBK is not built into SQLite, so the connection has to provide that
    // collation.
    void SetUp() override { database().exec(fixture); }

    // The statement is handed over as written. SQLite has no EXTRACT, so those cases pass only if
    // the translation happens on the way to the engine.
    QStringList rows(const QString& sql) { return test::rowTexts(database(), sql, QStringLiteral("NULL")); }
};

struct Case {
    const char* name;
    const char* localSql;
    // One string per row, with the columns of a row joined by "|". Order counts, so a statement
    // that returns several rows needs an ORDER BY.
    QStringList expected;
};

// The cases run in turn on one table, so the UPDATE matches no key and the INSERT selects with
// WHERE 0: both must be accepted, yet they leave the data alone. In the date number case
// 2024-03-01 gives 10000 * 2024 + 100 * 3 + 1 = 20240301, just on the bound, while the NULL date
// gives NULL and drops out. In the nested case 'DB000007' becomes '000007' and then '007'.
const Case cases[] = {
    {"substring prefix in where",
     "SELECT ARCHIVE_ID FROM ZW_X_TABLE WHERE SUBSTRING(ARCHIVE_TYPE_ID FROM 1 FOR 6) = '001002' ORDER BY ARCHIVE_ID",
     {"DA000041", "DA000042"}},
    {"substring with alias and extra blanks",
     "SELECT B.ARCHIVE_ID FROM ZW_X_TABLE B WHERE  SUBSTRING(B.ARCHIVE_TYPE_ID  FROM 1  FOR  3) = '002'", {"DB000007"}},
    {"max over substring, mixed case",
     "SELECT MAX(SubString(ARCHIVE_ID FROM 3 FOR 6)) From ZW_X_TABLE WHERE SubString(ARCHIVE_ID FROM 1 FOR 2) = 'DA'",
     {"000042"}},
    {"substring without length", "SELECT SUBSTRING(ARCHIVE_ID FROM 3) FROM ZW_X_TABLE WHERE ARCHIVE_ID = 'DB000007'",
     {"000007"}},
    {"nested substring",
     "SELECT substring(SUBSTRING(ARCHIVE_ID FROM 3) from 4 for 3) FROM ZW_X_TABLE WHERE ARCHIVE_ID = 'DB000007'", {"007"}},
    {"substring of a subquery", "SELECT SUBSTRING((SELECT MAX(ARCHIVE_ID) FROM ZW_X_TABLE) FROM 1 FOR 2)", {"DC"}},
    {"comma form left as it is", "SELECT SubString(ARCHIVE_ID, 1, 2) FROM ZW_X_TABLE WHERE ARCHIVE_ID = 'DB000007'",
     {"DB"}},
    {"month and day condition",
     "SELECT ARCHIVE_ID FROM ZW_X_TABLE WHERE  (EXTRACT(MONTH FROM LEND_DATE) =05 AND EXTRACT(DAY FROM LEND_DATE) = 06) ",
     {"DA000041"}},
    {"date number compared, NULL dates left out",
     "SELECT ARCHIVE_ID FROM ZW_X_TABLE WHERE (10000 * EXTRACT(YEAR FROM LEND_DATE) +100 * EXTRACT(Month FROM LEND_DATE)) "
     "+ EXTRACT(DAY FROM LEND_DATE) >= 20240301 ORDER BY ARCHIVE_ID",
     {"DA000041", "DA000042"}},
    {"year-month number",
     "SELECT ARCHIVE_ID FROM ZW_X_TABLE WHERE EXTRACT(YEAR FROM LEND_DATE)*100+EXTRACT(MONTH FROM LEND_DATE) = 202312",
     {"DB000007"}},
    {"date literal compared with stored dates",
     "SELECT ARCHIVE_ID FROM ZW_X_TABLE WHERE LEND_DATE <= '2024-03-01' AND LEND_DATE > '2000-01-01' ORDER BY ARCHIVE_ID",
     {"DA000042", "DB000007"}},
    {"date literal equality", "SELECT NAME FROM ZW_X_TABLE WHERE LEND_DATE = '2024-05-06'", {"李"}},
    {"date-shaped text key finds only itself", "SELECT NAME FROM ZW_X_TABLE WHERE ARCHIVE_ID = '12/31/1999'", {"钱"}},
    {"date-shaped text in a list", "SELECT NAME FROM ZW_X_TABLE WHERE NOTE IN ('01/02/2003') ORDER BY NAME", {"钱"}},
    {"date-shaped text selected as a value", "SELECT '12/31/1999', '02/30/2024'", {"12/31/1999|02/30/2024"}},
    {"quoted file name after FROM", "SELECT COUNT(*) FROM \"ZW_X_TABLE.DB\"", {"6"}},
    {"quoted file names in a join",
     "SELECT A.ARCHIVE_ID FROM 'ZW_X_TABLE.db' A JOIN \"ZW_X_TABLE.DB\" B ON A.ARCHIVE_ID = B.ARCHIVE_ID "
     "WHERE B.NAME = '张'",
     {"DB000007"}},
    {"quoted file name after UPDATE", "UPDATE 'ZW_X_TABLE.DB' SET NOTE = NOTE WHERE ARCHIVE_ID = 'none'", {}},
    {"quoted file name after INTO",
     "INSERT INTO \"ZW_X_TABLE.DB\" (ARCHIVE_ID) SELECT ARCHIVE_ID FROM ZW_X_TABLE WHERE 0", {}},
    {"function text inside a literal", "SELECT ARCHIVE_ID FROM ZW_X_TABLE WHERE NOTE = 'SUBSTRING(x FROM 1 FOR 2)'",
     {"DA000041"}},
    {"short date inside a literal", "SELECT ARCHIVE_ID FROM ZW_X_TABLE WHERE NOTE = '5/6/2024'", {"DA000042"}},
    {"keyword as a literal", "SELECT ARCHIVE_ID FROM ZW_X_TABLE WHERE NOTE = 'EXTRACT'", {"DB000007"}},
    {"file name as a plain value", "SELECT 'ZW_X_TABLE.DB', '13/45/2024'", {"ZW_X_TABLE.DB|13/45/2024"}},
    {"comment and quoted identifier untouched",
     "SELECT \"NAME\" FROM ZW_X_TABLE -- SUBSTRING(x FROM 1)\n WHERE ARCHIVE_ID = 'DB000007'", {"张"}},
};

TEST_F(SqlTranslatorTest, StatementsGiveTheOriginalRows)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sql = QString::fromUtf8(c.localSql);
        // Translated here only to be shown in a failure message; the query below still gets the
        // original text.
        const std::string translated = db::translateSql(sql).toStdString();
        // Caught per case, so that one refused statement is recorded as a failure and the
        // remaining cases still run.
        try {
            EXPECT_EQ(rows(sql), c.expected) << translated;
        } catch (const db::Error& e) {
            ADD_FAILURE() << e.message().toStdString() << " in " << translated;
        }
    }
}

TEST(SqlTranslatorText, RewritesOnlyWhatSqliteLacks)
{
    struct Text {
        const char* localSql;
        const char* translated;
    };
    // Text outside a rewritten part keeps its case and blanks, as in "=05". strftime returns text
    // such as '05', which SQLite would not find equal to the number 5, hence the CAST to INTEGER.
    // A cut-off call, an unclosed literal and an EXTRACT of WEEK come back unchanged. In the last
    // entry the line break after "-- the id" must survive: without it the comment would swallow ",
    // 3, 2)" and the rest of the statement.
    const Text texts[] = {
        {"SELECT MAX(SubString(ARCHIVE_ID FROM 3 FOR 6)) From T WHERE SubString(ARCHIVE_ID FROM 1 FOR 2) = 'DA'",
         "SELECT MAX(substr(ARCHIVE_ID, 3, 6)) From T WHERE substr(ARCHIVE_ID, 1, 2) = 'DA'"},
        {" (EXTRACT(MONTH FROM F) =05 AND EXTRACT(DAY FROM F) = 07) ",
         " (CAST(strftime('%m', F) AS INTEGER) =05 AND CAST(strftime('%d', F) AS INTEGER) = 07) "},
        {"SELECT * FROM \"ZW_X_TABLE.DB\" WHERE D < '03/01/2024'", "SELECT * FROM ZW_X_TABLE WHERE D < '03/01/2024'"},
        {"DELETE FROM T WHERE ID = '12/31/1999'", "DELETE FROM T WHERE ID = '12/31/1999'"},
        {"INSERT INTO \"T.DB\" VALUES ('01/02/2003')", "INSERT INTO T VALUES ('01/02/2003')"},
        {"SELECT * FROM T WHERE ID = :ID", "SELECT * FROM T WHERE ID = :ID"},
        {"SELECT 'it''s 05/06/2024', 'a.DB' FROM T", "SELECT 'it''s 05/06/2024', 'a.DB' FROM T"},
        {"SELECT SUBSTRING(x FROM", "SELECT SUBSTRING(x FROM"},
        {"SELECT 'open 05/06/2024", "SELECT 'open 05/06/2024"},
        {"SELECT EXTRACT(WEEK FROM D) FROM T", "SELECT EXTRACT(WEEK FROM D) FROM T"},
        {"SELECT CAST_ID, MY_TRIM(A.X) FROM T A WHERE A.B = '1'", "SELECT CAST_ID, MY_TRIM(A.X) FROM T A WHERE A.B = '1'"},
        {"SELECT SUBSTRING(ID -- the id\n FROM 3 FOR 2) FROM T", "SELECT substr(ID -- the id\n, 3, 2) FROM T"},
    };
    for (const Text& t : texts)
        EXPECT_EQ(db::translateSql(QString::fromUtf8(t.localSql)), QString::fromUtf8(t.translated)) << t.localSql;
}

} // namespace
