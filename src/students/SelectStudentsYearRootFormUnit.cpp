// The school-year picker.
#include "students/SelectStudentsYearRootFormUnit.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Aliases.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"
#include "records/lists/CodeTree.h"

using namespace Qt::StringLiterals;

// Offers the first level of the year-class tree and returns the pick in ChosenId and ChosenName.
// All loading is done in the constructor: it prepares the tree, installs the expand callback,
// builds the root and opens it. The button, a double click and Esc then meet in Button_okClick,
// which reads the current node and accepts.
TSelectStudentsYearRootForm::TSelectStudentsYearRootForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(u"SelectStudentsYearRootForm"_s);
    setWindowTitle(u"学年选择窗口"_s);
    setFixedSize(324, 495);
    ZWTreeView = ui::placed<TZWTreeView>(this, "ZWTreeView", {0, 0, 324, 450});
    Button_ok = ui::placed<QPushButton>(this, "Button_ok", {117, 460, 90, 26});
    Button_ok->setText(u"确定"_s);
    Button_ok->setAutoDefault(false);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    ui::connectGuarded(ZWTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { Button_okClick(); });
    // The callback below uses this reference at each later expansion, so the specification has to
    // outlive the form.
    const records::CodeTreeSpec& tree = records::YearClassTree();
    records::PrepareTree(*ZWTreeView, tree, db::MainDatabaseName);
    // The school years only: they come without expand marks.
    ZWTreeView->OnExpanding = [this, &tree](QTreeWidgetItem*) {
        ZWTreeView->SetNodeQuery(TZWTreeView::ChildQuery, records::ChildrenSqlHead(tree), 0, {}, u"C"_s,
                                 u" ORDER BY ORDER_ID"_s);
        // With an empty count query no child count is fetched for the years, so they stand as
        // leaves.
        ZWTreeView->SetNodeQuery(TZWTreeView::CountQuery, {}, 0, {}, {}, {});
    };
    ZWTreeView->BuildRoot();
    if (QTreeWidgetItem* root = ZWTreeView->topLevelItem(0)) {
        // Opening the root runs the callback that loads the years, so OnExpanding must be
        // installed before this.
        root->setExpanded(true);
        ZWTreeView->setCurrentItem(root);
    }
}

// Esc acts as "确定"; the close box cancels (QDialog's reject).
void TSelectStudentsYearRootForm::keyPressEvent(QKeyEvent* event)
{
    // Without the return, QDialog would take the same key as a cancel.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ui::guarded([this] { Button_okClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSelectStudentsYearRootForm::Button_okClick()
{
    QTreeWidgetItem* node = ZWTreeView->currentItem();
    // No level is tested, so the root passes as well as a year.
    if (!node) {
        ShowWarningBox(u"必须选择一个学年"_s);
        return;
    }
    ChosenId = ZWTreeView->GetNodeID(node);
    ChosenName = ZWTreeView->GetNodeName(node);
    accept();
}
