// The scanner keeps one buffer: the bytes not yet consumed plus the chunks appended while
// a token is incomplete. Offsets while scanning count from the unconsumed start, so they
// stay valid when a refill drops the consumed bytes.
#include "XmlScanner.h"

#include <charconv>

#include "platform/excel/Error.h"
#include "platform/excel/WorkbookReader.h"

namespace excel {

namespace {

// Splits UTF-8 XML, pulled in chunks from a callback, into start, end and text tokens. next()
// chooses characters() or markup() by the byte at position_; these load the whole token through
// find() or tagEnd() before they take views of it, since a refill moves the bytes. Names, texts
// and attributes handed out may therefore be gone after the following next(). openNames_ and
// openEnds_ form a stack of open elements that checks the nesting, and malformed input is reported
// through fail(), which throws.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Files may bind different prefixes, or none, to the same namespace, so "x:row" and "row" must
// come out alike.
QByteArrayView localName(QByteArrayView name)
{
    const qsizetype colon = name.indexOf(':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

// Rules out just the bytes that delimit names in a tag. Bytes from 0x80 on pass, so names in UTF-8
// need no decoding.
bool isNameByte(char c)
{
    return !isSpace(c) && c != '<' && c != '>' && c != '/' && c != '=' && c != '"' && c != '\'' && c != '&';
}

bool validName(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name)
        if (!isNameByte(c))
            return false;
    return true;
}

// The first byte tells the length and each further one carries 6 bits: U+20AC takes three, 0xE0 |
// 2, 0x80 | 2 and 0x80 | 0x2C, that is E2 82 AC.
void appendUtf8(QByteArray& out, char32_t code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | code >> 6)).append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | code >> 12)).append(char(0x80 | (code >> 6 & 0x3F))).append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | code >> 18)).append(char(0x80 | (code >> 12 & 0x3F)));
        out.append(char(0x80 | (code >> 6 & 0x3F))).append(char(0x80 | (code & 0x3F)));
    }
}

// The character an entity or character reference (without '&' and ';') stands for; 0
// when it names none.
char32_t entityCharacter(QByteArrayView entity)
{
    static constexpr std::pair<const char*, char32_t> Named[] = {
        {"lt", U'<'}, {"gt", U'>'}, {"amp", U'&'}, {"quot", U'"'}, {"apos", U'\''}};
    for (const auto& [name, character] : Named)
        if (entity == QByteArrayView(name))
            return character;
    if (entity.size() < 2 || entity.front() != '#')
        return 0;
    const bool hex = entity[1] == 'x';
    const QByteArrayView digits = entity.sliced(hex ? 2 : 1);
    uint32_t code = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    // Surrogates and values past 0x10FFFF are no characters, and 0 is kept to mean failure. "#x41"
    // gives 0x41; "#x" has no digits and "#65a" is not read to its end, so both give 0.
    const bool valid = !digits.isEmpty() && result.ec == std::errc() && result.ptr == digits.data() + digits.size()
        && code != 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return valid ? char32_t(code) : 0;
}

} // namespace

// Only narrows the view; the bytes are neither copied nor changed.
QByteArrayView trimmedXmlSpace(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && isSpace(bytes.front()))
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && isSpace(bytes.back()))
        bytes.chop(1);
    return bytes;
}

XmlScanner::XmlScanner(std::function<QByteArray()> more, QString fileName)
    : more_(std::move(more)), fileName_(std::move(fileName))
{
    if (have(3) && view(0, 3) == QByteArrayView("\xEF\xBB\xBF", 3))
        position_ += 3;
    // The scanner looks for delimiters as single bytes, which does not work in UTF-16, so such a
    // part is refused at once.
    if (have(2) && (view(0, 2) == QByteArrayView("\xFF\xFE", 2) || view(0, 2) == QByteArrayView("\xFE\xFF", 2)))
        fail("UTF-16 part");
}

// Does not return. Callers rely on that and go on to use an offset or a character without testing
// it again.
void XmlScanner::fail(const char* what) const
{
    throw Error(Error::Damaged, fileName_, QStringLiteral("XML: ") + QLatin1String(what));
}

// Good only until the next fill(), so load the bytes with have(), find() or tagEnd() first.
QByteArrayView XmlScanner::view(qsizetype from, qsizetype size) const
{
    return QByteArrayView(buffer_.constData() + position_ + from, size);
}

