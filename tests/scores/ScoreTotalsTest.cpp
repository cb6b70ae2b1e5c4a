// The score totals and averages, the rounding of the average, and the default score layouts,
// each as a table of cases without windows.
#include <QStringList>
#include <gtest/gtest.h>
#include <map>

#include "framework/data/ZWFunFileUnit.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "scores/ScoreTotals.h"
#include "support/InstalledDatabase.h"

using namespace Qt::StringLiterals;

namespace {

// Each text is the double that literal becomes; the comment says what its exact value is.
TEST(ScoreRoundingTest, RoundsHalfAwayFromZeroOnTheExactValue)
{
    // The table mixes exact binary ties with decimals whose double lies just above or below the
    // tie. A version that rounds half to even, or that rounds the printed decimal instead of the
    // stored value, therefore fails on at least one row.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {62.25, "62.3"},   // exact tie: away from zero (printf's "%.1f" gives 62.2)
        {-62.25, "-62.3"}, // likewise below zero
        {62.75, "62.8"},   // exact tie
        {0.15, "0.1"},     // 0.1499999999999999944…
        {0.25, "0.3"},     // exact tie
        {0.35, "0.3"},     // 0.3499999999999999778…
        {1.05, "1.1"},     // 1.0500000000000000444…
        {9.95, "9.9"},     // 9.9499999999999992894…
        {99.96, "100.0"},  // the carry runs through the point
        {80.0 + 2.0 / 3.0, "80.7"},
        {0.04, "0.0"},
        {-0.04, "0.0"},    // no negative zero
        {0.0, "0.0"},
        {1e-320, "0.0"},   // a denormal
    };
    // The input is streamed into the message because several cases expect the same text "0.0", so
    // the text alone would not tell which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(scores::RoundedTenths(c.value), QString::fromLatin1(c.text)) << c.value;
}

