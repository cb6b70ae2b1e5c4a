// Data sets: fetching and field types, states and the order of events, silent aborts,
// navigation, live writes, cached updates, lookups, values, bookmarks and Locate.
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/GbkCodec.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateSql.h"

#include "support/ScratchDatabase.h"
#include "support/TestFiles.h"

namespace {

// Googletest constructs a new fixture object for every test, so each one starts with its own
// scratch database and the rows inserted by SetUp. Within one test, though, the cases of a table
// share that database: what an earlier case writes through a live set is there for the later ones.
class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected counts and names below rest on these rows. P3 is the odd one: BORN and
        // SCORE are NULL, and its class C9 has no row in CLASS, so joins and lookups find nothing
        // for it. NOTE and PHOTO are left out of the insert and start as NULL in all three rows.
        database.exec("CREATE TABLE PERSON (ID VARCHAR(10) COLLATE GBK PRIMARY KEY, NAME VARCHAR(30) COLLATE GBK,"
                      " BORN DATE, SCORE REAL, AGE INTEGER, CLASS_ID VARCHAR(4) COLLATE GBK, NOTE TEXT, PHOTO BLOB);"
                      "CREATE TABLE CLASS (CLASS_ID VARCHAR(4) COLLATE GBK PRIMARY KEY, CLASS_NAME VARCHAR(20) COLLATE GBK);"
                      "INSERT INTO PERSON (ID, NAME, BORN, SCORE, AGE, CLASS_ID) VALUES"
                      " ('P1', '张三', '2010-03-04', 81.5, 14, 'C1'), ('P2', '李四', '2011-05-06', 90, 13, 'C2'),"
                      " ('P3', 'Wang', NULL, NULL, 12, 'C9');"
                      "INSERT INTO CLASS VALUES ('C1', '一班'), ('C2', '二班')");
    }

    // Returns the set still closed, so a caller can add fields, handlers or an update object
    // before opening it. With live true, a posted change goes straight to the table if the query
    // allows it; sets written through update statements pass false.
    std::unique_ptr<db::DataSet> query(const QString& sql, bool live = true)
    {
        auto set = std::make_unique<db::DataSet>();
        set->SQL() << sql;
        set->SetRequestLive(live);
        return set;
    }

    // The result of a scalar query, as text ("NULL" for NULL).
    QString scalar(const QString& sql)
    {
        // Reads through a statement of its own on the fixture's connection, past any data set. It
        // therefore shows what the table holds at that moment, uncommitted writes of this
        // connection included, and nothing that is still waiting in a set's cache or open edit.
        db::Statement s(database, sql);
        if (!s.step())
            return "no row";
        // Looks at the first column of the first row alone. NULL and a missing row give different
        // texts, so an expectation of "NULL" fails when the row itself is gone.
        return s.isNull(0) ? QString("NULL") : s.text(0);
    }

    test::ScratchDatabase scratch;
    // Bound to a member of scratch, so scratch has to be declared first: members are initialised
    // in the order of their declaration.
    db::Database& database = scratch.database();
};

// ---- fetching

