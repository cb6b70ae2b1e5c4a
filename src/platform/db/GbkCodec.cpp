// GBK tables built once from glibc's converter, and the conversions, widths and the
// collation that read them.
#include "GbkCodec.h"

#include <array>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <sqlite3.h>

namespace db::gbk {

namespace {

// Both directions of GBK over the BMP. A code below 0x100 is a single byte, any other
// code is lead byte * 256 + trail byte; 0 means "no mapping". ASCII is not held here.
struct Tables {
    std::array<uint16_t, 0x10000> toGbk{};
    std::array<uint16_t, 0x10000> toUnicode{};
};

// Decodes one GBK code with iconv; 0 when it maps to nothing or to more than one BMP character.
char32_t decodeOne(iconv_t cd, const char* bytes, size_t length)
{
    char* in = const_cast<char*>(bytes);
    char32_t out[2] = {};
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof(out);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &length, &outPtr, &outLeft) == size_t(-1) || length != 0)
        return 0;
    const bool single = outLeft == sizeof(out) - sizeof(char32_t);
    return single && out[0] <= 0xFFFF ? out[0] : 0;
}

void add(Tables& tables, iconv_t cd, uint16_t code)
{
    const char bytes[2] = {char(code >> 8), char(code & 0xFF)};
    const bool single = code < 0x100;
    const char32_t cp = decodeOne(cd, single ? bytes + 1 : bytes, single ? 1 : 2);
    if (cp < 0x80)
        return;
    // The first (smallest) code wins, so that each character has one key and the
    // collation never calls two different texts equal.
    if (!tables.toGbk[cp])
        tables.toGbk[cp] = code;
    tables.toUnicode[code] = uint16_t(cp);
}

std::unique_ptr<Tables> build()
{
    auto tables = std::make_unique<Tables>();
    const iconv_t cd = iconv_open("UTF-32LE", "GBK");
    if (cd == iconv_t(-1))
        return tables; // no converter: everything but ASCII counts as outside GBK
    for (uint16_t b = 0x80; b <= 0xFF; ++b)
        add(*tables, cd, b);
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
            if (trail != 0x7F)
                add(*tables, cd, uint16_t(lead << 8 | trail));
    iconv_close(cd);
    return tables;
}

const Tables& tables()
{
    static const std::unique_ptr<Tables> instance = build(); // thread-safe since C++11
    return *instance;
}

// The GBK code of a character other than ASCII, 0 when GBK has none.
uint16_t gbkCode(const Tables& t, char32_t cp) { return cp <= 0xFFFF ? t.toGbk[cp] : 0; }

// Sort key of a character: its GBK code (ASCII is its own code), or past every GBK code
// by code point.
constexpr uint32_t OutsideGbk = 0x10000;
constexpr uint32_t InvalidByte = OutsideGbk + 0x110000;

uint32_t key(const Tables& t, char32_t cp)
{
    if (cp < 0x80)
        return cp;
    const uint16_t code = gbkCode(t, cp);
    return code ? code : OutsideGbk + cp;
}

// GBK bytes of a character, as encode writes it: one outside GBK becomes the one byte '?'.
int width(const Tables& t, char32_t cp)
{
    if (cp < 0x80)
        return 1;
    const uint16_t code = gbkCode(t, cp);
    return code >= 0x100 ? 2 : 1;
}

// The code point at text[i] (a surrogate pair counts as one); i advances past it.
char32_t nextUtf16(QStringView text, qsizetype& i)
{
    const char16_t c = text[i].unicode();
    ++i;
    if (QChar::isHighSurrogate(c) && i < text.size() && QChar::isLowSurrogate(text[i].unicode()))
        return QChar::surrogateToUcs4(c, text[i++].unicode());
    return c;
}

bool isContinuation(const unsigned char* s, int length, int i) { return i < length && (s[i] & 0xC0) == 0x80; }

// The character of the three bytes at s when they are a well-formed sequence (all hanzi
// take three bytes), else 0.
[[gnu::always_inline]] inline char32_t hanzi(const unsigned char* s)
{
    const uint32_t bytes = uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16;
    if ((bytes & 0xC0C0F0) != 0x8080E0)
        return 0;
    const char32_t cp = (bytes & 0x0F) << 12 | (bytes & 0x3F00) >> 2 | (bytes & 0x3F0000) >> 16;
    return cp >= 0x800 && cp - 0xD800 >= 0x800 ? cp : 0;
}

// The same for the sequence at s[i], within length bytes.
[[gnu::always_inline]] inline char32_t threeBytes(const unsigned char* s, int length, int i) { return i + 2 < length ? hanzi(s + i) : 0; }

// Strict UTF-8: the shortest form of a scalar value. A byte that starts no valid sequence
// becomes a key of its own, so that distinct byte strings never get equal key strings.
uint32_t nextUtf8Key(const Tables& t, const unsigned char* s, int length, int& i)
{
    const unsigned char lead = s[i];
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if (const char32_t cp = threeBytes(s, length, i)) {
        i += 3;
        return key(t, cp);
    }
    static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t cp = lead & (0x3F >> extra);
    int k = 1;
    while (k <= extra && isContinuation(s, length, i + k))
        cp = cp << 6 | (s[i + k++] & 0x3F);
    if (extra == 0 || lead > 0xF4 || k <= extra || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return InvalidByte + lead;
    }
    i += extra + 1;
    return key(t, cp);
}

// The three-way result of two different keys as their difference (keys stay below 2^21), so
// that no branch of ours joins the sorter's own, which cannot be predicted.
inline int order(uint32_t a, uint32_t b) { return int(a) - int(b); }

