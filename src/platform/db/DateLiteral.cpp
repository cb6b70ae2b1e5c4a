// Dates as SQL literals.
#include "DateLiteral.h"

namespace db {

QString dateLiteral(const QDate& date, DateStyle style)
{
    if (!date.isValid())
        return QStringLiteral("NULL");
    const QString text = date.toString(style == DateStyle::Iso ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("MM/dd/yyyy"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace db
