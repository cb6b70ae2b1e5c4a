// The list machinery a list window owns: it seeds and reads the definition rows, arranges the
// list's fields, builds the field lists and record rules, asks for the find at the first show
// and the sort order after each find, opens the list on its statement, opens the card, deletes
// through the kind's cascade and hands the print window its request. The window keeps its own
// controls and passes them in; the dialogs are hooks, so a test answers them directly.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "framework/data/BatchRun.h"
#include "framework/data/ZWFun.h"
#include "records/lists/Cascade.h"
#include "records/lists/FieldLists.h"
#include "records/lists/ListKinds.h"
#include "records/lists/ListStatement.h"

class TCustomExtLabel;
class TFindFormDialog;
class TSelectPrintTableForm;
class TZWNDBGrid;
class TZWQuery;
class TZWThread;
struct TProgramRights;

namespace db {
class DataSet;
class Database;
}

namespace records {

// Disables the list's bound controls for the guard's life, enabling them again however it ends.
struct ControlsDisabled {
    explicit ControlsDisabled(db::DataSet& list);
    ~ControlsDisabled();
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;
    db::DataSet& list;
};

// The find dialog's outcome; the sort choice "排序方式选择" as the column chosen, empty when
// none was (the dialog left by Esc or its frame). The defaults of every list's dialogs.
FindChoice RunFindDialog(TFindFormDialog& dialog);
QString RunSortDialog(const QStringList& captions, const QStringList& columns);
// The same sort choice under another title.
QString RunTitledSortDialog(const QStringList& captions, const QStringList& columns, const QString& title);

// What a batch delete did (the rows deleted are its committed rows), and the stored files that
// could not be removed.
struct BatchDeleted : BatchOutcome {
    QStringList KeptFiles;
    // The end message: doneText when every row went, otherwise the counts (unit names a row)
    // and the causes; the files kept after it.
    QString EndText(const QString& doneText, const QString& unit) const;
};

// The statement's find caption on the label, as wide as its panel less 5 on each side.
void ShowFindCaption(TCustomExtLabel& label, const ListStatement& statement);

// A query's before-delete, whichever window deletes through the query (a list, a card on it):
// what hangs on the row goes in the delete's transaction; a refused step is told and abandons
// the delete quietly, every row and file kept; stored files that could not be removed are told
// once the delete has committed.
void DeleteDependentsOfRow(db::Database& database, const std::function<CascadeResult()>& dependents);

// How the card opens: showing the current row, adding, editing.
enum class CardMode { Show, Add, Edit };

class RecordList {
public:
    // definitions is the window's open or closed query of the definition rows; the list's
    // type-name source is opened here when the kind has a lookup. The grid keeps the current
    // user's column layout under the kind's form name.
    RecordList(const ListKind& kind, TZWQuery& list, db::DataSet& definitions, db::DataSet* lookupSource,
               TZWNDBGrid& grid, TFindFormDialog& find, TCustomExtLabel& caption);

    const ListKind& kind() const { return kind_; }
    ListStatement& statement() { return statement_; }
    const FieldLists& lists() const { return lists_; }

    // Shared with the list's query and every card opened from the window.
    TInsertDataArray InsertRules;
    TEditDataArray EditRules;
    TCheckDataArray CheckRules;

    // The dialogs; they default to the find dialog and the sort choice "排序方式选择".
    std::function<FindChoice()> AskFind;
    // The column to order by, empty when none was chosen.
    std::function<QString(const QStringList& captions, const QStringList& columns)> AskSort;
    // Opens the window's card; empty while the card is not part of the program.
    std::function<void(CardMode)> OpenCardHook;

    // While set (from creation to the end of the first show) a node change only records the node.
    bool Loading = true;

    // The school year whose definition rows a per-year catalogue reads (its layout key).
    void SetSchoolYear(const QString& schoolYear);
    QString SchoolYear() const { return schoolYear_; }
    // Writes the kind's default definition rows when there are none; then (re)opens the rows.
    void Seed();
    // Declares the list's fields in the order of the definition rows after the leading columns.
    void Arrange();
    // The field lists from the definition rows: on the query, the grid and the find dialog; the
    // program's captions; the number rule's message.
    void Refresh();
    // After the layout designer changed the definitions: the check rules, every user's stored
    // grid layout dropped, the fields arranged and listed anew, the list reopened with its find
    // and order.
    void AfterLayoutChange(bool checkNumbers);
    // The record rules, set on the query.
    void BuildRules(bool autoNumbering, bool checkNumbers);
    void BuildCheckRules(bool checkNumbers);

    // The first find: a preset (when given) without asking, else the find dialog, whose
    // cancellation shows no rows until the next find.
    void FirstFind(bool usePreset, const QString& presetWhere, const QString& presetCaption);
    // The find button: false, with nothing changed, when the dialog was cancelled; otherwise the
    // sort order is asked again and the list reopened.
    bool Find();
    // The chosen tree node, or none; the list follows unless Loading or it shows that node.
    void SetNode(const QString& code);
    void ClearNode();
    // Opens the list on the current statement unless it shows it already (force: always),
    // asking for the sort order first when none is chosen.
    void Open(bool force = false);
    // The find caption to the label, centred over the grid.
    void ShowCaption();

    // The checks before the card (a node chosen; rows, for editing), then the card.
    void OpenCard(CardMode mode);
    // Asks, then deletes the current row through the query, whose delete runs the kind's
    // cascade and says which files could not be removed (as it does for a card's delete). False
    // when nothing was deleted.
    bool DeleteCurrent();
    // The current row's key, empty without rows.
    QString CurrentKey() const;
    // The keys of every listed row, first to last.
    QStringList ListedKeys() const;
    // Deletes every listed row through the cascade on the batch routine, in chunks of chunkSize
    // rows, with the progress window (which can stop it between rows); a refused row keeps only
    // itself, a storage error ends the batch. The list is reopened on its statement afterwards.
    BatchDeleted DeleteListed(TZWThread& progress, int chunkSize = 100);
    // Closes and reopens the list on the statement it shows.
    void Reopen();

    // Gives the print window the kind's request, the lists and the list.
    void HandPrint(TSelectPrintTableForm& window, const TProgramRights& rights);

private:
    std::vector<FieldDefinition> rows() const;
    QString numberCaption() const;
    void applySort();
    // The query's before-delete: the kind's cascade but the row itself.
    void deleteDependents();

    const ListKind& kind_;
    TZWQuery& list_;
    db::DataSet& definitions_;
    db::DataSet* lookupSource_;
    TZWNDBGrid& grid_;
    TFindFormDialog& find_;
    TCustomExtLabel& caption_;
    ListStatement statement_;
    FieldLists lists_;
    QString loadedSql_;
    QString schoolYear_;
};

} // namespace records
