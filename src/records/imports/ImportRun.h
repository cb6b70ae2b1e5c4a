// One import of a sheet into a target query, without windows: every non-blank row becomes
// one record through the target's insert and validation rules. Refusals and the cells that
// could not be taken whole go to the run's list, each line naming its sheet row; nothing is
// shown per row. The result says how many rows went where, and where and why the run ended.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "records/imports/ColumnMap.h"
#include "records/imports/ImportKind.h"

class TZWQuery;

namespace excel {
class Sheet;
}
namespace db {
class Error;
}

namespace records {

// The query rows are appended to, open or closed, carrying the window's insert rules (the
// record id's time code, stamps, automatic numbering) and check rules; and the columns every
// row receives from the window (the owning archive, the class, the type).
struct ImportTarget {
    TZWQuery* Query = nullptr;
    std::vector<std::pair<QString, QString>> Fixed;
    // Runs in the first chunk's transaction before its rows (clearing what the rows replace),
    // so a run that fails before anything is committed leaves it undone. A db::Error from it
    // ends the run as failed with the error's text.
    std::function<void()> Prepare;
};

enum class ImportStop {
    SheetEnd,  // every row visited
    BlankRows, // the hundredth blank row
    Stopped,   // the progress callback asked to stop
    Failed,    // the target could not be opened or written at all
};

struct ImportResult {
    int Imported = 0;
    int Failed = 0;  // refused, or without their number
    int Skipped = 0; // rows whose mapped cells were all empty
    int Blank = 0;
    ImportStop Stop = ImportStop::SheetEnd;
    // The sheet row (the title row is row 1) of the last row visited.
    int StopRow = 0;
    QString StopText;
    // The lines of the failed rows' list, notes at the start of the run first.
    QStringList Log;

    // "共导入 n 条…" for the message that ends the run.
    QString Summary() const;
};

class ImportRun {
public:
    ImportRun(const ImportKind& kind, const excel::Sheet& sheet, ColumnMap map, ImportTarget target);

    // After each visited row: the rows visited and the sheet's rows; false stops the run.
    std::function<bool(int visited, int total)> Progress;
    // The caption of each record column, naming it in the list; a column without one is named
    // by its sheet title, never by its field name.
    std::map<QString, QString> Captions;

    ImportResult Run();

private:
    struct Binding;
    struct State;
    class Collector;

    void bindColumns(State& state) const;
    int runChunk(State& state, int first);
    void prepare(State& state);
    void storageStop(State& state, int row, const db::Error& error);
    bool visitRow(State& state, int row);
    void importRow(State& state, int row, const std::vector<QString>& values);
    void writeRow(State& state, const std::vector<QString>& values);
    std::vector<QString> rowValues(State& state, int row) const;
    QString sheetRowText(int row) const;

    const ImportKind& kind_;
    const excel::Sheet& sheet_;
    ColumnMap map_;
    ImportTarget target_;
};

} // namespace records
