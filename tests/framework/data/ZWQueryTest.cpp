// TZWQuery's flows: opening with field display and grid layout, appending, editing, posting
// through the shadow query, cancelling, deleting with confirmation and cascade, and the
// binding of the grids.
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "framework/data/FieldEntry.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

namespace {

// A grid double: records what the query asks of it.
class FakeGrid : public ZWBoundGrid {
public:
    // A real widget rather than a flag, so a test can read the enabled state that the query sets
    // through GridWidget().
    QWidget widget;
    int tag = 0;
    // ApplyLayout sets this back to true, so a false value after closing shows that the query
    // itself cleared it.
    bool applied = true;
    int applyCount = 0;
    bool sumsActive = false;
    bool saveOrder = false;
    // Optional: LoadLayout tests it before the call, so a test that needs no loading leaves it
    // empty. One that throws stands for a layout that cannot be read.
    std::function<void()> load;
    // LoadedLayout hands this out by reference, so the query can rearrange the lists in place and
    // the test reads the outcome here.
    Layout layout;
    QStringList deletedFields;
    // Called without a check. A test that sets sumsActive has to set this first, because calling
    // an empty std::function throws std::bad_function_call.
    std::function<void()> recalc;

    QWidget* GridWidget() override { return &widget; }
    int GridTag() const override { return tag; }
    bool LayoutApplied() const override { return applied; }
    void SetLayoutApplied(bool on) override { applied = on; }
    void ApplyLayout() override
    {
        ++applyCount;
        applied = true;
    }
    void LoadLayout() override
    {
        if (load)
            load();
    }
    bool SaveColumnOrder() const override { return saveOrder; }
    Layout& LoadedLayout() override { return layout; }
    void DeleteLayoutField(const QString& name) override { deletedFields << name; }
    bool FooterSumsActive() const override { return sumsActive; }
    void RecalcFooters() override { recalc(); }
};

// Gives each test a master table with rows A1 and A2 and a query over it that is configured but
// not yet open, so a test can still add field data, checks or grids before OpenQuery. Members are
// destroyed in reverse order: the query goes before the update object and the form it was given.
class ZWQueryTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        // NAME is the one column declared NOT NULL, which the failing write relies on. NO and DAY
        // may stay empty, so most tests fill in just ID and NAME.
        database().exec("CREATE TABLE ZQ_MASTER (ID VARCHAR(16) COLLATE GBK PRIMARY KEY, NAME VARCHAR(40) COLLATE GBK "
                        "NOT NULL, NO INTEGER, DAY DATE)");
        database().exec("CREATE TABLE ZQ_DETAIL (ID VARCHAR(16) COLLATE GBK, LINE INTEGER)");
        // A1 owns two detail lines and A2 one; the cascade and link tests count on these numbers.
        // The quote in O'Brien makes a statement that fails to double quotes break.
        database().exec("INSERT INTO ZQ_MASTER VALUES ('A1', 'O''Brien', 1, '2024-05-06'); "
                        "INSERT INTO ZQ_MASTER VALUES ('A2', '李', 2, NULL); "
                        "INSERT INTO ZQ_DETAIL VALUES ('A1', 1); INSERT INTO ZQ_DETAIL VALUES ('A1', 2); "
                        "INSERT INTO ZQ_DETAIL VALUES ('A2', 1)");
        // The last list names the key column. It is given apart from the written columns because
        // ID is both written and used to find the row.
        update.Generate("ZQ_MASTER", {"ID", "NAME", "NO", "DAY"}, {"ID"});
        query.SetName("Query");
        query.SetTableName("ZQ_MASTER");
        query.SetCachedUpdates(true);
        query.SetUpdateObject(&update);
        query.SQL() = QStringList{"SELECT * FROM ZQ_MASTER ORDER BY ID"};
    }

    QString stored(const QString& sql)
    {
        db::Statement s(database(), sql);
        return s.step() ? s.text(0) : QStringLiteral("<none>");
    }

    QWidget form;
    ScriptedDialogs dialogs;
    db::UpdateSql update;
    TZWQuery query{&form};
};

