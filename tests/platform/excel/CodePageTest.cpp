// Byte texts of old workbooks in each code page a CODEPAGE record may name.
#include <gtest/gtest.h>

#include "platform/excel/CodePage.h"

namespace {

// Checks that byte texts decode by the code page a workbook names, with U+FFFD in place of bytes
// that form no character. The table of cases runs each text through one decoder twice, and the two
// tests at the end cover pages that cannot be decoded and a change of page on a live decoder.
struct CodePageCase {
    int codePage;
    QByteArray bytes;
    QString text;
};

// Prints the bytes in hex, since they are not readable text in the test's own encoding.
void PrintTo(const CodePageCase& c, std::ostream* os) { *os << c.codePage << ' ' << c.bytes.toHex().toStdString(); }

class CodePageTest : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageTest, DecodesTheBytesOfThePage)
{
    const CodePageCase& c = GetParam();
    excel::CodePageDecoder decoder(c.codePage);
    EXPECT_EQ(decoder.decode(c.bytes), c.text);
    // The cases that end in half a character matter here: a lead byte such as 0x81 kept from the
    // first call would spoil the second.
    EXPECT_EQ(decoder.decode(c.bytes), c.text) << "a second text starts afresh";
}

// The texts for page 1200 contain zero bytes, so they give their length; a plain literal would end
// at the first zero.
INSTANTIATE_TEST_SUITE_P(
    Pages, CodePageTest,
    ::testing::Values(
        // The NEC signs and the full-width tilde are the Windows page's, not Shift_JIS's.
        CodePageCase{932, "\x87\x40\x81\x60\xb6\x95\x5c", u"①～ｶ表"_qs},
        CodePageCase{936, "\xd6\xd0\xce\xc4", u"中文"_qs},
        CodePageCase{949, "\xb0\xa1", u"가"_qs},
        CodePageCase{950, "\xa4\x40", u"一"_qs},
        CodePageCase{1251, "\xc0", u"А"_qs},
        CodePageCase{1252, "\x80\xe9", u"€é"_qs},
        CodePageCase{32769, "\x80", u"€"_qs},
        CodePageCase{437, "\x80", u"Ç"_qs},
        CodePageCase{10000, "\x8e", u"é"_qs},
        CodePageCase{32768, "\x8e", u"é"_qs},
        CodePageCase{367, "abc", u"abc"_qs},
        CodePageCase{1200, QByteArray("A\0\x2d\x4e", 4), u"A中"_qs},
        CodePageCase{65001, "\xe4\xb8\xad", u"中"_qs},
        // Bytes that start no character, and a character cut off by the end of the text.
        CodePageCase{932, "a\xa0" "b", u"a\uFFFDb"_qs},
        CodePageCase{932, "a\x81", u"a\uFFFD"_qs},
        CodePageCase{367, "a\x80" "b", u"a\uFFFDb"_qs},
        CodePageCase{1200, QByteArray("A\0B", 3), u"A\uFFFD"_qs},
        CodePageCase{932, "", u""_qs}));

TEST(CodePageDecoder, PageIconvDoesNotKnowIsNamed)
{
    // Making the decoder must not throw; the error comes from decode and carries the page's
    // number.
    for (const int codePage : {720, 10006, 65535}) {
        excel::CodePageDecoder decoder(codePage);
        try {
            decoder.decode("abc");
            ADD_FAILURE() << "decoded code page " << codePage;
        } catch (const excel::CodePageDecoder::Unknown& e) {
            EXPECT_EQ(e.codePage, codePage);
        }
    }
}

TEST(CodePageDecoder, ChangingThePageTakesEffect)
{
    excel::CodePageDecoder decoder(1252);
    // The byte 0xC0 is the Latin A with grave in page 1252 and the Cyrillic A in 1251, so the same
    // input shows whether the new page is in use.
    EXPECT_EQ(decoder.decode("\xc0"), u"À"_qs);
    decoder.setCodePage(1251);
    EXPECT_EQ(decoder.decode("\xc0"), u"А"_qs);
    decoder.setCodePage(720);
    EXPECT_THROW(decoder.decode("\xc0"), excel::CodePageDecoder::Unknown);
}

} // namespace
