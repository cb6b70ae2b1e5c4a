// The record layer of a BIFF stream (.xls): records one after another, each payload read
// through a cursor that checks every length against what is left, and strings in every
// BIFF version, including those a CONTINUE record carries on.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace excel::biff {

// A length or index that points past the data; the reader turns it into excel::Error.
class Overrun : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Span {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

struct Record {
    uint16_t id = 0;
    Span payload;
};

constexpr uint16_t ContinueId = 0x003C;

// Walks the records of a stream from a byte offset. A header or payload cut by the end
// of the stream raises Overrun; the stream's end itself ends the walk.
class Records {
public:
    Records(const QByteArray& stream, size_t offset = 0);
    // Walks every record header of the stream, so that a length running past its end
    // anywhere, even behind the part that is read, marks the file as damaged.
    static void checkFraming(const QByteArray& stream);
    bool next(Record& record);
    // The payloads of the CONTINUE records right after the current one, consumed.
    std::vector<Span> continuations();

private:
    bool peek(Record& record, size_t& after) const;

    const QByteArray& stream_;
    size_t offset_;
};

// Reads a payload and the continuations that extend it as one sequence of bytes. Every
// read checks its length; characters of a BIFF8 string that cross into a continuation
// take the new segment's leading option byte, as the format stores it.
class Cursor {
public:
    explicit Cursor(Span payload, std::vector<Span> continuations = {});

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    double f64();
    void skip(size_t count);
    // Bytes left in all segments.
    size_t left() const;

    // A BIFF8 string: a character count of countBytes (1 or 2), options, characters,
    // then rich-text runs and phonetic data, which are skipped.
    QString unicodeString(int countBytes);
    // An 8-bit string of BIFF2–7: a length of countBytes (1 or 2), then the bytes.
    QByteArray byteString(int countBytes);

private:
    void need(size_t count);
    void advanceSegment();
    QString characters(size_t count, bool wide);

    std::vector<Span> segments_;
    size_t segment_ = 0;
    size_t offset_ = 0;
};

} // namespace excel::biff
