// A sample template painted by the grid with Qt's own text layout, compared with a stored
// reference image within a small tolerance. Set ZW_UPDATE_REFERENCE=1 to write the
// reference anew (then look at it before committing it).
#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "printing/ReportControl.h"

namespace {

const QString ReferencePath = QStringLiteral(ZW_PRINTING_TEST_DIR "/reference/sample_template.png");

QImage samplePicture()
{
    QImage picture(40, 30, QImage::Format_RGB888);
    picture.fill(QColor(230, 240, 255));
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(0, 90, 160), 3));
    painter.drawEllipse(8, 4, 24, 22);
    return picture;
}

void buildSample(TReportControl& grid)
{
    grid.NewTable(4, 6);
    const auto cell = [&grid](int l, int c) { return grid.line(l)->cell(c); };
    // Title across the first line, larger and centred.
    for (int c = 0; c < 4; ++c)
        grid.SelectCell(cell(0, c));
    grid.CombineCells();
    printing::LogFont title = printing::LogFont::cellDefault();
    title.lfHeight = -24;
    title.lfWeight = 700;
    grid.SetCellFont(title);
    grid.SetCellAlign(1, 1);
    grid.SetSelectedCellsText(QStringLiteral("学生成绩通知单"));
    grid.ClearSelection();
    // A header line with a diagonal corner cell.
    cell(1, 0)->SetCellText(QStringLiteral("科目\r\n姓名"));
    cell(1, 0)->DiagonalLines = DiagonalTopLeftToBottomRight;
    cell(1, 1)->SetCellText(QStringLiteral("语文"));
    cell(1, 2)->SetCellText(QStringLiteral("数学 Mathematics"));
    cell(1, 3)->SetCellText(QStringLiteral("照片"));
    cell(1, 1)->SetBackColor(0xCCFFFF);
    // Lines 2 to 4 of the last column: one merged area holding a picture.
    grid.SelectCell(cell(2, 3));
    grid.SelectCell(cell(3, 3));
    grid.SelectCell(cell(4, 3));
    grid.CombineCells();
    cell(2, 3)->SetPicture(samplePicture());
    grid.ClearSelection();
    cell(2, 0)->SetCellText(QStringLiteral("张三"));
    cell(2, 1)->SetCellText(QStringLiteral("95"));
    cell(2, 1)->HorzAlign = 2;
    cell(3, 0)->SetCellText(QStringLiteral("李四，一段较长的说明文字会在单元格内换行"));
    cell(3, 2)->DiagonalLines = DiagonalTopRightToBottomLeft | DiagonalTopLeftToBottomMiddle;
    // The last line without borders shows the designer's grey guides; one thick border.
    grid.SelectCell(cell(5, 0));
    grid.SelectCell(cell(5, 1));
    grid.SetCellBorder(0, 0, 0, 0, 1, 1, 1, 1);
    grid.ClearSelection();
    cell(4, 0)->SetBottomBorderWidth(2);
    grid.UpdateLines();
    grid.SelectCell(cell(4, 1));
}

// Share of pixels that differ by more than a quarter of the range in any channel.
double differingShare(const QImage& a, const QImage& b)
{
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (qAbs(p.red() - q.red()) > 64 || qAbs(p.green() - q.green()) > 64 || qAbs(p.blue() - q.blue()) > 64)
                ++differing;
        }
    return double(differing) / (double(a.width()) * a.height());
}

TEST(ReportScreenshot, SampleTemplateLooksAsStored)
{
    ui::Application::substituteFonts();
    TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
    TReportControl grid;
    buildSample(grid);
    const QImage shot = grid.grab(QRect(0, 0, 758, 320)).toImage().convertToFormat(QImage::Format_RGB32);
    TReportControl::setPrinterPageSource(nullptr);
    if (qEnvironmentVariableIsSet("ZW_UPDATE_REFERENCE")) {
        QDir().mkpath(QFileInfo(ReferencePath).path());
        ASSERT_TRUE(shot.save(ReferencePath));
    }
    const QImage reference = QImage(ReferencePath).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull()) << "no reference image at " << ReferencePath.toStdString();
    ASSERT_EQ(reference.size(), shot.size());
    const double share = differingShare(shot, reference);
    if (share > 0.005)
        shot.save(QDir::temp().filePath(QStringLiteral("sample_template_actual.png")));
    EXPECT_LE(share, 0.005) << "the painted sample differs from the reference in " << share * 100
                            << " % of its pixels (written to the temporary folder)";
}

} // namespace
