// STATUS locks: the decision table with its exact messages, and the locks at work on a
// master and detail query, including verification past them.
#include <gtest/gtest.h>

#include <functional>

#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"

namespace {

using P = StatusLockPoint;

// One call of StatusLockMessage with its exact result. The two flags choose whether a list is
// passed at all: a false flag becomes a nullptr argument.
struct LockCase {
    const char* name;
    P point;
    const char* status;
    bool allowingList; // {"未审核"}
    bool refusingList; // {"已审核"}
    const char* masterName;
    const char* expected; // empty: allowed
};

TEST(ZWStatusLockTable, DecisionAndMessages)
{
    // With the allowing list alone, a status outside it is refused; with the refusing list alone,
    // a status inside it is. When both are passed the refusing list decides: 作废 is in neither and
    // goes through, although the allowing list by itself would refuse it. Blank statuses pass, but
    // the comparison does not trim, so " 未审核" counts as another text and its own blank appears
    // beside the one of the message. The number of blanks in a message is part of the expectation
    // and can differ between the lists.
    const LockCase cases[] = {
        {"no lists", P::OwnEdit, "已审核", false, false, "", ""},
        {"empty status", P::OwnEdit, "", true, false, "", ""},
        {"blank status", P::OwnDelete, "  ", true, false, "", ""},
        {"allowed status", P::OwnEdit, "未审核", true, false, "", ""},
        {"leading blank is not the allowed text", P::OwnEdit, " 未审核", true, false, "",
         "状态为： “  未审核 ”  的记录不能编辑"},
        {"own edit", P::OwnEdit, "已审核", true, false, "", "状态为： “ 已审核 ”  的记录不能编辑"},
        {"own edit ignores master name", P::OwnEdit, "已审核", true, false, "档案", "状态为： “ 已审核 ”  的记录不能编辑"},
        {"own delete by refusing list", P::OwnDelete, "已审核", false, true, "", "状态为：  “ 已审核 ”   的记录不能删除"},
        {"own delete by allowing list", P::OwnDelete, "已审核", true, false, "", "状态为： “ 已审核 ”   的记录不能删除"},
        {"refusing list decides alone", P::OwnEdit, "作废", true, true, "", ""},
        {"refusing list over allowing list", P::OwnDelete, "已审核", true, true, "", "状态为：  “ 已审核 ”   的记录不能删除"},
        {"master add, refusing", P::MasterAdd, "已审核", false, true, "", "主档纪录状态为：  “已审核 ”  的从档不能增加新记录"},
        {"master add, allowing", P::MasterAdd, "已审核", true, false, "", "主档纪录状态为： “ 已审核 ”的从档不能增加新记录"},
        {"master add, refusing, named", P::MasterAdd, "已审核", false, true, "档案", "档案的状态是 “已审核 ” , 不能增加新的记录"},
        {"master add, allowing, named", P::MasterAdd, "已审核", true, false, "档案", "档案的状态是 “ 已审核 ” , 不能增加新的记录"},
        {"master edit, refusing", P::MasterEdit, "已审核", false, true, "", "主档纪录状态为：  “已审核 ”  的记录不能编辑"},
        {"master edit, allowing", P::MasterEdit, "已审核", true, false, "", "主档纪录状态为： “ 已审核 ”的记录不能编辑"},
        {"master edit, refusing, named", P::MasterEdit, "已审核", false, true, "档案", "档案的状态是 “已审核 ” , 不能修改记录"},
        {"master edit, allowing, named", P::MasterEdit, "已审核", true, false, "档案", "档案的状态是 “ 已审核 ” , 不能修改记录"},
        {"master delete, refusing", P::MasterDelete, "已审核", false, true, "", "主档纪录状态为： “ 已审核 ”   的记录不能删除"},
        {"master delete, allowing", P::MasterDelete, "已审核", true, false, "", "主档纪录状态为： “ 已审核 ”   的记录不能删除"},
        {"master delete, named", P::MasterDelete, "已审核", true, false, "档案", "档案的状态是 “ 已审核 ” , 该记录不能删除"},
        {"comparison is case-sensitive", P::OwnEdit, "ok", false, true, "", ""},
    };
    const QStringList allowing{"未审核"};
    // OK is here for the last row of the table, where the status "ok" must not match it.
    const QStringList refusing{"已审核", "OK"};
    for (const auto& c : cases) {
        const QString message = StatusLockMessage(c.point, QString::fromUtf8(c.status), c.allowingList ? &allowing : nullptr,
                                                  c.refusingList ? &refusing : nullptr, QString::fromUtf8(c.masterName));
        EXPECT_EQ(message, QString::fromUtf8(c.expected)) << c.name;
    }
}

} // namespace