// Appends the next chunk, first dropping what is consumed; false at the end of the part.
bool XmlScanner::fill()
{
    // The callback is not asked again after its empty chunk; Package::read() would answer with an
    // error.
    if (ended_)
        return false;
    const QByteArray chunk = more_();
    if (chunk.isEmpty()) {
        ended_ = true;
        return false;
    }
    buffer_.remove(0, position_);
    position_ = 0;
    // What is left is one token not yet complete: none may be larger than a sheet's text.
    if (buffer_.size() > MaxTextBytes)
        throw Error(Error::TooLarge, fileName_, QStringLiteral("XML item over 64 MB"));
    buffer_.append(chunk);
    return true;
}

bool XmlScanner::have(qsizetype count)
{
    while (buffer_.size() - position_ < count)
        if (!fill())
            return false;
    return true;
}

// Where the bytes occur from the offset on, reading more as needed; -1 when never.
qsizetype XmlScanner::find(QByteArrayView what, qsizetype from)
{
    for (;;) {
        const qsizetype found = buffer_.indexOf(what, position_ + from);
        if (found >= 0)
            return found - position_;
        // Goes on with an overlap of what.size() - 1 bytes, so a match split between two chunks is
        // found without searching from the start again. With 100 bytes loaded and "-->" wanted it
        // resumes at 98, where "--" may be waiting for its ">".
        from = std::max(from, buffer_.size() - position_ - what.size() + 1);
        if (!fill())
            return -1;
    }
}

// The offset of the '>' that closes the tag at the current '<', passing over quoted
// attribute values.
qsizetype XmlScanner::tagEnd()
{
    // The offset and the open quote carry over a refill, while data and size are taken anew. In a
    // tag with b="x>y" the first '>' is quoted and passed over.
    qsizetype i = 1;
    char quote = 0;
    for (;;) {
        const char* data = buffer_.constData() + position_;
        const qsizetype size = buffer_.size() - position_;
        for (; i < size; ++i) {
            const char c = data[i];
            if (quote) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return i;
            } else if (c == '<') {
                fail("'<' inside a tag");
            }
        }
        if (!fill())
            fail("unterminated tag");
    }
}

XmlScanner::Token XmlScanner::next()
{
    // The last call gave the start of an empty element; its end follows now, with name_ still as
    // startTag() set it.
    if (pendingEnd_) {
        pendingEnd_ = false;
        return EndElement;
    }
    attributes_.clear();
    attributeScratch_.clear();
    for (;;) {
        if (!have(1)) {
            // The data may run out only after the root element has been opened and closed.
            if (!started_ || !openEnds_.empty())
                fail("the part ends inside an element");
            return EndDocument;
        }
        if (buffer_[position_] != '<') {
            if (characters())
                return Characters;
            continue;
        }
        Token token;
        if (markup(token))
            return token;
    }
}

// Text up to the next tag; false (nothing to give) for white space outside the root.
bool XmlScanner::characters()
{
    qsizetype end = find("<", 0);
    if (end < 0)
        end = buffer_.size() - position_;
    const QByteArrayView raw = view(0, end);
    position_ += end;
    if (openEnds_.empty()) {
        if (!trimmedXmlSpace(raw).isEmpty())
            fail("text outside the root element");
        return false;
    }
    text_ = decoded(raw, textScratch_);
    return true;
}

// A tag, CDATA, or a comment or processing instruction (passed over: false).
bool XmlScanner::markup(Token& token)
{
    static constexpr std::pair<const char*, const char*> Skipped[] = {{"<?", "?>"}, {"<!--", "-->"}};
    for (const auto& [open, close] : Skipped) {
        const QByteArrayView opening(open);
        if (have(opening.size()) && view(0, opening.size()) == opening) {
            const qsizetype end = find(close, opening.size());
            if (end < 0)
                fail("unterminated comment or processing instruction");
            position_ += end + QByteArrayView(close).size();
            return false;
        }
    }
    const QByteArrayView cdata("<![CDATA[");
    if (have(cdata.size()) && view(0, cdata.size()) == cdata) {
        const qsizetype end = find("]]>", cdata.size());
        if (end < 0 || openEnds_.empty())
            fail("misplaced or unterminated CDATA");
        // CDATA is given as it stands: '&' has no special meaning in it.
        text_ = view(cdata.size(), end - cdata.size());
        position_ += end + 3;
        token = Characters;
        return true;
    }
    // Comments and CDATA were handled above, so this is a declaration. With these refused no
    // entities can be defined, and the five named ones in entityCharacter() suffice.
    if (have(2) && buffer_[position_ + 1] == '!')
        fail("document type declarations are not read");
    const qsizetype end = tagEnd();
    // tagEnd() has loaded the whole tag, so the views taken in either call stay in place.
    token = buffer_[position_ + 1] == '/' ? endTag(end) : startTag(end);
    return true;
}