TEST_F(DataSetTest, FieldTypesAndSizesComeFromDeclaredTypesOrValues)
{
    // P.* brings the columns with a declared type; the three expressions have none, so their types
    // must come from the values. In the first row SCORE * 2 is 163.0, a float, and NAME || '!' is
    // a text. COUNT(*) OVER () repeats the row count 3 in each row.
    auto set = query("SELECT P.*, COUNT(*) OVER () AS N, SCORE * 2 AS DOUBLED, NAME || '!' AS SHOUT FROM PERSON P", false);
    set->Open();
    const struct {
        const char* field;
        db::FieldType type;
        // The declared length for a VARCHAR column, as in 10 for ID, and 0 for the other types.
        // SHOUT is a string too, but as an expression it has no declared length and also gives 0.
        int size;
    } cases[] = {
        {"ID", db::FieldType::String, 10},   {"NAME", db::FieldType::String, 30}, {"BORN", db::FieldType::Date, 0},
        {"SCORE", db::FieldType::Float, 0},  {"AGE", db::FieldType::Integer, 0},  {"NOTE", db::FieldType::Memo, 0},
        {"PHOTO", db::FieldType::Blob, 0},   {"N", db::FieldType::Integer, 0},    {"DOUBLED", db::FieldType::Float, 0},
        {"SHOUT", db::FieldType::String, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const db::Field* f = set->FieldByName(c.field);
        EXPECT_EQ(f->DataType(), c.type);
        EXPECT_EQ(f->Size(), c.size);
    }
    EXPECT_EQ(set->RecordCount(), 3);
    // Eight columns from P.* and three expressions; the table of cases leaves out CLASS_ID.
    EXPECT_EQ(set->FieldCount(), 11);
    EXPECT_EQ(set->Fields(0)->FieldName(), "ID");
    EXPECT_THROW(set->FieldByName("MISSING"), db::Error);
    // FindField answers an unknown name with null, where FieldByName throws. Both must return the
    // same object for one column, and the case of the letters plays no part.
    EXPECT_EQ(set->FindField("missing"), nullptr);
    EXPECT_EQ(set->FindField("name"), set->FieldByName("NAME"));
}

// A result far larger than a few mebibytes (its memory comes from huge-page slabs), with a
// text longer than a text chunk, an edit, and every cell read back.
TEST_F(DataSetTest, LargeResultKeepsEveryValue)
{
    constexpr int rows = 20000;
    // The character takes three bytes in UTF-8, so the text is 2,100,003 bytes long.
    const QString longText = QString(700000, QChar(u'字')) + "end"; // about 2 MiB of UTF-8
    // Each ordinary text is 300 zero-padded digits, a space and two three-byte characters, 307
    // bytes, so 20000 rows come to about 6 MB. For row 777, hex(zeroblob(700000)) gives 1,400,000
    // zeros, and replacing each pair by one character yields the 700000 characters of longText.
    database.exec(QStringLiteral("CREATE TABLE BIG (I INTEGER, T TEXT, R REAL);"
                                 "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 20000)"
                                 " INSERT INTO BIG SELECT I, printf('%0300d 学校', I), I * 0.5 FROM N;"
                                 "UPDATE BIG SET T = replace(hex(zeroblob(700000)), '00', '字') || 'end' WHERE I = 777"));
    auto set = query("SELECT * FROM BIG ORDER BY I");
    set->Open();
    // Opening leaves the set on its first row, so the edit lands on I = 1, which the loop below
    // expects as "edited".
    set->Edit();
    set->FieldByName("T")->SetAsString("edited");
    set->Post();
    int i = 0;
    for (set->First(); !set->Eof(); set->Next()) {
        ++i;
        const QString expected = i == 1 ? QString("edited") : i == 777 ? longText : QString("%1 学校").arg(i, 300, 10, QChar('0'));
        // FAIL leaves the test at the first wrong row, so a broken result does not report
        // thousands of them. Comparing floats with != is sound here, because half of a small
        // integer is exact in binary.
        if (set->FieldByName("I")->AsInteger() != i || set->FieldByName("T")->AsString() != expected
            || set->FieldByName("R")->AsFloat() != i * 0.5)
            FAIL() << "row " << i;
    }
    EXPECT_EQ(i, rows);
}

TEST_F(DataSetTest, ParametersAreBoundOnlyWithParameterChecking)
{
    // The second colon name sits inside a quoted text and must not be taken for a parameter, which
    // leaves a count of one.
    auto set = query("SELECT ID FROM PERSON WHERE CLASS_ID = :CLASS AND NAME <> ':NOT_A_PARAM'");
    ASSERT_EQ(set->Params().Count(), 1);
    set->ParamByName("class").SetAsString("C2");
    set->Open();
    EXPECT_EQ(set->RecordCount(), 1);
    EXPECT_EQ(set->FieldByName("ID")->AsString(), "P2");
    EXPECT_THROW(set->ParamByName("NOPE"), db::Error);
    set->Close();
    // Changing the text keeps the values of the parameters it still names.
    set->SQL().last() += " OR ID = :ID";
    // The text now reads "... AND ... OR ID = :ID", and AND binds tighter than OR. With CLASS
    // still at C2 and ID set to P3 the result is P2 by its class and P3 by its ID, two rows.
    set->ParamByName("ID").SetAsString("P3");
    EXPECT_EQ(set->ParamByName("CLASS").AsString(), "C2");
    set->Open();
    EXPECT_EQ(set->RecordCount(), 2);

    auto unchecked = query("SELECT ID FROM PERSON WHERE CLASS_ID = :CLASS");
    // The text was set before checking is switched off, so the parameter list has to be emptied by
    // the switch. The statement still contains :CLASS, which SQLite treats as NULL when nothing is
    // bound; a comparison with NULL is not true for any row, hence an empty result and no error.
    unchecked->SetParamCheck(false);
    EXPECT_EQ(unchecked->Params().Count(), 0);
    unchecked->Open();
    EXPECT_EQ(unchecked->RecordCount(), 0);
}

TEST_F(DataSetTest, ConnectionClosesEveryOpenDataSetAndReopensLazily)
{
    auto a = query("SELECT * FROM PERSON");
    auto b = query("SELECT * FROM CLASS");
    a->Open();
    b->Open();
    EXPECT_EQ(database.openDataSetCount(), 2);
    // Closing the connection has to close the sets that read through it, since both become
    // inactive without a call of their own.
    database.close();
    EXPECT_FALSE(a->Active());
    EXPECT_FALSE(b->Active());
    // No one reopens the database here: Open on the set does it, and the three rows are read from
    // the same database again.
    a->Open();
    EXPECT_TRUE(database.isOpen());
    EXPECT_EQ(a->RecordCount(), 3);
}

// ---- states and events

// Records the events and the state changes (through a data source) in the order they happen.
struct Recorder {
    // The handlers capture this and write to log, so the recorder must stay at its address while
    // the set can raise events; it cannot be copied or moved along with its hooks.
    explicit Recorder(db::DataSet& set)
    {
        using E = db::DataSet::Event db::DataSet::*;
        // Pointers to members let one loop install a handler for each event and tie it to the name
        // that goes into the log. A new event needs a line here before an expected list can
        // mention it.
        const std::pair<E, const char*> hooks[] = {
            {&db::DataSet::BeforeInsert, "BeforeInsert"}, {&db::DataSet::AfterInsert, "AfterInsert"},
            {&db::DataSet::OnNewRecord, "OnNewRecord"},   {&db::DataSet::BeforeEdit, "BeforeEdit"},
            {&db::DataSet::AfterEdit, "AfterEdit"},       {&db::DataSet::BeforePost, "BeforePost"},
            {&db::DataSet::AfterPost, "AfterPost"},       {&db::DataSet::BeforeCancel, "BeforeCancel"},
            {&db::DataSet::AfterCancel, "AfterCancel"},   {&db::DataSet::BeforeDelete, "BeforeDelete"},
            {&db::DataSet::AfterDelete, "AfterDelete"},   {&db::DataSet::AfterOpen, "AfterOpen"},
            {&db::DataSet::AfterClose, "AfterClose"},     {&db::DataSet::BeforeScroll, "BeforeScroll"},
            {&db::DataSet::AfterScroll, "AfterScroll"},
        };
        for (const auto& [member, name] : hooks)
            set.*member = [this, name = QString(name)](db::DataSet&) { log << name; };
        // Attached before OnStateChange is assigned, so anything the attaching itself might raise
        // does not reach the log.
        source.SetDataSet(&set);
        // State changes go into the same list as the events, which is what makes their order
        // relative to them visible. The state is read at the moment of the notice, so the entry
        // holds the new state.
        source.OnStateChange = [this, &set] { log << "State" + QString::number(int(set.State())); };
    }
    // Hands the log over and leaves an empty one, so the next call returns just what happened
    // since.
    QStringList take() { return std::exchange(log, {}); }
    QStringList log;
    db::DataSource source;
};

// Built in the same way as the recorder's entries, so the expected lists follow the enum if its
// numbers change.
const QString Browse = "State" + QString::number(int(db::DataSetState::Browse));
const QString Editing = "State" + QString::number(int(db::DataSetState::Edit));
const QString Inserting = "State" + QString::number(int(db::DataSetState::Insert));
const QString Closed = "State" + QString::number(int(db::DataSetState::Inactive));

TEST_F(DataSetTest, OperationsRaiseEventsInTheFrameworksOrder)
{
    // Cancelling an insert scrolls, because the set goes from the new row back to an earlier one;
    // cancelling an edit stays on its row and raises no scroll events. Leaving a row by navigation
    // first finishes it: a changed row is posted, an unchanged one cancelled, and the scroll
    // follows after that.
    const struct {
        const char* name;
        std::function<void(db::DataSet&)> action;
        QStringList expected;
    } cases[] = {
        {"open", [](db::DataSet&) {}, {Browse, "AfterOpen", "AfterScroll"}},
        {"append", [](db::DataSet& s) { s.Append(); },
         {"BeforeInsert", "BeforeScroll", Inserting, "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"post", [](db::DataSet& s) { s.Append(); s.FieldByName("ID")->SetAsString("P9"); s.Post(); },
         {"BeforeInsert", "BeforeScroll", Inserting, "OnNewRecord", "AfterInsert", "AfterScroll", "BeforePost", Browse, "AfterPost"}},
        {"edit and cancel", [](db::DataSet& s) { s.Edit(); s.Cancel(); },
         {"BeforeEdit", Editing, "AfterEdit", "BeforeCancel", Browse, "AfterCancel"}},
        {"insert and cancel returns to a row", [](db::DataSet& s) { s.Insert(); s.Cancel(); },
         {"BeforeInsert", "BeforeScroll", Inserting, "OnNewRecord", "AfterInsert", "AfterScroll", "BeforeCancel",
          "BeforeScroll", Browse, "AfterCancel", "AfterScroll"}},
        {"delete while inserting cancels", [](db::DataSet& s) { s.Append(); s.Delete(); },
         {"BeforeInsert", "BeforeScroll", Inserting, "OnNewRecord", "AfterInsert", "AfterScroll", "BeforeCancel",
          "BeforeScroll", Browse, "AfterCancel", "AfterScroll"}},
        {"delete", [](db::DataSet& s) { s.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"navigation posts a changed row", [](db::DataSet& s) { s.Edit(); s.FieldByName("AGE")->SetAsInteger(15); s.Next(); },
         {"BeforeEdit", Editing, "AfterEdit", "BeforePost", Browse, "AfterPost", "BeforeScroll", "AfterScroll"}},
        {"navigation cancels an unchanged row", [](db::DataSet& s) { s.Edit(); s.Last(); },
         {"BeforeEdit", Editing, "AfterEdit", "BeforeCancel", Browse, "AfterCancel", "BeforeScroll", "AfterScroll"}},
        {"close", [](db::DataSet& s) { s.Close(); }, {Closed, "AfterClose"}},
    };
    // The cases run in order on one table, and those that post or delete change it: "post" leaves
    // a P9 and "delete" removes the first row. The expected lists therefore must not depend on
    // which rows or how many are there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = query("SELECT * FROM PERSON");
        Recorder recorder(*set);
        set->Open();
        // Opening has already logged its own events. The case named "open" wants exactly these,
        // and the others drop them so that their lists start with the action; the case's name is
        // what decides.
        if (QString(c.name) != "open")
            recorder.take();
        c.action(*set);
        EXPECT_EQ(recorder.take(), c.expected);
    }
}

TEST_F(DataSetTest, NewRecordDefaultsDoNotCountAsAChange)
{
    auto set = query("SELECT * FROM PERSON");
    // Runs inside Append and sets the field by the same call a user's input takes, yet the row
    // must still count as unmodified afterwards.
    set->OnNewRecord = [](db::DataSet& s) { s.FieldByName("CLASS_ID")->SetAsString("C1"); };
    set->Open();
    set->Append();
    EXPECT_EQ(set->FieldByName("CLASS_ID")->AsString(), "C1");
    EXPECT_FALSE(set->Modified());
    // Navigation posts a modified row and cancels an unmodified one. If the default had counted as
    // a change, this would have written a row with a class and no ID.
    set->First(); // leaving the untouched row drops it
    EXPECT_EQ(set->RecordCount(), 3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PERSON"), "3");
    // A failing new-record handler leaves no row behind.
    set->OnNewRecord = [](db::DataSet&) { db::abort(); };
    // The exception passes out of Append to the caller, but only after the half-made row is
    // removed and the set is back in Browse.
    EXPECT_THROW(set->Append(), db::Abort);
    EXPECT_EQ(set->State(), db::DataSetState::Browse);
    EXPECT_EQ(set->RecordCount(), 3);
}

TEST_F(DataSetTest, SilentAbortInABeforeHandlerLeavesTheDataSetAsItWas)
{
    const struct {
        const char* name;
        // The one handler that aborts in this case, as a pointer to member so that the loop can
        // install it by name.
        db::DataSet::Event db::DataSet::*handler;
        std::function<void(db::DataSet&)> prepare, action;
        db::DataSetState state;
        // The count in the set, not in the table: an appended row counts before it is posted, so
        // an aborted post of an insert shows 4 while the table still has 3.
        int rows;
        // The NAME of the current row after the abort. For the two posts it is the unsaved input,
        // which must survive; for the others it is the first row's stored name.
        QString name2;
    } cases[] = {
        {"post of an edit", &db::DataSet::BeforePost,
         [](db::DataSet& s) { s.Edit(); s.FieldByName("NAME")->SetAsString("改名"); }, [](db::DataSet& s) { s.Post(); },
         db::DataSetState::Edit, 3, "改名"},
        {"post of an insert", &db::DataSet::BeforePost,
         [](db::DataSet& s) { s.Append(); s.FieldByName("ID")->SetAsString("P9"); s.FieldByName("NAME")->SetAsString("新"); },
         [](db::DataSet& s) { s.Post(); }, db::DataSetState::Insert, 4, "新"},
        {"delete", &db::DataSet::BeforeDelete, [](db::DataSet&) {}, [](db::DataSet& s) { s.Delete(); },
         db::DataSetState::Browse, 3, "张三"},
        {"insert", &db::DataSet::BeforeInsert, [](db::DataSet&) {}, [](db::DataSet& s) { s.Append(); },
         db::DataSetState::Browse, 3, "张三"},
        {"edit", &db::DataSet::BeforeEdit, [](db::DataSet&) {}, [](db::DataSet& s) { s.Edit(); },
         db::DataSetState::Browse, 3, "张三"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = query("SELECT * FROM PERSON ORDER BY ID");
        set->Open();
        // Runs before the handler is installed, so the edit or append that leads up to the action
        // goes through undisturbed.
        c.prepare(*set);
        (*set).*c.handler = [](db::DataSet&) { db::abort(); };
        EXPECT_THROW(c.action(*set), db::Abort);
        EXPECT_EQ(set->State(), c.state);
        EXPECT_EQ(set->RecordCount(), c.rows);
        EXPECT_EQ(set->FieldByName("NAME")->AsString(), c.name2);
        // The abort comes before anything is written, so the table must be unchanged after every
        // case, whatever the set still holds in its open edit.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM PERSON"), "3");
        EXPECT_EQ(scalar("SELECT NAME FROM PERSON WHERE ID = 'P1'"), "张三");
    }
}

// ---- navigation

TEST_F(DataSetTest, BofAndEofFollowTheFrameworksRules)
{
    const struct {
        const char* name;
        const char* sql;
        std::function<void(db::DataSet&)> moves;
        // The flags tell that a move ran against an end, not that the row is the first or last.
        // Two Next calls from row 1 reach row 3 with Eof still false; MoveBy(5) stops at row 3
        // too, but sets Eof. Open and First set Bof and Last sets Eof directly, and a successful
        // step back from the end clears it.
        bool bof, eof;
        // Counts from 1; an empty result gives 0, with both flags set.
        int recNo;
    } cases[] = {
        {"opened", "SELECT * FROM PERSON ORDER BY ID", [](db::DataSet&) {}, true, false, 1},
        {"last", "SELECT * FROM PERSON ORDER BY ID", [](db::DataSet& s) { s.Last(); }, false, true, 3},
        {"next onto the last row", "SELECT * FROM PERSON ORDER BY ID", [](db::DataSet& s) { s.Next(); s.Next(); }, false, false, 3},
        {"next past the end", "SELECT * FROM PERSON ORDER BY ID", [](db::DataSet& s) { s.MoveBy(5); }, false, true, 3},
        {"prior after last", "SELECT * FROM PERSON ORDER BY ID", [](db::DataSet& s) { s.Last(); s.Prior(); }, false, false, 2},
        {"prior before the start", "SELECT * FROM PERSON ORDER BY ID", [](db::DataSet& s) { s.Next(); s.Prior(); s.Prior(); }, true, false, 1},
        {"first after last", "SELECT * FROM PERSON ORDER BY ID", [](db::DataSet& s) { s.Last(); s.First(); }, true, false, 1},
        {"empty", "SELECT * FROM PERSON WHERE 0", [](db::DataSet& s) { s.Next(); s.Last(); }, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = query(c.sql);
        set->Open();
        c.moves(*set);
        EXPECT_EQ(set->Bof(), c.bof);
        EXPECT_EQ(set->Eof(), c.eof);
        EXPECT_EQ(set->RecNo(), c.recNo);
    }
}

TEST_F(DataSetTest, WalkingToEofAndDeletingEveryRowEnd)
{
    auto set = query("SELECT * FROM PERSON ORDER BY ID");
    set->Open();
    QStringList ids;
    for (set->First(); !set->Eof(); set->Next())
        ids << set->FieldByName("ID")->AsString();
    EXPECT_EQ(ids, QStringList({"P1", "P2", "P3"}));
    set->Last();
    set->Delete();
    // Deleting the last row leaves Eof set although two rows remain, so a loop that deletes until
    // Eof would stop here. The loop below asks IsEmpty for that reason.
    EXPECT_TRUE(set->Eof());
    while (!set->IsEmpty())
        set->Delete();
    EXPECT_TRUE(set->Bof() && set->Eof());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PERSON"), "0");
    // With no row left to delete this is an error and not a silent no-op.
    EXPECT_THROW(set->Delete(), db::Error);
}

TEST_F(DataSetTest, BookmarksReturnToTheirRowUntilItGoes)
{
    auto set = query("SELECT * FROM PERSON ORDER BY ID");
    set->Open();
    set->Next();
    // Taken on P2. The mark belongs to the row and not to its position, so the append and the
    // moves that follow do not disturb it.
    db::Bookmark mark = set->GetBookmark();
    set->First();
    set->Append();
    set->FieldByName("ID")->SetAsString("P0");
    set->Post();
    set->GotoBookmark(mark);
    EXPECT_EQ(set->FieldByName("ID")->AsString(), "P2");
    EXPECT_TRUE(set->BookmarkValid(mark));
    // The set stands on P2 after the jump, so this removes the marked row. The mark then counts as
    // invalid, and going to it throws where a null mark is ignored.
    set->Delete();
    EXPECT_FALSE(set->BookmarkValid(mark));
    EXPECT_THROW(set->GotoBookmark(mark), db::Error);
    // Takes the variable by reference and resets it to null.
    set->FreeBookmark(mark);
    EXPECT_TRUE(mark.isNull());
    set->Last();
    EXPECT_NO_THROW(set->GotoBookmark(mark)); // a released mark goes nowhere
    EXPECT_EQ(set->RecNo(), set->RecordCount());
    // The comma operator moves to the first row before the mark is taken.
    db::Bookmark first = (set->First(), set->GetBookmark());
    set->Close();
    set->Open();
    // Closing ends the life of a mark even though the same row is read again by the second Open.
    EXPECT_FALSE(set->BookmarkValid(first));
}

TEST_F(DataSetTest, LocateFindsTheFirstMatchingRow)
{
    auto set = query("SELECT * FROM PERSON ORDER BY ID");
    set->Open();
    const struct {
        const char* fields;
        // One value, or a list with one entry for each name in fields. Values are converted to the
        // field's type before comparing, so the text "12" finds AGE 12; one that cannot be
        // converted matches nothing and raises no error. An empty variant looks for NULL, which P3
        // has in SCORE.
        QVariant values;
        db::LocateOptions options;
        const char* found; // nullptr: not found, the row stays
    } cases[] = {
        {"NAME", "李四", {}, "P2"},
        {"name", "wang", {}, nullptr},
        {"NAME", "wang", db::LocateOption::CaseInsensitive, "P3"},
        {"NAME", "Wa", db::LocateOption::PartialKey, "P3"},
        {"AGE", 13, {}, "P2"},
        {"AGE", "12", {}, "P3"},
        {"SCORE", 90.0, {}, "P2"},
        {"BORN", QDate(2010, 3, 4), {}, "P1"},
        {"AGE", "not a number", {}, nullptr},
        {"CLASS_ID;AGE", QVariantList{"C2", 13}, {}, "P2"},
        {"CLASS_ID;AGE", QVariantList{"C2", 14}, {}, nullptr},
        {"SCORE", QVariant(), {}, "P3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields + (" = " + c.values.toString()).toStdString());
        // Each search starts from the last row, P3. A match in an earlier row shows that the
        // search covers the set from its start, and after a failed search the set must still be on
        // P3.
        set->Last();
        EXPECT_EQ(set->Locate(c.fields, c.values, c.options), c.found != nullptr);
        EXPECT_EQ(set->FieldByName("ID")->AsString(), c.found ? c.found : "P3");
    }
    // One result name gives a plain value, several give a list in the order of the names.
    EXPECT_EQ(set->Lookup("CLASS_ID", "C1", "NAME").toString(), "张三");
    EXPECT_EQ(set->Lookup("CLASS_ID", "C1", "NAME;AGE").toList(), QVariantList({"张三", 14}));
    EXPECT_EQ(set->Lookup("NOTE", QVariant(), "ID").toString(), "P1"); // the first of several matches
}

// ---- values

TEST_F(DataSetTest, ValuesAreConvertedTheEnginesWay)
{
    auto set = query("SELECT * FROM PERSON ORDER BY ID");
    set->Open();
    set->Edit();
    // All values go one after another into the same open edit of P1. Dates come back with
    // two-digit months and days, an empty text becomes NULL in any of these types, while two
    // spaces stay a text. For the integer, the number 7.6 is rounded to 8, but the text "4.5" is
    // refused.
    const struct {
        const char* field;
        QVariant value;
        const char* text; // nullptr: refused with db::Error
        bool null;
    } cases[] = {
        {"NAME", "", "", true},
        {"NAME", "  ", "  ", false},
        {"BORN", "2024-5-6", "2024-05-06", false},
        {"BORN", "2024/05/06", "2024-05-06", false},
        {"BORN", QDate(2023, 12, 31), "2023-12-31", false},
        {"BORN", "", "", true},
        {"BORN", "2024-13-01", nullptr, false},
        {"BORN", "会计凭证2024年第1册", nullptr, false},
        {"SCORE", "12.50", "12.5", false},
        {"SCORE", 3, "3", false},
        {"SCORE", "abc", nullptr, false},
        {"SCORE", "12abc", nullptr, false},
        {"SCORE", "inf", nullptr, false},
        {"SCORE", "nan", nullptr, false},
        {"AGE", " 42 ", "42", false},
        {"AGE", 7.6, "8", false},
        {"AGE", "4.5", nullptr, false},
        {"NOTE", "", "", true},
    };
    // With a caption unlike the field name, the check of the message below can tell which of the
    // two it begins with.
    set->FieldByName("BORN")->SetDisplayLabel("出生日期");
    set->FieldByName("SCORE")->SetDisplayLabel("分数");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.value.toString().toStdString());
        db::Field* f = set->FieldByName(c.field);
        if (!c.text) {
            // Refused in the user's words: the field's caption, the value and the form it takes.
            try {
                f->SetAsVariant(c.value);
                // Reached only if the value was taken. It records the failure without throwing, so
                // the remaining cases still run.
                ADD_FAILURE() << "accepted";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.code(), db::InvalidValue);
                EXPECT_TRUE(e.message().startsWith(f->DisplayLabel())) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(c.value.toString())) << e.message().toStdString();
            }
            continue;
        }
        f->SetAsVariant(c.value);
        EXPECT_EQ(f->AsString(), c.text);
        EXPECT_EQ(f->IsNull(), c.null);
    }
    // The cases leave two spaces in NAME, so it is emptied once more before the post. What counts
    // next is that the table receives NULL and not an empty text.
    set->FieldByName("NAME")->SetAsString("");
    set->FieldByName("BORN")->SetAsString("");
    set->Post();
    EXPECT_EQ(scalar("SELECT NAME FROM PERSON WHERE ID = 'P1'"), "NULL");
    EXPECT_EQ(scalar("SELECT BORN FROM PERSON WHERE ID = 'P1'"), "NULL");
    set->Close();
    // An empty text stored by other means reads as NULL too.
    database.exec("UPDATE PERSON SET NAME = '' WHERE ID = 'P2'");
    set->Open();
    // Opening starts at P1; one step leads to P2, whose name was just emptied in the table.
    set->Next();
    EXPECT_TRUE(set->FieldByName("NAME")->IsNull());
    EXPECT_EQ(set->FieldByName("AGE")->AsInteger(), 13);
    EXPECT_EQ(set->FieldByName("BORN")->AsDateTime().date(), QDate(2011, 5, 6));
    EXPECT_DOUBLE_EQ(set->FieldByName("SCORE")->AsFloat(), 90);
    EXPECT_THROW(set->FieldByName("AGE")->SetAsInteger(1), db::Error); // not editing
}

TEST_F(DataSetTest, TextLongerThanTheColumnIsCutAtACharacterBoundary)
{
    auto set = query("SELECT * FROM PERSON");
    set->Open();
    set->Edit();
    // Eight characters three times are 24, cut to 20. Each takes two bytes in GBK, 40 bytes in all
    // for a column of 30, so 15 characters fit and the sixteenth would make it 32.
    const QString text = QString("学校档案管理系统").repeated(3).left(20);
    set->FieldByName("NAME")->SetAsString(text);
    const QString stored = set->FieldByName("NAME")->AsString();
    EXPECT_LE(db::gbk::byteLength(stored), 30);
    EXPECT_TRUE(text.startsWith(stored));
    EXPECT_GT(db::gbk::byteLength(text.left(stored.size() + 1)), 30); // nothing more would fit
    // The length is counted in GBK bytes, so plain ASCII gets the full ten characters.
    set->FieldByName("ID")->SetAsString("X12345678901"); // 12 ASCII bytes into 10
    EXPECT_EQ(set->FieldByName("ID")->AsString(), "X123456789");
}

TEST_F(DataSetTest, DisplayTextAppliesTheDisplayFormat)
{
    // A # shows a digit only where there is one, so 0.5 becomes ".5", and a comma before the point
    // groups the thousands wherever it stands. Semicolons part the forms for positive, negative
    // and zero. The double nearest 2.005 lies slightly below it, so "2.01" needs rounding by the
    // decimal digits; an empty picture likewise gives 0.3 for 0.1 + 0.2.
    const struct {
        const char* picture;
        double value;
        const char* text;
    } cases[] = {
        {"0.########", 12.5, "12.5"},  {"0.########", 3, "3"},         {"0.########", 1.0 / 3, "0.33333333"},
        {"0.00", 2.005, "2.01"},       {"0.00", -1.5, "-1.50"},        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"0,.00", 1234.5, "1,234.50"}, {"#.##", 0.5, ".5"},            {"0;(0);zero", -7, "(7)"},
        {"0;(0);zero", 0, "zero"},     {"0.0\"分\"", 88, "88.0分"},    {"", 1e20, "1E20"},
        {"", 0.1 + 0.2, "0.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(db::formatFloat(c.picture, c.value), c.text);
    }
    auto set = query("SELECT * FROM PERSON ORDER BY ID");
    set->Open();
    set->FieldByName("SCORE")->SetDisplayFormat("0.00");
    set->FieldByName("BORN")->SetDisplayFormat("yyyy'年'mm'月'");
    EXPECT_EQ(set->FieldByName("SCORE")->DisplayText(), "81.50");
    // Text is the form for editing and leaves the picture aside, where DisplayText applies it.
    EXPECT_EQ(set->FieldByName("SCORE")->Text(), "81.5");
    EXPECT_EQ(set->FieldByName("BORN")->DisplayText(), "2010年03月");
    EXPECT_EQ(set->FieldByName("SCORE")->Alignment(), Qt::AlignRight);
}

TEST_F(DataSetTest, BlobFieldsLoadAndSaveFiles)
{
    auto set = query("SELECT * FROM PERSON");
    set->Open();
    // The length is passed because the bytes contain a zero, at which a constructor given only the
    // pointer would stop. Four bytes and the seven of " binary" make 11.
    const QByteArray picture("\xFF\xD8\x00\x01 binary", 11);
    const QString in = scratch.filePath("in.jpg");
    ASSERT_TRUE(test::writeFile(in, picture));
    set->Edit();
    set->FieldByName("PHOTO")->LoadFromFile(in);
    set->Post();
    // Closed and opened again so that the bytes compared below come from the table and not from
    // the edit.
    set->Close();
    set->Open();
    EXPECT_EQ(set->FieldByName("PHOTO")->AsBytes(), picture);
    EXPECT_EQ(set->FieldByName("PHOTO")->DisplayText(), "(BLOB)");
    set->FieldByName("PHOTO")->SaveToFile(scratch.filePath("out.jpg"));
    QFile out(scratch.filePath("out.jpg"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), picture);
    EXPECT_THROW(set->FieldByName("PHOTO")->LoadFromFile(scratch.filePath("missing")), db::Error);
}

// ---- fields

TEST_F(DataSetTest, DeclaredFieldsKeepTheirPlaceAndAttributesAcrossOpenings)
{
    auto set = query("SELECT ID, NAME, AGE FROM PERSON ORDER BY ID");
    // Makes the field objects from the query while the set is closed, so they can be arranged and
    // labelled before any row is read.
    set->CreateFields();
    ASSERT_EQ(set->FieldCount(), 3);
    db::Field* age = set->FieldByName("AGE");
    // Moves AGE in front of ID. Open must keep this order and this very object, which is why the
    // check below compares pointers.
    age->SetIndex(0);
    age->SetDisplayLabel("年龄");
    set->FieldByName("NAME")->SetVisible(false);
    set->Open();
    EXPECT_EQ(set->Fields(0), age);
    EXPECT_EQ(age->DisplayLabel(), "年龄");
    EXPECT_FALSE(set->FieldByName("NAME")->Visible());
    EXPECT_EQ(age->AsInteger(), 14);
    EXPECT_THROW(set->AddField("X", db::FieldType::String), db::Error);
    set->Close();
    // NAME is missing from the new text. Its field came from CreateFields and drops out without an
    // error, leaving two; AGE keeps its object and its first place although it is now the second
    // column.
    set->SQL() = QStringList{"SELECT ID, AGE FROM PERSON"};
    set->Open();
    EXPECT_EQ(set->FieldCount(), 2);
    EXPECT_EQ(set->Fields(0), age);
    set->Close();
    set->ClearFields();
    // A field added by hand is a demand on the query: without such a column Open throws and the
    // set stays closed.
    set->AddField("GONE", db::FieldType::String, 5);
    EXPECT_THROW(set->Open(), db::Error);
    EXPECT_FALSE(set->Active());
}

TEST_F(DataSetTest, LookupFieldFollowsItsKey)
{
    // Declared before the set that looks things up in it, so it is destroyed after it.
    auto classes = query("SELECT * FROM CLASS", false);
    classes->Open();
    auto set = query("SELECT * FROM PERSON ORDER BY ID");
    // The CLASS_ID of the person is searched in the CLASS_ID of classes, and the field shows the
    // CLASS_NAME found there. It is no column of the query and takes its place behind those that
    // are.
    db::Field* name = set->AddLookupField("CLASS_NAME", "CLASS_ID", classes.get(), "CLASS_ID", "CLASS_NAME", 20);
    set->Open();
    EXPECT_EQ(set->Fields(set->FieldCount() - 1), name);
    EXPECT_EQ(name->AsString(), "一班");
    set->Edit();
    // The lookup follows the value in the open edit; no post is needed, and Cancel brings the old
    // name back together with the old key.
    set->FieldByName("CLASS_ID")->SetAsString("C2");
    EXPECT_EQ(name->AsString(), "二班");
    set->Cancel();
    EXPECT_EQ(name->AsString(), "一班");
    set->Last();
    EXPECT_TRUE(name->IsNull()); // C9 is no class
    // An assigned name shows while its key has no row in the lookup data set.
    set->Edit();
    name->SetAsString("九班");
    EXPECT_EQ(name->AsString(), "九班");
    // A key that is found wins over the assigned name, so "九班" gives way to the name of C1.
    set->FieldByName("CLASS_ID")->SetAsString("C1");
    EXPECT_EQ(name->AsString(), "一班");
    set->Cancel();
    // A reopened lookup data set is read again.
    database.exec("INSERT INTO CLASS VALUES ('C9', '九班')");
    // The set itself stays open on P3 throughout. Its lookup gives NULL while the other set is
    // closed and finds the new C9 row once that has been opened again.
    classes->Close();
    EXPECT_TRUE(name->IsNull());
    classes->Open();
    EXPECT_EQ(name->AsString(), "九班");
}

TEST_F(DataSetTest, CalculatedFieldsComeFromTheCalcHandlerForEveryRow)
{
    auto set = query("SELECT * FROM PERSON ORDER BY ID");
    db::Field* label = set->AddCalculatedField("LABEL", db::FieldType::String, 40);
    // May assign to the calculated field although the set is merely being read, and reads the
    // other fields of the row being calculated.
    set->OnCalcFields = [](db::DataSet& s) {
        s.FieldByName("LABEL")->SetAsString(s.FieldByName("ID")->AsString() + "/" + s.FieldByName("AGE")->AsString());
    };
    set->Open();
    EXPECT_EQ(label->AsString(), "P1/14");
    {
        // Makes another row current for the length of the block, counting from 0, so 2 is P3. The
        // calculated field must follow it, and the end of the block restores the old row.
        db::DataSet::RowContext row(*set, 2);
        EXPECT_EQ(label->AsString(), "P3/12");
    }
    EXPECT_EQ(set->RecNo(), 1);
    set->Edit();
    set->FieldByName("AGE")->SetAsInteger(20);
    // Calculated anew from the unsaved AGE. Running the handler must not disturb the edit, so the
    // state is checked as well.
    EXPECT_EQ(label->AsString(), "P1/20");
    EXPECT_EQ(set->State(), db::DataSetState::Edit);
}

// ---- live results

TEST_F(DataSetTest, LiveResultWritesStraightToItsTable)
{
    auto set = query("SELECT * FROM PERSON WHERE CLASS_ID = 'C1'");
    // Whether a result can be written is known only once it is open.
    EXPECT_FALSE(set->CanModify());
    set->Open();
    EXPECT_TRUE(set->CanModify());
    set->Append();
    set->FieldByName("ID")->SetAsString("P7");
    set->FieldByName("CLASS_ID")->SetAsString("C5"); // need not match the WHERE
    set->FieldByName("BORN")->SetAsDate(QDate(2012, 1, 2));
    set->Post();
    EXPECT_EQ(scalar("SELECT BORN FROM PERSON WHERE ID = 'P7' AND CLASS_ID = 'C5'"), "2012-01-02");
    // After the post the new row is still the current one, so the edit and the delete that follow
    // work on P7 although it does not meet the WHERE of the query.
    set->Edit();
    set->FieldByName("NAME")->SetAsString("新生");
    set->Post();
    EXPECT_EQ(scalar("SELECT NAME FROM PERSON WHERE ID = 'P7'"), "新生");
    set->Delete();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PERSON WHERE ID = 'P7'"), "0");
    EXPECT_EQ(set->RecordCount(), 1);
}

TEST_F(DataSetTest, FailedLiveWriteKeepsTheRowInItsEdit)
{
    auto set = query("SELECT * FROM PERSON ORDER BY ID");
    set->Open();
    set->Append();
    set->FieldByName("ID")->SetAsString("P1");
    set->FieldByName("NAME")->SetAsString("重复");
    try {
        set->Post();
        FAIL() << "a duplicate key was posted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::KeyViolation);
    }
    // A failed post leaves the state and the input as they were, so the user can correct the key
    // and post again.
    EXPECT_EQ(set->State(), db::DataSetState::Insert);
    EXPECT_EQ(set->FieldByName("NAME")->AsString(), "重复");
    set->Cancel();
    // A row deleted meanwhile is reported, never written again.
    database.exec("DELETE FROM PERSON WHERE ID = 'P1'");
    set->First();
    set->Edit();
    set->FieldByName("NAME")->SetAsString("幽灵");
    try {
        set->Post();
        FAIL() << "a deleted row was written";
    } catch (const db::Error& e) {
        // The update finds no row to write, and that is reported as a change by someone else and
        // not taken as success.
        EXPECT_EQ(e.code(), db::RecordChanged);
    }
    EXPECT_EQ(set->State(), db::DataSetState::Edit);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PERSON WHERE ID = 'P1'"), "0");
    set->Cancel();
    // Deleting fails for the same reason, and the row stays in the set, which still counts three.
    EXPECT_THROW(set->Delete(), db::Error);
    EXPECT_EQ(set->RecordCount(), 3);
}

// A live write addresses the row it read, not just its row id: a row id freed by a delete
// goes to the next insert (a table without an INTEGER PRIMARY KEY), and that other row must
// be left alone.
TEST_F(DataSetTest, LiveWriteNeverTouchesARowThatTookTheRowId)
{
    // Without an INTEGER PRIMARY KEY, SQLite gives a new row the highest row id plus one. The rows
    // get 1 and 2; deleting 'b' leaves 1 as the highest, so 'c' receives 2, the id the set still
    // remembers for 'b'.
    database.exec("CREATE TABLE NOTE_LOG (TOPIC VARCHAR(20) COLLATE GBK, BODY TEXT, KIND VARCHAR(4) DEFAULT '普通');"
                  "INSERT INTO NOTE_LOG (TOPIC, BODY) VALUES ('a', 'one'), ('b', 'two')");
    auto set = query("SELECT * FROM NOTE_LOG ORDER BY TOPIC");
    set->Open();
    set->Last();
    database.exec("DELETE FROM NOTE_LOG WHERE TOPIC = 'b'; INSERT INTO NOTE_LOG (TOPIC, BODY) VALUES ('c', 'three')");
    // An ASSERT, because the rest proves nothing unless the row id really was taken over.
    ASSERT_EQ(scalar("SELECT TOPIC FROM NOTE_LOG WHERE rowid = 2"), "c");
    set->Edit();
    set->FieldByName("BODY")->SetAsString("changed");
    try {
        set->Post();
        FAIL() << "the other row was overwritten";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), db::RecordChanged);
    }
    set->Cancel();
    EXPECT_THROW(set->Delete(), db::Error);
    EXPECT_EQ(scalar("SELECT TOPIC || BODY FROM NOTE_LOG WHERE rowid = 2"), "cthree");
    EXPECT_EQ(set->RecordCount(), 2);

    // A row the result inserted holds what the table stored (its default), so it can be edited.
    set->Append();
    set->FieldByName("TOPIC")->SetAsString("d");
    set->Post();
    // The insert gave no KIND, so the value has to be read back from the table after the post. The
    // edit below compares the row with what is stored and would find a difference if the set still
    // held NULL.
    EXPECT_EQ(set->FieldByName("KIND")->AsString(), "普通");
    set->Edit();
    set->FieldByName("BODY")->SetAsString("four");
    set->Post();
    EXPECT_EQ(scalar("SELECT BODY || KIND FROM NOTE_LOG WHERE TOPIC = 'd'"), "four普通");
}

