// Reading .xlsx: the package's relationships lead to the workbook, its first worksheet,
// the shared strings and the styles (whose number formats tell dates from numbers).
#include "XlsxReader.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/excel/CellText.h"
#include "platform/excel/Error.h"
#include "platform/excel/XmlScanner.h"

namespace excel {

namespace {

// Finds the first worksheet of a zip package and hands its non-empty cells to a visitor.
// visitXlsxFirstSheet follows the relationships to the workbook, then loads the shared strings and
// styles before the sheet, because cells refer to both by index. Those smaller parts are pulled
// through Part; the sheet goes through XmlScanner into SheetReader, which gathers one cell at a
// time and emits it at its end tag. The zip has a single current entry, so one part must be closed
// before the next is opened.
constexpr int ChunkSize = 1 << 18;

// The zip package; every failure names the workbook's file.
class Package {
public:
    explicit Package(const QString& fileName) : fileName_(fileName)
    {
        zip_ = unzOpen64(QFile::encodeName(fileName).constData());
        if (!zip_)
            throw Error(Error::Damaged, fileName, QStringLiteral("zip"));
    }
    ~Package() { unzClose(zip_); }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    const QString& fileName() const { return fileName_; }
    // A hit also makes the part the zip's current file, which open() relies on afterwards. The 2
    // tells minizip to ignore case in names.
    bool has(const QString& part) const
    {
        return unzLocateFile(zip_, part.toUtf8().constData(), 2) == UNZ_OK;
    }
    // Makes the part the current entry, ready for read().
    void open(const QString& part)
    {
        if (!has(part))
            throw Error(Error::Damaged, fileName_, part);
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw Error(Error::Damaged, fileName_, part);
        // Bit 0 of a zip entry's flags marks it as encrypted. Testing it before opening reports
        // such a file as Protected, not Damaged.
        if (info.flag & 1)
            throw Error(Error::Protected, fileName_);
        if (unzOpenCurrentFile(zip_) != UNZ_OK)
            throw Error(Error::Damaged, fileName_, part);
    }
    // The next bytes of the current entry; empty at its end, which also checks its CRC.
    QByteArray read()
    {
        QByteArray chunk(ChunkSize, Qt::Uninitialized);
        const int count = unzReadCurrentFile(zip_, chunk.data(), ChunkSize);
        // minizip returns 0 at the end of the entry and a negative number on an error. The end
        // closes the entry, so a further read() would fail; callers must remember the empty chunk,
        // as Part and XmlScanner do in ended_.
        if (count < 0 || (count == 0 && unzCloseCurrentFile(zip_) != UNZ_OK))
            throw Error(Error::Damaged, fileName_, QStringLiteral("zip %1").arg(count));
        chunk.truncate(count);
        return chunk;
    }
    // May follow a read() that already closed the entry; minizip's error code is then ignored.
    void close() { unzCloseCurrentFile(zip_); }

private:
    QString fileName_;
    unzFile zip_ = nullptr;
};

// One XML part, fed to the parser in chunks as it asks for more.
class Part {
public:
    Part(Package& package, const QString& name) : package_(package)
    {
        package_.open(name);
    }
    ~Part() { package_.close(); }
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    // The next token; EndDocument once the root element has closed and the data ended.
    QXmlStreamReader::TokenType next()
    {
        // Each turn returns a token or, when the parser has run out of data, feeds it one more
        // chunk and asks again. The first call starts this way too, with no data at all.
        for (;;) {
            const auto token = xml.readNext();
            // Counts the open elements: the end tag that brings depth_ back to 0 is the root's,
            // and only after it may the data run out.
            if (token == QXmlStreamReader::StartElement)
                ++depth_;
            else if (token == QXmlStreamReader::EndElement && --depth_ == 0)
                closed_ = true;
            if (token != QXmlStreamReader::Invalid) {
                unparsed_ = 0;
                return token;
            }
            if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                break;
            // read() must not be called again after its empty chunk, so later calls make up their
            // own.
            const QByteArray chunk = ended_ ? QByteArray() : package_.read();
            if (chunk.isEmpty()) {
                ended_ = true;
                if (closed_)
                    return QXmlStreamReader::EndDocument;
                break;
            }
            // The parser holds a text or tag whole; one larger than any text a sheet may
            // hold is refused before it is.
            unparsed_ += chunk.size();
            if (unparsed_ > MaxTextBytes)
                throw Error(Error::TooLarge, package_.fileName(), QStringLiteral("XML item over 64 MB"));
            xml.addData(chunk);
        }
        throw Error(Error::Damaged, package_.fileName(), xml.errorString());
    }
    QStringView name() const { return xml.name(); }
    QStringView attribute(const char* attributeName) const { return xml.attributes().value(QLatin1String(attributeName)); }

