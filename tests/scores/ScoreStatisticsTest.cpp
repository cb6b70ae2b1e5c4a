// The statistics statements on the fixture: the details and the class averages of the root, a
// school year, a grade and a class, with and without a find, in every order the window offers;
// the averages against those computed from the rows; the lists built from the layout; the
// seeding of a year's layouts and of none for the root.
#include <QSet>
#include <QRadioButton>
#include <QToolButton>
#include <optional>
#include <gtest/gtest.h>

#include "ArchiveListFixture.h"
#include "ScoreStatisticsFixture.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/forms/ZWDFormUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/GbkCodec.h"
#include "records/layout/Catalogues.h"
#include "records/layout/FieldDefinitions.h"
#include "scores/ScoreStatistics.h"
#include "scores/StudentsSubjectSumFormUnit.h"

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
    // A view's statement for the node and the find (every row by default), in the order of the
    // column (the default order when none); the details list the fixture layout's columns.
    static QString statement(records::ListStatement scores::ScoreStatements::*view, const QString& node,
                             const records::FindChoice& find, const QString& order, const QStringList& columns)
    {
        scores::ScoreStatements statements;
        statements.SetDetailColumns(columns);
        statements.SetNode(node);
        statements.Find(find);
        records::ListStatement& chosen = statements.*view;
        if (order.isEmpty())
            chosen.KeepDefaultSort();
        else
            EXPECT_TRUE(chosen.SetSort(order)) << order.toStdString();
        return chosen.Sql();
    }
    QString detailSql(const QString& node, const records::FindChoice& find = AllData, const QString& order = {}) const
    {
        return statement(&scores::ScoreStatements::Details, node, find, order, columns.DetailColumns);
    }
    QString averageSql(const QString& node, const records::FindChoice& find = AllData, const QString& order = {}) const
    {
        return statement(&scores::ScoreStatements::Averages, node, find, order, columns.DetailColumns);
    }
    static records::FindChoice where(const QStringList& conditions) { return {records::FindChoice::Conditions, conditions, {}}; }
    static inline const records::FindChoice AllData{records::FindChoice::AllData, {}, {}};
    scores::ScoreColumns columns;
};

const QString Nodes[] = {u"001"_s, u"001001"_s, u"001001001"_s, u"001001002"_s, u"002"_s};

TEST_F(ScoreStatisticsTest, TheClassAveragesOfEveryNodeAreThoseOfItsRows)
{
    for (const QString& node : Nodes) {
        SCOPED_TRACE(node.toStdString());
        auto rows = open(averageSql(node, AllData, u"C.YEAR_CLASS_NAME"_s));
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
                if (average->Scores[s]) {
                    EXPECT_DOUBLE_EQ(score->AsFloat(), *average->Scores[s]);
                }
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
        QStringList listed = column(detailSql(node),
                                    u"SUBJECT_RECORD_ID"_s);
        QStringList expected = recordsUnder(node);
        listed.sort();
        expected.sort();
        EXPECT_EQ(listed, expected);
    }
    auto rows = open(detailSql(u"001001002"_s));
    EXPECT_EQ(rows->FieldByName(u"CLASS_NAME"_s)->AsString(), u"二班"_s);
    EXPECT_EQ(rows->FieldByName(u"STUDENTS_NAME"_s)->AsString(), u"王五"_s);
}

TEST_F(ScoreStatisticsTest, TheRootListsNothingWhateverTheFind)
{
    for (const records::FindChoice& find : {AllData, where({u"A.SUBJECT_NUMBER_FIELD1 > 0"_s})}) {
        EXPECT_TRUE(open(detailSql(u"G001"_s, find))->IsEmpty());
        EXPECT_TRUE(open(averageSql(u"G001"_s, find))->IsEmpty());
    }
}

