// Field checks, validation queries and key conditions: the texts they build, and the checks
// at work when a row is posted.
#include <QLineEdit>
#include <gtest/gtest.h>

#include <map>

#include "framework/data/FieldEntry.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"

namespace {

// Each case's field has the caption 字段, and the expected messages open with it: 字段 plus 必须有一个值
// gives the full refusal. Only the type letter and the required flag vary.
TFieldsData described(const char* type, bool required = false)
{
    return FieldEntry("F", "字段", type).Required(required);
}

TEST(ZWChecksFields, MessagesAndDateNormalisation)
{
    // textAfter is expected beside the message because FieldCheckMessage takes its text by
    // reference and may rewrite it. An accepted short date comes back padded, 2024-5-6 as
    // 2024-05-06, while a refused one such as 2024-2-30 keeps the user's spelling.
    const struct {
        const char* name;
        TFieldsData field;
        const char* text;
        // Says whether the field's focus control shows a text. If it does, an empty required field
        // passes, and the field text itself stays empty.
        bool focusShowsText;
        const char* message;
        const char* textAfter;
    } cases[] = {
        {"required and empty", described("C", true), "", false, "字段必须有一个值", ""},
        {"required, focus control shows text", described("C", true), "", true, "", ""},
        {"required with a value", described("C", true), "x", false, "", "x"},
        {"number", described("N"), " 12.5 ", false, "", " 12.5 "},
        {"negative number with exponent", described("N"), "-1e3", false, "", "-1e3"},
        {"not a number", described("N"), "12a", false, "字段是错误的数据", "12a"},
        {"empty number is not checked", described("N"), "  ", false, "", "  "},
        {"date padded", described("D"), "2024-5-6", false, "", "2024-05-06"},
        {"iso date kept", described("D"), "2024-05-06", false, "", "2024-05-06"},
        {"month 13", described("D"), "2024-13-01", false, "字段是错误的数据", "2024-13-01"},
        {"day 30 of February", described("D"), "2024-2-30", false, "字段是错误的数据", "2024-2-30"},
        {"slashes are no short date", described("D"), "2024/5/6", false, "字段是错误的数据", "2024/5/6"},
        {"type letters are exact", described("n"), "abc", false, "", "abc"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, since the call below may change it; the second expectation
        // then reads what the call left behind.
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(FieldCheckMessage(c.field, text, c.focusShowsText), QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(text, QString::fromUtf8(c.textAfter)) << c.name;
    }
}

// Builds a rule that refuses when its query finds a row. The braces of an item give, in order, the
// row's field, the column compared, the field's value when the edit began, a constant to compare
// instead, and the type letter.
TCheckData duplicateRule(std::initializer_list<TCheckFieldsData> items)
{
    TCheckData rule;
    rule.SqlHead = "SELECT ID FROM T WHERE ";
    rule.KeyField = "ID";
    rule.FailWhenFound = true;
    int i = 0;
    // Items fill the slots from 0 upward without gaps, in the order given, which is also the order
    // of the conditions in the text.
    for (const auto& item : items)
        rule.Items[i++] = item;
    return rule;
}

// BuildCheckSqlText joins SqlHead, one condition per item and ExtraWhere into a query, and reports
// as changed whether a value differs from the one the edit began with. The type letter decides the
// quoting: N stays bare if it really is a number, while C and D are quoted. Small c counts as text
// here, whereas the field checks above ignore a small n.
TEST(ZWChecksSql, TextsOfValidationQueries)
{
    const std::map<QString, QString> row{{"ID", "0001"}, {"NAME", "O'Brien"}, {"NO", "3"}, {"DAY", "2024-05-06"},
                                         {"EMPTY", ""}, {"BAD", "1; DROP TABLE T"}};
    // A name the row lacks gives nullopt, a field that is present but empty gives an empty string.
    // The two must stay apart: the first leaves no query at all, the second can still be compared,
    // as in E='' or NO=NULL.
    const auto fieldText = [&row](const QString& name) -> std::optional<QString> {
        const auto it = row.find(name);
        if (it == row.end())
            return std::nullopt;
        return it->second;
    };
    TCheckData withExtra = duplicateRule({{"ID", "ID", "", "", "C"}});
    // The extra condition is appended as it stands, so it has to bring its own leading space and
    // AND.
    withExtra.ExtraWhere = " AND ARCHIVE_RECORD_ID = 'R1'";
    TCheckData noKey = duplicateRule({{"ID", "ID", "", "", "C"}});
    // The row has no field of this name, and without a key field the result is an empty text even
    // though the ID item alone would make a valid condition.
    noKey.KeyField = "MISSING";
    TCheckData skipEmpty = duplicateRule({{"EMPTY", "E", "", "", "C"}});
    // The rule's first and only value is empty, so with this flag no query is built; without it
    // the text would end in E=''.
    skipEmpty.SkipWhenEmpty = true;
    // Here the filled ID comes first and the empty field second. The flag does not drop the query
    // then, and the empty value is compared like any other.
    TCheckData skipOwnFilled = duplicateRule({{"ID", "ID", "", "", "C"}, {"EMPTY", "E", "", "", "C"}});
    skipOwnFilled.SkipWhenEmpty = true;
    const struct {
        const char* name;
        TCheckData rule;
        // A new row counts as changed even where the old and the current value agree, as in the
        // case with 0001 on both sides.
        bool inserting;
        const char* sql;
        bool changed;
    } cases[] = {
        {"text quoted, quote doubled", duplicateRule({{"NAME", "NAME", "O'Brien", "", "c"}}), false,
         "SELECT ID FROM T WHERE NAME='O''Brien'", false},
        {"changed since edit began", duplicateRule({{"NAME", "NAME", "Smith", "", "C"}}), false,
         "SELECT ID FROM T WHERE NAME='O''Brien'", true},
        {"new row counts as changed", duplicateRule({{"ID", "ID", "0001", "", "C"}}), true,
         "SELECT ID FROM T WHERE ID='0001'", true},
        {"number bare, date as literal, joined by and",
         duplicateRule({{"NO", "NO", "3", "", "N"}, {"DAY", "DAY", "2024-05-06", "", "D"}}), false,
         "SELECT ID FROM T WHERE NO=3 and DAY='2024-05-06'", false},
        {"constant compared instead of the field", duplicateRule({{"ID", "KIND", "0001", "X'", "C"}}), false,
         "SELECT ID FROM T WHERE KIND='X'''", false},
        {"number that is no number is quoted", duplicateRule({{"BAD", "NO", "", "", "N"}}), false,
         "SELECT ID FROM T WHERE NO='1; DROP TABLE T'", true},
        {"empty number", duplicateRule({{"EMPTY", "NO", "", "", "N"}}), false, "SELECT ID FROM T WHERE NO=NULL", false},
        {"item without column takes no part",
         duplicateRule({{"ID", "", "", "", "C"}, {"ID", "ID", "0001", "", "C"}}), false,
         "SELECT ID FROM T WHERE ID='0001'", false},
        {"unknown type gives no condition", duplicateRule({{"ID", "ID", "", "", "X"}}), false, "", false},
        {"extra condition appended", withExtra, false, "SELECT ID FROM T WHERE ID='0001' AND ARCHIVE_RECORD_ID = 'R1'", true},
        {"key field missing", noKey, true, "", false},
        {"empty value skipped", skipEmpty, true, "", false},
        {"empty further value compared", skipOwnFilled, true, "SELECT ID FROM T WHERE ID='0001' and E=''", true},
    };
    for (const auto& c : cases) {
        const CheckSql built = BuildCheckSqlText(c.rule, c.inserting, fieldText);
        EXPECT_EQ(built.sql, QString::fromUtf8(c.sql)) << c.name;
        // Without a query the changed flag has no meaning of its own, so the table's value is
        // compared only when there is a text.
        if (!built.sql.isEmpty()) {
            EXPECT_EQ(built.changed, c.changed) << c.name;
        }
        // Bound, the values leave the text and mean what the literals did.
        const CheckSql bound = BuildCheckSqlText(c.rule, c.inserting, fieldText, urStandard, true);
        EXPECT_TRUE(built.values.empty()) << c.name;
        // Putting the bound values back as literals must give the literal text exactly. So one
        // table of expected texts covers both forms, including the doubled quotes and the bare
        // numbers.
        EXPECT_EQ(db::inlineLiterals(bound.sql, bound.values), built.sql) << c.name;
        EXPECT_EQ(bound.changed, built.changed) << c.name;
    }
    // Index 3 is the case with a number and a date. A case inserted before it shifts the index,
    // and the expected text below would no longer fit.
    const CheckSql bound = BuildCheckSqlText(cases[3].rule, false, fieldText, urStandard, true);
    EXPECT_EQ(bound.sql, "SELECT ID FROM T WHERE NO=? and DAY=?");
    // Stops the test here if the count is wrong, because the next lines index into the vector.
    ASSERT_EQ(bound.values.size(), 2u);
    EXPECT_TRUE(bound.values[0].integer);
    EXPECT_EQ(bound.values[1].text, "2024-05-06");
    // Other dialects keep their literals.
    EXPECT_TRUE(BuildCheckSqlText(cases[3].rule, false, fieldText, urSql_Server, true).values.empty());
}

// Messages are separated by a line feed followed by a carriage return, with nothing before the
// first. The third message equals the first and is not added again.
TEST(ZWChecksSql, CollectedMessagesHoldEachRefusalOnce)
{
    QString collected;
    for (const char* message : {"编号重复", "名称重复", "编号重复"})
        CollectMessage(collected, message);
    EXPECT_EQ(collected, "编号重复\n\r名称重复");
}

// BuildKeyCondition takes the key columns from the where part of the modify statement and puts the
// row's values in place of the :OLD_ parameters. Terms are joined by AND even where the statement
// says or, column names come out in upper case, and a space before the equals sign is kept: "ID =
// :OLD_ID" becomes "ID ='0001'", "ID=:OLD_ID" becomes "ID='0001'".
TEST(ZWChecksKeyCondition, ReadFromModifyStatement)
{
    const std::map<QString, KeyFieldValue> fields{{"ID", {KeyValueKind::Text, "0001"}},
                                             {"NO", {KeyValueKind::Number, "3"}},
                                             {"DAY", {KeyValueKind::Date, "2024-05-06"}},
                                             {"NAME", {KeyValueKind::Text, "O'Brien"}},
                                             {"NOTE", {KeyValueKind::Text, ""}}};
    // The map's keys are upper case and QString compares case exactly, so the column written as
    // name in one case is found only because it arrives here as NAME.
    const auto keyValue = [&fields](const QString& column) -> std::optional<KeyFieldValue> {
        const auto it = fields.find(column);
        if (it == fields.end())
            return std::nullopt;
        return it->second;
    };
    const struct {
        const char* name;
        const char* modify;
        const char* expected;
    } cases[] = {
        {"one key", " update T set A = :A, B = :B where ID = :OLD_ID", "ID ='0001'"},
        {"two keys, number bare", " update T set A = :A where ID = :OLD_ID and NO = :OLD_NO", "ID ='0001' AND NO =3"},
        {"or continues the scan", " update T set A = :A where ID=:OLD_ID or NO=:OLD_NO", "ID='0001' AND NO=3"},
        {"date literal", " UPDATE T SET A = :A WHERE DAY = :OLD_DAY", "DAY ='2024-05-06'"},
        {"quote doubled", " update T set A = :A where name = :OLD_NAME", "NAME ='O''Brien'"},
        {"empty key is null", " update T set A = :A where NOTE = :OLD_NOTE", "NOTE IS NULL"},
        {"no where", " update T set A = :A", ""},
    };
    for (const auto& c : cases) {
        const QString modify = QString::fromUtf8(c.modify);
        EXPECT_EQ(BuildKeyCondition(modify, keyValue), QString::fromUtf8(c.expected)) << c.name;
        // Declared inside the loop so that it holds the values of this statement alone;
        // inlineLiterals matches them to the placeholders of the text.
        std::vector<db::LiftedValue> values;
        const QString bound = BuildKeyCondition(KeyTermsOf(modify), modify, keyValue, urStandard, &values);
        EXPECT_EQ(db::inlineLiterals(bound, values), QString::fromUtf8(c.expected)) << c.name;
    }
    // A key column without a value raises an error. Dropping its term instead would widen the
    // condition to rows that were not meant.
    EXPECT_THROW(BuildKeyCondition(" update T set A = :A where NOPE = :OLD_NOPE", keyValue), db::Error);
    // The other dialects' servers read the month first.
    EXPECT_EQ(BuildKeyCondition(" UPDATE T SET A = :A WHERE DAY = :OLD_DAY", keyValue, urSql_Server), "DAY ='05/06/2024'");
}

// Only the table name after insert into, update or delete from is replaced. A space follows the
// new name even at the end of the line, and a line without such a head, like the assignment in the
// last case, comes back unchanged.
TEST(ZWChecksKeyCondition, StatementRetargetedToTable)
{
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"insert into ZW_VIEW", "insert into ZW_T "},
        {"update ZW_VIEW", "update ZW_T "},
        {"delete from ZW_VIEW", "delete from ZW_T "},
        {"update ZW_VIEW set A = :A", "update ZW_T set A = :A"},
        {"  A = :A,", "  A = :A,"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RetargetStatementLine(c.line, "ZW_T"), QString::fromUtf8(c.expected)) << c.line;
}

} // namespace

namespace {

// A card's query over ZQ_CARD, whose TYPE_ID must exist in ZQ_TYPE and whose CODE is unique.
class ZWChecksTest : public test::InstalledDatabaseTest {
protected:
    // Sets up one stored card, one known type and two rules, in this order: rules[0] refuses a
    // repeated CODE, rules[1] an unknown TYPE_ID. The tests address the rules by these indexes.
    void SetUp() override
    {
        database().exec("CREATE TABLE ZQ_CARD (ID VARCHAR(10) COLLATE GBK PRIMARY KEY, CODE VARCHAR(20) COLLATE GBK, "
                        "TYPE_ID VARCHAR(10) COLLATE GBK, TYPE_NAME VARCHAR(20) COLLATE GBK, AMOUNT REAL, DAY VARCHAR(10) COLLATE GBK)");
        database().exec("CREATE TABLE ZQ_TYPE (TYPE_ID VARCHAR(10) COLLATE GBK, TYPE_NAME VARCHAR(20) COLLATE GBK)");
        // The stored code contains a quote, so the duplicate query finds it only if the quote is
        // doubled or the value is bound.
        database().exec("INSERT INTO ZQ_TYPE VALUES ('T1', '一类'); INSERT INTO ZQ_CARD (ID, CODE, TYPE_ID) VALUES "
                        "('1', 'O''Neil', 'T1')");
        update.InsertSQL = {"insert into ZQ_CARD (ID, CODE, TYPE_ID, TYPE_NAME, AMOUNT, DAY)",
                            "values (:ID, :CODE, :TYPE_ID, :TYPE_NAME, :AMOUNT, :DAY)"};
        update.ModifySQL = {"update ZQ_CARD set CODE = :CODE, TYPE_ID = :TYPE_ID, TYPE_NAME = :TYPE_NAME,",
                            "AMOUNT = :AMOUNT, DAY = :DAY where ID = :OLD_ID"};
        query.SQL() = QStringList{"SELECT * FROM ZQ_CARD"};
        query.SetTableName("ZQ_CARD");
        query.SetCachedUpdates(true);
        query.SetUpdateObject(&update);
        rules.resize(2);
        rules[0] = DuplicateCheck("ZQ_CARD", "CODE", "编号重复");
        // This rule leaves FailWhenFound at its default, and so works the other way round from a
        // duplicate check: it refuses when no row comes back.
        rules[1].SqlHead = "SELECT TYPE_NAME FROM ZQ_TYPE WHERE ";
        rules[1].KeyField = "TYPE_ID";
        rules[1].Message = "类别不存在";
        // The field copied from the row the check found into the row being posted.
        rules[1].ResultFields = "TYPE_NAME";
        rules[1].Items[0] = {"TYPE_ID", "TYPE_ID", "", "", "C"};
        // Tests alter rules and fields after this call and expect the query to follow, so it has
        // to work on these very arrays and not on copies.
        query.SetCheckData(rules);
        query.SetFieldsData(fields);
        query.OpenQuery();
    }