    QXmlStreamReader xml;

private:
    Package& package_;
    int depth_ = 0;
    qsizetype unparsed_ = 0; // bytes given to the parser since it last returned a token
    bool closed_ = false;
    bool ended_ = false;
};

struct Relationship {
    QString type;
    QString target; // the part's full name in the package
};

// The relationships of a part, by id; a part without them has none.
QHash<QString, Relationship> relationships(Package& package, const QString& partName)
{
    // For "xl/workbook.xml" the folder is "xl" and the relationships are in
    // "xl/_rels/workbook.xml.rels".
    const QString folder = QFileInfo(partName).path();
    const QString relsName = (folder == QLatin1String(".") ? QString() : folder + QLatin1Char('/'))
        + QStringLiteral("_rels/") + QFileInfo(partName).fileName() + QStringLiteral(".rels");
    QHash<QString, Relationship> result;
    if (!package.has(relsName))
        return result;
    Part part(package, relsName);
    while (part.next() != QXmlStreamReader::EndDocument) {
        if (!part.xml.isStartElement() || part.name() != u"Relationship")
            continue;
        QString target = part.attribute("Target").toString();
        // A leading slash means the package's root, otherwise the target counts from the part's
        // folder. Names in the zip have neither a leading slash nor "..", hence the cleaning: from
        // "xl", both "/xl/styles.xml" and "styles.xml" become "xl/styles.xml".
        target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QDir::cleanPath(folder + QLatin1Char('/') + target);
        result.insert(part.attribute("Id").toString(), {part.attribute("Type").toString(), target});
    }
    return result;
}

// Only the end of the type is compared, because the transitional and strict variants of the format
// differ in the URI before it. Empty when none matches; among several matches the hash's order
// decides.
QString targetOfType(const QHash<QString, Relationship>& rels, QStringView typeEnd)
{
    for (const Relationship& rel : rels)
        if (rel.type.endsWith(typeEnd))
            return rel.target;
    return {};
}

// The names are full part names. sharedStrings and styles stay empty when the workbook refers to
// none, and their readers then return empty lists.
struct Workbook {
    QString sheet;
    QString sharedStrings;
    QString styles;
    bool base1904 = false;
};

// Compares local names, so the sheet's "r:id" is found whatever prefix the file uses for the
// relationships namespace.
QString attributeNamed(const QXmlStreamAttributes& attributes, QStringView name)
{
    for (const QXmlStreamAttribute& attribute : attributes)
        if (attribute.name() == name)
            return attribute.value().toString();
    return {};
}

Workbook locateWorkbook(Package& package)
{
    QString workbookName = targetOfType(relationships(package, QString()), u"/officeDocument");
    if (workbookName.isEmpty())
        workbookName = QStringLiteral("xl/workbook.xml");
    if (!package.has(workbookName))
        throw Error(Error::NotWorkbook, package.fileName());
    // Read before the workbook part is opened, since both need the zip's single current entry.
    const auto rels = relationships(package, workbookName);
    Workbook workbook;
    workbook.sharedStrings = targetOfType(rels, u"/sharedStrings");
    workbook.styles = targetOfType(rels, u"/styles");
    Part part(package, workbookName);
    // Stops at the first sheet whose relationship is a worksheet, which passes over chart sheets.
    // The format puts workbookPr before the sheets, so base1904 is known by then.
    while (workbook.sheet.isEmpty() && part.next() != QXmlStreamReader::EndDocument) {
        if (!part.xml.isStartElement())
            continue;
        if (part.name() == u"workbookPr") {
            const QStringView flag = part.attribute("date1904");
            workbook.base1904 = flag == u"1" || flag == u"true";
        } else if (part.name() == u"sheet") {
            const Relationship rel = rels.value(attributeNamed(part.xml.attributes(), u"id"));
            if (rel.type.endsWith(u"/worksheet"))
                workbook.sheet = rel.target;
        }
    }
    if (workbook.sheet.isEmpty())
        throw Error(Error::NotWorkbook, package.fileName(), QStringLiteral("no worksheet"));
    return workbook;
}

// Collects the text runs of a string item (<si> or <is>), leaving out phonetic runs.
class RunText {
public:
    // Collects only text in a "t" element outside any "rPh", so white space between elements stays
    // out. Runs are appended to value, which the caller must clear for each new item; calls must
    // come in document order.
    void start(QStringView name)
    {
        if (name == u"rPh")
            ++phonetic_;
        else if (name == u"t" && phonetic_ == 0)
            collecting_ = true;
    }
    void end(QStringView name)
    {
        if (name == u"rPh")
            --phonetic_;
        else if (name == u"t")
            collecting_ = false;
    }
    void characters(QStringView text)
    {
        if (collecting_)
            value.append(text);
    }
    QString value;

private:
    int phonetic_ = 0;
    bool collecting_ = false;
};

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The escapes "_xHHHH_" that stand for characters XML cannot carry ("_x000D_" for a
// carriage return) or for an underscore that would start one ("_x005F_").
QString decodeEscapes(const QString& text)
{
    if (!text.contains(u"_x"))
        return text;
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape takes 7 characters, so i + 6 must still lie inside the text. In
        // "_x005F_x000D_" the first 7 become "_" and the scan goes on at the following "x", which
        // leaves the literal text "_x000D_".
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_'
            && std::all_of(text.begin() + i + 2, text.begin() + i + 6, isHexDigit)) {
            decoded.append(QChar(char16_t(QStringView(text).mid(i + 2, 4).toUShort(nullptr, 16))));
            i += 6;
        } else {
            decoded.append(text[i]);
        }
    }
    return decoded;
}

std::vector<QString> readSharedStrings(Package& package, const QString& name)
{
    std::vector<QString> strings;
    if (name.isEmpty() || !package.has(name))
        return strings;
    Part part(package, name);
    RunText item;
    qsizetype textBytes = 0;
    for (auto token = part.next(); token != QXmlStreamReader::EndDocument; token = part.next()) {
        if (token == QXmlStreamReader::StartElement) {
            if (part.name() == u"si")
                item.value.clear();
            item.start(part.name());
        } else if (token == QXmlStreamReader::EndElement) {
            item.end(part.name());
            // Stored even when empty: cells refer to strings by position, and a skipped item would
            // shift the later ones.
            if (part.name() == u"si")
                strings.push_back(decodeEscapes(item.value));
        } else if (token == QXmlStreamReader::Characters) {
            // Counts two bytes for each UTF-16 unit, phonetic text included, and checks the total
            // before the piece is kept.
            textBytes += part.xml.text().size() * 2;
            if (textBytes > MaxTextBytes)
                throw Error(Error::TooLarge, package.fileName(), QStringLiteral("shared strings over 64 MB"));
            item.characters(part.xml.text());
        }
    }
    return strings;
}

struct CellStyle {
    DateKind kind = DateKind::None;
    QString format;
};

// Built-in ids need no code in the file. An id not listed here gives an empty code, but its kind
// still comes from builtinFormatKind.
QString builtinFormatCode(int id)
{
    switch (id) {
    case 0: return QStringLiteral("General");
    case 14: return QStringLiteral("mm-dd-yy");
    case 22: return QStringLiteral("m/d/yy h:mm");
    case 49: return QStringLiteral("@");
    default: return {};
    }
}

std::vector<CellStyle> readStyles(Package& package, const QString& name)
{
    std::vector<CellStyle> styles;
    if (name.isEmpty() || !package.has(name))
        return styles;
    QHash<int, QString> codes;
    // "xf" elements also occur in "cellStyleXfs", but a cell's style index counts only those in
    // "cellXfs"; without the flag the indexes would shift.
    bool inCellXfs = false;
    Part part(package, name);
    for (auto token = part.next(); token != QXmlStreamReader::EndDocument; token = part.next()) {
        if (token == QXmlStreamReader::EndElement && part.name() == u"cellXfs")
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (part.name() == u"numFmt") {
            codes.insert(part.attribute("numFmtId").toInt(), part.attribute("formatCode").toString());
        } else if (part.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && part.name() == u"xf") {
            const int id = part.attribute("numFmtId").toInt();
            CellStyle style;
            // A code defined in the file wins over the built-in meaning of its id. The format puts
            // the number formats before "cellXfs", so codes is already filled.
            style.format = codes.contains(id) ? codes.value(id) : builtinFormatCode(id);
            style.kind = codes.contains(id) ? formatCodeKind(style.format) : builtinFormatKind(id);
            styles.push_back(style);
        }
    }
    return styles;
}

// The sheet's columns; cells said to lie beyond them are dropped. A row past the last
// one refuses the file.
constexpr int MaxColumns = 16384;

// "BC12" → 54 (columns from 0); -1 when the reference has no letters, MaxColumns when it
// names a column past the last.
int columnOfReference(QByteArrayView reference)
{
    // Base 26 with A as 1: "BC" gives 2, then 2 * 26 + 3 = 55, so column 54. "XFD" gives 16384,
    // the last column, and "XFE" passes the limit. Testing at each letter keeps a long reference
    // from overflowing.
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
        column = column * 26 + (reference[i] - 'A' + 1);
        if (column > MaxColumns)
            return MaxColumns;
    }
    return i == 0 ? -1 : column - 1;
}

