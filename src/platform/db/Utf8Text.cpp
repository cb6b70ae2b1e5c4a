/*
 * Decodes UTF-8 into UTF-16 in one pass over a buffer sized up front. At the first sequence the
 * loop does not take, it drops its own result and gives Qt the whole input from the first byte, so
 * no half-decoded text is returned.
 */
#include "Utf8Text.h"

namespace db::utf8 {

QString toString(const char* data, qsizetype size)
{
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* const end = s + size;
    if (size >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF)
        return QString::fromUtf8(data, size); // Qt drops a leading byte order mark
    // One unit per byte is the most the loop can write; a three-byte character fills one unit, and
    // the truncate below cuts the two left over.
    QString text(size, Qt::Uninitialized);
    char16_t* const start = reinterpret_cast<char16_t*>(text.data());
    char16_t* out = start;
    while (s < end) {
        const unsigned c = *s;
        if (c < 0x80) {
            *out++ = char16_t(c);
            ++s;
        } else if (c >= 0xE0 && c < 0xF0 && end - s >= 3 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
            const unsigned cp = (c & 0x0F) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                return QString::fromUtf8(data, size); // overlong or a surrogate
            *out++ = char16_t(cp);
            s += 3;
        } else if (c >= 0xC2 && c < 0xE0 && end - s >= 2 && (s[1] & 0xC0) == 0x80) {
            *out++ = char16_t((c & 0x1F) << 6 | (s[1] & 0x3Fu));
            s += 2;
        } else {
            return QString::fromUtf8(data, size);
        }
    }
    text.truncate(out - start);
    return text;
}

} // namespace db::utf8
