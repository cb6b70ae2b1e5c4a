// The sample list report.
#include "SampleReport.h"

namespace sample {

namespace {

// An unframed, centred element at the band's top left corner. Width and height are in millimetres,
// the font size in points.
report::Element text(report::ElementKind kind, const QString& value, qreal width, qreal height, int points)
{
    return {kind, value, QRectF(0, 0, width, height), Qt::AlignCenter, QFont(QStringLiteral("宋体"), points), false};
}

} // namespace

Report::Report(int count, int minimumRows)
{
    std::vector<QStringList> data;
    for (int i = 1; i <= count; ++i)
        data.push_back({QStringLiteral("R%1").arg(i), QStringLiteral("张三%1").arg(i)});
    // The list is given a plain pointer to these rows. As a member declared before list, rows is
    // destroyed after it.
    rows = std::make_unique<report::TableRows>(QStringList{"USE_ID", "USE_NAME"}, std::move(data));
    list = std::make_unique<report::ListReport>();
    list->setTitle(QStringLiteral("用户列表"));
    using report::BandKind;
    using report::ElementKind;
    // The band heights decide the row counts in the header: 297 mm less the margins is 277, less
    // 5, 20, 8 and 8 leaves 236, or 33 rows of 7 mm. Without the title 256 mm remain, or 36 rows.
    list->band(BandKind::PageHeader) = {5, {text(ElementKind::Label, "学校档案", 190, 5, 8)}};
    list->band(BandKind::Title) = {20, {text(ElementKind::Label, "用户列表", 190, 20, 16)}};
    // Just the heights of these two bands are set; addColumn supplies their contents.
    list->band(BandKind::ColumnHeader).height = 8;
    list->band(BandKind::Detail).height = 7;
    list->addColumn("用户编号", "USE_ID", 40);
    list->addColumn("用户姓名", "USE_NAME", 80);
    list->band(BandKind::Summary) = {10, {text(ElementKind::Label, "合计", 190, 10, 10)}};
    list->band(BandKind::PageFooter) = {8, {text(ElementKind::PageNumber, "共:%2页 第:%1页", 190, 8, 10)}};
    list->setRows(rows.get());
    list->setMinimumDetailRows(minimumRows);
}

} // namespace sample