// The readings' table: the layout's score columns count, filled or not, in the divisor.
TEST(ScoreTotalsTest, TotalAndAverageOverTheLayoutsScoreColumns)
{
    // Builds a layout of consecutive score columns: 3 gives SUBJECT_NUMBER_FIELD1 to
    // SUBJECT_NUMBER_FIELD3, and 0 gives an empty list, which is the case without a divisor.
    const auto layoutOf = [](int columns) {
        QStringList names;
        for (int n = 1; n <= columns; ++n)
            names << u"SUBJECT_NUMBER_FIELD"_s + QString::number(n);
        return names;
    };
    // Here columns is the divisor and values holds only what the row has, so a column can be
    // missing from the map, present but empty, or filled. "four of nine filled" sums 80, 90, 70
    // and 60 to 300 and divides by 9, not by 4, which gives 33.3.
    const struct {
        const char* name;
        int columns;
        std::map<int, const char*> values; // column number → text of the row
        double total;
        // The expected text is "0", without a decimal, when the layout has no score column; a
        // layout with columns that sum to zero gives "0.0".
        const char* average;
    } cases[] = {
        {"one empty of three", 3, {{1, "90"}, {2, "85.5"}, {3, ""}}, 175.5, "58.5"},
        {"rounded up from .66", 3, {{1, "80"}, {2, "81"}, {3, "81"}}, 242, "80.7"},
        {"four of nine filled", 9, {{1, "80"}, {2, "90"}, {3, "70"}, {4, "60"}}, 300, "33.3"},
        {"total 125.5 over two", 2, {{1, "60"}, {2, "65.5"}}, 125.5, "62.8"},
        {"total 124.5 over two, an exact tie", 2, {{1, "62"}, {2, "62.5"}}, 124.5, "62.3"},
        {"a zero and an empty alike", 2, {{1, "0"}}, 0, "0.0"},
        {"a column outside the layout left out", 2, {{1, "50"}, {2, "60"}, {3, "100"}}, 110, "55.0"},
        {"not a number counts 0", 2, {{1, "abc"}, {2, "40"}}, 40, "20.0"},
        {"the total unrounded", 2, {{1, "85.5"}, {2, "85"}}, 170.5, "85.3"},
        {"no score column", 0, {{1, "90"}}, 0, "0"},
        // Cases a double gets wrong: the typed decimals are summed and divided exactly.
        {"888.5 over ten is 88.85, a tie", 10,
         {{1, "88"}, {2, "89"}, {3, "88.5"}, {4, "89"}, {5, "88"}, {6, "89"}, {7, "88"}, {8, "90"}, {9, "89"}, {10, "90"}},
         888.5, "88.9"},
        {"0.15 three times over three", 3, {{1, "0.15"}, {2, "0.15"}, {3, "0.15"}}, 0.45, "0.2"},
        {"62.25 over one", 1, {{1, "62.25"}}, 62.25, "62.3"},
        {"124.5 over two with commas", 2, {{1, "1,24.5"}}, 124.5, "62.3"},
        {"a negative tie away from zero", 2, {{1, "-0.3"}}, -0.3, "-0.2"},
        {"an exponent read as its decimal", 2, {{1, "1.5e1"}}, 15, "7.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // TotalOf asks for each value through this callback by column name. A number in the map
        // that the layout lacks must not reach the total: with two columns, the 100 under number 3
        // is left out of 110.
        const scores::ScoreTotal total = scores::TotalOf(layoutOf(c.columns), [&](const QString& column) {
            // The prefix SUBJECT_NUMBER_FIELD is 20 characters long, so what remains is the
            // column's number.
            const int n = column.mid(20).toInt();
            const auto found = c.values.find(n);
            // A column missing from the map gives a null string and an empty cell gives an empty
            // one; both have to count as 0.
            return found == c.values.end() ? QString() : QString::fromUtf8(found->second);
        });
        // The total is compared as a double and keeps its decimals; only the average is rounded.
        EXPECT_DOUBLE_EQ(total.Total, c.total);
        EXPECT_EQ(total.AverageText, QString::fromLatin1(c.average));
        EXPECT_EQ(total.Columns, c.columns);
        // Average carries the rounded figure, not the raw quotient: 242 over 3 must be 80.7 here
        // and not 80.666….
        EXPECT_DOUBLE_EQ(total.Average, QString::fromLatin1(c.average).toDouble());
    }
}

// The names around the valid ones mark the limits: 36 is accepted and 37 is not, a leading zero as
// in 03 is refused, and the sum, year, date and note fields are no score columns. The result keeps
// the layout's order, so 3 comes before 1.
TEST(ScoreTotalsTest, ScoreColumnsAreTheLayoutsNumberFieldsInOrder)
{
    std::vector<records::FieldDefinition> layout;
    for (const char* name : {"SUBJECT_YEAR_FIELD", "SUBJECT_NUMBER_FIELD3", "SUBJECT_DATE_FIELD1",
                             "SUBJECT_NUMBER_FIELD1", "SUBJECT_NUMBER_FIELD37", "SUBJECT_NUMBER_FIELD03",
                             "SUBJECT_NUMBER_SUM_FIELD", "SUBJECT_NUMBER_FIELD36", "SUBJECT_TEXT_NOTE"})
        layout.push_back({QString::fromLatin1(name), {}, {}, {}, {}, {}, {}, {}, {}});
    EXPECT_EQ(scores::ScoreColumns(layout),
              (QStringList{u"SUBJECT_NUMBER_FIELD3"_s, u"SUBJECT_NUMBER_FIELD1"_s, u"SUBJECT_NUMBER_FIELD36"_s}));
}

// Gives the seeding tests their two tools: layout reads back what was written for one school year,
// and setting puts the primary school switch into a known state before SeedScoreLayout reads it.
class ScoreSeedTest : public test::InstalledDatabaseTest {
protected:
    QStringList layout(const QString& year)
    {
        // The order of the columns here fixes the expected texts: in
        // "5|SUBJECT_NUMBER_FIELD4|物理|Float|T|0|10|是" the 5 is FIELD_ORDER, 0 is FIELD_WIDTH, 10
        // is FIELD_DISPLAY_WIDTH and 是 is FIELD_ORDER_TYPE.
        return test::rowTexts(database(), u"SELECT FIELD_ORDER, FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                                          "FIELD_FIND_TYPE, FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_ORDER_TYPE FROM "
                                          "SYS_STUDENTS_SUBJECT_FIELD_TABLE WHERE YEAR_CLASS_ID = '"_s +
                                              year + u"' ORDER BY FIELD_ORDER"_s);
    }
    void setting(const char* value)
    {
        // The old row goes first, so nullptr leaves no setting at all while "" stores an empty
        // one; the tests treat these as two cases.
        database().exec("DELETE FROM SYS_ID_TABLE WHERE NAME_ID = '小学'");
        if (value)
            SaveSetting(u"小学"_s, QString::fromUtf8(value));
    }
};

// Only 是 selects the 11 primary rows; a missing, empty or 否 setting falls back to the 15 secondary
// ones.
TEST_F(ScoreSeedTest, TheSettingChoosesPrimaryOrSecondarySubjects)
{
    const struct {
        const char* name;
        const char* value; // nullptr: no setting
        int rows;
    } cases[] = {{"missing", nullptr, 15}, {"否", "否", 15}, {"empty", "", 15}, {"是", "是", 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A year that already has a row is not seeded, so without this delete the second case
        // would get false.
        database().exec("DELETE FROM SYS_STUDENTS_SUBJECT_FIELD_TABLE");
        setting(c.value);
        EXPECT_TRUE(scores::SeedScoreLayout(database(), u"001"_s));
        EXPECT_EQ(layout(u"001"_s).size(), c.rows);
        EXPECT_TRUE(layout(u"002"_s).isEmpty()) << "another school year was written";
    }
}

TEST_F(ScoreSeedTest, SecondaryRowsAndTheirSortMarks)
{
    // Fifteen rows are the term, thirteen subjects and the note. Subject n has order n + 1, so
    // SUBJECT_NUMBER_FIELD4 stands at order 5 and index 4, while the note keeps order 37.
    setting(nullptr);
    ASSERT_TRUE(scores::SeedScoreLayout(database(), u"001"_s));
    const QStringList rows = layout(u"001"_s);
    // The fatal check guards the indexing below.
    ASSERT_EQ(rows.size(), 15);
    EXPECT_EQ(rows[0], u"1|SUBJECT_YEAR_FIELD|学期|String|DT|20|20|"_s);
    EXPECT_EQ(rows[4], u"5|SUBJECT_NUMBER_FIELD4|物理|Float|T|0|10|是"_s);
    EXPECT_EQ(rows[13], u"14|SUBJECT_NUMBER_FIELD13|微机|Float|T|0|10|是"_s);
    EXPECT_EQ(rows[14], u"37|SUBJECT_TEXT_NOTE|备注|String|T|255|120|"_s);
}

TEST_F(ScoreSeedTest, PrimaryRowsAreAllSortFields)
{
    // Eleven rows are the term, nine subjects and the note. Unlike in the secondary layout, the
    // term and the note carry the sort mark 是 too.
    setting("是");
    ASSERT_TRUE(scores::SeedScoreLayout(database(), u"001"_s));
    const QStringList rows = layout(u"001"_s);
    ASSERT_EQ(rows.size(), 11);
    EXPECT_EQ(rows[0], u"1|SUBJECT_YEAR_FIELD|学期|String|DT|20|20|是"_s);
    EXPECT_EQ(rows[5], u"6|SUBJECT_NUMBER_FIELD5|科学|Float|T|0|10|是"_s);
    EXPECT_EQ(rows[9], u"10|SUBJECT_NUMBER_FIELD9|微机|Float|T|0|10|是"_s);
    EXPECT_EQ(rows[10], u"37|SUBJECT_TEXT_NOTE|备注|String|T|255|120|是"_s);
}

TEST_F(ScoreSeedTest, AYearWithARowIsLeftAloneAndOtherYearsAreUntouched)
{
    // The values are name, caption, type, width, display width, find type, sort mark and order,
    // which is not the order in which layout reads them back.
    records::FieldDefinitions(database(), records::ScoreCatalogue(), u"001"_s)
        .Write({u"SUBJECT_NUMBER_FIELD5"_s, u"书法"_s, u"Float"_s, u"0"_s, u"10"_s, u"T"_s, u"否"_s, u"3"_s, {}});
    // One row of the clerk's own is enough to stop the seeding, even though the rest of the layout
    // is missing.
    EXPECT_FALSE(scores::SeedScoreLayout(database(), u"001"_s));
    EXPECT_EQ(layout(u"001"_s), QStringList{u"3|SUBJECT_NUMBER_FIELD5|书法|Float|T|0|10|否"_s});
    EXPECT_TRUE(scores::SeedScoreLayout(database(), u"002"_s));
    EXPECT_EQ(layout(u"002"_s).size(), 15);
    EXPECT_EQ(layout(u"001"_s).size(), 1);
}

} // namespace

namespace {

// The rows go in one transaction: a failure part-way keeps none, so the next showing seeds the
// whole layout rather than finding a part of it.
TEST_F(ScoreSeedTest, AFailurePartWayWritesNothing)
{
    setting(nullptr);
    // The trigger refuses the row with order 5, which lies in the middle of the layout, so the
    // rollback has other rows to undo.
    database().exec("CREATE TRIGGER refuse BEFORE INSERT ON SYS_STUDENTS_SUBJECT_FIELD_TABLE "
                    "WHEN NEW.FIELD_ORDER = 5 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The database error leaves SeedScoreLayout as an exception; it is not turned into a false
    // result.
    EXPECT_ANY_THROW(scores::SeedScoreLayout(database(), u"001"_s));
    EXPECT_TRUE(layout(u"001"_s).isEmpty());
    database().exec("DROP TRIGGER refuse");
    EXPECT_TRUE(scores::SeedScoreLayout(database(), u"001"_s));
    EXPECT_EQ(layout(u"001"_s).size(), 15);
}

} // namespace
