// TDeptForm, "学校部门资料录入编辑窗口": the tree of the school's departments (at most four
// levels below the school "G001") on the left, the chosen node's row on the right: the school
// panel for the school, the department panel for a department, the audit stamps below both.
// Adds departments with their tree codes, edits, deletes departments that have no children
// and no employees, renames the school (and with it the main window), and prints the tree.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "framework/data/ZWFun.h"
#include "records/lists/CodeTreeEditor.h"

class TZWDBEdit;

// One line of the printed tree: the indented (and, when numbered, outlined) name, the phone
// and the note.
struct DeptPrintLine {
    QString Name;
    QString Phone;
    QString Note;
};

class TDeptForm : public records::CodeTreeEditor {
    Q_OBJECT
public:
    explicit TDeptForm(QWidget* owner = nullptr);

    QWidget* Panel6; // the tree's
    QWidget* Panel5; // the school
    QWidget* Panel4; // a department
    QWidget* Panel3; // the stamps
    TZWDBEdit *ZWDBEdit4, *ZWDBEdit5, *ZWDBEdit6, *ZWDBEdit7, *ZWDBEdit8, *ZWDBEdit11, *ZWDBEdit13;
    TZWDBEdit *ZWDBEdit1, *ZWDBEdit2, *ZWDBEdit3, *ZWDBEdit12;

    QString& CurrentID = CurrentCode; // the department's name for the chosen node's code
    bool EditingRoot = false;

    void QueryAfterInsert() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    void button_printClick() override;

    // The lines of the tree below the code, in pre-order, siblings by their order number: the
    // first row first when given, each child indented and (when numbered) outlined "1." …
    static std::vector<DeptPrintLine> FillPrintList(const QString& indent, bool numbered,
                                                    const DeptPrintLine* firstRow, const QString& code);
    std::unique_ptr<report::ListReport> MakeReport(int choice) override;

protected:
    void setRules() override;
    void setQueryHandlers() override;
    QString rootName() const override;
    void showNodePanel() override;
    bool editsRoot() const override;
    void afterSave() override;

private:
    void fillPrintRows(const std::vector<DeptPrintLine>& lines);
    void renameSchool();
};

TDeptForm* OpenDeptForm(QWidget* owner = nullptr);
