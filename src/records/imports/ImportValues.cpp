// Trimming and reading of sheet cells.
#include "ImportValues.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>

#include "platform/db/DateLiteral.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// Every reader trims the cell first through one shared blank test, then parses what is left;
// nullopt tells the caller that the text is not of that kind. Dates are written anew by
// db::isoDateText, while numbers keep their own spelling.
bool isImportBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == QChar(0x3000);
}

} // namespace

QString ImportTrimmed(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isImportBlank(text[begin]))
        ++begin;
    // Bounded by begin, so a cell of blanks alone ends with both equal and gives an empty text.
    while (end > begin && isImportBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

std::optional<QString> ImportDate(const QString& text)
{
    // The reader writes date cells as "yyyy-MM-dd": those need no pattern.
    const QString trimmed = ImportTrimmed(text);
    const auto digits = [&](int from, int length) {
        int value = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = trimmed[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    // The size test comes first, as the fixed positions would otherwise run past a short text.
    if (trimmed.size() == 10 && trimmed[4] == u'-' && trimmed[7] == u'-') {
        const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
        if (date.isValid())
            return db::isoDateText(date);
    }
    // One separator for both places, or the 年月日 form; a time may follow after a blank or "T".
    static const QRegularExpression form(
        u"^(\\d{4})(?:([-/.])(\\d{1,2})\\2(\\d{1,2})|年(\\d{1,2})月(\\d{1,2})日)(?:[ T].*)?$"_s);
    // The separator must repeat: "2024-3/5" does not match.
    const QRegularExpressionMatch match = form.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    // "2024年3月5日" fills groups 5 and 6, "2024/3/5" groups 3 and 4.
    const bool chinese = match.capturedLength(5) > 0;
    const QDate date(match.captured(1).toInt(), match.captured(chinese ? 5 : 3).toInt(),
                     match.captured(chinese ? 6 : 4).toInt());
    // "2024/2/30" fits the pattern but is no day.
    if (!date.isValid())
        return std::nullopt;
    return db::isoDateText(date);
}

std::optional<QString> ImportNumber(const QString& text)
{
    bool ok = false;
    const QString trimmed = ImportTrimmed(text);
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // The double only tests the text, so "1.50" keeps its zero.
    return trimmed;
}

} // namespace records
