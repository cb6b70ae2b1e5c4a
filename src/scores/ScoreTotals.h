// The total and average of an exam-score record and the default score layout of a school year:
// computed without windows, for the score list and the score statistics.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "records/layout/FieldDefinitions.h"

namespace db {
class Database;
}

namespace scores {

// The value rounded to tenths, half away from zero on the double's exact decimal value, as
// text without trailing blanks: 62.25 → "62.3", 0.15 (stored as 0.1499…) → "0.1", -0.05 →
// "-0.1" (the double just above -0.05 in magnitude). Never printf's "%.1f", which breaks
// exact ties to even.
QString RoundedTenths(double value);

// The score columns (SUBJECT_NUMBER_FIELD1 … 36) a layout defines, in its order.
QStringList ScoreColumns(const std::vector<records::FieldDefinition>& layout);

// The layout's columns in slot order with SUBJECT_NUMBER_AVG_FIELD and SUBJECT_NUMBER_SUM_FIELD
// before the note, or after the sixth column in a layout without a note row: where the score
// list and the score statistics show 平均分 and 总分. Each column is taken once.
QStringList ColumnsWithTotals(const std::vector<records::FieldDefinition>& layout);

struct ScoreTotal {
    double Total = 0;
    int Columns = 0;      // the layout's score columns, filled or not
    double Average = 0;   // Total / Columns to tenths in decimal, a half away from zero; 0 without a score column
    QString AverageText;  // as stored: "62.3", "0" without a score column
};

// The total over the layout's score columns (an empty or unreadable value counts 0 and still
// counts in the divisor; a column outside the layout is left out) and its average.
ScoreTotal TotalOf(const QStringList& scoreColumns, const std::function<QString(const QString& column)>& valueOf);

// Writes the school year's default score layout when it has none, in one transaction: the
// primary subjects when the setting "小学" is "是", the secondary ones otherwise. True when
// it wrote the rows. These are the score list's sort marks (primary: every row; secondary:
// all but the term and the note); the statistics window seeds a school year with the same
// rows and marks, so a layout is the same whichever window wrote it first.
bool SeedScoreLayout(db::Database& database, const QString& schoolYear);

} // namespace scores
