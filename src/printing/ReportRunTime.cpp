// The report run time: loading, bindings, variables, cell functions, pages and printing.
#include "ReportRunTime.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QWidget>
#include <cmath>
#include <stdexcept>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/GbkCodec.h"
#include "platform/ui/Dialogs.h"
#include "printing/Margin.h"
#include "printing/Preview.h"
#include "printing/PrinterDevMode.h"
#include "printing/REPMESS.h"

using printing::Decimal;

namespace {

const QString Caption = QStringLiteral("提示信息");
const QString BuildError = QStringLiteral("形成报表时发生错误，请检查各项参数与模板设置等是否正确");
const QString NoRecords = QStringLiteral("没有数据记录");
const QString Untitled = QStringLiteral("未命名报表");
using printing::PixelsPerMmX;
using printing::PixelsPerMmY;

// One clock for the whole process, not one per run time: setClock replaces it for every instance.
// While it is empty, now() reads the system time.
std::function<QDateTime()> clockSource;

QDateTime now() { return clockSource ? clockSource() : QDateTime::currentDateTime(); }

// Upper-cases the letters a to z only (names in other scripts stay as they are).
QString upperAscii(QString text)
{
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return text;
}

// Tests a prefix only, ignoring the case of a to z; what follows the name is left to the caller.
// The size test asks for the marker plus the full name, so "SUM(" needs at least five characters,
// and it also keeps text[0] from being read on an empty string.
bool startsWithFunction(const QString& text, const QString& name)
{
    return text.size() > name.size() && text[0] == FunctionMarker && upperAscii(text.mid(1, name.size())) == name;
}

// The opening bracket is part of the name on purpose: without it a SUMPAGE( text would pass as a
// SUM text too.
bool isSumText(const QString& text) { return startsWithFunction(text, QStringLiteral("SUM(")); }
bool isPageSumText(const QString& text) { return startsWithFunction(text, QStringLiteral("SUMPAGE(")); }
// No bracket here, so the forms ending in "/" and "-" match as well; pageNumberText tells them
// apart.
bool isPageNumberText(const QString& text) { return startsWithFunction(text, QStringLiteral("PAGENUM")); }

void warn(const QString& text) { ui::Dialogs::warning(QApplication::activeWindow(), Caption, text); }

// The text between the brackets of one kind, trimmed; empty when they are not there in order.
QString bracketed(const QString& text, QChar open, QChar close)
{
    const qsizetype p = text.indexOf(open), q = text.indexOf(close);
    if (p < 0 || q < 0 || p >= q)
        return {};
    return text.mid(p + 1, q - p - 1).trimmed();
}

// Needed beside bracketed(), which returns an empty string both for missing brackets and for blank
// content. TranslateCellText uses this test to pick the kind of bracket before it looks inside.
bool hasBrackets(const QString& text, QChar open, QChar close)
{
    const qsizetype p = text.indexOf(open), q = text.indexOf(close);
    return p >= 0 && p < q;
}

// One cell starting with "#" is enough. The test works on translated texts, so a "[caption]" cell
// counts only once TranslateCellText has turned it into a "#" reference.
bool isDetailLine(const TReportLine& line)
{
    for (const auto& cell : line.Cells)
        if (cell->Text.startsWith(u'#'))
            return true;
    return false;
}

bool holdsSum(const TReportLine& line)
{
    for (const auto& cell : line.Cells)
        if (isSumText(cell->Text))
            return true;
    return false;
}

int heightOf(const std::vector<std::unique_ptr<TReportLine>>& lines)
{
    int height = 0;
    for (const auto& line : lines)
        height += line->Height();
    return height;
}

// The whole name must match here. On page 2 of 5, "PAGENUM/" gives "第 2/5 页" and "PAGENUM-" gives
// "第 5-2 页", with the count first. A text that merely begins with PAGENUM comes back unchanged.
QString pageNumberText(const QString& text, int page, int count)
{
    const QString name = upperAscii(text.mid(1));
    if (name == QLatin1String("PAGENUM"))
        return QStringLiteral("第 %1 页").arg(page);
    if (name == QLatin1String("PAGENUM/"))
        return QStringLiteral("第 %1/%2 页").arg(page).arg(count);
    if (name == QLatin1String("PAGENUM-"))
        return QStringLiteral("第 %1-%2 页").arg(count).arg(page);
    return text;
}

// A value of a numeric field or a sum, shown by a cell's display format.
QString formatted(const QString& displayFormat, const Decimal& value)
{
    // The capitals are made from the decimal's own text, while the two other forms pass through a
    // double.
    if (displayFormat == QStringLiteral("大写金额"))
        return AmountToChineseCapitals(value.toString());
    if (displayFormat.isEmpty())
        return db::floatToString(value.toDouble());
    return db::formatFloat(displayFormat, value.toDouble());
}

Decimal fieldValue(const db::Field& field)
{
    // Integer fields go through their decimal text because a double holds whole numbers exactly
    // only up to 2^53; the other numeric types are read as floating point.
    switch (field.DataType()) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
        return Decimal::fromText(QString::number(field.AsLargeInt()));
    default:
        return Decimal::fromDouble(field.AsFloat());
    }
}

// Swaps page texts in while a page is written and puts the cells' own texts back afterwards.
class ResolvedTexts {
public:
    void set(TReportCell* cell, const QString& text)
    {
        saved_.push_back({cell, cell->Text, cell->DisplayFormat});
        cell->Text = text;
        // The text set here is already formatted, so the page is written without a display format
        // that could be applied to it again.
        cell->DisplayFormat.clear();
    }
    // Header and footer cells are shared by the pages of a pass. If a footer kept the text of page
    // 1, its SUMPAGE( or PAGENUM marker would be gone and page 2 would repeat the same number.
    // Being a destructor, this also runs when writing a page throws.
    ~ResolvedTexts()
    {
        for (const Saved& s : saved_) {
            s.cell->Text = s.text;
            s.cell->DisplayFormat = s.format;
        }
    }

private:
    struct Saved {
        TReportCell* cell;
        QString text, format;
    };
    std::vector<Saved> saved_;
};

} // namespace

