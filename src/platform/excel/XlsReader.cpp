// BIFF records of a workbook, the globals first (strings, formats, date system, code page,
// where the sheets start), then the cells of the first worksheet. Anything that points past
// its record or stream, or an index past its table, makes the file Damaged.
#include "XlsReader.h"

#include <QFile>
#include <QHash>

#include <cstring>
#include <optional>
#include <vector>

#include "platform/excel/BiffRecords.h"
#include "platform/excel/CellText.h"
#include "platform/excel/CodePage.h"
#include "platform/excel/CompoundFile.h"
#include "platform/excel/Error.h"

namespace excel {

namespace {

using biff::Cursor;
using biff::Overrun;
using biff::Record;
using biff::Records;

// Turns the records of a BIFF stream into cell visits. visitXlsFirstSheet picks the stream, and
// BiffReader::read walks the globals before the worksheet, so that strings, formats, date system
// and code page stand ready when cells need them. Both walks go through readSubstream and handle,
// and cell results end in deliver, which calls the visitor. Failures travel as local exceptions
// that visitXlsFirstSheet turns into excel::Error. The versions must stay in rising order, since
// the code compares them with < and >=.
enum class Version { Biff2, Biff3, Biff4, Biff5, Biff8 };

// Record ids; BIFF2 and BIFF3/4 number some records of the same meaning differently.
enum : uint16_t {
    Bof2 = 0x0009, Bof3 = 0x0209, Bof4 = 0x0409, Bof = 0x0809, Eof = 0x000A,
    FilePass = 0x002F, CodePage = 0x0042, DateMode = 0x0022, BoundSheet = 0x0085, Sst = 0x00FC,
    Format2 = 0x001E, Format = 0x041E, Xf2 = 0x0043, Xf3 = 0x0243, Xf4 = 0x0443, Xf = 0x00E0,
    Integer2 = 0x0002, Number2 = 0x0003, Number = 0x0203, Rk = 0x027E, MulRk = 0x00BD,
    Label2 = 0x0004, Label = 0x0204, RString = 0x00D6, LabelSst = 0x00FD,
    BoolErr2 = 0x0005, BoolErr = 0x0205, Formula = 0x0006, Formula3 = 0x0206, Formula4 = 0x0406,
    String2 = 0x0007, String = 0x0207,
};

enum : uint16_t { GlobalsType = 0x0005, WorksheetType = 0x0010, WorkspaceType = 0x0100 };

bool isBof(uint16_t id)
{
    return id == Bof2 || id == Bof3 || id == Bof4 || id == Bof;
}

// Unpacks a number stored in 32 bits: bit 1 chooses integer or floating point, bit 0 asks for a
// division by 100. For example 49383 is 12345 * 4 + 3, so both flags are set and the value is
// 123.45.
double rkValue(uint32_t rk)
{
    double value;
    if (rk & 2) {
        value = double(int32_t(rk) >> 2);
    } else {
        // The upper 30 bits are the top of a double whose other bits are zero; the two flags are
        // masked off first. 0x3FF00000 gives 1.0.
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

struct CellPlace {
    int row;
    int column;
    DateKind kind;
};

class BiffReader {
public:
    // Stream and visitor are kept by reference and must outlive the reader. The code page holds
    // until a CodePage record replaces it.
    BiffReader(const QByteArray& stream, const CellVisitor& visit, int codePage)
        : stream_(stream), visit_(visit), text_(codePage) {}

    // Handles three layouts: a stream that is itself one worksheet, globals that list the sheets
    // by offset (BIFF5 and later), and globals with the sheets behind them.
    void read()
    {
        Records::checkFraming(stream_);
        Records records(stream_);
        Record bof;
        if (!records.next(bof) || !isBof(bof.id))
            throw Overrun("no opening record");
        const uint16_t type = openSubstream(bof);
        if (type == WorksheetType) {
            readSubstream(records, true);
            return;
        }
        if (type != GlobalsType && type != WorkspaceType)
            throw NoWorksheet();
        readSubstream(records, false);
        // The globals' version decides how the whole file reads: some Excel 95 writers
        // mark their sheets 0x0600 while every record in them is BIFF5.
        if (version_ >= Version::Biff5) {
            if (sheetOffsets_.empty())
                throw NoWorksheet();
            // A second record walk over the same stream, starting at the first listed worksheet.
            // Its opening record is checked with substreamType, which leaves version_ as the
            // globals set it.
            Records sheet(stream_, sheetOffsets_.front());
            if (!sheet.next(bof) || !isBof(bof.id) || substreamType(bof) != WorksheetType)
                throw Overrun("sheet offset");
            readSubstream(sheet, true);
            return;
        }
        // A BIFF4 workbook stores its sheets one after another behind the globals.
        while (records.next(bof)) {
            // Records of other substreams are stepped over here, as nothing but a worksheet's
            // opening record is acted on.
            if (isBof(bof.id) && substreamType(bof) == WorksheetType) {
                readSubstream(records, true);
                return;
            }
        }
        throw NoWorksheet();
    }

    // Both leave read() as exceptions and become NotWorkbook and Protected in visitXlsFirstSheet.
    struct NoWorksheet {};
    struct Encrypted {};

private:
    // The version and substream type a BOF record opens.
    uint16_t openSubstream(const Record& bof)
    {
        Cursor in(bof.payload);
        const uint16_t version = in.u16();
        switch (bof.id) {
        case Bof2: version_ = Version::Biff2; break;
        case Bof3: version_ = Version::Biff3; break;
        case Bof4: version_ = Version::Biff4; break;
        // BIFF5 and BIFF8 share this record id, so the version field has to tell them apart; any
        // value other than 0x0600 reads as BIFF5.
        default: version_ = version == 0x0600 ? Version::Biff8 : Version::Biff5; break;
        }
        return substreamType(bof);
    }

    static uint16_t substreamType(const Record& bof)
    {
        Cursor in(bof.payload);
        in.u16();
        return in.u16();
    }

    // Records up to the EOF that closes the substream; those of embedded substreams
    // (charts in a sheet) are passed over. A substream the stream ends inside is cut off.
    void readSubstream(Records& records, bool cells)
    {
        inSheet_ = cells;
        // Starts at 1 because the caller has already taken the opening record. A chart inside a
        // sheet raises it to 2, its end brings it back to 1, and the sheet's own end makes it 0.
        int depth = 1;
        Record record;
        while (records.next(record)) {
            if (isBof(record.id)) {
                ++depth;
            } else if (record.id == Eof) {
                if (--depth == 0)
                    return;
            } else if (depth == 1) {
                handle(records, record);
            }
        }
        throw Overrun("substream without its end");
    }

    void handle(Records& records, const Record& record)
    {
        switch (record.id) {
        // Stops at once, since the records that follow are encrypted and would be misread.
        case FilePass: throw Encrypted();
        case CodePage: text_.setCodePage(Cursor(record.payload).u16()); break;
        case DateMode: base1904_ = Cursor(record.payload).u16() == 1; break;
        case BoundSheet: boundSheet(record); break;
        // Handlers of shared strings, labels and formula strings also get the continuation data,
        // because such a text may run on past its record. The others read the record's own
        // payload.
        case Sst: sharedStrings(record, records.continuations()); break;
        case Format2: case Format: format(record); break;
        case Xf2: case Xf3: case Xf4: case Xf: xf(record); break;
        case Integer2: case Number2: case Number: case Rk: number(record); break;
        case MulRk: mulRk(record); break;
        case Label2: case Label: case RString: label(record, records.continuations()); break;
        case LabelSst: labelSst(record); break;
        case BoolErr2: case BoolErr: boolErr(record); break;
        case Formula: case Formula3: case Formula4: formula(record); break;
        case String2: case String: formulaString(record, records.continuations()); break;
        default: break;
        }
    }

    // Decodes with the code page set so far, so a CodePage record affects only the texts read
    // after it.
    QString byteText(Cursor& in, int countBytes)
    {
        return text_.decode(in.byteString(countBytes));
    }

    // A string of the record's version: BIFF8 as Unicode, older ones in the code page.
    QString versionString(Cursor& in)
    {
        if (version_ == Version::Biff8)
            return in.unicodeString(2);
        return byteText(in, version_ == Version::Biff2 ? 1 : 2);
    }

    void boundSheet(const Record& record)
    {
        // Older versions need no offsets: read() finds their worksheet by walking on behind the
        // globals.
        if (version_ < Version::Biff5)
            return;
        Cursor in(record.payload);
        const uint32_t offset = in.u32();
        // Visibility is read just to move on, so a hidden worksheet can be the first sheet.
        in.u8(); // visibility
        if (in.u8() == 0) // worksheets only, not charts or modules
            sheetOffsets_.push_back(offset);
    }

    // Fills the table in file order, because LabelSst cells refer to a string by its position.
    void sharedStrings(const Record& record, std::vector<biff::Span> continuations)
    {
        Cursor in(record.payload, std::move(continuations));
        in.u32(); // references
        const uint32_t count = in.u32();
        strings_.clear();
        // The count is a claim; the strings are only as many as the data holds.
        for (uint32_t i = 0; i < count && in.left() > 0; ++i)
            strings_.push_back(in.unicodeString(2));
    }

    void format(const Record& record)
    {
        Cursor in(record.payload);
        // BIFF2 to BIFF4 formats get their index from their order in the file, so the count must
        // advance with every format record. Later versions overwrite it with the index they state.
        int index = formatCount_++;
        QString code;
        if (version_ == Version::Biff8) {
            index = in.u16();
            code = in.unicodeString(2);
        } else if (version_ == Version::Biff5) {
            index = in.u16();
            code = byteText(in, 1);
        } else {
            if (version_ == Version::Biff4)
                in.skip(2);
            code = byteText(in, 1);
        }
        formatCodes_.insert(index, code);
        // The kinds are derived from the formats, so a new format makes them stale; xfKind
        // rebuilds them at the next lookup.
        xfKinds_.clear();
    }

    void xf(const Record& record)
    {
        Cursor in(record.payload);
        if (version_ >= Version::Biff5) {
            in.u16();
            // Cells name an XF by its position, so each XF record must add exactly one entry,
            // whatever its format.
            xfFormats_.push_back(in.u16());
        } else {
            in.u8();
            xfFormats_.push_back(in.u8());
        }
        xfKinds_.clear();
    }

    // A format the file states itself wins over the built-in one of the same index.
    DateKind formatKind(int index) const
    {
        const auto code = formatCodes_.constFind(index);
        if (code != formatCodes_.constEnd())
            return formatCodeKind(*code);
        // Built-in formats go unstated from BIFF5 on; older files list every format.
        return version_ >= Version::Biff5 ? builtinFormatKind(index) : DateKind::None;
    }

    // Classifies the formats once and then answers by index, which spares parsing a format code
    // for every cell. An index past the table gives None, so the number is shown as a plain
    // number.
    DateKind xfKind(size_t xf)
    {
        if (xfKinds_.empty()) {
            for (const int format : xfFormats_)
                xfKinds_.push_back(formatKind(format));
        }
        return xf < xfKinds_.size() ? xfKinds_[xf] : DateKind::None;
    }

    // Row, column and the date kind of the cell's format. BIFF2 cells carry their number
    // format in their attribute bytes instead of an XF index.
    CellPlace place(Cursor& in)
    {
        const int row = in.u16();
        const int column = in.u16();
        if (version_ == Version::Biff2) {
            in.u8();
            // The low six bits are the format number: 0x4E gives 14. The byte after it is read
            // too, so that the cursor stands at the cell's value when place returns.
            const int format = in.u8() & 0x3F;
            in.u8();
            return {row, column, formatKind(format)};
        }
        return {row, column, xfKind(in.u16())};
    }

    // The one way to the visitor. Empty texts are not visited, and cell records met outside the
    // worksheet are decoded but not passed on.
    void deliver(const CellPlace& at, const QString& text, CellType type, bool rounded = false)
    {
        // Any delivered cell ends the wait for a formula's string, so a later String record cannot
        // land in the wrong cell.
        pendingString_.reset();
        if (inSheet_ && !text.isEmpty())
            visit_(Cell{at.row, at.column, text, type, {}, rounded});
    }

    void deliverNumber(const CellPlace& at, double value)
    {
        // A date format alone does not make a date: a value that readsAsDate turns down is written
        // and typed as a number. The rounded mark is set for numbers only.
        const bool date = readsAsDate(value, at.kind, base1904_);
        deliver(at, serialText(value, date ? at.kind : DateKind::None, base1904_), date ? CellType::Date : CellType::Number,
                !date && pastShownDigits(value));
    }

    void number(const Record& record)
    {
        Cursor in(record.payload);
        const CellPlace at = place(in);
        const double value = record.id == Integer2 ? in.u16() : record.id == Rk ? rkValue(in.u32()) : in.f64();
        deliverNumber(at, value);
    }

    void mulRk(const Record& record)
    {
        Cursor in(record.payload);
        const int row = in.u16();
        const int first = in.u16();
        // The record ends with a 2-byte column after its 6-byte entries, each an XF index and a
        // packed number. With 20 bytes left, (20 - 2) / 6 gives 3 cells, and a first column of 2
        // places them in 2, 3 and 4. The test for 2 bytes keeps the subtraction from going below
        // zero.
        const size_t count = in.left() >= 2 ? (in.left() - 2) / 6 : 0;
        for (size_t i = 0; i < count; ++i) {
            const DateKind kind = xfKind(in.u16());
            deliverNumber({row, first + int(i), kind}, rkValue(in.u32()));
        }
    }

    void label(const Record& record, std::vector<biff::Span> continuations)
    {
        Cursor in(record.payload, std::move(continuations));
        const CellPlace at = place(in);
        deliver(at, versionString(in), CellType::Text);
    }

    void labelSst(const Record& record)
    {
        Cursor in(record.payload);
        const CellPlace at = place(in);
        const uint32_t index = in.u32();
        // The table can be shorter than the count it claimed, so the index is checked against what
        // was really read.
        if (index >= strings_.size())
            throw Overrun("shared string index");
        deliver(at, strings_[index], CellType::Text);
    }

    void deliverBoolOrError(const CellPlace& at, uint8_t value, bool error)
    {
        if (error)
            deliver(at, {}, CellType::Text); // error values carry no data and read as empty
        else
            deliver(at, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), CellType::Boolean);
    }

    void boolErr(const Record& record)
    {
        Cursor in(record.payload);
        const CellPlace at = place(in);
        const uint8_t value = in.u8();
        // The second byte tells whether the first is an error code or a boolean.
        deliverBoolOrError(at, value, in.u8() != 0);
    }

    // A formula's cached result: a number, or a tagged boolean, error or (empty) string;
    // a string's text follows in a STRING record.
    void formula(const Record& record)
    {
        Cursor in(record.payload);
        const CellPlace at = place(in);
        uint8_t result[8];
        for (uint8_t& byte : result)
            byte = in.u8();
        // Two top bytes of 0xFF would make a double a NaN, so the mark for other results cannot be
        // confused with an ordinary number.
        if (result[6] != 0xFF || result[7] != 0xFF) {
            double value;
            std::memcpy(&value, result, sizeof value);
            deliverNumber(at, value);
            return;
        }
        switch (result[0]) {
        // The order matters: deliver clears pendingString_, so the cell is remembered after the
        // call. The empty text itself is not visited; the cell is visited when its String record
        // comes.
        case 0: deliver(at, {}, CellType::Text); pendingString_ = at; break;
        case 1: deliverBoolOrError(at, result[2], false); break;
        default: deliver(at, {}, CellType::Text); break; // an error or an empty string
        }
    }

    void formulaString(const Record& record, std::vector<biff::Span> continuations)
    {
        // A String record that no formula waits for is ignored.
        if (!pendingString_)
            return;
        // A copy, because deliver resets pendingString_ before it reads the position.
        const CellPlace at = *pendingString_;
        Cursor in(record.payload, std::move(continuations));
        deliver(at, version_ == Version::Biff8 ? in.unicodeString(2) : byteText(in, version_ == Version::Biff2 ? 1 : 2),
             CellType::Text);
    }

    const QByteArray& stream_;
    const CellVisitor& visit_;
    // Replaced by the stream's opening record before anything else is read.
    Version version_ = Version::Biff8;
    CodePageDecoder text_;
    bool base1904_ = false;
    bool inSheet_ = false;
    int formatCount_ = 0;
    std::vector<QString> strings_;
    std::vector<uint32_t> sheetOffsets_;
    QHash<int, QString> formatCodes_;
    std::vector<int> xfFormats_;
    // Empty means not built yet; format() and xf() clear it.
    std::vector<DateKind> xfKinds_;
    std::optional<CellPlace> pendingString_;
};

} // namespace

// Recognises a stream without a container by its opening record: a known id, a payload of 4 to 20
// bytes and a known substream type. Numbers are little-endian, so the bytes 09 08 read as 0x0809.
// The first 8 bytes are enough, so it takes a file's head as well as its whole content.
bool isBareBiffStream(const QByteArray& head)
{
    if (head.size() < 8)
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(head.constData());
    const uint16_t id = uint16_t(p[0] | p[1] << 8);
    const uint16_t length = uint16_t(p[2] | p[3] << 8);
    const uint16_t type = uint16_t(p[6] | p[7] << 8);
    return isBof(id) && length >= 4 && length <= 20
        && (type == WorksheetType || type == GlobalsType || type == WorkspaceType);
}

void visitXlsFirstSheet(const QString& fileName, const CellVisitor& visit, int codePage)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(Error::CannotOpen, fileName, file.errorString());
    const QByteArray bytes = file.readAll();
    // workbookStream is called outside the try block because it raises excel::Error itself.
    const QByteArray stream = isBareBiffStream(bytes) ? bytes : workbookStream(bytes, fileName);
    // Exceptions other than those caught below pass through, including the visitor's own, which
    // readFirstSheet relies on to notice cells out of order. Cells visited before a failure are
    // not taken back.
    try {
        BiffReader(stream, visit, codePage).read();
    } catch (const Overrun& e) {
        throw Error(Error::Damaged, fileName, QString::fromLatin1(e.what()));
    } catch (const BiffReader::Encrypted&) {
        throw Error(Error::Protected, fileName);
    } catch (const CodePageDecoder::Unknown& e) {
        throw Error(Error::UnknownCodePage, fileName, QStringLiteral("代码页 %1").arg(e.codePage));
    } catch (const BiffReader::NoWorksheet&) {
        throw Error(Error::NotWorkbook, fileName, QStringLiteral("no worksheet"));
    }
}

} // namespace excel