namespace {

class ZWStatusLockTest : public test::InstalledDatabaseTest {
protected:
    // The three master rows cover the states a lock can meet: 1 is verified, 2 has a NULL status
    // and 3 holds the allowed text behind a leading blank. Only 未审核 is set as an allowed status,
    // so the tests expect the wording of the allowing list. The detail SQL has no condition on
    // ARC_ID; the detail learns of the lock through QyMaster, from the row the master stands on.
    // Both queries get their settings before they are opened.
    void SetUp() override
    {
        database().exec("CREATE TABLE ZQ_ARC (ID VARCHAR(10) COLLATE GBK PRIMARY KEY, STATUS VARCHAR(10) COLLATE GBK, "
                        "VERIFY_NAME VARCHAR(20) COLLATE GBK, VERIFY_DATE DATE)");
        database().exec("CREATE TABLE ZQ_LINE (LINE_ID VARCHAR(10) COLLATE GBK PRIMARY KEY, ARC_ID VARCHAR(10) COLLATE GBK)");
        database().exec("INSERT INTO ZQ_ARC (ID, STATUS) VALUES ('1', '已审核'); INSERT INTO ZQ_ARC (ID, STATUS) VALUES "
                        "('2', NULL); INSERT INTO ZQ_ARC (ID, STATUS) VALUES ('3', ' 未审核'); INSERT INTO ZQ_LINE "
                        "VALUES ('L1', '1')");
        masterUpdate.ModifySQL = {"update ZQ_ARC set STATUS = :STATUS, VERIFY_NAME = :VERIFY_NAME,",
                                  "VERIFY_DATE = :VERIFY_DATE where ID = :OLD_ID"};
        masterUpdate.DeleteSQL = {"delete from ZQ_ARC where ID = :OLD_ID"};
        master.SQL() = QStringList{"SELECT * FROM ZQ_ARC ORDER BY ID"};
        master.SetTableName("ZQ_ARC");
        master.SetCachedUpdates(true);
        master.SetUpdateObject(&masterUpdate);
        master.ActiveStatus = true;
        master.SetStatusEditValue("未审核");
        master.StampUserName = "张三";
        master.StampDate = "2024-05-06";
        master.NoDeleteConfirm = true;
        master.OpenQuery();
        detail.SQL() = QStringList{"SELECT * FROM ZQ_LINE"};
        detail.SetCachedUpdates(true);
        detail.QyMaster = &master;
        detail.OpenQuery();
    }

    // Runs one action and returns the texts of the dialogs it raised. A db::Abort is swallowed so
    // that a refused action can still be compared by its message, while other exceptions reach the
    // test. An action that was allowed leaves its query in an edit or insert state; cancelling
    // both queries brings them back to Browse, so the next case can move the master and start
    // afresh.
    QStringList attempt(const std::function<void()>& action)
    {
        dialogs.clear();
        try {
            action();
        } catch (const db::Abort&) {
        }
        if (master.State() != db::DataSetState::Browse)
            master.CancelRow();
        if (detail.State() != db::DataSetState::Browse)
            detail.CancelRow();
        return dialogs.texts();
    }

