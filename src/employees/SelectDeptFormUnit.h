// TSelectDeptForm, "部门选择窗口": the modal picker of one node of the department tree, the
// school itself included. Made once by the employee list window and kept, it keeps its tree
// between uses while the last choice was the school; after a department was chosen it shows a
// freshly built tree with the school selected. Esc closes it as "关闭": a pick only by "确定"
// or a double click.
#pragma once

#include <QString>

#include "platform/ui/SetUpDialog.h"

class QPushButton;
class QTreeWidgetItem;
class TZWTreeView;

class TSelectDeptForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TSelectDeptForm(QWidget* owner = nullptr);

    QString RootID;
    QString RootName;
    QString SelectedID;
    QString SelectedName;

    TZWTreeView* ZWTreeView;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormShow() override;
    void ZWTreeViewExpanding(QTreeWidgetItem* node);
    void ZWTreeViewChange(QTreeWidgetItem* node);
    void Button_okClick();
};

// The picker's answer: false when it was closed without a pick.
bool PickDepartment(TSelectDeptForm& picker, QString& id, QString& name);