// Covers both kinds of write, each with something awkward in it: a quote in the new row's name and
// a changed key in the edited row.
TEST_F(ZWQueryTest, AppendAndEditWriteThroughTheShadowQuery)
{
    query.OpenQuery();
    query.AppendRow();
    query.FieldByName("ID")->SetAsString("A3");
    query.FieldByName("NAME")->SetAsString("Ann's");
    query.PostRow();
    EXPECT_TRUE(query.OperationDone);
    EXPECT_EQ(query.State(), db::DataSetState::Browse);
    EXPECT_EQ(stored("SELECT NAME FROM ZQ_MASTER WHERE ID = 'A3'"), "Ann's");
    EXPECT_FALSE(query.UpdatesPending());

    ASSERT_TRUE(query.Locate("ID", "A1"));
    query.EditRow();
    // With the key itself edited, the stored row has to be found by its old value A1 and then
    // written as A9. The count of 0 for A1 below shows that the row was renamed and not copied.
    query.FieldByName("ID")->SetAsString("A9");
    query.FieldByName("NAME")->SetAsString("Renamed");
    query.PostRow();
    EXPECT_EQ(stored("SELECT NAME FROM ZQ_MASTER WHERE ID = 'A9'"), "Renamed");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM ZQ_MASTER WHERE ID = 'A1'"), "0");
    EXPECT_TRUE(dialogs.calls().empty());
}

// New rows follow one another through the same shadow query: rows of a transaction that
// rolled back are not written again by a later post, and a column added meanwhile is written.
TEST_F(ZWQueryTest, NewRowsOneAfterAnotherAfterRollbackAndSchemaChange)
{
    // Appends and posts one row on the open query, so calls in sequence reuse whatever the query
    // keeps between posts.
    const auto post = [this](const QString& id) {
        query.AppendRow();
        query.FieldByName("ID")->SetAsString(id);
        query.FieldByName("NAME")->SetAsString("N" + id);
        query.PostRow();
        EXPECT_TRUE(query.OperationDone) << id.toStdString();
    };
    query.OpenQuery();
    {
        // This transaction is never committed, so leaving the block rolls back B1 and B2 although
        // both posts succeeded. Were they written again with B3, the list below would read
        // B1,B2,B3.
        db::Transaction undone(database());
        post("B1");
        post("B2");
    }
    post("B3");
    EXPECT_EQ(stored("SELECT GROUP_CONCAT(ID) FROM ZQ_MASTER WHERE ID LIKE 'B%'"), "B3");
    database().exec("ALTER TABLE ZQ_MASTER ADD COLUMN EXTRA VARCHAR(8)");
    query.CloseQuery();
    // The update object's column list is fixed when it is generated, so it is built again to
    // include EXTRA, while the query is closed, before the reopened query offers that field.
    update.Generate("ZQ_MASTER", {"ID", "NAME", "NO", "DAY", "EXTRA"}, {"ID"});
    query.OpenQuery();
    query.AppendRow();
    query.FieldByName("ID")->SetAsString("B4");
    query.FieldByName("NAME")->SetAsString("N4");
    query.FieldByName("EXTRA")->SetAsString("more");
    query.PostRow();
    EXPECT_EQ(stored("SELECT EXTRA FROM ZQ_MASTER WHERE ID = 'B4'"), "more");
    // The two initial rows plus B3 and B4.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM ZQ_MASTER"), "4");
    EXPECT_TRUE(dialogs.calls().empty());
}