    // Appends a row and tries to save it; true when it was written.
    bool save(const QString& id, const QString& code, const QString& type)
    {
        // The appended row stays in the query when the save is refused. The caller must cancel it
        // or post it again before starting another.
        query.AppendRow();
        query.FieldByName("ID")->SetAsString(id);
        query.FieldByName("CODE")->SetAsString(code);
        query.FieldByName("TYPE_ID")->SetAsString(type);
        try {
            // A refusal arrives as db::Abort and is turned into false; any other exception passes
            // through and fails the test.
            query.PostRow();
        } catch (const db::Abort&) {
            return false;
        }
        return query.OperationDone;
    }

    QWidget form;
    ScriptedDialogs dialogs;
    db::UpdateSql update;
    TCheckDataArray rules;
    TFieldsDataArray fields;
    // Declared last and therefore destroyed first, while the form, the update object and the
    // arrays it was given still exist.
    TZWQuery query{&form};
};

TEST_F(ZWChecksTest, DuplicateAndExistenceRules)
{
    const struct {
        const char* name;
        const char* id;
        const char* code;
        const char* type;
        bool saved;
        QStringList messages;
    } cases[] = {
        {"duplicate with a quote is found", "2", "O'Neil", "T1", false, {"编号重复"}},
        {"missing type", "2", "N2", "T9", false, {"类别不存在"}},
        {"new code, known type", "2", "N2", "T1", true, {}},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the texts compared below belong to this save alone.
        dialogs.clear();
        EXPECT_EQ(save(c.id, c.code, c.type), c.saved) << c.name;
        EXPECT_EQ(dialogs.texts(), c.messages) << c.name;
        if (!c.saved) {
            // A refused row remains in insert state for correction. Cancelling it lets the next
            // case start afresh; all three cases use ID 2, and the last can be saved only because
            // the first two wrote nothing.
            EXPECT_EQ(query.State(), db::DataSetState::Insert) << c.name;
            query.CancelRow();
        }
    }
    // The existence rule fetched the type's name into the row.
    db::Statement s(database(), "SELECT TYPE_NAME FROM ZQ_CARD WHERE ID = '2'");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), "一类");
}

