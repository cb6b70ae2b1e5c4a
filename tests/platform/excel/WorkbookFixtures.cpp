// Fixture workbooks made at test time.
#include "WorkbookFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <minizip/zip.h>
#include <xlsxwriter.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace fixtures {

namespace {

using Entries = std::vector<std::pair<QString, QByteArray>>;

// An entry's bytes: its head, then the body repeated, then its tail.
struct Repeated {
    QByteArray head;
    // Written count times between head and tail, so a huge entry needs memory for one piece only.
    QByteArray body;
    // With 0 the entry is just its head and its tail.
    int count = 0;
    QByteArray tail;
};

// Writes the entries in the order given, then the large one if it has a name, and returns fileName
// so that callers can pass the path straight on.
QString writeZip(const QString& fileName, const Entries& entries, const std::pair<QString, Repeated>& large = {})
{
    zipFile zip = zipOpen64(QFile::encodeName(fileName).constData(), 0);
    if (!zip)
        throw std::runtime_error("cannot create zip");
    // Goes to whichever entry is open at the time, so each call must lie between opening an entry
    // and closing it.
    const auto write = [zip](const QByteArray& bytes) { zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())); };
    for (const auto& [name, bytes] : entries) {
        // The large entry replaces the one of the same name; without this the archive would hold
        // that name twice.
        if (name == large.first)
            continue;
        zipOpenNewFileInZip(zip, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION);
        write(bytes);
        zipCloseFileInZip(zip);
    }
    if (!large.first.isEmpty()) {
        // The last argument turns on zip64 sizes, which an entry of 4 GB or more needs and which
        // must be chosen before its size is known.
        zipOpenNewFileInZip64(zip, large.first.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_BEST_SPEED, 1);
        write(large.second.head);
        for (int i = 0; i < large.second.count; ++i)
            write(large.second.body);
        write(large.second.tail);
        zipCloseFileInZip(zip);
    }
    // Writes the archive's central directory, without which readers cannot find the entries.
    zipClose(zip, nullptr);
    return fileName;
}

// The second namespace declares the prefix r, which the r:id attributes of the workbook's sheets
// need.
const char* const MainNs = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

QByteArray relationship(const char* id, const char* type, const char* target)
{
    // Starting from a QByteArray makes the + signs join texts; two bare literals cannot be added.
    // The type is the last part of the address, such as "worksheet".
    return QByteArray("<Relationship Id=\"") + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        + type + "\" Target=\"" + target + "\"/>";
}

QByteArray rels(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + body + "</Relationships>";
}

// Puts the rows in unescaped and unchecked, so callers can pass markup that is odd or broken on
// purpose.
QByteArray sheetXml(const QByteArray& rows)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet ") + MainNs + "><sheetData>" + rows
        + "</sheetData></worksheet>";
}

// Wraps a sheet in a package whose layout follows the relationships and not the customary part
// names: the strings lie in strings.xml and the sheet in data.xml.
Entries packageWith(const QByteArray& firstSheet)
{
    // The chart sheet comes first in the list, so the first sheet with cells is the second entry,
    // rId1. The sheetId values 3, 1, 2 do not follow the list's order. With date1904 set, serial 0
    // is 1904-01-01.
    const QByteArray workbook = QByteArray("<?xml version=\"1.0\"?><workbook ") + MainNs
        + "><workbookPr date1904=\"1\"/><sheets><sheet name=\"图表\" sheetId=\"3\" r:id=\"rId3\"/>"
          "<sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"另一\" sheetId=\"2\" r:id=\"rId2\"/>"
          "</sheets></workbook>";
    // Index 0 is plain; index 1 is split into runs and reads 王五, with the phonetic "wang" no part
    // of it. In index 2, _x005F_ stands for an underscore, so the text is 下_x005F_划 followed by a
    // line feed.
    const QByteArray strings = QByteArray("<sst ") + MainNs + " count=\"3\" uniqueCount=\"3\"><si><t>名称</t></si>"
        "<si><r><t>王</t></r><rPh sb=\"0\" eb=\"1\"><t>wang</t></rPh><r><rPr><b/></rPr><t>五</t></r></si>"
        "<si><t>下_x005F_x005F_划_x000A_</t></si></sst>";
    // A cell's s attribute counts within cellXfs from 0: 1 is the date, 2 the time, 3 the duration
    // [h]:mm. The cellStyleXfs block before it holds xf elements as well, and counting those in
    // would shift the numbers.
    const QByteArray styles = QByteArray("<styleSheet ") + MainNs
        + "><numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d\"/>"
          "<numFmt numFmtId=\"165\" formatCode=\"[$-F400]h:mm:ss\\ AM/PM\"/><numFmt numFmtId=\"166\" formatCode=\"[h]:mm\"/>"
          "</numFmts><cellStyleXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellStyleXfs>"
          "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/>"
          "</cellXfs></styleSheet>";
    // Text found nowhere else in the package, so reading the wrong sheet shows at once.
    const QByteArray other = sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>别处</t></is></c></row>");
    // One target starts with a slash and counts from the package root; the others are relative to
    // xl/, the folder of workbook.xml.
    return {
        {"_rels/.rels", rels(relationship("rId1", "officeDocument", "xl/workbook.xml"))},
        {"xl/workbook.xml", workbook},
        {"xl/_rels/workbook.xml.rels",
         rels(relationship("rId3", "chartsheet", "chartsheets/sheet1.xml") + relationship("rId1", "worksheet", "/xl/worksheets/data.xml")
              + relationship("rId2", "worksheet", "worksheets/other.xml") + relationship("rId4", "sharedStrings", "strings.xml")
              + relationship("rId5", "styles", "styles.xml"))},
        {"xl/chartsheets/sheet1.xml", "<chartsheet/>"},
        {"xl/worksheets/data.xml", firstSheet},
        {"xl/worksheets/other.xml", other},
        {"xl/strings.xml", strings},
        {"xl/styles.xml", styles},
    };
}

} // namespace

