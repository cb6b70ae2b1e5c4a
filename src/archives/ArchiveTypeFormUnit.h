// TArchiveTypeForm, "档案类别录入编辑窗口": the tree of archive types (at most four levels
// below the root "G001") on the left, the selected type's row on the right; adds children with
// their tree codes, edits, deletes types no archive uses, and prints the tree as a list.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "framework/data/ZWQueryRulesUnit.h"
#include "framework/forms/ZWDFormUnit.h"

class QTreeWidgetItem;
class TZWDBEdit;
class TZWTreeView;

namespace db {
class DataSet;
class DataSource;
}
namespace report {
class ListReport;
}

// One line of the printed tree: the indented (and, when numbered, outlined) name and the note.
struct ArchiveTypePrintLine {
    QString NodeName;
    QString Note;
};

class TArchiveTypeForm : public TZWDForm {
    Q_OBJECT
public:
    explicit TArchiveTypeForm(QWidget* owner = nullptr);
    ~TArchiveTypeForm() override;

    QWidget* Panel_Tree;
    QWidget* Panel_Edit;
    TZWTreeView* ZWTreeView;
    TZWDBEdit *ZWDBEdit_ORDER_ID, *ZWDBEdit_ARCHIVE_TYPE_NAME, *ZWDBEdit_NOTE;
    TZWDBEdit *ZWDBEdit_CREATE_NAME, *ZWDBEdit_CREATE_DATE, *ZWDBEdit_EDIT_NAME, *ZWDBEdit_EDIT_DATE;
    db::DataSet* QyPrint; // the print list, kept in its cache only

    QTreeWidgetItem* CurrentNode = nullptr;
    QString CurrentCode = QStringLiteral("G001");

    void FormCreate() override;
    void FormShow() override;
    void ZWTreeViewExpanding(QTreeWidgetItem* node);
    void ZWTreeViewChange(QTreeWidgetItem* node);
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void button_printClick() override;
    void DSStateChange();
    void QueryAfterInsert();
    // Reopens the query on the current type unless it shows it already or is being edited.
    void ShowCurrentType();

    // The lines of the tree below the code: the start name first when given, then each child
    // (outlined "1.", "2." … when numbered, aligned by blanks) followed by its own children
    // indented two blanks further.
    static std::vector<ArchiveTypePrintLine> PrintLines(const QString& indent, bool numbered, const QString& startName,
                                                        const QString& startNote, const QString& code);
    // The prepared report of the choice: 1 outlined names, 2 running numbers and plain names.
    std::unique_ptr<report::ListReport> MakeReport(int choice);
    // Opens the preview on a report; tests replace it.
    std::function<void(report::ListReport&, bool numbered)> ShowPreview;

    static int NodeLevel(const QTreeWidgetItem* node);

private:
    bool editing() const;
    void setRules();
    void fillPrintList(bool numbered);
    void openPreview(report::ListReport& report, bool numbered);
    db::DataSource* stateWatch_; // the tree follows the query's state
    TFieldsDataArray fieldsData_;
    TCheckDataArray checkData_;
    TInsertDataArray insertData_;
    TEditDataArray editData_;
};

// Opens the archive-type window (the main window's menu command).
TArchiveTypeForm* OpenArchiveTypeForm(QWidget* owner = nullptr);
