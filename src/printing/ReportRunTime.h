// TReportRunTime: turns a report template and the data sets of open windows into pages. It
// loads its own copy of a template, rewrites the cell texts that name fields, variables and
// functions, binds data-set names through the windows' component names, repeats the detail
// line once per record with page breaks, totals and page numbers, keeps every finished page
// as a template stream, and prints the pages or shows them in the preview window.
#pragma once

#include <QBuffer>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "printing/Decimal.h"
#include "printing/PrintFields.h"
#include "printing/ReportControl.h"
#include "printing/TemplateStream.h"

class QIODevice;
class QPainter;
class QPrinter;
class TPreviewForm;
class TREPmessform;

// The character that marks a variable or a cell function in a translated cell text.
inline constexpr QChar FunctionMarker = u'`';
// Detail-line cells that are summed (positions 1 to 41).
inline constexpr int SumPositions = 41;

struct TDatasetItem {
    QPointer<db::DataSet> DataSet;
    QString Name; // upper-cased
};

struct TVarTableItem {
    QString Name; // upper-cased
    QString Value;
};

class TReportRunTime : public QObject {
    Q_OBJECT
public:
    explicit TReportRunTime(QObject* owner = nullptr);
    ~TReportRunTime() override;

    // ---- published properties
    QString ReportFile() const { return reportFile_; }
    // A non-empty name loads the file at once.
    void SetReportFile(const QString& name);
    const QStringList& SetData() const { return setData_; }
    // Copies the lines and runs each once.
    void SetSetData(const QStringList& lines);
    // The binding lines, to add to without running them (as the print window does).
    QStringList& SetDataLines() { return setData_; }
    bool EnableEdit = false;
    bool EditEpt = false;
    bool AddSpace = false;
    QObject* PrDBGrid = nullptr;
    // Whether the preview's page set-up may rewrite ReportFile, a template others print too:
    // the caller's right to change templates. Without it a change applies to this print only.
    bool SaveTemplateChanges = false;

    // ---- state the callers set
    TPrintFieldsArray PrintFields;
    QPointer<db::DataSet> DefaultDataSet;
    QString ReportTitle;

    // ---- loading: a template that is refused shows its message, leaves no template loaded
    // (a later print or preview then prints nothing) and answers false
    bool LoadReportFile();
    bool LoadFromStream(QIODevice& stream, qint64 position);
    bool TemplateLoaded() const { return loaded_; }

    // ---- bindings and variables
    void RunScriptLine(bool disableControls, bool bind, const QString& line);
    void SetVarValue(const QString& name, const QString& value);
    // The variable's value, or nullptr when there is none.
    const QString* FindVariable(const QString& name) const;
    QString TranslateCellText(const QString& text) const;
    static QString ReferenceDataSetName(const QString& reference);
    static QString ReferenceFieldName(const QString& reference);
    db::DataSet* FindDataSet(const QString& name) const;
    db::DataSet* DataSetOfReference(const QString& reference) const;
    db::Field* FindBoundField(const QString& reference) const;
    const std::vector<TDatasetItem>& DataSets() const { return dataSets_; }

    // ---- pages
    // One pass over the template and the data; with build set the pages are also written,
    // page numbers resolved against pageCount. Answers the number of pages.
    int Paginate(bool build, int pageCount);
    QString EvaluateFunction(const QString& text) const;
    QString EvaluateSum(const QString& displayFormat, const QString& text);
    QString EvaluatePageSum(const QString& displayFormat, const QString& text);
    void ClearPageStreams();
    int PageCount() const { return int(PageStreams.size()); }
    // Reads page n (from 1) into PageLines, laid out.
    void LoadPageStream(int n);
    // Draws PageLines with the page pixels mapped onto the painter's viewport.
    void PrintPage(QPainter& painter);

    // ---- printing and preview; each binds when the data-set table is empty and empties it
    // afterwards. Print answers true when pages went to the printer.
    bool Print(bool noDialog);
    void Preview(bool previewFlag);
    // A preview of ReportFile bound through SetData, unbound again afterwards.
    void PreviewEditable();
    bool AbortPrinting();
    bool EditPageSetup();
    void RebuildPreview();
    TPreviewForm* PreviewForm() const { return preview_.get(); }
    TREPmessform* ProcessingNotice() const { return notice_.get(); }

    // ---- the loaded template and the pages built
    std::vector<std::unique_ptr<TReportLine>> TemplateLines;
    printing::TemplateHeader Header;
    printing::TemplateTrailer Trailer;
    std::int32_t WorkingPageWidth = 0;
    std::int32_t WorkingPageHeight = 0;
    std::vector<std::unique_ptr<QBuffer>> PageStreams;
    std::vector<std::unique_ptr<TReportLine>> PageLines;
    std::array<printing::Decimal, SumPositions> PageSums{};
    std::array<printing::Decimal, SumPositions> TotalSums{};
    int PageNumber = 0;
    int LinesOnPage = 0;
    int RunningNumber = 1;
    bool InPreview = false;

    // Where "now" comes from for <Date> and <Time> (tests; an empty function is the clock).
    static void setClock(std::function<QDateTime()> clock);

private:
    struct Pass;

    bool readTemplate(const QByteArray& bytes, printing::TemplateReader reader);
    void dropTemplate();
    void updateLines();
    void bindIfEmpty();
    void unbind();
    QObject* findComponent(const QString& path) const;
    void fillCell(bool empty, TReportCell* pageCell, db::DataSet* detail, const TReportCell* templateCell);
    QString fieldText(db::Field* field, TReportCell* pageCell) const;
    std::unique_ptr<TReportLine> fillLine(const TReportLine& templateLine, db::DataSet* detail, bool empty,
                                          bool numbered = false);
    std::vector<std::pair<int, printing::Decimal>> detailValues(const TReportLine& templateLine,
                                                                db::DataSet* detail) const;
    void addSums(const std::vector<std::pair<int, printing::Decimal>>& values, bool add);
    bool fits(const Pass& pass, const std::vector<std::unique_ptr<TReportLine>>& footer, int extra = 0) const;
    void finishPage(Pass& pass, bool last);
    void fillWithEmptyLines(Pass& pass);
    void writePage(const std::vector<TReportLine*>& lines, int pageCount);
    QString pageText(const TReportCell& cell, int pageCount);
    QString sumText(const QString& displayFormat, const QString& text, bool page);
    void layOut(const std::vector<TReportLine*>& lines) const;
    void setUpDevMode() const;
    void printPages(QPrinter& printer, int from, int to);
    void buildPages();
    std::vector<QBuffer*> pagePointers() const;
    int detailLineIndex() const;
    void showBuildError();

    QString reportFile_;
    QStringList setData_;
    QByteArray templateBytes_;
    bool loaded_ = false;
    std::vector<TDatasetItem> dataSets_;
    std::vector<TVarTableItem> variables_;
    std::map<const TReportCell*, TReportCell*> mergeTable_;
    std::unique_ptr<TPreviewForm> preview_;
    std::unique_ptr<TREPmessform> notice_;
    QPrinter* printing_ = nullptr;
};