QString committed(const QString& name)
{
    // ZW_EXCEL_FIXTURES must be a string literal from the build, since it is joined to "/" at
    // compile time.
    return QStringLiteral(ZW_EXCEL_FIXTURES "/") + name;
}

// Writes an ordinary workbook with xlsxwriter: five titles and three rows of data with gaps, plus
// a second sheet.
QString writeBasicXlsx(const QString& folder)
{
    const QString fileName = QDir(folder).filePath("basic.xlsx");
    lxw_workbook* book = workbook_new(QFile::encodeName(fileName).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "名单");
    lxw_worksheet* second = workbook_add_worksheet(book, "其他");
    lxw_format* date = workbook_add_format(book);
    // Formats 14 and 22 are built in and stored by number alone, while zhDate stores its own code;
    // the sheet thus has dates of both sorts.
    format_set_num_format_index(date, 14);
    lxw_format* zhDate = workbook_add_format(book);
    format_set_num_format(zhDate, "yyyy\"年\"m\"月\"d\"日\"");
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format_index(dateTime, 22);
    const char* titles[] = {"编号", "姓名", "金额", "入学日期", "备注"};
    for (int column = 0; column < 5; ++column)
        worksheet_write_string(sheet, 0, lxw_col_t(column), titles[column], nullptr);
    worksheet_write_string(sheet, 1, 0, "A001", nullptr);
    worksheet_write_string(sheet, 1, 1, "张三", nullptr);
    worksheet_write_number(sheet, 1, 2, 12.5, nullptr);
    worksheet_write_number(sheet, 1, 3, 45000, date);
    worksheet_write_string(sheet, 1, 4, "转学生", nullptr);
    // Column F has no title. Here it gets a blank cell with a format, and two rows further down a
    // number.
    worksheet_write_blank(sheet, 1, 5, date);
    worksheet_write_string(sheet, 2, 0, "A002", nullptr);
    worksheet_write_string(sheet, 2, 1, "李四", nullptr);
    worksheet_write_number(sheet, 2, 2, 42, nullptr);
    worksheet_write_number(sheet, 2, 3, 45001, zhDate);
    // The sum is stored as 0.30000000000000004, so a reader has to round to show 0.3.
    worksheet_write_number(sheet, 2, 4, 0.1 + 0.2, nullptr);
    // Noon on 2023-03-15, in a row whose first cell is missing.
    worksheet_write_number(sheet, 3, 1, 45000.5, dateTime);
    worksheet_write_number(sheet, 3, 5, 123456789012.0, nullptr);
    worksheet_write_blank(sheet, 6, 2, date); // formatted but empty rows at the end
    worksheet_write_string(second, 0, 0, "第二页", nullptr);
    // Closing writes the file and frees the book with its sheets and formats, so none of the
    // pointers may be used afterwards.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("cannot write basic.xlsx");
    return fileName;
}

QString writeHandMadeXlsx(const QString& folder)
{
    // Cells and rows without r take the next place: the second cell of row 1 is B1, and the row
    // after row 3 is row 4. Row 2 and C1 are missing altogether. D3 holds serial 0 in the date
    // style, so 1904-01-01. XFE9 lies one column past the last, XFD.
    const QByteArray rows =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>代码</t></is></c><c t=\"s\"><v>0</v></c>"
        "<c r=\"D1\" t=\"str\"><f>\"公\"&amp;\"式\"</f><v>公式</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><r><t>富</t></r><r><t xml:space=\"preserve\">文本 </t></r></is></c>"
        "<c r=\"B3\" t=\"b\"><v>1</v></c><c r=\"C3\" t=\"e\"><v>#DIV/0!</v></c><c r=\"D3\" s=\"1\"><v>0</v></c></row>"
        "<row><c t=\"s\"><v>1</v></c><c t=\"d\"><v>2024-02-29T00:00:00</v></c><c s=\"2\"><v>0.5</v></c>"
        "<c><v>1E-7</v></c></row>"
        "<row r=\"9\"><c r=\"B9\" s=\"1\"/><c r=\"XFE9\" t=\"inlineStr\"><is><t>越界</t></is></c></row>";
    return writeZip(QDir(folder).filePath("handmade.xlsx"), packageWith(sheetXml(rows)));
}