// The key of a character of the BMP (every three-byte sequence is one).
inline uint32_t bmpKey(const Tables& t, char32_t cp)
{
    const uint16_t code = t.toGbk[cp & 0xFFFF];
    return code ? code : OutsideGbk + cp;
}

// The index of the first byte from i in which the texts differ within their first length bytes.
inline int firstDifference(const unsigned char* x, const unsigned char* y, int i, int length)
{
    while (i < length && x[i] == y[i])
        ++i;
    return i;
}

// Compares key by key from j, a character start in both texts behind which they are equal.
int compareFrom(const Tables& t, const unsigned char* x, int aLength, const unsigned char* y, int bLength, int j)
{
    int k = j;
    while (j < aLength && k < bLength) {
        const uint32_t ka = nextUtf8Key(t, x, aLength, j);
        const uint32_t kb = nextUtf8Key(t, y, bLength, k);
        if (ka != kb)
            return order(ka, kb);
    }
    return (j < aLength) - (k < bLength);
}

// The comparison from start, a character start in both texts behind which they are equal,
// when the texts go on with something other than two hanzi. It skips the equal bytes and
// decides two different ASCII characters, or two different hanzi, at once.
[[gnu::noinline]] int compareRest(const Tables& t, const unsigned char* x, int aLength, const unsigned char* y, int bLength, int start)
{
    const int common = aLength < bLength ? aLength : bLength;
    const int i = firstDifference(x, y, start, common);
    int j = i;
    if (i < common) {
        // ASCII bytes start characters and are their own keys.
        if ((x[i] | y[i]) < 0x80)
            return order(x[i], y[i]);
        // Back up to a character start in both texts: a byte that is no continuation byte
        // always starts one, and before i both texts hold the same bytes.
        while (j > start && ((x[j] & 0xC0) == 0x80 || (y[j] & 0xC0) == 0x80))
            --j;
        if (i - j < 3 && j + 3 <= common)
            if (const char32_t ca = hanzi(x + j), cb = hanzi(y + j); ca && cb)
                return order(bmpKey(t, ca), bmpKey(t, cb));
    } else {
        while (j > start && (isContinuation(x, aLength, j) || isContinuation(y, bLength, j)))
            --j;
    }
    return compareFrom(t, x, aLength, y, bLength, j);
}

// The comparison of the collation. Names are compared a hanzi at a time: two names mostly
// differ in their first character, so that the loop's exit is predicted, where a loop over
// equal bytes stops after 0, 1 or 2 of them and is mispredicted on nearly every call.
[[gnu::always_inline]] inline int compareWith(const Tables& t, const char* a, int aLength, const char* b, int bLength)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    const int common = aLength < bLength ? aLength : bLength;
    int j = 0;
    while (j + 3 <= common) {
        const char32_t ca = hanzi(x + j), cb = hanzi(y + j);
        if (!ca || !cb)
            break;
        // Two different hanzi have different keys (one key per character).
        if (ca != cb)
            return order(bmpKey(t, ca), bmpKey(t, cb));
        j += 3;
    }
    return compareRest(t, x, aLength, y, bLength, j);
}

// The collation callback gets the tables as its argument: no check of their first use per call.
int collate(void* tables, int aLength, const void* a, int bLength, const void* b)
{
    return compareWith(*static_cast<const Tables*>(tables), static_cast<const char*>(a), aLength,
                       static_cast<const char*>(b), bLength);
}

} // namespace

int byteLength(QStringView text)
{
    const Tables& t = tables();
    int bytes = 0;
    for (qsizetype i = 0; i < text.size();)
        bytes += width(t, nextUtf16(text, i));
    return bytes;
}

QString truncate(const QString& text, int maxBytes)
{
    const Tables& t = tables();
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype next = i;
        bytes += width(t, nextUtf16(text, next));
        if (bytes > maxBytes)
            return text.left(i);
        i = next;
    }
    return text;
}

QByteArray encode(QStringView text)
{
    const Tables& t = tables();
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        const char32_t cp = nextUtf16(text, i);
        const uint16_t code = cp < 0x80 ? uint16_t(cp) : gbkCode(t, cp);
        if (cp >= 0x80 && !code)
            bytes.append('?');
        else if (code < 0x100)
            bytes.append(char(code));
        else
            bytes.append(char(code >> 8)).append(char(code & 0xFF));
    }
    return bytes;
}

QString decode(const QByteArray& bytes)
{
    const Tables& t = tables();
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype length = bytes.size();
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; i < length;) {
        const unsigned char lead = s[i];
        char16_t cp = lead < 0x80 ? lead : t.toUnicode[lead];
        qsizetype size = 1;
        if (lead >= 0x80 && !cp && i + 1 < length) {
            cp = t.toUnicode[lead << 8 | s[i + 1]];
            size = cp ? 2 : 1;
        }
        // A byte that starts no GBK character becomes U+FFFD on its own.
        text.append(QChar(lead >= 0x80 && !cp ? char16_t(0xFFFD) : cp));
        i += size;
    }
    return text;
}

int compareUtf8(const char* a, int aLength, const char* b, int bLength)
{
    return compareWith(tables(), a, aLength, b, bLength);
}

int compare(QStringView a, QStringView b)
{
    const Tables& t = tables();
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const uint32_t ka = key(t, nextUtf16(a, i));
        const uint32_t kb = key(t, nextUtf16(b, j));
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    return (i < a.size()) - (j < b.size());
}

void registerCollation(sqlite3* handle)
{
    // Built before the first comparison, not inside a query.
    auto* shared = const_cast<Tables*>(&tables());
    sqlite3_create_collation_v2(handle, "GBK", SQLITE_UTF8, shared, collate, nullptr);
}

} // namespace db::gbk
