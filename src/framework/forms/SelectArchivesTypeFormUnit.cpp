// The archive-type picker.
#include "SelectArchivesTypeFormUnit.h"

#include <QPushButton>
#include <QTreeWidget>

#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Placed.h"

namespace {

// Offers the archive types of ZW_ARCHIVE_TYPE_TABLE as a tree and keeps the highlighted one as the
// choice. Each item holds its code in IdRole, and a dummy child gives an unread node its expand
// arrow. Expanding a node swaps the dummy for the rows whose PRIOR_ID is that code and marks the
// node in LoadedRole. Highlighting copies code and caption to the two public fields, and OK
// accepts a node below the root only.
const QString RootId = QStringLiteral("G001");
const QString RootName = QStringLiteral("档案类别");
constexpr int IdRole = Qt::UserRole;
// Absent data reads as false, so a new item counts as unread without being marked.
constexpr int LoadedRole = Qt::UserRole + 1;
const QString Placeholder = QStringLiteral("temp");

void addPlaceholder(QTreeWidgetItem* node) { node->addChild(new QTreeWidgetItem(QStringList{Placeholder})); }

} // namespace

TSelectArchivesTypeForm::TSelectArchivesTypeForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectArchivesTypeForm"));
    setWindowTitle(QStringLiteral("档案类别选择窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(504, 441);
    // The leading space matters: this text is appended straight after the quoted code in the child
    // query.
    ChildOrderBy = QStringLiteral(" ORDER BY ORDER_ID");
    // Set by hand because the root becomes the current item below before the change signal is
    // connected.
    ChosenTypeId = RootId;
    ChosenTypeName = RootName;

    ZWTreeView = ui::placed<QTreeWidget>(this, "ZWTreeView", {0, 0, 504, 400});
    ZWTreeView->setHeaderHidden(true);
    ZWTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Button_ok = ui::placed<QPushButton>(this, "Button_ok", {150, 408, 75, 25});
    Button_ok->setText(QStringLiteral("确定"));
    Button_Close = ui::placed<QPushButton>(this, "Button_Close", {280, 408, 75, 25});
    Button_Close->setText(QStringLiteral("关闭"));
    // No default button: the pick may move archives at once, so only "确定" itself picks.
    for (QPushButton* button : {Button_ok, Button_Close})
        button->setAutoDefault(false);

    auto* root = new QTreeWidgetItem(QStringList{RootName});
    root->setData(0, IdRole, RootId);
    ZWTreeView->addTopLevelItem(root);
    addPlaceholder(root);
    ZWTreeView->setCurrentItem(root);

    ui::connectGuarded(ZWTreeView, &QTreeWidget::itemExpanded, this, &TSelectArchivesTypeForm::ZWTreeViewExpanding);
    ui::connectGuarded(ZWTreeView, &QTreeWidget::currentItemChanged, this, &TSelectArchivesTypeForm::ZWTreeViewChange);
    ui::connectGuarded(ZWTreeView, &QTreeWidget::itemDoubleClicked, this, &TSelectArchivesTypeForm::Button_okClick);
    ui::connectGuarded(Button_ok, &QPushButton::clicked, this, &TSelectArchivesTypeForm::Button_okClick);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
}

bool TSelectArchivesTypeForm::HasChildren(const QString& code) const
{
    return SelectNumber(db::MainDatabaseName,
                        QStringLiteral("SELECT Count(ARCHIVE_TYPE_ID) FROM ZW_ARCHIVE_TYPE_TABLE WHERE PRIOR_ID = ") +
                            SqlQuoted(code)) > 0;
}

void TSelectArchivesTypeForm::ZWTreeViewExpanding(QTreeWidgetItem* node)
{
    if (node->data(0, LoadedRole).toBool())
        return;
    const QString code = node->data(0, IdRole).toString();
    // Runs before the old children go and the node is marked: if it throws, the dummy child stays
    // and a later expansion can try again.
    const auto children = OpenSql(db::MainDatabaseName,
                                  QStringLiteral("SELECT ARCHIVE_TYPE_ID,ARCHIVE_TYPE_NAME,ORDER_ID FROM "
                                                 "ZW_ARCHIVE_TYPE_TABLE WHERE PRIOR_ID = ") +
                                      SqlQuoted(code) + ChildOrderBy);
    qDeleteAll(node->takeChildren());
    // Tests the level of the node being expanded, not of its children. Past the limit the children
    // get no dummy and so cannot be expanded.
    const bool counted = TZWTreeView::NodeLevel(node) <= DeepestCountedLevel;
    for (children->First(); !children->Eof(); children->Next()) {
        auto* child = new QTreeWidgetItem(QStringList{children->Fields(1)->AsString()});
        const QString id = children->Fields(0)->AsString();
        child->setData(0, IdRole, id);
        node->addChild(child);
        // Costs one count query per child, which is what the level limit saves deeper down.
        if (counted && HasChildren(id))
            addPlaceholder(child);
    }
    // Set even when no row came back, so an empty node is not queried again.
    node->setData(0, LoadedRole, true);
}

void TSelectArchivesTypeForm::ZWTreeViewChange()
{
    const QTreeWidgetItem* node = ZWTreeView->currentItem();
    // Follows the highlight, not OK: the fields change even if the window is then closed, so the
    // dialog result must be checked first.
    ChosenTypeId = node ? node->data(0, IdRole).toString() : QString();
    ChosenTypeName = node ? node->text(0) : QString();
}

void TSelectArchivesTypeForm::Button_okClick()
{
    const QTreeWidgetItem* node = ZWTreeView->currentItem();
    // Only the root has no parent.
    if (node && node->parent()) {
        accept();
        return;
    }
    ShowWarningBox(QStringLiteral("必须选择一个档案类别节点"));
}
