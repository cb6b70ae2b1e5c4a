// Reading and writing the template stream. The reader works on the bytes in memory and
// checks each count and length against what is left before it allocates anything, so a
// damaged or hostile stream costs at most its own size.
#include "TemplateStream.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>
#include <cstring>
#include <unordered_map>

#include "platform/db/GbkCodec.h"
#include "printing/ReportControl.h"

namespace printing {

namespace {

// Sane bounds for what a template can hold; anything beyond is a damaged stream.
constexpr std::int32_t MaxLines = 2000;
constexpr std::int32_t MaxCellsPerLine = 1000;
constexpr std::int32_t MaxInset = 1000;     // a border width or text margin
// Values the grid derives: a height a text or a merged area needs, a left edge within a
// line, the top of a line. Bounding them keeps all the grid's sums within 32 bits.
constexpr std::int32_t MaxHeight = 2 * MaxExtent;
constexpr std::int32_t MaxLineWidth = 10 * MaxExtent; // a cell, and all the cells of a line
constexpr std::int32_t MaxLeft = 100 * MaxLineWidth;  // room for lines the editing lengthens
// Room for MaxLines lines stacked at their greatest height, plus one more extent.
constexpr std::int32_t MaxTop = MaxLines * MaxHeight + MaxExtent;
constexpr std::int32_t MaxBitmapSide = 16384;
// Four 32-bit numbers and a rectangle of four more: 16 + 16 bytes. The cell minimum below adds up
// the same way: 100 bytes of fixed fields, 4 for an empty text's length, 60 for the font and 12
// for the owner reference and the slave count.
constexpr qsizetype LineRecordSize = 32;
// A cell record with empty texts and no picture, in the oldest version.
constexpr qsizetype MinCellRecordSize = 100 + 4 + 60 + 12;

// Damaged means the bytes contradict the format; BeyondLimits means a well-formed value is larger
// than this code accepts. Both helpers throw, so the code after a call can rely on the check
// having passed.
[[noreturn]] void damaged(const char* what) { throw TemplateFormatError(Refusal::Damaged, what); }
[[noreturn]] void beyondLimits(const char* what) { throw TemplateFormatError(Refusal::BeyondLimits, what); }

// A cursor over bytes it does not own, so the caller's buffer must outlive it. The typed reads go
// through take(), which checks the length before it moves; left() and rest() look ahead without
// moving.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : bytes_(bytes) {}

