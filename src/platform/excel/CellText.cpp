// Cell values as text.
#include "CellText.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace excel {

namespace {

constexpr int ShownDigits = 15;
constexpr double LastSerial = 2958466.0; // 10000-01-01 in the 1900 system

int significantDigits(const char* begin, const char* end)
{
    int digits = 0;
    for (const char* p = begin; p != end && *p != 'e'; ++p)
        digits += (*p >= '0' && *p <= '9');
    return digits;
}

void appendDigits(char*& out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    out += width;
}

} // namespace

QString numberText(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (significantDigits(buffer, shortest.ptr) > ShownDigits) {
        // Round to the digits shown, then take that value's shortest text.
        std::snprintf(buffer, sizeof buffer, "%.*e", ShownDigits - 1, value);
        value = std::strtod(buffer, nullptr);
    }
    const double magnitude = std::fabs(value);
    const auto format = magnitude >= 1e-6 && magnitude < 1e21 ? std::chars_format::fixed
                                                              : std::chars_format::scientific;
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

bool isDateSerial(double serial)
{
    return std::isfinite(serial) && serial >= 0 && serial < LastSerial;
}

QString serialText(double serial, DateKind kind, bool base1904)
{
    if (kind == DateKind::None || !isDateSerial(serial))
        return numberText(serial);
    double whole = std::floor(serial);
    long long seconds = std::llround((serial - whole) * 86400.0);
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    const qint64 days = qint64(whole);
    int year = 1900, month = 2, day = 29; // serial 60: the day the 1900 system counts but never was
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

DateKind builtinFormatKind(int formatId)
{
    switch (formatId) {
    case 14: case 15: case 16: case 17: case 27: case 28: case 29: case 30: case 31: case 36:
    case 50: case 51: case 52: case 53: case 54: case 57: case 58:
        return DateKind::Date;
    case 18: case 19: case 20: case 21: case 32: case 33: case 34: case 35:
    case 45: case 46: case 47: case 55: case 56:
        return DateKind::Time;
    case 22:
        return DateKind::DateTime;
    default:
        return DateKind::None;
    }
}

// Looks for the date and time letters outside quoted text, escapes, fills and brackets
// (except the elapsed-time brackets [h], [m], [s]); "General" holds none of them.
DateKind formatCodeKind(QStringView code)
{
    bool date = false, time = false, month = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u'"') {
            while (++i < code.size() && code[i] != u'"') {}
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i);
            const QChar first = i + 1 < code.size() ? code[i + 1].toLower() : QChar();
            time |= first == u'h' || first == u'm' || first == u's';
            i = close < 0 ? code.size() : close;
        } else if (c == u'g' && code.mid(i, 7).compare(u"general", Qt::CaseInsensitive) == 0) {
            i += 6;
        } else if (c == u'y' || c == u'd') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            month = true;
        }
    }
    // "m" is minutes beside hours or seconds and a month otherwise.
    date = date || (month && !time);
    if (date && time)
        return DateKind::DateTime;
    return date ? DateKind::Date : time ? DateKind::Time : DateKind::None;
}

} // namespace excel
