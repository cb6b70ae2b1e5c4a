// GBK text: byte widths, truncation, byte conversion and the "GBK" collation.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

#include "platform/db/GbkCodec.h"

namespace {

using db::gbk::byteLength;
using db::gbk::truncate;

const QString twentyHanzi = QStringLiteral("中华人民共和国教育部学校档案管理系统通用");

TEST(GbkCodecTest, ByteLengthAndTruncateCountGbkBytes)
{
    struct Case {
        const char* name;
        QString text;
        int bytes;
        int maxBytes;
        QString kept;
    };
    const Case cases[] = {
        {"ascii", "abc", 3, 2, "ab"},
        {"empty", "", 0, 5, ""},
        {"twenty hanzi in thirty bytes", twentyHanzi, 40, 30, twentyHanzi.left(15)},
        {"never half a character", QStringLiteral("ab中文"), 6, 3, "ab"},
        {"fits exactly", QStringLiteral("ab中文"), 6, 6, QStringLiteral("ab中文")},
        {"euro sign is one byte", QStringLiteral("€5"), 2, 1, QStringLiteral("€")},
        {"outside GBK is its one '?', pair kept whole", QStringLiteral("a😀b"), 3, 1, "a"},
        {"outside GBK in the BMP is one byte", QStringLiteral("ᄀ中"), 3, 1, QStringLiteral("ᄀ")},
        {"nothing fits", QStringLiteral("中"), 2, 0, ""},
        {"negative limit", "abc", 3, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(byteLength(c.text), c.bytes);
        EXPECT_EQ(truncate(c.text, c.maxBytes), c.kept);
        EXPECT_LE(byteLength(truncate(c.text, c.maxBytes)), std::max(c.maxBytes, 0));
        // The width is what the text takes once written in GBK.
        EXPECT_EQ(byteLength(c.text), db::gbk::encode(c.text).size());
    }
}

TEST(GbkCodecTest, EncodeAndDecodeTheByteFormats)
{
    struct Case {
        const char* name;
        QString text;
        QByteArray bytes;
        QString decoded; // what the bytes read back as
    };
    const Case cases[] = {
        {"family names", QStringLiteral("李王张"), QByteArray("\xC0\xEE\xCD\xF5\xD5\xC5"), QStringLiteral("李王张")},
        {"ascii and hanzi", QStringLiteral("A1档案"), QByteArray("A1\xB5\xB5\xB0\xB8"), QStringLiteral("A1档案")},
        {"euro single byte", QStringLiteral("€"), QByteArray("\x80"), QStringLiteral("€")},
        {"outside GBK becomes ?", QStringLiteral("x😀"), QByteArray("x?"), "x?"},
        {"embedded NUL", QString(QChar(0)) + "a", QByteArray("\0a", 2), QString(QChar(0)) + "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(db::gbk::encode(c.text), c.bytes);
        EXPECT_EQ(db::gbk::decode(c.bytes), c.decoded);
    }
}

TEST(GbkCodecTest, DecodeReplacesBrokenBytesOneByOne)
{
    const QString replacement(QChar(0xFFFD));
    EXPECT_EQ(db::gbk::decode(QByteArray("\xC0")), replacement);                       // lead byte at the end
    EXPECT_EQ(db::gbk::decode(QByteArray("\xC0 a")), replacement + " a");              // trail out of range
    EXPECT_EQ(db::gbk::decode(QByteArray("\xFF\xC0\xEE")), replacement + QStringLiteral("李"));
}

// The expected GBK order: ASCII by code, then GBK double-byte codes (丰 B7E1 < 李 C0EE < 王 CDF5
// < 张 D5C5 < 中 D6D0; 中 sorts before 丰 in UTF-8), then characters outside GBK by code point.
const QStringList gbkOrder = {
    "", "Zhang", "ab", "abc", QStringLiteral("丰"), QStringLiteral("李"), QStringLiteral("李明"), QStringLiteral("王"),
    QStringLiteral("张"), QStringLiteral("张三"), QStringLiteral("中"), QStringLiteral("한"), QStringLiteral("😀"),
    QString::fromUcs4(U"\U00020000"),
};

int sign(int v) { return (v > 0) - (v < 0); }

TEST(GbkCodecTest, CompareOrdersByGbkAndAgreesWithTheUtf8Form)
{
    for (qsizetype i = 0; i < gbkOrder.size(); ++i)
        for (qsizetype j = 0; j < gbkOrder.size(); ++j) {
            SCOPED_TRACE(QStringLiteral("%1 vs %2").arg(gbkOrder[i], gbkOrder[j]).toStdString());
            const QByteArray a = gbkOrder[i].toUtf8(), b = gbkOrder[j].toUtf8();
            const int expected = sign(int(i - j));
            EXPECT_EQ(sign(db::gbk::compare(gbkOrder[i], gbkOrder[j])), expected);
            EXPECT_EQ(sign(db::gbk::compareUtf8(a.constData(), int(a.size()), b.constData(), int(b.size()))), expected);
        }
}

TEST(GbkCodecTest, BrokenUtf8IsNeverEqualToAnythingElse)
{
    // Truncated, overlong and stray bytes must keep the order total, or a unique index
    // would call two different keys equal.
    const QByteArray texts[] = {QByteArray("\xE4\xB8"), QByteArray("\xE4\xB8\xAD"), QByteArray("\xC0\x80"),
                                QByteArray("\x80"), QByteArray("\xFF"), QByteArray("\xF8\x90\x80\x80"), QByteArray("a"),
                                QByteArray("\xE4\xB8\xAD\x80"), QByteArray("\xE4\xB8\xAD\x81"), QByteArray("\xED\xA0\x80"),
                                QByteArray("\xE0\x80\x80")};
    // Behind a long common prefix too.
    for (const QByteArray& prefix : {QByteArray(), QStringLiteral("学校档案管理").toUtf8()})
        for (const QByteArray& x : texts)
            for (const QByteArray& y : texts) {
                const QByteArray a = prefix + x, b = prefix + y;
                const int ab = db::gbk::compareUtf8(a.constData(), int(a.size()), b.constData(), int(b.size()));
                const int ba = db::gbk::compareUtf8(b.constData(), int(b.size()), a.constData(), int(a.size()));
                EXPECT_EQ(ab == 0, a == b) << a.toHex().constData() << " vs " << b.toHex().constData();
                EXPECT_EQ(sign(ab), -sign(ba));
            }
    // A byte that starts no character sorts after every character, even one outside GBK.
    const QByteArray last = QStringLiteral("学校😀").toUtf8();
    for (const QByteArray& broken : {QByteArray("\xED\xA0\x80"), QByteArray("\xE0\x80\x80"), QByteArray("\x80")}) {
        const QByteArray a = QStringLiteral("学校").toUtf8() + broken;
        EXPECT_GT(db::gbk::compareUtf8(a.constData(), int(a.size()), last.constData(), int(last.size())), 0) << a.toHex().constData();
    }
}

// The UTF-8 comparison decides most pairs from their first differing bytes; it must agree with
// the character-by-character comparison of the texts wherever the difference lies.
TEST(GbkCodecTest, Utf8ComparisonAgreesWithTheTextComparison)
{
    const QString prefixes[] = {"", "学校档案", "Archive-", "学a校b", "张"};
    const QString pieces[] = {"学", "校", "a", "B", "中", "한", "😀", "张三", "0", "\u00B7", "\uFFFD"};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> prefix(0, int(std::size(prefixes)) - 1), piece(0, int(std::size(pieces)) - 1),
        count(0, 3);
    const auto text = [&](const QString& start) {
        QString t = start;
        for (int n = count(random); n > 0; --n)
            t += pieces[piece(random)];
        return t;
    };
    for (int n = 0; n < 4000; ++n) {
        const QString start = prefixes[prefix(random)];
        const QString a = text(start), b = text(n % 2 ? start : prefixes[prefix(random)]);
        const QByteArray x = a.toUtf8(), y = b.toUtf8();
        EXPECT_EQ(sign(db::gbk::compareUtf8(x.constData(), int(x.size()), y.constData(), int(y.size()))),
                  sign(db::gbk::compare(a, b)))
            << a.toStdString() << " vs " << b.toStdString();
    }
}

TEST(GbkCodecTest, OrderByUsesTheCollation)
{
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &handle), SQLITE_OK);
    db::gbk::registerCollation(handle);
    ASSERT_EQ(sqlite3_exec(handle, "CREATE TABLE T (NAME VARCHAR(20) COLLATE GBK PRIMARY KEY)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(handle, "INSERT INTO T VALUES (?)", -1, &insert, nullptr);
    for (qsizetype i = gbkOrder.size(); i-- > 0;) {
        const QByteArray name = gbkOrder[i].toUtf8();
        sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);

    QStringList sorted;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(handle, "SELECT NAME FROM T ORDER BY NAME", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW)
        sorted << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
    sqlite3_finalize(select);
    EXPECT_EQ(sorted, gbkOrder);

    // Equality through the collation is exact: the unique key finds only its own row.
    sqlite3_prepare_v2(handle, "SELECT COUNT(*) FROM T WHERE NAME = '李'", -1, &select, nullptr);
    sqlite3_step(select);
    EXPECT_EQ(sqlite3_column_int(select, 0), 1);
    sqlite3_finalize(select);
    sqlite3_close(handle);
}

} // namespace