    qsizetype left() const { return bytes_.size() - at_; }
    void need(qsizetype count) const
    {
        // Comparing with what is left, instead of adding count to the position, keeps a huge count
        // from overflowing the sum.
        if (count < 0 || count > left())
            damaged("the stream ends early");
    }
    QByteArrayView take(qsizetype count)
    {
        need(count);
        const QByteArrayView part = bytes_.sliced(at_, count);
        at_ += count;
        return part;
    }
    std::uint8_t byte() { return std::uint8_t(take(1)[0]); }
    std::uint16_t word() { return qFromLittleEndian<std::uint16_t>(take(2).data()); }
    std::int32_t int32() { return qFromLittleEndian<std::int32_t>(take(4).data()); }
    // Reads a size from 0 up to and including most. A negative value is reported as damage, one
    // that is too large as beyond the limits.
    std::int32_t extent(std::int32_t most = MaxExtent)
    {
        const std::int32_t value = int32();
        if (value < 0)
            damaged("a negative size");
        if (value > most)
            beyondLimits("a size out of range");
        return value;
    }
    PageRect rect()
    {
        PageRect r;
        for (std::int32_t* field : {&r.Left, &r.Top, &r.Right, &r.Bottom})
            *field = int32();
        return r;
    }
    QByteArrayView rest() const { return bytes_.sliced(at_); }
    // A length-prefixed text of at most MaxCellTextBytes bytes, taken up to its first zero.
    QString text()
    {
        const std::int32_t length = int32();
        if (length < 0 || length > MaxCellTextBytes)
            damaged("a text length out of range");
        // The whole stored length is consumed even when a zero cuts the text short, or the next
        // field would be read from the wrong place. Six bytes holding "ab", a zero and "xyz" give
        // "ab" and move the cursor by six.
        const QByteArrayView raw = take(length);
        const qsizetype end = raw.indexOf('\0');
        return db::gbk::decode(raw.first(end < 0 ? raw.size() : end).toByteArray());
    }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
};

// The counterpart of Reader: it collects little-endian values in memory and checks nothing itself.
// A change to the order or width of fields here must be matched in the reading functions.
class Writer {
public:
    void byte(std::uint8_t value) { bytes_.append(char(value)); }
    void int32(std::int32_t value)
    {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes_.append(raw, 4);
    }
    void word(std::uint16_t value)
    {
        char raw[2];
        qToLittleEndian(value, raw);
        bytes_.append(raw, 2);
    }
    void rect(const PageRect& r)
    {
        for (std::int32_t field : {r.Left, r.Top, r.Right, r.Bottom})
            int32(field);
    }
    void text(const QString& value)
    {
        // The text is cut before it is encoded so that its length stays within the limit
        // Reader::text enforces. No closing zero is written; the length prefix is enough.
        const QByteArray bytes = db::gbk::encode(db::gbk::truncate(value, MaxCellTextBytes));
        int32(std::int32_t(bytes.size()));
        bytes_.append(bytes);
    }
    void raw(const QByteArray& bytes) { bytes_.append(bytes); }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// Starts after the magic, which readTemplate has already taken. The fields have no tags, so the
// order of these reads is the format.
void readHeader(Reader& in, TemplateHeader& header)
{
    header.scale = in.int32();
    header.pageWidth = in.extent();
    header.pageHeight = in.extent();
    for (std::int32_t* field : {&header.leftPx, &header.topPx, &header.rightPx, &header.bottomPx,
                                &header.leftMm, &header.topMm, &header.rightMm, &header.bottomMm})
        *field = in.extent();
    header.reservedFlag = in.byte();
    header.reservedValue1 = in.int32();
    header.reservedValue2 = in.int32();
}

void writeHeader(Writer& out, const TemplateHeader& header)
{
    // The newest magic is written whatever header.magic holds, because writeCell always writes the
    // display format and the picture flag that readers expect only from the newer versions.
    out.word(MagicV57);
    for (std::int32_t field : {header.scale, header.pageWidth, header.pageHeight, header.leftPx, header.topPx,
                               header.rightPx, header.bottomPx, header.leftMm, header.topMm, header.rightMm,
                               header.bottomMm})
        out.int32(field);
    out.byte(header.reservedFlag);
    out.int32(header.reservedValue1);
    out.int32(header.reservedValue2);
}

void readFont(Reader& in, LogFont& font)
{
    for (std::int32_t* field : {&font.lfHeight, &font.lfWidth, &font.lfEscapement, &font.lfOrientation, &font.lfWeight})
        *field = in.int32();
    // Negative heights are legal in a LogFont, so the bound applies to both signs instead of going
    // through extent().
    if (font.lfHeight < -MaxExtent || font.lfHeight > MaxExtent)
        beyondLimits("a font height out of range");
    for (std::uint8_t* field : {&font.lfItalic, &font.lfUnderline, &font.lfStrikeOut, &font.lfCharSet,
                                &font.lfOutPrecision, &font.lfClipPrecision, &font.lfQuality, &font.lfPitchAndFamily})
        *field = in.byte();
    // The face name is a field of fixed size, copied whole; it need not end in a zero when the
    // name fills it.
    const QByteArrayView face = in.take(qsizetype(font.lfFaceName.size()));
    std::memcpy(font.lfFaceName.data(), face.data(), font.lfFaceName.size());
}

void writeFont(Writer& out, const LogFont& font)
{
    for (std::int32_t field : {font.lfHeight, font.lfWidth, font.lfEscapement, font.lfOrientation, font.lfWeight})
        out.int32(field);
    for (std::uint8_t field : {font.lfItalic, font.lfUnderline, font.lfStrikeOut, font.lfCharSet, font.lfOutPrecision,
                               font.lfClipPrecision, font.lfQuality, font.lfPitchAndFamily})
        out.byte(field);
    out.raw(QByteArray(font.lfFaceName.data(), qsizetype(font.lfFaceName.size())));
}

void readPicture(Reader& in, TReportCell& cell)
{
    // The stream stores no length in front of a picture, so it is worked out from the bitmap's own
    // headers. rest() leaves the cursor where it is, and take() then steps over exactly the
    // picture.
    const qsizetype length = bitmapImageLength(in.rest());
    // The original bytes are kept beside the decoded image so that writeCell can write them back
    // unchanged.
    cell.PictureImage = in.take(length).toByteArray();
    cell.Picture = QImage::fromData(cell.PictureImage, "BMP");
    if (cell.Picture.isNull())
        damaged("a picture that is not a bitmap");
}

// A reference to a cell by line and cell index; nullptr for (-1, -1) style negatives.
struct CellRef {
    std::int32_t line;
    std::int32_t cell;
};

// Looks a reference up by position in result.lines and in the line's cells, not by the LineIndex
// or IndexInLine read from the stream. An index past the end throws.
TReportCell* resolve(const Template& result, CellRef ref)
{
    if (ref.line < 0 || ref.cell < 0)
        return nullptr;
    if (ref.line >= std::int32_t(result.lines.size()))
        damaged("a reference to a line that does not exist");
    const TReportLine& line = *result.lines[size_t(ref.line)];
    if (ref.cell >= line.cellCount())
        damaged("a reference to a cell that does not exist");
    return line.cell(ref.cell);
}

// One cell's references as read. They stay plain numbers until the last line has been read, since
// an owner's slaves lie in lines further down.
struct PendingRefs {
    CellRef owner;
    std::vector<CellRef> slaves;
};

// Fills one cell in the order writeCell writes it. OwnerCell and SlaveCells are left untouched;
// linkMergedAreas sets them from refs.
void readCell(Reader& in, std::uint16_t magic, TReportCell& cell, PendingRefs& refs)
{
    cell.TextMargin = in.extent(MaxInset);
    cell.IndexInLine = in.int32();
    cell.Left = in.extent(MaxLeft);
    cell.Width = in.extent(MaxLineWidth);
    cell.CellRect = in.rect();
    cell.TextRect = in.rect();
    cell.StoredHeight = in.extent();
    cell.MinHeight = in.extent(MaxHeight);
    cell.MergedTextHeight = in.extent(MaxHeight);
    cell.LeftBorder = in.byte();
    cell.LeftBorderWidth = in.extent(MaxInset);
    cell.TopBorder = in.byte();
    cell.TopBorderWidth = in.extent(MaxInset);
    cell.RightBorder = in.byte();
    cell.RightBorderWidth = in.extent(MaxInset);
    cell.BottomBorder = in.byte();
    cell.BottomBorderWidth = in.extent(MaxInset);
    cell.DiagonalLines = in.int32();
    cell.TextColor = std::uint32_t(in.int32());
    cell.BackColor = std::uint32_t(in.int32());
    cell.HorzAlign = in.int32();
    cell.VertAlign = in.int32();
    cell.Text = in.text();
    // The comparisons rely on the magic numbers rising with the version: the oldest has neither
    // field, the middle one adds the display format, the newest the picture flag as well.
    if (magic >= MagicV56)
        cell.DisplayFormat = in.text();
    if (magic >= MagicV57) {
        cell.HasPicture = in.byte();
        // Picture bytes follow only a flag of exactly 1. Another value is kept in the cell and
        // nothing more is read for it.
        if (cell.HasPicture == 1)
            readPicture(in, cell);
    }
    readFont(in, cell.Font);
    // Braces guarantee evaluation from left to right, so the line is read before the cell.
    // Arguments of an ordinary function call would carry no such guarantee.
    refs.owner = {in.int32(), in.int32()};
    const std::int32_t slaveCount = in.int32();
    if (slaveCount < 0)
        damaged("a negative slave count");
    // Each reference takes 8 bytes, so a count of 1000 needs 8000 bytes still unread. Checking
    // this before the resize keeps a false count from causing a large allocation.
    in.need(qsizetype(slaveCount) * 8);
    refs.slaves.resize(size_t(slaveCount));
    for (CellRef& slave : refs.slaves)
        slave = {in.int32(), in.int32()};
}

void writeCell(Writer& out, const TReportCell& cell)
{
    for (std::int32_t field : {cell.TextMargin, cell.IndexInLine, cell.Left, cell.Width})
        out.int32(field);
    out.rect(cell.CellRect);
    out.rect(cell.TextRect);
    for (std::int32_t field : {cell.StoredHeight, cell.MinHeight, cell.MergedTextHeight})
        out.int32(field);
    const std::pair<std::uint8_t, std::int32_t> borders[] = {{cell.LeftBorder, cell.LeftBorderWidth},
                                                             {cell.TopBorder, cell.TopBorderWidth},
                                                             {cell.RightBorder, cell.RightBorderWidth},
                                                             {cell.BottomBorder, cell.BottomBorderWidth}};
    for (const auto& [present, width] : borders) {
        out.byte(present);
        out.int32(width);
    }
    // The casts keep the colours' bit patterns; readCell casts them back to unsigned.
    for (std::int32_t field : {cell.DiagonalLines, std::int32_t(cell.TextColor), std::int32_t(cell.BackColor),
                               cell.HorzAlign, cell.VertAlign})
        out.int32(field);
    out.text(cell.Text);
    out.text(cell.DisplayFormat);
    // A flag of 1 promises a picture; without one the cell is written as having none.
    const bool picture = cell.HasPicture == 1 && (!cell.PictureImage.isEmpty() || !cell.Picture.isNull());
    // Only a flag of 1 without a picture is changed to 0; other values are written as they stand.
    // Leaving the 1 would make the reader take the font bytes for a bitmap.
    out.byte(cell.HasPicture == 1 && !picture ? 0 : cell.HasPicture);
    if (picture)
        out.raw(cell.PictureImage.isEmpty() ? bitmapFileImage(cell.Picture) : cell.PictureImage);
    writeFont(out, cell.Font);
    const TReportCell* owner = cell.OwnerCell;
    // The reader resolves these numbers by position, so LineIndex and IndexInLine must match the
    // places the lines and cells are written in, or the links point elsewhere. A missing owner is
    // written as -1, -1.
    out.int32(owner && owner->Line ? owner->Line->LineIndex : -1);
    out.int32(owner ? owner->IndexInLine : -1);
    out.int32(std::int32_t(cell.SlaveCells.size()));
    for (const TReportCell* slave : cell.SlaveCells) {
        out.int32(slave->Line ? slave->Line->LineIndex : -1);
        out.int32(slave->IndexInLine);
    }
}

// Links owners and slaves, refusing anything but the merge model: an owner that is no
// slave, slaves in lower lines that belong to that owner alone and own nothing. Everything
// is checked before a single reference is set, so a refused stream leaves no half-linked
// cells behind.
void linkMergedAreas(Template& result, const std::vector<std::vector<PendingRefs>>& refs)
{
    // The proposed links of one cell, held apart from the cell until the checks are done. line is
    // its position in the template.
    struct Link {
        TReportCell* cell;
        TReportCell* owner;
        std::vector<TReportCell*> slaves;
        int line;
    };
    std::vector<Link> links;
    std::unordered_map<const TReportCell*, size_t> linkOf;
    for (size_t l = 0; l < refs.size(); ++l)
        for (size_t c = 0; c < refs[l].size(); ++c) {
            TReportCell* cell = result.lines[l]->cell(int(c));
            // links is a flat list, line after line; linkOf leads from a cell back to its entry
            // there.
            linkOf[cell] = links.size();
            links.push_back({cell, resolve(result, refs[l][c].owner), {}, int(l)});
        }
    // Steps through links in the order they were built. This needs its own pass because checking a
    // slave looks up the owner that slave names, which must already have been recorded.
    size_t next = 0;
    for (size_t l = 0; l < refs.size(); ++l)
        for (size_t c = 0; c < refs[l].size(); ++c, ++next) {
            Link& owner = links[next];
            for (const CellRef& ref : refs[l][c].slaves) {
                TReportCell* slave = resolve(result, ref);
                if (!slave || owner.owner || ref.line <= owner.line || links[linkOf[slave]].owner != owner.cell
                    || std::find(owner.slaves.begin(), owner.slaves.end(), slave) != owner.slaves.end())
                    damaged("a merged area that does not hold together");
                owner.slaves.push_back(slave);
            }
        }
    // The opposite direction: the pass above starts from the owners' lists and would not notice a
    // cell that names an owner without being listed by it.
    for (const Link& link : links) {
        if (!link.owner)
            continue;
        const Link& owner = links[linkOf[link.owner]];
        if (!link.slaves.empty() || std::find(owner.slaves.begin(), owner.slaves.end(), link.cell) == owner.slaves.end())
            damaged("a slave cell its owner does not list");
    }
    // Nothing below can throw a format error, so the cells are changed only after the whole set of
    // links has passed.
    for (Link& link : links) {
        link.cell->OwnerCell = link.owner;
        link.cell->SlaveCells = std::move(link.slaves);
    }
}

} // namespace

// The wording depends on which reader refused the stream, not on the reason. Grid leaves the
// switch and gets the general text at the end.
QString refusalMessage(TemplateReader reader)
{
    switch (reader) {
    case TemplateReader::Grid:
        break;
    case TemplateReader::RunTimeStream:
        return QStringLiteral("格式不正确...");
    case TemplateReader::RunTimeFile:
        return QStringLiteral("打开报表错误");
    }
    return QStringLiteral("格式不正确");
}

// Works out how many bytes a bitmap file image takes at the start of bytes, which may run on with
// other data. The length comes from the headers, and an image whose parts contradict each other
// throws.
qsizetype bitmapImageLength(QByteArrayView bytes)
{
    Reader in(bytes);
    // The letters "BM" read as a little-endian word.
    if (in.word() != 0x4D42)
        damaged("a picture without a bitmap file header");
    in.int32(); // file size: not trusted, the parts below give the length
    in.int32(); // reserved
    const std::int32_t offBits = in.int32();
    const std::int32_t headerSize = in.int32();
    std::int64_t width = 0, height = 0;
    int bitCount = 0, compression = 0;
    std::int64_t imageSize = 0, coloursUsed = 0;
    // The old 12-byte header has 16-bit sides and no compression, image size or colour count, so
    // those stay 0.
    if (headerSize == 12) {
        width = in.word();
        height = std::int16_t(in.word());
        in.word(); // planes
        bitCount = in.word();
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
        width = in.int32();
        height = in.int32();
        in.word(); // planes
        bitCount = in.word();
        compression = in.int32();
        // Going through unsigned into 64 bits keeps a large stored value from turning negative and
        // slipping under the checks below.
        imageSize = std::uint32_t(in.int32());
        in.int32(); // horizontal resolution
        in.int32(); // vertical resolution
        coloursUsed = std::uint32_t(in.int32());
        // 36 bytes of the header have been read by now, its own size field included. A 40-byte
        // header leaves 4 to skip, a 124-byte one 88.
        in.take(headerSize - 36);
    } else {
        damaged("an unknown bitmap header");
    }
    // A negative height is valid: it marks a bitmap stored from the top row down. Only zero is
    // refused here, and the limit below covers both signs.
    if (width <= 0 || height == 0)
        damaged("a bitmap without pixels");
    if (width > MaxBitmapSide || height > MaxBitmapSide || height < -MaxBitmapSide)
        beyondLimits("a bitmap size out of range");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        damaged("an unknown bitmap depth");
    // 0 is plain pixels and 3 is pixels with colour masks; in both the size follows from width,
    // height and depth.
    if (compression != 0 && compression != 3)
        damaged("a compressed bitmap");
    std::int64_t table = 0;
    if (bitCount <= 8) {
        // A count of 0 stands for the full table: at 8 bits that is 256 entries, 1024 bytes at 4
        // bytes each, or 768 with the 12-byte header's 3-byte entries.
        const std::int64_t entries = coloursUsed ? coloursUsed : (std::int64_t(1) << bitCount);
        if (entries > 256)
            damaged("a colour table out of range");
        table = entries * (headerSize == 12 ? 3 : 4);
    } else if (compression == 3 && headerSize == 40) {
        // Three 4-byte colour masks follow a 40-byte header; the longer headers contain them.
        table = 12;
    }
    // Rows are padded to a multiple of 4 bytes. At 24 bits, 10 by 5 pixels give (240 + 31) / 32 =
    // 8 units, a stride of 32 and 160 bytes of pixels; with 54 bytes of headers the picture takes
    // 214.
    const std::int64_t stride = ((width * bitCount + 31) / 32) * 4;
    const std::int64_t bits = stride * (height < 0 ? -height : height);
    // An image size of 0 is allowed for uncompressed pixels, and the computed size is then used. A
    // larger stored size counts in full towards the length.
    if (imageSize != 0 && imageSize < bits)
        damaged("a bitmap shorter than its size");
    const std::int64_t headers = 14 + headerSize + table;
    // The pixels must start right after the headers and the table; a gap would make the computed
    // length wrong.
    if (offBits != headers)
        damaged("a bitmap whose parts do not add up");
    const std::int64_t length = headers + (imageSize ? imageSize : bits);
    if (length > bytes.size())
        damaged("the stream ends inside a picture");
    return qsizetype(length);
}

// Builds an uncompressed 24-bit bitmap file for a picture that has no stored bytes. Converting to
// RGB888 first gives a known layout of three bytes per pixel and drops transparency.
QByteArray bitmapFileImage(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB888);
    const int stride = ((image.width() * 24 + 31) / 32) * 4;
    const std::int32_t bits = stride * image.height();
    Writer out;
    out.word(0x4D42);
    out.int32(14 + 40 + bits);
    out.int32(0);
    out.int32(14 + 40);
    // The positive height declares rows stored from the bottom up, which is why the loop below
    // starts with the last row.
    for (std::int32_t field : {40, image.width(), image.height()})
        out.int32(field);
    out.word(1);
    out.word(24);
    for (std::int32_t field : {0, bits, 0, 0, 0, 0})
        out.int32(field);
    // The row is reused. The loop writes 3 * width bytes, so the padding keeps its zeros: at a
    // width of 3, 9 bytes are pixels and 3 are padding.
    QByteArray row(stride, '\0');
    for (int y = image.height() - 1; y >= 0; --y) {
        const uchar* source = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // Qt holds red, green, blue; the file wants blue first.
            row[3 * x] = char(source[3 * x + 2]);
            row[3 * x + 1] = char(source[3 * x + 1]);
            row[3 * x + 2] = char(source[3 * x]);
        }
        out.raw(row);
    }
    return out.bytes();
}

