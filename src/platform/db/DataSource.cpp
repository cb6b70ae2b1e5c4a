// Data sources, data links and field data links.
#include "DataSource.h"

#include <algorithm>

namespace db {

namespace {

// A handler may replace itself while it runs: call a copy.
template <typename F, typename... Args>
void call(const F& handler, Args... args)
{
    // Calling an empty std::function throws, so an unset handler is skipped here.
    if (handler) {
        const F copy = handler;
        copy(args...);
    }
}

bool editingState(DataSetState state) { return state == DataSetState::Edit || state == DataSetState::Insert; }

} // namespace

// ---- data source

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::~DataSource()
{
    if (dataSet_)
        dataSet_->detachDataSource(this);
    // The hooks run by sourceGone may unbind links and so change links_; the loop walks a copy to
    // keep its iterators valid.
    const auto links = links_;
    for (DataLink* link : links)
        link->sourceGone();
}

void DataSource::SetDataSet(db::DataSet* dataSet)
{
    if (dataSet_ == dataSet)
        return;
    if (dataSet_)
        dataSet_->detachDataSource(this);
    dataSet_ = dataSet;
    if (dataSet)
        dataSet->attachDataSource(this);
    // The state has to be refreshed first, because dataEvent drops events while state_ is
    // Inactive. Between two data sets that are both in Browse, updateState tells the links
    // nothing, and the DataSetChange is what makes them reload.
    updateState();
    dataEvent(DataEvent::DataSetChange, 0);
}

void DataSource::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    updateState();
    dataEvent(DataEvent::DataSetChange, 0);
}

void DataSource::Edit()
{
    if (AutoEdit && dataSet_ && state_ == DataSetState::Browse)
        dataSet_->Edit();
}

void DataSource::updateState()
{
    const DataSetState state = enabled_ && dataSet_ ? dataSet_->State() : DataSetState::Inactive;
    if (state == state_)
        return;
    // Stored before anyone is told, since links and handlers read State() while they are being
    // notified.
    state_ = state;
    notifyLinks(DataEvent::UpdateState, 0);
    call(OnStateChange);
}

void DataSource::dataEvent(DataEvent event, qintptr info)
{
    // A state event is not passed on as it is: updateState compares the states and notifies only
    // on a real change.
    if (event == DataEvent::UpdateState) {
        updateState();
        return;
    }
    if (state_ == DataSetState::Inactive)
        return;
    notifyLinks(event, info);
    switch (event) {
    case DataEvent::FieldChange:
        call(OnDataChange, reinterpret_cast<Field*>(info));
        break;
    case DataEvent::RecordChange:
    case DataEvent::DataSetChange:
    case DataEvent::DataSetScroll:
    case DataEvent::LayoutChange:
        call(OnDataChange, static_cast<Field*>(nullptr));
        break;
    case DataEvent::UpdateRecord:
        call(OnUpdateData);
        break;
    // Row inserts and removals reach the links but have no handler of the source.
    default:
        break;
    }
}

void DataSource::addLink(DataLink* link)
{
    if (std::find(links_.begin(), links_.end(), link) == links_.end())
        links_.push_back(link);
}

void DataSource::removeLink(DataLink* link) { links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end()); }

void DataSource::notifyLinks(DataEvent event, qintptr info)
{
    // A hook may add or remove links. The copy keeps the loop valid, and the search skips a link
    // removed by an earlier hook, which may already be destroyed. A link added meanwhile waits for
    // the next event.
    const auto links = links_;
    for (DataLink* link : links)
        if (std::find(links_.begin(), links_.end(), link) != links_.end())
            link->dataEvent(event, info);
}

// ---- data link

DataLink::~DataLink()
{
    if (source_)
        source_->removeLink(this);
}

void DataLink::SetDataSource(db::DataSource* source)
{
    if (source_ == source)
        return;
    if (source_)
        source_->removeLink(this);
    source_ = source;
    if (source)
        source->addLink(this);
    updateState();
    // Moving from one active source to another leaves active_ true, so activeChanged does not run;
    // the layout hook makes the link look at the new data set.
    if (active_)
        layoutChanged();
}

void DataLink::sourceGone()
{
    source_ = nullptr;
    updateState();
}

void DataLink::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    updateState();
}

void DataLink::updateState()
{
    const bool active = source_ && source_->State() != DataSetState::Inactive;
    if (active != active_) {
        // Set before the hook, which may call updateState again: FieldDataLink does so when its
        // field changes.
        active_ = active;
        activeChanged();
    }
    // Worked out after activeChanged, because canEdit may depend on the field that hook has just
    // looked up.
    const bool editing = active_ && source_ && editingState(source_->State()) && !readOnly_ && canEdit();
    if (editing != editing_) {
        editing_ = editing;
        editingChanged();
    }
}

bool DataLink::Edit()
{
    if (source_ && !readOnly_ && canEdit())
        source_->Edit();
    // Source and data set report back through UpdateState, which sets editing_. With AutoEdit off,
    // a browsing data set stays as it is and this returns false.
    return editing_;
}

void DataLink::UpdateRecord()
{
    if (updating_)
        return;
    updating_ = true;
    // Clears the flag even when updateData throws; otherwise later requests would be ignored.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{updating_};
    updateData();
}

void DataLink::dataEvent(DataEvent event, qintptr info)
{
    switch (event) {
    case DataEvent::UpdateState:
        updateState();
        break;
    case DataEvent::DataSetChange:
        updateState();
        dataSetChanged();
        break;
    case DataEvent::DataSetScroll:
        dataSetScrolled();
        break;
    case DataEvent::FieldChange:
        recordChanged(reinterpret_cast<Field*>(info));
        break;
    case DataEvent::RecordChange:
        recordChanged(nullptr);
        break;
    case DataEvent::LayoutChange:
        layoutChanged();
        break;
    case DataEvent::UpdateRecord:
        UpdateRecord();
        break;
    case DataEvent::RowInserted:
        // For row events info carries the position, for FieldChange a Field pointer.
        rowInserted(int(info));
        break;
    case DataEvent::RowRemoved:
        rowRemoved(int(info));
        break;
    }
}

// ---- field data link

void FieldDataLink::SetFieldName(const QString& name)
{
    fieldName_ = name;
    updateField(true);
}

void FieldDataLink::updateField(bool strict)
{
    db::Field* field = nullptr;
    if (Active() && !fieldName_.isEmpty())
        field = strict ? DataSet()->FieldByName(fieldName_) : DataSet()->FindField(fieldName_);
    if (field == field_)
        return;
    field_ = field;
    // Whether the link can edit depends on field_, so the editing state is worked out again before
    // the new field is shown.
    updateState();
    recordChanged(nullptr);
}

bool FieldDataLink::CanModify() const { return !ReadOnly() && field_ && field_->CanModify(); }

bool FieldDataLink::Edit()
{
    if (CanModify())
        DataLink::Edit();
    return Editing();
}

void FieldDataLink::activeChanged()
{
    updateField(false);
    call(OnActiveChange);
}

void FieldDataLink::editingChanged() { call(OnEditingChange); }

void FieldDataLink::recordChanged(db::Field* field)
{
    // A null field means the whole row and passes.
    if (field && field != field_)
        return;
    call(OnDataChange);
    // Cleared after the handler, so that a control calling Modified() while it is being filled
    // does not count as changed by the user.
    modified_ = false;
}

void FieldDataLink::layoutChanged()
{
    updateField(false);
    DataLink::layoutChanged();
}

void FieldDataLink::updateData()
{
    if (!modified_)
        return;
    call(OnUpdateData);
    modified_ = false;
}

} // namespace db
