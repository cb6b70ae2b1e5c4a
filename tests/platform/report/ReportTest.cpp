// Pagination of list reports, the page texts, and printing to PDF.
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PdfInk.h"
#include "PdfText.h"
#include "SampleReport.h"

namespace {

using report::Page;

// Counts by the start of the text. "R" finds the detail rows, since their ids R1, R2 and so on are
// the only texts of the sample beginning with it.
int countTexts(const Page& page, const QString& prefix)
{
    int count = 0;
    for (const auto& item : page)
        count += item.text.startsWith(prefix);
    return count;
}

// A padding row is drawn as framed cells without text, one for each column, so the sample's two
// columns give two per row.
int countEmptyFrames(const Page& page)
{
    int count = 0;
    for (const auto& item : page)
        count += item.frame && item.text.isEmpty();
    return count;
}

struct PaginationCase {
    const char* name;
    int rows;
    int minimumRows;
    std::vector<int> rowsPerPage; // detail rows with data on each page
    int paddedRows;               // empty detail rows on the last page
};

void PrintTo(const PaginationCase& c, std::ostream* os) { *os << c.name; }

class ReportPaginationTest : public ::testing::TestWithParam<PaginationCase> {};

TEST_P(ReportPaginationTest, DetailRowsSummaryAndFooterLandOnTheirPages)
{
    const PaginationCase& c = GetParam();
    sample::Report sample(c.rows, c.minimumRows);
    const report::ListReport& list = *sample.list;
    // Fatal, because the loop below uses the page index on rowsPerPage and would read past its end
    // if there were more pages.
    ASSERT_EQ(list.pageCount(), int(c.rowsPerPage.size()));
    for (int index = 0; index < list.pageCount(); ++index) {
        const Page& page = list.page(index);
        EXPECT_EQ(countTexts(page, "R"), c.rowsPerPage[index]) << "page " << index + 1;
        EXPECT_EQ(countTexts(page, "用户列表"), index == 0 ? 1 : 0) << "title on page " << index + 1;
        EXPECT_EQ(countTexts(page, "用户编号"), 1) << "column header on page " << index + 1;
        EXPECT_EQ(countTexts(page, "合计"), index + 1 == list.pageCount() ? 1 : 0) << "summary on page " << index + 1;
        // In the expected text the page count comes first, so %1 is the count here, while in the
        // sample's own footer %1 is the page number.
        EXPECT_EQ(countTexts(page, QStringLiteral("共:%1页 第:%2页").arg(list.pageCount()).arg(index + 1)), 1);
    }
    EXPECT_EQ(countEmptyFrames(list.page(list.pageCount() - 1)), 2 * c.paddedRows);
}

// The summary is 10 mm high and the first page has 236 mm for rows of 7 mm. 32 rows and the
// summary take 234 mm and fit; 33 rows take 241 mm, so the summary moves to a page of its own. The
// minimum counts the rows of the last page: in the final case 7 rows would need 31 more to reach
// 38, but only 28 fit, as 35 rows and the summary take 255 of 256 mm.
INSTANTIATE_TEST_SUITE_P(
    Report, ReportPaginationTest,
    ::testing::Values(
        PaginationCase{"NoRows", 0, 0, {0}, 0},
        PaginationCase{"OnePageWithSummary", sample::FirstPageRows - 1, 0, {sample::FirstPageRows - 1}, 0},
        PaginationCase{"SummaryPushedToNextPage", sample::FirstPageRows, 0, {sample::FirstPageRows, 0}, 0},
        PaginationCase{"ThreePages", 100, 0, {sample::FirstPageRows, sample::OtherPageRows, 31}, 0},
        PaginationCase{"PaddedToMinimum", 5, 20, {5}, 15},
        PaginationCase{"PaddingLeavesRoomForTheSummary", 40, 38, {sample::FirstPageRows, 7}, 28}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListReport, RowsAreReadAgainAfterAChange)
{
    sample::Report sample(10);
    // Asking for the count here makes the report lay out its pages, so the check after setRows
    // shows that this layout was given up.
    EXPECT_EQ(sample.list->pageCount(), 1);
    // 80 rows fill pages with 33, 36 and 11. They lack the USE_NAME field of the second column,
    // which must not disturb the paging.
    report::TableRows more({"USE_ID"}, std::vector<QStringList>(80, QStringList{"X"}));
    sample.list->setRows(&more);
    EXPECT_EQ(sample.list->pageCount(), 3);
}

TEST(ListReport, OnlyPageNumberTextsTakeThePageNumbers)
{
    sample::Report sample(0);
    // Both the data and the added label contain the placeholders of the page footer. They have to
    // come out unchanged; only the element of kind PageNumber has them replaced.
    report::TableRows rows({"USE_ID", "USE_NAME"}, {{"%1", "完成%2"}});
    sample.list->setRows(&rows);
    sample.list->band(report::BandKind::Summary).elements.push_back(
        {report::ElementKind::Label, "第%1期", QRectF(0, 0, 40, 10), Qt::AlignLeft, QFont(), false});
    const Page& page = sample.list->page(0);
    for (const char* text : {"%1", "完成%2", "第%1期", "共:1页 第:1页"})
        EXPECT_EQ(countTexts(page, QString::fromUtf8(text)), 1) << text;
}

TEST(ListReport, TallDetailBandStillMovesOnOneRowPerPage)
{
    sample::Report sample(3);
    // At 500 mm a row is higher than any page. Each page must still take one, or the paging would
    // make no progress.
    sample.list->band(report::BandKind::Detail).height = 500;
    EXPECT_EQ(sample.list->pageCount(), 4); // one row a page, then the summary
}

TEST(ListReport, PrintsEveryPageWithItsTextsToPdf)
{
    QTemporaryDir dir;
    // 80 rows break after R33 and R69, so R34 opens the second page and the last row stands on the
    // third with the summary.
    sample::Report sample(80);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("list.pdf"));
    ASSERT_TRUE(sample.list->print(printer));

    const QStringList pages = pdf::pageTexts(dir.filePath("list.pdf"));
    // Fatal, because the pages are indexed up to 2 below.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains("用户列表"));
    EXPECT_TRUE(pages[0].contains("张三1"));
    EXPECT_TRUE(pages[1].contains("R34"));
    EXPECT_FALSE(pages[1].contains("用户列表"));
    EXPECT_TRUE(pages[2].contains("张三80"));
    EXPECT_TRUE(pages[2].contains("合计"));
    // The expected footer has no blank between its two halves, as pageTexts removes white space.
    for (int index = 0; index < 3; ++index)
        EXPECT_TRUE(pages[index].contains(QStringLiteral("共:3页第:%1页").arg(index + 1))) << pages[index].toStdString();
}

// Boxes drawn around the page header and footer reach from margin to margin, so the ink
// on the printed paper shows where the margins lie.
TEST(ListReport, PrintedPageKeepsTheReportsMargins)
{
    QTemporaryDir dir;
    sample::Report sample(5);
    // 190 mm is the width of A4 less two margins of 10 mm. The height of 5 mm equals that of the
    // page header band, so the top edge of the box lies on the top margin.
    const report::Element frame{report::ElementKind::Label, {}, QRectF(0, 0, 190, 5), Qt::AlignCenter, QFont(), true};
    report::Element footerFrame = frame;
    // The footer band is 8 mm high; with the same height the lower edge of the box lies on the
    // bottom margin.
    footerFrame.rect.setHeight(8);
    sample.list->band(report::BandKind::PageHeader).elements.push_back(frame);
    sample.list->band(report::BandKind::PageFooter).elements.push_back(footerFrame);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("list.pdf"));
    ASSERT_TRUE(sample.list->print(printer));

