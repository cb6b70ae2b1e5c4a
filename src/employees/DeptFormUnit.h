// TDeptForm, "学校部门资料录入编辑窗口": the tree of the school's departments (at most four
// levels below the school "G001") on the left, the chosen node's row on the right: the school
// panel for the school, the department panel for a department, the audit stamps below both.
// Adds departments with their tree codes, edits, deletes departments that have no children
// and no employees, renames the school (and with it the main window), and prints the tree.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "framework/data/ZWFun.h"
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

// One line of the printed tree: the indented (and, when numbered, outlined) name, the phone
// and the note.
struct DeptPrintLine {
    QString Name;
    QString Phone;
    QString Note;
};

class TDeptForm : public TZWDForm {
    Q_OBJECT
public:
    explicit TDeptForm(QWidget* owner = nullptr);
    ~TDeptForm() override;

    QWidget* Panel6; // the tree's
    TZWTreeView* ZWTreeView;
    QWidget* Panel5; // the school
    QWidget* Panel4; // a department
    QWidget* Panel3; // the stamps
    TZWDBEdit *ZWDBEdit4, *ZWDBEdit5, *ZWDBEdit6, *ZWDBEdit7, *ZWDBEdit8, *ZWDBEdit11, *ZWDBEdit13;
    TZWDBEdit *ZWDBEdit1, *ZWDBEdit2, *ZWDBEdit3, *ZWDBEdit12;
    db::DataSet* QyPrint; // the print list, kept in its cache only

    QTreeWidgetItem* CurrentNode = nullptr;
    QString CurrentID = QStringLiteral("G001");
    bool EditingRoot = false;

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
    void OpenCurrentRow();

    // The lines of the tree below the code, in pre-order, siblings by their order number: the
    // first row first when given, each child indented and (when numbered) outlined "1." …
    static std::vector<DeptPrintLine> FillPrintList(const QString& indent, bool numbered,
                                                    const DeptPrintLine* firstRow, const QString& code);
    // The prepared report of the choice: 1 outlined names, 2 running numbers and plain names.
    std::unique_ptr<report::ListReport> MakeReport(int choice);
    // Opens the preview on a report; tests replace it.
    std::function<void(report::ListReport&, bool numbered)> ShowPreview;

private:
    bool editing() const;
    void setRules();
    void showPanel();
    void fillPrintRows(const std::vector<DeptPrintLine>& lines);
    void renameSchool();

    db::DataSource* stateWatch_;
    TFieldsDataArray fieldsData_;
    TCheckDataArray checkData_;
    TInsertDataArray insertData_;
    TEditDataArray editData_;
};

TDeptForm* OpenDeptForm(QWidget* owner = nullptr);