// The lines of one pass: header and footers filled once and shared by every page, the detail
// lines of the page being assembled.
struct TReportRunTime::Pass {
    // False in the counting pass, which fills and lays out lines but writes no page; pageCount is
    // 0 then, and holds the result of that pass when build is true.
    bool build = false;
    int pageCount = 0;
    // longFooter has all the template lines after the detail line and closes the last page.
    // shortFooter leaves out those holding a SUM( cell and closes the pages before it.
    std::vector<std::unique_ptr<TReportLine>> header, shortFooter, longFooter, details;
    // Runs parallel to details, with an empty entry for a blank filler line, so that a record
    // moved to the next page can be taken out of the sums again.
    std::vector<std::vector<std::pair<int, Decimal>>> values; // of each detail line
    const TReportLine* detailTemplate = nullptr;
    db::DataSet* detail = nullptr;
    int recordCount = 0;
    // Sum of the heights in details, kept by hand: whoever adds or removes a detail line must
    // change this too, or fits() decides on a wrong height.
    int detailHeight = 0;

    int height(const std::vector<std::unique_ptr<TReportLine>>& footer, int extra = 0) const
    {
        return heightOf(header) + detailHeight + extra + heightOf(footer);
    }
    // The pointers stay owned by the vectors of the pass and are good only until details is
    // cleared at the end of finishPage.
    std::vector<TReportLine*> page(bool last) const
    {
        std::vector<TReportLine*> lines;
        for (const auto* part : {&header, &details, last ? &longFooter : &shortFooter})
            for (const auto& line : *part)
                lines.push_back(line.get());
        return lines;
    }
};

TReportRunTime::TReportRunTime(QObject* owner) : QObject(owner), notice_(std::make_unique<TREPmessform>())
{
    Header.scale = 100;
}

TReportRunTime::~TReportRunTime()
{
    // The preview form was built with a pointer to this object, so it goes first, while the
    // members it may use still exist.
    preview_.reset();
    unbind();
}

void TReportRunTime::setClock(std::function<QDateTime()> clock) { clockSource = std::move(clock); }

// ---------------------------------------------------------------- loading

void TReportRunTime::SetReportFile(const QString& name)
{
    reportFile_ = name;
    // Setting a name loads the file at once. An empty name only clears the path and leaves the
    // template already held in place.
    if (!name.isEmpty())
        LoadReportFile();
}

// Fails in two ways: a file that cannot be opened throws db::Error, while content that is not a
// valid template shows a warning and returns false.
bool TReportRunTime::LoadReportFile()
{
    QFile file(reportFile_);
    if (!file.open(QIODevice::ReadOnly)) {
        dropTemplate();
        throw db::Error(0, QStringLiteral("不能打开文件 %1: %2").arg(reportFile_, file.errorString()));
    }
    return readTemplate(file.readAll(), printing::TemplateReader::RunTimeFile);
}

bool TReportRunTime::LoadFromStream(QIODevice& stream, qint64 position)
{
    // Without a path, EditPageSetup cannot write the changes of a template read from a stream into
    // a file loaded earlier.
    reportFile_.clear();
    if (!stream.seek(position)) {
        dropTemplate();
        throw db::Error(0, QStringLiteral("报表读取错误: %1").arg(stream.errorString()));
    }
    return readTemplate(stream.readAll(), printing::TemplateReader::RunTimeStream);
}

// After a failed load the template held before is dropped too: it must never be printed in
// place of the one asked for.
void TReportRunTime::dropTemplate()
{
    TemplateLines.clear();
    templateBytes_.clear();
    loaded_ = false;
}

bool TReportRunTime::readTemplate(const QByteArray& bytes, printing::TemplateReader reader)
{
    printing::Template loaded;
    try {
        loaded = printing::readTemplate(bytes, nullptr);
    } catch (const printing::TemplateFormatError&) {
        dropTemplate();
        warn(printing::refusalMessage(reader));
        return false;
    }
    TemplateLines = std::move(loaded.lines);
    Header = loaded.header;
    Trailer = loaded.trailer;
    WorkingPageWidth = Header.pageWidth;
    WorkingPageHeight = Header.pageHeight;
    // The bytes are kept as read, before captions are translated, because the page set-up edits
    // the template from them and not from TemplateLines.
    templateBytes_ = bytes;
    loaded_ = true;
    updateLines();
    // Captions are resolved once, at load time, so PrintFields must be filled before a template is
    // loaded; entries added later have no effect on the cells until the next load.
    for (const auto& line : TemplateLines)
        for (const auto& cell : line->Cells)
            cell->Text = TranslateCellText(cell->Text);
    return true;
}

void TReportRunTime::updateLines()
{
    std::vector<TReportLine*> lines;
    for (const auto& line : TemplateLines)
        lines.push_back(line.get());
    layOut(lines);
}

// The order matters: cells that own merged cells settle their minimum height first, then the lines
// take their heights, and only then are the tops added up. With topPx 50 and lines of 30 and 20,
// the tops are 50 and 80. CalcRect comes after LineTop is set.
void TReportRunTime::layOut(const std::vector<TReportLine*>& lines) const
{
    for (TReportLine* line : lines)
        for (const auto& cell : line->Cells)
            if (!cell->SlaveCells.empty())
                cell->CalcMinHeight();
    for (TReportLine* line : lines)
        line->UpdateHeightAndLefts();
    int top = Header.topPx;
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i]->LineIndex = int(i);
        lines[i]->LineTop = top;
        lines[i]->CalcRect();
        top += lines[i]->Height();
    }
}

// ---------------------------------------------------------------- translation and bindings

