// Banded list reports: a title, page header, column header, detail, summary and page
// footer band of labels and data texts, laid out on pages before the first one is shown
// (so every page knows the page count), painted with QPainter on a preview or a printer.
#pragma once

#include <QFont>
#include <QObject>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;

namespace report {

enum class BandKind { PageHeader, Title, ColumnHeader, Detail, Summary, PageFooter };

enum class ElementKind {
    Label,      // fixed text
    Field,      // the current row's text of the field named by text
    PageNumber, // text with "%1" for the page number and "%2" for the page count
};

struct Element {
    ElementKind kind = ElementKind::Label;
    QString text;
    QRectF rect; // millimetres, relative to the band's top left corner
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont font;
    bool frame = false; // a box around the element; framed detail texts give ruled rows
};

struct Band {
    qreal height = 0; // millimetres; a band of no height is left out
    std::vector<Element> elements;
};

// The rows a report lists, by row index and field name.
class Rows {
public:
    virtual ~Rows() = default;
    virtual int count() const = 0;
    virtual QString text(int row, const QString& field) const = 0;
};

// Rows held as text, for reports over computed lists.
class TableRows : public Rows {
public:
    TableRows(QStringList fields, std::vector<QStringList> rows);
    int count() const override { return int(rows_.size()); }
    QString text(int row, const QString& field) const override;

private:
    QStringList fields_;
    std::vector<QStringList> rows_;
};

// One laid-out text of a page, in millimetres from the paper's top left corner.
struct PageItem {
    QRectF rect;
    QString text;
    QFont font;
    Qt::Alignment alignment;
    bool frame;
};
using Page = std::vector<PageItem>;

class ListReport : public QObject {
    Q_OBJECT
public:
    explicit ListReport(QObject* parent = nullptr);
    ~ListReport() override;

    // The print job's name and the name of its PDF when no printer is installed.
    QString title() const { return title_; }
    void setTitle(const QString& title);
    // Paper and margins; A4 portrait with 10 mm margins unless set.
    QPageLayout pageLayout() const { return layout_; }
    void setPageLayout(const QPageLayout& layout);
    Band& band(BandKind kind);
    const Band& band(BandKind kind) const;
    // The listed rows; not owned, read when the report is prepared.
    void setRows(const Rows* rows);
    // Empty detail rows are added until the last page holds that many rows (or is full).
    void setMinimumDetailRows(int rows);
    // Adds a column: a framed caption in the column header, a framed field text in the
    // detail band, to the right of the columns added before.
    void addColumn(const QString& caption, const QString& field, qreal width, Qt::Alignment alignment = Qt::AlignLeft);

    // Lays out every page; done again after a change when pages are next asked for.
    void prepare();
    int pageCount() const;
    const Page& page(int index) const;
    QSizeF paperSize() const; // millimetres

    // Paints page index (from 0) with the painter's origin at the paper's top left corner.
    void paintPage(QPainter& painter, int index, qreal pixelsPerMm) const;
    // The report's own print run on its printer; false when the printer cannot start. On the
    // PDF writer (no printer installed) the user chooses the file each time, the report's title
    // proposed; cancelled tells a declined choice from a failure.
    bool print(QWidget* owner, bool* cancelled = nullptr);
    bool print(QPrinter& printer) const;
    // The printer the report prints on: the system's default, or the PDF writer when the
    // machine has no printer.
    QPrinter& printer();
    // A fixed PDF file to print to, asked for no more (tests); empty asks again.
    void setPdfFile(const QString& file);

private:
    struct Layout;
    void ensurePrepared() const;

    QString title_;
    QPageLayout layout_;
    std::vector<Band> bands_;
    const Rows* rows_ = nullptr;
    int minimumDetailRows_ = 0;
    qreal nextColumnLeft_ = 0;
    mutable std::vector<Page> pages_;
    mutable bool prepared_ = false;
    std::unique_ptr<QPrinter> printer_;
    bool fixedPdfFile_ = false;
};

} // namespace report