// Reads a whole template or throws TemplateFormatError, so a caller never receives part of one.
// control is merely stored in each line and may be null, as checkedTemplateBytes passes it.
Template readTemplate(QByteArrayView bytes, TReportControl* control)
{
    Reader in(bytes);
    Template result;
    // Checked ahead of word(), which would report a stream this short as Damaged instead of
    // BadMagic.
    if (in.left() < 2)
        throw TemplateFormatError(Refusal::BadMagic, "no magic");
    result.header.magic = in.word();
    if (result.header.magic != MagicV55 && result.header.magic != MagicV56 && result.header.magic != MagicV57)
        throw TemplateFormatError(Refusal::BadMagic, "an unknown magic");
    readHeader(in, result.header);
    const std::int32_t lineCount = in.int32();
    if (lineCount < 0)
        damaged("a negative line count");
    if (lineCount > MaxLines)
        beyondLimits("a line count out of range");
    // Each line has a 4-byte cell count, so the bytes must be there before the vector is sized.
    in.need(qsizetype(lineCount) * 4);
    std::vector<std::int32_t> cellCounts(static_cast<size_t>(lineCount));
    qsizetype leastBytes = 0;
    for (std::int32_t& count : cellCounts) {
        count = in.int32();
        if (count < 1)
            damaged("a line without cells");
        if (count > MaxCellsPerLine)
            beyondLimits("a cell count out of range");
        // The least the line can occupy: with 3 cells, 32 + 3 * 176 = 560 bytes. The sum is
        // compared with what is left before any line or cell is created.
        leastBytes += LineRecordSize + count * MinCellRecordSize;
    }
    in.need(leastBytes);
    std::vector<std::vector<PendingRefs>> refs(static_cast<size_t>(lineCount));
    for (std::int32_t l = 0; l < lineCount; ++l) {
        auto line = std::make_unique<TReportLine>();
        line->Control = control;
        for (std::int32_t c = 0; c < cellCounts[size_t(l)]; ++c) {
            // Cells and lines are held by unique_ptr, so their addresses stay valid while the
            // vectors grow. The Line pointers and the merge links depend on that.
            line->Cells.push_back(std::make_unique<TReportCell>());
            line->Cells.back()->Line = line.get();
            line->Cells.back()->IndexInLine = c;
        }
        result.lines.push_back(std::move(line));
    }
    for (std::int32_t l = 0; l < lineCount; ++l) {
        TReportLine& line = *result.lines[size_t(l)];
        line.LineIndex = in.int32();
        line.LineMinHeight = in.extent(MaxHeight);
        line.DraggedHeight = in.extent();
        line.LineTop = in.extent(MaxTop);
        line.LineRect = in.rect();
        refs[size_t(l)].resize(size_t(line.cellCount()));
        std::int64_t lineWidth = 0;
        for (int c = 0; c < line.cellCount(); ++c) {
            readCell(in, result.header.magic, *line.cell(c), refs[size_t(l)][size_t(c)]);
            lineWidth += line.cell(c)->Width;
        }
        // Each width has passed its own limit already, but many acceptable cells can still add up
        // to too wide a line.
        if (lineWidth > MaxLineWidth)
            beyondLimits("a line wider than any page");
    }
    // Has to wait until the last cell is read, because the checks compare references from both
    // ends.
    linkMergedAreas(result, refs);
    for (std::int32_t* field : {&result.trailer.paperSize, &result.trailer.orientation, &result.trailer.paperLength,
                                &result.trailer.paperWidth, &result.trailer.firstFooterLine})
        *field = in.int32();
    return result;
}

