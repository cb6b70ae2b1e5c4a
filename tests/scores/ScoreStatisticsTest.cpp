// The statistics statements on the fixture: the details and the class averages of the root, a
// school year, a grade and a class, with and without a find, in every order the window offers;
// the averages against those computed from the rows; the lists built from the layout; the
// seeding of a year's layouts and of none for the root.
#include <QSet>
#include <gtest/gtest.h>

#include "ScoreStatisticsFixture.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/GbkCodec.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "scores/ScoreStatistics.h"

using namespace Qt::StringLiterals;

namespace {

class ScoreStatisticsTest : public test::ScoreStatisticsFixture {
protected:
    void SetUp() override
    {
        test::ScoreStatisticsFixture::SetUp();
        // Every row a sort key, a text and a date among them, as a designer may leave them.
        database().exec(u"INSERT INTO SYS_STUDENTS_SUBJECT_FIELD_TABLE (YEAR_CLASS_ID, FIELD_NAME, FIELD_DISPLAY_NAME, "
                        "FIELD_TYPE, FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER) VALUES "
                        "('001', 'SUBJECT_TEXT_FIELD1', '考场', 'String', 50, 20, 'T', 20), "
                        "('001', 'SUBJECT_DATE_FIELD1', '考试日期', 'Date', 0, 10, 'D', 21)"_s);
        database().exec(u"UPDATE SYS_STUDENTS_SUBJECT_FIELD_TABLE SET FIELD_ORDER_TYPE = '是'"_s);
        columns = scores::BuildScoreColumns(
            records::FieldDefinitions(database(), records::ScoreCatalogue(), u"001"_s).Read(), {u"学号"_s, u"姓名"_s});
    }
    std::unique_ptr<db::DataSet> open(const QString& sql)
    {
        auto rows = std::make_unique<db::DataSet>();
        rows->SetDatabaseName(db::MainDatabaseName);
        rows->SQL() = QStringList{sql};
        rows->Open();
        return rows;
    }
    QStringList column(const QString& sql, const QString& name)
    {
        auto rows = open(sql);
        QStringList values;
        for (rows->First(); !rows->Eof(); rows->Next())
            values << rows->FieldByName(name)->AsString();
        return values;
    }
    scores::ScoreColumns columns;
};

const QString Nodes[] = {u"001"_s, u"001001"_s, u"001001001"_s, u"001001002"_s, u"002"_s};

TEST_F(ScoreStatisticsTest, TheClassAveragesOfEveryNodeAreThoseOfItsRows)
{
    for (const QString& node : Nodes) {
        SCOPED_TRACE(node.toStdString());
        auto rows = open(scores::AverageSql(node, {}, u" ORDER BY C.YEAR_CLASS_NAME,A.SUBJECT_YEAR_FIELD"_s));
        const auto expected = expectedAverages(node);
        ASSERT_EQ(rows->RecordCount(), int(expected.size()));
        std::map<std::pair<QString, QString>, const test::ClassTermAverage*> byKey;
        for (const auto& average : expected)
            byKey[{average.ClassName, average.Term}] = &average;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const auto* average = byKey.at({rows->FieldByName(u"CLASS_NAME"_s)->AsString(),
                                            rows->FieldByName(u"SUBJECT_YEAR_FIELD"_s)->AsString()});
            for (int s = 0; s < 3; ++s) {
                db::Field* score = rows->FieldByName(u"SUBJECT_NUMBER_FIELD%1"_s.arg(s + 1));
                ASSERT_EQ(score->IsNull(), !average->Scores[s]);
                if (average->Scores[s])
                    EXPECT_DOUBLE_EQ(score->AsFloat(), *average->Scores[s]);
            }
            EXPECT_DOUBLE_EQ(rows->FieldByName(u"SUBJECT_NUMBER_SUM_FIELD"_s)->AsFloat(), average->Sum);
            // A column no record fills averages to nothing.
            EXPECT_TRUE(rows->FieldByName(u"SUBJECT_NUMBER_FIELD36"_s)->IsNull());
        }
    }
}

