// Tree-code conditions and path names, named settings and program names on the installed
// database.
#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"

namespace {

using test::rowTexts;

// Three levels under the root of each tree.
class ZWFunTreeTest : public test::InstalledDatabaseTest {
protected:
    // Puts the same nodes into all three trees, so that one table of expectations serves each of
    // them. The tables differ in the names of their key and name columns, which keyOf and nameOf
    // supply.
    void SetUp() override
    {
        for (const char* table : {"ZW_ARCHIVE_TYPE_TABLE", "ZW_YEAR_CLASS_TABLE", "SYS_COMPANY_TABLE"}) {
            const QString key = keyOf(table), name = nameOf(table);
            // The multi-argument arg() fills all places in one pass, so a value holding a percent
            // sign and a digit is not filled again. The quote in "O'Neil" is doubled to stay
            // inside its literal.
            for (const auto& [code, prior, text] : nodes)
                database().exec(QStringLiteral("INSERT INTO %1 (%2, PRIOR_ID, %3) VALUES ('%4', '%5', '%6')")
                                    .arg(table, key, name, code, prior, QString(text).replace("'", "''")));
        }
    }

    static QString keyOf(const QString& table)
    {
        return table.startsWith("SYS") ? "COMPANY_ID" : table.contains("YEAR") ? "YEAR_CLASS_ID" : "ARCHIVE_TYPE_ID";
    }
    // Relies on the key and name columns sharing a stem: COMPANY_ID becomes COMPANY_NAME.
    static QString nameOf(const QString& table) { return keyOf(table).replace("_ID", "_NAME"); }

    // The codes a condition selects, in order.
    QString selected(const QString& table, const QString& condition, bool alias)
    {
        const QString key = keyOf(table);
        // With an alias the key column is qualified as B, matching the conditions that the
        // builders make when they are given "B".
        QString sql = alias ? QStringLiteral("SELECT B.%1 FROM %2 B").arg(key, table)
                            : QStringLiteral("SELECT %1 FROM %2").arg(key, table);
        // The root row is left out, so that the condition for the whole tree lists just the nodes
        // below it.
        sql += QStringLiteral(" WHERE %1 <> 'G001'").arg(key);
        // A condition starts with its own space, so "AND" is joined without one. An empty
        // condition means no restriction and must not leave a dangling AND.
        if (!condition.isEmpty())
            sql += " AND" + condition;
        return rowTexts(database(), sql + " ORDER BY 1").join(",");
    }

