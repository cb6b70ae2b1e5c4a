// The page view inside the preview's scroll area.
#include "Preview.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Shows one report page inside a scroll area. The scrolled child is sized to the paper at the
// current zoom plus the desk margin, and its paint handler has the report draw the current page.
// Binding a report or changing page or zoom updates the state here first; the child reads it back
// when it next paints.
constexpr int DeskMargin = 12; // pixels of desk around the paper

} // namespace

class Preview::PageView : public QWidget {
public:
    explicit PageView(Preview* owner) : QWidget(owner), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const ListReport* report = owner_->report();
        if (!report || owner_->pageNumber() < 1)
            return;
        const QRect paper = rect().adjusted(DeskMargin, DeskMargin, -DeskMargin, -DeskMargin);
        painter.fillRect(paper.translated(3, 3), Qt::darkGray);
        painter.fillRect(paper, Qt::white);
        // With the origin at the paper's corner the report can place its items directly; its page
        // index counts from 0.
        painter.translate(paper.topLeft());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        report->paintPage(painter, owner_->pageNumber() - 1, owner_->pixelsPerMm());
    }

private:
    Preview* owner_;
};

Preview::Preview(QWidget* parent)
    : QScrollArea(parent)
    , view_(new PageView(this))
{
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignCenter);
    setWidget(view_);
    setWidgetResizable(false);
}

void Preview::setReport(ListReport* report)
{
    report_ = report;
    pageNumber_ = 0;
    if (report_) {
        // Laid out afresh on each binding, so the page count below matches the rows as they are
        // now.
        report_->prepare();
        pageNumber_ = report_->pageCount() > 0 ? 1 : 0;
    }
    relayout();
    emit pageChanged(pageNumber_);
    emit pagesAvailable(pageCount());
}

int Preview::pageCount() const
{
    return report_ ? report_->pageCount() : 0;
}

void Preview::setPageNumber(int page)
{
    if (page < 1 || page > pageCount() || page == pageNumber_)
        return;
    pageNumber_ = page;
    verticalScrollBar()->setValue(0);
    view_->update();
    emit pageChanged(pageNumber_);
}

void Preview::setZoom(int percent)
{
    zoom_ = std::clamp(percent, MinimumZoom, MaximumZoom);
    relayout();
}

void Preview::zoomToFit()
{
    if (!report_)
        return;
    const QSizeF paper = report_->paperSize() * (logicalDpiX() / 25.4);
    const QSize room = viewport()->size() - QSize(2 * DeskMargin, 2 * DeskMargin);
    // The tighter direction decides, and the percent is rounded down so the page does not outgrow
    // the view. At 96 dpi A4 is about 794 by 1123 pixels; room of 776 by 876 gives 0.978 and
    // 0.780, hence 78 percent.
    const qreal scale = std::min(room.width() / paper.width(), room.height() / paper.height());
    setZoom(int(std::floor(scale * 100)));
}

qreal Preview::pixelsPerMm() const
{
    return zoom_ / 100.0 * logicalDpiX() / 25.4;
}

void Preview::relayout()
{
    const QSizeF paper = report_ ? report_->paperSize() * pixelsPerMm() : QSizeF();
    view_->resize(int(std::ceil(paper.width())) + 2 * DeskMargin, int(std::ceil(paper.height())) + 2 * DeskMargin);
    view_->update();
}

} // namespace report