    const QRectF ink = pdf::inkBounds(dir.filePath("list.pdf"), 1);
    const QMarginsF margins = sample.list->pageLayout().margins(QPageLayout::Millimeter);
    const QRectF paper = sample.list->pageLayout().fullRect(QPageLayout::Millimeter);
    // The tolerance of 1 mm leaves room for the thickness of the frame's line and the rounding to
    // pixels.
    EXPECT_NEAR(ink.left(), margins.left(), 1.0);
    EXPECT_NEAR(ink.top(), margins.top(), 1.0);
    // The ink is measured from the top left corner, so the right and bottom margins are what
    // remains of the paper beyond it.
    EXPECT_NEAR(paper.width() - ink.right(), margins.right(), 1.0);
    EXPECT_NEAR(paper.height() - ink.bottom(), margins.bottom(), 1.0);
}

TEST(ListReport, WithoutPrintersItsPrinterIsThePdfWriter)
{
    // The default printer depends on the machine, so the fallback can be observed only where none
    // is installed.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    report::ListReport list;
    // A title with a slash cannot serve as a file name as it stands. The name has to remain empty
    // here in any case.
    list.setTitle("2023/2024 名单");
    EXPECT_EQ(list.printer().outputFormat(), QPrinter::PdfFormat);
    EXPECT_TRUE(list.printer().outputFileName().isEmpty()) << "the file is asked for when printing";
}

} // namespace