// A new row is stored as the table's columns store its values, whether the query's fields are
// the table's own or of other types: a longer text from an expression is cut to the column.
TEST_F(ZWQueryTest, NewRowsAreStoredAsTheTablesColumnsStoreThem)
{
    // SQLite's quote() puts text in quotes and leaves numbers bare, so the joined result shows the
    // stored type as well as the value: 7 must appear as 7 and not as '7'. It also shows the typed
    // 2024-5-6 stored as 2024-05-06.
    const QString row = "SELECT quote(NAME) || quote(NO) || quote(DAY) FROM ZQ_MASTER WHERE ID = '%1'";
    const QString longName = QString("学").repeated(25); // 50 GBK bytes into 40
    // In the second case NAME || '' is an expression, which carries no declared column type in
    // SQLite, so the 40-byte limit has to come from the table. At two bytes a character, 20 of the
    // 25 characters fit.
    const struct {
        const char* name;
        const char* sql;
        QString typed;
        QString stored;
    } cases[] = {
        {"the table's fields", "SELECT * FROM ZQ_MASTER", "张三", "'张三'7'2024-05-06'"},
        {"an expression's text", "SELECT ID, NAME || '' AS NAME, NO, DAY FROM ZQ_MASTER", longName,
         "'" + QString("学").repeated(20) + "'7'2024-05-06'"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QString("C%1").arg(++n);
        // The SQL is replaced only while the query is closed. On the first pass it has not been
        // opened yet, so closing a closed query has to do nothing harmful.
        query.CloseQuery();
        query.SQL() = QStringList{c.sql};
        query.OpenQuery();
        query.AppendRow();
        query.FieldByName("ID")->SetAsString(id);
        query.FieldByName("NAME")->SetAsString(c.typed);
        query.FieldByName("NO")->SetAsInteger(7);
        query.FieldByName("DAY")->SetAsString("2024-5-6");
        query.PostRow();
        EXPECT_TRUE(query.OperationDone);
        EXPECT_EQ(stored(row.arg(id)), c.stored);
    }
    EXPECT_TRUE(dialogs.calls().empty());
}

// The key changes between typing and writing: " a7 " becomes "A7" in the handler. A check after
// the write that still used the typed text would find no row and raise a dialog.
TEST_F(ZWQueryTest, AKeyTidiedByTheFormBeforePostIsFoundAfterTheWrite)
{
    // The form trims and upper-cases the typed key just before the row is written.
    query.BeforePost = [](db::DataSet& set) {
        db::Field* id = set.FieldByName("ID");
        id->SetAsString(id->AsString().trimmed().toUpper());
    };
    query.OpenQuery();
    query.AppendRow();
    query.FieldByName("ID")->SetAsString(" a7 ");
    query.FieldByName("NAME")->SetAsString("Tidied");
    query.PostRow();
    EXPECT_TRUE(query.OperationDone);
    EXPECT_TRUE(dialogs.calls().empty()) << "the stored row is checked under the key it was written with";
    EXPECT_EQ(stored("SELECT NAME FROM ZQ_MASTER WHERE ID = 'A7'"), "Tidied");
}

TEST_F(ZWQueryTest, FormHandlersRunAfterTheComponentsWorkAndOnce)
{
    // The query works on this array itself and not on a copy: the remembered value is read back
    // from it below. It therefore has to stay alive while the query is editing or posting.
    TCheckDataArray rules{DuplicateCheck("ZQ_MASTER", "NAME", "名称重复")};
    query.SetCheckData(rules);
    QStringList log;
    query.BeforeEdit = [&](db::DataSet&) { log << "edit:" + rules[0].Items[0].LastValue; };
    query.BeforePost = [&](db::DataSet& set) {
        // Counting the new name in the table at this moment shows the order: 0 means the handler
        // ran before the write. A second run of the handler would add another entry to the log.
        log << "post:" + stored("SELECT COUNT(*) FROM ZQ_MASTER WHERE NAME = '" + set.FieldByName("NAME")->AsString() + "'");
    };
    query.OpenQuery();
    query.EditRow();
    query.FieldByName("NAME")->SetAsString("New");
    query.PostRow();
    // The remembered value is in place when the form's handler runs; the form's before-post
    // handler runs once, before the row reaches the table.
    EXPECT_EQ(log, (QStringList{"edit:O'Brien", "post:0"}));
}

// The row disappears from the table while its edit is open. The post then reports this in a
// dialog, silent or not, and returns without throwing, so OperationDone is how the caller learns
// that nothing was written.
TEST_F(ZWQueryTest, RowDeletedMeanwhileIsNotWritten)
{
    const struct {
        const char* id;
        bool silent;
        db::DataSetState after; // a silent post cancels the edit
    } cases[] = {{"A1", false, db::DataSetState::Edit}, {"A2", true, db::DataSetState::Browse}};
    query.OpenQuery();
    for (const auto& c : cases) {
        dialogs.clear();
        ASSERT_TRUE(query.Locate("ID", c.id));
        query.SilentMode = c.silent;
        query.EditRow();
        query.FieldByName("NAME")->SetAsString("Changed");
        // Deletes behind the query's back, after EditRow, so the query still holds the row and can
        // notice the loss only when it posts.
        database().exec(QStringLiteral("DELETE FROM ZQ_MASTER WHERE ID = '%1'").arg(c.id));
        query.PostRow();
        EXPECT_EQ(dialogs.texts(), QStringList{"该记录已被其它用户删除或在其它窗口被删除"}) << c.id;
        EXPECT_EQ(query.State(), c.after) << c.id;
        EXPECT_FALSE(query.OperationDone) << c.id;
        EXPECT_EQ(stored("SELECT COUNT(*) FROM ZQ_MASTER WHERE NAME = 'Changed'"), "0") << c.id;
        // Ends the edit left open by the first case. In the silent case the query is already
        // browsing, and cancelling there has to be harmless.
        query.CancelRow();
    }
}

TEST_F(ZWQueryTest, FailedWriteReportsAndStaysInInsert)
{
    // The first case depends on an empty NAME being written as NULL, since NOT NULL alone would
    // accept an empty string. The second reuses the key of O'Brien's row, which must keep its
    // name.
    const struct {
        const char* name;
        const char* id;
        const char* value;
    } cases[] = {
        {"NOT NULL refuses the row", "A3", ""},
        // A new row never takes over the stored row that already has its key.
        {"key already stored", "A1", "Other"},
    };
    query.OpenQuery();
    for (const auto& c : cases) {
        dialogs.clear();
        // Set again on each pass because the failed post clears it, as checked below. The switch
        // does not suppress the error dialog.
        query.SilentMode = true;
        query.AppendRow();
        query.FieldByName("ID")->SetAsString(c.id);
        query.FieldByName("NAME")->SetAsString(c.value);
        EXPECT_THROW(query.PostRow(), db::Abort) << c.name;
        EXPECT_EQ(dialogs.texts(), QStringList{"数据保存过程发生错误"}) << c.name;
        EXPECT_EQ(query.State(), db::DataSetState::Insert) << c.name;
        EXPECT_FALSE(query.SilentMode) << c.name;
        EXPECT_FALSE(query.OperationDone) << c.name;
        EXPECT_EQ(stored("SELECT COUNT(*) FROM ZQ_MASTER"), "2") << c.name;
        EXPECT_EQ(stored("SELECT NAME FROM ZQ_MASTER WHERE ID = 'A1'"), "O'Brien") << c.name;
        // The failed row is still in insert state, so it has to be cancelled before the next pass
        // appends; the count then returns to the two stored rows.
        query.CancelRow();
        EXPECT_EQ(query.RecordCount(), 2) << c.name;
    }
}

// Both switches apply to one operation. Cancelling has to clear them as well, or the next edit
// would silently inherit them.
TEST_F(ZWQueryTest, CancelDiscardsTheEditAndClearsTheSwitches)
{
    query.OpenQuery();
    query.SilentMode = true;
    query.PlainPost = true;
    query.EditRow();
    query.FieldByName("NAME")->SetAsString("Changed");
    query.CancelRow();
    EXPECT_EQ(query.FieldByName("NAME")->AsString(), "O'Brien");
    EXPECT_FALSE(query.SilentMode);
    EXPECT_FALSE(query.PlainPost);
}

// Forced values are set as the edit begins, before the user types. NotEdit skips them for one edit
// and is reset by it, so the next EditRow applies them again.
TEST_F(ZWQueryTest, ForcedEditValuesAndNotEdit)
{
    TEditDataArray stamps{{"NAME", "", "Stamped"}};
    query.SetEditData(stamps);
    query.OpenQuery();
    query.NotEdit = true;
    query.EditRow();
    EXPECT_EQ(query.FieldByName("NAME")->AsString(), "O'Brien");
    EXPECT_FALSE(query.NotEdit);
    query.CancelRow();
    stamps[0].Value = "Later"; // the owner's change reaches the query
    query.EditRow();
    EXPECT_EQ(query.FieldByName("NAME")->AsString(), "Later");
}

TEST_F(ZWQueryTest, DeleteAsksUnlessTold)
{
    query.OpenQuery();
    // A refusal is reported as db::Abort, so calling code stops as well, and both rows stay
    // listed.
    dialogs.answerNo();
    EXPECT_THROW(query.DeleteRow(), db::Abort);
    EXPECT_EQ(query.RecordCount(), 2);
    EXPECT_EQ(dialogs.last().text, "请确认是否删除 ?");
    dialogs.answerYes();
    query.DeleteRow();
    EXPECT_TRUE(query.OperationDone);
    // Suppresses the question for a single delete and is then reset. Three delete calls therefore
    // raise two dialogs: the refused one and the confirmed one.
    query.NoDeleteConfirm = true;
    query.DeleteRow();
    EXPECT_FALSE(query.NoDeleteConfirm);
    EXPECT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM ZQ_MASTER"), "0");
}

// A text key shaped like a date is that text in every statement the query builds: deleting,
// editing and checking it touch no row that holds the date it resembles.
TEST_F(ZWQueryTest, DateShapedTextKeysStayText)
{
    // The first two keys would be the same day if read as dates, so a statement that converted
    // '12/31/1999' would hit the row named 'date'. The third key plays the same part for
    // '01/02/2003' further down.
    database().exec("INSERT INTO ZQ_MASTER VALUES ('12/31/1999', 'text', 3, NULL); "
                    "INSERT INTO ZQ_MASTER VALUES ('1999-12-31', 'date', 4, NULL); "
                    "INSERT INTO ZQ_MASTER VALUES ('2003-01-02', 'other', 5, NULL)");
    // The duplicate check is placed on the key itself, so it has to leave out the row being
    // edited: posting 12/31/1999 with an unchanged key must raise no dialog.
    TCheckDataArray rules{DuplicateCheck("ZQ_MASTER", "ID", "编号重复")};
    query.SetCheckData(rules);
    query.OpenQuery();

    ASSERT_TRUE(query.Locate("ID", "12/31/1999"));
    query.EditRow();
    query.FieldByName("NAME")->SetAsString("edited");
    query.PostRow();
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(stored("SELECT NAME FROM ZQ_MASTER WHERE ID = '12/31/1999'"), "edited");
    EXPECT_EQ(stored("SELECT NAME FROM ZQ_MASTER WHERE ID = '1999-12-31'"), "date");

    // Compared as a date, this key would equal the stored 2003-01-02 and be refused as a
    // duplicate. As text it is new, and only the second append of the same text is refused.
    query.AppendRow();
    query.FieldByName("ID")->SetAsString("01/02/2003");
    query.FieldByName("NAME")->SetAsString("new");
    query.PostRow();
    EXPECT_EQ(stored("SELECT NAME FROM ZQ_MASTER WHERE ID = '01/02/2003'"), "new");
    query.AppendRow();
    query.FieldByName("ID")->SetAsString("01/02/2003");
    query.FieldByName("NAME")->SetAsString("again");
    EXPECT_THROW(query.PostRow(), db::Abort);
    EXPECT_EQ(dialogs.texts(), QStringList{"编号重复"});
    query.CancelRow();

    ASSERT_TRUE(query.Locate("ID", "12/31/1999"));
    query.NoDeleteConfirm = true;
    query.DeleteRow();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM ZQ_MASTER WHERE ID = '12/31/1999'"), "0");
    EXPECT_EQ(stored("SELECT NAME FROM ZQ_MASTER WHERE ID = '1999-12-31'"), "date");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM ZQ_MASTER WHERE ID IN ('01/02/2003', '2003-01-02')"), "2");
}

// A delete whose transaction cannot commit leaves the row stored and in the list, with or
// without a key condition.
TEST_F(ZWQueryTest, DeleteWhoseCommitFailsKeepsTheRowListed)
{
    for (const bool keyed : {true, false}) {
        SCOPED_TRACE(keyed ? "by key" : "through the update object");
        query.CloseQuery();
        // Without a table name the query has no key condition to build, so the delete goes through
        // the update object. The second pass runs that path.
        if (!keyed)
            query.SetTableName(QString());
        query.SQL() = QStringList{"SELECT * FROM ZQ_MASTER ORDER BY ID"};
        // The form's own work inside the delete fails and takes the transaction with it.
        query.BeforeDelete = [this](db::DataSet&) { db::Transaction failed(database()); };
        query.NoDeleteConfirm = true;
        query.OpenQuery();
        EXPECT_THROW(query.DeleteRow(), db::Error);
        // The table, the list and the pending changes have to agree after the failure. A delete
        // left pending could be applied by some later update although the caller was told that it
        // failed.
        EXPECT_EQ(stored("SELECT COUNT(*) FROM ZQ_MASTER WHERE ID = 'A1'"), "1");
        EXPECT_EQ(query.RecordCount(), 2);
        EXPECT_TRUE(query.Locate("ID", "A1"));
        EXPECT_FALSE(query.UpdatesPending());
    }
}

// A write the file refuses says why and what to do, and the edit stays to be saved later.
TEST_F(ZWQueryTest, StorageErrorSaysWhatToDoAndKeepsTheEdit)
{
    query.OpenQuery();
    query.EditRow();
    query.FieldByName("NAME")->SetAsString("Saved later");
    database().exec("PRAGMA query_only = ON"); // writes now fail as on a read-only file
    EXPECT_THROW(query.PostRow(), db::Abort);
    // The text belongs to the storage error and replaces the general save message that a refused
    // row gets.
    EXPECT_EQ(dialogs.texts(), QStringList{db::storageErrorText(db::ReadOnlyDatabase)});
    EXPECT_EQ(query.State(), db::DataSetState::Edit);
    EXPECT_EQ(query.FieldByName("NAME")->AsString(), "Saved later");
    database().exec("PRAGMA query_only = OFF");
    // Posts again without typing anything, which works only because the failed attempt left both
    // the edit state and the entered name in place.
    query.PostRow();
    EXPECT_EQ(stored("SELECT NAME FROM ZQ_MASTER WHERE ID = 'A1'"), "Saved later");
}

// Adds the settings that make a delete take its detail rows along, plus a file tied to row A1. The
// query is left open on A1, the first row by ID, so a test can delete at once.
class ZWQueryCascadeTest : public ZWQueryTest {
protected:
    void SetUp() override
    {
        // Has to come first: it creates the tables and gives the query its SQL, which the
        // OpenQuery at the end needs.
        ZWQueryTest::SetUp();
        query.DetailTable = "ZQ_DETAIL";
        // Holds a column name, not a value: the current row's ID selects the rows to remove from
        // DetailTable.
        query.KeyValue = "ID";
        query.DetailDError = "明细";
        // Lasts for one delete, which is enough because each cascade test deletes once. The
        // dialogs recorded are then just error messages.
        query.NoDeleteConfirm = true;
        file = installed.scratchPath("A1.doc");
        test::writeFile(file, "x");
        // The form removes the row's file only once the delete is committed.
        query.BeforeDelete = [this](db::DataSet&) { database().afterCommit([this] { QFile::remove(file); }); };
        query.OpenQuery();
    }
    QString file;
};

TEST_F(ZWQueryCascadeTest, DetailsGoWithTheMasterAndFilesAfterTheCommit)
{
    query.DeleteRow();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM ZQ_DETAIL WHERE ID = 'A1'"), "0");
    // The remaining line is A2's, so the cascade was limited to the deleted key.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM ZQ_DETAIL"), "1");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM ZQ_MASTER WHERE ID = 'A1'"), "0");
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ZWQueryCascadeTest, FailingMasterDeleteLeavesDetailsAndFile)
{
    // RAISE(ABORT) in a BEFORE DELETE trigger makes the master's delete fail while deletes from
    // ZQ_DETAIL still succeed. Both lines of A1 must be there afterwards, so the two deletes have
    // to share one transaction.
    database().exec("CREATE TRIGGER ZQ_KEEP BEFORE DELETE ON ZQ_MASTER BEGIN SELECT RAISE(ABORT, 'kept'); END");
    EXPECT_THROW(query.DeleteRow(), db::Abort);
    EXPECT_EQ(dialogs.texts(), QStringList{"数据删除过程发生错误"});
    EXPECT_EQ(stored("SELECT COUNT(*) FROM ZQ_DETAIL WHERE ID = 'A1'"), "2");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM ZQ_MASTER WHERE ID = 'A1'"), "1");
    // The removal was registered with afterCommit. As nothing was committed, it never runs and the
    // file survives.
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(query.RecordCount(), 2);
}

// The key O'1 goes into the condition on the detail table. Without a doubled quote the literal
// would end after the O and the delete would fail.
TEST_F(ZWQueryCascadeTest, KeyWithAQuoteSelectsItsDetails)
{
    database().exec("UPDATE ZQ_MASTER SET ID = 'O''1' WHERE ID = 'A1'; UPDATE ZQ_DETAIL SET ID = 'O''1' "
                    "WHERE ID = 'A1'");
    // The keys were changed directly in the tables, so the query has to read its rows again before
    // it can find O'1. That key sorts after A2, hence the Locate.
    query.CloseQuery();
    query.OpenQuery();
    ASSERT_TRUE(query.Locate("ID", "O'1"));
    query.DeleteRow();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM ZQ_DETAIL"), "1");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM ZQ_MASTER"), "1");
}

