// Little-endian BIFF pieces.
#include "BiffBuilder.h"

#include <cstring>

namespace fixtures::biff {

namespace {

// Builds BIFF fields, strings and records as byte arrays, all resting on this one function, which
// puts the lowest byte first whatever the host's order: 0x1234 in two bytes gives 34 12.
QByteArray littleEndian(uint64_t value, int size)
{
    QByteArray out;
    for (int i = 0; i < size; ++i)
        out.append(char(value >> (8 * i) & 0xFF));
    return out;
}

} // namespace

QByteArray u8(int value) { return littleEndian(uint64_t(value), 1); }
QByteArray u16(int value) { return littleEndian(uint64_t(value), 2); }
QByteArray u32(uint32_t value) { return littleEndian(value, 4); }

QByteArray f64(double value)
{
    // Copying the bits avoids reading a double through an integer pointer.
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return littleEndian(bits, 8);
}

QByteArray record(int id, const QByteArray& payload)
{
    return u16(id) + u16(int(payload.size())) + payload;
}

QByteArray wide(const QString& text)
{
    // The count is in UTF-16 units, so a character outside the BMP counts twice.
    return u16(int(text.size())) + u8(1) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QByteArray compressed(const QByteArray& latin1)
{
    return u16(int(latin1.size())) + u8(0) + latin1;
}

QByteArray bytes(const QByteArray& text, int countBytes)
{
    return (countBytes == 1 ? u8(int(text.size())) : u16(int(text.size()))) + text;
}

uint32_t rkInteger(int value)
{
    // The value moves up two bits and bit 1 marks an integer: 5 becomes 22.
    return uint32_t(value) << 2 | 2;
}

} // namespace fixtures::biff
