#pragma once
// Texts of the store as QString: a decoder for the UTF-8 that SQLite hands out.
#include <QString>

namespace db::utf8 {

// The text of the bytes, the same as QString::fromUtf8 gives. Well-formed one- to
// three-byte sequences (every character of the record tables) are decoded here in a
// tight loop; anything else (a four-byte character, a broken sequence, a leading byte
// order mark) is left to Qt's decoder, whose replacement rules hold for it.
QString toString(const char* data, qsizetype size);

} // namespace db::utf8