// Input a text cannot hold is refused with its field's caption: control characters other
// than tab and line breaks, and half of a surrogate pair. Tabs and line breaks are text in
// every text column.
TEST_F(DataSetTest, TextFieldsRefuseControlCharacters)
{
    auto set = query("SELECT * FROM PERSON ORDER BY ID");
    set->Open();
    set->Edit();
    set->FieldByName("NAME")->SetDisplayLabel("姓名");
    // The zero character is added as a QChar because it would end a string literal. Surrogates are
    // refused unless a high one is directly followed by a low one, so two high and one low fail
    // while a proper pair passes.
    const struct {
        const char* field;
        QString text;
        bool refused;
    } cases[] = {
        {"NAME", QString("张") + QChar(0) + "三", true},
        {"NAME", QString("张\x01三"), true},
        {"NAME", QString("张\x7f"), true},
        {"NAME", QString("张") + QChar(0xD83D), true},
        {"NAME", QChar(0xDE00) + QString("张"), true},
        {"NAME", QString("张") + QChar(0xD83D) + QChar(0xD83D) + QChar(0xDE00), true},
        {"NOTE", QString("a") + QChar(0), true},
        {"NOTE", QString("a\x1b[0m"), true},
        {"NOTE", QString("a") + QChar(0xDC00), true},
        {"NOTE", QString("一行\r\n二行\t末"), false},
        {"NAME", QString("张\t三"), false},
        {"NAME", QString("父母在外务工\n由祖母照看"), false},
        {"NAME", QString("张") + QChar(0xD83D) + QChar(0xDE00), false},
        {"NAME", QString("张三丰"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        db::Field* field = set->FieldByName(c.field);
        // Kept to show that a refused text leaves the value before it in place, not an empty or
        // partly taken one.
        const QString before = field->AsString();
        if (c.refused) {
            try {
                field->SetAsString(c.text);
                ADD_FAILURE() << "accepted";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.code(), db::InvalidValue);
                EXPECT_TRUE(e.message().startsWith(field->DisplayLabel())) << e.message().toStdString();
            }
            EXPECT_EQ(field->AsString(), before);
        } else {
            field->SetAsString(c.text);
            EXPECT_EQ(field->AsString(), c.text);
        }
    }
    set->Post();
    // The last accepted text of each field is what reaches the table, with the line breaks and the
    // tab unchanged.
    EXPECT_EQ(scalar("SELECT NOTE FROM PERSON WHERE ID = 'P1'"), "一行\r\n二行\t末");
    EXPECT_EQ(scalar("SELECT NAME FROM PERSON WHERE ID = 'P1'"), "张三丰");
}

// A copy of a row taken cell by cell stores and writes what setting each value would: stored
// values of another form, too long or with control characters are converted, cut or refused.
TEST_F(DataSetTest, CopiedValuesAreStoredAndWrittenAsSetValuesAre)
{
    const char* columns = "(ID VARCHAR(4), NAME VARCHAR(6), BORN DATE, SCORE REAL, AGE INTEGER, NOTE TEXT, PHOTO BLOB)";
    for (const char* table : {"SOURCE", "COPIED", "ASSIGNED"})
        database.exec(QString("CREATE TABLE %1 %2").arg(table, columns));
    // SQLite converts a value to the column's type where it can and otherwise stores it as it is.
    // So '2.5' becomes a number in SCORE and 12 a text in NAME, but 4.6 stays a fraction in AGE
    // and 'abc' a text in SCORE. Row r5 is made of such leftovers.
    database.exec("INSERT INTO SOURCE VALUES"
                  " ('r1', '张三', '2024-05-06', 1.5, 3, '一行' || char(13, 10) || '二行', X'00FF'),"
                  " ('r2', 'abcdefghij', '2024/5/6', '2.5', '12', 'x' || char(1), NULL),"
                  " ('r3', 12, NULL, 7, 4.6, NULL, 'text'),"
                  " ('r4', 'a' || char(9) || 'b', '', NULL, NULL, '', NULL),"
                  " ('r5', '学校档案', 'no date', 'abc', 'x', 'y' || char(9), NULL)");
    auto source = query("SELECT * FROM SOURCE ORDER BY ID");
    source->Open();
    // The set keeps a pointer to the update object, so the caller owns that object and has to keep
    // it alive as long as the set. It is not opened as live, because the generated statements do
    // the writing.
    const auto target = [&](const char* table, db::UpdateSql& update) {
        update.Generate(table, {"ID", "NAME", "BORN", "SCORE", "AGE", "NOTE", "PHOTO"}, {"ID"});
        auto set = query(QString("SELECT * FROM %1").arg(table), false);
        set->SetCachedUpdates(true);
        set->SetUpdateObject(&update);
        set->Open();
        return set;
    };
    // Declared before the sets that point to them, so they are destroyed later.
    db::UpdateSql copiedUpdate, setUpdate;
    auto copied = target("COPIED", copiedUpdate);
    auto set = target("ASSIGNED", setUpdate);
    for (; !source->Eof(); source->Next()) {
        copied->Append();
        set->Append();
        for (int i = 0; i < source->FieldCount(); ++i) {
            const db::Field& from = *source->Fields(i);
            SCOPED_TRACE(source->FieldByName("ID")->AsString().toStdString() + " " + from.FieldName().toStdString());
            // A refusal is noted and the loop goes on, so both sets are compared field by field
            // even where a value is not taken; the field then keeps what it held before, in both
            // alike.
            bool copyRefused = false, setRefused = false;
            try {
                copied->Fields(i)->CopyValue(from);
            } catch (const db::Error&) {
                copyRefused = true;
            }
            try {
                set->Fields(i)->SetAsVariant(from.AsVariant());
            } catch (const db::Error&) {
                setRefused = true;
            }
            EXPECT_EQ(copyRefused, setRefused);
            EXPECT_EQ(copied->Fields(i)->AsString(), set->Fields(i)->AsString());
            EXPECT_EQ(copied->Fields(i)->IsNull(), set->Fields(i)->IsNull());
        }
        copied->Post();
        set->Post();
    }
    copied->ApplyUpdates();
    set->ApplyUpdates();
    // quote() turns NULL into the word NULL and a blob into its hex form. A NULL therefore does
    // not swallow the joined row, and a text and a blob of the same bytes stay distinguishable.
    const QString written = "SELECT group_concat(quote(ID) || quote(NAME) || quote(BORN) || quote(SCORE) || quote(AGE)"
                            " || quote(NOTE) || quote(PHOTO), ';') FROM (SELECT * FROM %1 ORDER BY ID)";
    EXPECT_EQ(scalar(written.arg("COPIED")), scalar(written.arg("ASSIGNED")));
    // Two empty tables would also have compared equal, so the number of rows is checked on its
    // own.
    EXPECT_EQ(scalar("SELECT count(*) FROM COPIED"), "5");
}

TEST_F(DataSetTest, ResultsThatCannotBeWrittenAreReadOnly)
{
    // A join, DISTINCT and GROUP BY: in these results a row does not stand for one row of one
    // table, so there is nothing definite to write to, even though live was asked for.
    for (const char* sql : {"SELECT P.ID, C.CLASS_NAME FROM PERSON P, CLASS C WHERE P.CLASS_ID = C.CLASS_ID",
                            "SELECT DISTINCT CLASS_ID FROM PERSON", "SELECT CLASS_ID, COUNT(*) FROM PERSON GROUP BY CLASS_ID"}) {
        SCOPED_TRACE(sql);
        auto set = query(sql);
        set->Open();
        EXPECT_FALSE(set->CanModify());
        EXPECT_THROW(set->Edit(), db::Error);
        EXPECT_THROW(set->Append(), db::Error);
        EXPECT_EQ(set->State(), db::DataSetState::Browse);
    }
    // Here the result as a whole is live and can be edited, but a value computed from AGE has no
    // column to go to and is refused at the field.
    auto expression = query("SELECT ID, AGE + 1 AS NEXT_AGE FROM PERSON");
    expression->Open();
    expression->Edit();
    EXPECT_THROW(expression->FieldByName("NEXT_AGE")->SetAsInteger(3), db::Error);
}

TEST_F(DataSetTest, RefreshReadsAgainAndKeepsTheRow)
{
    auto set = query("SELECT * FROM PERSON ORDER BY ID");
    set->Open();
    set->Next();
    database.exec("UPDATE PERSON SET NAME = '李四四' WHERE ID = 'P2'; DELETE FROM PERSON WHERE ID = 'P1'");
    set->Refresh();
    // P2 was the second row and is now the first. Refresh found it by its identity, not by its old
    // position.
    EXPECT_EQ(set->RecordCount(), 2);
    EXPECT_EQ(set->FieldByName("NAME")->AsString(), "李四四");
}

// ---- cached updates

class DataSetCachedUpdatesTest : public DataSetTest {
protected:
    // The tables must exist before the set can be opened, so the base class goes first.
    void SetUp() override
    {
        DataSetTest::SetUp();
        // A parameter with the OLD_ prefix stands for the value before the edit. That is how a
        // changed key is written: with ID going from P2 to P2B, the WHERE still looks for P2. The
        // modify statement leaves CLASS_ID out, so a change there would not be written.
        update.InsertSQL << "INSERT INTO PERSON (ID, NAME, AGE, CLASS_ID)" << "VALUES (:ID, :NAME, :AGE, :CLASS_ID)";
        update.ModifySQL << "UPDATE PERSON SET ID = :ID, NAME = :NAME, AGE = :AGE" << "WHERE ID = :OLD_ID";
        update.DeleteSQL << "DELETE FROM PERSON WHERE ID = :OLD_ID";
        // A join: only the update statements can write it.
        set = query("SELECT P.ID, P.NAME, P.AGE, P.CLASS_ID, C.CLASS_NAME FROM PERSON P LEFT JOIN CLASS C"
                    " ON C.CLASS_ID = P.CLASS_ID ORDER BY P.ID",
                    false);
        set->SetCachedUpdates(true);
        // Set before opening, together with cached updates. Without the two this join could not be
        // edited at all.
        set->SetUpdateObject(&update);
        set->Open();
    }

    // Works on the current row, which must already be in an edit or insert.
    void setField(const char* name, const QVariant& value) { set->FieldByName(name)->SetAsVariant(value); }

    // Edits P2, deletes P3 and appends P4, in that order.
    void makeChanges()
    {
        set->Locate("ID", "P2");
        set->Edit();
        setField("ID", "P2B");
        setField("AGE", 31);
        set->Post();
        set->Locate("ID", "P3");
        set->Delete();
        set->Append();
        // AGE and CLASS_ID are not set, so the row is written with NULL in both and table() shows
        // it as "P4:".
        setField("ID", "P4");
        setField("NAME", "赵六");
        set->Post();
    }

    // Joining a NULL with || gives NULL, which group_concat leaves out, so without IFNULL the row
    // P4 would be missing. The inner ORDER BY fixes the order that the expected texts rely on.
    QString table() { return scalar("SELECT group_concat(ID || ':' || IFNULL(AGE, ''), ',') FROM (SELECT * FROM PERSON ORDER BY ID)"); }

    // Declared before the set that points to it, so the set is destroyed first.
    db::UpdateSql update;
    std::unique_ptr<db::DataSet> set;
};

TEST_F(DataSetCachedUpdatesTest, ChangesStayInTheCacheUntilApplied)
{
    makeChanges();
    EXPECT_TRUE(set->UpdatesPending());
    EXPECT_EQ(table(), "P1:14,P2:13,P3:12");
    set->ApplyUpdates();
    EXPECT_FALSE(set->UpdatesPending());
    EXPECT_EQ(table(), "P1:14,P2B:31,P4:");
    // Applied changes are not written twice.
    set->ApplyUpdates();
    // Once applied, the changes are the new starting point, so there is nothing to take back and
    // neither the set nor the table changes.
    set->CancelUpdates();
    EXPECT_EQ(set->RecordCount(), 3);
    EXPECT_EQ(table(), "P1:14,P2B:31,P4:");
}

// Generated statements write what the hand-written ones do; a kept key is never rewritten.
class DataSetGeneratedUpdateTest : public DataSetCachedUpdatesTest,
                                   public ::testing::WithParamInterface<std::pair<db::KeyColumn, const char*>> {};

TEST_P(DataSetGeneratedUpdateTest, GeneratedStatementsWriteTheChanges)
{
    // Takes the place of the hand-written statements from SetUp.
    update.Generate("PERSON", {"ID", "NAME", "AGE", "CLASS_ID"}, {"ID"}, GetParam().first);
    makeChanges();
    set->ApplyUpdates();
    EXPECT_EQ(table(), GetParam().second);
}

// With Written the new key reaches the table and P2 becomes P2B. With Kept the update leaves the
// key alone, so the row stays P2 but still gets AGE 31; the insert of P4 carries its key in both
// cases.
INSTANTIATE_TEST_SUITE_P(Keys, DataSetGeneratedUpdateTest,
                         ::testing::Values(std::pair{db::KeyColumn::Written, "P1:14,P2B:31,P4:"},
                                           std::pair{db::KeyColumn::Kept, "P1:14,P2:31,P4:"}));

TEST_F(DataSetCachedUpdatesTest, CancelUpdatesReturnsToTheLastAppliedState)
{
    makeChanges();
    // An edit that has not been posted is on top of the cached changes; CancelUpdates has to give
    // that up too and return to Browse.
    set->Edit();
    setField("NAME", "未存");
    set->CancelUpdates();
    EXPECT_EQ(set->State(), db::DataSetState::Browse);
    EXPECT_FALSE(set->UpdatesPending());
    QStringList rows;
    for (set->First(); !set->Eof(); set->Next())
        rows << set->FieldByName("ID")->AsString() + ":" + set->FieldByName("AGE")->AsString();
    // P3 is back in its old place between no others than before, P2 has its old key, and the
    // appended row is gone.
    EXPECT_EQ(rows, QStringList({"P1:14", "P2:13", "P3:12"}));
    EXPECT_EQ(table(), "P1:14,P2:13,P3:12");
}

TEST_F(DataSetCachedUpdatesTest, RowPostedIntoTheCacheStaysUnapplied)
{
    set->Append();
    setField("ID", "TMP");
    set->Post();
    EXPECT_EQ(set->GetUpdateStatus(), db::UpdateStatus::Inserted);
    // Declares the cached changes done without writing them. The row TMP stays in the set as an
    // ordinary row, nothing is pending any more, and the table has not heard of it.
    set->CommitUpdates();
    EXPECT_FALSE(set->UpdatesPending());
    EXPECT_EQ(set->RecordCount(), 4);
    set->Close();
    EXPECT_EQ(table(), "P1:14,P2:13,P3:12");
}

struct UpdateErrorCase {
    const char* name;
    db::UpdateAction action;
    const char* table; // what the table holds afterwards
};

// Googletest finds this through the argument's type and prints the name in place of the bytes of
// the struct.
void PrintTo(const UpdateErrorCase& c, std::ostream* os) { *os << c.name; }

class DataSetUpdateErrorTest : public DataSetCachedUpdatesTest, public ::testing::WithParamInterface<UpdateErrorCase> {};

TEST_P(DataSetUpdateErrorTest, RowChangedByAnotherConnectionIsNotOverwritten)
{
    db::Database other("Other", "TestLink");
    other.open();
    // The set was opened in SetUp and still holds AGE 13 for P2. The modify statement looks only
    // for the key, which still matches, so the conflict has to be found by comparing more than
    // that key.
    other.exec("UPDATE PERSON SET AGE = 99 WHERE ID = 'P2'");
    makeChanges();
    QStringList seen;
    set->OnUpdateError = [&](db::DataSet& s, const db::Error& e, db::UpdateKind kind, db::UpdateAction& action) {
        // Three parts in one text: the error code in hex, the kind of the update and the row. The
        // handler sees the set on the row concerned, with its new key P2B.
        seen << QString::number(e.code(), 16) + " " + QString::number(int(kind)) + " " + s.FieldByName("ID")->AsString();
        action = GetParam().action;
    };
    // Fail passes the error on and Abort turns it into a silent abort, both out of ApplyUpdates.
    // Skip lets the call return normally.
    switch (GetParam().action) {
    case db::UpdateAction::Fail:
        EXPECT_THROW(set->ApplyUpdates(), db::Error);
        break;
    case db::UpdateAction::Abort:
        EXPECT_THROW(set->ApplyUpdates(), db::Abort);
        break;
    default:
        set->ApplyUpdates();
    }
    EXPECT_EQ(seen, QStringList({QString::number(db::RecordChanged, 16) + " 0 P2B"}));
    // After Fail and Abort the delete of P3 and the insert of P4 are not in the table either. Skip
    // leaves out P2 alone and writes the other two.
    EXPECT_EQ(table(), GetParam().table);
    // Whatever was not written stays pending, to be corrected and applied again.
    EXPECT_TRUE(set->UpdatesPending());
}

INSTANTIATE_TEST_SUITE_P(Actions, DataSetUpdateErrorTest,
                         ::testing::Values(UpdateErrorCase{"Fail", db::UpdateAction::Fail, "P1:14,P2:99,P3:12"},
                                           UpdateErrorCase{"Abort", db::UpdateAction::Abort, "P1:14,P2:99,P3:12"},
                                           UpdateErrorCase{"Skip", db::UpdateAction::Skip, "P1:14,P2:99,P4:"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataSetCachedUpdatesTest, RetriedChangeIsWrittenOnceItsCauseIsGone)
{
    makeChanges();
    database.exec("DELETE FROM PERSON WHERE ID = 'P3'"); // the cached delete now finds nothing
    int calls = 0;
    set->OnUpdateError = [&](db::DataSet&, const db::Error&, db::UpdateKind kind, db::UpdateAction& action) {
        ++calls;
        EXPECT_EQ(kind, db::UpdateKind::Delete);
        // The second attempt finds P3 missing again and calls the handler once more, hence two
        // calls. Applied then counts the delete as done though nothing was written, and the other
        // changes go through as usual.
        action = calls == 1 ? db::UpdateAction::Retry : db::UpdateAction::Applied;
    };
    set->ApplyUpdates();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(set->UpdatesPending());
    EXPECT_EQ(table(), "P1:14,P2B:31,P4:");
}

// Inside an outer transaction applied rows stay pending until it commits: a rollback takes
// the rows back out of the table, and they must still be there to apply.
TEST_F(DataSetCachedUpdatesTest, UpdatesAppliedInAnOuterTransactionWaitForItsCommit)
{
    {
        db::Transaction outer(database);
        makeChanges();
        set->ApplyUpdates();
        // The check reads on the same connection and so sees the rows before any commit.
        EXPECT_EQ(table(), "P1:14,P2B:31,P4:");
        set->ApplyUpdates(); // nothing is written twice
        EXPECT_EQ(table(), "P1:14,P2B:31,P4:");
    } // rolled back
    EXPECT_EQ(table(), "P1:14,P2:13,P3:12");
    EXPECT_TRUE(set->UpdatesPending());
    // The rollback undid the table but must not undo the set: the edited row is still there under
    // its new key, ready to be applied a second time.
    ASSERT_TRUE(set->Locate("ID", "P2B"));
    EXPECT_EQ(set->FieldByName("AGE")->AsInteger(), 31);
    set->ApplyUpdates();
    EXPECT_FALSE(set->UpdatesPending());
    EXPECT_EQ(table(), "P1:14,P2B:31,P4:");

    {
        db::Transaction outer(database);
        ASSERT_TRUE(set->Locate("ID", "P1"));
        set->Edit();
        setField("AGE", 15);
        set->Post();
        set->ApplyUpdates();
        // Changed once more after it was written: written again, as a change of the stored row.
        set->Edit();
        setField("AGE", 16);
        set->Post();
        set->ApplyUpdates();
        // Both writes have been made, but as long as the outer transaction could still be rolled
        // back the row has to count as pending.
        EXPECT_TRUE(set->UpdatesPending());
        outer.commit();
    }
    EXPECT_FALSE(set->UpdatesPending());
    EXPECT_EQ(table(), "P1:16,P2B:31,P4:");
    set->CancelUpdates();
    // The state to return to is the last one written, 16, and not the intermediate 15 or the 14 it
    // began with.
    EXPECT_EQ(set->FieldByName("AGE")->AsInteger(), 16);
}

TEST_F(DataSetCachedUpdatesTest, SwitchingOffWithPendingUpdatesIsRefused)
{
    makeChanges();
    // Either call would lose the cached changes, so both throw until these have been applied or
    // cancelled.
    EXPECT_THROW(set->SetCachedUpdates(false), db::Error);
    EXPECT_THROW(set->Refresh(), db::Error);
    set->ApplyUpdates();
    set->SetCachedUpdates(false);
    // The set was not opened as live, so without the cache there is no way left to write it.
    EXPECT_FALSE(set->CanModify());
}

} // namespace
