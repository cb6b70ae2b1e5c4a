// Date texts in the program's short format.
#include "Locale.h"

#include <QStringList>

namespace ui {

namespace {

bool allDigits(const QString& text, int maxLength)
{
    if (text.isEmpty() || text.size() > maxLength)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A year given with one or two digits lies in the hundred years that begin
// TwoDigitYearCenturyWindow years before the current one.
int fullYear(int year, const QDate& today)
{
    const int base = today.year() - TwoDigitYearCenturyWindow;
    year += base / 100 * 100;
    return year < base ? year + 100 : year;
}

} // namespace

ConvertError::ConvertError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

QString dateText(const QDate& date) { return date.toString(ShortDateFormat); }

QString timeText(const QTime& time) { return time.toString(ShortTimeFormat); }

std::optional<QDate> toDate(const QString& text, const QDate& today)
{
    QStringList parts = text.trimmed().split(DateSeparator);
    if (parts.size() == 2)
        parts.prepend(QString::number(today.year()));
    if (parts.size() != 3 || !allDigits(parts[0], 4) || !allDigits(parts[1], 2) || !allDigits(parts[2], 2))
        return std::nullopt;
    int year = parts[0].toInt();
    if (parts[0].size() <= 2)
        year = fullYear(year, today);
    const QDate date(year, parts[1].toInt(), parts[2].toInt());
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QDate strToDate(const QString& text)
{
    if (const auto date = toDate(text))
        return *date;
    throw ConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
}

} // namespace ui
