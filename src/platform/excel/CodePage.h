// Byte texts of BIFF2–7 workbooks, decoded in the code page their CODEPAGE record names
// (or the one the reader assumes for files that name none).
#pragma once

#include <QByteArray>
#include <QString>

#include <iconv.h>

namespace excel {

// The name iconv knows a Windows code page number by, as a CODEPAGE record gives it:
// 932 → "CP932", 1200 → "UTF-16LE", 10000 and 32768 → "MACINTOSH", 32769 → "CP1252".
QByteArray codePageCharset(int codePage);

// Decodes the byte strings of one workbook. The conversion is opened at the first text, so a
// code page that only a BIFF8 file names (whose texts are Unicode) never matters.
class CodePageDecoder {
public:
    // A code page iconv has no conversion for.
    struct Unknown {
        int codePage;
    };

    explicit CodePageDecoder(int codePage);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    void setCodePage(int codePage);
    // The text of the bytes; a byte that starts no character of the page becomes U+FFFD.
    // Throws Unknown when iconv does not know the page.
    QString decode(const QByteArray& bytes);

private:
    void close();

    int codePage_;
    iconv_t conversion_ = iconv_t(-1);
};

} // namespace excel
