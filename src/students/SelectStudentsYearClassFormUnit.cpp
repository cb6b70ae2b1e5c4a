// The class picker.
#include "students/SelectStudentsYearClassFormUnit.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Aliases.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "records/lists/CodeTree.h"
#include "students/YearClassRules.h"

using namespace Qt::StringLiterals;

// Lets the user pick one class from a tree and hands the pick back in ChosenId and ChosenName. The
// tree's callbacks drive the form: expanding a node sets the queries for that node's level, and a
// change of the current node copies its id and name into the chosen pair. FormShow decides whether
// the old tree can stay, and Button_okClick accepts only a node at the tree's full depth. RootId
// and RootName have to be set before the form is shown.
TSelectStudentsYearClassForm::TSelectStudentsYearClassForm(QWidget* owner) : ui::SetUpDialog(owner)
{
    setObjectName(u"SelectStudentsYearClassForm"_s);
    setWindowTitle(u"学年班级选择窗口"_s);
    setFixedSize(417, 488);
    ZWTreeView = ui::placed<TZWTreeView>(this, "ZWTreeView", {0, 0, 417, 441});
    Button_ok = ui::placed<QPushButton>(this, "Button_ok", {110, 452, 90, 26});
    Button_ok->setText(u"确定"_s);
    Button_Close = ui::placed<QPushButton>(this, "Button_Close", {218, 452, 90, 26});
    Button_Close->setText(u"关闭"_s);
    // The move that follows a choice is a batch: Enter chooses nothing.
    Button_ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    ui::connectGuarded(Button_Close, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    records::PrepareTree(*ZWTreeView, records::YearClassTree(), db::MainDatabaseName);
    ZWTreeView->OnExpanding = [this](QTreeWidgetItem* node) { ZWTreeViewExpanding(node); };
    ZWTreeView->OnChange = [this](QTreeWidgetItem* node) { ZWTreeViewChange(node); };
    ui::connectGuarded(ZWTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { Button_okClick(); });
}

// Esc acts as "确定"; the close box and "关闭" cancel (QDialog's reject).
void TSelectStudentsYearClassForm::keyPressEvent(QKeyEvent* event)
{
    // The early return keeps a plain Esc from QDialog, which would reject the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ui::guarded([this] { Button_okClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSelectStudentsYearClassForm::FormShow()
{
    // A choice equal to RootId means nothing below the root is picked, so the expanded nodes can
    // stay. An emptied tree fails the second test and is built again, which ClearTree relies on.
    if (ChosenId == RootId && ZWTreeView->topLevelItemCount() > 0)
        return;
    ChosenId = RootId;
    ChosenName = RootName;
    ZWTreeView->ClearNodes();
    // An empty RootName sets aside the caller's RootId too: the tree then starts at YearClassRoot
    // under the default caption.
    ZWTreeView->RootID = RootName.isEmpty() ? YearClassRoot : RootId;
    ZWTreeView->RootName = RootName.isEmpty() ? u"学年班级"_s : RootName;
    ZWTreeView->BuildRoot();
    if (QTreeWidgetItem* root = ZWTreeView->topLevelItem(0)) {
        root->setExpanded(false);
        ZWTreeView->setCurrentItem(root);
    }
}

void TSelectStudentsYearClassForm::ClearTree()
{
    ZWTreeView->ClearNodes();
}

void TSelectStudentsYearClassForm::ZWTreeViewChange(QTreeWidgetItem* node)
{
    // Without a current node the choice falls back to the root pair, which FormShow reads as no
    // choice made.
    ChosenId = node ? ZWTreeView->GetNodeID(node) : RootId;
    ChosenName = node ? ZWTreeView->GetNodeName(node) : RootName;
}

void TSelectStudentsYearClassForm::ZWTreeViewExpanding(QTreeWidgetItem* node)
{
    // The queries depend on the level of the node being opened, so they are set anew at each
    // expansion.
    records::SetNodeQueries(*ZWTreeView, records::YearClassTree(), records::ItemLevel(node));
}

void TSelectStudentsYearClassForm::Button_okClick()
{
    QTreeWidgetItem* node = ZWTreeView->currentItem();
    // A double click on a node above the classes also ends here: it gets the warning and the
    // dialog stays open.
    if (!node || records::ItemLevel(node) < records::YearClassTree().Depth) {
        ShowWarningBox(u"必须选择学年班级树节点的第三级节点,就是选择班级节点,就是要先选择录入的学生是哪个班的"_s);
        return;
    }
    // Copies the node just tested, so the returned pair does not depend on an earlier change
    // event.
    ZWTreeViewChange(node);
    accept();
}
