// The preview control of list reports: one page at a time on a grey desk, a zoom in
// percent of the paper's real size, moving between pages.
#pragma once

#include <QPointer>
#include <QScrollArea>

#include "platform/report/Report.h"

namespace report {

class Preview : public QScrollArea {
    Q_OBJECT
public:
    explicit Preview(QWidget* parent = nullptr);

    // Binds the report (prepared here when it is not yet) and shows its first page.
    void setReport(ListReport* report);
    ListReport* report() const { return report_; }

    int pageCount() const;
    int pageNumber() const { return pageNumber_; } // from 1; 0 without a report
    // Page numbers below 1 or above the page count are ignored.
    void setPageNumber(int page);

    int zoom() const { return zoom_; } // percent of the real size
    void setZoom(int percent);          // held within MinimumZoom and MaximumZoom
    void zoomToFit();                   // the whole page in view

    static constexpr int MinimumZoom = 10;
    static constexpr int MaximumZoom = 500;

signals:
    void pageChanged(int page);
    // The bound report's pages are ready: count pages, page 1 shown.
    void pagesAvailable(int count);

private:
    class PageView;
    qreal pixelsPerMm() const;
    void relayout();

    QPointer<ListReport> report_;
    PageView* view_;
    int pageNumber_ = 0;
    int zoom_ = 100;
};

} // namespace report