QString TReportRunTime::TranslateCellText(const QString& text) const
{
    // Looks up a caption among the entries flagged for the wanted side; the first match wins when
    // a caption occurs twice. A master field becomes "@set.field", a detail field "#set.field".
    const auto field = [this](const QString& caption, bool master) -> QString {
        if (caption.isEmpty())
            return {};
        for (const TPrintFields& entry : PrintFields)
            if (entry.Caption == caption && (master ? entry.MasterField : entry.DetailField))
                return QString(master ? u'@' : u'#') + entry.DataSetName + u'.' + entry.FieldName;
        return {};
    };
    // The first kind of bracket found decides, in the order braces, square, angle. If its caption
    // is unknown the text stays as it is, and the other kinds are not tried.
    if (hasBrackets(text, u'{', u'}')) {
        const QString result = field(bracketed(text, u'{', u'}'), true);
        return result.isEmpty() ? text : result;
    }
    if (hasBrackets(text, u'[', u']')) {
        const QString result = field(bracketed(text, u'[', u']'), false);
        return result.isEmpty() ? text : result;
    }
    // No lookup is made for a function name: "<DATE>" simply becomes the marker followed by DATE,
    // and EvaluateFunction settles later whether the name means anything.
    if (hasBrackets(text, u'<', u'>')) {
        const QString name = bracketed(text, u'<', u'>');
        return name.isEmpty() ? text : FunctionMarker + name;
    }
    return text;
}

// Blanks and tabs are dropped and a to z upper-cased, since bindings are stored under upper-cased
// names: "#my set.price" gives "MYSET". A text that is no reference gives an empty name.
QString TReportRunTime::ReferenceDataSetName(const QString& reference)
{
    if (!reference.startsWith(u'@') && !reference.startsWith(u'#'))
        return {};
    QString name;
    for (qsizetype i = 1; i < reference.size() && reference[i] != u'.'; ++i)
        if (reference[i] != u' ' && reference[i] != u'\t')
            name += reference[i];
    return upperAscii(name);
}

// Drops further dots along with blanks and tabs, so "#A.b.c" gives "bc". Unlike the data set name,
// the field name keeps its case.
QString TReportRunTime::ReferenceFieldName(const QString& reference)
{
    const qsizetype dot = reference.indexOf(u'.');
    if (dot < 0)
        return {};
    QString name;
    for (qsizetype i = dot + 1; i < reference.size(); ++i)
        if (reference[i] != u' ' && reference[i] != u'\t' && reference[i] != u'.')
            name += reference[i];
    return name;
}

db::DataSet* TReportRunTime::FindDataSet(const QString& name) const
{
    // Searched from the newest binding back, so a later SETDATASET line for the same name takes
    // precedence over an earlier one. The comparison is exact; callers pass an upper-cased name.
    for (auto it = dataSets_.rbegin(); it != dataSets_.rend(); ++it)
        if (it->Name == name && it->DataSet)
            return it->DataSet;
    return nullptr;
}

db::DataSet* TReportRunTime::DataSetOfReference(const QString& reference) const
{
    return FindDataSet(ReferenceDataSetName(reference));
}

db::Field* TReportRunTime::FindBoundField(const QString& reference) const
{
    db::DataSet* dataSet = DataSetOfReference(reference);
    // A reference to an unbound name falls back to the default data set; only when that is missing
    // too, or has no such field, is the result null.
    if (!dataSet)
        dataSet = DefaultDataSet;
    return dataSet ? dataSet->FindField(ReferenceFieldName(reference)) : nullptr;
}

// "Window.Component": a component of an open window found by the window's object name;
// a bare name: a component of the run time's owner.
QObject* TReportRunTime::findComponent(const QString& path) const
{
    const qsizetype dot = path.indexOf(u'.');
    if (dot < 0)
        return parent() ? parent()->findChild<QObject*>(path) : nullptr;
    const QString windowName = path.left(dot);
    const QString component = path.mid(dot + 1, 255);
    // The search goes on past a window with the right name but without the component, so several
    // open windows may share one object name.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == windowName)
            if (QObject* found = window->findChild<QObject*>(component))
                return found;
    return nullptr;
}

void TReportRunTime::RunScriptLine(bool disableControls, bool bind, const QString& line)
{
    // A missing comma or closing bracket gives -1 and fails the order test as well. The parts are
    // not trimmed, and the second one ends at the first ")". "SETDATASET(main,Form1.Query1)" binds
    // Query1 of Form1 under the name MAIN.
    const qsizetype open = line.indexOf(u'('), comma = line.indexOf(u','), close = line.indexOf(u')');
    if (open < 0 || comma < open || close < comma)
        return;
    const QString command = upperAscii(line.left(open));
    const QString first = line.mid(open + 1, comma - open - 1);
    const QString second = line.mid(comma + 1, close - comma - 1);
    try {
        if (command == QLatin1String("SETDATASET")) {
            auto* dataSet = qobject_cast<db::DataSet*>(findComponent(second));
            if (!dataSet)
                return;
            // With bind off, a line only enables the data set's controls again; it neither opens
            // nor registers the set, and SETVARVALUE lines do nothing.
            if (!bind) {
                dataSet->EnableControls();
                return;
            }
            if (disableControls)
                dataSet->DisableControls();
            if (!dataSet->Active())
                dataSet->Open();
            // Registered last, so a data set whose opening throws is not left among the bindings.
            dataSets_.push_back({dataSet, upperAscii(first)});
        } else if (command == QLatin1String("SETVARVALUE") && bind) {
            SetVarValue(first, second);
        }
    } catch (const std::exception&) {
        // A line that cannot be run binds nothing; the cells naming it print empty.
    }
}

void TReportRunTime::SetSetData(const QStringList& lines)
{
    setData_ = lines;
    // Bindings made before are not cleared; the new ones are added behind them and win when names
    // are equal. The lines are kept because unbind() drops the bindings after a run and
    // bindIfEmpty() must make them again.
    for (const QString& line : setData_)
        RunScriptLine(false, true, line);
}

void TReportRunTime::bindIfEmpty()
{
    if (!dataSets_.empty())
        return;
    // SETVARVALUE lines run again too, so a variable named in the script returns to its script
    // value even if SetVarValue has changed it since.
    for (const QString& line : setData_)
        RunScriptLine(false, true, line);
}