// The find narrows the records before they are averaged.
TEST_F(ScoreStatisticsTest, TheFindNarrowsTheRecordsThatEnterTheAverages)
{
    const records::FindChoice find = where({u"A.SUBJECT_NUMBER_FIELD1 >= 80"_s, u" and B.STUDENTS_NAME <> '赵六'"_s});
    EXPECT_EQ(column(detailSql(u"001"_s, find, u"SUBJECT_NUMBER_FIELD1"_s), u"SUBJECT_RECORD_ID"_s),
              (QStringList{u"S3"_s, u"S1"_s, u"S2"_s}));
    auto rows = open(averageSql(u"001"_s, find));
    ASSERT_EQ(rows->RecordCount(), 2); // 一班 上学期 (S1, S3) and 下学期 (S2)
    rows->First();
    EXPECT_EQ(rows->FieldByName(u"SUBJECT_YEAR_FIELD"_s)->AsString(), u"上学期"_s);
    EXPECT_DOUBLE_EQ(rows->FieldByName(u"SUBJECT_NUMBER_FIELD1"_s)->AsFloat(), (90 + 81) / 2.0);
    EXPECT_DOUBLE_EQ(rows->FieldByName(u"SUBJECT_NUMBER_FIELD3"_s)->AsFloat(), 70); // S3 has no 英语
    EXPECT_DOUBLE_EQ(rows->FieldByName(u"SUBJECT_NUMBER_SUM_FIELD"_s)->AsFloat(), (245.5 + 162) / 2);
    // The cancelled first find's condition lets nothing through.
    EXPECT_TRUE(open(averageSql(u"001"_s, records::FindChoice{}))->IsEmpty());
    EXPECT_TRUE(open(detailSql(u"001"_s, records::FindChoice{}))->IsEmpty());
}