    struct Node {
        QString code, prior, name;
    };
    // Each level adds three digits to the parent's code, so a subtree is the set of codes that
    // share a prefix. "003" has no children, and "O'Neil" brings a quote into the path names.
    const std::vector<Node> nodes{
        {"001", "G001", "文书"},       {"001001", "001", "行政"},       {"001001001", "001001", "人事"},
        {"001002", "001", "教学"},     {"002", "G001", "科技"},         {"002001", "002", "基建"},
        {"003", "G001", "会计"},       {"001001002", "001001", "O'Neil"},
    };
};

TEST_F(ZWFunTreeTest, SubtreeConditionsSelectTheSubtreeOnEveryTree)
{
    using Builder = QString (*)(const QString&, int, const QString&);
    // The three builders have the same signature, so a function pointer lets every case run
    // against each tree.
    const struct {
        const char* table;
        Builder build;
    } trees[] = {{"ZW_ARCHIVE_TYPE_TABLE", ArchiveTypePrefixSql},
                 {"ZW_YEAR_CLASS_TABLE", YearClassPrefixSql},
                 {"SYS_COMPANY_TABLE", CompanyPrefixSql}};
    // The level fixes the length of the compared prefix, three characters each: "001001" at level
    // 2 compares six. Level 0 is the root and selects everything. A code that no row has selects
    // nothing and does not fail.
    const struct {
        const char* code;
        int level;
        const char* expected;
    } cases[] = {
        {"G001", 0, "001,001001,001001001,001001002,001002,002,002001,003"},
        {"003", 1, "003"},
        {"001", 1, "001,001001,001001001,001001002,001002"},
        {"001001", 2, "001001,001001001,001001002"},
        {"001001002", 3, "001001002"},
        {"009", 1, ""},
    };
    for (const auto& tree : trees)
        for (const auto& c : cases)
            for (const bool alias : {false, true}) {
                const QString condition = tree.build(c.code, c.level, alias ? "B" : "");
                EXPECT_EQ(selected(tree.table, condition, alias), c.expected) << tree.table << " " << c.code;
            }
    EXPECT_EQ(ArchiveTypePrefixSql("001002", 2, ""), " SUBSTRING(ARCHIVE_TYPE_ID FROM 1 FOR 6) = '001002'");
    EXPECT_EQ(CompanyPrefixSql("003", 1, "B"), " SUBSTRING(B.COMPANY_ID FROM 1 FOR 3) = '003'");
    EXPECT_EQ(YearClassPrefixSql("G001", 0, "B"), "");
    // A quote in a code stays inside its literal.
    EXPECT_EQ(selected("ZW_ARCHIVE_TYPE_TABLE", ArchiveTypePrefixSql("0'1", 1, ""), false), "");
}

TEST_F(ZWFunTreeTest, LevelFromTheCodeLengthAndFirstLevel)
{
    // Here the level comes from the length of the code, taken to the nearest multiple of three:
    // seven characters and five both count as level 2. An empty code gives no condition at all.
    EXPECT_EQ(ArchiveTypeCodePrefixSql("001001", "B"), ArchiveTypePrefixSql("001001", 2, "B"));
    EXPECT_EQ(ArchiveTypeCodePrefixSql("0010010", ""), ArchiveTypePrefixSql("0010010", 2, ""));
    EXPECT_EQ(ArchiveTypeCodePrefixSql("00100", ""), ArchiveTypePrefixSql("00100", 2, ""));
    EXPECT_EQ(ArchiveTypeCodePrefixSql("", ""), "");
    EXPECT_EQ(selected("ZW_ARCHIVE_TYPE_TABLE", ArchiveTypeCodePrefixSql("002", ""), false), "002,002001");
    // The first level is the first three characters; a shorter code is returned as it is.
    for (const auto& [code, first] : {std::pair{"001002003", "001"}, {"00", "00"}, {"", ""}}) {
        EXPECT_EQ(FirstLevelCode(code), first);
        EXPECT_EQ(ArchiveTypeFirstLevel(code), first);
    }
}

TEST_F(ZWFunTreeTest, PathNamesBelowTheRoot)
{
    // The names are gathered upwards through PRIOR_ID and put in order from the top. The root's
    // own name is left out, and the full name is the same path without spaces.
    EXPECT_EQ(GetCompanyPath("001001001"), "文书 行政 人事");
    EXPECT_EQ(GetCompanyFullName("001001001"), "文书行政人事");
    EXPECT_EQ(GetArchiveTypePath("001001002"), "文书 行政 O'Neil");
    EXPECT_EQ(GetCompanyPath("002"), "科技");
    EXPECT_EQ(GetCompanyPath("004"), "");
    // The code ends in a quote. It must reach the database as data and find no row, not break the
    // statement.
    EXPECT_EQ(GetArchiveTypePath("001'"), "");
    // A damaged table that loops still ends.
    database().exec("UPDATE SYS_COMPANY_TABLE SET PRIOR_ID = '003001' WHERE COMPANY_ID = '003'");
    // 003 and 003001 are now each other's parent, so the walk never reaches the root and needs a
    // stop of its own. The content of the path is left open; what matters is that the call
    // returns.
    database().exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) VALUES ('003001', '003', '环')");
    EXPECT_FALSE(GetCompanyPath("003").isEmpty());
}