// Forgets the bindings only: the data sets stay open, and the variables keep their values.
void TReportRunTime::unbind() { dataSets_.clear(); }

void TReportRunTime::SetVarValue(const QString& name, const QString& value)
{
    const QString key = upperAscii(name);
    for (TVarTableItem& item : variables_)
        if (item.Name == key) {
            item.Value = value;
            return;
        }
    variables_.push_back({key, value});
}

// The pointer leads into variables_, so it must be used before the next SetVarValue, which may
// move the items.
const QString* TReportRunTime::FindVariable(const QString& name) const
{
    const QString key = upperAscii(name);
    for (const TVarTableItem& item : variables_)
        if (item.Name == key)
            return &item.Value;
    return nullptr;
}

// ---------------------------------------------------------------- cell functions

QString TReportRunTime::EvaluateFunction(const QString& text) const
{
    const QString name = text.mid(1);
    // The running number depends on the record, which is not known here; fillLine puts it in
    // afterwards for detail lines.
    if (name == QStringLiteral("序号"))
        return {};
    const QString key = upperAscii(name);
    QString result;
    const QDateTime time = now();
    if (key == QLatin1String("DATE"))
        result = time.toString(QStringLiteral("yyyy-MM-dd"));
    else if (key == QLatin1String("TIME"))
        result = time.toString(QStringLiteral("HH:mm:ss"));
    else if (key == QLatin1String("DATETIME"))
        result = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Looked up after the built-in names, so a variable called DATE replaces the current date. A
    // name that is neither built in nor a variable gives an empty text.
    if (const QString* value = FindVariable(key))
        result = *value;
    return result;
}

QString TReportRunTime::EvaluateSum(const QString& displayFormat, const QString& text)
{
    return sumText(displayFormat, text, false);
}

QString TReportRunTime::EvaluatePageSum(const QString& displayFormat, const QString& text)
{
    return sumText(displayFormat, text, true);
}

// Operands joined by "+" or "-", left to right, each the number of a detail-line cell.
QString TReportRunTime::sumText(const QString& displayFormat, const QString& text, bool page)
{
    const QString name = page ? QStringLiteral("Sumpage()") : QStringLiteral("SumAll()");
    // A failed total prints "0" and a failed page sum prints nothing, the same texts that a sum of
    // zero gives below.
    const QString failed = page ? QString() : QStringLiteral("0");
    const qsizetype open = text.indexOf(u'('), close = text.indexOf(u')');
    if (open < 0 || close < open) {
        warn(QStringLiteral("统计时发生错误，请检查") + FunctionMarker + name + QStringLiteral("设置是否正确"));
        return failed;
    }
    const QString expression = text.mid(open + 1, close - open - 1);
    const auto& sums = page ? PageSums : TotalSums;
    Decimal total;
    qsizetype at = 0;
    bool negative = false;
    while (true) {
        // For "1+2-3" the passes cut out "1", "2" and "3"; the sign found after an operand applies
        // to the next one, giving sum 1 plus sum 2 minus sum 3.
        qsizetype end = at;
        while (end < expression.size() && expression[end] != u'+' && expression[end] != u'-')
            ++end;
        const QString operand = expression.mid(at, end - at);
        // An empty operand is an error, which rules out a leading "-" and a trailing "+"; so is a
        // blank or any other character that is not a digit.
        bool ok = !operand.isEmpty();
        for (const QChar c : operand)
            ok = ok && c >= u'0' && c <= u'9';
        if (!ok) {
            warn(QStringLiteral("统计时发生错误，请检查") + FunctionMarker + name + QStringLiteral("设置是否正确"));
            return failed;
        }
        // Long operands are cut to a fixed number before conversion, so they cannot overflow.
        // Positions count from 1 in the template and from 0 in the array; one outside 1 to
        // SumPositions adds nothing, and a zero also warns.
        const long long n = operand.size() > 6 ? 1000000 : operand.toLongLong();
        if (n == 0)
            warn(QStringLiteral("模板中") + FunctionMarker + name + QStringLiteral("括号内参数不应为零"));
        const Decimal value = n >= 1 && n <= SumPositions ? sums[size_t(n - 1)] : Decimal();
        total = negative ? total - value : total + value;
        if (end >= expression.size())
            break;
        negative = expression[end] == u'-';
        at = end + 1;
    }
    // A zero total skips the display format, so a format with decimals still yields a plain "0",
    // or an empty text for a page sum.
    if (total.isZero())
        return page ? QString() : QStringLiteral("0");
    return formatted(displayFormat, total);
}

// ---------------------------------------------------------------- filling cells

QString TReportRunTime::fieldText(db::Field* field, TReportCell* pageCell) const
{
    if (!field)
        return {};
    // A picture field, or a blob that holds a picture (a print row's photo).
    if (field->DataType() == db::FieldType::Graphic ||
        (field->DataType() == db::FieldType::Blob && !QImage::fromData(field->AsBytes()).isNull())) {
        // The picture goes straight into the page cell and the text stays empty. A null field
        // leaves the cell with the picture it copied from the template.
        if (!field->IsNull()) {
            pageCell->Picture = QImage::fromData(field->AsBytes());
            pageCell->PictureImage.clear();
            pageCell->HasPicture = pageCell->Picture.isNull() ? 0 : 1;
        }
        return {};
    }
    if (!field->IsNumeric())
        return field->AsString();
    // Reads the format from the page cell, so fillCell must have copied it before calling this.
    // Without one, the field's own display text is used.
    if (pageCell->DisplayFormat.isEmpty())
        return field->DisplayText();
    // A null with a display format prints blank, not as a formatted zero.
    if (field->IsNull())
        return {};
    return formatted(pageCell->DisplayFormat, fieldValue(*field));
}