// Every order the window's choosers offer, chosen in the window: the view's rows follow the
// column, an empty value first, numbers by value, texts and dates by their GBK order, and equal
// values by the student's record (details) or the class (averages). The texts are picked so that
// GBK order and code-point order differ.
TEST_F(ScoreStatisticsTest, EveryOfferedOrderRunsAndOrdersByItsColumn)
{
    const std::pair<const char*, const char16_t*> texts[] = {
        {"S1", u"中楼"}, {"S2", u"阿楼"}, {"S4", u"中楼"}, {"S5", u"二楼"}, {"S6", u"一楼"}, {"S7", u"阿楼"}, {"S9", u"二楼"}};
    for (const auto& [id, text] : texts)
        database().exec(u"UPDATE ZW_STUDENTS_SUBJECT_TABLE SET SUBJECT_TEXT_FIELD1 = '%1', SUBJECT_TEXT_NOTE = '%2' "
                        "WHERE SUBJECT_RECORD_ID = '%3'"_s.arg(QString::fromUtf16(text), QString::fromUtf16(text).left(1) + u"班长"_s,
                                                               QString::fromLatin1(id)));
    const std::pair<const char*, const char*> dates[] = {
        {"S1", "2024-12-11"}, {"S3", "2024-10-15"}, {"S4", "2024-12-11"}, {"S6", "2025-10-10"}, {"S8", "2024-11-20"}};
    for (const auto& [id, date] : dates)
        database().exec(u"UPDATE ZW_STUDENTS_SUBJECT_TABLE SET SUBJECT_DATE_FIELD1 = '%1' WHERE SUBJECT_RECORD_ID = '%2'"_s.arg(
            QString::fromLatin1(date), QString::fromLatin1(id)));
    EXPECT_LT(db::gbk::compare(u"阿楼", u"一楼"), 0);
    EXPECT_GT(QStringView(u"阿楼").compare(u"一楼"), 0) << "the texts order differently by code point";

    // Each row's column value, empty first, numbers by value, the rest by GBK; equal values by
    // the tie-breaker. Gives how many distinct values the column takes.
    const auto checkOrder = [](db::DataSet& rows, const QString& column, const QString& tieBreaker) {
        const bool numeric = column.startsWith(u"SUBJECT_NUMBER"_s);
        const auto compare = [numeric](const std::optional<QString>& a, const std::optional<QString>& b) {
            if (!a || !b)
                return int(bool(a)) - int(bool(b));
            if (numeric)
                return a->toDouble() < b->toDouble() ? -1 : a->toDouble() > b->toDouble() ? 1 : 0;
            return db::gbk::compare(*a, *b);
        };
        std::optional<QString> previous;
        QString previousTie;
        QSet<QString> distinct;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            db::Field* field = rows.FieldByName(column);
            const std::optional<QString> value = field->IsNull() ? std::nullopt : std::optional(field->AsString());
            const QString tie = rows.FieldByName(tieBreaker)->AsString();
            if (value)
                distinct << *value;
            if (rows.RecNo() > 1) {
                const int order = compare(previous, value);
                EXPECT_LE(order, 0) << previous.value_or(u"(empty)"_s).toStdString() << " before "
                                    << value.value_or(u"(empty)"_s).toStdString();
                if (order == 0) {
                    EXPECT_LE(db::gbk::compare(previousTie, tie), 0) << "equal values by " << tieBreaker.toStdString();
                }
            }
            previous = value;
            previousTie = tie;
        }
        return int(distinct.size());
    };

    // The columns whose rows hold more than one value.
    const QSet<QString> varied = {u"SUBJECT_TEXT_FIELD1"_s, u"SUBJECT_TEXT_NOTE"_s,   u"SUBJECT_DATE_FIELD1"_s,
                                  u"SUBJECT_YEAR_FIELD"_s,  u"SUBJECT_NUMBER_FIELD1"_s, u"SUBJECT_NUMBER_SUM_FIELD"_s,
                                  u"CLASS_NAME"_s};

    TStudentsSubjectSumForm form;
    form.AskSchoolYear = [] { return u"001"_s; };
    form.AskFind = [] { return AllData; };
    QString chosen;
    QStringList offered;
    form.AskSort = [&](const QStringList&, const QStringList& fields) {
        offered = fields;
        return chosen;
    };
    form.show();
    // The details: each offered order, chosen after a find.
    const QStringList detailFields = offered;
    ASSERT_TRUE(detailFields.contains(u"SUBJECT_TEXT_FIELD1"_s));
    ASSERT_TRUE(detailFields.contains(u"SUBJECT_DATE_FIELD1"_s));
    ASSERT_TRUE(detailFields.contains(u"SUBJECT_TEXT_NOTE"_s));
    QStringList all = recordsUnder(u"001"_s);
    all.sort();
    for (const QString& field : detailFields) {
        SCOPED_TRACE(field.toStdString());
        chosen = field;
        form.button_find->click();
        ASSERT_TRUE(form.Query->Active());
        const int distinct = checkOrder(*form.Query, field, u"STUDENTS_RECORD_ID"_s);
        QStringList ids = test::ColumnValues(*form.Query, u"SUBJECT_RECORD_ID"_s);
        ids.sort();
        EXPECT_EQ(ids, all);
        if (varied.contains(field)) {
            EXPECT_GT(distinct, 1) << "the order is no accident of the rows' order";
        }
    }
    // The text orders in full: 阿 before 二 before 一 before 中, the empty ones first.
    chosen = u"SUBJECT_TEXT_FIELD1"_s;
    form.button_find->click();
    EXPECT_EQ(test::ColumnValues(*form.Query, u"SUBJECT_RECORD_ID"_s),
              (QStringList{u"S3"_s, u"S8"_s, u"S2"_s, u"S7"_s, u"S5"_s, u"S6"_s, u"S1"_s, u"S4"_s}));

    // The averages: each offered order, chosen after a find with the averages shown.
    form.RadioButton4->click();
    const QStringList averageFields = offered;
    ASSERT_EQ(averageFields.first(), u"C.YEAR_CLASS_NAME"_s);
    for (const QString& field : averageFields) {
        SCOPED_TRACE(field.toStdString());
        chosen = field;
        form.button_find->click();
        ASSERT_TRUE(form.QySum->Active());
        EXPECT_EQ(form.QySum->RecordCount(), 4);
        const QString output = field == u"C.YEAR_CLASS_NAME"_s ? u"CLASS_NAME"_s : field;
        const int distinct = checkOrder(*form.QySum, output, u"YEAR_CLASS_ID"_s);
        if (varied.contains(output)) {
            EXPECT_GT(distinct, 1) << "the order is no accident of the rows' order";
        }
    }
    // 二班 before 一班 by GBK, each class's terms together.
    chosen = u"C.YEAR_CLASS_NAME"_s;
    form.button_find->click();
    EXPECT_EQ(test::ColumnValues(*form.QySum, u"CLASS_NAME"_s), (QStringList{u"二班"_s, u"二班"_s, u"一班"_s, u"一班"_s}));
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
    EXPECT_EQ(open(statement(&scores::ScoreStatements::Details, u"001"_s, AllData, {}, without.DetailColumns))->FieldByName(u"STUDENTS_NAME"_s) != nullptr, true);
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