// Serves vectors of owning and of plain pointers alike, since it needs just size(), iteration and
// the arrow.
template <typename Lines>
QByteArray templateBytes(const TemplateHeader& header, const Lines& lines, const TemplateTrailer& trailer)
{
    Writer out;
    writeHeader(out, header);
    out.int32(std::int32_t(lines.size()));
    // The cell counts come together ahead of the line records, so the reader can check the least
    // size and create the cells before it reads one.
    for (const auto& line : lines)
        out.int32(line->cellCount());
    for (const auto& line : lines) {
        for (std::int32_t field : {line->LineIndex, line->LineMinHeight, line->DraggedHeight, line->LineTop})
            out.int32(field);
        out.rect(line->LineRect);
        for (const auto& cell : line->Cells)
            writeCell(out, *cell);
    }
    for (std::int32_t field : {trailer.paperSize, trailer.orientation, trailer.paperLength, trailer.paperWidth,
                               trailer.firstFooterLine})
        out.int32(field);
    return out.bytes();
}

template <typename Lines>
bool writeLines(QIODevice& device, const TemplateHeader& header, const Lines& lines, const TemplateTrailer& trailer)
{
    const QByteArray bytes = templateBytes(header, lines, trailer);
    // A failed or short write gives false; the device may then already hold part of the bytes.
    return device.write(bytes) == bytes.size();
}

bool writeTemplate(QIODevice& device, const TemplateHeader& header,
                   const std::vector<std::unique_ptr<TReportLine>>& lines, const TemplateTrailer& trailer)
{
    return writeLines(device, header, lines, trailer);
}

bool writeTemplate(QIODevice& device, const TemplateHeader& header, const std::vector<TReportLine*>& lines,
                   const TemplateTrailer& trailer)
{
    return writeLines(device, header, lines, trailer);
}

// Reads the fresh bytes back with the same checks a later load applies and throws if they are
// refused, so a caller can find out before it replaces a stored template. The template read back
// is discarded and the caller's lines stay as they are.
QByteArray checkedTemplateBytes(const TemplateHeader& header, const std::vector<std::unique_ptr<TReportLine>>& lines,
                                const TemplateTrailer& trailer)
{
    QByteArray bytes = templateBytes(header, lines, trailer);
    readTemplate(bytes, nullptr);
    return bytes;
}

} // namespace printing