// A whole number of the text (white space around it aside); false when it is none.
template <typename Number>
bool parseWhole(QByteArrayView text, Number& value)
{
    text = trimmedXmlSpace(text);
    // A number too large for the type fails. So does "12x", because its end is not reached, yet
    // value may hold 12 by then: callers must go by the result.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.isEmpty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

double parseNumber(QByteArrayView text, bool* ok)
{
    text = trimmedXmlSpace(text);
    // from_chars takes a minus sign but no plus sign, and it ignores the locale.
    if (text.startsWith('+'))
        text = text.sliced(1);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    *ok = result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.isEmpty();
    return value;
}

// An ISO date cell ("2024-03-01T00:00:00"): the date alone when the time is midnight.
QString isoDateText(QStringView value)
{
    // Cuts off fractions of a second and the time zone: "2024-03-01T08:30:00.000Z" becomes
    // "2024-03-01 08:30:00".
    QString text = value.left(19).toString().replace(QLatin1Char('T'), QLatin1Char(' '));
    if (text.size() > 10 && text.mid(10) == QLatin1String(" 00:00:00"))
        text.truncate(10);
    return text;
}

// The kinds of cell value, by the cell's "t" attribute.
enum class ValueType { Number, Shared, Inline, Formula, Boolean, IsoDate, Error };

// A cell without the attribute is a number, the format's default. Error values and unknown names
// alike end up as Error, which yields no visit.
ValueType valueType(QByteArrayView t)
{
    static constexpr std::pair<const char*, ValueType> Types[] = {
        {"n", ValueType::Number}, {"s", ValueType::Shared}, {"inlineStr", ValueType::Inline},
        {"str", ValueType::Formula}, {"b", ValueType::Boolean}, {"d", ValueType::IsoDate}};
    if (t.isEmpty())
        return ValueType::Number;
    for (const auto& [name, type] : Types)
        if (t == QByteArrayView(name))
            return type;
    return ValueType::Error;
}

// Turns the cells of the worksheet's <sheetData> into visits.
class SheetReader {
public:
    // Takes over the strings and styles but keeps references to the workbook, the visitor and the
    // file name, which must outlive the reader.
    SheetReader(const Workbook& workbook, std::vector<QString> strings, std::vector<CellStyle> styles,
                const CellVisitor& visit, const QString& fileName)
        : workbook_(workbook), strings_(std::move(strings)), styles_(std::move(styles)), visit_(visit), fileName_(fileName)
    {
    }

    void read(XmlScanner& xml)
    {
        for (auto token = xml.next(); token != XmlScanner::EndDocument; token = xml.next()) {
            if (token == XmlScanner::StartElement)
                start(xml);
            else if (token == XmlScanner::Characters)
                characters(xml.text());
            else if (token == XmlScanner::EndElement && end(xml.name()))
                return;
        }
    }

private:
    void start(const XmlScanner& xml)
    {
        const QByteArrayView name = xml.name();
        if (name == QByteArrayView("c")) {
            const int column = columnOfReference(xml.attribute("r"));
            // A cell without a reference follows the one before it: after "C1", column 2, comes
            // column 3.
            column_ = column >= 0 ? column : column_ + 1;
            type_ = valueType(xml.attribute("t"));
            // A missing or unreadable index must reset the style, or the previous cell's would
            // carry over.
            if (!parseWhole(xml.attribute("s"), style_))
                style_ = 0;
            value_.resize(0); // keeps the buffer for the next cell
            inline_.value.resize(0);
        } else if (name == QByteArrayView("row")) {
            qint64 number = 0;
            // The file counts rows from 1, so r="5" gives 4; a row without a number follows the
            // last one. The minimum is taken in 64 bits, so a huge number becomes MaxRows and is
            // refused below instead of wrapping in the cast.
            row_ = parseWhole(xml.attribute("r"), number) && number > 0 ? int(std::min<qint64>(number - 1, MaxRows)) : row_ + 1;
            // Puts a row's first cell in column 0 when it has no reference.
            column_ = -1;
            if (row_ >= MaxRows)
                throw Error(Error::TooLarge, fileName_, QStringLiteral("more than 1048576 rows"));
        } else if (name == QByteArrayView("v")) {
            inValue_ = true;
        } else if (name == QByteArrayView("is")) {
            inInline_ = true;
        } else if (inInline_) {
            inline_.start(QString::fromUtf8(name));
        }
    }

    void characters(QByteArrayView text)
    {
        // Appended, since a CDATA section can split a value into several tokens. Text elsewhere,
        // such as a cell's formula, is dropped.
        if (inValue_)
            value_.append(text);
        else if (inInline_)
            inline_.characters(QString::fromUtf8(text));
    }

    // True at the end of the sheet's data: nothing after it is needed.
    bool end(QByteArrayView name)
    {
        if (name == QByteArrayView("v")) {
            inValue_ = false;
        } else if (name == QByteArrayView("is")) {
            inInline_ = false;
        } else if (inInline_) {
            inline_.end(QString::fromUtf8(name));
        } else if (name == QByteArrayView("c")) {
            emitCell();
        } else if (name == QByteArrayView("sheetData")) {
            return true;
        }
        return false;
    }

    // Runs at the cell's end tag, when type, style and value are all known. Empty text means no
    // visit, which covers styled blanks and string indexes out of range.
    void emitCell()
    {
        if (row_ < 0 || column_ < 0 || column_ >= MaxColumns)
            return;
        // An index outside the list counts as no style, so its number stays a plain one.
        const CellStyle* style = style_ >= 0 && size_t(style_) < styles_.size() ? &styles_[style_] : nullptr;
        const QStringView format = style ? QStringView(style->format) : QStringView();
        QString text;
        CellType type = CellType::Text;
        bool rounded = false;
        switch (type_) {
        case ValueType::Shared: {
            qsizetype index = 0;
            if (parseWhole(value_, index) && index >= 0 && size_t(index) < strings_.size())
                text = strings_[index];
            break;
        }
        case ValueType::Inline:
            text = decodeEscapes(inline_.value);
            break;
        case ValueType::Formula:
            text = decodeEscapes(QString::fromUtf8(value_));
            break;
        case ValueType::Boolean:
            text = trimmedXmlSpace(value_) == QByteArrayView("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            type = CellType::Boolean;
            break;
        case ValueType::IsoDate:
            text = isoDateText(QString::fromUtf8(value_));
            type = CellType::Date;
            break;
        case ValueType::Number: {
            bool ok = false;
            const double number = parseNumber(value_, &ok);
            // The style alone does not make a date: readsAsDate must also agree for this value,
            // otherwise the cell stays a number.
            const DateKind kind = ok && style && readsAsDate(number, style->kind, workbook_.base1904) ? style->kind : DateKind::None;
            text = !ok ? QString::fromUtf8(value_) : serialText(number, kind, workbook_.base1904);
            type = kind == DateKind::None ? CellType::Number : CellType::Date;
            rounded = ok && type == CellType::Number && pastShownDigits(number);
            break;
        }
        case ValueType::Error:
            break; // error values carry no data and read as empty
        }
        if (!text.isEmpty())
            visit_(Cell{row_, column_, text, type, format, rounded});
    }

    const Workbook& workbook_;
    std::vector<QString> strings_;
    std::vector<CellStyle> styles_;
    const CellVisitor& visit_;
    const QString& fileName_;
    int row_ = -1;
    int column_ = -1;
    int style_ = 0;
    ValueType type_ = ValueType::Number;
    QByteArray value_; // the <v> text, UTF-8
    RunText inline_;
    bool inValue_ = false;
    bool inInline_ = false;
};

} // namespace

void visitXlsxFirstSheet(const QString& fileName, const CellVisitor& visit)
{
    Package package(fileName);
    const Workbook workbook = locateWorkbook(package);
    // The two readers may run in either order, since each closes its own part before it returns;
    // both are done before the sheet is opened.
    SheetReader reader(workbook, readSharedStrings(package, workbook.sharedStrings),
                       readStyles(package, workbook.styles), visit, fileName);
    // The sheet, the part that can be large, goes through the lighter scanner.
    package.open(workbook.sheet);
    // Closes the entry on return and on an exception, before package, declared earlier, closes the
    // zip. Reading normally stops inside the entry, at the end of the sheet's data.
    struct Closing {
        Package& package;
        ~Closing() { package.close(); }
    } closing{package};
    // The scanner already pulls data in its constructor, so the sheet must be the open entry by
    // now.
    XmlScanner xml([&package] { return package.read(); }, fileName);
    reader.read(xml);
}

} // namespace excel
