// Stored dates are written without Qt's format machinery: the text must be exactly Qt's.
#include <gtest/gtest.h>

#include <QDate>

#include "platform/db/DateLiteral.h"

namespace {

TEST(DateLiteralTest, IsoTextIsWhatTheFormatGivesForEveryKindOfYear)
{
    for (const QDate& date : {QDate(2026, 12, 27), QDate(1, 1, 1), QDate(5, 3, 9), QDate(999, 10, 31), QDate(9999, 12, 31),
                              QDate(10000, 1, 2), QDate(-44, 3, 15), QDate(2024, 2, 29)})
        EXPECT_EQ(db::isoDateText(date), date.toString(QStringLiteral("yyyy-MM-dd"))) << date.toJulianDay();
    EXPECT_TRUE(db::isoDateText(QDate()).isEmpty());
    EXPECT_EQ(db::dateLiteral(QDate(812, 7, 4)), QStringLiteral("'0812-07-04'"));
    EXPECT_EQ(db::dateLiteral(QDate()), QStringLiteral("NULL"));
}

} // namespace
