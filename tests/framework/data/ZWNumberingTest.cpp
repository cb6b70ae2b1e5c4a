// Insert defaults and running numbers: the MAX queries in each dialect, the counters drawn
// from a stored maximum, and the rules applied to appended rows.
#include <gtest/gtest.h>

#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Error.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"

namespace {

// Builds a rule for the ARCHIVE_ID field; tests that need another field change FieldName
// afterwards.
TInsertData rule(const QString& kind, int digits, const QString& prefix = {}, const QString& where = {})
{
    TInsertData r;
    r.FieldName = "ARCHIVE_ID";
    r.Caption = "档案编号";
    r.Kind = kind;
    // The digits include the date part but not the prefix. A "Y" rule with 8 digits and prefix "A"
    // gives "A20240008": one letter, four digits of year, four of counter.
    r.Digits = digits;
    r.Prefix = prefix;
    r.Where = where;
    return r;
}

// Holds a rule, a dialect and the exact SQL text they should produce, spacing included.
struct MaxSqlCase {
    const char* name;
    TInsertData rule;
    TSqlType dialect;
    const char* expected;
};

TEST(ZWNumberingSql, MaxQueryOfEachKindAndDialect)
{
    // The positions follow from prefix and date: with prefix "A" and a year, the year starts at 2
    // and the counter at 1 + 4 + 1 = 6. The length passed is the whole digit count, 8, which runs
    // past the end of the number and does no harm, since a substring stops there. With 0 digits
    // the rule takes the MAX of the whole column and ignores its prefix. The rule's own condition
    // is joined with WHERE when nothing precedes it and with AND otherwise.
    const MaxSqlCase cases[] = {
        {"plain counter", rule("C", 0, "DA"), urStandard, "SELECT MAX(ARCHIVE_ID) From T"},
        {"plain counter, server", rule("C", 0), urSql_Server, "SELECT MAX(ARCHIVE_ID) From T"},
        {"counter with prefix", rule("C", 6, "DA"), urStandard,
         "SELECT MAX(SubString(ARCHIVE_ID FROM 3 FOR 6)) From T WHERE SubString(ARCHIVE_ID FROM 1 FOR 2) = 'DA'"},
        {"counter, server", rule("C", 6, "DA"), urSql_Server,
         "SELECT MAX(SubString(ARCHIVE_ID,3,6)) From T WHERE SubString(ARCHIVE_ID,1,2) = 'DA'"},
        {"counter, access", rule("C", 6, "DA"), urAccess,
         "SELECT MAX(MID(ARCHIVE_ID,3,6)) From T WHERE MID(ARCHIVE_ID,1,2) = 'DA'"},
        {"counter without prefix", rule("C", 4), urStandard, "SELECT MAX(SubString(ARCHIVE_ID FROM 1 FOR 4)) From T"},
        {"year", rule("Y", 8), urStandard,
         "SELECT MAX(SubString(ARCHIVE_ID FROM 5 FOR 8)) From T WHERE SubString(ARCHIVE_ID FROM 1 FOR 4)= '2024'"},
        {"year with prefix", rule("y", 8, "A"), urStandard,
         "SELECT MAX(SubString(ARCHIVE_ID FROM 6 FOR 8)) From T WHERE SubString(ARCHIVE_ID FROM 2 FOR 4)= '2024' AND  "
         "SubString(ARCHIVE_ID FROM 1 FOR 1) = 'A'"},
        {"month", rule("M", 9, "A"), urStandard,
         "SELECT MAX(SubString(ARCHIVE_ID FROM 8 FOR 9)) From T WHERE SubString(ARCHIVE_ID FROM 2 FOR 6)= '202405' AND  "
         "SubString(ARCHIVE_ID FROM 1 FOR 1) = 'A'"},
        {"day, access", rule("D", 11), urAccess,
         "SELECT MAX(MID(ARCHIVE_ID,9,11)) From T WHERE MID(ARCHIVE_ID,1,8)= '20240506'"},
        {"where joined with AND", rule("C", 6, "DA", "ARCHIVE_TYPE_ID = '001'"), urStandard,
         "SELECT MAX(SubString(ARCHIVE_ID FROM 3 FOR 6)) From T WHERE SubString(ARCHIVE_ID FROM 1 FOR 2) = 'DA' AND "
         "ARCHIVE_TYPE_ID = '001'"},
        {"where joined with WHERE", rule("C", 0, {}, "N > 1"), urStandard, "SELECT MAX(ARCHIVE_ID) From T WHERE N > 1"},
        {"quote in prefix doubled", rule("C", 2, "O'"), urStandard,
         "SELECT MAX(SubString(ARCHIVE_ID FROM 3 FOR 2)) From T WHERE SubString(ARCHIVE_ID FROM 1 FOR 2) = 'O'''"},
    };
    for (const auto& c : cases) {
        const InsertKind kind = InsertKindOf(c.rule.Kind);
        // The kind decides which stamp is used and how much of it: "2024" for a year, "202405" for
        // a month, "20240506" for a day. Fixed stamps keep the expected SQL independent of the
        // clock.
        const QString datePart = NumberDatePart(kind, "202405", "20240506");
        EXPECT_EQ(MaxQuerySql(c.rule, kind, "T", datePart, c.dialect), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(ZWNumberingSql, StandardDialectReadsPrefixedMaximumAsKeyRange)
{
    // The range runs from the prefix to the same text with its last character raised by one: 'DA'
    // up to but not including 'DB', or 'A2024' up to 'A2025'. It compares the bare column, which
    // an index can serve, whereas a substring of the column has to be computed for each row.
    const struct {
        const char* name;
        TInsertData rule;
        const char* sql;
        const char* result;
        const char* storedMax;
    } cases[] = {
        {"prefix", rule("C", 6, "DA"), "SELECT MAX(ARCHIVE_ID) From T WHERE ARCHIVE_ID >= 'DA' AND ARCHIVE_ID < 'DB'",
         "DA000041", "000041"},
        {"no prefix", rule("C", 4), "SELECT MAX(ARCHIVE_ID) From T", "0042XY", "0042"},
        {"year and prefix", rule("Y", 8, "A"),
         "SELECT MAX(ARCHIVE_ID) From T WHERE ARCHIVE_ID >= 'A2024' AND ARCHIVE_ID < 'A2025'", "A20240007", "0007"},
        {"where", rule("M", 9, {}, "X = 1"),
         "SELECT MAX(ARCHIVE_ID) From T WHERE ARCHIVE_ID >= '202405' AND ARCHIVE_ID < '202406' AND X = 1", "202405001",
         "001"},
        {"empty table", rule("C", 6, "DA"), "SELECT MAX(ARCHIVE_ID) From T WHERE ARCHIVE_ID >= 'DA' AND ARCHIVE_ID < 'DB'",
         "", ""},
        // A prefix ending in a character outside ASCII cannot bound a range: the plain query runs.
        {"chinese prefix", rule("C", 3, "档"),
         "SELECT MAX(SubString(ARCHIVE_ID FROM 2 FOR 3)) From T WHERE SubString(ARCHIVE_ID FROM 1 FOR 1) = '档'", "007",
         "007"},
    };
    for (const auto& c : cases) {
        const InsertKind kind = InsertKindOf(c.rule.Kind);
        const NumberQuery query = BuildNumberQuery(c.rule, kind, "T", NumberDatePart(kind, "202405", "20240506"), urStandard);
        EXPECT_EQ(query.sql, QString::fromUtf8(c.sql)) << c.name;
        // A range query returns the whole number, so storedMax has to cut out the counter:
        // "A20240007" loses "A2024" and leaves "0007", and "0042XY" is cut to its four digits. The
        // plain query has already done this in SQL, so its result passes through unchanged. An
        // empty table gives an empty text.
        EXPECT_EQ(query.storedMax(QString::fromUtf8(c.result)), QString::fromUtf8(c.storedMax)) << c.name;
    }
}

TEST(ZWNumberingSql, NextCounterFromStoredMaximum)
{
    // The counter's width is the digit count less the date part: 8 digits of a year rule leave 4,
    // so "0007" becomes "0008". A year rule with 4 digits has no room for a counter and gives an
    // empty text. The value "42" at width 6 is read as 420000 and followed by 420001.
    const struct {
        const char* name;
        const char* kind;
        int digits;
        const char* storedMax;
        const char* expected;
    } cases[] = {
        {"plain counter", "C", 0, "41", "42"},
        {"plain counter on empty table", "C", 0, "", "1"},
        {"six digits", "C", 6, "000041", "000042"},
        {"six digits on empty table", "C", 6, "", "000001"},
        {"letters in counter read as 0", "C", 4, "00A1", "0001"},
        // A shorter hand-typed number is padded on the right before it is read.
        {"short stored value", "C", 6, "42", "420001"},
        {"year counter", "Y", 8, "0007", "0008"},
        {"year counter without counter digits", "Y", 4, "", ""},
        {"month counter", "M", 9, "009", "010"},
        {"day counter", "D", 11, "", "001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextCounterText(InsertKindOf(c.kind), c.digits, c.storedMax), QString::fromUtf8(c.expected)) << c.name;
}

TEST(ZWNumberingSql, KindLettersAndRenumbering)
{
    // Letters count in either case. Time codes and the counters may be drawn again when a number
    // is already taken; constants, logicals and copies would give the same value again, so they
    // are not. An unknown letter is never renumbered.
    const struct {
        const char* letter;
        InsertKind kind;
        bool renumbered;
    } cases[] = {
        {"A", InsertKind::Constant, false}, {"t", InsertKind::TimeCode, true},   {"L", InsertKind::Logical, false},
        {"b", InsertKind::Copied, false},   {"c", InsertKind::Counter, true},    {"Y", InsertKind::YearCounter, true},
        {"m", InsertKind::MonthCounter, true}, {"D", InsertKind::DayCounter, true}, {"X", InsertKind::Unknown, false},
        {"", InsertKind::Unknown, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InsertKindOf(c.letter), c.kind) << c.letter;
        EXPECT_EQ(AppliesWhenRenumbering(c.kind), c.renumbered) << c.letter;
    }
}

} // namespace

namespace {

// Gives each test a small table and a query whose rules it can change between rows.
class ZWNumberingTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        // ARCHIVE_ID is text, so its maximum is the largest in sort order, while NO is an integer
        // and serves the plain counter.
        database().exec("CREATE TABLE ZQ_NUM (ARCHIVE_ID VARCHAR(30) COLLATE GBK, NAME VARCHAR(20) COLLATE GBK, "
                        "FLAG VARCHAR(2) COLLATE GBK, NO INTEGER)");
        database().exec("CREATE INDEX ZQ_NUM_ID ON ZQ_NUM (ARCHIVE_ID)");
        update.InsertSQL = {"insert into ZQ_NUM (ARCHIVE_ID, NAME, FLAG, NO) values (:ARCHIVE_ID, :NAME, :FLAG, :NO)"};
        // The row is found by OLD_ARCHIVE_ID, the value before editing, because ARCHIVE_ID itself
        // may be among the changed fields.
        update.ModifySQL = {"update ZQ_NUM set ARCHIVE_ID = :ARCHIVE_ID, NAME = :NAME, FLAG = :FLAG, NO = :NO",
                            "where ARCHIVE_ID = :OLD_ARCHIVE_ID"};
        // The name turns up in the message about a missing table name that a later test expects.
        query.SetName("NumQuery");
        query.SetCachedUpdates(true);
        query.SetUpdateObject(&update);
        query.SQL() = QStringList{"SELECT * FROM ZQ_NUM"};
        query.SetTableName("ZQ_NUM");
        // Both stamps are fixed, so that the year, month and day numbers do not depend on the date
        // of the run.
        query.StampYearMonth = "202405";
        query.StampDay = "20240506";
        // The query keeps referring to this list and does not copy it: the tests fill and change
        // rules later without setting it again.
        query.SetInsertData(rules);
    }

    // Opens the query, adds a row, which applies the rules, and returns the number it got. The row
    // is left in insert state, so the caller has to cancel or post it before the next one.
    QString appended()
    {
        query.OpenQuery();
        query.AppendRow();
        return query.FieldByName("ARCHIVE_ID")->AsString();
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // query goes before the rules, the update object and the form it refers to.
    QWidget form;
    ScriptedDialogs dialogs;
    db::UpdateSql update;
    TInsertDataArray rules;
    TZWQuery query{&form};
};

TEST_F(ZWNumberingTest, RunningNumbersFromTheStoredRows)
{
    // The rows mix prefixes and years, so a query that is too wide would show: 'DB000100' sorts
    // above 'DA000041', and 'A20230099' has a higher counter than 'A20240007'. The one row with a
    // NO is for the plain counter at the end.
    database().exec("INSERT INTO ZQ_NUM (ARCHIVE_ID) VALUES ('DA000041'); INSERT INTO ZQ_NUM (ARCHIVE_ID) VALUES "
                    "('DB000100'); INSERT INTO ZQ_NUM (ARCHIVE_ID) VALUES ('A20240007'); INSERT INTO ZQ_NUM "
                    "(ARCHIVE_ID) VALUES ('A20230099'); INSERT INTO ZQ_NUM (ARCHIVE_ID, NO) VALUES ('X', 9)");
    // Where nothing matches, the counter starts at 1: a new prefix, a month without numbers, or a
    // condition such as NO = 1 that no row meets.
    const struct {
        const char* name;
        TInsertData rule;
        const char* expected;
    } cases[] = {
        {"prefix counter", rule("C", 6, "DA"), "DA000042"},
        {"other prefix", rule("C", 6, "DB"), "DB000101"},
        {"new prefix", rule("C", 6, "DC"), "DC000001"},
        {"year", rule("Y", 8, "A"), "A20240008"},
        {"month", rule("M", 9, "A"), "A202405001"},
        {"day", rule("D", 11, "A"), "A20240506001"},
        {"where narrows the rows", rule("C", 6, "DA", "NO = 1"), "DA000001"},
    };
    rules.resize(1);
    for (const auto& c : cases) {
        rules[0] = c.rule;
        EXPECT_EQ(appended(), QString::fromUtf8(c.expected)) << c.name;
        query.CancelRow();
    }
    // With 0 digits the counter is neither cut nor padded. The largest NO is 9, so the next is
    // "10"; compared as text, 9 would stay above 10 from then on.
    TInsertData plain = rule("C", 0);
    plain.FieldName = "NO";
    rules[0] = plain;
    query.OpenQuery();
    query.AppendRow();
    EXPECT_EQ(query.FieldByName("NO")->AsString(), "10");
    EXPECT_TRUE(dialogs.calls().empty());
}

// A hand-typed number that is not of the counter's form sorts above the counted ones ('A'
// and a shorter text above the digits): the counter goes on from the largest number of its
// own form, whatever else the table holds.
TEST_F(ZWNumberingTest, CounterGoesOnFromNumbersOfItsOwnFormOnly)
{
    // As text "2024AB" and "20247" both sort above "202400000005", so the plain maximum would be
    // one of them and the count would start over or jump. Such rows, and longer ones, have to be
    // passed over until a number of the right length made of digits is found. The prefix "A*" is
    // to be taken literally, although a pattern match would read the star as a wildcard.
    const struct {
        const char* name;
        TInsertData rule;
        QStringList stored;
        const char* expected;
    } cases[] = {
        {"empty table", rule("Y", 12), {}, "202400000001"},
        {"typed letters", rule("Y", 12), {"202400000005", "2024AB"}, "202400000006"},
        {"only typed letters", rule("Y", 12), {"2024AB"}, "202400000001"},
        {"typed shorter number", rule("Y", 12), {"202400000004", "20247"}, "202400000005"},
        {"typed longer number", rule("Y", 12), {"202400000004", "2024000000099"}, "202400000005"},
        {"another year", rule("Y", 12), {"202300000009"}, "202400000001"},
        {"another year beside this one", rule("Y", 12), {"202399999999", "202400000003"}, "202400000004"},
        {"gaps", rule("Y", 12), {"202400000001", "202400000007", "202400000002"}, "202400000008"},
        {"largest value", rule("Y", 12), {"202400000010", "202499999998", "202400000100"}, "202499999999"},
        {"prefix", rule("Y", 8, "A"), {"A20240007", "A2024X1", "A2024*"}, "A20240008"},
        {"counter without prefix", rule("C", 4), {"0041", "0042XY", "9Z"}, "0042"},
        {"non-ASCII prefix", rule("C", 3, "档"), {"档007", "档0A", "档9"}, "档008"},
        {"glob characters in the prefix", rule("C", 3, "A*"), {"A*005", "A*X", "A*[1]"}, "A*006"},
        {"with the rule's where", rule("C", 6, "DA", "NO = 1"), {"DA000041", "DAX"}, "DA000042"},
    };
    rules.resize(1);
    for (const auto& c : cases) {
        // Each case starts from an empty table, so that no number of an earlier case can be the
        // maximum.
        database().exec("DELETE FROM ZQ_NUM");
        // Every row gets NO 1, which the case with a condition of its own needs; the others are
        // not affected by it.
        for (const QString& id : c.stored)
            database().exec("INSERT INTO ZQ_NUM (ARCHIVE_ID, NO) VALUES (" + SqlQuoted(id) + ", 1)");
        rules[0] = c.rule;
        // Closed so that appended() opens the query anew on the rows just stored.
        query.CloseQuery();
        EXPECT_EQ(appended(), QString::fromUtf8(c.expected)) << c.name;
        query.CancelRow();
    }
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(ZWNumberingTest, ConstantsLogicalsCopiesAndTimeCodes)
{
    // A second data set to copy from. It has to be open before the row is appended, because the
    // copy rule reads its current row at that moment.
    TZWQuery source(&form);
    source.SQL() = QStringList{"SELECT 'copied' AS V"};
    source.OpenQuery();
    TInsertData constant = rule("A", 0);
    constant.FieldName = "NAME";
    constant.Value = "first";
    // Two constants for one field. The rules run in list order, so "second" overwrites "first".
    TInsertData later = constant;
    later.Value = "second";
    TInsertData logical = rule("l", 0);
    logical.FieldName = "FLAG";
    logical.Value = "是";
    TInsertData copied = rule("B", 0);
    // For a copy rule Value names the field to read in the source data set; it is not the value
    // itself.
    copied.Value = "V";
    copied.SourceDataSet = &source;
    // The result has no such field. The rule is passed over, and the rules for the other fields
    // still take effect.
    TInsertData onMissingField = rule("C", 6, "Z");
    onMissingField.FieldName = "NOT_THERE";
    rules.push_back(constant);
    rules.push_back(later);
    rules.push_back(logical);
    rules.push_back(copied);
    rules.push_back(onMissingField);
    EXPECT_EQ(appended(), "copied");
    EXPECT_EQ(query.FieldByName("NAME")->AsString(), "second");
    EXPECT_EQ(query.FieldByName("FLAG")->AsString(), "是");
    query.CancelRow();
    TInsertData time = rule("T", 0, "A");
    // The query sees the change at once, since it works on this same list.
    rules.clear();
    rules.push_back(time);
    const QString code = appended();
    EXPECT_TRUE(code.startsWith("A")) << code.toStdString();
    // One character of prefix and twelve of time code. The content depends on the clock, so just
    // the start and the length are checked.
    EXPECT_EQ(code.size(), 13);
}

TEST_F(ZWNumberingTest, FailingRulesAreReported)
{
    // Two outcomes are told apart. An empty value cancels the row and throws, because the field
    // may not stay blank. The other errors are reported, but the row remains so that the user can
    // fill in the field by hand. The year rule with 4 digits counts as empty, since it has no
    // digits left for a counter.
    const struct {
        const char* name;
        TInsertData rule;
        const char* table;
        const char* day;
        QStringList messages;
        bool cancelled;
    } cases[] = {
        {"empty constant cancels", rule("A", 0), "ZQ_NUM", "20240506", {"档案编号字段需插入的值是空的", "数据插入错误"}, true},
        {"empty counter cancels", rule("Y", 4), "ZQ_NUM", "20240506", {"档案编号字段需插入的值是空的", "数据插入错误"}, true},
        {"no table name", rule("C", 6), " ", "20240506", {"NumQuery必须有一个表名", "数据插入错误"}, false},
        {"no day", rule("D", 10), "ZQ_NUM", "", {"没有Day值", "数据插入错误"}, false},
        {"unknown kind", rule("Q", 0), "ZQ_NUM", "20240506", {"数据插入错误"}, false},
    };
    rules.resize(1);
    for (const auto& c : cases) {
        // The recorder belongs to the fixture and would otherwise still hold the messages of the
        // previous case.
        dialogs.clear();
        rules[0] = c.rule;
        // One case passes a single space, which has to count as no table name.
        query.SetTableName(c.table);
        query.SQL() = QStringList{"SELECT * FROM ZQ_NUM"};
        query.StampDay = c.day;
        query.OpenQuery();
        if (c.cancelled) {
            EXPECT_THROW(query.AppendRow(), db::Abort) << c.name;
            // The appended row is gone again once the exception arrives, so no CancelRow is needed
            // on this path.
            EXPECT_EQ(query.State(), db::DataSetState::Browse) << c.name;
        } else {
            query.AppendRow();
            EXPECT_EQ(query.State(), db::DataSetState::Insert) << c.name;
            query.CancelRow();
        }
        EXPECT_EQ(dialogs.texts(), c.messages) << c.name;
    }
}

TEST_F(ZWNumberingTest, DuplicateKeyIsRenumberedAndRechecked)
{
    rules.push_back(rule("C", 6, "DA"));
    // The check looks in the table for the number about to be saved; its text is the message shown
    // when the duplicate is refused.
    TCheckDataArray checks{DuplicateCheck("ZQ_NUM", "ARCHIVE_ID", "档案编号重复")};
    query.SetCheckData(checks);
    // Stands for a second window on the same table. It shares the rules, the checks and the update
    // object, but holds its own row.
    TZWQuery other(&form);
    other.SQL() = QStringList{"SELECT * FROM ZQ_NUM"};
    other.SetTableName("ZQ_NUM");
    other.SetCachedUpdates(true);
    other.SetUpdateObject(&update);
    other.SetInsertData(rules);
    other.SetCheckData(checks);
    // Both windows draw the same number; the second to save takes the next free one.
    EXPECT_EQ(appended(), "DA000001");
    other.OpenQuery();
    other.AppendRow();
    EXPECT_EQ(other.FieldByName("ARCHIVE_ID")->AsString(), "DA000001");
    // The order makes the conflict: this post stores DA000001, so the second one finds its number
    // taken, draws again from the stored maximum and checks the new number before saving.
    query.PostRow();
    other.PostRow();
    EXPECT_EQ(other.FieldByName("ARCHIVE_ID")->AsString(), "DA000002");
    EXPECT_TRUE(dialogs.calls().empty());
    // A rule told not to renumber refuses the duplicate with its message.
    checks[0].NoRenumber = true;
    query.AppendRow();
    // Replaces the number just drawn with one that the other query has stored, which forces the
    // duplicate.
    query.FieldByName("ARCHIVE_ID")->SetAsString("DA000002");
    EXPECT_THROW(query.PostRow(), db::Abort);
    EXPECT_EQ(dialogs.texts(), QStringList{"档案编号重复"});
    // The row is still being inserted after the refusal, so the user can change the number and
    // save again.
    EXPECT_EQ(query.State(), db::DataSetState::Insert);
}

} // namespace
