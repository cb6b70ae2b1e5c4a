// GBK text as the original engine stored it: byte widths, conversion and the collation
// "GBK" that sorts Chinese by its GBK encoding. The code-point table is built once, on
// first use; no converter is called per comparison.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

struct sqlite3;

namespace db::gbk {

// Bytes the text takes in GBK, as encode writes it (a character outside GBK is one '?').
int byteLength(QStringView text);
// The longest prefix of the text that fits in maxBytes GBK bytes, never splitting a character.
QString truncate(const QString& text, int maxBytes);
QByteArray encode(QStringView text);          // unmappable characters become '?'
QString decode(const QByteArray& bytes);
// Three-way comparison (the sign counts) of two UTF-8 texts by GBK order; characters outside GBK sort after
// all GBK text, by code point.
int compareUtf8(const char* a, int aLength, const char* b, int bLength);
int compare(QStringView a, QStringView b);

// Registers the collation "GBK" on a connection.
void registerCollation(sqlite3* handle);

} // namespace db::gbk
