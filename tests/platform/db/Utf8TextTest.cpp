// The store's decoder must give exactly what Qt's does, for every input.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <random>

#include "platform/db/Utf8Text.h"

namespace {

// Holds the store's UTF-8 decoder to QString::fromUtf8 as its model, for valid and broken input
// alike. The tests feed it whole character ranges, chosen broken sequences and random mixtures,
// and all of them end in this one comparison.
void expectSameAsQt(const QByteArray& bytes)
{
    // The length is passed along because the bytes may contain zeros; a failure shows them in hex,
    // since broken text would not print legibly.
    EXPECT_EQ(db::utf8::toString(bytes.constData(), bytes.size()), QString::fromUtf8(bytes)) << bytes.toHex().constData();
}

TEST(Utf8TextTest, EveryCharacterOfTheBmpAndItsEdges)
{
    for (char32_t cp = 1; cp <= 0xFFFF; ++cp) {
        // Surrogates are halves of UTF-16 pairs and have no UTF-8 form of their own.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const QByteArray one = QString::fromUcs4(&cp, 1).toUtf8();
        expectSameAsQt(one);
        // Puts the character after ASCII and after itself, so a switch between the two kinds of
        // bytes is covered too.
        expectSameAsQt("a" + one + one);
    }
    expectSameAsQt(QString::fromUcs4(U"\U0001F600\U00020000").toUtf8());
}

TEST(Utf8TextTest, BrokenSequencesAndTheByteOrderMark)
{
    // The literals are split before "abc" because a hex escape would take those letters as further
    // digits.
    const QByteArray cases[] = {
        QByteArray(), QByteArray("\0a", 2), "\xEF\xBB\xBF" "abc", "a\xEF\xBB\xBF", "\xE4\xB8", "\xE4\xB8\xAD\xE4",
        "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF", "\x80", "\xBF",
        "\xFF", "\xFE", "\xF4\x90\x80\x80", "\xF0\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xEF\xBF\xBE", "\xEF\xBF\xBF",
        "\xC3", "\xC3\x28", "\xE4\x28\xAD", "\xE4\xB8\x28",
    };
    for (const QByteArray& bytes : cases)
        expectSameAsQt(bytes);
}

TEST(Utf8TextTest, RandomBytesAndRandomTexts)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 24), pick(0, 5);
    const QByteArray pieces[] = {"a", "\xC2\xB7", "\xE5\xAD\xA6", "\xF0\x9F\x98\x80", "\xE4\xB8", "\x80"};
    for (int n = 0; n < 20000; ++n) {
        // Odd rounds take arbitrary bytes, even ones join whole characters and fragments; a length
        // of 0 gives the empty text.
        QByteArray bytes;
        for (int i = length(random); i > 0; --i)
            if (n % 2)
                bytes.append(char(byte(random)));
            else
                bytes.append(pieces[pick(random)]);
        expectSameAsQt(bytes);
    }
}

} // namespace
