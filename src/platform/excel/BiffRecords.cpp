// BIFF records and their payloads, read with every length checked.
#include "BiffRecords.h"

#include <cstring>

namespace excel::biff {

namespace {

[[noreturn]] void overrun(const char* what)
{
    throw Overrun(what);
}

} // namespace

Records::Records(const QByteArray& stream, size_t offset) : stream_(stream), offset_(offset)
{
    // An offset equal to the size is an empty walk; refusing larger ones keeps size - offset_ in
    // peek from wrapping around.
    if (offset_ > size_t(stream_.size()))
        overrun("sheet offset");
}

void Records::checkFraming(const QByteArray& stream)
{
    Records records(stream);
    Record record;
    // The body is empty because the check is the Overrun that peek throws.
    while (records.next(record)) {}
}

// Leaves offset_ alone and returns the next position in after, so continuations can look at a
// record and still leave it for next.
bool Records::peek(Record& record, size_t& after) const
{
    const size_t size = size_t(stream_.size());
    // Fewer bytes than a header at the end are padding some writers leave.
    if (size - offset_ < 4)
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(stream_.constData()) + offset_;
    record.id = uint16_t(p[0] | p[1] << 8);
    const size_t length = size_t(p[2] | p[3] << 8);
    // Compared by subtraction, which cannot wrap since at least 4 bytes remain: with 10 bytes
    // left, a payload may have up to 6.
    if (length > size - offset_ - 4)
        overrun("record length");
    // The span points into the stream without copying, so the byte array must outlive it
    // unchanged.
    record.payload = Span{p + 4, length};
    after = offset_ + 4 + length;
    return true;
}

bool Records::next(Record& record)
{
    size_t after = 0;
    if (!peek(record, after))
        return false;
    offset_ = after;
    return true;
}

std::vector<Span> Records::continuations()
{
    std::vector<Span> spans;
    Record record;
    size_t after = 0;
    while (peek(record, after) && record.id == ContinueId) {
        spans.push_back(record.payload);
        offset_ = after;
    }
    return spans;
}

Cursor::Cursor(Span payload, std::vector<Span> continuations)
{
    // The payload is stored even when empty, so segments_[segment_] is valid from the start.
    segments_.reserve(continuations.size() + 1);
    segments_.push_back(payload);
    segments_.insert(segments_.end(), continuations.begin(), continuations.end());
}

size_t Cursor::left() const
{
    size_t count = segments_[segment_].size - offset_;
    for (size_t i = segment_ + 1; i < segments_.size(); ++i)
        count += segments_[i].size;
    return count;
}

void Cursor::advanceSegment()
{
    if (segment_ + 1 >= segments_.size())
        overrun("record data");
    ++segment_;
    offset_ = 0;
}

uint8_t Cursor::u8()
{
    // A loop, since a continuation may itself be empty.
    while (offset_ == segments_[segment_].size)
        advanceSegment();
    return segments_[segment_].data[offset_++];
}

uint16_t Cursor::u16()
{
    // Read in a statement of its own because C++ does not fix the order of two u8 calls within one
    // expression.
    const uint16_t low = u8();
    return uint16_t(low | u8() << 8);
}

uint32_t Cursor::u32()
{
    const uint32_t low = u16();
    return low | uint32_t(u16()) << 16;
}

double Cursor::f64()
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= uint64_t(u8()) << (8 * i);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void Cursor::skip(size_t count)
{
    // Checked before moving, so a skip that is too long throws with the position unchanged.
    if (count > left())
        overrun("record data");
    while (count > 0) {
        while (offset_ == segments_[segment_].size)
            advanceSegment();
        const size_t step = std::min(count, segments_[segment_].size - offset_);
        offset_ += step;
        count -= step;
    }
}

QString Cursor::characters(size_t count, bool wide)
{
    QString text;
    // A count may claim more than the data holds, so the bytes left cap the allocation.
    text.reserve(qsizetype(std::min(count, left())));
    while (count > 0) {
        if (offset_ == segments_[segment_].size) {
            advanceSegment();
            wide = (u8() & 1) != 0; // a continued string restates its width
        }
        const Span& span = segments_[segment_];
        const size_t width = wide ? 2 : 1;
        // Whole characters only: with 5 wide ones due and 7 bytes in the segment, 3 are taken, and
        // the odd byte makes the next pass find none and throw.
        const size_t available = std::min(count, (span.size - offset_) / width);
        if (available == 0)
            overrun("string split inside a character");
        const uint8_t* p = span.data + offset_;
        for (size_t i = 0; i < available; ++i)
            text.append(QChar(wide ? char16_t(p[2 * i] | p[2 * i + 1] << 8) : char16_t(p[i])));
        offset_ += available * width;
        count -= available;
    }
    return text;
}

QString Cursor::unicodeString(int countBytes)
{
    const size_t count = countBytes == 1 ? u8() : u16();
    const uint8_t options = u8();
    // Both sizes stand before the characters but their data follows, so they are read here and
    // skipped after the text; 3 runs skip 12 bytes.
    const size_t runs = (options & 0x08) ? u16() : 0;
    const size_t phonetic = (options & 0x04) ? u32() : 0;
    QString text = characters(count, (options & 0x01) != 0);
    skip(runs * 4);
    skip(phonetic);
    return text;
}

QByteArray Cursor::byteString(int countBytes)
{
    const size_t count = countBytes == 1 ? u8() : u16();
    if (count > left())
        overrun("string length");
    QByteArray bytes;
    bytes.reserve(qsizetype(count));
    // Reading through u8 crosses into continuations without taking an option byte, unlike
    // characters.
    for (size_t i = 0; i < count; ++i)
        bytes.append(char(u8()));
    return bytes;
}

} // namespace excel::biff
