/*
 * Fills the test database with classes, students and scores, and works out from the same in-memory
 * rows what the statistics statements should return. SetUp stores the rows and inserts them;
 * expectedAverages and recordsUnder then read the rows and the Students map, never the database. A
 * change to the inserted classes or students must therefore be made in the map as well.
 */
#include "ScoreStatisticsFixture.h"

#include "platform/db/Database.h"
#include "scores/ScoreStatistics.h"

using namespace Qt::StringLiterals;

namespace test {

namespace {

// Student record id to class id and class name. It repeats what SetUp inserts, and an id missing
// here makes the at() lookups throw.
const std::map<QString, std::pair<QString, QString>> Students = {
    {u"1"_s, {u"001001001"_s, u"一班"_s}}, {u"2"_s, {u"001001001"_s, u"一班"_s}},
    {u"3"_s, {u"001001002"_s, u"二班"_s}}, {u"4"_s, {u"001001002"_s, u"二班"_s}},
    {u"5"_s, {u"002001001"_s, u"五班"_s}}};

// The result is pasted into the SQL without quotes, so a missing score becomes a real NULL.
QString number(const std::optional<double>& value) { return value ? QString::number(*value) : u"NULL"_s; }

} // namespace

// A missing score counts as 0: S3 with 81, 81 and none gives 162.
double ScoreRow::sum() const
{
    double total = 0;
    for (const auto& score : Scores)
        total += score.value_or(0);
    return total;
}

QString ScoreStatisticsFixture::classOf(const QString& studentRecordId) { return Students.at(studentRecordId).first; }

void ScoreStatisticsFixture::SetUp()
{
    // Each level adds three characters to its parent's id: year 001, grade 001001, class
    // 001001001. This lets a plain prefix test select everything below a node.
    database().exec("INSERT INTO ZW_YEAR_CLASS_TABLE (YEAR_CLASS_ID, PRIOR_ID, YEAR_CLASS_NAME, ORDER_ID) VALUES "
                    "('001', 'G001', '2024学年', 1), ('001001', '001', '一年级', 1), "
                    "('001001001', '001001', '一班', 1), ('001001002', '001001', '二班', 2), "
                    "('002', 'G001', '2025学年', 2), ('002001', '002', '一年级', 1), "
                    "('002001001', '002001', '五班', 1)");
    database().exec("INSERT INTO ZW_STUDENTS_TABLE (STUDENTS_RECORD_ID, YEAR_CLASS_ID, STUDENTS_ID, STUDENTS_NAME) VALUES "
                    "('1', '001001001', '00001', '张三'), ('2', '001001001', '00002', '李四'), "
                    "('3', '001001002', '00003', '王五'), ('4', '001001002', '00004', '赵六'), "
                    "('5', '002001001', '00005', '孙七')");
    rows = {{u"S1"_s, u"1"_s, u"上学期"_s, {90, 85.5, 70}},  {u"S2"_s, u"1"_s, u"下学期"_s, {95, 80, 75}},
            {u"S3"_s, u"2"_s, u"上学期"_s, {81, 81, {}}},    {u"S4"_s, u"2"_s, u"下学期"_s, {60, 99, 88}},
            {u"S5"_s, u"3"_s, u"上学期"_s, {70, 65, 60}},    {u"S6"_s, u"3"_s, u"下学期"_s, {77.5, 66, 91}},
            {u"S7"_s, u"4"_s, u"上学期"_s, {88, 92, 79}},    {u"S8"_s, u"4"_s, u"下学期"_s, {100, 100, 100}},
            {u"S9"_s, u"5"_s, u"上学期"_s, {50, 50, 50}}};
    // The stored average always divides by 3, so S3 gets 162 / 3 = 54 despite its missing score.
    for (const ScoreRow& row : rows)
        database().exec(u"INSERT INTO ZW_STUDENTS_SUBJECT_TABLE (SUBJECT_RECORD_ID, STUDENTS_RECORD_ID, "
                        "SUBJECT_YEAR_FIELD, SUBJECT_NUMBER_FIELD1, SUBJECT_NUMBER_FIELD2, SUBJECT_NUMBER_FIELD3, "
                        "SUBJECT_NUMBER_SUM_FIELD, SUBJECT_NUMBER_AVG_FIELD) VALUES ('%1', '%2', '%3', %4, %5, %6, %7, %8)"_s
                            .arg(row.RecordId, row.StudentRecordId, row.Term, number(row.Scores[0]),
                                 number(row.Scores[1]), number(row.Scores[2]), QString::number(row.sum()),
                                 QString::number(row.sum() / 3)));
    // Year 002 is left without layouts on purpose of the seeding test, which expects to find none
    // there at first.
    scores::SeedYearLayouts(database(), u"001"_s);
}

// Groups by class name and term, which works because the class names differ. The result comes in
// the map's key order, so callers should match entries by key rather than by position.
std::vector<ClassTermAverage> ScoreStatisticsFixture::expectedAverages(const QString& code) const
{
    struct Totals {
        double scores[3] = {0, 0, 0};
        int counts[3] = {0, 0, 0};
        double sum = 0;
        int rows = 0;
    };
    std::map<std::pair<QString, QString>, Totals> groups;
    for (const ScoreRow& row : rows) {
        const auto& [classId, className] = Students.at(row.StudentRecordId);
        if (!classId.startsWith(code))
            continue;
        Totals& totals = groups[{className, row.Term}];
        // Missing scores are left out of a subject's average but still weigh on the sum. For 一班 in
        // 上学期 the third score averages 70 from S1 alone, while the sum is (245.5 + 162) / 2 =
        // 203.75.
        for (int s = 0; s < 3; ++s)
            if (row.Scores[s]) {
                totals.scores[s] += *row.Scores[s];
                ++totals.counts[s];
            }
        totals.sum += row.sum();
        ++totals.rows;
    }
    std::vector<ClassTermAverage> averages;
    for (const auto& [key, totals] : groups) {
        ClassTermAverage average{key.first, key.second, {}, totals.sum / totals.rows};
        // A subject without scores in the group stays empty, matching SQL's AVG over nothing but
        // NULLs.
        for (int s = 0; s < 3; ++s)
            if (totals.counts[s])
                average.Scores[s] = totals.scores[s] / totals.counts[s];
        averages.push_back(average);
    }
    return averages;
}

// Ids come in the order of the rows, so sort both sides before comparing with a query's result.
QStringList ScoreStatisticsFixture::recordsUnder(const QString& code) const
{
    QStringList ids;
    for (const ScoreRow& row : rows)
        if (classOf(row.StudentRecordId).startsWith(code))
            ids << row.RecordId;
    return ids;
}

} // namespace test
