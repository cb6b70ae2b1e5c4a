// The list window's component.
#include "RecordList.h"

#include "framework/controls/ZW3DLABELUnit.h"
#include "framework/controls/ZWNDBGridUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "framework/data/TZWThreadFormUnit.h"
#include "framework/data/ZWThreadUnit.h"
#include "framework/forms/FindFormDialogUnit.h"
#include "framework/forms/ZWFormFunUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "records/layout/FieldCatalogue.h"
#include "records/layout/FieldDefinitions.h"
#include "records/lists/Cascade.h"
#include "records/lists/ListRules.h"
#include "records/lists/PrintRequest.h"

using namespace Qt::StringLiterals;

namespace records {

// Runs a record list from its definition rows to its open query. The constructor wires the query,
// grid and dialogs together; after that the definition rows set the field order, captions and
// rules, and ListStatement collects the find, tree node and sort order into one SQL text. Open
// compares that text with loadedSql_ to decide whether to query again. Deletes go through the
// kind's cascade, either from the query's before-delete event or from the batch, which calls it
// directly for each key.
FindChoice RunFindDialog(TFindFormDialog& dialog)
{
    if (!dialog.Execute())
        return {};
    if (dialog.GetAllData())
        return {FindChoice::AllData, {}, {}};
    return {FindChoice::Conditions, dialog.GetWhereList(), dialog.GetConditionText()};
}

QString RunSortDialog(const QStringList& captions, const QStringList& columns)
{
    return RunTitledSortDialog(captions, columns, u"排序方式选择"_s);
}

QString RunTitledSortDialog(const QStringList& captions, const QStringList& columns, const QString& title)
{
    // The column is the text after the last space, so a clause ending in "BY NAME" gives NAME.
    // Without a space lastIndexOf returns -1 and the whole clause is taken.
    const QString clause = SelectSortOrder(captions, columns, {}, title);
    const qsizetype at = clause.lastIndexOf(u' ');
    return clause.isEmpty() ? QString() : clause.mid(at + 1);
}

void ShowFindCaption(TCustomExtLabel& label, const ListStatement& statement)
{
    label.SetCaption(statement.FindCaption());
    // A panel 600 wide gives a label 590 wide at x 5. A label without a parent only gets its text.
    if (QWidget* panel = label.parentWidget())
        label.setGeometry(5, label.y(), panel->width() - 10, label.height());
}

ControlsDisabled::ControlsDisabled(db::DataSet& list) : list(list) { list.DisableControls(); }

ControlsDisabled::~ControlsDisabled() { list.EnableControls(); }

RecordList::RecordList(const ListKind& kind, TZWQuery& list, db::DataSet& definitions, db::DataSet* lookupSource,
                       TZWNDBGrid& grid, TFindFormDialog& find, TCustomExtLabel& caption)
    : kind_(kind), list_(list), definitions_(definitions), lookupSource_(lookupSource), grid_(grid), find_(find),
      caption_(caption), statement_(kind)
{
    // The hooks and the query's delete event capture this, so the object must stay at its address
    // and outlive the query's use of them.
    AskFind = [this] { return RunFindDialog(find_); };
    AskSort = [this](const QStringList& captions, const QStringList& columns) {
        return RunTitledSortDialog(captions, columns, kind_.SortTitle);
    };
    list_.SetTableName(kind_.Table);
    list_.DBNGride = &grid_;
    grid_.LayoutFormName = kind_.FormName;
    grid_.LayoutTable = kind_.LayoutTable;
    grid_.LayoutUserId = CurrentUserId;
    grid_.LayoutDatabase = db::MainDatabaseName;
    grid_.SetSaveColumnOrder(true);
    grid_.SumListActive = true;
    grid_.SetFooterRowCount(1);
    // The find dialog offers "全部数据" over the list's table.
    find_.ColorOnFocus = FocusColor;
    find_.ColorNotOnFocus = EditColor;
    find_.AllDataSql = kind_.BaseSql.trimmed();
    definitions_.SQL() = QStringList{u"SELECT * FROM "_s + kind_.Catalogue->DefinitionsTable + u" ORDER BY FIELD_ORDER"_s};
    // Whoever writes the row (this list, a card on it, an import), the stamps are those of the write.
    list_.BeforePost = [](db::DataSet& row) { StampWrite(row); };
    // Whoever deletes the row (this list, a card on it), what hangs on it goes in the same
    // transaction.
    if (kind_.Cascade)
        list_.BeforeDelete = [this](db::DataSet&) { deleteDependents(); };
}

// Runs inside the row's delete. A CascadeError is shown and turned into an abort; other exceptions
// pass to the caller unchanged.
void DeleteDependentsOfRow(db::Database& database, const std::function<CascadeResult()>& dependents)
{
    // Shared with the after-commit callback below, which runs when this function has already
    // returned.
    std::shared_ptr<const CascadeFiles> files;
    try {
        files = dependents().Files;
    } catch (const CascadeError& error) {
        ShowWarningBox(error.message());
        // Leaves by exception, so no after-commit message is queued; DeleteCurrent catches
        // db::Abort and returns false.
        db::abort();
    }
    // Queued after the cascade's own removal of the files, so it sees what that left.
    database.afterCommit([files] {
        if (files && !files->Kept.isEmpty())
            ShowWarningBox(u"以下文件未能删除："_s + files->Kept.join(u"，"_s));
    });
}

void RecordList::deleteDependents()
{
    db::Database& database = db::Database::named(list_.DatabaseName());
    // The key is read here, before the delete, while the row is still the current one.
    const QString key = list_.FieldByName(kind_.KeyField)->AsString();
    DeleteDependentsOfRow(database, [&] { return DeleteDependents(database, kind_.Cascade(), key); });
}

std::vector<FieldDefinition> RecordList::rows() const
{
    // Opens on demand, so SetSchoolYear can leave the query closed and the next reader gets the
    // new year's rows.
    if (!definitions_.Active())
        definitions_.Open();
    return DefinitionRows(definitions_, *kind_.Catalogue);
}

void RecordList::SetSchoolYear(const QString& schoolYear)
{
    schoolYear_ = schoolYear;
    definitions_.Close();
    definitions_.SQL() = QStringList{u"SELECT * FROM "_s + kind_.Catalogue->DefinitionsTable + u" WHERE YEAR_CLASS_ID = "_s +
                                     SqlQuoted(schoolYear) + u" ORDER BY FIELD_ORDER"_s};
}

void RecordList::Seed()
{
    // Closed while the defaults are written and reopened after, so that the new rows are read.
    definitions_.Close();
    FieldDefinitions(db::Database::named(definitions_.DatabaseName()), *kind_.Catalogue, schoolYear_).SeedDefault();
    definitions_.Open();
}

void RecordList::Arrange()
{
    list_.CloseQuery();
    list_.ClearFields();
    // The base statement only serves to declare the fields here; Open replaces it with the
    // statement holding find, node and order.
    list_.SQL() = QStringList{kind_.BaseSql};
    list_.CreateFields();
    // Added after CreateFields and before the ordering, so the lookup field can be placed like any
    // other.
    if (lookupSource_ && !kind_.LookupField.isEmpty()) {
        lookupSource_->Close();
        lookupSource_->SQL() = QStringList{kind_.LookupSql};
        lookupSource_->Open();
        AddLookup(kind_, list_, *lookupSource_);
    }
    // The counter runs on through both loops: with two leading columns found at 0 and 1, the first
    // definition row's field gets index 2. A column the list lacks uses up no index.
    int position = 0;
    for (const QString& column : kind_.LeadingColumns)
        if (db::Field* field = list_.FindField(column))
            field->SetIndex(position++);
    for (const FieldDefinition& row : rows())
        if (db::Field* field = list_.FindField(row.FieldName); field && position < list_.FieldCount())
            field->SetIndex(position++);
}

void RecordList::Refresh()
{
    const std::vector<FieldDefinition> definitionRows = rows();
    lists_ = BuildFieldLists(kind_, definitionRows);
    StoreCaptions(kind_, definitionRows);
    list_.SetFieldsData(lists_.Fields);
    grid_.SetFieldsData(lists_.Fields);
    find_.SetFieldsData(lists_.Fields);
    // Only the first rule is the number rule, and only when it has a SqlHead; its message uses the
    // caption from the definitions.
    if (!CheckRules.empty() && !CheckRules[0].SqlHead.isEmpty())
        CheckRules[0].Message = numberCaption() + u"重复"_s;
}

QString RecordList::numberCaption() const
{
    for (const FieldDefinition& row : rows())
        if (row.FieldName == kind_.NumberColumn)
            return row.DisplayName;
    // Without a definition row for the number column, its field name serves as the caption.
    return kind_.NumberColumn;
}

void RecordList::AfterLayoutChange(bool checkNumbers)
{
    // The definitions are reopened first because the check rules, Arrange and Refresh all read
    // them through rows().
    definitions_.Close();
    definitions_.Open();
    BuildCheckRules(checkNumbers);
    list_.CloseQuery();
    grid_.ResetLayoutAllUsers();
    grid_.SetLayoutApplied(false);
    // Arrange recreates the query's fields, so Refresh must follow it to give them their field
    // data.
    Arrange();
    Refresh();
    Open(true);
}

void RecordList::BuildRules(bool autoNumbering, bool checkNumbers)
{
    BuildInsertRules(kind_, autoNumbering, InsertRules);
    BuildEditRules(EditRules);
    list_.SetInsertData(InsertRules);
    list_.SetEditData(EditRules);
    BuildCheckRules(checkNumbers);
}

void RecordList::BuildCheckRules(bool checkNumbers)
{
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function.
    records::BuildCheckRules(kind_, rows(), checkNumbers, CheckRules);
    list_.SetCheckData(CheckRules);
}

void RecordList::FirstFind(bool usePreset, const QString& presetWhere, const QString& presetCaption)
{
    if (usePreset) {
        statement_.FindPreset(presetWhere, presetCaption);
        return;
    }
    // A cancelled choice is passed on too, unlike in Find, which returns before touching the
    // statement.
    statement_.Find(AskFind());
}

bool RecordList::Find()
{
    const FindChoice choice = AskFind();
    if (choice.Outcome == FindChoice::Cancelled)
        return false;
    statement_.Find(choice);
    // Forgetting the order makes Open ask for it again.
    statement_.ClearSort();
    ShowCaption();
    Open(true);
    return true;
}

void RecordList::SetNode(const QString& code)
{
    statement_.SetNode(code);
    if (!Loading)
        Open();
}

void RecordList::ClearNode()
{
    statement_.ClearNode();
    list_.CloseQuery();
    // Forgotten along with the closed query, so no statement counts as shown.
    loadedSql_.clear();
}

// Asked once until the next find: a cancelled or skipped choice keeps the default order, so
// a tree change, a batch or a redesign does not ask again.
void RecordList::applySort()
{
    statement_.ChooseSort(lists_.SortCaptions, lists_.SortFields, AskSort);
}

void RecordList::Open(bool force)
{
    // Comes before Sql(), because the chosen order is part of the statement.
    applySort();
    const QString sql = statement_.Sql();
    if (force || !list_.Active() || sql != loadedSql_) {
        // Cleared first and set again only after OpenQuery succeeds, so a failed open is never
        // taken for the list being shown.
        loadedSql_.clear();
        // Declared before the controls guard and so destroyed after it: the controls are enabled
        // first, then the grid layout is applied. As a destructor it also runs when opening
        // throws, and does nothing if the list is closed.
        struct Settle {
            RecordList& owner;
            ~Settle()
            {
                if (owner.list_.Active()) {
                    owner.grid_.SetLayoutApplied(false);
                    owner.grid_.ApplyLayout();
                }
            }
        } settle{*this};
        const ControlsDisabled disabled(list_);
        list_.CloseQuery();
        list_.SQL() = QStringList{sql};
        list_.OpenQuery();
        loadedSql_ = sql;
    }
    grid_.raise();
    ShowCaption();
}

void RecordList::ShowCaption() { ShowFindCaption(caption_, statement_); }

void RecordList::OpenCard(CardMode mode)
{
    if (kind_.Tree && !statement_.HasNode()) {
        ShowWarningBox(kind_.NoNodeMessage);
        return;
    }
    // Only editing needs a row; Add and Show go on with an empty or closed list.
    if (mode == CardMode::Edit && (!list_.Active() || list_.IsEmpty())) {
        ShowWarningBox(kind_.NoRowsMessage);
        return;
    }
    // Calling an empty std::function would throw, so a missing card is told to the user instead.
    if (!OpenCardHook) {
        ShowWarningBox(kind_.NoCardMessage);
        return;
    }
    OpenCardHook(mode);
}

QString RecordList::CurrentKey() const
{
    if (!list_.Active() || list_.IsEmpty())
        return {};
    return list_.FieldByName(kind_.KeyField)->AsString();
}

QStringList RecordList::ListedKeys() const
{
    QStringList keys;
    if (!list_.Active())
        return keys;
    // The walk moves the query's own cursor although the method is const, so the bookmark brings
    // the user's row back.
    const db::Bookmark here = list_.GetBookmark();
    for (list_.First(); !list_.Eof(); list_.Next())
        keys << list_.FieldByName(kind_.KeyField)->AsString();
    list_.GotoBookmark(here);
    return keys;
}

void RecordList::Reopen()
{
    list_.CloseQuery();
    Open(true);
}

QString BatchDeleted::EndText(const QString& doneText, const QString& unit) const
{
    // The qualified call reaches the base class's text; unqualified, the method would call itself.
    QString text = BatchOutcome::EndText(doneText, unit);
    if (!KeptFiles.isEmpty())
        text += u"\n以下文件未能删除："_s + KeptFiles.join(u"，"_s);
    return text;
}

BatchDeleted RecordList::DeleteListed(TZWThread& progress, int chunkSize)
{
    // The keys are copied up front, so the batch does not depend on the list's cursor while rows
    // disappear.
    const QStringList keys = ListedKeys();
    BatchDeleted done;
    db::Database& database = db::Database::named(list_.DatabaseName());
    std::vector<std::shared_ptr<const CascadeFiles>> files;
    {
        const ControlsDisabled disabled(list_);
        BatchRun batch(database, chunkSize);
        batch.Window = &progress;
        // Assigns only the base part of done; KeptFiles is filled separately below.
        static_cast<BatchOutcome&>(done) = batch.Run(keys, [&](const QString& key) {
            try {
                files.push_back(DeleteCascade(database, kind_.Cascade(), QStringList{key}).Files);
            } catch (const CascadeError& error) {
                // A refusal is returned as text, which lets the batch record its cause and go on;
                // the null string below means the row was deleted. Other exceptions are left to
                // the batch.
                return error.message();
            }
            return QString();
        });
    }
    // Read only after the run, since the cascade settles which files were kept when its deletes
    // commit.
    for (const auto& removed : files)
        if (removed)
            done.KeptFiles += removed->Kept;
    // The rows were deleted through the database and not through this query, so it must be read
    // again.
    Reopen();
    return done;
}

bool RecordList::DeleteCurrent()
{
    const QString key = CurrentKey();
    if (key.isEmpty()) {
        ShowWarningBox(kind_.NoRowsMessage);
        return false;
    }
    // The query asks, deletes the row and, before it, runs the cascade (deleteDependents).
    try {
        list_.DeleteRow();
    } catch (const db::Abort&) {
        return false;
    }
    // The list is not reopened here, so the footer sums are recalculated for the missing row.
    grid_.RecalcFooters();
    return true;
}

void RecordList::HandPrint(TSelectPrintTableForm& window, const TProgramRights& rights)
{
    // Print is dereferenced unchecked, so a kind whose window prints must have it set.
    HandTo(window, *kind_.Print, lists_, &list_, rights);
}

} // namespace records
