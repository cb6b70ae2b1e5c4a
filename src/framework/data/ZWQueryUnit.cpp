// TZWQuery: opening, appending, editing, posting, cancelling and deleting with the window's
// rules, the STATUS locks, the shadow write, the cascade delete and the grid binding.
#include "framework/data/ZWQueryUnit.h"

#include <QDateTime>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "framework/data/ZWDataSourceUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateSql.h"

namespace {

// Both the locks and VerifyRow use this column; applyStatusLock returns early for a query that has
// no field of this name, so such a query has no lock.
const QString StatusField = QStringLiteral("STATUS");

// Yes/no columns hold the texts "是"/"否", so only numbers go into SQL unquoted.
bool isNumberField(const db::Field& field)
{
    return field.IsNumeric();
}

// Yes/no values: a boolean field takes the flag, a text column the texts "是"/"否".
void setLogical(db::Field& field, bool yes)
{
    if (field.DataType() == db::FieldType::Boolean)
        field.SetAsBoolean(yes);
    else
        field.SetAsString(yes ? QStringLiteral("是") : QStringLiteral("否"));
}

// A storage error (full disk, read-only or damaged file, database in use) says what to do;
// any other failure of a write keeps the general text.
QString storageTextOr(const db::Error& error, const QString& general)
{
    // An empty text from storageErrorText marks an error that is not about storage. ValidateRow
    // and saveThroughShadow use the same emptiness test to decide whether an error is passed on to
    // the caller.
    const QString text = db::storageErrorText(error.code());
    return text.isEmpty() ? general : text;
}

// Runs the action when the scope is left, whichever way.
template <typename F>
struct Finally {
    // The action runs in a destructor, also while an exception from db::abort() is unwinding, so
    // no exception may escape from it: the program would be terminated.
    F action;
    ~Finally() { action(); }
};
// Lets a caller write Finally name{lambda} without naming the lambda's type, which has no name to
// write.
template <typename F>
Finally(F) -> Finally<F>;

// The loaded layout in ascending order of its stored column orders, all six lists together.
void sortLayoutByOrder(ZWBoundGrid::Layout& layout)
{
    // The positions are sorted, not the lists, so one result can rearrange all six alike. Stored
    // orders 3, 1, 2 give the positions 1, 2, 0: the second column comes first, then the third,
    // then the first.
    const int count = int(layout.LayoutNames.size());
    std::vector<int> order(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    // Compared as numbers, so 10 follows 9, where a text comparison would put it first. The sort
    // is stable: columns with equal orders keep the sequence in which they were loaded.
    std::stable_sort(order.begin(), order.end(), [&layout](int a, int b) {
        return ParseMoneyText(layout.LayoutOrders.value(a)) < ParseMoneyText(layout.LayoutOrders.value(b));
    });
    for (QStringList* list : {&layout.LayoutNames, &layout.LayoutWidths, &layout.LayoutOrders, &layout.LoadedNames,
                              &layout.LoadedWidths, &layout.LoadedOrders}) {
        // A list of another length does not run parallel to the names. It stays as it is, since
        // at(i) could reach past its end.
        if (list->size() != count)
            continue;
        QStringList sorted;
        for (int i : order)
            sorted << list->at(i);
        *list = sorted;
    }
}

} // namespace

TZWQuery::TZWQuery(QWidget* owner) : db::DataSet(owner), owner_(owner)
{
    // The shadow is a second data set that writes single rows to the table for this one. Its
    // updates are cached and go out through shadowUpdate_, whose statements keyCondition fills in,
    // so a key has to be built before the shadow is used.
    shadow_ = std::make_unique<db::DataSet>();
    shadowUpdate_ = std::make_unique<db::UpdateSql>();
    shadow_->SetRequestLive(true);
    shadow_->SetCachedUpdates(true);
    // openShadow hands over finished SQL and fills no parameters, so nothing in that text may be
    // taken for one.
    shadow_->SetParamCheck(false);
    shadow_->SetUpdateObject(shadowUpdate_.get());
}

TZWQuery::~TZWQuery() = default;

// ---- properties

void TZWQuery::SetTableName(const QString& name)
{
    // Setting the same name again leaves the SQL alone, so a statement the form has put there
    // survives. A different name replaces it with a plain SELECT of the whole table.
    if (name == tableName_)
        return;
    tableName_ = name;
    SQL() = QStringList{QStringLiteral("SELECT  *  FROM  ") + name};
}

// Adds to the list rather than replacing it: two calls leave two statuses. The list is made by the
// first call, because a missing list and a filled one are told apart by StatusLockMessage.
void TZWQuery::SetStatusEditValue(const QString& status)
{
    if (!statusEditList_)
        statusEditList_ = std::make_unique<QStringList>();
    statusEditList_->append(status);
}

void TZWQuery::SetStatusEditEndValue(const QString& status)
{
    if (!statusEditEndList_)
        statusEditEndList_ = std::make_unique<QStringList>();
    statusEditEndList_->append(status);
}

bool TZWQuery::HasField(const QString& fieldName) const
{
    // Names must match exactly, including upper and lower case.
    for (int i = 0; i < FieldCount(); ++i)
        if (Fields(i)->FieldName() == fieldName)
            return true;
    return false;
}

// A new row counts as being edited too; code that must tell the two apart asks State() itself.
bool TZWQuery::editing() const
{
    return State() == db::DataSetState::Edit || State() == db::DataSetState::Insert;
}

// ---- event hooks: the component's work first, then the form's handler

void TZWQuery::hookEvents()
{
    // May run once only. A second run would keep the hooks below as if they were the form's
    // handlers, and each hook would then call itself without end. The form has to set its handlers
    // before the first OpenQuery, as one assigned later would replace the hook and the rules in
    // it.
    hooked_ = true;
    keptBeforeInsert_ = BeforeInsert;
    keptBeforeEdit_ = BeforeEdit;
    keptAfterScroll_ = AfterScroll;
    keptBeforePost_ = BeforePost;
    BeforeInsert = [this](db::DataSet&) { onBeforeInsert(); };
    BeforeEdit = [this](db::DataSet&) { onBeforeEdit(); };
    AfterScroll = [this](db::DataSet&) { onAfterScroll(); };
    BeforePost = [this](db::DataSet&) { onBeforePost(); };
}

void TZWQuery::onBeforeInsert()
{
    // A detail row needs a master row to belong to, and the master's status may forbid additions.
    // Both tests hold in silent mode as well; there just the focus is left alone.
    if (QyMaster) {
        if (QyMaster->IsEmpty()) {
            ShowWarningBox(QStringLiteral("主数据库页面没有数据纪录，从数据页面不能有新的纪录"));
            db::abort();
        }
        if (QyMaster->ActiveStatus)
            applyStatusLock(StatusLockPoint::MasterAdd, *QyMaster);
    }
    if (!SilentMode)
        focusActiveControl();
    if (keptBeforeInsert_)
        keptBeforeInsert_(*this);
}

void TZWQuery::onBeforeEdit()
{
    // Silent mode passes over both locks, unlike onBeforeInsert, which keeps the master's.
    // VerifyRow depends on this to change the status of a row that its present status locks.
    if (!SilentMode) {
        if (ActiveStatus)
            applyStatusLock(StatusLockPoint::OwnEdit, *this);
        if (QyMaster && QyMaster->ActiveStatus)
            applyStatusLock(StatusLockPoint::MasterEdit, *QyMaster);
        focusActiveControl();
    }
    // Taken while the row still has its stored values. ValidateRow later skips a FailWhenFound
    // rule whose values have not changed; otherwise a row saved with its own key untouched would
    // find itself in the table and be refused.
    rememberCheckValues();
    if (keptBeforeEdit_)
        keptBeforeEdit_(*this);
}

void TZWQuery::onBeforePost()
{
    // After a shadow write the form's handler has already run for this post.
    if (beforePostRan_) {
        // The flag covers a single post. saveThroughShadow clears it itself where it reports a
        // failure, because no Post of this query follows there to use it up.
        beforePostRan_ = false;
        return;
    }
    if (keptBeforePost_)
        keptBeforePost_(*this);
}

void TZWQuery::onAfterScroll()
{
    // The linked data set follows each move, also during opening. The form's handler is held back
    // while opening_ is set: OpenQuery calls it once at the end, and recomputeFooters moves
    // through the rows without it.
    if (LinkedEnabled && LinkedDataSet)
        refreshLinkedDataSet();
    if (!opening_ && keptAfterScroll_)
        keptAfterScroll_(*this);
}

void TZWQuery::refreshLinkedDataSet()
{
    // The linked query is rebuilt from the current row's values and opened again. The conditions
    // follow LinkedHead with no separator, so the head must end in such a way that a condition can
    // come next, for example with "where ". Entries lacking either name are passed over.
    LinkedDataSet->Close();
    QStringList conditions;
    for (const TLinkEntry& entry : LinkEntries) {
        if (entry.FieldName.isEmpty() || entry.ColumnName.isEmpty())
            continue;
        const QString condition =
            TypedCondition(entry.ColumnName, entry.DataType, FieldByName(entry.FieldName)->AsString(), SqlType);
        if (!condition.isEmpty())
            conditions << condition;
    }
    LinkedDataSet->SQL() = QStringList{LinkedHead + conditions.join(QStringLiteral(" and "))};
    LinkedDataSet->Open();
}

// ---- opening and closing

void TZWQuery::OpenQuery()
{
    if (!hooked_)
        hookEvents();
    // The detail rows belong to the master row shown before, so they are closed before this query
    // moves to another.
    if (QyDetail)
        QyDetail->CloseQuery();
    // Undoes what is set up below, on success and on failure alike. It pairs each DisableControls
    // with one EnableControls, so it must run exactly once per call.
    const auto settle = [this] {
        EnableControls();
        if (DBNGride)
            DBNGride->SetColWidthChange(true);
        opening_ = false;
    };
    DisableControls();
    opening_ = true;
    // Whatever fails on the way (the stored layout, the form's handlers), the controls and
    // the form's scroll handler must work again afterwards.
    std::optional<db::Error> openFailed;
    try {
        if (!Active()) {
            // Has to come before Open: it works on the field descriptions and pendingOrder_, which
            // applyFieldOrder and applyFieldDisplay hand to the fields once these exist.
            applyGridLayout();
            if (DBNGride)
                DBNGride->SetColWidthChange(false);
            try {
                Open();
            } catch (const db::Error& error) {
                // Kept rather than reported here, so that settle() has enabled the controls again
                // before the warning box appears. An error from the layout or the display code
                // takes the other way, through the outer catch, and reaches the caller unchanged.
                openFailed = error;
            }
        }
        // This part also runs when the query was already open: the fields then take their
        // captions, widths and visibility anew, while no stored column order is pending.
        if (!openFailed) {
            applyFieldOrder();
            applyFieldDisplay();
        }
    } catch (...) {
        settle();
        throw;
    }
    settle();
    if (openFailed) {
        ShowWarningBox(storageTextOr(*openFailed, QStringLiteral("数据库操作过程发生错误")));
        db::abort();
    }
    // With both grids set, the layout is applied to DBNGride alone.
    if (DBGride && !DBNGride) {
        DBGride->SetLayoutApplied(false);
        DBGride->ApplyLayout();
    }
    if (DBNGride) {
        DBNGride->SetLayoutApplied(false);
        DBNGride->ApplyLayout();
    }
    // Makes up for the scroll events held back while opening. The kept handler is called directly,
    // not through onAfterScroll, so the linked data set is not refreshed once more.
    if (keptAfterScroll_)
        keptAfterScroll_(*this);
}

void TZWQuery::CloseQuery()
{
    Close();
    if (DBNGride)
        DBNGride->SetLayoutApplied(false);
    if (DBGride)
        DBGride->SetLayoutApplied(false);
}

// ---- appending, editing, posting, cancelling

void TZWQuery::setDataSourceColouring(bool on)
{
    if (ZWDS)
        ZWDS->ActiveColor = on;
}

// Starts a new row and fills it by the insert rules. On return the row is in the insert state;
// otherwise the caller is left by an exception, so code after the call can rely on having a row.
void TZWQuery::AppendRow()
{
    if (SilentMode)
        setDataSourceColouring(false);
    try {
        Append();
        // A new row has no earlier values to compare with, and questions accepted for the previous
        // row say nothing about this one. Both are reset before the rules run.
        ClearCheckValues();
        acceptedQuestions_.clear();
        bindGrids();
        ApplyInsertRules();
    } catch (...) {
        // When onBeforeInsert refuses the row, no insert has begun and there is nothing to cancel.
        if (State() == db::DataSetState::Insert)
            CancelRow();
        throw;
    }
    // A rule that cancelled the row ends the caller's action too.
    if (State() != db::DataSetState::Insert)
        db::abort();
}

void TZWQuery::EditRow()
{
    if (SilentMode)
        setDataSourceColouring(false);
    Edit();
    if (!SilentMode)
        bindGrids();
    // Must come after Edit() and before the edit rules: these values are the row as stored, and
    // keyValueOf looks for the row by them even when its key is changed afterwards.
    takeOldValues();
    acceptedQuestions_.clear();
    // A switch for one call. applyCachedUpdates sets it when it returns a rejected row to the
    // user, since the edit rules would overwrite what was typed.
    if (NotEdit) {
        NotEdit = false;
    } else {
        for (const TEditData& rule : editData_)
            FieldByName(rule.FieldName)->SetAsString(rule.Value);
    }
    if (!SilentMode)
        highlightActiveControl();
}

void TZWQuery::PostRow()
{
    if (!editing())
        db::abort();
    // Stays false unless the row was really written, so a caller can tell a completed save from a
    // post that ended without an exception but without a write.
    OperationDone = false;
    // The editors hand over what was typed, so the checks and a write through the shadow
    // query see the row as shown (a save by its key, with the focus still in an editor).
    UpdateRecord();
    if (SilentMode)
        setDataSourceColouring(false);
    // The one-shot switches end with the post, whatever its outcome.
    Finally clearFlags{[this] {
        SilentMode = false;
        PlainPost = false;
    }};
    // Silent mode leaves out ValidateRow as a whole: neither the field checks nor the validation
    // queries run.
    if (!SilentMode && !ValidateRow())
        db::abort();
    // Built before the write, as posting changes the state by which keyValueOf picks old or
    // current values. Building the key also prepares the shadow's statements and shadowHead_,
    // which shadowWrite needs.
    const KeyWhere key = boundKeyWhere();
    try {
        // A silent post of a row deleted meanwhile ends cancelled, but unwritten.
        OperationDone = writeRow(key);
    } catch (...) {
        // The grids are set by the state the row is in now: still in edit they stay disabled,
        // otherwise they are released. The colouring is switched on again in both cases.
        bindGrids();
        setDataSourceColouring(true);
        throw;
    }
    // From here until the next edit the current values are the stored ones, so keyValueOf may read
    // the fields directly.
    if (OperationDone)
        oldValues_.clear();
    bindGrids();
    setDataSourceColouring(true);
    recomputeFooters(true);
}

bool TZWQuery::writeRow(const KeyWhere& key)
{
    // Chooses how the row reaches the table. Without cached updates, or with PlainPost, Post alone
    // does it. The standard dialect uses the shadow when table name and key are known, and
    // otherwise applies its own cached update. Other dialects apply their own update unless
    // AlwaysShadowWrite is set; there a missing table name or key is an error, with no fallback.
    const bool standard = SqlType == urStandard;
    const bool keyed = !tableName_.trimmed().isEmpty() && !key.condition.isEmpty();
    if (!CachedUpdates() || PlainPost) {
        Post();
    } else if (standard && keyed) {
        return shadowWrite(key);
    } else if (standard) {
        Post();
        applyCachedUpdates();
    } else if (AlwaysShadowWrite) {
        if (!keyed) {
            ShowWarningBox(QStringLiteral("没有TableName或LSQLEND"));
            db::abort();
        }
        return shadowWrite(key);
    } else {
        Post();
        applyCachedUpdates();
    }
    return true;
}

// A failed apply (the form's update-error handler has run) puts the row back into edit, so
// that the user can correct it.
void TZWQuery::applyCachedUpdates()
{
    try {
        ApplyUpdates();
        if (SqlType == urSql_Server)
            CommitUpdates();
    } catch (const db::Error&) {
        if (!IsEmpty() && !editing()) {
            NotEdit = true;
            EditRow();
        }
        throw;
    }
}

bool TZWQuery::shadowWrite(const KeyWhere& key)
{
    // Any state other than Edit is written as a new row. On false the row is not posted here and
    // writeRow passes the false on to OperationDone.
    if (!saveThroughShadow(key, State() == db::DataSetState::Edit, true))
        return false;
    // The table holds the row now: keep it in the result without a pending update.
    Post();
    CommitUpdates();
    return true;
}

void TZWQuery::CancelRow()
{
    // Pending updates are dropped where this query's own cache carries the writes: other dialects
    // without the shadow, or a plain post under AlwaysShadowWrite. On the remaining paths
    // cancelling the edit is enough.
    const bool otherDialect = SqlType != urStandard && !AlwaysShadowWrite;
    if (CachedUpdates() && (otherDialect || (PlainPost && AlwaysShadowWrite)))
        CancelUpdates();
    if (editing())
        Cancel();
    oldValues_.clear();
    // Comes after Cancel, because the grids are enabled by the state found here. The footers
    // likewise return at once while a row is still in edit.
    bindGrids();
    setDataSourceColouring(true);
    recomputeFooters(!SilentMode);
    // Cleared last, since recomputeFooters above still depends on the mode. Both switches thus end
    // with the row they were set for.
    SilentMode = false;
    PlainPost = false;
}

// ---- deleting

void TZWQuery::DeleteRow()
{
    OperationDone = false;
    if (IsEmpty())
        db::abort();
    // The row's own lock gives way to PlainPost and SilentMode; the master's lock below gives way
    // to neither.
    if (ActiveStatus && !PlainPost && !SilentMode)
        applyStatusLock(StatusLockPoint::OwnDelete, *this);
    if (QyMaster && QyMaster->ActiveStatus)
        applyStatusLock(StatusLockPoint::MasterDelete, *QyMaster);
    // NoDeleteConfirm suppresses the question for one deletion and is cleared right after it has
    // been used.
    if (!NoDeleteConfirm && !ShowQuestionBox(QStringLiteral("请确认是否删除")))
        db::abort();
    NoDeleteConfirm = false;
    // The key is built from these values, so they are refreshed first; values left from an earlier
    // edit could name another row.
    takeOldValues();
    const QString key = BuildKeyWhere();
    // KeyValue holds the name of a column, not a value. The column's text in this row is taken now
    // and kept for DeleteDetailRows, which runs later inside the transaction.
    cascadeKey_ = KeyValue.isEmpty() ? QString() : FieldByName(KeyValue)->AsString();
    const bool standard = SqlType == urStandard;
    const bool keyed = !tableName_.trimmed().isEmpty() && !key.isEmpty();
    if (!CachedUpdates() || PlainPost) {
        deleteRows(key, false);
    } else if (standard && keyed) {
        deleteRows(key, true);
        CancelRow();
    } else if (standard || !AlwaysShadowWrite) {
        deleteRows(key, false);
    } else {
        if (!keyed) {
            ShowWarningBox(QStringLiteral("没有TableName或LSQLEND"));
            db::abort();
        }
        deleteRows(key, true);
        CancelRow();
    }
    oldValues_.clear();
    SilentMode = false;
    PlainPost = false;
    OperationDone = true;
}

// The detail rows, the row itself and the form's before-delete work (which queues file
// removals after the commit) go together: a failure anywhere leaves every row in place.
void TZWQuery::deleteRows(const QString& key, bool byKey)
{
    db::Database& database = db::Database::named(DatabaseName());
    db::Transaction transaction(database);
    try {
        // The detail rows go before their master, so that at no point do they refer to a row that
        // is gone. A refusal in here leaves by an exception, which skips the commit below.
        DeleteDetailRows();
        if (byKey)
            DeleteByKey(key);
        Delete();
        const bool applied = CachedUpdates() && !PlainPost;
        // With byKey the table row has been deleted by SQL already. CommitUpdates settles the
        // pending delete, whereas ApplyUpdates would send it a second time.
        if (applied && byKey)
            CommitUpdates();
        else if (applied) {
            ApplyUpdates();
            if (SqlType == urSql_Server)
                CommitUpdates();
        }
        transaction.commit();
    } catch (...) {
        // The rows are back in the table; bring the row back into the result too.
        if (CachedUpdates())
            CancelUpdates();
        if (!byKey && CachedUpdates() && !PlainPost)
            CancelRow();
        throw;
    }
}

void TZWQuery::DeleteDetailRows()
{
    // No detail table means no cascade, and the deletion goes on with the row itself.
    if (DetailTable.isEmpty())
        return;
    if (QyDetail)
        QyDetail->CloseQuery();
    if (KeyValue.isEmpty()) {
        ShowWarningBox(QStringLiteral("没有KeyValue 属性"));
        db::abort();
    }
    // The detail table must have a column of the same name as the master's. With DetailTable
    // ITEMS, KeyValue ORDER_ID and 17 in the current row, the rows of ITEMS whose ORDER_ID is 17
    // are deleted.
    const QString sql = QStringLiteral("DELETE FROM ") + DetailTable + QStringLiteral(" WHERE ") + KeyValue
        + QStringLiteral(" = ") + SqlQuoted(cascadeKey_);
    if (!ExecSql(DatabaseName(), sql)) {
        ShowWarningBox(DetailDError + QStringLiteral("删除过程发生错误"));
        db::abort();
    }
}

void TZWQuery::DeleteByKey(const QString& keyCondition)
{
    try {
        // The condition must not be empty. DeleteRow asks for a deletion by key only after it has
        // found both a table name and a key.
        db::Database::named(DatabaseName()).exec(QStringLiteral("DELETE FROM ") + tableName_ + QStringLiteral("  WHERE ")
                                               + keyCondition);
    } catch (const db::Error& error) {
        ShowWarningBox(storageTextOr(error, QStringLiteral("数据删除过程发生错误")));
        db::abort();
    }
}

// ---- verification

void TZWQuery::VerifyRow(const QString& status)
{
    if (!Active() || IsEmpty())
        return;
    // Whatever happens below, silent mode ends and a row still in edit is cancelled, so a failed
    // verification leaves no half-stamped row behind.
    Finally endVerify{[this] {
        SilentMode = false;
        if (editing())
            CancelRow();
    }};
    // Must be set before EditRow: onBeforeEdit then skips the status locks, and PostRow later
    // skips ValidateRow. Set any later, a locked row could not be given its new status.
    SilentMode = true;
    EditRow();
    FieldByName(StatusField)->SetAsString(status);
    FieldByName(QStringLiteral("VERIFY_NAME"))->SetAsString(StampUserName);
    FieldByName(QStringLiteral("VERIFY_DATE"))->SetAsString(StampDate);
    if (SqlType == urSql_Server && CachedUpdates() && PlainPost) {
        Post();
        ApplyUpdates();
    } else {
        PostRow();
    }
}

void TZWQuery::applyStatusLock(StatusLockPoint point, const TZWQuery& rowOwner) const
{
    // Status and lists come from rowOwner, which is this query or its master, while StatusMsg is
    // taken from this query. A detail query can therefore word the refusals its master causes.
    if (!rowOwner.HasField(StatusField))
        return;
    const QString message =
        StatusLockMessage(point, rowOwner.FieldByName(StatusField)->AsString(), rowOwner.GetStatusEditList(),
                          rowOwner.GetStatusEditEndList(), StatusMsg);
    if (message.isEmpty())
        return;
    ShowWarningBox(message);
    db::abort();
}

// ---- insert rules and numbering

bool TZWQuery::ApplyInsertRules()
{
    // The rules run in the order they were added, and the first failure ends the run. The row is
    // not cancelled here: rules that refuse it do so through refuseRule, and AppendRow goes by the
    // resulting state, not by this result.
    for (int i = 0; i < insertData_.count(); ++i) {
        if (!ApplyInsertRule(i, false)) {
            ShowErrorBox(QStringLiteral("数据插入错误"));
            return false;
        }
    }
    return true;
}

// Draws a fresh value for one field, for ValidateRow when a key has been taken meanwhile. True
// means that a rule of this field gave a new value; rules that cannot renumber are passed over.
bool TZWQuery::ApplyInsertRuleByField(const QString& fieldName)
{
    for (int i = 0; i < insertData_.count(); ++i)
        if (insertData_[i].FieldName == fieldName && ApplyInsertRule(i, true))
            return true;
    return false;
}

// Returns false in each case, so a rule can warn, cancel and report failure in one return
// statement. AppendRow notices the cancelled row by its state.
bool TZWQuery::refuseRule(const QString& message)
{
    ShowWarningBox(message);
    CancelRow();
    return false;
}

bool TZWQuery::ApplyInsertRule(int index, bool renumbering)
{
    const TInsertData& rule = insertData_[index];
    const InsertKind kind = InsertKindOf(rule.Kind);
    // Drawing again helps only where it can give another value. A kind that would produce the same
    // one is refused here, and the duplicate is then reported to the user.
    if (renumbering && !AppliesWhenRenumbering(kind))
        return false;
    switch (kind) {
    case InsertKind::Constant:
    case InsertKind::Logical:
        if (rule.Value.isEmpty())
            return refuseRule(rule.Caption + QStringLiteral("字段需插入的值是空的"));
        if (kind == InsertKind::Constant)
            FieldByName(rule.FieldName)->SetAsString(rule.Value);
        else
            setLogical(*FieldByName(rule.FieldName), rule.Value == QStringLiteral("是"));
        return true;
    case InsertKind::TimeCode: {
        if (SqlType == urSql_Server) {
            // The server's clock is asked, so workstations with differing clocks number alike. The
            // stamp runs from year to second in two digits each: a time of 14:07:09 ends the code
            // with 140709.
            const QString stamp =
                QDateTime::fromString(SelectValue(DatabaseName(), QStringLiteral("SELECT getdate() As GDATE ")), Qt::ISODate)
                    .toString(QStringLiteral("yyMMddHHmmss"));
            FieldByName(rule.FieldName)->SetAsString(rule.Prefix + stamp);
            return true;
        }
        // Drawn again on a duplicate: the generator skips every id stored or drawn already.
        FieldByName(rule.FieldName)->SetAsString(recordIdsFor(rule).Next());
        return true;
    }
    case InsertKind::Copied:
        // Without a source data set the rule fails but does not cancel the row, so the row stays
        // in insert and the rules after this one are not run.
        if (!rule.SourceDataSet)
            return false;
        FieldByName(rule.FieldName)->SetAsString(rule.SourceDataSet->FieldByName(rule.Value)->AsString());
        return true;
    case InsertKind::Unknown: return false;
    default: return applyRunningNumber(rule, kind);
    }
}

RecordIds& TZWQuery::recordIdsFor(const TInsertData& rule)
{
    const QString table = tableName_.trimmed();
    // One generator is kept as long as database, table, field and prefix stay the same, because it
    // remembers the ids already drawn. A rule with another field or prefix replaces it.
    if (!recordIds_ || !recordIds_->Serves(DatabaseName(), table, rule.FieldName, rule.Prefix)) {
        const db::Field* field = FindField(rule.FieldName);
        // The id has to fit the column, so the field's size is its width; 16 is used when the
        // field is missing or reports no size.
        const int width = field && field->Size() > 0 ? field->Size() : 16;
        recordIds_ = std::make_unique<RecordIds>(DatabaseName(), table, rule.FieldName, rule.Prefix, width);
        recordIds_->SetNumbered(numberedIds_);
    }
    return *recordIds_;
}

void TZWQuery::NumberRecordIds(bool numbered)
{
    // Kept here as well, because the generator may not exist yet or may be replaced later;
    // recordIdsFor passes the setting on to each new one.
    numberedIds_ = numbered;
    if (recordIds_)
        recordIds_->SetNumbered(numbered);
}

bool TZWQuery::applyRunningNumber(const TInsertData& rule, InsertKind kind)
{
    // A field that this query does not select counts as done, so the remaining rules still run.
    if (!HasField(rule.FieldName))
        return true;
    if (tableName_.trimmed().isEmpty()) {
        ShowWarningBox(Name() + QStringLiteral("必须有一个表名"));
        return false;
    }
    if (kind == InsertKind::DayCounter && StampDay.trimmed().isEmpty()) {
        ShowWarningBox(QStringLiteral("没有Day值"));
        return false;
    }
    const QString datePart = NumberDatePart(kind, StampYearMonth, StampDay);
    // The next number after the largest of its form in any of the counted tables.
    QString counter;
    // Suppose the tables give the next counters 0008 and 0012. The larger, 0012, is taken, so the
    // number is free in all of them. With prefix A and date part 2405 the field becomes A24050012.
    for (const QString& table : QStringList{tableName_} + rule.AlsoCountedIn) {
        const NumberQuery query = BuildNumberQuery(rule, kind, table, datePart, SqlType);
        QString stored = SelectValue(DatabaseName(), query.sql);
        // The first query's answer counts only if it has the form of this rule's numbers;
        // otherwise the second query is asked in its place.
        if (!query.ofForm(stored))
            stored = SelectValue(DatabaseName(), query.formSql);
        // Compared as numbers, so a counter of 100 wins over 99 although it sorts before it as
        // text.
        const QString next = NextCounterText(kind, rule.Digits, query.storedMax(stored));
        if (counter.isEmpty() || ParseMoneyText(next) > ParseMoneyText(counter))
            counter = next;
    }
    if (counter.isEmpty())
        return refuseRule(rule.Caption + QStringLiteral("字段需插入的值是空的"));
    FieldByName(rule.FieldName)->SetAsString(rule.Prefix + datePart + counter);
    return true;
}

// ---- field checks and validation queries

bool TZWQuery::ValidateRow()
{
    // First the field checks, then the validation queries, each in the order they were added. The
    // first failure tells the user, moves the focus and ends the run, so the queries see just rows
    // whose fields have passed.
    for (const TFieldsData& described : fieldsData_) {
        db::Field* field = FindField(described.FieldName);
        if (!field)
            continue;
        const QString before = field->AsString();
        QString text = before;
        const auto* shown = qobject_cast<const QWidget*>(described.FocusControl.data());
        const bool focusShowsText = shown && !shown->property("text").toString().isEmpty();
        const QString message = FieldCheckMessage(described, text, focusShowsText);
        // The check may have put the text into another form. That form goes into the field even
        // when the check then refuses the row, so the user corrects what is shown.
        if (text != before)
            field->SetAsString(text);
        if (message.isEmpty())
            continue;
        ShowWarningBox(message);
        if (described.FocusControl)
            described.FocusControl->setFocus();
        else
            FocusFieldControl(described.FieldName);
        return false;
    }
    for (int i = 0; i < checkData_.count(); ++i) {
        TCheckData& rule = checkData_[i];
        if (rule.SqlHead.trimmed().isEmpty())
            continue;
        CheckSql check = BuildCheckSql(i);
        // Only a rule that fails on a find may be skipped for unchanged values. A rule that
        // requires a find runs again, as the row it refers to may have been deleted since.
        if (check.sql.isEmpty() || (rule.FailWhenFound && !check.changed))
            continue;
        QStringList row;
        bool found = false;
        try {
            found = runCheck(i, check, &row);
            // A key taken meanwhile is drawn anew by its insert rule and tested once more.
            if (found && rule.FailWhenFound && !rule.NoRenumber && ApplyInsertRuleByField(rule.KeyField)) {
                // The query has to be built again because the insert rule has just changed the
                // key. If the new key is found as well, the row is refused.
                check = BuildCheckSql(i);
                found = !check.sql.isEmpty() && runCheck(i, check, &row);
            }
        } catch (const db::Error& error) {
            // A caller that collects messages gets storage errors as exceptions, so it can stop
            // its whole run instead of meeting the same error row by row.
            if (CollectMessages && !db::storageErrorText(error.code()).isEmpty())
                throw;
            ShowWarningBox(storageTextOr(error, QStringLiteral("数据库操作过程发生错误")));
            return false;
        }
        // The row is refused when the outcome is the unwanted one: found where nothing may exist
        // (true and true), or not found where something must (false and false). The two mixed
        // cases pass.
        bool refused = rule.FailWhenFound == found;
        bool asked = false;
        if (refused && rule.AskToSave) {
            asked = true;
            const QString asked = check.Identity();
            // An accepted question is remembered by the check and its values, so saving the same
            // row again does not ask twice. Changed values make another identity and are asked
            // anew. AppendRow and EditRow empty the set.
            if (acceptedQuestions_.contains(asked) || answer(rule.Message)) {
                acceptedQuestions_.insert(asked);
                refused = false;
            }
        }
        if (refused) {
            // A question answered No refuses without a further box.
            if (!rule.Message.isEmpty() && !asked) {
                if (CollectMessages)
                    CollectMessage(CollectedMessages, rule.Message);
                else
                    ShowWarningBox(rule.Message);
            }
            if (rule.FocusControl)
                rule.FocusControl->setFocus();
            else
                FocusFieldControl(rule.KeyField);
            return false;
        }
        // If the row passed merely because the user accepted the question, nothing was found: row
        // is empty and no field is written.
        if (!rule.FailWhenFound && !rule.ResultFields.isEmpty())
            writeResultFields(rule, row);
    }
    return true;
}

bool TZWQuery::answer(const QString& question)
{
    // While answers are held, a question is asked once and its answer, Yes or No, is used for each
    // later one of the same wording. Questions that need separate answers must therefore differ in
    // their text.
    if (HoldAnswers)
        if (const auto held = HeldAnswers.constFind(question); held != HeldAnswers.constEnd())
            return *held;
    const bool yes = ShowQuestionBox(question);
    if (HoldAnswers)
        HeldAnswers.insert(question, yes);
    return yes;
}

bool TZWQuery::runCheck(int index, const CheckSql& check, QStringList* firstRow) const
{
    // Each rule has its own kept statement, made room for on first use. As the values are bound
    // and not part of the text, the statement can serve one row after another.
    if (checkStatements_.size() <= size_t(index))
        checkStatements_.resize(size_t(index) + 1);
    const db::KeptStatement::Use statement = checkStatements_[size_t(index)].use(db::Database::named(DatabaseName()), check.sql);
    if (!check.values.empty())
        statement->bindLiterals(check.values);
    if (!statement->step())
        return false;
    // Touched only when a row was found; without one the caller's list stays as it was.
    firstRow->clear();
    for (int c = 0; c < statement->columnCount(); ++c)
        firstRow->append(statement->text(c));
    return true;
}

void TZWQuery::writeResultFields(const TCheckData& rule, const QStringList& row)
{
    // Names and columns are paired by position: "NAME, PRICE" takes the first two columns of the
    // rule's query, so both orders must agree. Surplus names or columns are ignored.
    const QStringList names = rule.ResultFields.split(QLatin1Char(','));
    for (int c = 0; c < names.size() && c < row.size(); ++c)
        FieldByName(names[c].trimmed())->SetAsString(row[c]);
}

CheckSql TZWQuery::BuildCheckSql(int index) const
{
    // A missing field gives no value, which differs from a field that is there but empty.
    const auto fieldText = [this](const QString& name) -> std::optional<QString> {
        if (const db::Field* field = FindField(name); field && field->FieldName() == name)
            return field->AsString();
        return std::nullopt;
    };
    // Bound values keep the text of a rule's query the same from row to row.
    return BuildCheckSqlText(checkData_[index], State() == db::DataSetState::Insert, fieldText, SqlType, true);
}

void TZWQuery::ClearCheckValues()
{
    // Afterwards each item has an empty last value, as a new row has nothing stored to compare
    // with.
    for (TCheckData& rule : checkData_)
        for (TCheckFieldsData& item : rule.Items)
            item.LastValue.clear();
}

void TZWQuery::rememberCheckValues()
{
    for (TCheckData& rule : checkData_) {
        if (!HasField(rule.KeyField) || rule.SqlHead.trimmed().isEmpty())
            continue;
        for (TCheckFieldsData& item : rule.Items)
            if (!item.FieldName.isEmpty() && !item.SqlField.isEmpty() && HasField(item.FieldName))
                item.LastValue = FieldByName(item.FieldName)->AsString();
    }
}

void TZWQuery::takeOldValues()
{
    // Stored by position and read back by keyValueOf with the same position, so the fields must
    // not be reordered between the two.
    oldValues_.clear();
    for (int i = 0; i < FieldCount(); ++i)
        oldValues_.append(Fields(i)->AsString());
}

// ---- key condition and the shadow write

std::optional<KeyFieldValue> TZWQuery::keyValueOf(const QString& column) const
{
    for (int i = 0; i < FieldCount(); ++i) {
        const db::Field& field = *Fields(i);
        if (field.FieldName() != column)
            continue;
        // An edited row still stands in the table under its old key: when a key is changed from 5
        // to 6, the row has to be looked for by 5. A new row has no old key and is known by its
        // current values.
        const bool useOld = State() != db::DataSetState::Insert && !oldValues_.isEmpty();
        const KeyValueKind kind = isNumberField(field) ? KeyValueKind::Number
            : field.DataType() == db::FieldType::Date ? KeyValueKind::Date
                                                       : KeyValueKind::Text;
        return KeyFieldValue{kind, useOld ? oldValues_.value(i) : field.AsString()};
    }
    return std::nullopt;
}

QString TZWQuery::BuildKeyWhere() { return keyCondition(nullptr); }

TZWQuery::KeyWhere TZWQuery::boundKeyWhere()
{
    KeyWhere key;
    // The values are lifted out of the text into key.values. The condition then reads the same
    // from row to row, which lets storedRowFound reuse its kept statement.
    key.condition = keyCondition(&key.values);
    return key;
}

QString TZWQuery::keyCondition(std::vector<db::LiftedValue>* bound)
{
    // Without an update object there is no key, and writeRow and DeleteRow take the paths for a
    // row that has none.
    if (!UpdateObject())
        return {};
    const db::UpdateSql& source = *UpdateObject();
    KeyStatements& made = keyStatements_;
    // The derived statements are made again when any of their sources changes. Whatever else they
    // come to depend on must be added to this comparison, or old statements would stay in use.
    if (!made.made || made.insertSql != source.InsertSQL || made.modifySql != source.ModifySQL
        || made.deleteSql != source.DeleteSQL || made.retargeted != UpDateTable || made.table != tableName_) {
        const auto copy = [this](const QStringList& lines) {
            // Only the first line is retargeted, so the table name must stand in the first line of
            // each statement.
            QStringList copied = lines;
            if (UpDateTable && !copied.isEmpty())
                copied[0] = RetargetStatementLine(copied[0], tableName_);
            return copied;
        };
        // The values are given by position, so their order must follow the declaration of
        // KeyStatements.
        made = {true, source.InsertSQL, source.ModifySQL, source.DeleteSQL, UpDateTable, tableName_, {}, false, {}};
        shadowUpdate_->InsertSQL = copy(source.InsertSQL);
        shadowUpdate_->ModifySQL = copy(source.ModifySQL);
        shadowUpdate_->DeleteSQL = copy(source.DeleteSQL);
        for (const QString& line : shadowUpdate_->ModifySQL)
            made.modify += QLatin1Char(' ') + line;
        // The key columns come from the modify statement, joined into one line first, so a
        // condition spread over several lines is read whole.
        made.terms = KeyTermsOf(made.modify);
        made.modifies = !made.modify.trimmed().isEmpty();
    }
    if (made.modifies)
        shadowHead_ = QStringLiteral("SELECT * FROM ");
    return BuildKeyCondition(made.terms, made.modify, [this](const QString& column) { return keyValueOf(column); }, SqlType, bound);
}

// Rows a shadow query kept open for new rows may hold before it is opened afresh.
constexpr int ShadowRowsKept = 1000;

// A new row needs of the shadow query only its fields: one still open on the same table,
// connection and schema, with nothing pending, takes it without being opened again.
bool TZWQuery::shadowTakesNewRow() const
{
    const db::Database* database = shadow_->database();
    return shadow_->Active() && shadow_->State() == db::DataSetState::Browse && !shadow_->UpdatesPending()
        && database && database->databaseName() == DatabaseName() && shadowOpening_.table == shadowHead_ + tableName_
        && shadowOpening_.schemaGeneration == database->schemaGeneration() && shadowOpening_.rowsAdded < ShadowRowsKept;
}

void TZWQuery::openShadow(const QString& sql)
{
    // The positions remembered for the insert's parameters belong to the fields of the previous
    // opening and may be wrong for the new ones.
    insertParameters_.clear();
    shadow_->Close();
    shadow_->SetDatabaseName(DatabaseName());
    shadow_->SQL() = QStringList{sql};
    shadow_->Open();
    // Recorded after Open has succeeded. shadowTakesNewRow compares it later to decide whether the
    // open shadow still fits.
    shadowOpening_ = {shadowHead_ + tableName_, DatabaseName(), shadow_->database()->schemaGeneration(), 0};
}

// Only whether the row is there counts: no column of it is read.
bool TZWQuery::storedRowFound(const KeyWhere& key) const
{
    const db::KeptStatement::Use probe = storedRowProbe_.use(
        db::Database::named(DatabaseName()), QStringLiteral("SELECT 1 FROM ") + tableName_ + QStringLiteral("  WHERE ") + key.condition);
    if (!key.values.empty())
        probe->bindLiterals(key.values);
    return probe->step();
}

db::Field* TZWQuery::shadowFieldNamed(const QString& name) const
{
    // The name is compared once more, so a field that FindField accepts under a different spelling
    // is not taken.
    db::Field* target = shadow_->FindField(name);
    return target && target->FieldName() == name ? target : nullptr;
}

// The fields are matched by name once and then by position, checked by name whenever either
// query's fields changed: a field made anew under another name is matched again.
void TZWQuery::matchShadowFields()
{
    const std::pair generations{FieldsGeneration(), shadow_->FieldsGeneration()};
    if (generations == matchedFields_)
        return;
    matchedFields_ = generations;
    // The two lists are the inverse of each other, with -1 for no counterpart. Row fields ID, NAME
    // against shadow fields NAME, X, ID give shadowFieldOf_ 2, 0 and fieldOfShadow_ 1, -1, 0.
    if (int(shadowFieldOf_.size()) != FieldCount())
        shadowFieldOf_.assign(size_t(FieldCount()), -1);
    fieldOfShadow_.assign(size_t(shadow_->FieldCount()), -1);
    for (int i = 0; i < FieldCount(); ++i) {
        const QString& name = Fields(i)->FieldName();
        int& at = shadowFieldOf_[size_t(i)];
        // The position remembered from last time is tried first; a lookup by name follows only if
        // that field is gone or bears another name.
        const db::Field* target = at >= 0 && at < shadow_->FieldCount() ? shadow_->Fields(at) : nullptr;
        if (!target || target->FieldName() != name) {
            target = shadowFieldNamed(name);
            at = target ? target->Index() : -1;
        }
        if (target)
            fieldOfShadow_[size_t(at)] = i;
    }
}

void TZWQuery::copyRowToShadow()
{
    // Fields the shadow does not have, such as columns joined from another table, are left out of
    // the write.
    for (int i = 0; i < FieldCount(); ++i)
        if (const int at = shadowFieldOf_[size_t(i)]; at >= 0)
            shadow_->Fields(at)->CopyValue(*Fields(i));
}

// The cell each shadow field would take from the row (matchShadowFields has run), NULL where
// the row has no field of it, as in a new shadow row; false when copying the row there would
// convert a cell: then the row is written through the shadow.
bool TZWQuery::rowCellsAsTheyStand()
{
    shadowCells_.assign(size_t(shadow_->FieldCount()), db::detail::RawValue{});
    for (int i = 0; i < FieldCount(); ++i) {
        const int at = shadowFieldOf_[size_t(i)];
        if (at < 0)
            continue;
        const std::optional<db::detail::RawValue> cell = shadow_->Fields(at)->CellTakenAsStored(*Fields(i));
        // The list is then only partly filled. That does no harm, because the caller goes on with
        // copyRowToShadow, which does not read it.
        if (!cell)
            return false;
        shadowCells_[size_t(at)] = *cell;
    }
    return true;
}

int TZWQuery::shadowFieldOfParameter(int index, const QString& name) const
{
    if (size_t(index) >= insertParameters_.size())
        insertParameters_.resize(size_t(index) + 1, {QString(), -1});
    auto& [known, at] = insertParameters_[size_t(index)];
    // The test for null is needed because a null name equals an empty one: without it, a fresh
    // entry would pass for an empty name already looked up.
    if (known != name || known.isNull()) {
        const db::Field* field = shadow_->FindField(name);
        known = name;
        at = field ? field->Index() : -1;
    }
    return at;
}

// The values of the shadow's insert taken from the row's cells (see rowCellsAsTheyStand).
class TZWQuery::RowAsItStands final : public db::UpdateRow {
public:
    // Holds just a reference to the query and reads its cells and positions at the time of the
    // call, so it must not outlive the insert it is made for.
    explicit RowAsItStands(const TZWQuery& query) : query_(query) {}

