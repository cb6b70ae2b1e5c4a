// Any bytes as the worksheet XML of an .xlsx package, fed to the scanner in small chunks
// (their size taken from the first byte): every token is read, or excel::Error raised.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "platform/excel/Error.h"
#include "platform/excel/XmlScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype chunk = 1 + data[0] % 64;
    const QByteArray document(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    qsizetype at = 0;
    try {
        excel::XmlScanner xml([&] {
            const QByteArray piece = document.mid(at, chunk);
            at += piece.size();
            return piece;
        }, QStringLiteral("sheet.xml"));
        size_t seen = 0;
        for (auto token = xml.next(); token != excel::XmlScanner::EndDocument; token = xml.next())
            seen += size_t(xml.name().size() + xml.text().size() + xml.attribute("r").size());
        (void)seen;
    } catch (const excel::Error&) {
    }
    return 0;
}
