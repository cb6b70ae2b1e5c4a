// The import loop: blank rows, the map applied to each row, the write through the target's
// rules in chunks of one transaction each, and the list of what could not be taken.
#include "ImportRun.h"

#include <algorithm>
#include <optional>

#include "framework/data/BatchRun.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/GbkCodec.h"
#include "platform/excel/Sheet.h"
#include "platform/ui/Dialogs.h"
#include "records/imports/ImportValues.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

enum class CellKind { Text, Date, Number };

const QString RuleLine = QString(50, u'-');

QString rowHead(int row) { return u"第%1行 "_s.arg(row + 2); }

// A row without the number it must have; logged, never stored.
struct MissingNumber {};

} // namespace

QString ImportResult::Summary() const
{
    return u"共导入%1条,失败%2条,跳过%3条,空行%4条"_s.arg(Imported).arg(Failed).arg(Skipped).arg(Blank);
}

// One sheet column that fills one column of the target.
struct ImportRun::Binding {
    int column;
    QString title;
    QString target;
    CellKind kind;
    int width; // GBK bytes of a text column; 0 when unbounded
    QString caption;
};

struct ImportRun::State {
    ImportResult result;
    std::vector<Binding> bindings;
    bool stopped = false;
    bool prepared = false;
    Collector* messages = nullptr;
};

// While the run lives, every box a rule or the query would show is kept as the current row's
// reason instead; a question counts as answered No, so a row that asks is refused.
class ImportRun::Collector : public ui::Dialogs {
public:
    Collector() : previous_(ui::Dialogs::install(this)) {}
    ~Collector() override { ui::Dialogs::install(previous_); }

