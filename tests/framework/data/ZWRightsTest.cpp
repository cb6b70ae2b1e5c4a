// Rights by group and program name: what grants and what does not.
#include <gtest/gtest.h>

#include "support/InstalledDatabase.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWRightsUnit.h"
#include "platform/db/Aliases.h"

namespace {

// Stores right rows under numeric group and program ids and reads them back by name, so a test
// covers both the name lookup and the reading of the columns. A test first calls grant for its
// rows and then compares the fields of ReadProgramRights, where Found tells a missing row from a
// row that grants little. The names that go with group 1 and program 1 come from the installed
// database, not from this fixture.
class ZWRightsTest : public test::InstalledDatabaseTest {
protected:
    // Browse and print are variants so that a caller can store NULL. The delete right is stored as
    // 是 in each row, which shows that the row was read even when the other two columns grant
    // nothing. A failed ASSERT_TRUE only leaves this helper; the calling test runs on.
    void grant(const QString& user, int group, int program, const QVariant& browse, const QVariant& print)
    {
        ASSERT_TRUE(ExecSql(db::MainDatabaseName,
                            "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT, PRINT_RIGHT, "
                            "DElETE_RIGHT) VALUES (:U, :G, :P, :B, :R, '是')",
                            {{"U", user}, {"G", group}, {"P", program}, {"B", browse}, {"R", print}}));
    }
};

TEST_F(ZWRightsTest, OnlyAStoredYesGrants)
{
    grant("U01", 1, 1, "是", "否");
    grant("U02", 1, 1, QVariant(), "");
    struct Case {
        const char* name;
        const char* group;
        const char* program;
        const char* user;
        bool found, browse, print, del;
    };
    const Case cases[] = {
        {"granted", "学生资料管理", "学生资料录入编辑", "U01", true, true, false, true},
        {"null and empty columns", "学生资料管理", "学生资料录入编辑", "U02", true, false, false, true},
        {"no row for the user", "学生资料管理", "学生资料录入编辑", "U03", false, false, false, false},
        {"program of another group", "系统管理", "学生资料录入编辑", "U01", false, false, false, false},
        {"unknown group", "无此组", "学生资料录入编辑", "U01", false, false, false, false},
        {"unknown program", "学生资料管理", "无此程序", "U01", false, false, false, false},
        {"quote in a name", "学生资料管理'", "学生资料录入编辑", "U01", false, false, false, false},
    };
    for (const Case& c : cases) {
        const TProgramRights r = ReadProgramRights(db::MainDatabaseName, c.group, c.program, c.user);
        EXPECT_EQ(r.Found, c.found) << c.name;
        EXPECT_EQ(r.BrowseRight, c.browse) << c.name;
        EXPECT_EQ(r.PrintRight, c.print) << c.name;
        EXPECT_EQ(r.DeleteRight, c.del) << c.name;
        EXPECT_FALSE(r.AddRight || r.EditRight || r.VerifyRight || r.CurrencyRight) << c.name;
    }
}

TEST_F(ZWRightsTest, AnUnknownGroupNeverFallsBackToRowsOfIdZero)
{
    // A row stored under ids 0 must not be read for names that are not in the tables.
    grant("U01", 0, 0, "是", "是");
    const TProgramRights r = ReadProgramRights(db::MainDatabaseName, "无此组", "无此程序", "U01");
    EXPECT_FALSE(r.Found);
    EXPECT_FALSE(r.BrowseRight);
}

}  // namespace