TEST_F(ZWFunTreeTest, SettingsReadWriteAndYes)
{
    ScriptedDialogs dialogs;
    EXPECT_EQ(GetSetting("档案编号"), "");
    EXPECT_FALSE(SettingIsYes("档案编号"));
    // Just the exact text "是" means yes. The value with a trailing space shows that the comparison
    // does not trim.
    for (const char* value : {"否", "", "是 ", "yes"}) {
        SaveSetting("档案编号", value);
        EXPECT_FALSE(SettingIsYes("档案编号")) << value;
    }
    SaveSetting("档案编号", "是");
    EXPECT_TRUE(SettingIsYes("档案编号"));
    EXPECT_EQ(rowTexts(database(), "SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '档案编号'"), QStringList{"是"});

    // Values with quotes, backslashes and wildcard characters must come back unchanged. Both go to
    // the same name, so the count below also shows that a second save updates the row and does not
    // add another.
    for (const char* value : {"O'Brien \\ 100%", "a_b"}) {
        SaveSetting("查找字段", value);
        EXPECT_EQ(GetSetting("查找字段"), value);
    }
    EXPECT_EQ(rowTexts(database(), "SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = '查找字段'"), QStringList{"1"});
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(ZWFunTreeTest, AFailingSaveIsReportedAndKeepsTheOldValue)
{
    ScriptedDialogs dialogs;
    // Saved before the triggers exist, so that a row is there to be updated. The save of "40" then
    // meets the UPDATE trigger and the new name meets the INSERT trigger, which covers both ways a
    // save can fail.
    SaveSetting("提醒天数", "30");
    database().exec("CREATE TRIGGER ZQ_REFUSE BEFORE UPDATE ON SYS_ID_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    database().exec("CREATE TRIGGER ZQ_REFUSE2 BEFORE INSERT ON SYS_ID_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    SaveSetting("提醒天数", "40");
    SaveSetting("提醒名称", "借阅日期");
    // One message for each failed save, and no exception reaches the caller.
    EXPECT_EQ(dialogs.texts(), (QStringList{"参数保存过程发生错误", "参数保存过程发生错误"}));
    EXPECT_EQ(dialogs.last().caption, "提示信息");
    EXPECT_EQ(GetSetting("提醒天数"), "30");
    EXPECT_EQ(GetSetting("提醒名称"), "");
}

TEST_F(ZWFunTreeTest, ArchiveTypeCodeSettingFromItsRow)
{
    // A leftover value, so that the 0 expected below can come only from the load. A missing row
    // resets the setting and does not keep the old one.
    ArchiveTypeCodeSetting = 5;
    LoadArchiveTypeCodeSetting();
    EXPECT_EQ(ArchiveTypeCodeSetting, 0);
    // Text that is no number gives 0, and spaces around a number are ignored.
    for (const auto& [text, value] : {std::pair{"2", 2}, {"3", 3}, {"abc", 0}, {" 1 ", 1}}) {
        SaveSetting("分类编号", text);
        LoadArchiveTypeCodeSetting();
        EXPECT_EQ(ArchiveTypeCodeSetting, value) << text;
    }
}

TEST_F(ZWFunTreeTest, ProgramNamesCutAndStoreTheSuffix)
{
    // The stored name is "档案明细资料查询". A suffix found at its end is cut off; one that is not there
    // leaves the name whole, as the next line shows.
    EXPECT_EQ(GetProgramName("2", "4", "查询"), "档案明细资料");
    EXPECT_EQ(GetProgramName("2", "4", "不在其中"), "档案明细资料查询");
    EXPECT_EQ(GetProgramName("2", "99", "查询"), "");
    // An id that is not a plain number finds nothing; taken as SQL it would match other rows.
    EXPECT_EQ(GetProgramName("2 or 1=1", "4", "查询"), "");

    EXPECT_TRUE(SetProgramName("卷内'文件", "2", "4", "查询"));
    EXPECT_EQ(GetProgramName("2", "4", "查询"), "卷内'文件");
    // A name that itself holds the suffix comes back whole.
    EXPECT_TRUE(SetProgramName("档案查询卡", "2", "4", "查询"));
    // Stored as "档案查询卡查询". Only the suffix at the end is removed; removing each occurrence would
    // give "档案卡".
    EXPECT_EQ(GetProgramName("2", "4", "查询"), "档案查询卡");
    EXPECT_TRUE(SetProgramName("卷内'文件", "2", "4", "查询"));
    EXPECT_EQ(rowTexts(database(), "SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 2 AND PROGRAM_ID = 4"),
              QStringList{"卷内'文件查询"});
    const QStringList before = rowTexts(database(), "SELECT * FROM SYS_PROGRAM_TABLE ORDER BY 1, 2");
    EXPECT_FALSE(SetProgramName("新", "2", "99", "查询"));
    // A row whose name is NULL is refused just like a missing row, so the count further down
    // expects no name starting with "新".
    database().exec("UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = NULL WHERE COMPOSE_ID = 2 AND PROGRAM_ID = 4");
    EXPECT_FALSE(SetProgramName("新", "2", "4", "查询"));
    EXPECT_EQ(rowTexts(database(), "SELECT COUNT(*) FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME LIKE '新%'"),
              QStringList{"0"});
}

TEST(RefreshTodayTest, TodayAndTimeInTheirForms)
{
    // Both texts are cleared first, so that values from an earlier refresh cannot satisfy the
    // checks.
    TodayText.clear();
    NowTimeText.clear();
    RefreshToday();
    EXPECT_EQ(QDate::fromString(TodayText, "yyyy-MM-dd"), QDate::currentDate());
    EXPECT_TRUE(QTime::fromString(NowTimeText, "HH:mm").isValid());
}

} // namespace
