// Cached updates of a data set.
#include "DataSetCache.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include "platform/db/DataSet.h"
#include "platform/db/DataSetStore.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"

namespace db {

namespace detail {

// Keeps edits of a data set in memory as status marks on the stored rows until they are written to
// the database or given up. Posting or deleting a row marks it pending and saves its old values in
// a spare stored row. ApplyUpdates writes the pending rows in one transaction through ChangeValues
// or a live write, and settleApplied clears the marks, at once or when an enclosing transaction
// commits. Cancelling rebuilds values and order from the saved rows and the snapshot. All of them
// share the store's meta, pending and snapshot, so status, original and applying must change
// together.
void cacheChange(ResultStore& s, quint32 row, UpdateKind kind)
{
    RowMeta& m = s.meta[row];
    // A row written in the open transaction is in the table now: a further change is one more
    // change of that stored row.
    const bool written = m.applying && (kind == UpdateKind::Delete || !s.sameRow(row, s.backup));
    // Takes the values last written as the new old values. A row inserted and written in the open
    // transaction, then deleted, becomes Modified here, so the Delete case marks it Deleted and a
    // DELETE is issued; left as Inserted it would be discarded and stay in the table.
    if (written) {
        if (m.original == NoRow)
            m.original = s.appendRow();
        s.copyRow(s.backup, m.original);
        m.status = RowStatus::Modified;
        m.applying = false;
    }
    // Lets settleApplied's callbacks see that the row changed after it was written.
    ++m.change;
    switch (kind) {
    case UpdateKind::Insert:
        m.status = RowStatus::Inserted;
        s.addPending(row);
        break;
    case UpdateKind::Modify:
        // An inserted or modified row simply carries its latest values.
        if (m.status == RowStatus::Unmodified && !s.sameRow(row, s.backup)) {
            // The old values are saved at the first change only: after edits from 5 to 6 and from
            // 6 to 7 the original still holds 5, the value the table has.
            const quint32 original = s.appendRow();
            s.copyRow(s.backup, original);
            s.meta[row].original = original;
            s.meta[row].status = RowStatus::Modified;
            s.addPending(row);
        }
        break;
    case UpdateKind::Delete:
        if (m.status == RowStatus::Inserted) {
            // The insert was not written, so there is nothing to delete in the table and the row
            // just leaves the pending list.
            m.status = RowStatus::Discarded;
            s.dropPending(row);
        } else {
            s.addPending(row);
            s.meta[row].status = RowStatus::Deleted;
        }
        break;
    }
}

void markApplied(ResultStore& s, const std::vector<quint32>& rows)
{
    for (const quint32 row : rows) {
        RowMeta& m = s.meta[row];
        // Inserted and modified rows both become Unmodified, so the next edit saves a fresh
        // original; a deleted row has no further use.
        m.status = m.status == RowStatus::Deleted ? RowStatus::Discarded : RowStatus::Unmodified;
        m.original = NoRow;
        m.applying = false;
        s.dropPending(row);
    }
    // While other rows are pending, cancelPending still needs the snapshot to find the places of
    // deleted rows.
    if (s.pending.empty())
        s.snapshot.clear();
}

void cancelPending(ResultStore& s)
{
    // A deleted row goes back after the row that preceded it when the first change was made.
    QHash<quint32, std::vector<quint32>> after;
    std::vector<quint32> front;
    QSet<quint32> placed;
    quint32 anchor = NoRow;
    // With a snapshot of 1, 2, 3, 4 and rows 2 and 3 deleted, both are listed after anchor 1, and
    // the present order 1, 4 becomes 1, 2, 3, 4. Rows deleted ahead of the first anchor go to the
    // front.
    for (const quint32 row : s.snapshot) {
        const RowStatus status = s.meta[row].status;
        if (status == RowStatus::Deleted) {
            (anchor == NoRow ? front : after[anchor]).push_back(row);
            placed.insert(row);
        } else if (status == RowStatus::Unmodified || status == RowStatus::Modified) {
            // Only rows that remain in the order can be anchors; a deleted row hung on another
            // deleted or inserted row would not be found by the loop below.
            anchor = row;
        }
    }
    std::vector<quint32> order = front;
    for (const quint32 row : s.order) {
        if (s.meta[row].status == RowStatus::Inserted)
            continue;
        order.push_back(row);
        if (const auto it = after.constFind(row); it != after.constEnd())
            order.insert(order.end(), it->begin(), it->end());
    }
    // Runs after the order is built, because it resets the statuses that the loops above decide
    // by. A deleted row the snapshot does not hold goes to the end.
    for (const quint32 row : s.pending) {
        RowMeta& m = s.meta[row];
        if (m.status == RowStatus::Deleted && !placed.contains(row))
            order.push_back(row);
        if (m.original != NoRow)
            s.copyRow(m.original, row);
        m.status = m.status == RowStatus::Inserted ? RowStatus::Discarded : RowStatus::Unmodified;
        m.original = NoRow;
        m.pending = false;
        m.applying = false;
    }
    s.pending.clear();
    s.snapshot.clear();
    s.order = std::move(order);
    s.lookupOverrides.clear();
}

} // namespace detail

using namespace detail;

void DataSet::cacheRow(quint32 row, UpdateKind kind) { cacheChange(*store_, row, kind); }

// The values a change is written with: the row's fields, new and old.
class DataSet::ChangeValues final : public UpdateRow {
public:
    ChangeValues(const DataSet& dataSet, quint32 row, quint32 oldRow, bool hasOld)
        : dataSet_(dataSet), row_(row), oldRow_(oldRow), hasOld_(hasOld)
    {
    }

