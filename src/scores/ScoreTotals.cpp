// Score totals, averages and the default layout.
#include "ScoreTotals.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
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

// A typed score as an exact decimal: digits × 10^-places.
struct Decimal {
    __int128 Digits = 0;
    int Places = 0;
};

const int MostPlaces = 15;
const int MostDigits = 30; // well inside __int128, also summed over every column

// The score's text read as the decimal it was typed as: "88.85" is 8885 × 10^-2, never the
// double nearest to it. Texts the money reader takes in other forms (an exponent) are read
// through their double's shortest decimal; nothing when that is too long to hold exactly.
std::optional<Decimal> decimalOf(const QString& text)
{
    QString number = text;
    if (const qsizetype yuan = number.indexOf(u'￥'); yuan >= 0)
        number = number.mid(yuan + 1);
    number.remove(u',');
    number = number.trimmed();
    static const QRegularExpression plain(QStringLiteral(R"(^([+-]?)([0-9]*)\.?([0-9]*)$)"));
    QRegularExpressionMatch match = plain.match(number);
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty())) {
        const double value = MoneyTextToFloat(text);
        if (value == 0)
            return Decimal{};
        number = QString::number(value, 'f', MostPlaces);
        match = plain.match(number);
        if (!match.hasMatch())
            return std::nullopt;
    }
    QString fraction = match.captured(3);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    const QString digits = match.captured(2) + fraction;
    if (fraction.size() > MostPlaces || digits.size() > MostDigits)
        return std::nullopt;
    Decimal decimal;
    for (QChar c : digits)
        decimal.Digits = decimal.Digits * 10 + (c.unicode() - u'0');
    if (match.captured(1) == u"-"_s)
        decimal.Digits = -decimal.Digits;
    decimal.Places = int(fraction.size());
    return decimal;
}

__int128 power10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

Decimal sumOf(const std::vector<Decimal>& values)
{
    Decimal sum;
    for (const Decimal& v : values)
        sum.Places = std::max(sum.Places, v.Places);
    for (const Decimal& v : values)
        sum.Digits += v.Digits * power10(sum.Places - v.Places);
    return sum;
}

QString textOf(__int128 magnitude)
{
    std::string text;
    do {
        text.insert(text.begin(), char('0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    return QString::fromLatin1(text.c_str());
}

QString decimalText(const Decimal& d)
{
    const __int128 magnitude = d.Digits < 0 ? -d.Digits : d.Digits;
    QString digits = textOf(magnitude);
    if (d.Places > 0) {
        digits = digits.rightJustified(d.Places + 1, u'0');
        digits.insert(digits.size() - d.Places, u'.');
    }
    return (d.Digits < 0 ? u"-"_s : QString()) + digits;
}

// sum / count to tenths, a half away from zero, on the exact quotient.
QString averageTenths(const Decimal& sum, int count)
{
    const __int128 numerator = (sum.Digits < 0 ? -sum.Digits : sum.Digits) * 10;
    const __int128 divisor = __int128(count) * power10(sum.Places);
    __int128 tenths = numerator / divisor;
    if (2 * (numerator % divisor) >= divisor)
        ++tenths;
    const QString magnitude = textOf(tenths / 10) + u'.' + textOf(tenths % 10);
    return (sum.Digits < 0 && tenths != 0 ? u"-"_s : QString()) + magnitude;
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

QStringList ColumnsWithTotals(const std::vector<records::FieldDefinition>& layout)
{
    const QString average = u"SUBJECT_NUMBER_AVG_FIELD"_s, total = u"SUBJECT_NUMBER_SUM_FIELD"_s;
    QStringList columns;
    for (const records::FieldDefinition& row : layout)
        if (row.FieldName != average && row.FieldName != total && !columns.contains(row.FieldName))
            columns << row.FieldName;
    // Without a note they follow the sixth layout column, however many come after it.
    qsizetype at = columns.indexOf(u"SUBJECT_TEXT_NOTE"_s);
    if (at < 0)
        at = std::min<qsizetype>(columns.size(), 6);
    columns.insert(at, total);
    columns.insert(at, average);
    return columns;
}

ScoreTotal TotalOf(const QStringList& scoreColumns, const std::function<QString(const QString& column)>& valueOf)
{
    // Scores are typed in decimals and summed and divided as the clerk does, in decimal: a
    // double would make 88.85 of 888.5 / 10 into 88.8.
    ScoreTotal total;
    std::vector<Decimal> values;
    bool exact = true;
    for (const QString& column : scoreColumns) {
        const QString text = valueOf(column);
        total.Total += MoneyTextToFloat(text);
        ++total.Columns;
        const std::optional<Decimal> value = decimalOf(text);
        exact = exact && value.has_value();
        if (value)
            values.push_back(*value);
    }
    // Without a score column there is nothing to divide: the record saves with 0.
    if (total.Columns == 0) {
        total.AverageText = u"0"_s;
    } else if (exact) {
        const Decimal sum = sumOf(values);
        total.Total = decimalText(sum).toDouble();
        total.AverageText = averageTenths(sum, total.Columns);
    } else {
        total.AverageText = RoundedTenths(total.Total / total.Columns);
    }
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