void TReportRunTime::fillCell(bool empty, TReportCell* pageCell, db::DataSet* detail, const TReportCell* templateCell)
{
    TReportCell& c = *pageCell;
    const TReportCell& t = *templateCell;
    // Layout, format and picture are copied before the text is worked out, because fieldText reads
    // DisplayFormat and may replace the picture.
    c.TextMargin = t.TextMargin;
    c.IndexInLine = t.IndexInLine;
    c.Left = t.Left;
    c.Width = t.Width;
    c.MinHeight = t.MinHeight;
    c.LeftBorder = t.LeftBorder;
    c.LeftBorderWidth = t.LeftBorderWidth;
    c.TopBorder = t.TopBorder;
    c.TopBorderWidth = t.TopBorderWidth;
    c.RightBorder = t.RightBorder;
    c.RightBorderWidth = t.RightBorderWidth;
    c.BottomBorder = t.BottomBorder;
    c.BottomBorderWidth = t.BottomBorderWidth;
    c.DiagonalLines = t.DiagonalLines;
    c.TextColor = t.TextColor;
    c.BackColor = t.BackColor;
    c.HorzAlign = t.HorzAlign;
    c.VertAlign = t.VertAlign;
    c.DisplayFormat = t.DisplayFormat;
    c.HasPicture = t.HasPicture;
    c.Picture = t.Picture;
    c.PictureImage = t.PictureImage;
    c.CellRect = {};
    c.TextRect = {};
    // A blank filler line keeps borders, colours and the template's picture but gets no text.
    if (!empty) {
        const QString& text = t.Text;
        QString value;
        if (text.startsWith(u'@'))
            value = fieldText(FindBoundField(text), pageCell);
        else if (text.startsWith(u'#'))
            value = detail ? fieldText(detail->FindField(ReferenceFieldName(text)), pageCell) : QString();
        else if (isPageNumberText(text) || isSumText(text) || isPageSumText(text))
            value = text;
        else if (text.startsWith(FunctionMarker))
            value = EvaluateFunction(text);
        else
            value = text;
        c.Text = db::gbk::truncate(value, MaxCellTextBytes);
    }
    c.Font = t.Font;
    // mergeTable_ maps a template cell that owns merged cells to its latest page copy. A slave
    // joins that copy; when no copy exists yet, the slave's own copy takes the place, and later
    // slaves join it.
    if (t.OwnerCell) {
        if (auto found = mergeTable_.find(t.OwnerCell); found != mergeTable_.end())
            found->second->AddSlave(pageCell);
        else
            mergeTable_[t.OwnerCell] = pageCell;
    }
    // Each filled copy of an owner overwrites the entry, so slaves filled after it attach to the
    // copy of their own record and not to that of the record before.
    if (!t.SlaveCells.empty())
        mergeTable_[templateCell] = pageCell;
    // Comes last because the height can only be worked out once text, font, margins and merging
    // are in place.
    c.CalcMinHeight();
}

// Only a detail line shows the running number; elsewhere "序号" prints nothing.
std::unique_ptr<TReportLine> TReportRunTime::fillLine(const TReportLine& templateLine, db::DataSet* detail, bool empty,
                                                      bool numbered)
{
    auto line = std::make_unique<TReportLine>();
    line->LineMinHeight = templateLine.LineMinHeight;
    line->DraggedHeight = templateLine.DraggedHeight;
    for (const auto& templateCell : templateLine.Cells) {
        line->Cells.push_back(std::make_unique<TReportCell>());
        TReportCell* cell = line->Cells.back().get();
        cell->SetLine(line.get());
        fillCell(empty, cell, detail, templateCell.get());
        // The running number replaces the empty text that EvaluateFunction gave. It must be set
        // before the line's height is updated below.
        if (numbered && !empty && templateCell->Text == QString(FunctionMarker) + QStringLiteral("序号"))
            cell->Text = QString::number(RunningNumber);
    }
    line->UpdateHeightAndLefts();
    return line;
}

// The numeric, non-null detail values of the current record by cell position (0-based).
std::vector<std::pair<int, Decimal>> TReportRunTime::detailValues(const TReportLine& templateLine, db::DataSet* detail) const
{
    std::vector<std::pair<int, Decimal>> values;
    if (!detail)
        return values;
    // Cells at or beyond SumPositions are left out here because addSums indexes the sum arrays
    // without a check of its own.
    for (int i = 0; i < templateLine.cellCount() && i < SumPositions; ++i) {
        const QString& text = templateLine.cell(i)->Text;
        if (!text.startsWith(u'#'))
            continue;
        const db::Field* field = detail->FindField(ReferenceFieldName(text));
        // A null is skipped and thereby counts as zero in the sums.
        if (field && field->IsNumeric() && !field->IsNull())
            values.emplace_back(i, fieldValue(*field));
    }
    return values;
}

// With add false the same values are subtracted, which lets Paginate take a record off one page
// and count it on the next.
void TReportRunTime::addSums(const std::vector<std::pair<int, Decimal>>& values, bool add)
{
    for (const auto& [position, value] : values) {
        Decimal& page = PageSums[size_t(position)];
        Decimal& total = TotalSums[size_t(position)];
        page = add ? page + value : page - value;
        total = add ? total + value : total - value;
    }
}

// ---------------------------------------------------------------- pages

bool TReportRunTime::fits(const Pass& pass, const std::vector<std::unique_ptr<TReportLine>>& footer, int extra) const
{
    // A page filled exactly still fits. Top margin 50, header 100, details 600, a new line of 30,
    // footer 80 and bottom margin 50 make 910, which a page height of 910 accepts.
    return Header.topPx + pass.height(footer, extra) + Header.bottomPx <= WorkingPageHeight;
}