    // Members are destroyed in reverse order, so detail goes before the master it points to, and
    // both go before masterUpdate and the form. Keep this order when adding members.
    QWidget form;
    ScriptedDialogs dialogs;
    db::UpdateSql masterUpdate;
    TZWQuery master{&form};
    TZWQuery detail{&form};
};

TEST_F(ZWStatusLockTest, OwnRowAndDetailLocks)
{
    const QString shown = "状态为： “ 已审核 ”  的记录不能编辑";
    const struct {
        const char* name;
        const char* row;
        std::function<void(TZWQuery& master, TZWQuery& detail)> action;
        QStringList messages;
    } cases[] = {
        {"verified row cannot be edited", "1", [](TZWQuery& master, TZWQuery&) { master.EditRow(); }, {shown}},
        {"verified row cannot be deleted", "1", [](TZWQuery& master, TZWQuery&) { master.DeleteRow(); },
         {"状态为： “ 已审核 ”   的记录不能删除"}},
        {"empty status can be edited", "2", [](TZWQuery& master, TZWQuery&) { master.EditRow(); }, {}},
        {"leading blank is refused", "3", [](TZWQuery& master, TZWQuery&) { master.EditRow(); },
         {"状态为： “  未审核 ”  的记录不能编辑"}},
        {"silent edit passes", "1",
         [](TZWQuery& master, TZWQuery&) {
             // The test does not switch this flag back. The cases after this one act on the
             // detail, whose refusals must still appear; a later case that acts on the master
             // would have to set the flag itself.
             master.SilentMode = true;
             master.EditRow();
         },
         {}},
        {"detail of verified master cannot be added", "1", [](TZWQuery&, TZWQuery& detail) { detail.AppendRow(); },
         {"主档纪录状态为： “ 已审核 ”的从档不能增加新记录"}},
        {"detail of verified master cannot be edited", "1", [](TZWQuery&, TZWQuery& detail) { detail.EditRow(); },
         {"主档纪录状态为： “ 已审核 ”的记录不能编辑"}},
        {"detail of verified master cannot be deleted", "1",
         [](TZWQuery&, TZWQuery& detail) {
             detail.NoDeleteConfirm = true;
             detail.DeleteRow();
         },
         {"主档纪录状态为： “ 已审核 ”   的记录不能删除"}},
        {"named master", "1",
         [](TZWQuery&, TZWQuery& detail) {
             // A name in StatusMsg replaces the general master wording with the named one. It
             // stays set on the detail, so this case has to come after those that expect the
             // general text.
             detail.StatusMsg = "档案";
             detail.AppendRow();
         },
         {"档案的状态是 “ 已审核 ” , 不能增加新的记录"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(master.Locate("ID", c.row)) << c.name;
        EXPECT_EQ(attempt([&] { c.action(master, detail); }), c.messages) << c.name;
    }
    // Counts in the table itself, not in the query: all three rows inserted by SetUp must still be
    // there after the refused deletes.
    db::Statement s(database(), "SELECT COUNT(*) FROM ZQ_ARC");
    s.step();
    EXPECT_EQ(s.text(0), "3");
}

TEST_F(ZWStatusLockTest, VerifyRowPassesTheLocksAndStampsTheRow)
{
    // Row 2 has no status and would be open to editing anyway; row 1 is already verified, so an
    // ordinary edit of it is refused. VerifyRow has to get through on both, leave the query in
    // Browse and leave SilentMode off, so that the locks hold again for the next edit.
    for (const char* id : {"2", "1"}) {
        ASSERT_TRUE(master.Locate("ID", id));
        master.VerifyRow("已审核");
        EXPECT_EQ(master.State(), db::DataSetState::Browse);
        EXPECT_FALSE(master.SilentMode);
    }
    EXPECT_TRUE(dialogs.calls().empty());
    // Reads row 2 because its status began as NULL: 已审核 can only have come from VerifyRow. The
    // name and date are the StampUserName and StampDate from SetUp, and finding them here shows
    // that the change reached the table although the query caches its updates.
    db::Statement s(database(), "SELECT STATUS, VERIFY_NAME, VERIFY_DATE FROM ZQ_ARC WHERE ID = '2'");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), "已审核");
    EXPECT_EQ(s.text(1), "张三");
    EXPECT_EQ(s.text(2), "2024-05-06");
}

} // namespace
