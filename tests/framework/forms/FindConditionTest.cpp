// The find conditions, run on a small table: typed values must find exactly the rows that hold
// them, whatever characters they carry.
#include <QDate>
#include <random>
#include <gtest/gtest.h>

#include "framework/forms/ZWFindConditionUnit.h"
#include "platform/db/Statement.h"
#include "support/InstalledDatabase.h"
#include "support/ScratchDatabase.h"

namespace {

// Builds find conditions with BuildFindCondition and mostly runs the resulting SQL on a small
// table, comparing the ids found with ids worked out in C++ or by hand. The fixture fills that
// table from Names, on makes a basic request, tests add the fields a kind needs, and found
// executes the condition. Other tests compare the SQL text, the refusal messages with the editor
// to focus, or the lines that describe a condition. LongText must stay above Names, which copies
// it during static initialisation.
const QString LongText = QString(10000, u'长');

// Row id → name; the names hold the awkward characters and near misses of them.
const std::vector<std::pair<int, QString>> Names = {
    {1, "O'Brien"},  {2, "OBrien"},     {3, "a--b"},    {4, "x;y"},       {5, "50%"},    {6, "500"},
    {7, "a_b"},      {8, "axb"},        {9, "c\\d"},    {10, "cd"},        {11, LongText}, {12, LongText + "尾"},
    {13, "张三"},     {14, "AB"},        {15, "ab"},     {16, "' OR '1'='1"}, {17, "a%b"},  {18, "%"},
};

class FindConditionTest : public ::testing::Test {
protected:
    // The other columns are derived from the id, so expected ids can be worked out without reading
    // the table. Id 2, for example, gets the amount 3.0, the day 2001-01-15 (2 % 4 picks the
    // third), the month 2000年11月 because it is even, and the code 0012. Changing a formula or the
    // order of days changes the id lists in the tests below.
    void SetUp() override
    {
        database().exec("CREATE TABLE FIND_ROWS (ID INTEGER, NAME TEXT, AMOUNT REAL, DAY TEXT, YM TEXT, CODE TEXT)");
        const QString days[] = {"2000-08-08", "2000-08-09", "2001-01-15", "2000-11-30"};
        for (const auto& [id, name] : Names) {
            db::Statement insert(database(), "INSERT INTO FIND_ROWS VALUES (:ID, :NAME, :AMOUNT, :DAY, :YM, :CODE)");
            insert.bind("ID", id);
            insert.bind("NAME", name);
            insert.bind("AMOUNT", id * 1.5);
            insert.bind("DAY", days[id % 4]);
            insert.bind("YM", id % 2 ? QStringLiteral("2001年01月") : QStringLiteral("2000年11月"));
            insert.bind("CODE", QStringLiteral("%1").arg(id % 3 ? "001" : "002") + QString::number(id));
            insert.step();
        }
        database().exec("CREATE TABLE SUB_ROWS (SUB_ID INTEGER, SUB_NAME TEXT)");
        database().exec("INSERT INTO SUB_ROWS VALUES (1, 'O''Brien'), (7, 'x_y'), (13, '张三')");
    }

    db::Database& database() { return scratch.database(); }

    // The ids the condition finds, in order.
    std::vector<int> found(const QString& condition)
    {
        // The parentheses keep a condition that contains OR in one piece. Ordering by id matches
        // the ascending order in which the expected lists are written or built.
        std::vector<int> ids;
        for (const QString& row : test::rowTexts(database(), "SELECT ID FROM FIND_ROWS WHERE (" + condition + ") ORDER BY ID"))
            ids.push_back(row.toInt());
        return ids;
    }

    // Sets only the five fields that most kinds share; alias, dialect, popup and subquery fields
    // keep their defaults until the test sets them.
    static TFindRequest on(const QString& kind, const QString& dataType, const QString& field, const QString& op,
                           const QString& value)
    {
        TFindRequest r;
        r.Kind = kind;
        r.DataType = dataType;
        r.FieldName = field;
        r.Operator = op;
        r.Value = value;
        return r;
    }