// The stored row would match its own duplicate query. CODE is not touched here, so the rule sees
// no change and the post goes through without a message.
TEST_F(ZWChecksTest, UnchangedRowIsNotItsOwnDuplicate)
{
    ASSERT_TRUE(query.Locate("ID", "1"));
    query.EditRow();
    query.FieldByName("AMOUNT")->SetAsFloat(5);
    query.PostRow();
    EXPECT_TRUE(query.OperationDone);
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(ZWChecksTest, AskToSaveAsksOnceAndSavesOnYes)
{
    // Makes the duplicate rule a question instead of a refusal; the text shown is Message followed
    // by " ?".
    rules[0].AskToSave = true;
    rules[0].Message = "编号重复,是否保存";
    dialogs.answerNo();
    EXPECT_FALSE(save("2", "O'Neil", "T1"));
    EXPECT_EQ(dialogs.last().text, "编号重复,是否保存 ?");
    dialogs.answerYes();
    // Answering no left the row in insert state, so the same row is posted again without a new
    // AppendRow. The rule asks anew, which makes one question for each post.
    query.PostRow();
    EXPECT_TRUE(query.OperationDone);
    EXPECT_EQ(dialogs.texts(), (QStringList{"编号重复,是否保存 ?", "编号重复,是否保存 ?"}));
}

// In this mode refusals go to CollectedMessages and no dialog opens. Rows 2 and 3 fail for the
// same reason and leave one entry; row 4 has a new code and fails on its type only.
TEST_F(ZWChecksTest, CollectModeGathersEachRefusalOnce)
{
    query.CollectMessages = true;
    for (const char* id : {"2", "3"}) {
        EXPECT_FALSE(save(id, "O'Neil", "T1"));
        query.CancelRow();
    }
    EXPECT_FALSE(save("4", "N4", "T9"));
    query.CancelRow();
    EXPECT_EQ(query.CollectedMessages, "编号重复\n\r类别不存在");
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(ZWChecksTest, FieldChecksAtPost)
{
    QLineEdit lookupDisplay(&form);
    fields.resize(2);
    fields[0].FieldName = "CODE";
    fields[0].Caption = "编号";
    fields[0].Required = true;
    fields[1].FieldName = "DAY";
    fields[1].Caption = "日期";
    fields[1].DataType = "D";
    query.AppendRow();
    query.FieldByName("ID")->SetAsString("2");
    query.FieldByName("TYPE_ID")->SetAsString("T1");
    // CODE is empty and required. DAY is empty too, but not required, so only one message appears.
    EXPECT_THROW(query.PostRow(), db::Abort);
    EXPECT_EQ(dialogs.texts(), QStringList{"编号必须有一个值"});
    // A lookup display that shows a text satisfies the required field.
    lookupDisplay.setText("shown");
    // CODE itself is still empty. The text in the display lets it pass, and the only message left
    // is the one about the date.
    fields[0].FocusControl = &lookupDisplay;
    query.FieldByName("DAY")->SetAsString("2024-13-01");
    dialogs.clear();
    EXPECT_THROW(query.PostRow(), db::Abort);
    EXPECT_EQ(dialogs.texts(), QStringList{"日期是错误的数据"});
    EXPECT_EQ(query.State(), db::DataSetState::Insert);
    query.FieldByName("DAY")->SetAsString("2024-5-6");
    query.PostRow();
    db::Statement s(database(), "SELECT DAY FROM ZQ_CARD WHERE ID = '2'");
    ASSERT_TRUE(s.step());
    // The date was entered as 2024-5-6: the padding done by the field check reaches the stored
    // row.
    EXPECT_EQ(s.text(0), "2024-05-06");
}

} // namespace
