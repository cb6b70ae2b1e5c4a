// The rights boxes of the user window, the initial passwords and the clean-up at close.
#include <QWidget>
#include <gtest/gtest.h>

#include "ShellTestBase.h"
#include "framework/forms/ZWChildUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Statement.h"
#include "shell/PasswordHashUnit.h"
#include "shell/UserRightsUnit.h"

using namespace Qt::StringLiterals;

namespace {

// These tests work on the rights object without the user window: they load the rights of one user
// for one program, click boxes by index and compare both the ticks and the stored row. The
// remaining ones call the password functions and the two routines that tidy the user ids across
// tables. The fixture supplies the database name through a child object and adds the user U01.
// Rights must be loaded with valid keys before a click writes anything.
class UserRightsTest : public test::ShellDatabaseTest {
protected:
    UserRightsTest() : child(&owner)
    {
        // The rights object is given only this child, so the database name must be set on it
        // before any rights are loaded.
        child.DataBaseName = db::MainDatabaseName;
        addUser(u"U01"_s, u"张三"_s, u"pw"_s);
    }
    void run(const QString& sql) { db::Statement(database(), sql).execute(); }
    // The stored row of U01 on (1,1): ADD, EDIT, BROWSE, PRINT, VERIFY, CURRENCY.
    QStringList stored(int program = 1)
    {
        return test::rowTexts(database(),
                              u"SELECT ADD_RIGHT, EDIT_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT "
                              "FROM SYS_RIGHT_TABLE WHERE USE_ID = 'U01' AND COMPOSE_ID = 1 AND PROGRAM_ID = %1"_s
                                  .arg(program),
                              u"-"_s);
    }
    // Copies the ticks in the order of the boxes, with browse second and print third, so that all
    // five are compared at once.
    std::vector<bool> ticks(const TUserRights& rights)
    {
        std::vector<bool> all;
        for (const auto& box : rights.Boxes)
            all.push_back(box.Checked);
        return all;
    }

