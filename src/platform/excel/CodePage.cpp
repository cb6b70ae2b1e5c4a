// Code pages through iconv; GBK, this program's own, through the codec the database uses,
// so that a workbook the program wrote reads back exactly.
#include "CodePage.h"

#include <cerrno>
#include <vector>

#include "platform/db/GbkCodec.h"

namespace excel {

namespace {

constexpr int Gbk = 936;

} // namespace

QByteArray codePageCharset(int codePage)
{
    switch (codePage) {
    case 367: return "ASCII";
    case 1200: return "UTF-16LE";
    case 10000: case 32768: return "MACINTOSH"; // Mac Roman, by both numbers Excel used
    case 10007: return "MAC-CYRILLIC";
    case 10029: return "MAC-CENTRALEUROPE";
    case 10079: return "MAC-IS";
    case 32769: return "CP1252"; // Windows Latin 1 as BIFF2 and BIFF3 numbered it
    case 65000: return "UTF-7";
    case 65001: return "UTF-8";
    default: return "CP" + QByteArray::number(codePage); // CP437 … CP1258, CP932, CP949, CP950, CP1361
    }
}

CodePageDecoder::CodePageDecoder(int codePage) : codePage_(codePage) {}

CodePageDecoder::~CodePageDecoder()
{
    close();
}

void CodePageDecoder::close()
{
    if (conversion_ != iconv_t(-1))
        iconv_close(conversion_);
    conversion_ = iconv_t(-1);
}

void CodePageDecoder::setCodePage(int codePage)
{
    if (codePage != codePage_)
        close();
    codePage_ = codePage;
}

QString CodePageDecoder::decode(const QByteArray& bytes)
{
    if (codePage_ == Gbk)
        return db::gbk::decode(bytes);
    if (conversion_ == iconv_t(-1)) {
        conversion_ = iconv_open("UTF-16LE", codePageCharset(codePage_).constData());
        if (conversion_ == iconv_t(-1))
            throw Unknown{codePage_};
    }
    iconv(conversion_, nullptr, nullptr, nullptr, nullptr); // each text starts in the initial state
    // A byte gives at most one UTF-16 unit in every code page; twice that leaves room to spare.
    std::vector<char16_t> units(2 * size_t(bytes.size()) + 2);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* out = reinterpret_cast<char*>(units.data());
    size_t outLeft = units.size() * sizeof(char16_t);
    while (inLeft > 0 && iconv(conversion_, &in, &inLeft, &out, &outLeft) == size_t(-1)) {
        if (errno == E2BIG || outLeft < sizeof(char16_t))
            break; // not by the bound above; the text so far is kept
        *reinterpret_cast<char16_t*>(out) = u'\uFFFD';
        out += sizeof(char16_t);
        outLeft -= sizeof(char16_t);
        if (errno != EILSEQ)
            break; // a character cut off by the end of the text
        ++in; // the byte that starts no character
        --inLeft;
    }
    return QString(reinterpret_cast<const QChar*>(units.data()),
                   qsizetype((out - reinterpret_cast<char*>(units.data())) / sizeof(char16_t)));
}

} // namespace excel