TEST_F(ScoreStatisticsTest, TheDetailsOfEveryNodeAreItsStudentsRecords)
{
    for (const QString& node : Nodes) {
        SCOPED_TRACE(node.toStdString());
        QStringList listed = column(scores::DetailSql(columns.DetailColumns, node, {}, scores::DefaultDetailSort),
                                    u"SUBJECT_RECORD_ID"_s);
        QStringList expected = recordsUnder(node);
        listed.sort();
        expected.sort();
        EXPECT_EQ(listed, expected);
    }
    auto rows = open(scores::DetailSql(columns.DetailColumns, u"001001002"_s, {}, scores::DefaultDetailSort));
    EXPECT_EQ(rows->FieldByName(u"CLASS_NAME"_s)->AsString(), u"二班"_s);
    EXPECT_EQ(rows->FieldByName(u"STUDENTS_NAME"_s)->AsString(), u"王五"_s);
}

TEST_F(ScoreStatisticsTest, TheRootListsNothingWhateverTheFind)
{
    for (const QString& find : {QString(), u"(A.SUBJECT_NUMBER_FIELD1 > 0)"_s}) {
        EXPECT_TRUE(open(scores::DetailSql(columns.DetailColumns, u"G001"_s, find, scores::DefaultDetailSort))->IsEmpty());
        EXPECT_TRUE(open(scores::AverageSql(u"G001"_s, find, scores::DefaultAverageSort))->IsEmpty());
    }
}

// The find narrows the records before they are averaged.
TEST_F(ScoreStatisticsTest, TheFindNarrowsTheRecordsThatEnterTheAverages)
{
    const QString find = u"(A.SUBJECT_NUMBER_FIELD1 >= 80 and B.STUDENTS_NAME <> '赵六')"_s;
    EXPECT_EQ(column(scores::DetailSql(columns.DetailColumns, u"001"_s, find, scores::DetailOrder(u"SUBJECT_NUMBER_FIELD1"_s)),
                     u"SUBJECT_RECORD_ID"_s),
              (QStringList{u"S3"_s, u"S1"_s, u"S2"_s}));
    auto rows = open(scores::AverageSql(u"001"_s, find, scores::DefaultAverageSort));
    ASSERT_EQ(rows->RecordCount(), 2); // 一班 上学期 (S1, S3) and 下学期 (S2)
    rows->First();
    EXPECT_EQ(rows->FieldByName(u"SUBJECT_YEAR_FIELD"_s)->AsString(), u"上学期"_s);
    EXPECT_DOUBLE_EQ(rows->FieldByName(u"SUBJECT_NUMBER_FIELD1"_s)->AsFloat(), (90 + 81) / 2.0);
    EXPECT_DOUBLE_EQ(rows->FieldByName(u"SUBJECT_NUMBER_FIELD3"_s)->AsFloat(), 70); // S3 has no 英语
    EXPECT_DOUBLE_EQ(rows->FieldByName(u"SUBJECT_NUMBER_SUM_FIELD"_s)->AsFloat(), (245.5 + 162) / 2);
    // The cancelled first find's condition lets nothing through.
    EXPECT_TRUE(open(scores::AverageSql(u"001"_s, QString::fromUtf16(scores::NoScoreCondition), {}))->IsEmpty());
}

