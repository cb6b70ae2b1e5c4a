// TSelectEmployeeForm, "教师选择窗口": one serving teacher ("在职教师") picked from the
// department tree's subtree of the chosen node, by number. Made once by its owner and shown
// for every pick, so the tree, the chosen department and the listed teachers stay. The tree is
// read through the department tree's descriptor; the employees' windows are not linked.
#pragma once

#include <QString>

#include "platform/ui/SetUpDialog.h"

class QPushButton;
class QTreeWidgetItem;
class TZWDataSource;
class TZWNDBGrid;
class TZWQuery;
class TZWTreeView;

class TSelectEmployeeForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TSelectEmployeeForm(QWidget* owner = nullptr);
    ~TSelectEmployeeForm() override;

    // Set by the caller: 确认 then also requires a chosen department.
    bool DepartmentCheck = false;

    TZWTreeView* ZWTreeView;
    TZWNDBGrid* DBGrid;
    TZWQuery* Query;
    TZWDataSource* DS;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

    QString SelectedCode;
    QString SelectedName;

    // The teachers of the department's subtree; the root lists every serving teacher.
    static QString TeacherSql(const QString& code);
    // EMPLOYEE_NAME of the current teacher, empty without one.
    QString ChosenName() const;

    void QueryTeachers();
    void Button_OKClick();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void treeChange(QTreeWidgetItem* node);
    void treeExpanding(QTreeWidgetItem* node);

    QString lastListedCode_;
    bool suppressQuery_ = true; // until first activated: the tree's first choice lists nothing
};
