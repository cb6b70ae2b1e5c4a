// The editor of a code tree (archive types, departments): the tree on the left, its nodes
// loaded as they are expanded, the chosen node's row on the right. It adds children with their
// tree codes below the last level, saves with the tree following, deletes leaves that nothing
// names, and prints the subtree. A window gives its table's texts and its own panels; the
// hooks below take the parts where the windows differ.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "framework/controls/ZWExcelUnit.h"
#include "framework/data/ZWFun.h"
#include "framework/forms/ZWDFormUnit.h"

class QTreeWidgetItem;
class TZWTreeView;

namespace db {
class DataSet;
class DataSource;
}
namespace report {
class ListReport;
}

namespace records {

struct CodeTreeSpec;

// What one tree window edits and says.
struct CodeTreeEditing {
    QString FormName;
    QString Caption;
    QString ProgramGroupName;  // the window's rights
    QString ProgramName;
    const CodeTreeSpec* Tree = nullptr;
    const char* TreePanelName = "";
    int TreeWidth = 0;
    QStringList Columns;       // written by the update statements
    QStringList Keys;
    QString RowSqlHead;        // the node's row: the quoted code follows
    QString LevelMessage;      // a child asked for below the last level
    QString ChildrenMessage;   // a node with children cannot be deleted
    QString UsageSql;          // counts the rows elsewhere that name the node (:CODE)
    QString UsageMessage;
    QString PrintSql;          // the print list, kept in its cache only
    QString PrintParam;
    QVariant PrintParamValue;
    QString ReportName;        // the preview's and the Excel export's
    TExcelFieldArray ExcelFields;
    bool NamedStamps = false;  // the create stamps name their field when their value is missing
    // A child saved under a parent not expanded yet stays in the card (the tree shows it when
    // the parent is expanded) instead of the card going back to the parent.
    bool NewRowStaysUnderClosedParent = false;
};

class CodeTreeEditor : public TZWDForm {
    Q_OBJECT
public:
    CodeTreeEditor(QWidget* owner, const CodeTreeEditing& kind);
    ~CodeTreeEditor() override;

    QWidget* TreePanel;
    TZWTreeView* ZWTreeView;
    db::DataSet* QyPrint; // the print list, kept in its cache only
    QTreeWidgetItem* CurrentNode = nullptr;
    QString CurrentCode;
    // Opens the preview on a report; tests replace it.
    std::function<void(report::ListReport&, bool numbered)> ShowPreview;

    void FormCreate() override;
    void FormShow() override;
    void ZWTreeViewExpanding(QTreeWidgetItem* node);
    void ZWTreeViewChange(QTreeWidgetItem* node);
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void DSStateChange();
    virtual void QueryAfterInsert();
    // Reopens the query on the current node unless it shows it already or is being edited.
    void OpenCurrentRow();

    // The prepared report of the choice: 1 outlined names, 2 running numbers and plain names.
    virtual std::unique_ptr<report::ListReport> MakeReport(int choice) = 0;

protected:
    bool editing() const;
    // Warns and answers false when no node is chosen.
    bool nodeChosen();
    // Gives the insert rules the chosen node's child code and sibling numbers; false (having
    // said why) when no child may be added there.
    bool prepareChild();
    // The check that refuses a sibling's order number.
    TCheckData siblingCheck(const QString& keyField, QWidget* focus) const;
    // The print choice: 0 none (or no node chosen), 1 outlined names, 2 running numbers.
    int printChoice();
    // Numbers the lines (each a name and the other columns' values), prepares the choice's
    // report on them under the print columns and shows it.
    void previewLines(int choice, const std::vector<QStringList>& lines, const QStringList& columns);

    // The window's field rules and checks, before they are handed to the query.
    virtual void setRules() = 0;
    // The window's own handlers of the query; set before it first opens, which wraps them.
    virtual void setQueryHandlers() {}
    virtual QString rootName() const;
    // Shows the panel that fits the chosen node.
    virtual void showNodePanel() {}
    // Whether the row in hand is the root's own.
    virtual bool editsRoot() const { return false; }
    // After a save that left the row's edit, whether it was written or not.
    virtual void afterSave() {}

    TFieldsDataArray fieldsData_;
    TCheckDataArray checkData_;
    TInsertDataArray insertData_;
    TEditDataArray editData_;

private:
    const CodeTreeEditing& kind_;
    // The saved row in the tree; false when it is a child waiting for its parent's expansion.
    bool showSavedNode(bool asChild);

    db::DataSource* stateWatch_; // the tree follows the query's state
};

} // namespace records
