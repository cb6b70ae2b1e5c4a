// Two classes of one grade in school year "001", a class of school year "002", students in
// each and their scores of two terms, with the layouts of year "001" seeded; the averages the
// rows should give are computed here from the same rows.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

#include "ShellTestBase.h"

namespace test {

struct ScoreRow {
    QString RecordId;
    QString StudentRecordId;
    QString Term;
    std::optional<double> Scores[3]; // 语文, 数学, 英语
    double sum() const;
};

struct ClassTermAverage {
    QString ClassName;
    QString Term;
    std::optional<double> Scores[3];
    double Sum = 0;
};

class ScoreStatisticsFixture : public ShellDatabaseTest {
protected:
    void SetUp() override;

    // The class of each student's record id.
    static QString classOf(const QString& studentRecordId);
    // The averages per class and term of the rows whose student's class begins with the code.
    std::vector<ClassTermAverage> expectedAverages(const QString& code) const;
    // The record ids of the rows whose student's class begins with the code.
    QStringList recordsUnder(const QString& code) const;

    std::vector<ScoreRow> rows;
};

} // namespace test
