// Pagination, painting and printing of list reports.
#include "Report.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <utility>

#include "platform/report/PdfFile.h"

namespace report {

namespace {

// Lays a list report out as pages of positioned texts, then paints those pages on a preview or a
// printer. Changing paper, bands or rows marks the layout stale, and the page accessors rebuild it
// when next asked. One Layout pass stacks the bands and reads the rows; page numbers are filled in
// afterwards, once the total is known. Preview and print paint the same stored pages. BandCount
// has to match the number of BandKind values, which index bands_.
constexpr int BandCount = 6;
constexpr qreal UnitsPerMm = 100; // painting works in hundredths of a millimetre
constexpr qreal TextPaddingMm = 0.6;
constexpr qreal RuleWidthMm = 0.2;

QString pageText(const QString& format, int page, int count)
{
    QString text = format;
    return text.replace(QLatin1String("%1"), QString::number(page)).replace(QLatin1String("%2"), QString::number(count));
}

// The font sized in painting units, so that text scales with the page.
QFont scaledFont(const QFont& font)
{
    // A font sized in pixels has no positive point size, so its pixels are read at 96 per inch: 16
    // px gives 12 pt. That becomes 12 * 25.4 / 72 * 100, or 423 units (4.23 mm).
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    QFont scaled = font;
    scaled.setPixelSize(qMax(1, int(std::lround(points * 25.4 / 72 * UnitsPerMm))));
    return scaled;
}

// The title as a file name: no folder separators or characters file systems refuse.
} // namespace

TableRows::TableRows(QStringList fields, std::vector<QStringList> rows)
    : fields_(std::move(fields)), rows_(std::move(rows))
{
}

QString TableRows::text(int row, const QString& field) const
{
    const int column = fields_.indexOf(field);
    return row >= 0 && row < count() && column >= 0 ? rows_[row].value(column) : QString();
}

// One pass of pagination: bands stacked from the top margin, the page footer at the
// bottom margin, a new page whenever the next detail row would reach the footer.
struct ListReport::Layout {
    const ListReport& report;
    std::vector<Page>& pages;
    qreal top, bottom, left;
    qreal y = 0;
    int detailsOnPage = 0;
    // The page-number texts, by page and item: only they take the page numbers, never data.
    std::vector<std::pair<size_t, size_t>> numbered;

    Layout(const ListReport& owner, std::vector<Page>& output)
        : report(owner), pages(output)
    {
        const QRectF paper = owner.layout_.fullRect(QPageLayout::Millimeter);
        const QMarginsF margins = owner.layout_.margins(QPageLayout::Millimeter);
        top = margins.top();
        left = margins.left();
        // The footer's height is kept clear on each page: A4 with a 10 mm margin and an 8 mm
        // footer gives 297 - 10 - 8 = 279.
        bottom = paper.height() - margins.bottom() - owner.band(BandKind::PageFooter).height;
    }

    // Without a row, as for headers and padding rows, Field elements keep their frame but get
    // empty text.
    void place(BandKind kind, int row = -1)
    {
        const Band& band = report.band(kind);
        if (band.height <= 0 && band.elements.empty())
            return;
        for (const Element& element : band.elements) {
            QString text = element.text;
            if (element.kind == ElementKind::Field)
                text = row >= 0 && report.rows_ ? report.rows_->text(row, element.text) : QString();
            // Noted before the item is added, so the current size is the index it will have.
            if (element.kind == ElementKind::PageNumber)
                numbered.emplace_back(pages.size() - 1, pages.back().size());
            pages.back().push_back({element.rect.translated(left, y), text, element.font, element.alignment, element.frame});
        }
        y += band.height;
    }
    // The small tolerance keeps rounding in the summed heights from pushing out a band that
    // exactly fills the page.
    bool fits(BandKind kind) const { return y + report.band(kind).height <= bottom + 1e-6; }

    void startPage(bool first)
    {
        pages.emplace_back();
        y = top;
        place(BandKind::PageHeader);
        if (first)
            place(BandKind::Title);
        place(BandKind::ColumnHeader);
        detailsOnPage = 0;
    }
    void finishPage()
    {
        y = bottom;
        place(BandKind::PageFooter);
    }
    void detail(int row)
    {
        // A page without detail rows takes the row even when it is too tall; breaking there would
        // only leave a page of headers behind.
        if (!fits(BandKind::Detail) && detailsOnPage > 0) {
            finishPage();
            startPage(false);
        }
        place(BandKind::Detail, row);
        ++detailsOnPage;
    }

