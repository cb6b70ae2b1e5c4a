#include "GbkCodec.h"

#include <cstring>
#include <sqlite3.h>

namespace db::gbk {

// Placeholder until the code-point table lands: byte widths and order by UTF-8.
int byteLength(QStringView text) { return int(text.toUtf8().size()); }
QString truncate(const QString& text, int maxBytes) { return text.left(maxBytes); }
QByteArray encode(QStringView text) { return text.toUtf8(); }
QString decode(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

int compareUtf8(const char* a, int aLength, const char* b, int bLength)
{
    const int n = std::min(aLength, bLength);
    const int c = std::memcmp(a, b, size_t(n));
    return c != 0 ? c : aLength - bLength;
}

int compare(QStringView a, QStringView b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return compareUtf8(x.constData(), int(x.size()), y.constData(), int(y.size()));
}

namespace {
int collate(void*, int aLength, const void* a, int bLength, const void* b)
{
    return compareUtf8(static_cast<const char*>(a), aLength, static_cast<const char*>(b), bLength);
}
} // namespace

void registerCollation(sqlite3* handle) { sqlite3_create_collation_v2(handle, "GBK", SQLITE_UTF8, nullptr, collate, nullptr); }

} // namespace db::gbk
