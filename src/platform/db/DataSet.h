// The data set: a query of local SQL whose whole result is fetched into a compact store, with
// the states, events, fields, navigation and bookmarks of the desktop framework's query; live
// results (edits written straight to the table) and cached updates applied through an
// update-SQL object. Every window of the program codes against it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"

namespace db {

class DataSource;
class Error;
class Statement;
namespace detail {
struct ResultStore;
}

enum class DataSetState { Inactive, Opening, Browse, Edit, Insert, CalcFields };
enum class UpdateAction { Fail, Abort, Skip, Retry, Applied };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

// What bound data sources are told.
enum class DataEvent {
    FieldChange,   // one field of the current row changed (info: the field)
    RecordChange,  // the current row's values changed
    DataSetChange, // anything may have changed (open, refresh, enabling the controls)
    DataSetScroll, // another row became current
    LayoutChange,  // fields moved, shown, hidden or relabelled
    UpdateRecord,  // bound controls are asked to write their values into the fields
    UpdateState,   // the state changed
    RowInserted,   // a row was inserted at position info
    RowRemoved,    // the row at position info was removed
};

// A remembered row; stays valid while the row exists in the same opening of the data set.
struct Bookmark {
    quint32 row = ~0u;
    quint64 generation = 0;
    bool isNull() const { return row == ~0u; }
    bool operator==(const Bookmark&) const = default;
};

enum class LocateOption { CaseInsensitive = 1, PartialKey = 2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

// A ":NAME" parameter of the SQL.
class Param {
public:
    explicit Param(const QString& name) : name_(name) {}
    QString Name() const { return name_; }
    QVariant Value() const { return value_; }
    void SetValue(const QVariant& value) { value_ = value; }
    bool IsNull() const { return !value_.isValid() || value_.isNull(); }
    void Clear() { value_ = QVariant(); }
    QString AsString() const { return value_.toString(); }
    void SetAsString(const QString& text) { value_ = text; }
    qint64 AsInteger() const { return value_.toLongLong(); }
    void SetAsInteger(qint64 value) { value_ = qlonglong(value); }
    double AsFloat() const { return value_.toDouble(); }
    void SetAsFloat(double value) { value_ = value; }
    QDate AsDate() const { return value_.toDate(); }
    void SetAsDate(const QDate& date) { value_ = date; }
    QDateTime AsDateTime() const { return value_.toDateTime(); }
    void SetAsDateTime(const QDateTime& value) { value_ = value; }

private:
    QString name_;
    QVariant value_;
};

class ParamList {
public:
    int Count() const { return int(items_.size()); }
    Param& Items(int index) { return *items_.at(size_t(index)); }
    Param* FindParam(const QString& name) const;
    // Raises db::Error when there is no parameter of that name.
    Param& ParamByName(const QString& name) const;
    // Takes the parameters of the text; values of names kept are kept.
    void parse(const QString& sql);
    void clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<Param>> items_;
};

class DataSet : public QObject, public Closable {
    Q_OBJECT
public:
    using Event = std::function<void(DataSet&)>;
    using UpdateErrorEvent = std::function<void(DataSet&, const Error&, UpdateKind, UpdateAction&)>;

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // ---- component
    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    // The database the data set opens on, by name ("ZWSchoolDataBase" unless set).
    // Changes whenever a field is added, removed or moved: what was matched against the
    // fields by name holds while it stays the same.
    quint64 FieldsGeneration() const { return fieldsGeneration_; }
    QString DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& name) { databaseName_ = name; }
    // The database of an open data set, or nullptr.
    Database* database() const { return database_; }

    // ---- query
    QStringList& SQL() { return sql_; }
    const QStringList& SQL() const { return sql_; }
    bool ParamCheck() const { return paramCheck_; }
    void SetParamCheck(bool on) { paramCheck_ = on; }
    ParamList& Params();
    Param& ParamByName(const QString& name);
    bool RequestLive() const { return requestLive_; }
    void SetRequestLive(bool on) { requestLive_ = on; }
    // Whether the result can be written (cached updates, or a live single-table result).
    bool CanModify() const;
    // Runs the SQL as a statement (parameters bound); RowsAffected gives the rows changed.
    void ExecSQL();
    int RowsAffected() const { return rowsAffected_; }