    void run()
    {
        startPage(true);
        const int count = report.rows_ ? report.rows_->count() : 0;
        for (int row = 0; row < count; ++row)
            detail(row);
        // Padding rows leave room for the summary rather than push it onto a page of its own.
        const qreal padding = report.band(BandKind::Detail).height;
        // With bottom at 279, y at 260, 7 mm rows and a 10 mm summary, one row is added (277 fits)
        // and the next is not (284).
        while (detailsOnPage < report.minimumDetailRows_ && padding > 0
               && y + padding + report.band(BandKind::Summary).height <= bottom + 1e-6) {
            place(BandKind::Detail);
            ++detailsOnPage;
        }
        if (!fits(BandKind::Summary) && detailsOnPage > 0) {
            finishPage();
            startPage(false);
        }
        place(BandKind::Summary);
        finishPage();
    }
};

ListReport::ListReport(QObject* parent)
    : QObject(parent)
    , layout_(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter)
    , bands_(BandCount)
{
}

ListReport::~ListReport() = default;

void ListReport::setTitle(const QString& title)
{
    title_ = title;
}

void ListReport::setPageLayout(const QPageLayout& layout)
{
    layout_ = layout;
    layout_.setUnits(QPageLayout::Millimeter);
    prepared_ = false;
}

// Hands out a changeable band, so the layout counts as stale from this call on. Changes through a
// reference kept past the next layout go unnoticed; fetch the band again instead.
Band& ListReport::band(BandKind kind)
{
    prepared_ = false;
    return bands_[size_t(kind)];
}

const Band& ListReport::band(BandKind kind) const
{
    return bands_[size_t(kind)];
}

// Only the pointer is kept, so the rows must outlive each layout. When their content changes under
// the same pointer, call prepare() to see it.
void ListReport::setRows(const Rows* rows)
{
    rows_ = rows;
    prepared_ = false;
}

void ListReport::setMinimumDetailRows(int rows)
{
    minimumDetailRows_ = rows;
    prepared_ = false;
}

// Set both bands' heights first, since each cell copies its band's height. The font comes from the
// band's last element and so carries from column to column. Widths of 30 and 50 put cells at 0 and
// 30, and a third column at 80.
void ListReport::addColumn(const QString& caption, const QString& field, qreal width, Qt::Alignment alignment)
{
    const auto add = [&](BandKind kind, ElementKind elementKind, const QString& text, Qt::Alignment align) {
        Band& target = band(kind);
        const QFont font = target.elements.empty() ? QFont() : target.elements.back().font;
        target.elements.push_back({elementKind, text, QRectF(nextColumnLeft_, 0, width, target.height), align | Qt::AlignVCenter,
                                   font, true});
    };
    add(BandKind::ColumnHeader, ElementKind::Label, caption, Qt::AlignHCenter);
    add(BandKind::Detail, ElementKind::Field, field, alignment);
    nextColumnLeft_ += width;
}

void ListReport::prepare()
{
    pages_.clear();
    Layout layout(*this, pages_);
    layout.run();
    const int count = int(pages_.size());
    // The page count is known only now: "%1/%2" on the second of five pages becomes "2/5".
    for (const auto& [index, item] : layout.numbered)
        pages_[index][item].text = pageText(pages_[index][item].text, int(index) + 1, count);
    prepared_ = true;
}

void ListReport::ensurePrepared() const
{
    if (!prepared_)
        const_cast<ListReport*>(this)->prepare();
}

int ListReport::pageCount() const
{
    ensurePrepared();
    return int(pages_.size());
}

const Page& ListReport::page(int index) const
{
    ensurePrepared();
    return pages_.at(size_t(index));
}

QSizeF ListReport::paperSize() const
{
    return layout_.fullRect(QPageLayout::Millimeter).size();
}

void ListReport::paintPage(QPainter& painter, int index, qreal pixelsPerMm) const
{
    painter.save();
    // Lets items be drawn in hundredths of a millimetre at any resolution: at 600 dpi a millimetre
    // is 23.6 pixels, so one unit is 0.236.
    painter.scale(pixelsPerMm / UnitsPerMm, pixelsPerMm / UnitsPerMm);
    painter.setPen(QPen(Qt::black, RuleWidthMm * UnitsPerMm));
    painter.setBrush(Qt::NoBrush);
    const qreal padding = TextPaddingMm * UnitsPerMm;
    for (const PageItem& item : page(index)) {
        const QRectF rect(item.rect.topLeft() * UnitsPerMm, item.rect.size() * UnitsPerMm);
        if (item.frame)
            painter.drawRect(rect);
        if (item.text.isEmpty())
            continue;
        painter.setFont(scaledFont(item.font));
        painter.drawText(rect.adjusted(padding, 0, -padding, 0), int(item.alignment) | Qt::TextSingleLine, item.text);
    }
    painter.restore();
}

bool ListReport::print(QPrinter& target) const
{
    // Full-page mode after the layout: setting a layout turns it off again, and the pages
    // are laid out from the paper's corner, margins included.
    target.setPageLayout(layout_);
    target.setFullPage(true);
    target.setDocName(title_);
    QPainter painter;
    if (!painter.begin(&target))
        return false;
    const qreal pixelsPerMm = target.resolution() / 25.4;
    for (int index = 0; index < pageCount(); ++index) {
        // begin() has already opened the first page, so a new one is started only between pages.
        if (index > 0)
            target.newPage();
        paintPage(painter, index, pixelsPerMm);
    }
    return painter.end();
}

bool ListReport::print(QWidget* owner, bool* cancelled)
{
    QPrinter& target = printer();
    if (cancelled)
        *cancelled = false;
    // A chosen file holds for this run only; the next print asks again unless setPdfFile has fixed
    // the name.
    if (target.outputFormat() == QPrinter::PdfFormat && !fixedPdfFile_) {
        const QString file = choosePdfFile(owner, title_);
        if (file.isEmpty()) {
            if (cancelled)
                *cancelled = true;
            return false;
        }
        target.setOutputFileName(file);
    }
    return print(target);
}

void ListReport::setPdfFile(const QString& file)
{
    printer().setOutputFormat(QPrinter::PdfFormat);
    printer().setOutputFileName(file);
    fixedPdfFile_ = !file.isEmpty();
}

// Created on first use and kept, so installed printers are looked up once in the report's life.
QPrinter& ListReport::printer()
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            printer_->setOutputFormat(QPrinter::PdfFormat); // its file is asked for at each print
    }
    return *printer_;
}

} // namespace report
