// Numbers, date serials and number formats as the reader turns them into text.
#include <gtest/gtest.h>

#include "platform/excel/CellText.h"

namespace {

using excel::DateKind;

// Pins down how cell values become text: plain numbers, date and time serials, and the number
// formats that decide between them. The tests are tables of inputs with the expected text or kind,
// run straight through the functions without a workbook. A format code or a built-in format number
// yields a DateKind, and serialText takes such a kind to turn a serial into a date, a time, a
// duration or a plain number.
TEST(ExcelCellText, NumbersInShortestText)
{
    const struct { double value; const char* text; } cases[] = {
        {3, "3"}, {-7, "-7"}, {12.5, "12.5"}, {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},
        {123456789012345678.0, "123456789012346000"}, {1e21, "1e+21"}, {1e-7, "1e-07"}, {0.000001, "0.000001"},
        {-0.0, "0"},
        // Past 15 digits the digits shown are padded with zeros, never the binary value's.
        {420112201107059008.0, "420112201107059000"}, {-420112201107059008.0, "-420112201107059000"},
        {9007199254740993.0, "9007199254740990"}, {1234567890123456.7, "1234567890123460"},
        {99999999999999999.0, "100000000000000000"}, {12345678901234567890.0, "12345678901234600000"},
        {1e20, "100000000000000000000"}, {4.5e15, "4500000000000000"},
        {0.000123456789012345678, "0.000123456789012346"}, {1.5e-6, "0.0000015"}, {-2.5e-6, "-0.0000025"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(excel::numberText(c.value), c.text) << c.text;
}

// From 1e15 on a number has 16 or more digits before its point, more than a workbook keeps;
// the noise of a sum past the 15th digit is no long number.
TEST(ExcelCellText, NumbersOf16DigitsOrMoreArePastTheDigitsShown)
{
    // The limit is 1e15 in size, whatever the sign: 999999999999999.9 still lies below it.
    // Infinities count as not past it, although they are larger.
    const struct { double value; bool past; } cases[] = {
        {999999999999999.0, false}, {1e15, true}, {-1e15, true}, {1234567890123450.0, true},
        {420112201107059008.0, true}, {1e21, true}, {999999999999999.9, false}, {0.1 + 0.2, false},
        {1.0 / 3, false}, {12.5, false}, {0, false}, {1.0 / 0.0, false}, {-1.0 / 0.0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(excel::pastShownDigits(c.value), c.past) << excel::numberText(c.value).toStdString();
}

TEST(ExcelCellText, SerialsAsIsoText)
{
    // Serial 60 gives 1900-02-29, a day that never was but that the 1900 count contains, so 61 is
    // March 1. Serials outside the range come back as numbers: 2958465 is the last day of 9999,
    // and the 1904 count reaches it 1462 days earlier, at 2957003. Times round: 45000.9999999 is
    // under a hundredth of a second before midnight, so it becomes the next day, and at midnight
    // the time is dropped. Durations run past 24 hours, so 1.5 days are 36:00.
    const struct { double serial; DateKind kind; bool base1904; const char* text; } cases[] = {
        {45000, DateKind::Date, false, "2023-03-15"},
        {1, DateKind::Date, false, "1900-01-01"},
        {59, DateKind::Date, false, "1900-02-28"},
        {60, DateKind::Date, false, "1900-02-29"},
        {61, DateKind::Date, false, "1900-03-01"},
        {0, DateKind::Date, true, "1904-01-01"},
        {45000.75, DateKind::DateTime, false, "2023-03-15 18:00:00"},
        {45000.9999999, DateKind::DateTime, false, "2023-03-16"},
        {45000, DateKind::DateTime, false, "2023-03-15"},
        {73110, DateKind::Date, false, "2100-03-01"},
        {2958465, DateKind::Date, false, "9999-12-31"},
        {2958466, DateKind::Date, false, "2958466"},
        {2957003, DateKind::Date, true, "9999-12-31"},
        {2957004, DateKind::Date, true, "2957004"},
        {-1, DateKind::Date, true, "-1"},
        {1.5, DateKind::Elapsed, false, "36:00"},
        {1.5 + 59.6 / 86400, DateKind::Elapsed, false, "36:01"},
        {1.5 + 15.0 / 86400, DateKind::ElapsedSeconds, false, "36:00:15"},
        {-0.25, DateKind::Elapsed, false, "-6:00"},
        {1.0 / 0.0, DateKind::Date, false, ""},
        {0.5, DateKind::Time, false, "12:00:00"},
        {-1, DateKind::Date, false, "-1"},
        {3e6, DateKind::Date, false, "3000000"},
        {45000, DateKind::None, false, "45000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(excel::serialText(c.serial, c.kind, c.base1904), c.text) << c.text;
}

TEST(ExcelCellText, FormatCodesThatMarkDates)
{
    // Letters count only outside quotes and colour or condition brackets: the d in [Red], the M in
    // [Magenta] and the quoted "day" mark no date. An m beside h or s means minutes, so mm:ss is a
    // time while mmm-yy is a date. Brackets around h or m ask for a duration, and seconds in the
    // code choose ElapsedSeconds.
    const struct { const char* code; DateKind kind; } cases[] = {
        {"yyyy-mm-dd", DateKind::Date},
        {"yyyy\"年\"m\"月\"d\"日\"", DateKind::Date},
        {"mmm-yy", DateKind::Date},
        {"h:mm:ss", DateKind::Time},
        {"mm:ss", DateKind::Time},
        {"[h]:mm", DateKind::Elapsed},
        {"[hh]:mm:ss", DateKind::ElapsedSeconds},
        {"[mm]:ss", DateKind::ElapsedSeconds},
        {"[Red]0.00", DateKind::None},
        {"[Magenta]#,##0", DateKind::None},
        {"[<100]0;[>=100]0.0", DateKind::None},
        {"[$-804]yyyy\"年\"m\"月\"", DateKind::Date},
        {"[DBNum1][$-804]m\"月\"d\"日\"", DateKind::Date},
        {"0.0\" m\"", DateKind::None},
        {"hh:mm:ss", DateKind::Time},
        {"0;\"yes\"", DateKind::None},
        {"yyyy/m/d h:mm", DateKind::DateTime},
        {"General", DateKind::None},
        {"0.00E+00", DateKind::None},
        {"#,##0.00_);[Red](#,##0.00)", DateKind::None},
        {"\"day\" 0", DateKind::None},
        {"@", DateKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(excel::formatCodeKind(QString::fromUtf8(c.code)), c.kind) << c.code;
    // A built-in format is given by its number alone, with no code text to scan.
    EXPECT_EQ(excel::builtinFormatKind(14), DateKind::Date);
    EXPECT_EQ(excel::builtinFormatKind(22), DateKind::DateTime);
    EXPECT_EQ(excel::builtinFormatKind(49), DateKind::None);
    EXPECT_EQ(excel::builtinFormatKind(46), DateKind::ElapsedSeconds);
    // These numbers and those in the loop below must be known as dates and times too; taken as
    // None, their cells would show bare serials such as 45351.
    for (int id : {27, 28, 29, 30, 31, 36, 50, 51, 52, 53, 54, 57, 58})
        EXPECT_EQ(excel::builtinFormatKind(id), DateKind::Date) << id;
    for (int id : {32, 33, 34, 35, 55, 56})
        EXPECT_EQ(excel::builtinFormatKind(id), DateKind::Time) << id;
}

} // namespace
