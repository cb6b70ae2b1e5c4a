// TZWQuery: the query every window reads and writes through. It adds to the data set the
// window's rule arrays (field descriptions and checks, validation queries, insert defaults
// and numbering, forced edit values), STATUS locks, a master/detail link with cascade
// delete, a confirmation before deleting, writing through a private single-table query,
// focusing and highlighting of the form's controls, and binding to the list grids.
#pragma once

#include <QColor>
#include <QPointer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "framework/data/RecordIds.h"
#include "framework/data/ZWFun.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/data/ZWQueryStatusUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/KeptStatement.h"

class TZWDataSource;
class TZWQuery;

// What a grid bound to a query offers it: the data grid uses the enabling and its field list,
// the list grid also its per-user layout and its footers.
class ZWBoundGrid {
public:
    // The user's stored layout as loaded by the grid; the six lists run in parallel.
    struct Layout {
        QStringList LayoutNames, LayoutWidths, LayoutOrders;
        QStringList LoadedNames, LoadedWidths, LoadedOrders;
    };

    virtual ~ZWBoundGrid() = default;
    virtual QWidget* GridWidget() = 0;
    virtual int GridTag() const = 0;
    virtual bool LayoutApplied() const = 0;
    virtual void SetLayoutApplied(bool applied) = 0;
    // Data grid: applies its field list. List grid: applies the stored layout, columns, footers.
    virtual void ApplyLayout() = 0;
    virtual void SetColWidthChange(bool on) { (void)on; }
    virtual void LoadLayout() {}
    virtual bool SaveColumnOrder() const { return false; }
    virtual Layout& LoadedLayout() = 0;
    virtual void DeleteLayoutField(const QString& fieldName) { (void)fieldName; }
    virtual bool FooterSumsActive() const { return false; }
    virtual void RecalcFooters() {}
};

// What a data control bound to a field offers the query (focus on a failing field).
class ZWFieldControl {
public:
    virtual ~ZWFieldControl() = default;
    virtual const db::DataSet* BoundDataSet() const = 0;
    virtual QString BoundFieldName() const = 0;
};

// One condition of the linked data set: own field, column in the linked data set, type letter.
struct TLinkEntry {
    QString FieldName;
    QString ColumnName;
    QString DataType;
};

class TZWQuery : public db::DataSet {
public:
    explicit TZWQuery(QWidget* owner = nullptr);
    ~TZWQuery() override;

    // ---- published properties
    QString TableName() const { return tableName_; }
    void SetTableName(const QString& name);
    int TableType = 0;
    QString ActiveControl;
    TSqlType SqlType = urStandard;
    QColor ColorOnFocus;
    bool ActiveStatus = false;
    void SetStatusEditValue(const QString& status);
    void SetStatusEditEndValue(const QString& status);
    QPointer<TZWQuery> QyMaster;
    QPointer<TZWQuery> QyDetail;
    QString KeyValue;
    QString DetailTable;
    ZWBoundGrid* DBGride = nullptr;
    ZWBoundGrid* DBNGride = nullptr;
    QString DetailDError;
    TZWDataSource* ZWDS = nullptr;
    QString StatusMsg;
    bool UpDateTable = false;
    bool NotEdit = false;

    // ---- working fields set by owners in code
    bool SilentMode = false;
    bool NoDeleteConfirm = false;
    // While set (a batch or an import), the rules' messages are collected instead of shown, and
    // a storage error of a write or check goes on to the caller, which ends its batch and says
    // so once.
    bool CollectMessages = false;
    QString CollectedMessages;
    // While set (a batch), a check rule's question is asked once: its answer, by the question's
    // text, holds for every later row that asks it. Cleared when the batch sets it.
    bool HoldAnswers = false;
    QHash<QString, bool> HeldAnswers;
    bool PlainPost = false;
    bool AlwaysShadowWrite = false;
    bool OperationDone = false;
    QString StampYearMonth, StampDay, StampUserName, StampDate;
    db::DataSet* LinkedDataSet = nullptr;
    std::array<TLinkEntry, 11> LinkEntries;
    QString LinkedHead;
    bool LinkedEnabled = false;

    // ---- rule arrays, shared with the owner
    void SetFieldsData(const TFieldsDataArray& rules) { fieldsData_ = rules; }
    void SetCheckData(const TCheckDataArray& rules) { checkData_ = rules; }
    void SetInsertData(const TInsertDataArray& rules) { insertData_ = rules; }
    void SetEditData(const TEditDataArray& rules) { editData_ = rules; }
    const TFieldsDataArray& FieldsData() const { return fieldsData_; }
    const TCheckDataArray& CheckData() const { return checkData_; }
    const TInsertDataArray& InsertData() const { return insertData_; }
    const TEditDataArray& EditData() const { return editData_; }

    // ---- operations
    void OpenQuery();
    void CloseQuery();
    void AppendRow();
    void EditRow();
    void PostRow();
    void CancelRow();
    void DeleteRow();
    void VerifyRow(const QString& status);
    bool HasField(const QString& fieldName) const;
    void FocusFieldControl(const QString& fieldName);
    const QStringList* GetStatusEditList() const { return statusEditList_.get(); }
    const QStringList* GetStatusEditEndList() const { return statusEditEndList_.get(); }