XmlScanner::Token XmlScanner::startTag(qsizetype end)
{
    QByteArrayView content = view(1, end - 1);
    // A '/' that ends a quoted value is not mistaken for this one, as the closing quote comes
    // after it.
    const bool empty = content.endsWith('/');
    if (empty)
        content.chop(1);
    qsizetype i = 0;
    while (i < content.size() && isNameByte(content[i]))
        ++i;
    const QByteArrayView qualified = content.first(i);
    if (!validName(qualified))
        fail("bad element name");
    while (i < content.size()) {
        while (i < content.size() && isSpace(content[i]))
            ++i;
        if (i == content.size())
            break;
        const qsizetype nameStart = i;
        while (i < content.size() && isNameByte(content[i]))
            ++i;
        const QByteArrayView attributeName = content.sliced(nameStart, i - nameStart);
        while (i < content.size() && isSpace(content[i]))
            ++i;
        if (attributeName.isEmpty() || i == content.size() || content[i] != '=')
            fail("bad attribute");
        ++i;
        while (i < content.size() && isSpace(content[i]))
            ++i;
        if (i == content.size() || (content[i] != '"' && content[i] != '\''))
            fail("unquoted attribute value");
        const char quote = content[i++];
        const qsizetype close = content.indexOf(quote, i);
        if (close < 0)
            fail("bad attribute value");
        const QByteArrayView raw = content.sliced(i, close - i);
        QByteArrayView value = raw;
        if (raw.contains('&')) {
            // Each decoded value gets a buffer of its own, because attributes_ keeps a view of it
            // until the next token.
            attributeScratch_.emplace_back();
            value = decoded(raw, attributeScratch_.back());
        }
        attributes_.emplace_back(attributeName, value);
        i = close + 1;
        if (i < content.size() && !isSpace(content[i]))
            fail("attributes run together");
    }
    if (started_ && openEnds_.empty())
        fail("a second root element");
    started_ = true;
    name_ = localName(qualified);
    if (empty) {
        pendingEnd_ = true;
    } else {
        // Open names are stored end to end: inside worksheet, sheetData and row the string is
        // "worksheetsheetDatarow" and the ends are 9, 18 and 21. Empty elements are never pushed.
        openNames_.append(qualified.data(), qualified.size());
        openEnds_.push_back(openNames_.size());
    }
    position_ += end + 1;
    return StartElement;
}

XmlScanner::Token XmlScanner::endTag(qsizetype end)
{
    const QByteArrayView qualified = trimmedXmlSpace(view(2, end - 2));
    if (openEnds_.empty())
        fail("an end tag without its start");
    // The innermost name begins where the one around it ends: at 18 in the example in startTag(),
    // which leaves "row". Prefixes must match too.
    const qsizetype start = openEnds_.size() > 1 ? openEnds_[openEnds_.size() - 2] : 0;
    if (QByteArrayView(openNames_).sliced(start) != qualified)
        fail("mismatched end tag");
    openNames_.truncate(start);
    openEnds_.pop_back();
    name_ = localName(qualified);
    position_ += end + 1;
    return EndElement;
}

// The text with its entities and character references replaced; the raw view itself when
// it holds none.
QByteArrayView XmlScanner::decoded(QByteArrayView raw, QByteArray& scratch) const
{
    if (!raw.contains('&'))
        return raw;
    scratch.clear();
    // Enough for the whole result, since a reference is never shorter than the UTF-8 bytes it
    // stands for.
    scratch.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            scratch.append(raw[i]);
            continue;
        }
        const qsizetype semicolon = raw.indexOf(';', i);
        // A semicolon more than 12 bytes away is taken to belong to other text; in "&#x10FFFF;" it
        // is 9 bytes from the '&'.
        const char32_t character = semicolon < 0 || semicolon - i > 12 ? 0 : entityCharacter(raw.sliced(i + 1, semicolon - i - 1));
        if (character == 0)
            fail("unknown entity");
        appendUtf8(scratch, character);
        i = semicolon;
    }
    return scratch;
}

// Compares the name as written, prefix included, unlike element names. A missing attribute and an
// empty one both give an empty view.
QByteArrayView XmlScanner::attribute(QByteArrayView name) const
{
    for (const auto& [attributeName, value] : attributes_)
        if (attributeName == name)
            return value;
    return {};
}

} // namespace excel