    // ---- open state
    virtual void Open();
    virtual void Close();
    // Open and not in the middle of opening.
    virtual bool Active() const { return isOpen(); }
    void SetActive(bool active) { active ? Open() : Close(); }
    DataSetState State() const { return state_; }
    // Runs the query again and keeps the current row where it can; refused with pending updates.
    virtual void Refresh();
    // Creates the fields of the SQL's columns without fetching, so that a closed data set can
    // be arranged before its first opening.
    void CreateFields();

    // ---- rows
    virtual void Append();
    virtual void Insert();
    virtual void Edit();
    virtual void Post();
    virtual void Cancel();
    virtual void Delete();
    // Posts a pending edit that changed something and cancels one that did not.
    void CheckBrowseMode();
    // Asks bound controls to write their values into the fields.
    void UpdateRecord();
    // Whether a field was set since the edit or insert began.
    bool Modified() const { return modified_; }
    UpdateStatus GetUpdateStatus() const;

    // ---- navigation
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecordCount() const;
    // 1-based number of the current row; 0 without rows.
    int RecNo() const { return cursor_ + 1; }
    void SetRecNo(int recNo);
    // Moves to the first row whose fields (names separated by ";") equal the values (one value,
    // or a QVariantList for several fields); false, without moving, when there is none.
    bool Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options = {});
    // The result fields' value of the first row matching the key, without moving.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultField);
    Bookmark GetBookmark() const;
    // A null mark goes nowhere; the mark of a row that is gone raises db::Error.
    void GotoBookmark(const Bookmark& bookmark);
    void FreeBookmark(Bookmark& bookmark) { bookmark = {}; }
    bool BookmarkValid(const Bookmark& bookmark) const;

    // ---- bound controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // ---- fields
    int FieldCount() const { return int(fields_.size()); }
    Field* Fields(int index) const { return fields_.at(size_t(index)); }
    const std::vector<Field*>& FieldList() const { return fields_; }
    Field* FindField(const QString& name) const;
    // Raises db::Error when there is no field of that name.
    Field* FieldByName(const QString& name) const;
    // Declared fields exist before opening and keep their place and attributes across openings.
    Field* AddField(const QString& name, FieldType type, int size = 0);
    Field* AddLookupField(const QString& name, const QString& keyFields, DataSet* lookupDataSet,
                          const QString& lookupKeyFields, const QString& resultField, int size = 0);
    Field* AddCalculatedField(const QString& name, FieldType type, int size = 0);
    // Removes every field; only while closed.
    void ClearFields();

    // ---- cached updates
    bool CachedUpdates() const { return cachedUpdates_; }
    // Raises db::Error when switched off with updates pending.
    void SetCachedUpdates(bool on);
    UpdateSql* UpdateObject() const { return updateObject_; }
    void SetUpdateObject(UpdateSql* updateObject) { updateObject_ = updateObject; }
    bool UpdatesPending() const;
    // Writes every pending change in one transaction; on failure nothing of it stays written.
    virtual void ApplyUpdates();
    // Forgets the pending marks without writing.
    virtual void CommitUpdates();
    // Returns the rows to their last applied state.
    virtual void CancelUpdates();

    // ---- events
    Event BeforeInsert, AfterInsert, OnNewRecord, BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel,
        AfterCancel, BeforeDelete, AfterDelete, AfterOpen, AfterClose, BeforeScroll, AfterScroll, OnCalcFields;
    UpdateErrorEvent OnUpdateError;

    // Fields read the row at a position while one of these lives, without moving the current
    // row or raising events (grids, footers, lookups).
    class RowContext {
    public:
        RowContext(const DataSet& dataSet, int position);
        ~RowContext();
        RowContext(const RowContext&) = delete;
        RowContext& operator=(const RowContext&) = delete;

    private:
        friend class DataSet;
        RowContext(const DataSet& dataSet, qint64 storageRow, bool byStorageRow);
        const DataSet& dataSet_;
        qint64 saved_;
    };

    // Data sources tell their data set they are bound.
    void attachDataSource(DataSource* source);
    void detachDataSource(DataSource* source);