// Every order the choosers offer runs and orders by its column: numbers by value (an empty one
// first), texts and dates by the collation.
TEST_F(ScoreStatisticsTest, EveryOfferedOrderRunsAndOrdersByItsColumn)
{
    const auto ordered = [](const QStringList& values, bool numeric) {
        for (qsizetype i = 1; i < values.size(); ++i) {
            const QString& a = values[i - 1];
            const QString& b = values[i];
            const bool inOrder = numeric ? (a.isEmpty() || (!b.isEmpty() && a.toDouble() <= b.toDouble()))
                                         : db::gbk::compare(a, b) <= 0;
            if (!inOrder)
                return false;
        }
        return true;
    };
    const auto valuesOf = [](db::DataSet& rows, const QString& name) {
        QStringList values;
        for (rows.First(); !rows.Eof(); rows.Next())
            values << rows.FieldByName(name)->AsString();
        return values;
    };
    ASSERT_EQ(columns.AverageSortFields.size(), columns.AverageSortCaptions.size());
    for (const QString& field : columns.AverageSortFields) {
        SCOPED_TRACE(field.toStdString());
        const QString output = field == u"C.YEAR_CLASS_NAME"_s ? u"CLASS_NAME"_s : field;
        auto rows = open(scores::AverageSql(u"001"_s, {}, scores::AverageOrder(field)));
        EXPECT_EQ(rows->RecordCount(), 4);
        const QStringList values = valuesOf(*rows, output);
        EXPECT_TRUE(ordered(values, output.startsWith(u"SUBJECT_NUMBER"_s))) << values.join(u' ').toStdString();
    }
    ASSERT_FALSE(columns.DetailSortFields.isEmpty());
    for (const QString& field : columns.DetailSortFields) {
        SCOPED_TRACE(field.toStdString());
        auto rows = open(scores::DetailSql(columns.DetailColumns, u"001"_s, {}, scores::DetailOrder(field)));
        EXPECT_EQ(rows->RecordCount(), 8);
        const QStringList values = valuesOf(*rows, field);
        EXPECT_TRUE(ordered(values, field.startsWith(u"SUBJECT_NUMBER"_s))) << values.join(u' ').toStdString();
    }
    // The texts differ, so their order is no accident of the rows' order.
    auto terms = open(scores::AverageSql(u"001"_s, {}, scores::AverageOrder(u"SUBJECT_YEAR_FIELD"_s)));
    const QStringList termValues = valuesOf(*terms, u"SUBJECT_YEAR_FIELD"_s);
    EXPECT_GT(QSet<QString>(termValues.begin(), termValues.end()).size(), 1);
}

TEST_F(ScoreStatisticsTest, TheAveragesOfferOnlyTheClassTheTermTheScoresAndTheTotal)
{
    EXPECT_EQ(columns.AverageSortCaptions.first(), u"班级"_s);
    EXPECT_EQ(columns.AverageSortCaptions.last(), u"总分"_s);
    for (const char16_t* unordered : {u"备注", u"考场", u"考试日期", u"平均分"})
        EXPECT_FALSE(columns.AverageSortCaptions.contains(QString::fromUtf16(unordered)));
    EXPECT_EQ(columns.AverageSortCaptions.mid(0, 3), (QStringList{u"班级"_s, u"学期"_s, u"语文"_s}));
    for (const QString& field : columns.AverageSortFields)
        EXPECT_TRUE(field == u"C.YEAR_CLASS_NAME"_s || field == u"SUBJECT_YEAR_FIELD"_s ||
                    field.startsWith(u"SUBJECT_NUMBER_FIELD"_s) || field == u"SUBJECT_NUMBER_SUM_FIELD"_s)
            << field.toStdString();
    // The details offer the note too, with 平均分 and 总分 last.
    for (const char16_t* ordered : {u"学期", u"备注", u"考场", u"考试日期"})
        EXPECT_TRUE(columns.DetailSortCaptions.contains(QString::fromUtf16(ordered)));
    EXPECT_EQ(columns.DetailSortCaptions.mid(columns.DetailSortCaptions.size() - 2), (QStringList{u"平均分"_s, u"总分"_s}));
}

TEST_F(ScoreStatisticsTest, TheDetailsShowTheStudentThenTheLayoutWithTheAverageAndTotalBeforeTheNote)
{
    const QStringList expected = {u"CLASS_NAME"_s, u"STUDENTS_ID"_s, u"STUDENTS_NAME"_s, u"SUBJECT_YEAR_FIELD"_s};
    EXPECT_EQ(columns.DetailColumns.mid(0, 4), expected);
    const int note = int(columns.DetailColumns.indexOf(u"SUBJECT_TEXT_NOTE"_s));
    EXPECT_EQ(columns.DetailColumns.mid(note - 2, 3),
              (QStringList{u"SUBJECT_NUMBER_AVG_FIELD"_s, u"SUBJECT_NUMBER_SUM_FIELD"_s, u"SUBJECT_TEXT_NOTE"_s}));
    EXPECT_EQ(columns.DetailColumns.at(4), u"SUBJECT_NUMBER_FIELD1"_s);
    // The printed captions: the class and the student for the master, the scores after them.
    EXPECT_EQ(columns.DetailPrintFields[1].Caption, u"学号"_s);
    EXPECT_EQ(columns.DetailPrintFields[3].FieldName, u"SUBJECT_YEAR_FIELD"_s);
    EXPECT_EQ(columns.AveragePrintFields[3].FieldName, u"SUBJECT_YEAR_FIELD"_s);
    EXPECT_TRUE(columns.AveragePrintFields[1].FieldName.isEmpty());
}