    bool showBox(QWidget*, const QString&, const QString& text, Icon icon) override
    {
        texts_ << text;
        return icon != Icon::Question;
    }
    Reply askYesNoCancel(QWidget*, const QString&, const QString& text) override
    {
        texts_ << text;
        return Reply::Cancel;
    }
    QString chooseFile(FileKind, QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QColor> chooseColour(QWidget*, const QString&, const QColor&) override { return std::nullopt; }
    std::optional<QFont> chooseFont(QWidget*, const QString&, const QFont&) override { return std::nullopt; }
    bool setUpPrinter(QWidget*, const QString&, QPrinter&, PrinterKind) override { return false; }

    QStringList take() { return std::exchange(texts_, {}); }

private:
    ui::Dialogs* previous_;
    QStringList texts_;
};

ImportRun::ImportRun(const ImportKind& kind, const excel::Sheet& sheet, ColumnMap map, ImportTarget target)
    : kind_(kind), sheet_(sheet), map_(std::move(map)), target_(std::move(target))
{
}

// Which sheet column fills which target column: the first sheet column of a title, paired with
// the first map row of that title, both trimmed. A mapped title the sheet lacks or holds
// twice is noted once.
void ImportRun::bindColumns(State& state) const
{
    TZWQuery& query = *target_.Query;
    QStringList seen, found;
    for (int column = 0; column < sheet_.columnCount(); ++column) {
        const QString title = ImportTrimmed(sheet_.title(column));
        const qsizetype earlier = seen.count(title);
        seen << title;
        for (const MapPair& pair : map_.Pairs()) {
            if (ImportTrimmed(pair.SheetTitle) != title)
                continue;
            if (earlier > 0) {
                if (earlier == 1)
                    state.result.Log << u"Excel文件里有多个\u201c%1\u201d列,只导入第一列"_s.arg(title);
            } else if (const db::Field* field = query.FindField(pair.TableColumn)) {
                const CellKind kind = field->DataType() == db::FieldType::Date || field->DataType() == db::FieldType::DateTime
                    ? CellKind::Date
                    : field->IsNumeric() ? CellKind::Number
                                         : CellKind::Text;
                const auto caption = Captions.find(pair.TableColumn);
                state.bindings.push_back({column, title, pair.TableColumn, kind, field->Size(),
                                          caption != Captions.end() ? caption->second : title});
                found << title;
            }
            break;
        }
    }
    for (const MapPair& pair : map_.Pairs()) {
        const QString title = ImportTrimmed(pair.SheetTitle);
        if (!found.contains(title) && !seen.contains(title))
            state.result.Log << u"Excel文件里没有\u201c%1\u201d列,该列没有导入"_s.arg(title);
        found << title;
    }
}

ImportResult ImportRun::Run()
{
    State state;
    Collector messages;
    state.messages = &messages;
    TZWQuery& query = *target_.Query;
    const bool collected = query.CollectMessages;
    query.CollectMessages = true;
    // Many rows a second: each record id carries the run's running number.
    query.NumberRecordIds(true);
    const int rows = sheet_.rowCount();
    int row = 0;
    try {
        if (!query.Active())
            query.OpenQuery();
        bindColumns(state);
        db::Database& database = db::Database::named(query.DatabaseName());
        // Each row has a savepoint of its own, so a refused row leaves its chunk whole; a chunk
        // fails only with the storage, which ends the run with the chunk's rows not counted.
        while (row < rows && !state.stopped) {
            const ImportResult before = state.result;
            try {
                db::Transaction chunk(database);
                prepare(state);
                int next = row;
                do
                    next = runChunk(state, next);
                while (next < rows && !state.stopped && next - row < ImportLimits::RowsPerCommit);
                chunk.commit();
                row = next;
            } catch (const db::Error& error) {
                if (!BatchRun::EndsBatch(database, error))
                    throw;
                state.result = before;
                storageStop(state, row, error);
                // The target may hold rows its transaction no longer has.
                query.CloseQuery();
                break;
            }
        }
        if (!state.stopped && state.result.Stop != ImportStop::Failed)
            state.result.StopRow = rows + 1;
    } catch (const std::exception& error) {
        QStringList reasons = messages.take();
        if (const auto* failure = dynamic_cast<const db::Error*>(&error)) {
            const QString storage = BatchRun::StorageText(*failure);
            reasons << (storage.isEmpty() ? failure->message() : storage);
        }
        state.result.Stop = ImportStop::Failed;
        state.result.StopRow = row + 2;
        state.result.StopText = reasons.join(u"\r\n"_s);
        state.result.Log << rowHead(row) + u"导入过程发生错误,导入到此结束"_s << reasons;
    }
    if (query.State() == db::DataSetState::Insert || query.State() == db::DataSetState::Edit)
        query.CancelRow();
    query.CollectMessages = collected;
    query.CollectedMessages.clear();
    query.NumberRecordIds(false);
    return state.result;
}

// The database refused the chunk that began at the row (a full disk, a read-only, locked or
// damaged database): nothing of it was kept, and the run ends there, saying why once.
void ImportRun::storageStop(State& state, int row, const db::Error& error)
{
    const QString text = BatchRun::StorageText(error);
    state.stopped = true;
    state.result.Stop = ImportStop::Failed;
    state.result.StopRow = row + 2;
    state.result.StopText = text.isEmpty() ? u"数据库操作过程发生错误,数据没有保存"_s : text;
    state.result.Log << rowHead(row) + u"导入过程发生错误,导入到此结束"_s << state.result.StopText;
}

void ImportRun::prepare(State& state)
{
    if (!state.prepared && target_.Prepare)
        target_.Prepare();
    state.prepared = true;
}

// Visits rows from first until the chunk holds its rows, the sheet ends or the run stops;
// returns the next row to visit. A chunk after the first starts on the reopened target.
int ImportRun::runChunk(State& state, int first)
{
    TZWQuery& query = *target_.Query;
    if (first > 0 && query.Active())
        query.CloseQuery();
    if (!query.Active())
        query.OpenQuery();
    int written = 0;
    int row = first;
    while (row < sheet_.rowCount() && !state.stopped && written < ImportLimits::RowsPerReopen) {
        if (visitRow(state, row))
            ++written;
        if (!state.stopped && Progress && !Progress(row + 1, sheet_.rowCount())) {
            state.stopped = true;
            state.result.Stop = ImportStop::Stopped;
            state.result.StopRow = row + 2;
            state.result.StopText = rowHead(row) + u"之后导入被停止"_s;
            state.result.Log << state.result.StopText;
        }
        ++row;
    }
    return row;
}

// One row: blank, skipped, or handed to the target; true when it reached the target.
bool ImportRun::visitRow(State& state, int row)
{
    bool blank = true;
    for (int column = 0; column < sheet_.columnCount() && blank; ++column)
        blank = ImportTrimmed(sheet_.cell(row, column)).isEmpty();
    if (blank) {
        if (++state.result.Blank >= ImportLimits::BlankRowsEndingRun) {
            state.stopped = true;
            state.result.Stop = ImportStop::BlankRows;
            state.result.StopRow = row + 2;
            state.result.StopText =
                rowHead(row) + u"是第%1个空行,导入到此结束"_s.arg(ImportLimits::BlankRowsEndingRun);
            state.result.Log << state.result.StopText;
        }
        return false;
    }
    const std::vector<QString> values = rowValues(state, row);
    if (std::all_of(values.begin(), values.end(), [](const QString& value) { return value.isEmpty(); })) {
        ++state.result.Skipped;
        state.result.Log << rowHead(row) + u"导入的各列都是空的,没有导入"_s;
        return false;
    }
    importRow(state, row, values);
    return true;
}

// The row's mapped cells, trimmed and read for their columns; a cell a column cannot take
// is left empty and noted, a text too long for its column is cut and noted, and so is a
// number longer than a workbook keeps.
std::vector<QString> ImportRun::rowValues(State& state, int row) const
{
    std::vector<QString> values;
    values.reserve(state.bindings.size());
    for (const Binding& binding : state.bindings) {
        QString value = ImportTrimmed(sheet_.cell(row, binding.column));
        const auto note = [&](const QString& text) { state.result.Log << rowHead(row) + text; };
        // The file holds no more than 15 digits of it; stored as text, the number keeps them all.
        if (binding.kind != CellKind::Date && sheet_.roundedNumber(row, binding.column))
            note(u"\u201c%1\u201d列的数字超过15位有效数字,已按15位读入,请在Excel中把该列存为文本"_s.arg(binding.title));
        if (value.isEmpty() || binding.kind == CellKind::Text) {
            if (binding.width > 0 && db::gbk::byteLength(value) > binding.width) {
                note(u"\u201c%1\u201d列超过%2个字节,已截断导入"_s.arg(binding.title).arg(binding.width));
                value = db::gbk::truncate(value, binding.width);
            }
        } else if (binding.kind == CellKind::Date) {
            const std::optional<QString> date = ImportDate(value);
            if (!date)
                note(u"\u201c%1\u201d列的\u201c%2\u201d不是日期,该项没有导入"_s.arg(binding.title, value));
            value = date.value_or(QString());
        } else {
            const std::optional<QString> number = ImportNumber(value);
            if (!number)
                note(u"\u201c%1\u201d列的\u201c%2\u201d不是数字,该项没有导入"_s.arg(binding.title, value));
            value = number.value_or(QString());
        }
        values.push_back(value);
    }
    return values;
}

QString ImportRun::sheetRowText(int row) const
{
    return sheet_.columnCount() > 1 ? ImportTrimmed(sheet_.cell(row, 1)) : QString();
}

void ImportRun::importRow(State& state, int row, const std::vector<QString>& values)
{
    TZWQuery& query = *target_.Query;
    QStringList reasons;
    bool missingNumber = false;
    db::Database& database = db::Database::named(query.DatabaseName());
    try {
        db::Savepoint own(database);
        writeRow(state, values);
        own.release();
        ++state.result.Imported;
        return;
    } catch (const MissingNumber&) {
        missingNumber = true;
    } catch (const db::Abort&) {
    } catch (const db::Error& error) {
        if (BatchRun::EndsBatch(database, error))
            throw;
        reasons << db::userText(error);
    } catch (const std::exception& error) {
        reasons << QString::fromLocal8Bit(error.what());
    }
    reasons = QStringList(query.CollectedMessages.split(u"\n"_s, Qt::SkipEmptyParts)) + state.messages->take() + reasons;
    query.CollectedMessages.clear();
    if (query.State() == db::DataSetState::Insert || query.State() == db::DataSetState::Edit)
        query.CancelRow();
    ++state.result.Failed;
    if (missingNumber) {
        state.result.Log << rowHead(row) + u"没有%1,没有导入"_s.arg(kind_.NumberCaption);
        return;
    }
    state.result.Log << rowHead(row) + kind_.RowLogHead + sheetRowText(row) << kind_.RowLogFailure;
    state.result.Log << reasons;
    state.result.Log << RuleLine;
}

// Appends the row (its insert rules give its record id), gives it the window's columns and
// the mapped cells (an empty cell leaves what the insert rules gave, but a staged row's
// number), and posts it through the rules.
void ImportRun::writeRow(State& state, const std::vector<QString>& values)
{
    TZWQuery& query = *target_.Query;
    query.CollectedMessages.clear();
    state.messages->take();
    query.AppendRow();
    for (const auto& [column, value] : target_.Fixed)
        query.FieldByName(column)->SetAsString(value);
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].isEmpty()) {
            if (kind_.StagedWithoutNumber && state.bindings[i].target == kind_.NumberColumn)
                query.FieldByName(kind_.NumberColumn)->Clear();
            continue;
        }
        // Refused here rather than by the field, which would name the column by its field name.
        if (const Binding& binding = state.bindings[i]; binding.kind == CellKind::Text)
            if (const QString refusal = db::textRefusal(binding.caption, values[i]); !refusal.isEmpty())
                throw db::Error(db::InvalidValue, refusal);
        query.FieldByName(state.bindings[i].target)->SetAsString(values[i]);
    }
    if (const db::Field* number = kind_.NumberColumn.isEmpty() || kind_.StagedWithoutNumber
                                      ? nullptr
                                      : query.FindField(kind_.NumberColumn);
        number && ImportTrimmed(number->AsString()).isEmpty())
        throw MissingNumber();
    query.PostRow();
    if (!query.OperationDone)
        db::abort();
}

} // namespace records