    void closeForConnection() override { Close(); }

protected:
    bool isOpen() const { return state_ != DataSetState::Inactive && state_ != DataSetState::Opening; }
    // Sets the state and tells the bound sources.
    void setState(DataSetState state);
    void notify(DataEvent event, qintptr info = 0);

private:
    friend class Field;
    using Store = detail::ResultStore;
    class ChangeValues;

    bool editing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }
    void checkOpen() const;
    void checkCanModify() const;
    void checkEditing() const;
    void checkClosedForFields() const;
    [[noreturn]] void fail(const QString& message) const;
    void fire(const Event& event);
    void notifySources(DataEvent event, qintptr info);
    Database& openDatabase() const;
    void syncParams();
    void bindParams(Statement& statement);
    void fetch(Database& database, Store& store);
    void bindFields(const Store& store);
    Field* makeField(const QString& name, FieldType type, db::FieldKind kind, int size, bool declared);
    Field* declareField(const QString& name, FieldType type, db::FieldKind kind, int size);
    void indexChanged(Field* field, int index);

    qint64 currentRow() const;
    detail::RawValue rawValue(int column) const;
    QVariant virtualValue(const Field& field) const;
    QVariant lookupValue(const Field& field) const;
    QVariant calculatedValue(const Field& field) const;
    QVariant oldValue(const Field& field) const;
    quint32 oldRowOf(quint32 row) const;
    void setFieldValue(Field& field, const QVariant& storage);
    void setFieldCell(Field& field, const detail::RawValue& cell);
    void checkFieldWritable(const Field& field) const;
    void dataCellWritten(Field& field, quint32 row);
    void forgetOverridesKeyedBy(quint32 row, const Field& written);

    void insertRow(bool append);
    void dropInsertedRow();
    void writeRow(quint32 row, UpdateKind kind);
    void cacheRow(quint32 row, UpdateKind kind);
    void applyChange(Database& database, quint32 row, UpdateKind kind);
    void applyLive(Database& database, quint32 row, quint32 oldRow, UpdateKind kind);
    void markApplied(const std::vector<quint32>& applied);
    void settleApplied(const std::vector<quint32>& rows);

    void scrollTo(int position);
    void moveTo(int position);
    // The stored row matching the key, or -1; indexed keeps a hash of the keys until the rows change.
    qint64 findRow(const QString& keyFields, const QVariantList& values, LocateOptions options, bool indexed) const;

    QString databaseName_;
    Database* database_ = nullptr;
    QStringList sql_;
    QString parsedSql_;
    ParamList params_;
    bool paramCheck_ = true;
    bool requestLive_ = false;
    bool cachedUpdates_ = false;
    UpdateSql* updateObject_ = nullptr;
    int tag_ = 0;
    int rowsAffected_ = 0;

    DataSetState state_ = DataSetState::Inactive;
    std::unique_ptr<Store> store_;
    int cursor_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    int disableCount_ = 0;
    DataSetState disabledState_ = DataSetState::Inactive;
    quint64 generation_ = 0;
    // Changes with every write, so that lookups and calculated values know when to recompute.
    quint64 version_ = 0;

    std::vector<Field*> fields_;
    std::vector<std::unique_ptr<Field>> ownedFields_;
    // The fields of plain ASCII names by name without case, made when first asked after the
    // fields changed; others are looked for one by one.
    struct NameHash {
        size_t operator()(const QString& name) const;
    };
    struct NameEqual {
        bool operator()(const QString& a, const QString& b) const;
    };
    mutable std::unordered_map<QString, Field*, NameHash, NameEqual> fieldIndex_;
    // The same name asked again and again (a statement's parameter names, another data set's
    // field names) is found by where its text lies, checked against the field's name.
    mutable std::unordered_map<const QChar*, Field*> fieldByText_;
    mutable bool fieldIndexMade_ = false;
    mutable bool unindexedNames_ = false;
    void fieldsChanged()
    {
        fieldIndexMade_ = false;
        ++fieldsGeneration_;
    }
    quint64 fieldsGeneration_ = 0;
    std::vector<DataSource*> sources_;
};

} // namespace db

Q_DECLARE_OPERATORS_FOR_FLAGS(db::LocateOptions)
