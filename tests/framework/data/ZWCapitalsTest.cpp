// Amounts in capital numerals.
#include <gtest/gtest.h>

#include "support/ScriptedDialogs.h"
#include "framework/data/ZWFunFileUnit.h"

namespace {

// Checks how amounts are worded in capital numerals, then the routines for single digits, digit
// groups and decimals on their own. A table row holds an amount, its wording and the message
// expected with it, or null for none, and runs as a test of its own. The scripted dialogs are made
// anew inside each run, so one row's messages cannot reach the next.
struct AmountCase {
    const char* name;
    const char* amount;
    const char* expected;
    const char* warning; // the message the conversion shows, if any
};

// GoogleTest finds this function by the argument's namespace and uses it to print the parameter;
// without it a failure would show the struct's raw bytes.
void PrintTo(const AmountCase& c, std::ostream* out) { *out << c.name; }

class AmountToChineseCapitalsTest : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AmountToChineseCapitalsTest, Wording)
{
    ScriptedDialogs dialogs;
    const AmountCase& c = GetParam();
    EXPECT_EQ(AmountToChineseCapitals(QString::fromUtf8(c.amount)), QString::fromUtf8(c.expected));
    // A row without a warning expects an empty list, so an unexpected message fails as well.
    EXPECT_EQ(dialogs.texts(), c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList{});
}

// An amount that ends in fen gets no 整: 0.5 gives 伍角整, but 0.05 gives 零伍分. From ten to the twelfth
// on, the message appears and only the decimals are worded, so 1000000000000.5 gives 伍角整. Letters
// give an empty text silently, while a second minus also brings a message.
const AmountCase amountCases[] = {
    {"Zero", "0", "", nullptr},
    {"Empty", "", "", nullptr},
    {"HalfYuan", "0.5", "伍角整", nullptr},
    {"FiveFen", "0.05", "零伍分", nullptr},
    {"One", "1", "壹元整", nullptr},
    {"Ten", "10", "壹拾元整", nullptr},
    {"ZeroInsideHundreds", "105", "壹佰零伍元整", nullptr},
    {"ThousandAndJiao", "1000.5", "壹仟元伍角整", nullptr},
    {"ZeroAfterWan", "10010", "壹万零壹拾元整", nullptr},
    {"WanJiaoFen", "10100.25", "壹万零壹佰元贰角伍分", nullptr},
    {"OneYi", "100000000", "壹亿元整", nullptr},
    {"YiAndOne", "100000001", "壹亿零壹元整", nullptr},
    {"AllDigits", "987654321.09", "玖亿捌仟柒佰陆拾伍万肆仟叁佰贰拾壹元零玖分", nullptr},
    {"Negative", "-12.5", "负壹拾贰元伍角整", nullptr},
    {"NegativeBelowOne", "-0.5", "负伍角整", nullptr},
    {"NegativeZero", "-0", "", nullptr},
    {"TwoThousandWan", "20000000", "贰仟万元整", nullptr},
    {"TwoYi", "200000000", "贰亿元整", nullptr},
    {"YiZeroWan", "200010000", "贰亿零壹万元整", nullptr},
    {"YuanFen", "1.05", "壹元零伍分", nullptr},
    {"YuanJiao", "1.5", "壹元伍角整", nullptr},
    {"TenthsOnly", "2345.6", "贰仟叁佰肆拾伍元陆角整", nullptr},
    {"ThousandsCommasAndYuanSign", "￥4,567.50", "肆仟伍佰陆拾柒元伍角整", nullptr},
    {"LargestInRange", "999999999999", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整", nullptr},
    {"TenToTheTwelve", "1000000000000", "整", "所处理数据超出范围!"},
    {"TenToTheTwelveWithJiao", "1000000000000.5", "伍角整", "所处理数据超出范围!"},
    {"Letters", "abc", "", nullptr},
    {"TrailingLetter", "45a", "", nullptr},
    {"BlankBeforeMinus", " -5", "负伍元整", nullptr},
    {"BlanksAround", "  12.5 ", "壹拾贰元伍角整", nullptr},
    {"DoubleMinus", "--5", "", "数据出错"},
};

// The row's name becomes part of the test's name, so it must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Amounts, AmountToChineseCapitalsTest, ::testing::ValuesIn(amountCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CapitalPartsTest, GroupsDigitsAndDecimals)
{
    // Several zeros in a row give one 零, and closing zeros after a digit give none: 0005 is 零伍 and
    // 0110 is 零壹佰壹拾. Four zeros give an empty text, though two or three give 零. More than four
    // digits give an empty text.
    const std::pair<const char*, const char*> groups[] = {
        {"1001", "壹仟零壹"}, {"0110", "零壹佰壹拾"}, {"0005", "零伍"}, {"2030", "贰仟零叁拾"}, {"0000", ""},
        {"100", "壹佰"},      {"105", "壹佰零伍"},    {"110", "壹佰壹拾"}, {"000", "零"},      {"10", "壹拾"},
        {"15", "壹拾伍"},     {"05", "零伍"},         {"00", "零"},       {"7", "柒"},        {"0", ""},
        {"", ""},             {"12345", ""},
    };
    for (const auto& [digits, text] : groups)
        EXPECT_EQ(CapitalGroup(digits), QString::fromUtf8(text)) << digits;
    EXPECT_EQ(CapitalDigit(0), "零");
    EXPECT_EQ(CapitalDigit(9), "玖");
    // Values outside 0 to 9 give an empty text.
    EXPECT_EQ(CapitalDigit(10), "");
    EXPECT_EQ(CapitalDigit(-1), "");
    const std::pair<const char*, const char*> decimals[] = {
        {".00", ""}, {".05", "零伍分"}, {".50", "伍角"}, {".25", "贰角伍分"}};
    for (const auto& [text, wording] : decimals)
        EXPECT_EQ(CapitalDecimals(text), QString::fromUtf8(wording)) << text;
    ScriptedDialogs dialogs;
    // The third decimal brings the message, but the first two are still worded.
    EXPECT_EQ(CapitalDecimals(".253"), "贰角伍分");
    EXPECT_EQ(dialogs.texts(), QStringList{"数据出错"});
}

} // namespace
