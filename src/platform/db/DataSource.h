// Data sources and data links: what bound controls and grids hold on to. A data source is
// bound to one data set and passes on its notifications (state changes, data changes, the
// request to write control values back) to its handlers and to the links bound to it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "platform/db/DataSet.h"

namespace db {

class DataLink;

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    db::DataSet* DataSet() const { return dataSet_; }
    void SetDataSet(db::DataSet* dataSet);
    // Typing into a bound control starts an edit only while this is set.
    bool AutoEdit = true;
    // A disabled source tells its links nothing and shows them an inactive data set.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // The data set's state as the source last told it; Inactive without an enabled data set.
    DataSetState State() const { return state_; }
    // Puts a browsing data set into edit when AutoEdit is set.
    void Edit();

    std::function<void()> OnStateChange;
    std::function<void(Field*)> OnDataChange; // nullptr: the row as a whole
    std::function<void()> OnUpdateData;

    // Called by the data set.
    void dataEvent(DataEvent event, qintptr info);
    // Called by the links.
    void addLink(DataLink* link);
    void removeLink(DataLink* link);

private:
    void updateState();
    void notifyLinks(DataEvent event, qintptr info);

    QPointer<db::DataSet> dataSet_;
    bool enabled_ = true;
    DataSetState state_ = DataSetState::Inactive;
    std::vector<DataLink*> links_;
};

// Anything bound to a data source (a control, a grid); it follows the source's notifications
// through the virtual hooks.
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    db::DataSource* DataSource() const { return source_; }
    void SetDataSource(db::DataSource* source);
    db::DataSet* DataSet() const { return source_ ? source_->DataSet() : nullptr; }
    bool Active() const { return active_; }
    // The data set is being edited or inserted and this link may change it.
    bool Editing() const { return editing_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // Asks the source to start editing; true when the link is then editing.
    virtual bool Edit();
    // Asks the link to write its value into the data set (update-data), as before a post.
    void UpdateRecord();

    // Called by the source.
    void dataEvent(DataEvent event, qintptr info);
    void sourceGone();

protected:
    virtual void activeChanged() {}
    virtual void editingChanged() {}
    // The row (field nullptr) or one field of it changed.
    virtual void recordChanged(Field* field) { (void)field; }
    virtual void dataSetChanged() { recordChanged(nullptr); }
    virtual void dataSetScrolled() { recordChanged(nullptr); }
    virtual void layoutChanged() { dataSetChanged(); }
    virtual void updateData() {}
    virtual void rowInserted(int position) { (void)position; }
    virtual void rowRemoved(int position) { (void)position; }
    virtual bool canEdit() const { return true; }
    // Recomputes Active and Editing and runs the hooks of what changed.
    void updateState();

private:
    QPointer<db::DataSource> source_;
    bool active_ = false;
    bool editing_ = false;
    bool readOnly_ = false;
    bool updating_ = false;
};

// The link of a control bound to one field.
class FieldDataLink : public DataLink {
public:
    QString FieldName() const { return fieldName_; }
    // Raises db::Error when the open data set has no field of that name.
    void SetFieldName(const QString& name);
    db::Field* Field() const { return field_; }
    bool CanModify() const;
    bool Edit() override;
    // The control changed its value; it is asked to write it back before the next post.
    void Modified() { modified_ = true; }
    bool IsModified() const { return modified_; }
    // Shows the field's value again, dropping the control's change.
    void Reset() { recordChanged(nullptr); }

    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnActiveChange;

protected:
    void activeChanged() override;
    void editingChanged() override;
    void recordChanged(db::Field* field) override;
    void layoutChanged() override;
    void updateData() override;
    bool canEdit() const override { return CanModify(); }

private:
    void updateField(bool strict);

    QString fieldName_;
    db::Field* field_ = nullptr;
    bool modified_ = false;
};

} // namespace db