// Splits the report into pages and returns their number. It is run twice, once to count and once
// with that count to write, so both runs must break pages alike: a step that changes heights must
// not depend on build.
int TReportRunTime::Paginate(bool build, int pageCount)
{
    ClearPageStreams();
    PageSums = {};
    TotalSums = {};
    LinesOnPage = 0;
    PageNumber = 1;
    mergeTable_.clear();
    Pass pass;
    pass.build = build;
    pass.pageCount = pageCount;
    size_t i = 0;
    for (; i < TemplateLines.size(); ++i) {
        const TReportLine& line = *TemplateLines[i];
        // The first detail line splits the template: lines before it are the header, lines after
        // it the footer. A later line with "#" cells is filled once as a footer and not repeated
        // per record.
        if (isDetailLine(line)) {
            pass.detailTemplate = &line;
            for (const auto& cell : line.Cells)
                if (cell->Text.startsWith(u'#')) {
                    // The first "#" cell alone chooses the data set the records come from,
                    // whatever sets the other cells name.
                    pass.detail = DataSetOfReference(cell->Text);
                    break;
                }
            if (!pass.detail)
                pass.detail = DefaultDataSet;
            if (pass.detail) {
                pass.recordCount = pass.detail->RecordCount();
                pass.detail->First();
            }
            break;
        }
        pass.header.push_back(fillLine(line, nullptr, false));
    }
    // Without a detail line the whole template has gone into the header, and it makes one single
    // page.
    if (!pass.detailTemplate) {
        finishPage(pass, true);
    } else {
        // Filled while the data set stands on its first record, so a "#" cell in a footer shows
        // that record's value on the pages it appears on.
        for (size_t f = i + 1; f < TemplateLines.size(); ++f)
            pass.longFooter.push_back(fillLine(*TemplateLines[f], pass.detail, false));
        for (size_t f = i + 1; f < TemplateLines.size(); ++f)
            if (!holdsSum(*TemplateLines[f]))
                pass.shortFooter.push_back(fillLine(*TemplateLines[f], pass.detail, false));
        if (pass.detail && pass.recordCount > 0)
            pass.detail->First();
        // One line per record: the walk is counted, so it ends with the records whatever the
        // data set's end flag says.
        for (int record = 0; record < pass.recordCount; ++record) {
            RunningNumber = record + 1;
            // The line is filled before the room is tested, since its height depends on the
            // record's text.
            std::unique_ptr<TReportLine> line = fillLine(*pass.detailTemplate, pass.detail, false, true);
            std::vector<std::pair<int, Decimal>> values = detailValues(*pass.detailTemplate, pass.detail);
            // A line taller than a page goes alone on its page (clipped there), never lost.
            if (!pass.details.empty() && !fits(pass, pass.shortFooter, line->Height()))
                finishPage(pass, false);
            // Only now is the record counted: finishPage has just written the old page and zeroed
            // the page sums and the height, so adding earlier would credit the record to the wrong
            // page.
            pass.detailHeight += line->Height();
            addSums(values, true);
            pass.details.push_back(std::move(line));
            pass.values.push_back(std::move(values));
            pass.detail->Next();
        }
        // With no records, AddSpace still gives one page of blank lines. Otherwise no page is
        // made, the counting pass warns, and the returned 0 keeps callers from starting the
        // writing pass.
        if (pass.details.empty()) {
            if (AddSpace)
                fillWithEmptyLines(pass);
            if (pass.details.empty()) {
                if (!build)
                    warn(NoRecords);
            } else {
                finishPage(pass, true);
            }
        } else {
            // A single record is left where it is, since moving it would leave a page without
            // records behind. With three records, the first two close with the short footer and
            // the third opens the last page.
            if (!fits(pass, pass.longFooter) && pass.details.size() > 1) {
                // The last record fits, the long footer then does not: that record opens the
                // page that carries the long footer.
                std::unique_ptr<TReportLine> last = std::move(pass.details.back());
                std::vector<std::pair<int, Decimal>> values = std::move(pass.values.back());
                pass.details.pop_back();
                pass.values.pop_back();
                pass.detailHeight -= last->Height();
                // Taken out before the page is finished, so its SUMPAGE( and SUM( texts leave out
                // the record that moves on. Height and sums are added again afterwards because
                // finishPage resets the page's own figures.
                addSums(values, false);
                finishPage(pass, false);
                pass.detailHeight += last->Height();
                addSums(values, true);
                pass.details.push_back(std::move(last));
                pass.values.push_back(std::move(values));
            }
            if (AddSpace)
                fillWithEmptyLines(pass);
            finishPage(pass, true);
        }
    }
    // PageNumber starts at 1 and goes up after each finished page, so it stands one past the last
    // page here.
    const int pages = PageNumber - 1;
    PageLines.clear();
    pass.details.clear();
    // The table points to cells owned by the pass, which are destroyed on return.
    mergeTable_.clear();
    return pages;
}

// Empty copies of the detail line while the page with the long footer still has room (and
// never more than a page of the tallest height the format allows could hold).
void TReportRunTime::fillWithEmptyLines(Pass& pass)
{
    constexpr size_t MostEmptyLines = 65535;
    while (pass.details.size() < MostEmptyLines) {
        std::unique_ptr<TReportLine> line = fillLine(*pass.detailTemplate, pass.detail, true);
        // A line without height would never use up the page, so it ends the filling at once.
        if (line->Height() <= 0 || !fits(pass, pass.longFooter, line->Height()))
            return;
        pass.detailHeight += line->Height();
        pass.details.push_back(std::move(line));
        pass.values.emplace_back();
    }
}

// Text is resolved during the write, so PageNumber and PageSums may change only after it, and
// details, to which the page's lines point, are freed after it. TotalSums is kept and runs on over
// the pages.
void TReportRunTime::finishPage(Pass& pass, bool last)
{
    LinesOnPage = int(pass.header.size() + pass.details.size());
    const std::vector<TReportLine*> lines = pass.page(last);
    layOut(lines);
    if (pass.build)
        writePage(lines, pass.pageCount);
    pass.details.clear();
    pass.values.clear();
    pass.detailHeight = 0;
    PageSums = {};
    ++PageNumber;
}

// Called when a page is complete, so PageSums covers just its records and TotalSums those up to
// here. A SUM( cell in the header therefore shows a running total on each page.
QString TReportRunTime::pageText(const TReportCell& cell, int pageCount)
{
    const QString& text = cell.Text;
    if (isPageNumberText(text))
        return pageNumberText(text, PageNumber, pageCount);
    if (isPageSumText(text))
        return EvaluatePageSum(cell.DisplayFormat, text);
    if (isSumText(text)) {
        const QString sum = EvaluateSum(cell.DisplayFormat, text);
        return sum.isEmpty() ? QStringLiteral("0") : sum;
    }
    return text;
}

