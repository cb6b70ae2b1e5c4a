/*
 * Turns the plain template structs into the byte stream that the tests feed to the reader. Values
 * are appended to one growing buffer, so the order of the calls is the layout of the stream. The
 * header comes first, then the cell count of each line, then each line with its cells, and the
 * paper fields last. The magic decides which optional parts a cell record gets.
 */
#include "TemplateBytes.h"

#include <QtEndian>

#include "platform/db/GbkCodec.h"

namespace {

class Out {
public:
    Out& i32(std::int32_t value)
    {
        bytes += int32Bytes(value);
        return *this;
    }
    Out& u8(int value)
    {
        bytes += char(value);
        return *this;
    }
    Out& u16(int value)
    {
        char raw[2];
        qToLittleEndian(std::uint16_t(value), raw);
        bytes += QByteArray(raw, 2);
        return *this;
    }
    Out& text(const QString& value)
    {
        const QByteArray encoded = gbkBytes(value);
        // The prefix counts encoded bytes, not characters: "汉字" gives 4, then four GBK bytes.
        i32(std::int32_t(encoded.size()));
        bytes += encoded;
        return *this;
    }
    Out& rect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) { return i32(l).i32(t).i32(r).i32(b); }
    QByteArray bytes;
};

void cell(Out& out, const CellBytes& c, std::uint16_t magic)
{
    const bool owner = !c.slaves.empty();
    const int area = owner ? c.areaHeight : c.height;
    const int textHeight = owner ? c.mergedTextHeight : c.height;
    // An owner 60 high with text 20 high gives (60 - 20 + 1) / 2 = 20, so from top 77 its text
    // runs from 99 to 115. For a cell without slaves both heights are equal and the shift is 0.
    const int shift = (area - textHeight + 1) / 2; // centred vertically
    out.i32(5).i32(c.indexInLine).i32(c.left).i32(c.width);
    out.rect(c.left, c.top, c.left + c.width, c.top + area);
    out.rect(c.left + 6, c.top + 2 + shift, c.left + c.width - (owner ? 5 : 6), c.top + textHeight - 2 + shift);
    out.i32(0).i32(owner ? 20 : c.height).i32(c.mergedTextHeight);
    for (int border = 0; border < 4; ++border)
        out.u8(1).i32(1);
    out.i32(0).i32(0).i32(0xFFFFFF).i32(0).i32(1);
    out.text(c.text);
    if (magic >= 0xAA56)
        out.text(c.displayFormat);
    if (magic >= 0xAA57) {
        out.u8(c.picture.isEmpty() ? 0 : 1);
        // No length goes before the picture, so a reader must work out its end from the bitmap's
        // own header.
        out.bytes += c.picture;
    }
    out.i32(-16).i32(0).i32(0).i32(0).i32(0);
    out.u8(0).u8(0).u8(0).u8(1).u8(0).u8(0).u8(0).u8(0);
    QByteArray face = gbkBytes(QStringLiteral("宋体"));
    // The face name fills a fixed 32 bytes, padded with zeros.
    face.resize(32, '\0');
    out.bytes += face;
    out.i32(c.ownerLine).i32(c.ownerCell).i32(std::int32_t(c.slaves.size()));
    for (const auto& [line, index] : c.slaves)
        out.i32(line).i32(index);
}

} // namespace

QByteArray int32Bytes(std::int32_t value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    return QByteArray(raw, 4);
}

QByteArray gbkBytes(const QString& text) { return db::gbk::encode(text); }

QByteArray TemplateBytes::bytes() const
{
    Out out;
    out.u16(magic).i32(scale).i32(758).i32(1037);
    out.i32(77).i32(77).i32(38).i32(58); // pixel margins left, top, right, bottom
    out.i32(20).i32(20).i32(10).i32(15); // millimetre margins
    out.u8(1).i32(2000).i32(1);
    out.i32(std::int32_t(lines.size()));
    for (const LineBytes& line : lines)
        out.i32(std::int32_t(line.cells.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        const LineBytes& line = lines[i];
        // front() needs at least one cell in the line. Two cells 100 wide starting at 77 give a
        // right edge of 277.
        std::int32_t right = line.cells.front().left;
        for (const CellBytes& c : line.cells)
            right += c.width;
        out.i32(std::int32_t(i)).i32(line.height).i32(0).i32(line.top);
        out.rect(line.cells.front().left, line.top, right, line.top + line.height);
        for (const CellBytes& c : line.cells)
            cell(out, c, magic);
    }
    out.i32(paperSize).i32(orientation).i32(paperLength).i32(paperWidth).i32(firstFooterLine);
    return out.bytes;
}

QByteArray twoByTwoBitmap()
{
    Out out;
    // 14 bytes of file header, 40 of info header and two rows of 8: 70 in all, with the pixels at
    // 54. A row is 6 bytes of colour padded to a multiple of 4.
    out.u16(0x4D42).i32(14 + 40 + 16).i32(0).i32(14 + 40);
    out.i32(40).i32(2).i32(2).u16(1).u16(24).i32(0).i32(16).i32(2835).i32(2835).i32(0).i32(0);
    // Bottom row first: blue, white; then the top row: red, green. Blue, green, red bytes.
    out.bytes += QByteArray("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8);
    out.bytes += QByteArray("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);
    return out.bytes;
}