    // Insert defaults and numbering.
    bool ApplyInsertRules();
    bool ApplyInsertRuleByField(const QString& fieldName);
    bool ApplyInsertRule(int index, bool renumbering);
    // Rows appended many at a time (an import) take record ids with a running number behind
    // the time code, from 0 again; off again, ids are the time code alone.
    void NumberRecordIds(bool numbered);

    // Checks, key conditions and writing.
    bool ValidateRow();
    CheckSql BuildCheckSql(int index) const;
    void ClearCheckValues();
    QString BuildKeyWhere();
    bool SaveThroughShadowQuery(const QString& keyCondition, bool editing);
    void DeleteByKey(const QString& keyCondition);
    void DeleteDetailRows();

    QWidget* Owner() const { return owner_; }

private:
    void hookEvents();
    void applyGridLayout();
    void applyFieldOrder();
    void applyFieldDisplay();
    void bindGrids();
    void recomputeFooters(bool disableControls);
    void setDataSourceColouring(bool on);
    void focusActiveControl();
    void highlightActiveControl();
    void applyStatusLock(StatusLockPoint point, const TZWQuery& rowOwner) const;
    void takeOldValues();
    void rememberCheckValues();
    void refreshLinkedDataSet();
    bool editing() const;
    bool applyRunningNumber(const TInsertData& rule, InsertKind kind);
    RecordIds& recordIdsFor(const TInsertData& rule);
    bool refuseRule(const QString& message);
    void applyCachedUpdates();
    std::optional<KeyFieldValue> keyValueOf(const QString& column) const;
    bool runCheck(int index, const CheckSql& check, QStringList* firstRow) const;
    // Each check rule's query and the probe for a written row, prepared once for many rows.
    mutable std::vector<db::KeptStatement> checkStatements_;
    mutable db::KeptStatement storedRowProbe_;
    // The current row's key condition with its values bound (see BuildKeyCondition).
    struct KeyWhere {
        QString condition; // "?" in place of each value
        std::vector<db::LiftedValue> values;
        QString Text() const { return db::inlineLiterals(condition, values); }
    };
    KeyWhere boundKeyWhere();
    QString keyCondition(std::vector<db::LiftedValue>* bound);
    void writeResultFields(const TCheckData& rule, const QStringList& row);
    bool writeRow(const KeyWhere& key);
    bool shadowWrite(const KeyWhere& key);
    void deleteRows(const QString& keyCondition, bool byKey);
    void onBeforeInsert();
    void onBeforeEdit();
    void onBeforePost();
    void onAfterScroll();

    QPointer<QWidget> owner_;
    QString tableName_;
    std::unique_ptr<db::DataSet> shadow_;
    std::unique_ptr<db::UpdateSql> shadowUpdate_;
    QString shadowHead_;
    // What the open shadow query was opened on, so that new rows can go on through it.
    struct ShadowOpening {
        QString table;
        QString databaseName;
        quint64 schemaGeneration = 0;
        int rowsAdded = 0;
    } shadowOpening_;
    bool shadowTakesNewRow() const;
    void openShadow(const QString& sql);
    bool storedRowFound(const KeyWhere& key) const;
    bool saveThroughShadow(const KeyWhere& key, bool editingRow, bool keyIsCurrent);
    db::Field* shadowFieldNamed(const QString& name) const;
    void matchShadowFields();
    void copyRowToShadow();
    bool rowCellsAsTheyStand();
    int shadowFieldOfParameter(int index, const QString& name) const;
    void insertAsItStands();
    class RowAsItStands;
    std::vector<int> shadowFieldOf_; // the shadow's field of each field, -1 for none
    std::vector<int> fieldOfShadow_; // and the other way
    std::pair<quint64, quint64> matchedFields_{~quint64(0), ~quint64(0)}; // the two field generations matched
    std::vector<db::detail::RawValue> shadowCells_; // the row's cell for each shadow field
    // The shadow field of each parameter of the shadow's insert, by its name; until reopened.
    mutable std::vector<std::pair<QString, int>> insertParameters_;
    // The update statements the shadow copies were made from, and the key terms read from
    // them: made again only when those statements, the table or the retargeting change.
    struct KeyStatements {
        bool made = false;
        QStringList insertSql, modifySql, deleteSql;
        bool retargeted = false;
        QString table;
        QString modify;
        bool modifies = false; // the modify text is not blank
        std::vector<KeyTerm> terms;
    } keyStatements_;
    QStringList oldValues_;
    std::unique_ptr<QStringList> statusEditList_;
    std::unique_ptr<QStringList> statusEditEndList_;
    TFieldsDataArray fieldsData_;
    TCheckDataArray checkData_;
    TInsertDataArray insertData_;
    TEditDataArray editData_;
    std::unique_ptr<RecordIds> recordIds_;
    bool numberedIds_ = false;
    QString cascadeKey_;
    QStringList pendingOrder_;
    QSet<QString> acceptedQuestions_;
    // The user's answer to a rule's question, held for the batch while HoldAnswers is set.
    bool answer(const QString& question);
    bool hooked_ = false;
    bool opening_ = false;
    bool beforePostRan_ = false;
    db::DataSet::Event keptBeforeInsert_, keptBeforeEdit_, keptAfterScroll_, keptBeforePost_;
};
