// The one routine that writes a date into SQL text. Every statement built as text with a date
// in it takes the date from here, so the translator never has to guess which literals are
// dates: a text value shaped like a date stays that text.
#pragma once

#include <QDate>
#include <QString>

namespace db {

enum class DateStyle {
    Iso,          // 'YYYY-MM-DD': the form the standard dialect stores and compares
    MonthDayYear, // 'MM/DD/YYYY': the form the other dialects' servers read
};

// The date as "yyyy-MM-dd" text (empty for an invalid one), written without the locale's
// format machinery: every stored date passes through here.
QString isoDateText(const QDate& date);

// The quoted literal of the date; an invalid date gives NULL.
QString dateLiteral(const QDate& date, DateStyle style = DateStyle::Iso);

} // namespace db