TEST_F(ScoreStatisticsTest, AStudentLayoutWithoutNumberOrNameLeavesTheirColumnsOut)
{
    const auto rows = records::FieldDefinitions(database(), records::ScoreCatalogue(), u"001"_s).Read();
    const scores::ScoreColumns without = scores::BuildScoreColumns(rows, {});
    EXPECT_EQ(without.DetailFields[1].FieldName, u"SUBJECT_YEAR_FIELD"_s);
    EXPECT_EQ(without.DetailPrintFields[1].FieldName, u"SUBJECT_YEAR_FIELD"_s);
    // The statement still names them, for the student card reads them.
    EXPECT_EQ(open(scores::DetailSql(without.DetailColumns, u"001"_s, {}, {}))->FieldByName(u"STUDENTS_NAME"_s) != nullptr, true);
    // No layout rows: only the class and the fixed entries, nothing to choose an order from.
    const scores::ScoreColumns empty = scores::BuildScoreColumns({}, {});
    EXPECT_TRUE(empty.DetailSortCaptions.isEmpty());
    EXPECT_EQ(empty.AverageSortCaptions, QStringList{u"班级"_s});
}

TEST_F(ScoreStatisticsTest, AYearIsSeededOnceAndTheRootNever)
{
    const auto count = [this](const char* table, const QString& year) {
        return test::rowTexts(database(), u"SELECT COUNT(*) FROM %1 WHERE YEAR_CLASS_ID = '%2'"_s.arg(QString::fromLatin1(table), year))
            .first()
            .toInt();
    };
    // The fifteen seeded rows and the two added above.
    EXPECT_EQ(count("SYS_STUDENTS_SUBJECT_FIELD_TABLE", u"001"_s), 17);
    EXPECT_EQ(count("SYS_STUDENTS_FIELD_TABLE", u"001"_s), 9);
    EXPECT_EQ(count("SYS_STUDENTS_SUBJECT_FIELD_TABLE", u"002"_s), 0);
    scores::SeedYearLayouts(database(), scores::SchoolYearOfNode(u"G001"_s));
    scores::SeedYearLayouts(database(), scores::SchoolYearOfNode(u"001001002"_s));
    scores::SeedYearLayouts(database(), scores::SchoolYearOfNode(u"002001001"_s));
    EXPECT_EQ(count("SYS_STUDENTS_SUBJECT_FIELD_TABLE", u"002"_s), 15);
    EXPECT_EQ(count("SYS_STUDENTS_FIELD_TABLE", u"002"_s), 9);
    EXPECT_EQ(scores::SchoolYearOfNode(u"001001002"_s), u"001"_s);
    EXPECT_EQ(count("SYS_STUDENTS_SUBJECT_FIELD_TABLE", u"G00"_s), 0);
    EXPECT_EQ(count("SYS_STUDENTS_FIELD_TABLE", u"G00"_s), 0);
    EXPECT_EQ(count("SYS_STUDENTS_SUBJECT_FIELD_TABLE", u"001"_s), 17);
}

TEST(ScoreStatisticsTypes, FieldTypeLetters)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"String", u"C"}, {u"Integer", u"N"}, {u"Float", u"N"}, {u"Date", u"D"}, {u"Memo", u"C"}, {u"", u"C"}};
    for (const auto& [type, letter] : cases)
        EXPECT_EQ(scores::FieldTypeLetter(QString::fromUtf16(type)), QString::fromUtf16(letter));
}

} // namespace