void TReportRunTime::writePage(const std::vector<TReportLine*>& lines, int pageCount)
{
    {
        ResolvedTexts resolved;
        for (TReportLine* line : lines)
            for (const auto& cell : line->Cells)
                resolved.set(cell.get(), db::gbk::truncate(pageText(*cell, pageCount), MaxCellTextBytes));
        auto stream = std::make_unique<QBuffer>();
        stream->open(QIODevice::ReadWrite);
        printing::TemplateTrailer trailer = Trailer;
        // Counts header and detail lines, which is also the zero-based index of the first footer
        // line: 2 header lines and 10 details make it 12.
        trailer.firstFooterLine = LinesOnPage;
        if (!printing::writeTemplate(*stream, Header, lines, trailer))
            throw std::runtime_error("a page could not be written");
        PageStreams.push_back(std::move(stream));
    }
}

void TReportRunTime::ClearPageStreams() { PageStreams.clear(); }

// Pages count from 1; a number outside the range throws from at() and reaches the caller. A page
// that cannot be read warns and leaves PageLines empty, so nothing is drawn for it.
void TReportRunTime::LoadPageStream(int n)
{
    PageLines.clear();
    printing::Template page;
    try {
        page = printing::readTemplate(PageStreams.at(size_t(n - 1))->data(), nullptr);
    } catch (const printing::TemplateFormatError&) {
        warn(printing::refusalMessage(printing::TemplateReader::RunTimeStream));
        return;
    }
    PageLines = std::move(page.lines);
    std::vector<TReportLine*> lines;
    for (const auto& line : PageLines)
        lines.push_back(line.get());
    layOut(lines);
}

void TReportRunTime::PrintPage(QPainter& painter)
{
    painter.save();
    const QRect device = painter.viewport();
    // Window and viewport together stretch the template's page, measured in its own pixels, over
    // the whole printable area of the device, so cells can be drawn at template coordinates at any
    // resolution.
    painter.setWindow(0, 0, WorkingPageWidth, WorkingPageHeight);
    painter.setViewport(device);
    painter.setClipRect(0, 0, WorkingPageWidth, WorkingPageHeight);
    for (const auto& line : PageLines)
        for (const auto& cell : line->Cells) {
            // A merged cell has no drawing of its own; its owner covers the area.
            if (cell->OwnerCell)
                continue;
            if (!cell->Picture.isNull()) {
                // At the picture's own size, centred across the cell and cut off at its edges.
                const PageRect& r = cell->CellRect;
                const int cellHeight = r.Bottom - r.Top;
                // In a cell 200 wide, a picture 101 wide starts 50 to the right: 99 / 2 + 0.5.
                const int left = r.Left + int(std::lround((cell->Width - cell->Picture.width()) / 2.0 + 0.5));
                // Centring downwards is capped at 3 below the cell's top. In a cell 100 high, a
                // picture 40 high would start at 30 but is held at 3, while one 140 high starts 20
                // above and is clipped.
                const int top = std::min(r.Top + int(std::lround((cellHeight - cell->Picture.height()) / 2.0)), r.Top + 3);
                painter.save();
                painter.setClipRect(r.toQRect(), Qt::IntersectClip);
                painter.drawImage(QPoint(left, top), cell->Picture);
                painter.restore();
            }
            cell->Paint(painter, true);
        }
    painter.restore();
    // Printing uses the page up, so LoadPageStream must be called again before the next PrintPage.
    PageLines.clear();
    mergeTable_.clear();
}

// ---------------------------------------------------------------- printing and preview

void TReportRunTime::buildPages()
{
    // Page texts may name the total number of pages, which is known only after a full run; hence
    // the counting pass before the writing one.
    const int count = Paginate(false, 0);
    if (count > 0)
        Paginate(true, count);
}

void TReportRunTime::showBuildError()
{
    warn(BuildError);
    notice_->close();
    unbind();
}

void TReportRunTime::setUpDevMode() const
{
    printing::DevMode& mode = printing::LockPrinterDevMode();
    mode.PaperSize = Trailer.paperSize;
    mode.Orientation = Trailer.orientation;
    if (Trailer.paperSize == printing::CustomPaperSize) {
        mode.Orientation = 1;
        // Pixels become tenths of a millimetre: at 4 pixels per millimetre, a height of 1188 would
        // give 2970.
        mode.PaperLength = int(std::lround(Header.pageHeight / PixelsPerMmY * 10));
        mode.PaperWidth = int(std::lround(Header.pageWidth / PixelsPerMmX * 10));
    }
    // The size the template keeps (tenths of a millimetre) is the one its pages were made for.
    if (Trailer.paperLength > 0 && Trailer.paperWidth > 0) {
        mode.PaperLength = Trailer.paperLength;
        mode.PaperWidth = Trailer.paperWidth;
    }
}

void TReportRunTime::printPages(QPrinter& printer, int from, int to)
{
    // Clears printing_ on every way out, exceptions included, since AbortPrinting takes a non-null
    // pointer to mean that a job is running.
    struct Running {
        QPrinter*& job;
        ~Running() { job = nullptr; }
    } running{printing_};
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("the print job could not be started");
    printing_ = &printer;
    for (int n = from; n <= to; ++n) {
        LoadPageStream(n);
        PrintPage(painter);
        // A new sheet is asked for only between pages, so no blank one follows the last.
        if (n < to && !printer.newPage())
            throw std::runtime_error("the printer refused a new sheet");
    }
    if (!painter.end())
        throw std::runtime_error("the print job could not be finished");
}

