// Dates as SQL literals.
#include "DateLiteral.h"

namespace db {

QString isoDateText(const QDate& date)
{
    if (!date.isValid())
        return {};
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // Years outside 1 to 9999 do not fit the fixed places below and go through Qt.
    if (year < 1 || year > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    // Starts as ten dashes; the digits overwrite all but places 4 and 7. Each number is written
    // from its last digit back, so month 3 becomes "03".
    QString text(10, u'-');
    const auto digits = [&text](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            text[at + i] = QChar(u'0' + value % 10);
    };
    digits(0, year, 4);
    digits(5, month, 2);
    digits(8, day, 2);
    return text;
}

QString dateLiteral(const QDate& date, DateStyle style)
{
    if (!date.isValid())
        return QStringLiteral("NULL");
    const QString text = style == DateStyle::Iso ? isoDateText(date) : date.toString(QStringLiteral("MM/dd/yyyy"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace db
