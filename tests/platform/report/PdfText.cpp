// A small reader of Qt-written PDFs: objects, page order, content streams, ToUnicode maps.
#include "PdfText.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <zlib.h>

#include <stdexcept>

namespace pdf {

namespace {

using Objects = QHash<int, QByteArray>;

// Finds objects by searching for "N 0 obj" and cutting up to the next "endobj", without the
// cross-reference table. Latin-1 turns each byte into one character, so positions found in the
// text are valid in the bytes too. If a number occurs twice, the later object replaces the
// earlier.
Objects readObjects(const QByteArray& bytes)
{
    Objects objects;
    static const QRegularExpression start(QStringLiteral("(\\d+) 0 obj"));
    const QString text = QString::fromLatin1(bytes);
    auto it = start.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        const qsizetype begin = match.capturedEnd();
        const qsizetype end = text.indexOf(QLatin1String("endobj"), begin);
        objects.insert(match.captured(1).toInt(), bytes.mid(begin, end - begin));
    }
    return objects;
}

// The unpacked size is not known beforehand, so the buffer starts at eight times the input, or
// 4096 bytes if that is more, and doubles as long as zlib reports it too small. Any other failure
// raises.
QByteArray inflate(const QByteArray& data)
{
    QByteArray out(qMax<qsizetype>(data.size() * 8, 4096), Qt::Uninitialized);
    for (;;) {
        // Set anew in each round, because uncompress takes the room available through it and
        // returns the length written.
        uLongf size = uLongf(out.size());
        const int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                      reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()));
        if (result == Z_OK)
            return out.left(qsizetype(size));
        if (result != Z_BUF_ERROR)
            throw std::runtime_error("bad PDF stream");
        out.resize(out.size() * 2);
    }
}

QByteArray streamOf(const QByteArray& object)
{
    // Skips the six letters of "stream". The end is searched from the back, so that the same word
    // inside the packed data does not cut it short.
    const qsizetype begin = object.indexOf("stream") + 6;
    const qsizetype end = object.lastIndexOf("endstream");
    QByteArray data = object.mid(begin, end - begin);
    // The line break after the keyword is not part of the data, and zlib would reject a stream
    // that began with it.
    while (data.startsWith('\r') || data.startsWith('\n'))
        data.remove(0, 1);
    return object.contains("/FlateDecode") ? inflate(data) : data;
}

// The object number in an entry such as "/Contents 12 0 R", here 12, or -1 when the key has no
// such reference. No object is stored under -1, so a lookup with the result then gives an empty
// object.
int reference(const QByteArray& object, const char* key)
{
    const QRegularExpression pattern(QStringLiteral("%1 (\\d+) 0 R").arg(QRegularExpression::escape(QLatin1String(key))));
    const auto match = pattern.match(QString::fromLatin1(object));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Four hex digits make one UTF-16 unit: "4E2D6587" becomes 中文. A character outside the basic plane
// comes as two units and is joined correctly; an incomplete group at the end is dropped.
QString hexText(const QString& hex)
{
    QString text;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        text += QChar(char16_t(hex.mid(i, 4).toUShort(nullptr, 16)));
    return text;
}

// Glyph code → characters, from the bfchar and bfrange sections of a ToUnicode map.
QHash<ushort, QString> cmap(const QByteArray& stream)
{
    QHash<ushort, QString> map;
    const QString text = QString::fromLatin1(stream);
    static const QRegularExpression array(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression range(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression single(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression item(QStringLiteral("<([0-9A-Fa-f]+)>"));
    // The array form lists a text for each code: <0001> <0003> [<0041> <0042> <0043>] maps 1 to A,
    // 2 to B and 3 to C. The number of items in the brackets decides how far it goes, not the
    // second code.
    for (auto it = array.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        ushort code = m.captured(1).toUShort(nullptr, 16);
        for (auto e = item.globalMatch(m.captured(3)); e.hasNext();)
            map.insert(code++, hexText(e.next().captured(1)));
    }
    // The short form counts up from one target: <0010> <0012> <0041> maps hex 10, 11 and 12 to A,
    // B and C.
    for (auto it = range.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const ushort first = m.captured(1).toUShort(nullptr, 16), last = m.captured(2).toUShort(nullptr, 16);
        const ushort target = m.captured(3).toUShort(nullptr, 16);
        // The counter is wider than the codes, since a ushort would wrap from FFFF to 0 and a
        // range ending there would not finish.
        for (uint code = first; code <= last; ++code)
            map.insert(ushort(code), QString(QChar(char16_t(target + (code - first)))));
    }
    if (text.contains(QLatin1String("beginbfchar"))) {
        // Cut down to the text between the first beginbfchar and the endbfchar after it, because
        // the pair pattern would also match the first two codes of a range.
        const QString section = text.section(QLatin1String("beginbfchar"), 1).section(QLatin1String("endbfchar"), 0, 0);
        for (auto it = single.globalMatch(section); it.hasNext();) {
            const auto m = it.next();
            map.insert(m.captured(1).toUShort(nullptr, 16), hexText(m.captured(2)));
        }
    }
    return map;
}

// Follows the page's references to its resources and content, building a map for each font named
// there. A font without /ToUnicode gets an empty map, and its glyphs add no text.
QString pageText(const Objects& objects, const QByteArray& page)
{
    const QByteArray resources = objects.value(reference(page, "/Resources"));
    QHash<QString, QHash<ushort, QString>> fonts;
    static const QRegularExpression fontRef(QStringLiteral("/(F\\d+) (\\d+) 0 R"));
    for (auto it = fontRef.globalMatch(QString::fromLatin1(resources)); it.hasNext();) {
        const auto m = it.next();
        const QByteArray font = objects.value(m.captured(2).toInt());
        fonts.insert(m.captured(1), cmap(streamOf(objects.value(reference(font, "/ToUnicode")))));
    }
    const QString content = QString::fromLatin1(streamOf(objects.value(reference(page, "/Contents"))));
    // Font changes and shown strings share one pattern so that they are met in painting order, and
    // each string is decoded with the font last selected. A filled first group marks a font
    // change.
    static const QRegularExpression op(QStringLiteral("/(F\\d+) [\\d.]+ Tf|<([0-9A-Fa-f]+)> Tj"));
    QString text;
    QString font;
    for (auto it = op.globalMatch(content); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            font = m.captured(1);
            continue;
        }
        const QString hex = m.captured(2);
        for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
            text += fonts.value(font).value(hex.mid(i, 4).toUShort(nullptr, 16));
    }
    // Callers must search without blanks too: "共:3页 第:1页" comes back as "共:3页第:1页".
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

} // namespace

QStringList pageTexts(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no PDF");
    const Objects objects = readObjects(file.readAll());
    QByteArray pages;
    // The hash has no useful order, so the page order is taken from the /Kids list of the page
    // tree.
    for (const QByteArray& object : objects)
        if (object.contains("/Type /Pages"))
            pages = object;
    QStringList texts;
    static const QRegularExpression kid(QStringLiteral("(\\d+) 0 R"));
    // Keeps what lies between /Kids and the closing bracket: from "[5 0 R 9 0 R]" the pages are
    // objects 5 and 9, in that order. Without a page tree the result is an empty list.
    const QString kids = QString::fromLatin1(pages).section(QLatin1String("/Kids"), 1).section(QLatin1Char(']'), 0, 0);
    for (auto it = kid.globalMatch(kids); it.hasNext();)
        texts.append(pageText(objects, objects.value(it.next().captured(1).toInt())));
    return texts;
}

} // namespace pdf
