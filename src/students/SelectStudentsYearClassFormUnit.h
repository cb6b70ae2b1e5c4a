// The class picker, "学年班级选择窗口": the whole year-class tree, loaded as nodes are expanded;
// "确定" (also Esc and a double click) accepts only a class; the close box cancels. Shown again it keeps its tree while
// its choice is still the root, and otherwise starts again from the collapsed root.
#pragma once

#include <QString>

#include "platform/ui/SetUpDialog.h"

class QKeyEvent;
class QPushButton;
class QTreeWidgetItem;
class TZWTreeView;

class TSelectStudentsYearClassForm : public ui::SetUpDialog {
    Q_OBJECT
public:
    explicit TSelectStudentsYearClassForm(QWidget* owner = nullptr);

    QString RootId = QStringLiteral("G001");
    QString RootName = QStringLiteral("学年班级");
    QString ChosenId;
    QString ChosenName;

    TZWTreeView* ZWTreeView;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormShow() override;
    void ZWTreeViewChange(QTreeWidgetItem* node);
    void ZWTreeViewExpanding(QTreeWidgetItem* node);
    void Button_okClick();
    // Drops the tree, so the next show loads it afresh (after a node was deleted).
    void ClearTree();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