// A detail row needs a master row to belong to, so appending to a detail query is refused while
// its master query is open but empty.
TEST_F(ZWQueryTest, DetailNeedsMasterRows)
{
    TZWQuery master(&form);
    master.SQL() = QStringList{"SELECT * FROM ZQ_MASTER WHERE ID = 'none'"};
    master.OpenQuery();
    TZWQuery detail(&form);
    detail.SQL() = QStringList{"SELECT * FROM ZQ_DETAIL"};
    detail.SetCachedUpdates(true);
    detail.QyMaster = &master;
    bool formHandlerRan = false;
    detail.BeforeInsert = [&](db::DataSet&) { formHandlerRan = true; };
    detail.OpenQuery();
    EXPECT_THROW(detail.AppendRow(), db::Abort);
    EXPECT_EQ(dialogs.texts(), QStringList{"主数据库页面没有数据纪录，从数据页面不能有新的纪录"});
    // The master is checked before the form's handler is called, so a form never prepares a row
    // that is then refused.
    EXPECT_FALSE(formHandlerRan);
    EXPECT_EQ(detail.State(), db::DataSetState::Browse);
}

// Builds a field entry whose caption is the name followed by 标题, so tests can tell a caption taken
// from the entry from a label that is just the field name.
TFieldsData display(const QString& name, const QString& type, int width, bool visible, const QString& footer = {})
{
    return FieldEntry(name, name + "标题", type).Width(width).Shown(visible).Footer(footer);
}

