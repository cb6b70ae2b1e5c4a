// What the program assumes of the locale: dates year-month-day with "-", times with ":",
// "." as the decimal separator and a two-digit year read within a window of 70 years
// before the current one; the conversions that follow those rules and their error.
#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>

namespace ui {

inline constexpr QChar DateSeparator = u'-';
inline constexpr QChar TimeSeparator = u':';
inline constexpr QChar DecimalSeparator = u'.';
inline constexpr int TwoDigitYearCenturyWindow = 70;
// Qt's spelling of the short date format and of the time format.
inline const QString ShortDateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString ShortTimeFormat = QStringLiteral("HH:mm");

// A text that cannot be converted (a date, a number, a format and its arguments).
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

QString dateText(const QDate& date);
QString timeText(const QTime& time);

// A date typed in the short format: year, month and day joined by "-" (surrounding blanks
// allowed, month and day of one or two digits, a year of one or two digits read within the
// century window); month and day alone mean the current year. nullopt otherwise.
std::optional<QDate> toDate(const QString& text, const QDate& today = QDate::currentDate());
// As toDate, but raises ConvertError "'<text>' is not a valid date".
QDate strToDate(const QString& text);

} // namespace ui
