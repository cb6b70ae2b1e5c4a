// TEmployeeForm, "教师资料录入编辑窗口": the department tree on the left, the employees of the
// chosen subtree with the status shown (serving or departed) on the right, laid out from the
// employee layout, with the find caption above the grid and the buttons of the current
// employee's note, résumé, pictures and documents below it. From it the card opens, employees
// move to another department, change status, are deleted with all that hangs on them and are
// printed as a list or as a registration card. The list machinery is its records::RecordList.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "framework/forms/ZWDFormUnit.h"
#include "records/lists/PrintBuffer.h"
#include "records/lists/RecordList.h"

class QPushButton;
class QToolButton;
class QTreeWidgetItem;
class TFindFormDialog;
class TSelectDeptForm;
class TSelectPrintTableForm;
class TZW3DLabel;
class TZWNDBGrid;
class TZWTreeView;
class ZWPopForm;
struct ZWCellAttr;

namespace db {
class DataSet;
class Field;
}

// The four buttons below the grid.
enum class EmployeeButton { Documents, Pictures, Resume, Note };

class TEmployeeForm : public TZWDForm {
    Q_OBJECT
public:
    explicit TEmployeeForm(QWidget* owner = nullptr);
    ~TEmployeeForm() override;

    TZWTreeView* ZWTreeView;
    QToolButton* button_status; // "审核", beside the print button
    QPushButton* SpeedButton1; // the status shown
    QWidget* Panel4;
    TZW3DLabel* ZW3DLabel1;
    TZWNDBGrid* DBGrid1;
    QWidget* Panel6;
    QWidget* Panel3;
    QPushButton *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5;
    TFindFormDialog* FindFormDialog;
    TZWQuery* QyFieldName;
    db::DataSet* QyDept;
    db::DataSet* QyPrint; // the one-employee print row, kept in its cache only

    QString DeptCode = QStringLiteral("G001");
    QString DeptName;
    QString StatusFilter;
    bool EmployeeNumbering = false;

    records::RecordList& List() { return *list_; }
    // Created on first use and kept until the window goes, lent to the card and the move.
    TSelectDeptForm* DeptPicker();

    // The dialogs of the status filter, the status and the print choice; tests answer them.
    std::function<int()> AskStatusFilter; // 1 serving, 2 departed, 0 nothing
    std::function<QString()> AskStatus;   // the chosen status, empty when cancelled
    std::function<int()> AskPrint;        // 1 list, 2 registration card, 0 nothing
    // Shows the prepared print window; a test prints from it instead.
    std::function<void(TSelectPrintTableForm&)> ShowPrint;
    // Opens a list or memo window of the current employee; a test looks at it instead.
    std::function<void(EmployeeButton, ZWPopForm&)> ShowPopup;

    void FormCreate() override;
    void FormShow() override;
    void ZWTreeViewChange(QTreeWidgetItem* node);
    void ZWTreeViewExpanding(QTreeWidgetItem* node);
    void SpeedButton1Click();
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_findClick() override;
    void button_checkClick() override;  // "移动"
    void button_statusClick();          // "审核"
    void button_printClick() override;
    void Button_OtherClick() override;
    void DBGrid1DblClick();
    void DSStateChange();
    void FindFormDialogPopupWindow(QString& value, QString& id, QString& fieldName);
    void DBGrid1ApplyCellAttr(db::Field* field, ZWCellAttr& attr, bool selected);
    void SpeedButtonClick(EmployeeButton button);

    // Deletes the current employee with its documents, pictures and note in one transaction,
    // then its photo file; false when nothing was deleted.
    bool DeleteEmployee();
    // Moves the current employee; false when nothing was written.
    bool MoveEmployee(const QString& deptId);
    // Gives the current employee the status; false when nothing was written.
    bool SetStatus(const QString& status);
    // The registration card's print row of the current employee; false when it holds none.
    bool FillPrintRow();
    // Makes the print window ready for the choice (1 list, 2 registration card).
    void PreparePrint(TSelectPrintTableForm& window, int choice);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPanels();
    void openCard(records::CardMode mode);
    bool onlyRoot() const;
    bool refuseCard(records::CardMode mode);
    void editLayout();
    void refreshLists();
    void refreshDepartments();
    void applyStatus();
    bool writeRow(const QString& column, const QString& value);
    ZWPopForm* makePopup(EmployeeButton button);

    std::unique_ptr<records::RecordList> list_;
    std::unique_ptr<records::PrintBuffer> printBuffer_;
    TSelectDeptForm* deptPicker_ = nullptr;
};

// Makes the employee window (the main window's menu command).
TEmployeeForm* OpenEmployeeForm(QWidget* owner);