TEST_F(ZWQueryTest, FieldDisplayRules)
{
    TFieldsDataArray fields{display("NO", "N", 0, true), display("DAY", "D", 0, true), display("NAME", "C", -1, false),
                            display("NAME", "C", 0, false)};
    fields[2].Caption = "名称";
    query.SetFieldsData(fields);
    query.OpenQuery();
    // A width of -1 in this table means that the width is not checked. ID has no entry in the
    // field data, so it is hidden and keeps its own name as label. For NO and DAY an entry width
    // of 0 yields the widths 13 and 10.
    const struct {
        const char* field;
        bool visible;
        int width;
        const char* label;
        const char* format;
    } cases[] = {
        {"NO", true, 13, "NO标题", "0.########"},
        {"DAY", true, 10, "DAY标题", ""},
        // The second entry of NAME comes last: its caption and visibility win.
        {"NAME", false, 0, "NAME标题", ""},
        {"ID", false, -1, "ID", ""},
    };
    for (const auto& c : cases) {
        const db::Field* f = query.FieldByName(c.field);
        EXPECT_EQ(f->Visible(), c.visible) << c.field;
        if (c.width >= 0) {
            EXPECT_EQ(f->DisplayWidth(), c.width) << c.field;
        }
        EXPECT_EQ(f->DisplayLabel(), QString::fromUtf8(c.label)) << c.field;
        EXPECT_EQ(f->DisplayFormat(), c.format) << c.field;
    }
}