QString writeQuirksXlsx(const QString& folder)
{
    // Rows come in the order 3, 1, 2, and B3 stands before A3. Numbers and a string index have
    // white space around them. Of the escapes, _x0041__x0042__x00 stands for AB followed by the
    // unfinished _x00 as it is, and _x005F_x000D_ for the literal text _x000D_.
    const QByteArray rows =
        "<row r=\"3\"><c r=\"B3\"><v> 42 </v></c><c r=\"A3\" t=\"inlineStr\"><is><t>行三</t></is></c></row>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a_x000D_b</t></is></c>"
        "<c r=\"B1\" t=\"str\"><f>\"x\"</f><v>x_x005F_x000D_y</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>_x0041__x0042__x00</t></is></c>"
        "<c r=\"B2\" s=\"3\"><v>\n1.5\t</v></c><c r=\"C2\" t=\"s\"><v> 2 </v></c></row>";
    return writeZip(QDir(folder).filePath("quirks.xlsx"), packageWith(sheetXml(rows)));
}

QString writeRowPastTheLastXlsx(const QString& folder)
{
    // A sheet has 1048576 rows, so this one is the first past the end.
    return writeZip(QDir(folder).filePath("rows.xlsx"),
                    packageWith(sheetXml("<row r=\"1048577\"><c t=\"inlineStr\"><is><t>越界</t></is></c></row>")));
}

// The strings part unpacks to a little over the given size while the file stays small, as a
// repeated letter compresses to almost nothing. With 3 megabytes there are 3072 bodies of 1024
// letters, either in one string of 3 MB or as 3072 strings.
QString writeInflatingXlsx(const QString& folder, int megabytes, bool oneString)
{
    const QByteArray kilobyte(1024, 'a');
    Repeated strings = oneString ? Repeated{"<sst><si><t>", kilobyte, megabytes * 1024, "</t></si></sst>"}
                                 : Repeated{"<sst>", "<si><t>" + kilobyte + "</t></si>", megabytes * 1024, "</sst>"};
    // The name must equal the entry in packageWith, or the small strings part would be written as
    // well and the large one left without a relationship.
    return writeZip(QDir(folder).filePath("inflating.xlsx"), packageWith(sheetXml("")), {"xl/strings.xml", strings});
}

// A sound zip with a main document, but one that is no workbook, so opening the archive is not
// enough to tell the two apart.
QString writeZipWithoutWorkbook(const QString& folder)
{
    return writeZip(QDir(folder).filePath("letter.docx"),
                    {{"_rels/.rels", rels(relationship("rId1", "officeDocument", "word/document.xml"))},
                     {"word/document.xml", "<document/>"}});
}

// Adds the given number of rows below a title row. Each has one cell in XFD, the 16384th and last
// column, so few bytes describe a very wide sheet. The reference has no row number, which leaves
// the row to its position.
QString writeLastColumnXlsx(const QString& folder, int rows)
{
    QByteArray body = "<row><c r=\"A1\" t=\"inlineStr\"><is><t>编号</t></is></c></row>";
    for (int row = 0; row < rows; ++row)
        body += "<row><c r=\"XFD\" t=\"b\"><v>1</v></c></row>";
    return writeZip(QDir(folder).filePath("wide.xlsx"), packageWith(sheetXml(body)));
}

QString writeBrokenSheetXlsx(const QString& folder)
{
    // The is element is still open when the cell closes, so the XML fails after the cell's text
    // has been read.
    return writeZip(QDir(folder).filePath("broken.xlsx"),
                    packageWith(sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>半</t></c></row>")));
}

QString writeTruncatedCopy(const QString& source, const QString& folder)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read fixture");
    const QByteArray bytes = in.readAll();
    // Keeps the first half, 500 of 1001 bytes. A zip loses its directory this way, as that stands
    // at the end. The prefix keeps the copy from overwriting a source in the same folder.
    return writeFile(folder, "cut-" + QFileInfo(source).fileName(), bytes.left(bytes.size() / 2));
}

QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString fileName = QDir(folder).filePath(name);
    QFile out(fileName);
    // Replaces a file of that name; a write that stores fewer bytes than given counts as a
    // failure, like one that cannot start.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture");
    return fileName;
}

} // namespace fixtures