// Returns true only once the job has been handed over completely. A missing template or printer,
// an empty report, a cancelled dialog and a caught exception all give false.
bool TReportRunTime::Print(bool noDialog)
{
    ClearPageStreams();
    RunningNumber = 1;
    if (!loaded_)
        return false; // the load said why
    bindIfEmpty();
    try {
        if (!PrinterInstalled()) {
            warn(QStringLiteral("未安装打印机"));
            unbind();
            return false;
        }
        buildPages();
        if (PageStreams.empty()) {
            // Inside a preview the bindings must survive, because the form can still rebuild its
            // pages from them; Preview drops them itself when it ends.
            if (!InPreview)
                unbind();
            return false;
        }
        setUpDevMode();
        QPrinter& printer = printing::currentPrinter();
        const QString title = ReportTitle.isEmpty() ? Untitled : ReportTitle;
        printer.setDocName(title);
        QWidget* owner = preview_ ? static_cast<QWidget*>(preview_.get()) : QApplication::activeWindow();
        const auto cancelled = [this] {
            if (!InPreview)
                unbind();
            return false;
        };
        int from = 1, to = PageCount();
        if (!noDialog) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(1, to);
            // The print dialog names the PDF file itself: it proposes the report's, and the
            // name the user leaves there is the one used, not asked for again.
            if (printer.outputFormat() == QPrinter::PdfFormat)
                printer.setOutputFileName(printing::proposedPdfFile(title));
            if (!ui::Dialogs::printerSetup(owner, printer))
                return cancelled();
            // The chosen range is held within the report: with 10 pages, a request for 8 to 20
            // prints 8 to 10. An end page of 0 means up to the last.
            if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
                from = std::max(1, printer.fromPage());
                to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
            }
        }
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            // Without the dialog there was no place to name the file, so it is asked for here. An
            // empty name counts as a cancel.
            const QString file = noDialog ? printing::choosePdfFile(owner, title) : printer.outputFileName();
            if (file.isEmpty())
                return cancelled();
            printer.setOutputFileName(file);
        }
        printPages(printer, from, to);
    } catch (const std::exception&) {
        showBuildError();
        return false;
    }
    if (!InPreview)
        unbind();
    return true;
}

// The buffers stay owned by PageStreams and end with ClearPageStreams, so a holder of these
// pointers needs a new list after each rebuild.
std::vector<QBuffer*> TReportRunTime::pagePointers() const
{
    std::vector<QBuffer*> pages;
    for (const auto& stream : PageStreams)
        pages.push_back(stream.get());
    return pages;
}

int TReportRunTime::detailLineIndex() const
{
    for (size_t i = 0; i < TemplateLines.size(); ++i)
        if (isDetailLine(*TemplateLines[i]))
            return int(i);
    // Also the answer when there is no detail line, so 0 does not prove that the first line is
    // one.
    return 0;
}

void TReportRunTime::Preview(bool previewFlag)
{
    ClearPageStreams();
    RunningNumber = 1;
    if (!loaded_)
        return; // the load said why
    bindIfEmpty();
    try {
        if (!PrinterInstalled()) {
            warn(QStringLiteral("未安装打印机"));
            unbind();
            return;
        }
        const int count = Paginate(false, 0);
        notice_->show();
        if (count > 0)
            Paginate(true, count);
        notice_->close();
        if (!PageStreams.empty()) {
            preview_ = std::make_unique<TPreviewForm>(this);
            setUpDevMode();
            preview_->SetEditable(EnableEdit);
            preview_->SetEditTemplateVisible(EditEpt);
            preview_->SetPreviewFlag(previewFlag);
            preview_->setProperty("Tag", detailLineIndex());
            // Tells Print, when started from the form, to keep the bindings.
            InPreview = true;
            // The pages and the form are freed right after this call, so it must not return while
            // the form is still in use.
            preview_->ShowPages(pagePointers());
            ClearPageStreams();
            InPreview = false;
            preview_.reset();
        }
    } catch (const std::exception&) {
        InPreview = false;
        preview_.reset();
        showBuildError();
        return;
    }
    unbind();
}

void TReportRunTime::PreviewEditable()
{
    if (reportFile_.isEmpty() && setData_.isEmpty()) {
        warn(QStringLiteral("ReportFile或SetData属性未填列，不能预览"));
        return;
    }
    Preview(true);
    // Bind is off, so after the preview these lines only enable the controls of the named data
    // sets again.
    for (const QString& line : setData_)
        RunScriptLine(false, false, line);
}

bool TReportRunTime::AbortPrinting()
{
    // With no job running there is nothing to stop, which counts as success.
    if (!printing_)
        return true;
    return printing_->abort();
}

void TReportRunTime::RebuildPreview()
{
    ClearPageStreams();
    RunningNumber = 1;
    try {
        const int count = Paginate(false, 0);
        notice_->show();
        if (count > 0)
            Paginate(true, count);
        notice_->close();
    } catch (const std::exception&) {
        warn(BuildError);
        notice_->close();
    }
    // Also done after a failed build: the old buffers were freed at the top, and the form must not
    // keep pointers to them. The bindings stay, so another attempt can follow.
    if (preview_)
        preview_->SetPages(pagePointers());
}

// The page set-up works on the template as loaded, from a file or a stream alike; the file
// is rewritten only when the dialog changed something and the caller may change templates.
bool TReportRunTime::EditPageSetup()
{
    std::unique_ptr<TMarginForm> form = TMarginForm::CreateForTemplate(preview_.get(), templateBytes_);
    if (form->exec() != QDialog::Accepted)
        return false;
    if (form->Changed) {
        const QByteArray bytes = form->TemplateBytes();
        // Writing comes before the new template is taken over, so when it throws, the one in
        // memory is still the old one.
        if (!reportFile_.isEmpty() && SaveTemplateChanges) {
            QFile file(reportFile_);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
                throw db::Error(0, QStringLiteral("不能写入文件 %1: %2").arg(reportFile_, file.errorString()));
        }
        // Also renews templateBytes_, so the next page set-up starts from the changed template.
        // The reader given here only selects the wording of a refusal.
        readTemplate(bytes, printing::TemplateReader::RunTimeStream);
    }
    RebuildPreview();
    return true;
}