// With one entry the display rules are not applied at all: NO stays visible although its entry
// hides it. With two or more they are, and a width of -1 then shows the field at width 0 even when
// the entry says hidden.
TEST_F(ZWQueryTest, SingleFieldGetsNoDisplayAndWidthMinusOneShowsWidthZero)
{
    TFieldsDataArray single{display("NO", "N", 0, false)};
    query.SetFieldsData(single);
    query.OpenQuery();
    EXPECT_TRUE(query.FieldByName("ID")->Visible());
    EXPECT_TRUE(query.FieldByName("NO")->Visible());
    query.CloseQuery();
    TFieldsDataArray fields{display("NAME", "C", -1, false), display("NO", "N", 5, true)};
    query.SetFieldsData(fields);
    query.OpenQuery();
    EXPECT_TRUE(query.FieldByName("NAME")->Visible());
    EXPECT_EQ(query.FieldByName("NAME")->DisplayWidth(), 0);
    EXPECT_EQ(query.FieldByName("NO")->DisplayWidth(), 5);
}

TEST_F(ZWQueryTest, StoredLayoutWidthsAndHiddenColumns)
{
    TFieldsDataArray fields{display("ID", "C", 0, true), display("NAME", "C", 0, true),
                            display("NO", "N", 0, true, "@Sum"), display("DAY", "D", 0, true)};
    query.SetFieldsData(fields);
    FakeGrid grid;
    grid.layout.LayoutNames = {"ID", "NAME", "NO"};
    // Stored widths are scaled by 0.16: 10 gives 1.6, rounded to 2. At 9 a column counts as hidden
    // and its width becomes 0, where scaling alone would give 1.44.
    grid.layout.LayoutWidths = {"10", "9", "9"};
    query.DBNGride = &grid;
    query.OpenQuery();
    // The results are read from the caller's own array, which the query changes while opening.
    EXPECT_EQ(fields[0].DisplayWidth, 2);
    EXPECT_TRUE(fields[0].Visible);
    EXPECT_EQ(fields[1].DisplayWidth, 0);
    EXPECT_FALSE(fields[1].Visible);
    EXPECT_EQ(fields[2].DisplayWidth, 0);
    EXPECT_TRUE(fields[2].Visible); // a summed column stays
    EXPECT_FALSE(fields[3].Visible); // not in the stored layout
    // NAME alone leaves the stored layout. NO is just as narrow but has a footer sum, so it is
    // kept.
    EXPECT_EQ(grid.deletedFields, QStringList{"NAME"});
    EXPECT_EQ(grid.applyCount, 1);
    query.CloseQuery();
    EXPECT_FALSE(grid.LayoutApplied());
}

