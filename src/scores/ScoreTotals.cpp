// Score totals, averages and the default layout.
#include "ScoreTotals.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/data/ZWFunFileUnit.h"
#include "records/layout/Catalogues.h"

using namespace Qt::StringLiterals;

namespace scores {

namespace {

const QString ScoreStem = u"SUBJECT_NUMBER_FIELD"_s;
const int ScoreSlots = 36;

bool isScoreColumn(const QString& column)
{
    if (!column.startsWith(ScoreStem))
        return false;
    bool number = false;
    const int n = column.mid(ScoreStem.size()).toInt(&number);
    return number && n >= 1 && n <= ScoreSlots && column == ScoreStem + QString::number(n);
}

// Adds one to the last digit of a digit string, carrying; "9.9" → "10.0".
std::string roundedUp(std::string digits)
{
    int i = int(digits.size()) - 1;
    for (; i >= 0; --i) {
        if (digits[std::size_t(i)] == '.')
            continue;
        if (digits[std::size_t(i)] != '9') {
            ++digits[std::size_t(i)];
            return digits;
        }
        digits[std::size_t(i)] = '0';
    }
    return "1" + digits;
}

} // namespace

QString RoundedTenths(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? u"NAN"_s : value > 0 ? u"INF"_s : u"-INF"_s;
    // glibc prints a double's exact binary value in decimal; 1100 places hold every double.
    std::vector<char> buffer(1500);
    std::snprintf(buffer.data(), buffer.size(), "%.1100f", std::fabs(value));
    const std::string exact(buffer.data());
    const std::size_t point = exact.find('.');
    std::string kept = exact.substr(0, point + 2);
    if (exact[point + 2] >= '5') // the second decimal decides; a tie goes away from zero
        kept = roundedUp(kept);
    const bool zero = kept.find_first_not_of("0.") == std::string::npos;
    return (value < 0 && !zero ? u"-"_s : QString()) + QString::fromLatin1(kept.c_str());
}

QStringList ScoreColumns(const std::vector<records::FieldDefinition>& layout)
{
    QStringList columns;
    for (const records::FieldDefinition& row : layout)
        if (isScoreColumn(row.FieldName) && !columns.contains(row.FieldName))
            columns << row.FieldName;
    return columns;
}

ScoreTotal TotalOf(const QStringList& scoreColumns, const std::function<QString(const QString& column)>& valueOf)
{
    ScoreTotal total;
    for (const QString& column : scoreColumns) {
        total.Total += MoneyTextToFloat(valueOf(column));
        ++total.Columns;
    }
    // Without a score column there is nothing to divide: the record saves with 0.
    total.AverageText = total.Columns == 0 ? u"0"_s : RoundedTenths(total.Total / total.Columns);
    total.Average = total.AverageText.toDouble();
    return total;
}

bool SeedScoreLayout(db::Database& database, const QString& schoolYear)
{
    const records::FieldDefinitions layout(database, records::ScoreCatalogue(), schoolYear);
    if (!layout.IsEmpty())
        return false;
    return layout.Seed(records::ScoreSeed(SettingIsYes(u"小学"_s)));
}

} // namespace scores
