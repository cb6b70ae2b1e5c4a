// The preview control: pages, page numbers, zoom.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "SampleReport.h"
#include "platform/report/Preview.h"

namespace {

TEST(Preview, ShowsFirstPageAndIgnoresPagesOutsideTheReport)
{
    sample::Report sample(100);
    report::Preview preview;
    // Attached before setReport, which sends the signal; a later spy would miss it.
    QSignalSpy available(&preview, &report::Preview::pagesAvailable);
    preview.setReport(sample.list.get());
    ASSERT_EQ(available.count(), 1);
    EXPECT_EQ(available.at(0).at(0).toInt(), 3);
    EXPECT_EQ(preview.pageNumber(), 1);

    // The moves build on one another. After 3 is shown, asking for 4 or -1 leaves it at 3 instead
    // of going to the nearest page.
    const struct { int asked; int shown; } moves[] = {{0, 1}, {3, 3}, {4, 3}, {-1, 3}, {2, 2}};
    for (const auto& move : moves) {
        preview.setPageNumber(move.asked);
        EXPECT_EQ(preview.pageNumber(), move.shown) << "asked " << move.asked;
    }
}

TEST(Preview, ZoomScalesThePageAndFitShowsItWhole)
{
    sample::Report sample(5);
    report::Preview preview;
    preview.resize(800, 600);
    preview.show();
    preview.setReport(sample.list.get());
    const QSize actual = preview.widget()->size();
    preview.setZoom(200);
    // 24 pixels of the width do not grow with the zoom. A widget 824 wide holds a page of 800,
    // which doubles to 1600 and gives 1624, that is 2 * 824 - 24.
    EXPECT_NEAR(preview.widget()->width(), 2 * actual.width() - 24, 2);
    preview.setZoom(1);
    EXPECT_EQ(preview.zoom(), report::Preview::MinimumZoom);
    preview.setZoom(100000);
    EXPECT_EQ(preview.zoom(), report::Preview::MaximumZoom);
    preview.zoomToFit();
    EXPECT_LE(preview.widget()->height(), preview.viewport()->height());
    EXPECT_LE(preview.widget()->width(), preview.viewport()->width());
    // The lower bound keeps a page that is merely small from passing as fitted. In this wide
    // window the height is what limits an upright page.
    EXPECT_GT(preview.widget()->height(), preview.viewport()->height() - 20);
}

TEST(Preview, ForgetsAReportThatIsGone)
{
    report::Preview preview;
    {
        sample::Report sample(5);
        preview.setReport(sample.list.get());
    }
    // The report died at the end of the inner block, before the preview. The calls after this
    // check must cope with having none.
    EXPECT_EQ(preview.report(), nullptr);
    EXPECT_EQ(preview.pageCount(), 0);
    preview.setPageNumber(1);
    preview.repaint();
}

} // namespace
