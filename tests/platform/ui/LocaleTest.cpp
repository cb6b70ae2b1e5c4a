// Dates in the program's short format.
#include <gtest/gtest.h>

#include "platform/ui/Locale.h"

namespace {

// Today is passed in so that the results do not change with the calendar: "5-6" takes its year,
// 2025. With that date, the two-digit year 54 reads as 2054 and 55 as 1955.
TEST(GuiLocaleTest, ShortDatesAreReadYearMonthDay)
{
    const QDate today(2025, 3, 1);
    struct Case {
        const char* text;
        QDate expected; // invalid: not a date
    };
    const Case cases[] = {
        {"2024-05-06", {2024, 5, 6}},
        {" 2024-5-6 ", {2024, 5, 6}},
        {"24-05-06", {2024, 5, 6}},
        {"54-01-01", {2054, 1, 1}},
        {"55-01-01", {1955, 1, 1}},
        {"5-6", {2025, 5, 6}},
        {"2024-02-29", {2024, 2, 29}},
        {"2023-02-29", {}},
        {"2024-13-01", {}},
        {"2024/05/06", {}},
        {"2024-05-06 12:30", {}},
        {"", {}},
        {"abc", {}},
    };
    for (const Case& c : cases) {
        const auto date = ui::toDate(c.text, today);
        // A missing result becomes a null QDate, which equals the {} of the table's invalid rows.
        EXPECT_EQ(date.value_or(QDate()), c.expected) << c.text;
    }
}

// Where toDate returns no value, strToDate throws, and its message quotes the text it was given.
TEST(GuiLocaleTest, StrToDateRaisesTheConversionError)
{
    EXPECT_EQ(ui::strToDate("2024-05-06"), QDate(2024, 5, 6));
    try {
        ui::strToDate("2024-13-01");
        FAIL();
    } catch (const ui::ConvertError& e) {
        EXPECT_EQ(e.message(), "'2024-13-01' is not a valid date");
    }
    EXPECT_EQ(ui::dateText(QDate(2024, 5, 6)), "2024-05-06");
}

} // namespace