    // No value at all means there is no such field; the old value of an inserted row is a null
    // value of a field that exists.
    std::optional<QVariant> fieldValue(const QString& fieldName, bool old) const override
    {
        const Field* field = dataSet_.FindField(fieldName);
        if (!field)
            return std::nullopt;
        if (old && !hasOld_)
            return QVariant();
        // The row is addressed by its place in the store, not by position, since saved old values
        // and deleted rows have no position in the order.
        RowContext context(dataSet_, old ? oldRow_ : row_, true);
        return field->AsVariant();
    }

    // A plain stored cell is bound as it is, without a round trip through a value.
    void bindValue(Statement& statement, int index, const QString& fieldName, bool old) const override
    {
        // Unknown names, old values of an insert and fields without a plain cell fall through to
        // the general binding below.
        if (const Field* field = dataSet_.FindField(fieldName); field && (hasOld_ || !old)) {
            RowContext context(dataSet_, old ? oldRow_ : row_, true);
            if (const std::optional<RawValue> cell = field->PlainCell()) {
                statement.bindCell(index, *cell);
                return;
            }
        }
        UpdateRow::bindValue(statement, index, fieldName, old);
    }

    std::optional<QVariant> oldColumnValue(const QString& table, const QString& column) const override
    {
        if (!hasOld_)
            return std::nullopt;
        const auto& columns = dataSet_.store_->columns;
        // Matches the table and column a field was read from, not its name, so a column renamed in
        // the SQL is still found.
        for (const Field* f : dataSet_.fields_)
            if (f->kind_ == db::FieldKind::Data && f->column_ >= 0 && sameName(columns[size_t(f->column_)].table, table)
                && sameName(columns[size_t(f->column_)].origin, column)) {
                RowContext context(dataSet_, oldRow_, true);
                return f->AsVariant();
            }
        return std::nullopt;
    }

private:
    const DataSet& dataSet_;
    quint32 row_, oldRow_;
    bool hasOld_;
};

void DataSet::applyChange(Database& database, quint32 row, UpdateKind kind)
{
    // An update object takes precedence over a live table. Only an insert has no old values.
    if (updateObject_) {
        updateObject_->Apply(database, kind, ChangeValues(*this, row, oldRowOf(row), kind != UpdateKind::Insert));
    } else if (!store_->liveTable.isEmpty()) {
        applyLive(database, row, oldRowOf(row), kind);
    } else {
        fail(QStringLiteral("No update object to apply the cached updates with"));
    }
}

// ---- cached updates

void DataSet::SetCachedUpdates(bool on)
{
    if (!on && UpdatesPending())
        fail(QStringLiteral("Cached updates are pending"));
    cachedUpdates_ = on;
}

bool DataSet::UpdatesPending() const { return store_ && !store_->pending.empty(); }

void DataSet::ApplyUpdates()
{
    checkOpen();
    if (!cachedUpdates_)
        fail(QStringLiteral("Not in cached update mode"));
    // Settles an edit in progress first, so that a posted change joins the pending rows written
    // below.
    CheckBrowseMode();
    if (store_->pending.empty())
        return;
    std::vector<quint32> applied;
    {
        Transaction transaction(*database_);
        // A copy, because OnUpdateError is handed the data set and may change the pending list
        // during the loop.
        const std::vector<quint32> rows = store_->pending;
        for (const quint32 row : rows) {
            // Written already in the transaction that is still open.
            if (store_->meta[row].applying)
                continue;
            const UpdateKind kind = kindOf(store_->meta[row].status);
            // Repeats for the same row as long as the handler answers Retry; the other answers
            // finish the row or leave by an exception.
            for (bool done = false; !done;) {
                try {
                    applyChange(*database_, row, kind);
                    applied.push_back(row);
                    done = true;
                } catch (const Error& error) {
                    UpdateAction action = UpdateAction::Fail;
                    if (OnUpdateError) {
                        // Copied so that the running function stays alive if the handler assigns
                        // OnUpdateError anew.
                        const UpdateErrorEvent handler = OnUpdateError;
                        RowContext context(*this, qint64(row), true);
                        handler(*this, error, kind, action);
                    }
                    switch (action) {
                    case UpdateAction::Fail:
                        // Leaves before the commit and before settleApplied, so the marks of the
                        // rows already written stay pending too.
                        throw;
                    case UpdateAction::Abort:
                        throw Abort();
                    // A skipped row is not added to applied: with rows 4, 7 and 9 pending and 7
                    // skipped, 4 and 9 are settled and 7 stays pending.
                    case UpdateAction::Skip:
                        done = true;
                        break;
                    // The handler vouches for the row, which is then settled like one written
                    // here.
                    case UpdateAction::Applied:
                        applied.push_back(row);
                        done = true;
                        break;
                    case UpdateAction::Retry:
                        break;
                    }
                }
            }
        }
        transaction.commit();
    }
    settleApplied(applied);
}

void DataSet::markApplied(const std::vector<quint32>& applied)
{
    detail::markApplied(*store_, applied);
    ++version_;
}

// Inside an open transaction the rows stay pending, marked as written, until it ends: its
// commit applies them, its rollback leaves them pending, to be applied again. A row changed
// once more meanwhile is left to its later change.
void DataSet::settleApplied(const std::vector<quint32>& rows)
{
    // With no enclosing transaction the changes are final, so the marks can go now.
    if (!database_->inTransaction()) {
        markApplied(rows);
        return;
    }
    std::vector<std::pair<quint32, quint32>> written; // row and its change count
    for (const quint32 row : rows) {
        RowMeta& m = store_->meta[row];
        if (m.applying)
            continue; // unchanged since it was written, and already waiting for the end
        m.applying = true;
        written.emplace_back(row, m.change);
    }
    if (written.empty())
        return;
    // The callbacks may run after the data set is destroyed, or closed and opened again, when the
    // same row numbers mean other rows; the guarded pointer and the generation catch both.
    const QPointer<DataSet> self(this);
    const quint64 generation = generation_;
    // The rows of this opening that saw no change since they were written.
    const auto unchanged = [self, generation, written] {
        // A row written at change count 3 and edited again has count 4, so neither callback
        // touches it and the later edit keeps its own marks.
        std::vector<quint32> rows;
        if (self && self->store_ && self->generation_ == generation)
            for (const auto& [row, change] : written)
                if (self->store_->meta[row].applying && self->store_->meta[row].change == change)
                    rows.push_back(row);
        return rows;
    };
    database_->afterCommit([self, unchanged] {
        if (const auto rows = unchanged(); !rows.empty())
            self->markApplied(rows);
    });
    database_->afterRollback([self, unchanged] {
        for (const quint32 row : unchanged())
            self->store_->meta[row].applying = false;
    });
}

void DataSet::CommitUpdates()
{
    checkOpen();
    // Passes a copy, because markApplied removes rows from the pending list while walking the list
    // it is given.
    settleApplied(std::vector<quint32>(store_->pending));
}

void DataSet::CancelUpdates()
{
    checkOpen();
    // Ends an edit in progress before the rows it works on are restored and reordered.
    Cancel();
    if (store_->pending.empty())
        return;
    cancelPending(*store_);
    // Keeps the position, not the row: cursor 9 with 6 rows left becomes 5. The empty case is
    // separate because std::clamp needs a lower bound no greater than the upper one.
    cursor_ = IsEmpty() ? -1 : std::clamp(cursor_, 0, RecordCount() - 1);
    bof_ = eof_ = IsEmpty();
    ++version_;
    notify(DataEvent::DataSetChange);
}

} // namespace db
