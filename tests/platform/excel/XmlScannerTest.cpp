// The worksheet scanner over documents fed in chunks of every small size, so that each
// token also meets a chunk boundary, and the documents it refuses.
#include <gtest/gtest.h>

#include "platform/excel/Error.h"
#include "platform/excel/XmlScanner.h"

namespace {

using excel::XmlScanner;

// The tokens as text: "<name r=… t=…>", "</name>", "'text'".
QString scan(const QByteArray& document, int chunk)
{
    // Counts the bytes handed out so far. It grows by the size of the piece really cut, so it
    // stops at the document's length, and from then on mid gives an empty piece, which is how the
    // scanner learns that the input has ended.
    qsizetype at = 0;
    XmlScanner xml([&] {
        const QByteArray piece = document.mid(at, chunk);
        at += piece.size();
        return piece;
    }, "sheet.xml");
    QString tokens;
    // An excel::Error raised by next is not caught here. It passes to the caller, and the refusal
    // test depends on that.
    for (auto token = xml.next(); token != XmlScanner::EndDocument; token = xml.next()) {
        if (token == XmlScanner::StartElement) {
            tokens += "<" + QString::fromUtf8(xml.name());
            // These two attributes are written in this fixed order whatever their order in the
            // document. Others, such as xmlns:x or xml:space, leave no trace in the result.
            for (const char* name : {"r", "t"})
                if (!xml.attribute(name).isNull())
                    tokens += QString(" ") + name + "=" + QString::fromUtf8(xml.attribute(name));
            tokens += ">";
        } else if (token == XmlScanner::EndElement) {
            tokens += "</" + QString::fromUtf8(xml.name()) + ">";
        } else {
            tokens += "'" + QString::fromUtf8(xml.text()) + "'";
        }
    }
    return tokens;
}

struct ScanCase {
    const char* name;
    QByteArray document;
    const char* tokens;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class XmlScannerTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(XmlScannerTest, GivesTheSameTokensInEveryChunkSize)
{
    const ScanCase& c = GetParam();
    // A size of 1 splits entities, tag names and UTF-8 characters at each byte, while 65536
    // exceeds the length of the documents below and so delivers them whole.
    for (const int chunk : {1, 2, 3, 7, 1 << 16})
        EXPECT_EQ(scan(c.document, chunk), QString::fromUtf8(c.tokens)) << "chunks of " << chunk;
}

// The expected strings hold several rules: <c/> gives a start and an end token, a prefix is
// dropped from names, line breaks outside the root give nothing, and text joined with entities is
// one token. Both number forms occur: &#x4E2D; is 中 and &#25991; is 文.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlScannerTest,
    ::testing::Values(
        ScanCase{"Elements", "<?xml version=\"1.0\"?>\n<s><row r=\"1\"><c r=\"A1\" t='s'><v>12</v></c><c/></row></s>\n",
                 "<s><row r=1><c r=A1 t=s><v>'12'</v></c><c></c></row></s>"},
        ScanCase{"Prefixes", "<x:s xmlns:x=\"u\"><x:c r=\"B2\" /></x:s>", "<s><c r=B2></c></s>"},
        ScanCase{"Entities", "<s><t>a&lt;b&amp;&#x4E2D;&#25991;&quot;&apos;&gt;</t></s>", "<s><t>'a<b&中文\"'>'</t></s>"},
        ScanCase{"AttributeEntities", "<s r=\"&lt;&amp;\" t=\"a>b\"/>", "<s r=<& t=a>b></s>"},
        ScanCase{"CdataCommentsAndBom", "\xEF\xBB\xBF<s><!-- <c> --><t><![CDATA[<&>]]></t><?pi x?></s>",
                 "<s><t>'<&>'</t></s>"},
        ScanCase{"Utf8Text", "<s><t xml:space=\"preserve\"> 学生 </t></s>", "<s><t>' 学生 '</t></s>"}),
    [](const auto& info) { return std::string(info.param.name); });

class XmlScannerRefusalTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(XmlScannerRefusalTest, IsDamaged)
{
    const ScanCase& c = GetParam();
    for (const int chunk : {1, 1 << 16}) {
        try {
            scan(c.document, chunk);
            // This failure does not end the test, so the other chunk size is still tried.
            ADD_FAILURE() << "scanned " << c.name;
        } catch (const excel::Error& e) {
            EXPECT_EQ(e.reason(), excel::Error::Damaged) << e.what();
            EXPECT_EQ(e.fileName(), "sheet.xml");
        }
    }
}

// The third field stays empty because the refusal test does not read it. The UTF-16 document needs
// its length of 10 spelled out, since it contains zero bytes and would otherwise end at the first
// of them.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlScannerRefusalTest,
    ::testing::Values(ScanCase{"Empty", "", ""}, ScanCase{"Unclosed", "<s><c>", ""},
                      ScanCase{"Mismatched", "<s><c></v></s>", ""}, ScanCase{"UnterminatedTag", "<s><c r=\"A1", ""},
                      ScanCase{"UnknownEntity", "<s>&nbsp;</s>", ""}, ScanCase{"BadReference", "<s>&#xD800;</s>", ""},
                      ScanCase{"DocumentType", "<!DOCTYPE s [<!ENTITY a \"b\">]><s>&a;</s>", ""},
                      ScanCase{"SecondRoot", "<s/><t/>", ""}, ScanCase{"TextOutside", "<s/>text", ""},
                      ScanCase{"UnquotedAttribute", "<s r=1/>", ""}, ScanCase{"EndWithoutStart", "</s>", ""},
                      ScanCase{"Utf16", QByteArray("\xFF\xFE<\0s\0/\0>\0", 10), ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