TEST_F(ZWQueryTest, LayoutThatCannotBeLoadedLeavesTheControlsWorking)
{
    TFieldsDataArray fields{display("ID", "C", 0, true), display("NO", "N", 0, true)};
    query.SetFieldsData(fields);
    FakeGrid grid;
    // Fails in the middle of opening, where the query has its controls disabled. They have to be
    // enabled again on the way out, or the form's controls would stop following the data.
    grid.load = [] { throw db::Error(db::InvalidSql, "layout"); };
    query.DBNGride = &grid;
    EXPECT_THROW(query.OpenQuery(), db::Error);
    EXPECT_FALSE(query.ControlsDisabled());
    grid.load = {};
    // Opens again after the failed attempt without a CloseQuery in between, so the failure must
    // not leave the query in a state that blocks this.
    query.OpenQuery();
    EXPECT_FALSE(query.ControlsDisabled());
}

TEST_F(ZWQueryTest, StoredColumnOrderPlacesTheFields)
{
    TFieldsDataArray fields{display("ID", "C", 0, true), display("NO", "N", 0, true)};
    query.SetFieldsData(fields);
    FakeGrid grid;
    grid.saveOrder = true;
    grid.layout.LayoutNames = {"NO", "ID"};
    grid.layout.LayoutWidths = {"80", "90"};
    // Positions are compared as numbers: 9 comes before 10, which moves ID to the front. Compared
    // as text, "10" would sort first and nothing would move. Names and widths have to be moved
    // together, or ID would receive NO's width of 80.
    grid.layout.LayoutOrders = {"10", "9"};
    query.DBNGride = &grid;
    query.OpenQuery();
    EXPECT_EQ(grid.layout.LayoutNames, (QStringList{"ID", "NO"}));
    EXPECT_EQ(grid.layout.LayoutWidths, (QStringList{"90", "80"}));
    EXPECT_EQ(query.FieldByName("ID")->Index(), 0);
    EXPECT_EQ(query.FieldByName("NO")->Index(), 1);
    EXPECT_EQ(fields[1].DisplayWidth, 13); // 80 × 0.16
}

