// Cell values as text.
#include "CellText.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace excel {

namespace {

constexpr int ShownDigits = 15;
constexpr double LastSerial = 2958466.0; // 10000-01-01 in the 1900 system
// Days by which 1900 serials run ahead of 1904 ones, so the 1904 limit is 2958466 - 1462 =
// 2957004.
constexpr double Days1900To1904 = 1462.0;
// Keeps a duration at or below 8.64e13 seconds, well within long long and the text buffer of
// elapsedText.
constexpr double MaxElapsedDays = 1e9;

// Stops at the exponent, whose digits do not count: "4.2e+17" has 2.
int significantDigits(const char* begin, const char* end)
{
    int digits = 0;
    for (const char* p = begin; p != end && *p != 'e'; ++p)
        digits += (*p >= '0' && *p <= '9');
    return digits;
}

// Fills from the right with leading zeros and moves out past the field: 7 at width 2 gives "07".
// Digits beyond the width are dropped.
void appendDigits(char*& out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    out += width;
}

// Scientific digits ("-4.2e+17") written out in fixed notation, padded with zeros: fixed
// notation of the binary value itself would print digits past the 15 shown (…059008).
QString fixedText(std::string_view scientific)
{
    QString text;
    if (scientific.front() == '-') {
        text += u'-';
        scientific.remove_prefix(1);
    }
    const std::size_t e = scientific.find('e');
    std::string_view exponentText = scientific.substr(e + 1);
    // from_chars accepts a minus sign but not a plus.
    if (exponentText.front() == '+')
        exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    QString digits;
    for (const char c : scientific.substr(0, e))
        if (c != '.')
            digits += QLatin1Char(c);
    // For "4.2e+17" this is 18, so "42" gets 16 zeros; for "1.5e-03" it is -2, giving "0.0015";
    // for "1.234e+01" it is 2, giving "12.34".
    const qsizetype whole = exponent + 1; // digits before the decimal point
    if (whole <= 0)
        return text + QStringLiteral("0.") + QString(-whole, u'0') + digits;
    if (whole >= digits.size())
        return text + digits + QString(whole - digits.size(), u'0');
    return text + digits.left(whole) + u'.' + digits.mid(whole);
}

} // namespace

QString numberText(double value)
{
    if (!std::isfinite(value))
        return {};
    // Zero would fall below the fixed-notation range and come out in scientific form; negative
    // zero compares equal and loses its sign here.
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    // 0.1 + 0.2 has 17 digits, 3.0000000000000004e-01; rounding to 15 and converting back gives
    // 3e-01, shown as "0.3".
    if (significantDigits(buffer, shortest.ptr) > ShownDigits) {
        // Round to the digits shown, then take that value's shortest text.
        std::snprintf(buffer, sizeof buffer, "%.*e", ShownDigits - 1, value);
        value = std::strtod(buffer, nullptr);
        shortest = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    }
    // Taken after the rounding, so the choice of notation matches the digits now in the buffer.
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-6 && magnitude < 1e21)
        return fixedText(std::string_view(buffer, shortest.ptr - buffer));
    return QString::fromLatin1(buffer, shortest.ptr - buffer);
}

bool pastShownDigits(double value)
{
    // 999999999999999 still has 15 digits; 1e15 is the first number with 16.
    return std::isfinite(value) && std::fabs(value) >= 1e15;
}

bool readsAsDate(double serial, DateKind kind, bool base1904)
{
    if (kind == DateKind::None || !std::isfinite(serial))
        return false;
    // Durations are tested before the calendar range below, which would refuse negative ones.
    if (kind == DateKind::Elapsed || kind == DateKind::ElapsedSeconds)
        return std::fabs(serial) < MaxElapsedDays;
    return serial >= 0 && serial < (base1904 ? LastSerial - Days1900To1904 : LastSerial);
}

namespace {

// "36:30" or "36:30:15": hours without limit, rounded to the unit shown.
QString elapsedText(double serial, bool withSeconds)
{
    const long long unit = withSeconds ? 1 : 60;
    // Rounds in the unit shown before splitting, so carries reach the hours: 59.6 minutes without
    // seconds become 60 and read "1:00", not "0:60".
    long long count = std::llround(std::fabs(serial) * 86400.0 / double(unit));
    const long long seconds = count * unit;
    char buffer[40];
    char* out = buffer;
    // The sign depends on the rounded value, so a few seconds below zero read "0:00" rather than
    // "-0:00" when only minutes are shown.
    if (serial < 0 && seconds > 0)
        *out++ = '-';
    out += std::snprintf(out, sizeof buffer - 2, "%lld", seconds / 3600);
    *out++ = ':';
    appendDigits(out, int(seconds / 60 % 60), 2);
    if (withSeconds) {
        *out++ = ':';
        appendDigits(out, int(seconds % 60), 2);
    }
    return QString::fromLatin1(buffer, out - buffer);
}

} // namespace

