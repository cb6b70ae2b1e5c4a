// Bare BIFF streams for the reader tests, put together record by record, so that each
// version's layouts and each damaged length can be tried without a writer.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <initializer_list>

namespace fixtures::biff {

// Little-endian fields, concatenated.
QByteArray u8(int value);
QByteArray u16(int value);
QByteArray u32(uint32_t value);
QByteArray f64(double value);
QByteArray record(int id, const QByteArray& payload = {});

// BIFF8 strings: 16-bit count, options (0 compressed, 1 wide), characters.
QByteArray wide(const QString& text);
QByteArray compressed(const QByteArray& latin1);
// BIFF2–7 strings: a count of countBytes (1 or 2), then the bytes.
QByteArray bytes(const QByteArray& text, int countBytes);

// An RK value of an integer.
uint32_t rkInteger(int value);

} // namespace fixtures::biff
