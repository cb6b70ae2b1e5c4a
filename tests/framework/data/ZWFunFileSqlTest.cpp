// The one-call SQL helpers on the installed database.
#include <QComboBox>
#include <gtest/gtest.h>

#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/ui/Locale.h"

namespace {

class ZWFunFileSqlTest : public test::InstalledDatabaseTest {
protected:
    // The count comes back as text and is compared with strings such as "1". The condition is
    // joined into the SQL unchanged, so callers must double quotes themselves.
    QString count(const QString& where)
    {
        return SelectValue(db::MainDatabaseName, "SELECT COUNT(*) FROM SYS_ID_TABLE WHERE " + where);
    }
};

// A syntax error, a missing table and an unknown database name all end in false, without an
// exception. The dialogs object is there to record any message that might appear.
TEST_F(ZWFunFileSqlTest, ExecSqlAnswersFalseOnAnyErrorAndShowsNothing)
{
    ScriptedDialogs dialogs;
    EXPECT_FALSE(ExecSql(db::MainDatabaseName, "UPDATE SYS_ID_TABLE SE AUTO_ID = '1'"));
    EXPECT_FALSE(ExecSql(db::MainDatabaseName, "DELETE FROM NO_SUCH_TABLE"));
    EXPECT_FALSE(ExecSql("NoSuchDataBase", "DELETE FROM SYS_ID_TABLE WHERE 1 = 0"));
    EXPECT_TRUE(dialogs.calls().empty());
    // Passed as a parameter, the name needs no doubling of its quote; the literal in the count
    // below does.
    EXPECT_TRUE(ExecSql(db::MainDatabaseName, "INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (:NAME, :VALUE)",
                        {{"NAME", "测试'名"}, {"VALUE", "4,567.5"}}));
    EXPECT_EQ(count("NAME_ID = '测试''名'"), "1");
}

// SelectValue gives the first field of the first row as text, SelectNumber the same field as a
// number. Thousands commas are accepted, so 4,567.5 is read as 4567.5, and a text that is no
// number, an empty result or NULL gives 0.
TEST_F(ZWFunFileSqlTest, ValuesOfTheFirstRowOrEmpty)
{
    ASSERT_TRUE(ExecSql(db::MainDatabaseName, "INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('甲测试', '4,567.5')"));
    ASSERT_TRUE(ExecSql(db::MainDatabaseName, "INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('乙测试', 'abc')"));
    struct Case {
        const char* sql;
        const char* value;
        double number;
    };
    const Case cases[] = {
        {"SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '无此名'", "", 0},
        {"SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '甲测试'", "4,567.5", 4567.5},
        {"SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '乙测试'", "abc", 0},
        {"SELECT NULL", "", 0},
        {"SELECT 3.0", "3", 3},
        {"SELECT 1e20", "1E20", 1e20},
        {"SELECT 4567.5, 'second field'", "4567.5", 4567.5},
        {"SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID LIKE '%测试'", "2", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectValue(db::MainDatabaseName, c.sql), c.value) << c.sql;
        EXPECT_EQ(SelectNumber(db::MainDatabaseName, c.sql), c.number) << c.sql;
    }
    EXPECT_EQ(SelectValue(db::MainDatabaseName, "SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = :NAME",
                          {{"NAME", "甲测试"}}),
              "4,567.5");
    // Unlike ExecSql, the reading helpers let the error through, so a failed query cannot be taken
    // for an empty result.
    EXPECT_THROW(SelectValue(db::MainDatabaseName, "SELEC 1"), db::Error);
}

// The shape of the result depends on the data: no row gives a null QVariant, one column the bare
// value, several columns a list.
TEST_F(ZWFunFileSqlTest, RowIsNullOneValueOrTheFirstRowsFields)
{
    // The ORDER BY fixes which row is first, and standing at the end it lets the next line append
    // LIMIT 0 for an empty result.
    const QString pairs = "SELECT * FROM (SELECT 'a' AS K, 1 AS N UNION ALL SELECT 'b', 2) ORDER BY K";
    EXPECT_TRUE(SelectRow(db::MainDatabaseName, pairs + " LIMIT 0").isNull());
    EXPECT_EQ(SelectRow(db::MainDatabaseName, "SELECT 3"), QVariant(qlonglong(3)));
    EXPECT_EQ(SelectRow(db::MainDatabaseName, "SELECT 2.5"), QVariant(2.5));
    EXPECT_EQ(SelectRow(db::MainDatabaseName, pairs), QVariant(QVariantList{"a", qlonglong(1)}));
    // %s puts the text in without quotes, so a whole query can serve as the subselect. N = 2 picks
    // the second row, and its single column comes back bare.
    EXPECT_EQ(SelectRowFmt(db::MainDatabaseName, "SELECT K FROM (%s) WHERE N = %d", {pairs, 2}), QVariant("b"));
    // A date column gives dates, though the file keeps them as text.
    ASSERT_TRUE(ExecSql(db::MainDatabaseName,
                        "INSERT INTO ZW_LEND_NAME_TABLE (LEND_NAME, CREATE_DATE) VALUES ('甲', '2024-05-06')"));
    EXPECT_EQ(SelectRow(db::MainDatabaseName, "SELECT CREATE_DATE FROM ZW_LEND_NAME_TABLE"), QVariant(QDate(2024, 5, 6)));
    EXPECT_EQ(SelectRow(db::MainDatabaseName, "SELECT LEND_NAME, CREATE_DATE FROM ZW_LEND_NAME_TABLE"),
              QVariant(QVariantList{"甲", QDate(2024, 5, 6)}));
}

TEST_F(ZWFunFileSqlTest, OpenSqlHandsOverAnOpenDataSetAndComboItemsComeFromIt)
{
    const auto dataSet =
        OpenSql(db::MainDatabaseName, "SELECT '12:30' AS T UNION ALL SELECT '乙' UNION ALL SELECT '甲' ORDER BY 1");
    ASSERT_TRUE(dataSet->Active());
    EXPECT_EQ(dataSet->RecordCount(), 3);
    QComboBox combo;
    // An item from before, which must be gone after filling.
    combo.addItem("old");
    FillComboItems(&combo, *dataSet, "T");
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    EXPECT_EQ(items, QStringList({"12:30", "乙", "甲"}));
    // Filling walks the data set to its end and leaves it there; a caller that reads on has to
    // move back first.
    EXPECT_TRUE(dataSet->Eof());
    EXPECT_FALSE(dataSet->ControlsDisabled());
    // The unknown field raises an error before the combo is cleared, as the three items kept below
    // show, and the data set's controls are enabled again on this path too.
    EXPECT_THROW(FillComboItems(&combo, *dataSet, "NO_SUCH_FIELD"), db::Error);
    EXPECT_FALSE(dataSet->ControlsDisabled());
    EXPECT_EQ(combo.count(), 3);
    EXPECT_THROW(OpenSql(db::MainDatabaseName, "SELECT * FROM NO_SUCH_TABLE"), db::Error);
}

TEST_F(ZWFunFileSqlTest, FormattedStatementsRaiseBeforeAnySqlRuns)
{
    ASSERT_TRUE(ExecSql(db::MainDatabaseName, "INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('丙测试', '7')"));
    // The statement has two placeholders but gets one argument. Formatting fails first, so no
    // DELETE reaches the database and the row counted below is still there.
    EXPECT_THROW(ExecSqlFmt(db::MainDatabaseName, "DELETE FROM SYS_ID_TABLE WHERE NAME_ID = '%s' OR %d = 1",
                            {QString("丙测试")}),
                 ui::ConvertError);
    EXPECT_EQ(count("NAME_ID = '丙测试'"), "1");
    EXPECT_EQ(SelectValueFmt(db::MainDatabaseName, "SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '%s'",
                             {QString("丙测试")}),
              "7");
    EXPECT_TRUE(ExecSqlFmt(db::MainDatabaseName, "DELETE FROM SYS_ID_TABLE WHERE NAME_ID = '%s' AND %d = 1",
                           {QString("丙测试"), 1}));
    EXPECT_EQ(count("NAME_ID = '丙测试'"), "0");
}

// An unknown alias gives an empty string and no error, so callers have to test for it.
// ProgramDirFromDataDir leads from the data folder back to the program folder.
TEST_F(ZWFunFileSqlTest, AliasPathIsTheDataFolderOrEmpty)
{
    EXPECT_EQ(GetAliasPath(db::MainAlias), installed.dataFolder());
    EXPECT_EQ(ProgramDirFromDataDir(GetAliasPath(db::MainAlias)), installed.programFolder());
    EXPECT_EQ(GetAliasPath("NoSuchAlias"), "");
}

TEST_F(ZWFunFileSqlTest, MonthDayConditionSelectsByMonthAndDay)
{
    // Month and day are padded to two digits, and the blanks around the parentheses let the
    // condition follow WHERE directly.
    const QString condition = MonthDayCondition(QDate(2024, 5, 6), "B", urStandard);
    EXPECT_EQ(condition, " (EXTRACT(MONTH FROM B) =05 AND EXTRACT(DAY FROM B) = 06) ");
    // The year plays no part, so 1990-05-06 and 2001-05-06 both count. The other two rows catch a
    // swap of month and day and a match on the month alone.
    const QString rows = "SELECT COUNT(*) FROM (SELECT '1990-05-06' AS B UNION ALL SELECT '2001-05-06' "
                         "UNION ALL SELECT '1990-06-05' UNION ALL SELECT '1990-05-16') WHERE";
    EXPECT_EQ(SelectValue(db::MainDatabaseName, rows + condition), "2");
}

} // namespace
