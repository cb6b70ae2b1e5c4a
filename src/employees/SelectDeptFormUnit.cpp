// The department picker.
#include "SelectDeptFormUnit.h"

#include <QPushButton>
#include <QTreeWidgetItem>

#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Aliases.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "records/lists/CodeTree.h"

using namespace Qt::StringLiterals;

// Lets the user choose one node of the department tree and keeps the answer in SelectedID and
// SelectedName. The caller sets RootID and RootName first, since FormShow builds the tree from
// them. Node queries are set as nodes expand, and each change of node updates the answer. The
// confirm button and a double click both end in Button_okClick; PickDepartment runs the dialog and
// copies the answer out.
TSelectDeptForm::TSelectDeptForm(QWidget* owner) : ui::SetUpDialog(owner)
{
    setObjectName(u"SelectDeptForm"_s);
    setWindowTitle(u"部门选择窗口"_s);
    setFixedSize(417, 488);
    QFont font(u"宋体"_s);
    font.setPixelSize(12);
    setFont(font);
    ZWTreeView = ui::placed<TZWTreeView>(this, "ZWTreeView", {0, 0, 417, 441});
    Button_ok = ui::placed<QPushButton>(this, "Button_ok", {128, 454, 75, 25});
    Button_ok->setText(u"确定"_s);
    Button_Close = ui::placed<QPushButton>(this, "Button_Close", {214, 454, 75, 25});
    Button_Close->setText(u"关闭"_s);
    for (QPushButton* button : {Button_ok, Button_Close})
        button->setAutoDefault(false);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    ui::connectGuarded(Button_Close, &QPushButton::clicked, this, [this] { reject(); });
    ui::connectGuarded(ZWTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { Button_okClick(); });
    records::PrepareTree(*ZWTreeView, records::DepartmentTree(), db::MainDatabaseName);
    ZWTreeView->OnExpanding = [this](QTreeWidgetItem* node) { ZWTreeViewExpanding(node); };
    ZWTreeView->OnChange = [this](QTreeWidgetItem* node) { ZWTreeViewChange(node); };
    connect(ZWTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { ZWTreeView->SetNodeImage(node, 0); });
}

// The tree of the last use stays while the school was picked; otherwise it is built again.
void TSelectDeptForm::FormShow()
{
    // SelectedID follows every click, even when the dialog is then closed without a pick. So a
    // department left selected, a changed RootID or a first use leads to a rebuild.
    if (!SelectedID.isEmpty() && SelectedID == RootID && ZWTreeView->topLevelItemCount() > 0)
        return;
    SelectedID = RootID;
    SelectedName = RootName;
    ZWTreeView->ClearNodes();
    ZWTreeView->RootID = RootID;
    ZWTreeView->RootName = RootName.isEmpty() ? records::DepartmentTree().RootName : RootName;
    ZWTreeView->SetNodeQuery(TZWTreeView::CountQuery, {}, 0, {}, u"A"_s, {});
    ZWTreeView->BuildRoot();
    if (ZWTreeView->topLevelItemCount() > 0)
        ZWTreeView->setCurrentItem(ZWTreeView->topLevelItem(0));
}

void TSelectDeptForm::ZWTreeViewExpanding(QTreeWidgetItem* node)
{
    records::SetNodeQueries(*ZWTreeView, records::DepartmentTree(), records::ItemLevel(node));
}

// Without a node the answer falls back to the root, so it is not left on a node that is gone.
void TSelectDeptForm::ZWTreeViewChange(QTreeWidgetItem* node)
{
    if (!node) {
        SelectedID = RootID;
        SelectedName = RootName;
        return;
    }
    SelectedID = ZWTreeView->GetNodeID(node);
    SelectedName = ZWTreeView->GetNodeName(node);
}

void TSelectDeptForm::Button_okClick()
{
    if (!ZWTreeView->currentItem()) {
        ShowWarningBoxFor(this, u"必须选择一个单位部门节点"_s);
        return;
    }
    // Reads the highlighted node once more, so the answer matches what is on screen when the
    // dialog closes.
    ZWTreeViewChange(ZWTreeView->currentItem());
    accept();
}

// When it returns false, id and name keep the caller's values.
bool PickDepartment(TSelectDeptForm& picker, QString& id, QString& name)
{
    ForceForegroundFocus(&picker);
    if (picker.exec() != QDialog::Accepted)
        return false;
    id = picker.SelectedID;
    name = picker.SelectedName;
    return true;
}