    // Declared before the child that is built on it, so it is constructed first and destroyed
    // last.
    QWidget owner;
    TZWChild child;
};

TEST_F(UserRightsTest, PrintTicksAndWritesBrowseAndBrowseStaysWhileEditIsGranted)
{
    TUserRights rights(child);
    ASSERT_EQ(rights.Load(u"U01"_s, u"1"_s, u"1"_s), QString());
    EXPECT_EQ(ticks(rights), (std::vector<bool>{false, false, false, false, false}));
    // Loading a program without stored rights shows clear boxes and does not create a row.
    EXPECT_TRUE(stored().isEmpty());

    ASSERT_TRUE(rights.Click(rbPrint, true));
    EXPECT_TRUE(rights.Boxes[rbBrowse].Checked);
    // The "-" stands for a column that was never written: the click stores its own right and
    // browse, and leaves the other four alone.
    EXPECT_EQ(stored(), QStringList{u"-|-|是|是|-|-"_s});

    ASSERT_TRUE(rights.Click(rbEdit, true));
    // The call reports success although browse stays ticked: keeping it is the rule while edit is
    // granted, and false is left for failed writes.
    ASSERT_TRUE(rights.Click(rbBrowse, false));
    EXPECT_TRUE(rights.Boxes[rbBrowse].Checked);
    EXPECT_EQ(stored(), QStringList{u"是|-|是|是|-|-"_s});

    // Once edit and print are withdrawn nothing depends on browse any more, so the same click now
    // takes effect.
    ASSERT_TRUE(rights.Click(rbEdit, false));
    ASSERT_TRUE(rights.Click(rbPrint, false));
    ASSERT_TRUE(rights.Click(rbBrowse, false));
    EXPECT_EQ(stored(), QStringList{u"否|-|否|否|-|-"_s});

    // Read back by a fresh load.
    rights.Click(rbPrint, true);
    TUserRights again(child);
    again.Load(u"U01"_s, u"1"_s, u"1"_s);
    EXPECT_EQ(ticks(again), (std::vector<bool>{false, true, true, false, false}));
}

TEST_F(UserRightsTest, TheDataBoxWritesEditAndCurrencyTogether)
{
    TUserRights rights(child);
    rights.Load(u"U01"_s, u"1"_s, u"1"_s);
    // One box stands for two columns, EDIT_RIGHT and CURRENCY_RIGHT. Unlike print, it does not
    // bring the browse right with it.
    ASSERT_TRUE(rights.Click(rbData, true));
    EXPECT_EQ(stored(), QStringList{u"-|是|-|-|-|是"_s});
    EXPECT_FALSE(rights.Boxes[rbBrowse].Checked);
    ASSERT_TRUE(rights.Click(rbData, false));
    // Withdrawing a right stores "否" in its columns; it does not empty them or delete the row.
    EXPECT_EQ(stored(), QStringList{u"-|否|-|-|-|否"_s});
}

TEST_F(UserRightsTest, ADisabledBoxStaysClearedUnderSelectAllAndInvert)
{
    // The program itself offers no printing, which is what disables the box when its rights are
    // loaded.
    run(u"UPDATE SYS_PROGRAM_TABLE SET PRINT_RIGHT = '否' WHERE COMPOSE_ID = 1 AND PROGRAM_ID = 2"_s);
    TUserRights rights(child);
    rights.Load(u"U01"_s, u"1"_s, u"2"_s);
    EXPECT_FALSE(rights.Boxes[rbPrint].Enabled);
    ASSERT_TRUE(rights.SelectAll());
    EXPECT_EQ(ticks(rights), (std::vector<bool>{true, true, false, true, true}));
    // The print column is still unwritten, so the disabled box was skipped and not stored as "否".
    EXPECT_EQ(stored(2), QStringList{u"是|是|是|-|是|是"_s});

    ASSERT_TRUE(rights.Invert());
    // Edit and verify go first, so browse may be withdrawn when its turn comes.
    EXPECT_EQ(ticks(rights), (std::vector<bool>{false, false, false, false, false}));
    EXPECT_EQ(stored(2), QStringList{u"否|否|否|-|否|否"_s});
    // Inverting five clear boxes ticks the four enabled ones and again leaves print out.
    ASSERT_TRUE(rights.Invert());
    EXPECT_EQ(ticks(rights), (std::vector<bool>{true, true, false, true, true}));
}

// In each case one key is blank, where a single space counts as blank too. The load answers with
// the message for that key, and a click afterwards must write nothing.
TEST_F(UserRightsTest, BlankKeysAndLockedPanelsWriteNothing)
{
    TUserRights rights(child);
    const struct {
        const char16_t* user;
        const char16_t* group;
        const char16_t* program;
        const char16_t* message;
    } cases[] = {
        {u" ", u"1", u"1", u"用户编号为空"},
        {u"U01", u"", u"1", u"程序组编号为空"},
        {u"U01", u"1", u" ", u"程序编号为空"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rights.Load(QString::fromUtf16(c.user), QString::fromUtf16(c.group), QString::fromUtf16(c.program)),
                  QString::fromUtf16(c.message));
        rights.Click(rbEdit, true);
        EXPECT_TRUE(test::rowTexts(database(), u"SELECT * FROM SYS_RIGHT_TABLE"_s).isEmpty());
    }
    rights.Load(u"U01"_s, u"1"_s, u"1"_s);
    // After a cancel the object is locked, so even valid keys loaded just before do not let the
    // select-all write.
    rights.Cancel();
    EXPECT_TRUE(rights.Locked);
    rights.SelectAll();
    EXPECT_TRUE(test::rowTexts(database(), u"SELECT * FROM SYS_RIGHT_TABLE"_s).isEmpty());
}

TEST_F(UserRightsTest, AFailedWriteLeavesTheBoxAndTheRowAsBefore)
{
    TUserRights rights(child);
    rights.Load(u"U01"_s, u"1"_s, u"1"_s);
    // The trigger makes the database refuse any update of one of the two columns behind the data
    // box, which brings about a failure in the middle of a click.
    run(u"CREATE TEMP TRIGGER refuse BEFORE UPDATE OF CURRENCY_RIGHT ON SYS_RIGHT_TABLE "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    EXPECT_FALSE(rights.Click(rbData, true));
    EXPECT_FALSE(rights.Boxes[rbData].Checked);
    // There was no row before the click, so there must be none now: a row created for the failed
    // write has to go with it.
    EXPECT_TRUE(stored().isEmpty());
}

// Twenty passwords are drawn and must all differ, have eight characters and pass the same check as
// a typed one. A hash then accepts its own password and rejects another.
TEST_F(UserRightsTest, InitialPasswordsAreRandomValidAndStoredOnlyAsHashes)
{
    QStringList seen;
    for (int i = 0; i < 20; ++i) {
        const QString password = NewInitialPassword();
        EXPECT_EQ(password.size(), 8);
        EXPECT_TRUE(IsValidPassword(TypedPassword(password)));
        EXPECT_FALSE(seen.contains(password));
        seen << password;
    }
    const QString hash = HashPassword(seen.first());
    EXPECT_FALSE(hash.contains(seen.first()));
    EXPECT_TRUE(PasswordMatches(seen.first(), hash));
    EXPECT_FALSE(PasswordMatches(seen.last(), hash));
}

// Each table gets one row for an existing user and one for an id without a user. Only the second
// may go.
TEST_F(UserRightsTest, TheCleanUpRemovesTheRowsOfDeletedUsersFromEveryPerUserTable)
{
    for (const char* table : PerUserTables)
        for (const QString& user : {u"U01"_s, u"GONE"_s})
            run(u"INSERT INTO %1 (USE_ID) VALUES ('%2')"_s.arg(QLatin1String(table), user));
    EXPECT_TRUE(RemoveRowsOfDeletedUsers(db::MainDatabaseName).isEmpty());
    for (const char* table : PerUserTables)
        EXPECT_EQ(test::rowTexts(database(), u"SELECT USE_ID FROM %1"_s.arg(QLatin1String(table))),
                  QStringList{u"U01"_s})
            << table;
}

TEST_F(UserRightsTest, IdsStoredInLowerCaseAreUpperCasedWithEveryRowThatNamesThem)
{
    addUser(u"adm"_s, u"老王"_s, u"pw"_s, true);
    addUser(u"bob"_s, u"鲍勃"_s, u"pw"_s);
    addUser(u"BOB"_s, u"大鲍勃"_s, u"pw"_s);  // takes the upper-case form: "bob" stays
    grantBrowse(u"adm"_s, 1, 1);
    grantBrowse(u"bob"_s, 1, 1);
    for (const char* table : PerUserTables)
        if (QLatin1String(table) != QLatin1String("SYS_RIGHT_TABLE"))
            run(u"INSERT INTO %1 (USE_ID) VALUES ('adm')"_s.arg(QLatin1String(table)));
    // A row left by a deleted user of the new id gives way.
    run(u"INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('ADM', 1, 1, '否')"_s);

    // The answer lists the ids that were changed, in their old form. "bob" is missing from it
    // because "BOB" is already another user.
    EXPECT_EQ(UpperCaseUserIds(db::MainDatabaseName), QStringList{u"adm"_s});
    EXPECT_EQ(test::rowTexts(database(), u"SELECT USE_ID, USE_NAME FROM SYS_USER_TABLE ORDER BY USE_ID"_s),
              (QStringList{u"ADM|老王"_s, u"BOB|大鲍勃"_s, u"U01|张三"_s, u"bob|鲍勃"_s}));
    // The row of "adm" has taken the new id and kept its "是"; the leftover row with "否" had to go,
    // as both would have had the same keys.
    EXPECT_EQ(test::rowTexts(database(), u"SELECT USE_ID, BROWSE_RIGHT FROM SYS_RIGHT_TABLE ORDER BY USE_ID"_s),
              (QStringList{u"ADM|是"_s, u"bob|是"_s}));
    for (const char* table : PerUserTables)
        if (QLatin1String(table) != QLatin1String("SYS_RIGHT_TABLE")) {
            EXPECT_EQ(test::rowTexts(database(), u"SELECT USE_ID FROM %1"_s.arg(QLatin1String(table))),
                      QStringList{u"ADM"_s})
                << table;
        }
    // A second run finds nothing left to change, and "bob" is passed over again.
    EXPECT_TRUE(UpperCaseUserIds(db::MainDatabaseName).isEmpty()) << "once";
}

} // namespace