QString serialText(double serial, DateKind kind, bool base1904)
{
    // Past this point the serial is finite and, for dates and times, not negative, which the
    // conversions below rely on.
    if (!readsAsDate(serial, kind, base1904))
        return numberText(serial);
    if (kind == DateKind::Elapsed || kind == DateKind::ElapsedSeconds)
        return elapsedText(serial, kind == DateKind::ElapsedSeconds);
    double whole = std::floor(serial);
    long long seconds = std::llround((serial - whole) * 86400.0);
    // Rounding can fill the day: 1.999999 gives 86400 seconds, which becomes day 2 at midnight
    // instead of hour 24.
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    // Has to follow the carry above, which can itself produce midnight.
    if (kind == DateKind::DateTime && seconds == 0)
        kind = DateKind::Date;
    const qint64 days = qint64(whole);
    int year = 1900, month = 2, day = 29; // serial 60: the day the 1900 system counts but never was
    // Serial 59 counts from 1899-12-31 to 1900-02-28 and serial 61 from 1899-12-30 to 1900-03-01;
    // 60 between them keeps the preset values, as QDate has no such day.
    if (base1904 || days != 60) {
        // The 1900 system counts a 29 February 1900, so later serials are one day ahead.
        const QDate base = base1904 ? QDate(1904, 1, 1) : days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
        base.addDays(days).getDate(&year, &month, &day);
    }
    char buffer[24];
    char* out = buffer;
    if (kind != DateKind::Time) {
        appendDigits(out, year, 4);
        *out++ = '-';
        appendDigits(out, month, 2);
        *out++ = '-';
        appendDigits(out, day, 2);
    }
    if (kind == DateKind::DateTime)
        *out++ = ' ';
    if (kind != DateKind::Date) {
        appendDigits(out, int(seconds / 3600), 2);
        *out++ = ':';
        appendDigits(out, int(seconds / 60 % 60), 2);
        *out++ = ':';
        appendDigits(out, int(seconds % 60), 2);
    }
    return QString::fromLatin1(buffer, out - buffer);
}

// Decides by the id alone; an id not listed gives None, so serialText writes its values as plain
// numbers.
DateKind builtinFormatKind(int formatId)
{
    switch (formatId) {
    case 14: case 15: case 16: case 17: case 27: case 28: case 29: case 30: case 31: case 36:
    case 50: case 51: case 52: case 53: case 54: case 57: case 58:
        return DateKind::Date;
    case 18: case 19: case 20: case 21: case 32: case 33: case 34: case 35:
    case 45: case 47: case 55: case 56:
        return DateKind::Time;
    case 46:
        return DateKind::ElapsedSeconds;
    case 22:
        return DateKind::DateTime;
    default:
        return DateKind::None;
    }
}

namespace {

// Whether a bracketed part of a format ("[h]", "[mm]", "[Red]", "[$-804]") is an
// elapsed-time unit.
bool isElapsedUnit(QStringView inside)
{
    if (inside.isEmpty())
        return false;
    // The first letter sets the unit and the rest must repeat it: "hh" passes, "Red" fails at once
    // and "hm" at its second letter.
    const QChar unit = inside[0].toLower();
    if (unit != u'h' && unit != u'm' && unit != u's')
        return false;
    for (const QChar c : inside)
        if (c.toLower() != unit)
            return false;
    return true;
}

} // namespace

// Looks for the date and time letters outside quoted text, escapes, fills and brackets
// (but takes the elapsed-time brackets [h], [mm], [ss]); "General" holds none of them.
DateKind formatCodeKind(QStringView code)
{
    bool date = false, time = false, month = false, elapsed = false, seconds = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u'"') {
            // Stops on the closing quote, which the loop's own step then passes; an unclosed quote
            // runs to the end of the code.
            while (++i < code.size() && code[i] != u'"') {}
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // The character after these is passed over too, so the "d" in "\d" does not count as a
            // day.
            ++i;
        } else if (c == u'[') {
            qsizetype close = code.indexOf(u']', i);
            // An unclosed bracket takes in the rest of the code and ends the scan.
            if (close < 0)
                close = code.size();
            const QStringView inside = code.mid(i + 1, close - i - 1);
            if (isElapsedUnit(inside)) {
                elapsed = true;
                seconds |= inside[0].toLower() == u's';
            }
            i = close;
        } else if (c == u'g' && code.mid(i, 7).compare(u"general", Qt::CaseInsensitive) == 0) {
            // Six here and one from the loop pass the whole word.
            i += 6;
        } else if (c == u'y' || c == u'd') {
            date = true;
        } else if (c == u'h') {
            time = true;
        } else if (c == u's') {
            time = seconds = true;
        } else if (c == u'm') {
            month = true;
        } else if (c == u';') {
            // In "yyyy;hh" the hours are not reached, and the result is Date.
            break; // the first section decides
        }
    }
    // Elapsed units win over whatever else was found: "[h]:mm" also sets month but is Elapsed, and
    // "[h]:mm:ss" is ElapsedSeconds.
    if (elapsed)
        return seconds ? DateKind::ElapsedSeconds : DateKind::Elapsed;
    // "m" is minutes beside hours or seconds and a month otherwise.
    date = date || (month && !time);
    // So "yyyy-mm-dd hh:mm" is DateTime, "mm:ss" is Time because the seconds keep its "m" from
    // being a month, "mmm" is Date and "0.00" is None.
    if (date && time)
        return DateKind::DateTime;
    return date ? DateKind::Date : time ? DateKind::Time : DateKind::None;
}

} // namespace excel
