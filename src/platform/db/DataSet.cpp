// The data set: opening into its store (DataSetStore), fields, states and events, editing,
// navigation, bookmarks and Locate. Live writes are in DataSetLive, cached updates in
// DataSetCache.
#include "DataSet.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <sqlite3.h>

#include "platform/db/Aliases.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/DataSetLive.h"
#include "platform/db/DataSetStore.h"
#include "platform/db/SqlScanner.h"
#include "platform/db/Statement.h"

namespace db {

using namespace detail;

namespace {

// The row id a live result fetches beside the columns it shows.
const QString hiddenColumn = QStringLiteral("ZW_ROW_ID_");

// Splits "ID; Name" into ID and Name. Empty parts vanish, so "ID;" is one name.
QStringList nameList(const QString& names)
{
    QStringList list = names.split(u';', Qt::SkipEmptyParts);
    for (QString& name : list)
        name = name.trimmed();
    return list;
}

// A list is spread over the keys only when there are several; for one key the value stays whole. A
// single value given for two keys stays a list of one, which findRow refuses because the counts
// differ.
QVariantList valueList(const QVariant& values, qsizetype count)
{
    if (count > 1 && values.typeId() == QMetaType::QVariantList)
        return values.toList();
    return {values};
}

} // namespace

// ---- parameters

Param* ParamList::FindParam(const QString& name) const
{
    for (const auto& p : items_)
        if (sameName(p->Name(), name))
            return p.get();
    return nullptr;
}

Param& ParamList::ParamByName(const QString& name) const
{
    Param* p = FindParam(name);
    if (!p)
        throw Error(0, QStringLiteral("Parameter '%1' not found").arg(name));
    return *p;
}

// Builds the new list beside the old one so that values already assigned carry over to parameters
// of the same name. The old Param objects are freed at the end, so a pointer or reference to one
// must not be kept across a change of the SQL.
void ParamList::parse(const QString& sql)
{
    std::vector<std::unique_ptr<Param>> next;
    for (const QString& name : sqltext::parameterNames(sql)) {
        next.push_back(std::make_unique<Param>(name));
        if (const Param* old = FindParam(name))
            next.back()->SetValue(old->Value());
    }
    items_ = std::move(next);
}

// ---- construction

DataSet::DataSet(QObject* parent) : QObject(parent), databaseName_(MainDatabaseName) {}

DataSet::~DataSet()
{
    // No events from an object being destroyed: only let go of the connection and the sources.
    if (database_)
        database_->unregisterDataSet(this);
    // Walks a copy, because letting go of the data set may take the source out of sources_ during
    // the loop.
    const auto sources = sources_;
    for (DataSource* source : sources)
        source->SetDataSet(nullptr);
}

void DataSet::fail(const QString& message) const
{
    throw Error(0, Name().isEmpty() ? message : Name() + QStringLiteral(": ") + message);
}

void DataSet::fire(const Event& event)
{
    // A handler may replace the handler it runs in: call a copy.
    if (event) {
        const Event handler = event;
        handler(*this);
    }
}

void DataSet::checkOpen() const
{
    if (!isOpen())
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::checkCanModify() const
{
    if (!CanModify())
        fail(QStringLiteral("Cannot modify a read-only dataset"));
}

void DataSet::checkEditing() const
{
    if (!editing())
        fail(QStringLiteral("Dataset not in edit or insert mode"));
}

// Sources hear of a state only when it differs from the last one. Code that writes state_
// directly, as Open and calculatedValue do, passes through a state without telling them.
void DataSet::setState(DataSetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    notify(DataEvent::UpdateState);
}

void DataSet::notify(DataEvent event, qintptr info)
{
    // Events are dropped while controls are disabled, not queued; EnableControls makes up for them
    // with one data change.
    if (disableCount_ == 0)
        notifySources(event, info);
}

void DataSet::notifySources(DataEvent event, qintptr info)
{
    // A source may detach itself or another one while it handles the event. The copy keeps the
    // loop valid, and the search in sources_ skips a source that has gone meanwhile.
    const auto sources = sources_;
    for (DataSource* source : sources)
        if (std::find(sources_.begin(), sources_.end(), source) != sources_.end())
            source->dataEvent(event, info);
}

void DataSet::attachDataSource(DataSource* source)
{
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void DataSet::detachDataSource(DataSource* source)
{
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

Database& DataSet::openDatabase() const
{
    // A connection closed for a restore or a repair opens again when it is next needed.
    Database& database = Database::named(databaseName_);
    if (!database.isOpen())
        database.open();
    return database;
}

// ---- query

void DataSet::syncParams()
{
    // The leading 1 or 0 makes the switch part of the key, so turning parameter checking on or off
    // parses again even when the SQL is the same.
    const QString text = (paramCheck_ ? QStringLiteral("1") : QStringLiteral("0")) + sql_.join(QLatin1Char('\n'));
    if (text == parsedSql_)
        return;
    if (paramCheck_)
        params_.parse(sql_.join(QLatin1Char('\n')));
    else
        params_.clear();
    parsedSql_ = text;
}

// Parameters are parsed on demand: the SQL may change freely, and the list catches up when it is
// next asked for.
ParamList& DataSet::Params()
{
    syncParams();
    return params_;
}

Param& DataSet::ParamByName(const QString& name)
{
    syncParams();
    Param* p = params_.FindParam(name);
    if (!p)
        fail(QStringLiteral("Parameter '%1' not found").arg(name));
    return *p;
}

void DataSet::bindParams(Statement& statement)
{
    // With parameter checking off a colon is plain text; nothing is bound.
    syncParams();
    if (!paramCheck_)
        return;
    for (int i = 0; i < params_.Count(); ++i) {
        const Param& p = params_.Items(i);
        const int index = statement.parameterIndex(p.Name());
        // A negative index means the prepared statement has no such parameter, and the value is
        // passed over.
        if (index >= 0)
            statement.bind(index, p.Value());
    }
}

bool DataSet::CanModify() const
{
    // With cached updates an open result can be changed even without a live table, since nothing
    // is written at once. Otherwise a table to write to must have been found.
    return isOpen() && (cachedUpdates_ || !store_->liveTable.isEmpty());
}

void DataSet::ExecSQL()
{
    Database& database = openDatabase();
    const QString text = sql_.join(QLatin1Char('\n'));
    syncParams();
    // Parameters need a prepared statement to bind to; a text without them goes to the connection
    // whole. Neither way touches the rows or the state of an open result.
    if (paramCheck_ && params_.Count() > 0) {
        Statement statement(database, text);
        bindParams(statement);
        rowsAffected_ = statement.execute();
    } else {
        database.exec(text);
        rowsAffected_ = database.changes();
    }
}

// ---- open and close

void DataSet::fetch(Database& database, Store& store)
{
    const QString text = sql_.join(QLatin1Char('\n'));
    if (text.trimmed().isEmpty())
        fail(QStringLiteral("No SQL statement"));
    std::unique_ptr<Statement> statement;
    if (requestLive_) {
        // Puts the row id in front of the columns of the statement, at index 0. An empty text back
        // means it could not be added, and the plain statement is used.
        const QString live = sqltext::withLeadingColumn(text, QStringLiteral("rowid AS ") + hiddenColumn);
        if (!live.isEmpty()) {
            try {
                statement = std::make_unique<Statement>(database, live);
                // Set only once the statement is prepared, so a failed attempt leaves no hidden
                // column marked and the plain text takes over below.
                store.hidden = 0;
            } catch (const Error&) {
                // A view or a table without row ids: the result stays read-only.
            }
        }
    }
    if (!statement)
        statement = std::make_unique<Statement>(database, text);
    bindParams(*statement);
    store.readColumns(*statement);
    // The live table is looked for only when row ids were fetched, because a write has to find its
    // row again by that id.
    if (store.hidden >= 0)
        store.findLiveTable();
    store.fetchRows(*statement);
    store.typeUntypedColumns();
}

// Binds result columns to fields by name. Existing fields are kept and bound again, missing ones
// are created, and undeclared ones without a column leave fields_ but stay in ownedFields_, so
// pointers to them remain valid. A declared field without a column is an error.
void DataSet::bindFields(const Store& store)
{
    // Unbinding all data fields first lets a negative column_ mean "not matched yet" in the search
    // below and "column gone" in the pass after it.
    for (Field* f : fields_)
        if (f->kind_ == db::FieldKind::Data)
            f->column_ = -1;
    std::vector<Field*> created;
    std::vector<QString> used;
    const auto isUsed = [&used](const QString& name) {
        return std::any_of(used.begin(), used.end(), [&name](const QString& u) { return sameName(u, name); });
    };
    used.reserve(size_t(store.width));
    for (int c = 0; c < store.width; ++c) {
        if (c == store.hidden)
            continue;
        const Column& column = store.columns[size_t(c)];
        // A repeated column name gets a number, as the framework did (ID, ID_1).
        QString name = column.name;
        // Each candidate is tested again: three columns called ID become ID, ID_1 and ID_2, and a
        // number already taken by an earlier column is skipped.
        for (int k = 1; isUsed(name); ++k)
            name = column.name + u'_' + QString::number(k);
        used.push_back(name);
        // The test for an unbound field keeps one field from being given two columns.
        const auto match = std::find_if(fields_.begin(), fields_.end(), [&](const Field* f) {
            return f->kind_ == db::FieldKind::Data && f->column_ < 0 && sameName(f->name_, name);
        });
        Field* field = match == fields_.end() ? nullptr : *match;
        if (!field) {
            field = makeField(name, column.type, db::FieldKind::Data, column.size, false);
            // A declared field keeps the type the program gave it unless that is Unknown. Its size
            // then comes from the column only if it was declared as 0; an undeclared field follows
            // the result in both.
            created.push_back(field);
        } else if (!field->declared_ || field->type_ == FieldType::Unknown) {
            field->type_ = column.type;
            if (!field->declared_ || field->size_ == 0)
                field->size_ = column.size;
        }
        field->column_ = c;
        // Only a real column of the live table can be written. An expression has no origin, and a
        // column joined from another table fails the comparison of table names.
        field->writable_ = !store.liveTable.isEmpty() && !column.origin.isEmpty() && sameName(column.table, store.liveTable);
    }
    std::vector<Field*> next;
    for (Field* f : fields_) {
        if (f->kind_ == db::FieldKind::Data && f->column_ < 0) {
            if (f->declared_)
                fail(QStringLiteral("Field '%1' not found").arg(f->name_));
            continue; // a column the result no longer has
        }
        next.push_back(f);
    }
    // New columns go after the fields of columns, before lookup and calculated fields.
    const auto lastData = std::find_if(next.rbegin(), next.rend(), [](const Field* f) { return f->kind_ == db::FieldKind::Data; });
    // base() is the place just after the last data field, or the start when there is none. With ID
    // and a lookup field present, a new column Name lands between them.
    next.insert(lastData.base(), created.begin(), created.end());
    fields_ = std::move(next);
    fieldsChanged();
}

void DataSet::Open()
{
    // Opening an open set does nothing, even if its SQL has changed; it must be closed first.
    if (state_ != DataSetState::Inactive)
        return;
    Database& database = openDatabase();
    // Written directly, so sources do not see the passing state, and a failure can go back to
    // Inactive just as quietly.
    state_ = DataSetState::Opening;
    // The result is built aside and becomes store_ only after fetching and binding have both
    // succeeded.
    auto store = std::make_unique<Store>();
    try {
        fetch(database, *store);
        bindFields(*store);
    } catch (...) {
        state_ = DataSetState::Inactive;
        throw;
    }
    store_ = std::move(store);
    database_ = &database;
    database.registerDataSet(this);
    // A new generation makes bookmarks of an earlier result invalid; a new version makes lookup
    // indexes and calculated values stale.
    ++generation_;
    ++version_;
    cursor_ = IsEmpty() ? -1 : 0;
    // bof_ is true on the first row right after opening, but eof_ only when there are no rows, so
    // a loop that runs until the end enters for a single row.
    bof_ = true;
    eof_ = IsEmpty();
    modified_ = false;
    // The state is told before the data change, and the handlers run last, when cursor, flags and
    // sources already agree.
    setState(DataSetState::Browse);
    notify(DataEvent::DataSetChange);
    fire(AfterOpen);
    if (!IsEmpty())
        fire(AfterScroll);
}

void DataSet::Close()
{
    if (state_ == DataSetState::Inactive)
        return;
    // An edit in progress goes with the store: nothing is posted, and no cancel events fire.
    store_.reset();
    cursor_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    if (database_) {
        database_->unregisterDataSet(this);
        database_ = nullptr;
    }
    ++version_;
    setState(DataSetState::Inactive);
    fire(AfterClose);
}

void DataSet::Refresh()
{
    checkOpen();
    // A changed edit is posted and an unchanged one cancelled before the rows are read again.
    CheckBrowseMode();
    if (UpdatesPending())
        fail(QStringLiteral("Cannot refresh while cached updates are pending"));
    const Store& old = *store_;
    // Storage row numbers belong to one store, so the current row is remembered by its row id, the
    // only mark that also holds in the new one.
    const bool byRowId = old.hidden >= 0 && cursor_ >= 0;
    const qint64 rowId = byRowId ? old.raw(old.order[size_t(cursor_)], old.hidden).integer : 0;
    // Filled aside, so that a query failing in fetch leaves the old rows in place.
    auto store = std::make_unique<Store>();
    fetch(*database_, *store);
    bindFields(*store);
    store_ = std::move(store);
    int position = cursor_;
    if (byRowId)
        for (size_t i = 0; i < store_->order.size(); ++i)
            if (store_->raw(store_->order[i], store_->hidden).integer == rowId)
                position = int(i);
    // Without row ids, or when the row has gone, the old position is kept within the new count:
    // position 7 with 5 rows left becomes 4.
    cursor_ = IsEmpty() ? -1 : std::clamp(position, 0, RecordCount() - 1);
    bof_ = eof_ = IsEmpty();
    // Rows are numbered anew in the new store, so a bookmark from before could point at a
    // different row and must stop being valid.
    ++generation_;
    ++version_;
    notify(DataEvent::DataSetChange);
}

// Reads only the columns of the statement, no rows. The fields made here are undeclared, so a
// later Open may retype them or drop them.
void DataSet::CreateFields()
{
    checkClosedForFields();
    Statement statement(openDatabase(), sql_.join(QLatin1Char('\n')));
    Store store;
    store.readColumns(statement);
    store.typeUntypedColumns();
    bindFields(store);
}

// ---- fields

Field* DataSet::makeField(const QString& name, FieldType type, db::FieldKind kind, int size, bool declared)
{
    // ownedFields_ owns the objects as long as the data set lives; fields_ only lists, in order,
    // those in use.
    ownedFields_.push_back(std::make_unique<Field>(this, name, type, kind, size));
    ownedFields_.back()->declared_ = declared;
    return ownedFields_.back().get();
}

void DataSet::checkClosedForFields() const
{
    if (state_ != DataSetState::Inactive)
        fail(QStringLiteral("Cannot perform this operation on an open dataset"));
}

namespace {
bool plainAscii(const QString& name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
}
} // namespace

// Has to agree with NameEqual: names that differ only in the case of ASCII letters must hash
// alike, so A (0x41) becomes a (0x61) before it is mixed in. Other letters are not folded, which
// is why only plain ASCII names go into the index.
size_t DataSet::NameHash::operator()(const QString& name) const
{
    size_t hash = 1469598103934665603ull;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        hash = (hash ^ (sqlscan::isAsciiLetter(u) ? (u | 0x20) : u)) * 1099511628211ull;
    }
    return hash;
}

bool DataSet::NameEqual::operator()(const QString& a, const QString& b) const { return sameName(a, b); }

// Tries three ways in turn: the address of the name's characters, the hashed index, and a walk
// through fields_. The first two serve only lists of more than eight fields and have to be rebuilt
// after fields_ changes.
Field* DataSet::FindField(const QString& name) const
{
    // A few fields are quicker looked through than hashed.
    constexpr size_t FewFields = 8;
    constexpr size_t TextsKept = 512;
    if (fields_.size() > FewFields && fieldIndexMade_) {
        // The address may since have been reused for another text, so the name is compared before
        // the hit counts.
        if (const auto it = fieldByText_.find(name.constData()); it != fieldByText_.end() && sameName(it->second->name_, name))
            return it->second;
    }
    if (fields_.size() > FewFields && plainAscii(name)) {
        if (!fieldIndexMade_) {
            fieldIndex_.clear();
            fieldByText_.clear();
            unindexedNames_ = false;
            for (Field* f : fields_) {
                // emplace keeps the first of several equal names, as the walk through the list
                // would.
                if (plainAscii(f->name_))
                    fieldIndex_.emplace(f->name_, f);
                else
                    unindexedNames_ = true;
            }
            fieldIndexMade_ = true;
        }
        if (const auto it = fieldIndex_.find(name); it != fieldIndex_.end()) {
            // Emptied at 512 entries, so that names held in short-lived strings cannot make it
            // grow without end.
            if (fieldByText_.size() >= TextsKept)
                fieldByText_.clear();
            fieldByText_[name.constData()] = it->second;
            return it->second;
        }
        // With all field names in the index a miss is final; otherwise the names left out of it
        // still have to be looked through.
        if (!unindexedNames_)
            return nullptr;
    }
    for (Field* f : fields_)
        if (sameName(f->name_, name))
            return f;
    return nullptr;
}

Field* DataSet::FieldByName(const QString& name) const
{
    Field* f = FindField(name);
    if (!f)
        fail(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

Field* DataSet::declareField(const QString& name, FieldType type, db::FieldKind kind, int size)
{
    // The list may change only while the set is closed, since bindFields ties fields to columns
    // during opening.
    checkClosedForFields();
    if (FindField(name))
        fail(QStringLiteral("Duplicate field name '%1'").arg(name));
    fields_.push_back(makeField(name, type, kind, size, true));
    fieldsChanged();
    return fields_.back();
}

Field* DataSet::AddField(const QString& name, FieldType type, int size)
{
    return declareField(name, type, db::FieldKind::Data, size);
}

Field* DataSet::AddLookupField(const QString& name, const QString& keyFields, DataSet* lookupDataSet,
                               const QString& lookupKeyFields, const QString& resultField, int size)
{
    // Lookup fields are made as String. The links set below are followed each time a value is
    // read, so the lookup data set may be opened later.
    Field* f = declareField(name, FieldType::String, db::FieldKind::Lookup, size);
    f->SetKeyFields(keyFields);
    f->SetLookupDataSet(lookupDataSet);
    f->SetLookupKeyFields(lookupKeyFields);
    f->SetLookupResultField(resultField);
    return f;
}

Field* DataSet::AddCalculatedField(const QString& name, FieldType type, int size)
{
    return declareField(name, type, db::FieldKind::Calculated, size);
}

void DataSet::ClearFields()
{
    // The objects live on with the data set, unbound, so that no pointer to one dangles.
    checkClosedForFields();
    for (Field* f : fields_)
        f->column_ = -1;
    fields_.clear();
    fieldsChanged();
}

void DataSet::indexChanged(Field* field, int index)
{
    const auto it = std::find(fields_.begin(), fields_.end(), field);
    if (it == fields_.end())
        return;
    fields_.erase(it);
    // Clamped after the removal: of five fields, asking for index 99 gives 4, the last place.
    index = std::clamp(index, 0, int(fields_.size()));
    fields_.insert(fields_.begin() + index, field);
    fieldsChanged();
    notify(DataEvent::LayoutChange);
}

// ---- reading values

QVariant DataSet::virtualValue(const Field& field) const
{
    return field.Lookup() ? lookupValue(field) : calculatedValue(field);
}

QVariant DataSet::lookupValue(const Field& field) const
{
    const qint64 row = currentRow();
    if (row < 0)
        return {};
    const DataSet* source = field.LookupDataSet();
    if (source && source->isOpen()) {
        QVariantList keys;
        // The key fields are read from the row being asked for, which need not be the cursor's.
        for (const QString& name : nameList(field.KeyFields())) {
            const Field* key = FindField(name);
            if (!key)
                return {};
            keys << key->AsVariant();
        }
        const qint64 found = source->findRow(field.LookupKeyFields(), keys, {}, true);
        if (found >= 0) {
            const Field* result = source->FindField(field.LookupResultField());
            // Points reading at the found row until the block ends. The lookup set's cursor does
            // not move and none of its scroll events fire.
            RowContext context(*source, found, true);
            return result ? result->AsVariant() : QVariant();
        }
    }
    // A row whose key is not (yet) in the lookup data set shows what was assigned to it.
    return store_->lookupOverrides.value({quint32(row), &field});
}

QVariant DataSet::calculatedValue(const Field& field) const
{
    const qint64 row = currentRow();
    if (row < 0)
        return {};
    Store& s = *store_;
    // The values of one row are kept. They hold only for that row and version, so a write to a
    // data field has the handler run again.
    if (s.calcRow != quint32(row) || s.calcVersion != version_) {
        // Marked as current before the handler runs, so that reading a calculated field inside the
        // handler takes the stored value instead of starting the handler again.
        s.calcRow = quint32(row);
        s.calcVersion = version_;
        s.calcValues.clear();
        if (OnCalcFields) {
            // The handler writes the calculated fields of this row; it may be asked for any row.
            auto* self = const_cast<DataSet*>(this);
            const DataSetState saved = state_;
            // The handler's reads must come from the row asked for, while a grid may be painting
            // rows far from the cursor.
            RowContext context(*this, row, true);
            // This state lets setFieldValue accept writes to calculated fields outside an edit. It
            // is set without setState, so sources are not told about it.
            self->state_ = DataSetState::CalcFields;
            try {
                self->fire(OnCalcFields);
            } catch (...) {
                self->state_ = saved;
                throw;
            }
            self->state_ = saved;
        }
    }
    return s.calcValues.value(&field);
}

// During an edit the old value of the cursor's row comes from the backup copy. Other rows use the
// original kept by a cached change, or themselves when there is none.
QVariant DataSet::oldValue(const Field& field) const
{
    const qint64 row = currentRow();
    if (row < 0)
        return {};
    const bool edited = state_ == DataSetState::Edit && row == qint64(store_->order[size_t(cursor_)]);
    RowContext context(*this, edited ? store_->backup : oldRowOf(quint32(row)), true);
    return field.AsVariant();
}

quint32 DataSet::oldRowOf(quint32 row) const
{
    const quint32 original = store_->meta[row].original;
    return original == NoRow ? row : original;
}

// Makes fields read the row at this position while the object lives. Contexts may nest: each
// restores the row it found, so they have to end in reverse order.
DataSet::RowContext::RowContext(const DataSet& dataSet, int position) : dataSet_(dataSet), saved_(-1)
{
    if (!dataSet.store_)
        return;
    const auto& order = dataSet.store_->order;
    saved_ = dataSet.store_->readRow;
    dataSet.store_->readRow = position >= 0 && size_t(position) < order.size() ? qint64(order[size_t(position)]) : -2;
}

// Takes a storage row instead of a position and so reaches rows outside the visible order, such as
// the edit backup. The unnamed bool only tells the two constructors apart.
DataSet::RowContext::RowContext(const DataSet& dataSet, qint64 storageRow, bool) : dataSet_(dataSet), saved_(-1)
{
    if (!dataSet.store_)
        return;
    saved_ = dataSet.store_->readRow;
    dataSet.store_->readRow = storageRow;
}

DataSet::RowContext::~RowContext()
{
    if (dataSet_.store_)
        dataSet_.store_->readRow = saved_;
}

// ---- writing values

void DataSet::setFieldValue(Field& field, const QVariant& storage)
{
    // Must come before the writability check, which would refuse the handler because the set is
    // not in an edit state.
    if (field.Calculated() && state_ == DataSetState::CalcFields) {
        store_->calcValues.insert(&field, storage);
        return;
    }
    checkFieldWritable(field);
    Store& s = *store_;
    // Writes go to the cursor's row, not to one chosen by a RowContext.
    const quint32 row = s.order[size_t(cursor_)];
    if (field.Lookup()) {
        s.lookupOverrides.insert({row, &field}, storage);
        ++version_;
    } else if (field.Calculated()) {
        // version_ stays as it is: raising it would make the next calculatedValue throw away what
        // was just set.
        s.calcValues.insert(&field, storage);
    } else {
        s.set(row, field.column_, storage);
        dataCellWritten(field, row);
        // dataCellWritten has already sent the field change, so leaving here avoids sending it
        // twice.
        return;
    }
    notify(DataEvent::FieldChange, reinterpret_cast<qintptr>(&field));
}

// A data field's cell in the engine's stored form, taken as it is.
void DataSet::setFieldCell(Field& field, const detail::RawValue& cell)
{
    checkFieldWritable(field);
    const quint32 row = store_->order[size_t(cursor_)];
    store_->setCell(row, field.column_, cell);
    dataCellWritten(field, row);
}

void DataSet::checkFieldWritable(const Field& field) const
{
    checkEditing();
    if (!field.CanModify())
        fail(QStringLiteral("Field '%1' cannot be modified").arg(field.DisplayLabel()));
}

void DataSet::dataCellWritten(Field& field, quint32 row)
{
    modified_ = true;
    // A text assigned to a lookup field belonged to the old key, so it goes when one of the key
    // fields is written.
    forgetOverridesKeyedBy(row, field);
    ++version_;
    notify(DataEvent::FieldChange, reinterpret_cast<qintptr>(&field));
}

void DataSet::forgetOverridesKeyedBy(quint32 row, const Field& written)
{
    auto& overrides = store_->lookupOverrides;
    // Walking an empty hash would allocate it: every write of a field comes here.
    if (overrides.isEmpty())
        return;
    for (auto it = overrides.begin(); it != overrides.end();) {
        if (it.key().first == row && nameList(it.key().second->KeyFields()).contains(written.name_, Qt::CaseInsensitive))
            it = overrides.erase(it);
        else
            ++it;
    }
}

// ---- rows

void DataSet::insertRow(bool append)
{
    checkOpen();
    // An edit in progress is posted or cancelled first; this can move the cursor, so the position
    // is worked out after it.
    CheckBrowseMode();
    checkCanModify();
    fire(BeforeInsert);
    fire(BeforeScroll);
    Store& s = *store_;
    // The storage row is remembered, not the position, because inserting in front of the row
    // shifts its position.
    s.returnRow = cursor_ >= 0 ? s.order[size_t(cursor_)] : NoRow;
    // With the cursor at 2 of 5 rows, Insert puts the new row at 2 and Append at 5. Without a
    // current row both go to the end.
    const int position = append || cursor_ < 0 ? RecordCount() : cursor_;
    const quint32 row = s.appendRow();
    s.order.insert(s.order.begin() + position, row);
    cursor_ = position;
    bof_ = eof_ = false;
    ++version_;
    setState(DataSetState::Insert);
    // Sources learn of the row before the handler fills it, so the field changes that follow refer
    // to a row they know.
    notify(DataEvent::RowInserted, position);
    try {
        fire(OnNewRecord);
    } catch (...) {
        // A failing handler takes the new row back, so no half-filled insert stays behind.
        dropInsertedRow();
        setState(DataSetState::Browse);
        throw;
    }
    // Defaults set by the new-record handler do not count as the user's change.
    modified_ = false;
    notify(DataEvent::DataSetScroll);
    fire(AfterInsert);
    fire(AfterScroll);
}

void DataSet::dropInsertedRow()
{
    Store& s = *store_;
    const int position = cursor_;
    // Must run before the erase, since the storage row is still looked up at this position.
    s.lookupOverrides.removeIf([&](const auto& it) { return it.key().first == s.order[size_t(position)]; });
    s.order.erase(s.order.begin() + position);
    notify(DataEvent::RowRemoved, position);
    const int back = s.returnRow == NoRow ? -1 : s.positionOf(s.returnRow);
    // Goes back to the row that was current before the insert. If that has gone, the row now at
    // the same position is taken, or the last one.
    cursor_ = IsEmpty() ? -1 : back >= 0 ? back : std::min(position, RecordCount() - 1);
    bof_ = eof_ = IsEmpty();
    ++version_;
}

void DataSet::Append() { insertRow(true); }

void DataSet::Insert() { insertRow(false); }

void DataSet::Edit()
{
    checkOpen();
    // A second Edit must not reach the backup below, or values already typed would replace the
    // original ones.
    if (editing())
        return;
    if (IsEmpty()) {
        // As the framework did: editing an empty data set inserts.
        Insert();
        return;
    }
    checkCanModify();
    fire(BeforeEdit);
    Store& s = *store_;
    // One spare storage row is made at the first edit and used again for later ones. It never
    // enters order, so it is not counted or shown.
    if (s.backup == NoRow)
        s.backup = s.appendRow();
    // The copy is what Cancel restores, what oldValue reads and what a live write is given as the
    // old row.
    s.copyRow(s.order[size_t(cursor_)], s.backup);
    modified_ = false;
    setState(DataSetState::Edit);
    notify(DataEvent::RecordChange);
    fire(AfterEdit);
}

void DataSet::UpdateRecord()
{
    checkEditing();
    // Asks the bound controls to hand over what has been typed. With controls disabled the event
    // is dropped, and only values already in the fields count.
    notify(DataEvent::UpdateRecord);
}

void DataSet::CheckBrowseMode()
{
    checkOpen();
    if (!editing())
        return;
    // Comes before the test, since a value still waiting in a control sets modified_ only when it
    // is handed over. An insert nobody changed is cancelled, so its blank row disappears.
    UpdateRecord();
    if (modified_)
        Post();
    else
        Cancel();
}

void DataSet::Post()
{
    checkOpen();
    checkEditing();
    // Done before BeforePost, so the handler sees the final values.
    UpdateRecord();
    fire(BeforePost);
    // Checked after BeforePost, which may still fill a required field. Failing here leaves the set
    // in its edit or insert state.
    for (const Field* f : fields_)
        if (f->required_ && f->kind_ == db::FieldKind::Data && f->IsNull())
            fail(QStringLiteral("Field '%1' must have a value").arg(f->DisplayLabel()));
    const quint32 row = store_->order[size_t(cursor_)];
    // If the write throws, state and values stay as they are, so the user can correct the row and
    // post again or cancel.
    writeRow(row, state_ == DataSetState::Insert ? UpdateKind::Insert : UpdateKind::Modify);
    ++version_;
    modified_ = false;
    setState(DataSetState::Browse);
    notify(DataEvent::RecordChange);
    fire(AfterPost);
}

void DataSet::Cancel()
{
    if (!editing())
        return;
    fire(BeforeCancel);
    // Cancelling an insert returns to another row, with the scroll events of any move.
    const bool inserting = state_ == DataSetState::Insert;
    if (inserting)
        fire(BeforeScroll);
    if (inserting) {
        dropInsertedRow();
    } else {
        Store& s = *store_;
        const quint32 row = s.order[size_t(cursor_)];
        // Puts back the cells saved by Edit; lookup texts assigned to this row go with the change.
        s.copyRow(s.backup, row);
        s.lookupOverrides.removeIf([&](const auto& it) { return it.key().first == row; });
        ++version_;
    }
    modified_ = false;
    setState(DataSetState::Browse);
    notify(inserting ? DataEvent::DataSetScroll : DataEvent::RecordChange);
    fire(AfterCancel);
    if (inserting)
        fire(AfterScroll);
}

void DataSet::Delete()
{
    checkOpen();
    // A row still being inserted was never written, so deleting it is the same as cancelling the
    // insert.
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (IsEmpty())
        fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    checkCanModify();
    fire(BeforeDelete);
    fire(BeforeScroll);
    Store& s = *store_;
    const quint32 row = s.order[size_t(cursor_)];
    if (cachedUpdates_) {
        // The row goes as it was read, whatever the edit typed into it.
        if (state_ == DataSetState::Edit)
            s.copyRow(s.backup, row);
        cacheRow(row, UpdateKind::Delete);
    } else {
        // The table still holds the values from before the edit, so during an edit the backup is
        // passed as the old row.
        applyLive(*database_, row, state_ == DataSetState::Edit ? s.backup : row, UpdateKind::Delete);
    }
    const int position = cursor_;
    // The row leaves order only after the write has succeeded; if that throws, it stays visible.
    s.order.erase(s.order.begin() + position);
    // The following row moves into the gap. Deleting the last of five rows, position 4, leaves the
    // cursor at 3 with eof_ set.
    cursor_ = IsEmpty() ? -1 : std::min(position, RecordCount() - 1);
    bof_ = IsEmpty();
    eof_ = IsEmpty() || position >= RecordCount();
    ++version_;
    modified_ = false;
    setState(DataSetState::Browse);
    notify(DataEvent::RowRemoved, position);
    notify(DataEvent::DataSetScroll);
    fire(AfterDelete);
    fire(AfterScroll);
}

UpdateStatus DataSet::GetUpdateStatus() const
{
    const qint64 row = currentRow();
    if (row < 0)
        return UpdateStatus::Unmodified;
    switch (store_->meta[size_t(row)].status) {
    case RowStatus::Modified:
        return UpdateStatus::Modified;
    case RowStatus::Inserted:
        return UpdateStatus::Inserted;
    case RowStatus::Deleted:
    // A discarded row is reported as deleted too.
    case RowStatus::Discarded:
        return UpdateStatus::Deleted;
    default:
        return UpdateStatus::Unmodified;
    }
}

// ---- writing rows

void DataSet::writeRow(quint32 row, UpdateKind kind)
{
    if (cachedUpdates_)
        cacheRow(row, kind);
    else
        applyLive(*database_, row, kind == UpdateKind::Modify ? store_->backup : row, kind);
}

// Writes one change of a live result to its table (see detail::writeLive).
void DataSet::applyLive(Database& database, quint32 row, quint32 oldRow, UpdateKind kind)
{
    // Only columns of the live table are handed over, so joined or computed values never reach the
    // write.
    std::vector<int> columns;
    for (const Field* f : fields_)
        if (f->kind_ == db::FieldKind::Data && f->writable_)
            columns.push_back(f->column_);
    writeLive(database, *store_, columns, row, oldRow, kind);
}

// ---- navigation

int DataSet::RecordCount() const { return store_ ? int(store_->order.size()) : 0; }

void DataSet::scrollTo(int position)
{
    // Staying in place sends no event to the sources, though the callers still fire their scroll
    // handlers.
    if (position == cursor_)
        return;
    cursor_ = position;
    notify(DataEvent::DataSetScroll);
}

void DataSet::First()
{
    checkOpen();
    CheckBrowseMode();
    fire(BeforeScroll);
    scrollTo(IsEmpty() ? -1 : 0);
    bof_ = true;
    eof_ = IsEmpty();
    fire(AfterScroll);
}

void DataSet::Last()
{
    checkOpen();
    CheckBrowseMode();
    fire(BeforeScroll);
    // An empty set gives -1, the cursor value for no row.
    scrollTo(RecordCount() - 1);
    bof_ = IsEmpty();
    eof_ = true;
    fire(AfterScroll);
}

// Moves as far as the rows allow and returns the distance really covered, negative when going
// back.
int DataSet::MoveBy(int distance)
{
    checkOpen();
    CheckBrowseMode();
    fire(BeforeScroll);
    int moved = 0;
    const int last = RecordCount() - 1;
    if (last < 0) {
        bof_ = eof_ = true;
    } else if (distance > 0 && !eof_) {
        bof_ = false;
        // The end is reached only by trying to pass the last row. With 5 rows and the cursor at 3,
        // Next moves to 4 with eof_ false; another Next moves nothing and sets it.
        eof_ = distance > last - cursor_;
        moved = std::min(distance, last - cursor_);
    } else if (distance < 0 && !bof_) {
        eof_ = false;
        // The mirror case: from position 2, a distance of -3 moves -2 and sets bof_.
        bof_ = -distance > cursor_;
        moved = std::max(distance, -cursor_);
    }
    scrollTo(cursor_ + moved);
    fire(AfterScroll);
    return moved;
}

void DataSet::Next() { MoveBy(1); }

void DataSet::Prior() { MoveBy(-1); }

void DataSet::moveTo(int position)
{
    fire(BeforeScroll);
    scrollTo(position);
    // A direct jump clears both flags, even when it lands on the first or last row.
    bof_ = eof_ = false;
    fire(AfterScroll);
}

void DataSet::SetRecNo(int recNo)
{
    checkOpen();
    CheckBrowseMode();
    if (!IsEmpty())
        moveTo(std::clamp(recNo, 1, RecordCount()) - 1);
}

// Returns a storage row number, not a position, or -1 when nothing matches. The cursor does not
// move; rows are read through a RowContext.
qint64 DataSet::findRow(const QString& keyFields, const QVariantList& values, LocateOptions options, bool indexed) const
{
    if (!store_)
        return -1;
    std::vector<const Field*> keys;
    for (const QString& name : nameList(keyFields))
        keys.push_back(FieldByName(name));
    if (keys.empty() || qsizetype(keys.size()) != values.size())
        fail(QStringLiteral("Wrong number of key values for %1").arg(keyFields));
    // Keys compare as the fields show them, so that 5, 5.0 and "5" find the same row.
    QStringList wanted;
    try {
        for (size_t i = 0; i < keys.size(); ++i)
            wanted << keys[i]->textForValue(values[qsizetype(i)]);
    } catch (const Error&) {
        return -1; // a value the key field cannot hold matches no row
    }
    const auto keyOfRow = [&] {
        QStringList texts;
        for (const Field* key : keys)
            texts << key->AsString();
        return texts;
    };
    // The index answers only exact comparisons, so a search with options walks the rows.
    if (indexed && !options) {
        Store::LookupIndex& index = store_->lookupIndexes[keyFields.toUpper()];
        // Built on first use for these key fields and again once version_ has moved, since a write
        // may have changed a key or the set of rows.
        if (index.version != version_ + 1) {
            index.rows.clear();
            for (int i = 0; i < RecordCount(); ++i) {
                RowContext context(*this, i);
                // The separator keeps keys apart: without it "1" and "23" would give the same text
                // as "12" and "3".
                const QString key = keyOfRow().join(QChar(0x1F));
                if (!index.rows.contains(key)) // the first row wins
                    index.rows.insert(key, store_->order[size_t(i)]);
            }
            index.version = version_ + 1;
        }
        const auto it = index.rows.constFind(wanted.join(QChar(0x1F)));
        return it == index.rows.constEnd() ? -1 : qint64(*it);
    }
    const Qt::CaseSensitivity cs = options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < RecordCount(); ++i) {
        RowContext context(*this, i);
        const QStringList texts = keyOfRow();
        bool match = true;
        // PartialKey applies to each key field, not just the last: "Li" matches a row whose text
        // starts with it.
        for (qsizetype k = 0; match && k < texts.size(); ++k)
            match = options.testFlag(LocateOption::PartialKey) ? texts[k].startsWith(wanted[k], cs)
                                                               : texts[k].compare(wanted[k], cs) == 0;
        if (match)
            return store_->order[size_t(i)];
    }
    return -1;
}

bool DataSet::Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options)
{
    checkOpen();
    // A search ends an edit even when it then finds nothing; the cursor stays where it was in that
    // case.
    CheckBrowseMode();
    const qint64 row = findRow(keyFields, valueList(keyValues, nameList(keyFields).size()), options, false);
    if (row < 0)
        return false;
    moveTo(store_->positionOf(quint32(row)));
    return true;
}

QVariant DataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    checkOpen();
    // Unlike Locate this leaves the cursor and an edit in progress alone, and it uses the index,
    // which pays off for repeated calls with the same key fields.
    const qint64 row = findRow(keyFields, valueList(keyValues, nameList(keyFields).size()), {}, true);
    if (row < 0)
        return {};
    RowContext context(*this, row, true);
    const QStringList names = nameList(resultFields);
    // One result field gives its bare value, several give a list in the order named.
    if (names.size() == 1)
        return FieldByName(names[0])->AsVariant();
    QVariantList results;
    for (const QString& name : names)
        results << FieldByName(name)->AsVariant();
    return results;
}

Bookmark DataSet::GetBookmark() const
{
    if (!store_ || cursor_ < 0)
        return {};
    // Holding the storage row lets the mark survive inserts and deletes of other rows; the
    // generation ties it to the result it was taken from.
    return {store_->order[size_t(cursor_)], generation_};
}

bool DataSet::BookmarkValid(const Bookmark& bookmark) const
{
    // A negative position means the row has been deleted since, so its mark is no longer valid.
    return store_ && !bookmark.isNull() && bookmark.generation == generation_ && store_->positionOf(bookmark.row) >= 0;
}

void DataSet::GotoBookmark(const Bookmark& bookmark)
{
    // A mark taken without a row (an empty or closed data set) or released goes nowhere.
    if (bookmark.isNull())
        return;
    checkOpen();
    CheckBrowseMode();
    if (!BookmarkValid(bookmark))
        fail(QStringLiteral("Record not found"));
    moveTo(store_->positionOf(bookmark.row));
}

// ---- bound controls

void DataSet::DisableControls()
{
    // Calls nest, and only the outermost one remembers the state to compare with later.
    if (disableCount_++ == 0)
        disabledState_ = state_;
}

void DataSet::EnableControls()
{
    // A surplus call does nothing, and an inner one only lowers the count; sources are told when
    // the last one is released.
    if (disableCount_ == 0 || --disableCount_ > 0)
        return;
    // What happened meanwhile is told at once: the state when it changed, then one data change.
    if (state_ != disabledState_)
        notifySources(DataEvent::UpdateState, 0);
    notifySources(DataEvent::DataSetChange, 0);
}

} // namespace db