    std::optional<QVariant> fieldValue(const QString& fieldName, bool old) const override
    {
        const db::Field* target = query_.shadow_->FindField(fieldName);
        // No value means the shadow has no such field at all; a field that is known but has no
        // source in the row gives an empty QVariant instead.
        if (!target)
            return std::nullopt;
        const int source = old ? -1 : query_.fieldOfShadow_[size_t(target->Index())];
        return source >= 0 ? query_.Fields(source)->AsVariant() : QVariant();
    }

    std::optional<QVariant> oldColumnValue(const QString&, const QString&) const override { return std::nullopt; }

    void bindValue(db::Statement& statement, int index, const QString& fieldName, bool old) const override
    {
        // A new row has no old values, so a parameter that asks for one is bound as NULL, like a
        // field the shadow lacks.
        const int at = old ? -1 : query_.shadowFieldOfParameter(index, fieldName);
        statement.bindCell(index, at >= 0 ? query_.shadowCells_[size_t(at)] : db::detail::RawValue{});
    }

private:
    const TZWQuery& query_;
};

void TZWQuery::insertAsItStands()
{
    // matchShadowFields and rowCellsAsTheyStand must have run for this row. If the insert throws,
    // the commit is not reached and the error goes to the catch in saveThroughShadow.
    db::Database& database = *shadow_->database();
    db::Transaction transaction(database);
    shadowUpdate_->Apply(database, db::UpdateKind::Insert, RowAsItStands(*this));
    transaction.commit();
}

bool TZWQuery::SaveThroughShadowQuery(const QString& keyCondition, bool editingRow)
{
    // The caller's key is plain text without bound values, and whether it still fits the row is
    // unknown, so a new row is looked for by a key built afresh. BuildKeyWhere must have run
    // before, as it sets shadowHead_ and the shadow's statements.
    return saveThroughShadow({keyCondition, {}}, editingRow, false);
}

// keyIsCurrent: the key is the row's key as it stands; unless the form's handler changes the
// row, the written row is looked for by it.
bool TZWQuery::saveThroughShadow(const KeyWhere& key, bool editingRow, bool keyIsCurrent)
{
    const bool keyKept = keyIsCurrent && !keptBeforePost_;
    if (keptBeforePost_)
        keptBeforePost_(*this);
    // Tells onBeforePost that the form's handler has run, so the Post that follows in shadowWrite
    // does not run it again. The failure paths below take the mark back.
    beforePostRan_ = true;
    try {
        // An edited row needs its stored counterpart, so the shadow is opened on its key each
        // time. For a new row the shadow's fields are enough, and one still open may serve.
        if (editingRow || !shadowTakesNewRow())
            openShadow(shadowHead_ + tableName_ + QStringLiteral("  WHERE ") + key.Text());
        matchShadowFields();
        if (!editingRow && rowCellsAsTheyStand()) {
            // A new row whose cells the table takes as they are is written without a copy.
            insertAsItStands();
        } else {
            if (!editingRow) {
                // A new row is always added: a stored row that has its key is never taken over.
                shadow_->Append();
            } else if (!shadow_->IsEmpty()) {
                shadow_->Edit();
            } else {
                // The stored row no longer exists. A silent caller has nobody to decide what
                // becomes of the edit, so it is cancelled; otherwise the row stays in edit with
                // the user's input. False reports that nothing was written.
                shadow_->Close();
                beforePostRan_ = false;
                if (SilentMode)
                    Cancel();
                ShowWarningBox(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
                return false;
            }
            copyRowToShadow();
            shadow_->Post();
            // Post only places the row in the shadow's cache; this call is what sends it to the
            // table.
            shadow_->ApplyUpdates();
        }
        if (editingRow) {
            // The shadow held just the edited row and is of no use for the next one, unlike after
            // an insert, where it stays open.
            shadow_->Close();
        } else if (!storedRowFound(keyKept ? key : boundKeyWhere())) {
            // (The form's handler may have changed the key just now: the row is looked for by
            // the key it has now.)
            shadow_->Close();
            beforePostRan_ = false;
            ShowWarningBox(QStringLiteral("数据保存过程发生错误,可能数据库索引已损坏，请先修复损坏的数据库索引"));
            return false;
        } else {
            // The table holds the row: the shadow forgets its copy (nothing of it stays
            // pending for a later commit or rollback) and keeps its fields for the next.
            shadow_->CancelUpdates();
            ++shadowOpening_.rowsAdded;
        }
        return true;
    } catch (const db::Error& error) {
        beforePostRan_ = false;
        // Puts the row back into edit, so that after the message the user can correct it and save
        // again.
        if (!editing())
            Edit();
        // Whatever the shadow still holds is dropped before it is closed, so a failed row cannot
        // go out with a later save.
        if (shadow_->State() == db::DataSetState::Edit || shadow_->State() == db::DataSetState::Insert)
            shadow_->CancelUpdates();
        shadow_->Close();
        if (CollectMessages && !db::storageErrorText(error.code()).isEmpty())
            throw;
        ShowWarningBox(storageTextOr(error, QStringLiteral("数据保存过程发生错误")));
        db::abort();
    }
}

// ---- controls of the owner

void TZWQuery::focusActiveControl()
{
    if (!owner_ || ActiveControl.isEmpty())
        return;
    // Several widgets can bear this name; the first whose tag is not 5 gets the focus.
    for (QWidget* widget : owner_->findChildren<QWidget*>(ActiveControl))
        if (ComponentTag(widget) != 5) {
            widget->setFocus();
            return;
        }
}

void TZWQuery::highlightActiveControl()
{
    if (!owner_ || ActiveControl.isEmpty())
        return;
    for (QWidget* widget : owner_->findChildren<QWidget*>(ActiveControl)) {
        // A widget of this name that is no look control cannot take the colour and is passed over,
        // as are grids and memos. The search then goes on to the next of the same name.
        auto* control = dynamic_cast<ZWLookControl*>(widget);
        if (!control)
            continue;
        const ZWControlKind kind = control->LookKind();
        if (kind == ZWControlKind::DataGrid || kind == ZWControlKind::ListGrid || kind == ZWControlKind::DBMemo)
            continue;
        control->SetLookColor(ColorOnFocus);
        return;
    }
}

void TZWQuery::FocusFieldControl(const QString& fieldName)
{
    if (!owner_)
        return;
    static const int tags[] = {0, 2, 500, 502};
    for (QWidget* widget : owner_->findChildren<QWidget*>()) {
        const int tag = ComponentTag(widget);
        if (std::find(std::begin(tags), std::end(tags), tag) == std::end(tags))
            continue;
        const auto* bound = dynamic_cast<const ZWFieldControl*>(widget);
        const auto* look = dynamic_cast<const ZWLookControl*>(widget);
        // The widget must be bound to this very query and to the field. Another query on the same
        // form may show a field of the same name, and its editor must not get the focus.
        if (!bound || !look || bound->BoundDataSet() != this || bound->BoundFieldName() != fieldName)
            continue;
        const ZWControlKind kind = look->LookKind();
        if (kind == ZWControlKind::DBEdit || kind == ZWControlKind::DBComboBox || kind == ZWControlKind::DBComboEdit
            || kind == ZWControlKind::LDBComboEdit || kind == ZWControlKind::DBLookupComboBox) {
            widget->setFocus();
            return;
        }
    }
}

// ---- grids: layout before opening, field display after, enabling and footers

void TZWQuery::applyGridLayout()
{
    pendingOrder_.clear();
    if (!DBNGride || fieldsData_.empty())
        return;
    DBNGride->LoadLayout();
    ZWBoundGrid::Layout& layout = DBNGride->LoadedLayout();
    // The order is sorted here but can be applied only after opening. Until then the names wait in
    // pendingOrder_.
    if (DBNGride->SaveColumnOrder()) {
        sortLayoutByOrder(layout);
        pendingOrder_ = layout.LayoutNames;
    }
    for (int j = 0; j < layout.LayoutNames.size(); ++j) {
        for (TFieldsData& described : fieldsData_) {
            // A width of -1 marks a field that stored widths do not touch; applyFieldDisplay later
            // shows it with width 0.
            if (described.FieldName != layout.LayoutNames[j] || described.DisplayWidth == -1)
                continue;
            // Converts the stored width to the field's unit: 100 gives 16, 10 gives 1.6 and so 2,
            // while 9 gives 1.44 and so 1, which counts as hidden below.
            const int width = int(std::nearbyint(ParseMoneyText(layout.LayoutWidths.value(j)) * 0.16));
            if (width >= 2) {
                described.DisplayWidth = width;
                continue;
            }
            described.DisplayWidth = 0;
            // A field with a count or sum footer stays visible although its width is 0; others are
            // hidden and taken out of the grid's layout.
            if (described.FooterKind != QLatin1String("@Count") && described.FooterKind != QLatin1String("@Sum")) {
                described.Visible = false;
                DBNGride->DeleteLayoutField(described.FieldName);
            }
        }
    }
    // Without this return, an empty layout would make the loop below hide all described fields.
    if (layout.LayoutNames.isEmpty())
        return;
    for (TFieldsData& described : fieldsData_)
        if (!layout.LayoutNames.contains(described.FieldName))
            described.Visible = false;
}

void TZWQuery::applyFieldOrder()
{
    // The stored column order, known before opening, is given to the fields once they exist.
    for (int position = 0; position < pendingOrder_.size(); ++position)
        if (db::Field* field = FindField(pendingOrder_[position]); field && position < FieldCount())
            field->SetIndex(position);
    // Cleared because OpenQuery on an already open query skips applyGridLayout; an order left here
    // would be imposed on the fields a second time.
    pendingOrder_.clear();
}

void TZWQuery::applyFieldDisplay()
{
    // With fewer than two descriptions the fields keep their own display. Otherwise the loop below
    // would hide the fields that are not described.
    if (fieldsData_.size() < 2)
        return;
    for (int i = 0; i < FieldCount(); ++i) {
        db::Field& field = *Fields(i);
        bool named = false;
        for (const TFieldsData& described : fieldsData_) {
            if (described.FieldName != field.FieldName())
                continue;
            named = true;
            // A default width by data type, for fields with tag 0. It is set first so that a
            // described width above 0, further down, replaces it.
            if (described.DataType == QLatin1String("N") && field.Tag() == 0)
                field.SetDisplayWidth(13);
            if (described.DataType == QLatin1String("D") && field.Tag() == 0)
                field.SetDisplayWidth(10);
            if (described.DataType == QLatin1String("N"))
                field.SetDisplayFormat(QStringLiteral("0.########"));
            field.SetDisplayLabel(described.Caption);
            if (described.DisplayWidth > 0)
                field.SetDisplayWidth(described.DisplayWidth);
            field.SetVisible(described.Visible);
            // Comes last because it overrides the Visible setting: such a field stays visible,
            // with no width.
            if (described.DisplayWidth == -1) {
                field.SetVisible(true);
                field.SetDisplayWidth(0);
            }
        }
        if (!named)
            field.SetVisible(false);
    }
}

void TZWQuery::bindGrids()
{
    // While a row is being edited the grids are disabled, so the user cannot move to another row
    // from there. A grid with tag 1 is left alone.
    for (ZWBoundGrid* grid : {DBGride, DBNGride})
        if (grid && grid->GridTag() != 1)
            grid->GridWidget()->setEnabled(!editing());
}

void TZWQuery::recomputeFooters(bool disableControls)
{
    if (!DBNGride || !DBNGride->FooterSumsActive() || editing())
        return;
    // Working out the footers may move the cursor, so the current row is marked and returned to
    // afterwards.
    db::Bookmark mark = GetBookmark();
    if (disableControls)
        DisableControls();
    // Set until the cursor is back on its row, so that the form's scroll handler does not run for
    // moves the user did not make.
    opening_ = true;
    DBNGride->RecalcFooters();
    GotoBookmark(mark);
    FreeBookmark(mark);
    opening_ = false;
    if (disableControls)
        EnableControls();
}