// Editing disables a bound grid so the user cannot leave the row, and ending the edit enables it
// again. A grid with tag 1 is exempt, and a silent edit disables neither.
TEST_F(ZWQueryTest, GridsDisabledWhileEditingUnlessTagOne)
{
    FakeGrid list, data;
    data.tag = 1;
    query.DBNGride = &list;
    query.DBGride = &data;
    query.OpenQuery();
    query.EditRow();
    EXPECT_FALSE(list.widget.isEnabled());
    EXPECT_TRUE(data.widget.isEnabled());
    query.CancelRow();
    EXPECT_TRUE(list.widget.isEnabled());
    query.SilentMode = true;
    query.EditRow();
    EXPECT_TRUE(list.widget.isEnabled());
    query.PostRow();
}

TEST_F(ZWQueryTest, FootersIncludeTheSavedRowAndTheGridStaysOnIt)
{
    FakeGrid grid;
    grid.sumsActive = true;
    double sum = 0;
    // Walks through all rows as a real footer calculation does, which moves the query's current
    // row. The query has to return to the saved row afterwards.
    grid.recalc = [&] {
        sum = 0;
        for (query.First(); !query.Eof(); query.Next())
            sum += query.FieldByName("NO")->AsFloat();
    };
    int scrolls = 0;
    query.AfterScroll = [&](db::DataSet&) { ++scrolls; };
    query.DBNGride = &grid;
    query.OpenQuery();
    query.AppendRow();
    query.FieldByName("ID")->SetAsString("A0");
    query.FieldByName("NAME")->SetAsString("n");
    query.FieldByName("NO")->SetAsInteger(40);
    // Taken after the append, so the comparison covers just the post. Walking the rows for the
    // footers must not reach the form as scroll events.
    const int before = scrolls;
    query.PostRow();
    // 1 + 2 + 40: the footers are calculated once the new row is part of the data.
    EXPECT_EQ(sum, 43);
    EXPECT_EQ(query.FieldByName("ID")->AsString(), "A0");
    EXPECT_EQ(scrolls, before);
}

TEST_F(ZWQueryTest, LinkedDataSetFollowsTheCurrentRow)
{
    db::DataSet lines(&form);
    query.LinkedDataSet = &lines;
    // An entry holds the field of this query, the column of the linked table and the type. The
    // value comes from the current row.
    query.LinkEntries[0] = {"ID", "ID", "C"};
    query.LinkEntries[1] = {"NO", "", "N"}; // without a column: no condition
    // The head ends in WHERE and the conditions are appended to it. The skipped second entry must
    // leave no stray AND behind, which the exact SQL compared below confirms, along with the
    // quotes around the text value.
    query.LinkedHead = "SELECT * FROM ZQ_DETAIL WHERE ";
    query.LinkedEnabled = true;
    query.OpenQuery();
    EXPECT_EQ(lines.RecordCount(), 2);
    query.Next();
    EXPECT_EQ(lines.RecordCount(), 1);
    EXPECT_EQ(lines.SQL().join(' '), "SELECT * FROM ZQ_DETAIL WHERE ID='A2'");
    // A new row has no lines; cancelling it returns to A2 and to A2's lines.
    query.AppendRow();
    EXPECT_EQ(lines.RecordCount(), 0);
    query.CancelRow();
    EXPECT_EQ(query.FieldByName("ID")->AsString(), "A2");
    EXPECT_EQ(lines.RecordCount(), 1);
}

} // namespace