    test::ScratchDatabase scratch;
};

TEST_F(FindConditionTest, HostileTextsFindExactlyTheRowsHoldingThem)
{
    const QString values[] = {"'", "O'Brien", "--", "a--b", ";", "x;y", "%", "50%", "_", "a_b", "\\", "c\\d",
                              LongText, "' OR '1'='1", "ab", "张"};
    for (const char* kind : {"T", "S", "B"})
        for (const QString& value : values)
            for (const char* op : {"Like", "=", "<>"}) {
                TFindRequest r = on(kind, "C", "NAME", op, value);
                r.TableAlias = "A";
                const TFindCondition c = BuildFindCondition(r);
                ASSERT_TRUE(c.ok()) << c.Error.toStdString();
                std::vector<int> expected;
                // The expected rows come from plain string comparison. For "=" the row must equal
                // the value, for "<>" the two sides of the outer comparison swap the answer. "50%"
                // with Like must find row 5 and not row 6 (500), and "ab" must find 15 but not 14
                // (AB), because contains distinguishes case.
                for (const auto& [id, name] : Names)
                    if (QLatin1String(op) == "Like" ? name.contains(value) : (name == value) == (QLatin1String(op) == "="))
                        expected.push_back(id);
                // The query in found gives its table no alias, so the prefix asked for above is
                // taken out again. None of the values contains A.NAME, so only the column is
                // touched.
                const QString condition = QString(c.Sql).replace("A.NAME", "NAME");
                EXPECT_EQ(found(condition), expected) << kind << " " << op << " " << value.left(20).toStdString();
                // The value to display stays as typed, without the escaping that went into the
                // SQL.
                EXPECT_EQ(c.DisplayValue, value);
            }
}

TEST_F(FindConditionTest, RandomTextsOfAwkwardCharactersFindExactlyTheirRows)
{
    // Texts drawn from the characters that have a meaning in SQL or in LIKE, stored and then
    // searched for: equality finds the row itself, LIKE every row that contains the text.
    const QString alphabet = QStringLiteral("'%_\\;-a 中\"");
    // With a fixed seed each run draws the same texts, so a failure can be repeated. The draws use
    // the remainder and not a standard distribution, whose results may differ between libraries.
    std::mt19937 random(20261226);
    const auto draw = [&] {
        QString text;
        const int length = 1 + int(random() % 6);
        for (int i = 0; i < length; ++i)
            text += alphabet[int(random() % alphabet.size())];
        return text;
    };
    database().exec("CREATE TABLE RANDOM_ROWS (ID INTEGER, NAME TEXT)");
    std::vector<QString> stored;
    for (int id = 0; id < 60; ++id) {
        stored.push_back(draw());
        db::Statement insert(database(), "INSERT INTO RANDOM_ROWS VALUES (:ID, :NAME)");
        insert.bind("ID", id);
        insert.bind("NAME", stored.back());
        insert.step();
    }
    for (int round = 0; round < 120; ++round) {
        // Even rounds draw a new text; odd rounds take up to three characters from the second
        // position of a stored one, so that Like has something to find. Round 1 uses stored[0] and
        // round 119 stored[59], which covers each stored text once. A stored text of one character
        // gives an empty value.
        const QString value = round % 2 ? stored[size_t(round / 2) % stored.size()].mid(1, 3) : draw();
        for (const char* op : {"Like", "="}) {
            const TFindCondition c = BuildFindCondition(on("T", "C", "NAME", op, value));
            // Values of blanks alone are refused, but blanks around other characters count: the
            // expected rows below use the value untrimmed.
            if (value.trimmed().isEmpty()) {
                EXPECT_EQ(c.Error, "必须有一个查找的值");
                continue;
            }
            std::vector<int> expected, ids;
            for (size_t id = 0; id < stored.size(); ++id)
                if (QLatin1String(op) == "Like" ? stored[id].contains(value) : stored[id] == value)
                    expected.push_back(int(id));
            for (const QString& row :
                 test::rowTexts(database(), "SELECT ID FROM RANDOM_ROWS WHERE (" + c.Sql + ") ORDER BY ID"))
                ids.push_back(row.toInt());
            EXPECT_EQ(ids, expected) << op << " " << value.toStdString();
        }
    }
}

TEST_F(FindConditionTest, ControlCharactersAreRefusedBeforeTheyReachTheStatement)
{
    for (const char* kind : {"T", "S", "DT", "BT"}) {
        // The zero character is added as a QChar because a C string literal would end at it. The
        // refusal must leave Sql empty, so that a caller who overlooks Error has no statement to
        // run.
        const TFindCondition c = BuildFindCondition(on(kind, "C", "NAME", "=", QString("a") + QChar(0) + "b"));
        EXPECT_EQ(c.Error, "查找的值不能含有控制字符") << kind;
        EXPECT_TRUE(c.Sql.isEmpty());
    }
}

TEST_F(FindConditionTest, NumbersAndDatesAreReadBeforeTheyBecomeSql)
{
    // Blanks around a number are accepted. Amounts are id times 1.5, so 17 gives exactly 25.5 and
    // is included, 18 gives 27, and 16 with 24 stays out.
    EXPECT_EQ(found(BuildFindCondition(on("T", "N", "AMOUNT", ">=", " 25.5 ")).Sql), (std::vector<int>{17, 18}));
    EXPECT_EQ(found(BuildFindCondition(on("DT", "N", "AMOUNT", "=", "3")).Sql), (std::vector<int>{2}));
    // Number values go into the SQL without quotes, so anything but a plain number has to be
    // refused. That includes forms a more generous parser would take, such as 1e5 or 1,5.
    for (const char* bad : {"1 OR 1=1", "1;DELETE FROM FIND_ROWS", "'1'", "1e5", "#1", "$1", "1,5", "--1"}) {
        for (const char* kind : {"T", "S", "DSF", "DT", "LS"}) {
            const TFindCondition c = BuildFindCondition(on(kind, "N", "AMOUNT", "=", bad));
            EXPECT_EQ(c.Error, "查找的值必须是一个数字") << kind << " " << bad;
        }
    }
    // A date compared through its day number, and a date column compared as a date.
    EXPECT_EQ(found(BuildFindCondition(on("D", "D", "DAY", ">=", "2000-11-30")).Sql),
              (std::vector<int>{2, 3, 6, 7, 10, 11, 14, 15, 18}));
    // The kind DT accepts a month and day without leading zeros, whereas kind D refuses the same
    // 2000-8-8 in the table of value checks below. The matching day is the first in the list, held
    // by ids divisible by 4.
    EXPECT_EQ(found(BuildFindCondition(on("DT", "D", "DAY", "=", "2000-8-8")).Sql), (std::vector<int>{4, 8, 12, 16}));
    EXPECT_EQ(BuildFindCondition(on("DT", "D", "DAY", "=", "8/8/2000")).Error,
              "错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”");
}

TEST_F(FindConditionTest, YearAndMonthNumbersKeepMonthsApart)
{
    // January 2001 and November 2000 are an awkward pair: a year weighted by ten plus the month
    // would give 20011 for both. The two searches must return separate ids, those with remainder 2
    // and those with remainder 3 when divided by 4.
    TFindRequest r = on("Y", "D", "DAY", "=", {});
    r.Year = "2001";
    r.Month = "01";
    EXPECT_EQ(found(BuildFindCondition(r).Sql), (std::vector<int>{2, 6, 10, 14, 18}));
    r.Year = "2000";
    r.Month = "11";
    const TFindCondition november = BuildFindCondition(r);
    EXPECT_EQ(found(november.Sql), (std::vector<int>{3, 7, 11, 15}));
    EXPECT_EQ(november.DisplayValue, "2000年11月");
    // For a text column the same year and month become a single string to compare. The even ids
    // hold 2000年11月, which is 9 of the 18 rows.
    r.DataType = "C";
    r.FieldName = "YM";
    EXPECT_EQ(BuildFindCondition(r).Sql, "YM = '2000年11月'");
    EXPECT_EQ(found(BuildFindCondition(r).Sql).size(), 9u);
}

TEST_F(FindConditionTest, ValueChecksInTheirOrder)
{
    // Each refusal is expected together with the editor that should get the focus. Years need four
    // digits and months two, so "8" is refused where "08" is right. The popup kinds need a
    // PopupId, and the text must still equal the PopupValue that was picked: 张三丰 no longer matches
    // 张三.
    const struct {
        const char* kind;
        QString value, year, month, popupId, popupValue;
        const char* message;
        TFindEditor focus;
    } cases[] = {
        {"T", "  ", {}, {}, {}, {}, "必须有一个查找的值", TFindEditor::Text},
        {"LS", "", {}, {}, {}, {}, "必须有一个查找的值", TFindEditor::Text},
        {"S", " ", {}, {}, {}, {}, "必须有一个查找的值", TFindEditor::Combo},
        {"Y", {}, "", "08", {}, {}, "必须有一个查找的年份", TFindEditor::Year},
        {"Y", {}, "200", "08", {}, {}, "错误的年份,正确的年份如2000年是:“2000”", TFindEditor::Year},
        {"Y", {}, "20a0", "08", {}, {}, "错误的年份,正确的年份如2000年是:“2000”", TFindEditor::Year},
        {"Y", {}, "2000", "", {}, {}, "必须有一个查找的月份", TFindEditor::Month},
        {"Y", {}, "2000", "8", {}, {}, "错误的月份,正确的月份如8月是:“08”", TFindEditor::Month},
        {"D", "", {}, {}, {}, {}, "必须有一个查找的日期", TFindEditor::Date},
        {"D", "2000-8-8", {}, {}, {}, {}, "错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”", TFindEditor::Date},
        {"DLS", "2000-13-08", {}, {}, {}, {}, "错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”", TFindEditor::Date},
        {"BF", "", {}, {}, {}, {}, "必须有一个查找的值", TFindEditor::Date},
        {"BS", "未归还", {}, {}, {}, {}, "必须从弹出的窗口里选择一个值", TFindEditor::Date},
        {"ES", "", {}, {}, {}, {}, "必须有一个查找的值", TFindEditor::Date},
        {"ES", "张三", {}, {}, {}, {}, "必须从弹出的窗口里选择一个值", TFindEditor::Date},
        {"ESB", "张三丰", {}, {}, "001", "张三", "选择出来的值不能改变", TFindEditor::Date},
    };
    for (const auto& c : cases) {
        TFindRequest r = on(c.kind, "C", "NAME", "=", c.value);
        r.Year = c.year;
        r.Month = c.month;
        r.PopupId = c.popupId;
        r.PopupValue = c.popupValue;
        const TFindCondition result = BuildFindCondition(r);
        EXPECT_EQ(result.Error, c.message) << c.kind << " " << c.value.toStdString();
        EXPECT_EQ(result.Focus, c.focus) << c.kind;
    }
}

TEST_F(FindConditionTest, ConditionsByKind)
{
    // Takes the request by value, so a row of the table can alter its own copy inside the
    // initialiser.
    const auto with = [](TFindRequest r, auto change) {
        change(r);
        return r;
    };
    // Expected texts are exact, down to a trailing blank. Several kinds end in one more closing
    // parenthesis than they open, because it closes a subquery that an earlier fragment began. In
    // the BF rows a trailing @ is removed and an asterisk is replaced by the comparison itself.
    // The Access date row compares 10000 * 2000 + 100 * 8 + 8 = 20000808. Rows 3, 9, 10 and 15,
    // counted from zero, are used by index further down, so add new rows at the end.
    const struct {
        TFindRequest request;
        QString sql;
    } cases[] = {
        {on("LS", "C", "NAME", "=", "ab"), "NAME = 'ab') "},
        {with(on("LS", "C", "NAME", "=", "ab"), [](auto& r) { r.Simple = true; }), "NAME = 'ab')"},
        {on("LDT", "N", "AMOUNT", "<=", "3"), "AMOUNT <= 3)"},
        {with(on("DS", "C", "ID", "Like", "Bri"),
              [](auto& r) { r.FindCaption = "ID"; r.SubTable = "SUB_ROWS"; r.SubResultField = "SUB_ID"; r.SubKeyField = "SUB_NAME"; }),
         "ID IN (SELECT SUB_ID FROM SUB_ROWS WHERE SUB_NAME Like '%Bri%' ESCAPE '\\') "},
        {with(on("ES", "C", "CODE", "Like", "张三"), [](auto& r) { r.FindCaption = "CODE"; r.TableAlias = "A"; r.PopupId = "0_1"; r.PopupValue = "张三"; }),
         "A.CODE Like '0\\_1%' ESCAPE '\\'"},
        {with(on("ELS", "N", "ID", "=", "张三"), [](auto& r) { r.FindCaption = "ID"; r.PopupId = "13"; r.PopupValue = "张三"; }),
         "ID = 13)"},
        {with(on("BS", "C", "NAME", "=", "未归还"), [](auto& r) { r.PopupId = " (A.RETURN_DATE IS NULL)"; }),
         " (A.RETURN_DATE IS NULL)"},
        {with(on("LBS", "C", "NAME IN (SELECT X FROM Y WHERE", "=", "v"), [](auto& r) { r.PopupId = " Z=1"; }),
         "NAME IN (SELECT X FROM Y WHERE Z=1)"},
        {on("BT", "C", "NAME", "=", " a_b "), "NAME LIKE '%a\\_b%' ESCAPE '\\'"},
        {with(on("BF", "C", "NAME", "=", "未归还"), [](auto& r) { r.PopupId = " (A.RETURN_DATE IS NULL)@"; }),
         " (A.RETURN_DATE IS NULL)"},
        {with(on("BF", "C", "NAME", "=", "O'Brien"), [](auto& r) { r.PopupId = " ( * AND ID > 0) "; }),
         "( NAME = 'O''Brien' AND ID > 0)"},
        {with(on("T", "N", "AMOUNT", ">=", "3"), [](auto& r) { r.Dialect = urSql_Server; }), "ISNULL(AMOUNT,0) >= 3"},
        {with(on("T", "N", "AMOUNT", ">=", "3"), [](auto& r) { r.Dialect = urSql_Server; r.Simple = true; }), "AMOUNT >= 3"},
        {with(on("D", "D", "DAY", "=", "2000-08-08"), [](auto& r) { r.Dialect = urSql_Server; }), "DAY = '2000-08-08'"},
        {with(on("D", "D", "DAY", "=", "2000-08-08"), [](auto& r) { r.Dialect = urAccess; }),
         "(10000 * YEAR(DAY) +100 * MONTH(DAY)) + DAY(DAY) = 20000808"},
        {with(on("DLS", "D", "ID IN (SELECT ID FROM FIND_ROWS WHERE", "=", "2000-08-08"), [](auto& r) { r.FindCaption = "DAY"; }),
         "ID IN (SELECT ID FROM FIND_ROWS WHERE (10000 * EXTRACT(YEAR FROM DAY) +100 * EXTRACT(Month FROM DAY)) + "
         "EXTRACT(DAY FROM DAY) = 20000808)"},
        {with(on("BT", "C", "NAME", "=", "x"), [](auto& r) { r.Simple = true; }), ""},
    };
    for (const auto& c : cases) {
        const TFindCondition result = BuildFindCondition(c.request);
        // The last row expects an empty Sql and no error, so ok() alone does not mean that there
        // is a condition to add.
        EXPECT_TRUE(result.ok()) << c.request.Kind.toStdString() << result.Error.toStdString();
        EXPECT_EQ(result.Sql, c.sql) << c.request.Kind.toStdString();
    }
    // Every condition is valid SQL once the window's own opening fragment is in front of it.
    for (const auto& c : cases) {
        // Skips what cannot run on this table: the empty condition, SQL of the other dialects, and
        // conditions naming the column RETURN_DATE or the table Y, which the fixture does not
        // create.
        if (c.sql.isEmpty() || c.request.Dialect != urStandard || c.sql.contains("RETURN_DATE") || c.sql.contains("FROM Y"))
            continue;
        // A surplus closing parenthesis shows that the condition needs an opening fragment. "NAME
        // = 'ab') " counts 0 against 1, so the subquery start is put in front and the whole
        // balances; the DS row counts 1 against 1 and runs alone.
        const int open = int(c.sql.count(u'(')), close = int(c.sql.count(u')'));
        const QString opening = close > open ? "ID IN (SELECT ID FROM FIND_ROWS WHERE " : "";
        EXPECT_NO_THROW(found(opening + QString(c.sql).replace("A.", ""))) << c.sql.toStdString();
    }
    // The ones that are whole conditions run as they are.
    EXPECT_EQ(found(BuildFindCondition(cases[3].request).Sql), (std::vector<int>{1}));
    EXPECT_EQ(found(BuildFindCondition(cases[10].request).Sql), (std::vector<int>{1}));
    EXPECT_EQ(found(BuildFindCondition(cases[15].request).Sql), (std::vector<int>{4, 8, 12, 16}));
    // The @ marker is reported as LockRelation and no longer appears in the returned PopupId,
    // while the row with the asterisk leaves the flag false.
    const TFindCondition locked = BuildFindCondition(cases[9].request);
    EXPECT_TRUE(locked.LockRelation);
    EXPECT_EQ(locked.PopupId, " (A.RETURN_DATE IS NULL)");
    EXPECT_FALSE(BuildFindCondition(cases[10].request).LockRelation);
}

TEST(FindTextTest, CleaningAndLines)
{
    // After a semicolon, narrow or wide, only the last part is kept, so a;b;c;d gives d. In ;中间?尾
    // the text is also cut at the question mark. Without a semicolon 问？号 stays whole, unless the
    // simple flag is set, which cuts it to 问.
    const struct {
        QString typed, cleaned;
        bool simple;
    } cases[] = {
        {"  ab c  ", "ab c", false},     {"前缀；后面", "后面", false}, {"一；二；三", "三", false},
        {";中间?尾", "中间", false},      {"a;b;c;d", "d", false},      {"问？号", "问？号", false},
        {"问？号", "问", true},           {"x?y", "x", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanFindText(c.typed, c.simple), c.cleaned) << c.typed.toStdString();
    EXPECT_EQ(FindConditionLine(TFindConnector::First, "借阅日期", "大于等于", true, "2000-08-08"),
              " 借阅日期 大于等于 2000-08-08");
    // The blanks are part of the text: two follow 并且, while 或着 in the next line is followed by
    // one.
    EXPECT_EQ(FindConditionLine(TFindConnector::And, "状态", "等于", false, "未归还"), " 并且  状态 等于 未归还");
    EXPECT_EQ(FindConditionLine(TFindConnector::Or, "姓名", "相似", true, "张"), " 或着 姓名 相似 张");
    // With the flag false the line reads 等于 although 相似 was passed; with it true, as in the line
    // above, the operator appears as given.
    EXPECT_EQ(FindConditionLine(TFindConnector::First, "状态", "相似", false, "未归还"), " 状态 等于 未归还");
}

} // namespace
