// TZWTreeView: building the root, loading children on demand, adding, finding, deleting.
#include "framework/controls/ZWTreeViewUnit.h"

#include <QStyle>
#include <QTreeWidgetItemIterator>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Colour.h"
#include "platform/ui/Guarded.h"

namespace {

// Builds a tree whose children are read from the database on first expansion. AddNode hangs a
// placeholder child under a node that may have children; expanding that node lets OnExpanding set
// the queries for its level, then LoadChildren swaps the placeholder for the rows found.
// HookEvents must have run for expansion and selection to reach these handlers. Each record of id
// and name belongs to the linked list at head_, while the items hold just its address, so items
// and records have to be removed together.
const QString Placeholder = QStringLiteral("temp");
constexpr int DataRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;

} // namespace

TZWTreeView::TZWTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    SetSelectColor(ui::fromBgr(0xC08000));
}

TZWTreeView::~TZWTreeView()
{
    // Clearing the items can change the current node, so the tree's connections to itself are cut
    // first and its handlers stay out of the destruction.
    disconnect(this, nullptr, this, nullptr);
    FreeNodeData();
}

void TZWTreeView::SetSelectColor(const QColor& colour)
{
    // A selected node: the select colour behind white text, focused or not.
    selectColor_ = colour;
    QPalette palette = this->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, colour);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    setPalette(palette);
}

void TZWTreeView::SetNodeQuery(int kind, const QString& sqlHead, int padWidth, const QString& captionSuffix,
                               const QString& keyKind, const QString& sqlTail)
{
    if (kind != ChildQuery && kind != CountQuery)
        return;
    queries_[kind] = {sqlHead, keyKind, sqlTail, captionSuffix, padWidth};
}

void TZWTreeView::HookEvents()
{
    // A second connection would run each handler twice per event.
    if (hooked_)
        return;
    hooked_ = true;
    ui::connectGuarded(this, &QTreeWidget::itemExpanded, this, &TZWTreeView::expanded);
    ui::connectGuarded(this, &QTreeWidget::currentItemChanged, this,
                       [this](QTreeWidgetItem* current) { currentChanged(current); });
}

bool TZWTreeView::IsPlaceholder(const QTreeWidgetItem* node)
{
    // Both tests are needed: a real record may also be captioned "temp", but it carries data.
    return node && node->text(0) == Placeholder && !NodeData(node);
}

TTreeData* TZWTreeView::NodeData(const QTreeWidgetItem* node)
{
    return node ? reinterpret_cast<TTreeData*>(node->data(0, DataRole).value<quintptr>()) : nullptr;
}

int TZWTreeView::NodeLevel(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* up = node ? node->parent() : nullptr; up; up = up->parent())
        ++level;
    return level;
}

int TZWTreeView::ImageIndex(const QTreeWidgetItem* node) { return node ? node->data(0, ImageRole).toInt() : -1; }

void TZWTreeView::SetNodeImage(QTreeWidgetItem* node, int image)
{
    // The level replaces the requested image. The role keeps the number as it is and only the icon
    // is clamped: level 5 is stored as 5 and shows the file icon.
    if (ImageByLevel)
        image = NodeLevel(node);
    node->setData(0, ImageRole, image);
    static const QStyle::StandardPixmap icons[] = {QStyle::SP_DirClosedIcon, QStyle::SP_DirOpenIcon,
                                                   QStyle::SP_FileIcon};
    node->setIcon(0, style()->standardIcon(icons[std::clamp(image, 0, 2)]));
}

void TZWTreeView::setImageByChildren(QTreeWidgetItem* node) { SetNodeImage(node, node->childCount() > 0 ? 0 : 2); }

// ---- node data

TTreeData* TZWTreeView::newData(const QString& id, const QString& name)
{
    auto* data = new TTreeData{nullptr, head_, id, name};
    if (head_)
        head_->previous = data;
    head_ = data;
    return data;
}

void TZWTreeView::releaseData(TTreeData* data)
{
    if (!data)
        return;
    // Unlinks the record from both neighbours; when it was the head, the next one takes over,
    // which is what lets FreeNodeData loop until head_ is null.
    if (data->previous)
        data->previous->next = data->next;
    if (data->next)
        data->next->previous = data->previous;
    if (head_ == data)
        head_ = data->next;
    delete data;
}

bool TZWTreeView::FreeNodeData()
{
    if (!head_)
        return true;
    // The items go before the records, so none is left holding a freed address.
    clear();
    while (head_)
        releaseData(head_);
    return true;
}

bool TZWTreeView::ClearNodes()
{
    if (topLevelItemCount() > 0)
        FreeNodeData();
    clear();
    return true;
}

// ---- building

void TZWTreeView::BuildRoot()
{
    SetSelectColor(ui::fromBgr(0xC08000));
    if (RootID.isEmpty() || RootName.isEmpty()) {
        ShowWarningBoxFor(nullptr, QStringLiteral("没有节点ID或没有节点名称，不能建立节点"));
        return;
    }
    if (topLevelItemCount() > 0)
        FreeNodeData();
    clear();
    // The record must exist before AddNode, which refuses to work while the list is empty.
    TTreeData* data = newData(RootID, RootName);
    QTreeWidgetItem* root = AddNode(nullptr, data, RootID, RootName);
    SetNodeImage(root, 0);
    // With the events hooked, this runs expanded(), which reads the first level if the root was
    // given a placeholder. The closed image is set before it, as expanded() sets the open one.
    root->setExpanded(true);
}

void TZWTreeView::addPlaceholder(QTreeWidgetItem* node)
{
    // AddNode may ask twice for one node, and LoadChildren only acts on a single child, so a
    // second placeholder would block loading.
    for (int i = 0; i < node->childCount(); ++i)
        if (IsPlaceholder(node->child(i)))
            return;
    new QTreeWidgetItem(node, QStringList{Placeholder});
}

QString TZWTreeView::statement(const NodeQuery& query, const QString& id) const
{
    // No key kind leaves the id out, "C" in either case appends it quoted, and any other kind
    // appends it as it stands.
    if (query.keyKind.isEmpty())
        return query.head + " " + query.tail;
    if (query.keyKind.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
        return query.head + SqlQuoted(id) + " " + query.tail;
    return query.head + id + " " + query.tail;
}

bool TZWTreeView::countSaysChildren(const QString& id) const
{
    const NodeQuery& count = queries_[CountQuery];
    // Without a key kind the count head runs alone, without its tail, unlike a child query.
    const QString sql = count.keyKind.isEmpty() ? count.head : statement(count, id);
    const std::unique_ptr<db::DataSet> rows = OpenSql(DataBaseName, sql);
    return !rows->IsEmpty() && ParseMoneyText(rows->Fields(0)->AsString()) > 0;
}

QTreeWidgetItem* TZWTreeView::AddNode(QTreeWidgetItem* parent, TTreeData* data, const QString& id,
                                      const QString& caption)
{
    if (!head_) {
        ShowWarningBoxFor(nullptr, QStringLiteral("必须有头节点数据及未节点数据"));
        return nullptr;
    }
    auto* node = parent ? new QTreeWidgetItem(parent, QStringList{caption}) : new QTreeWidgetItem(this, QStringList{caption});
    // The data is attached before the parent is expanded below: expansion can run LoadChildren,
    // which would take a lone "temp" node without data for the placeholder.
    node->setData(0, DataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
    if (parent && parent->childCount() == 1)
        parent->setExpanded(true);
    if (parent && !NodeData(parent))
        return node;
    const NodeQuery& count = queries_[CountQuery];
    // Kind "A" promises children without counting; a count still runs afterwards if a head and a
    // database are set.
    if (count.keyKind.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
        addPlaceholder(node);
    if (count.head.isEmpty() || DataBaseName.isEmpty())
        return node;
    if (countSaysChildren(id))
        addPlaceholder(node);
    return node;
}

void TZWTreeView::expanded(QTreeWidgetItem* node)
{
    // The handler must come before LoadChildren, which uses the queries it sets. Once the
    // placeholder is gone, the handler is not called again for this node.
    if (OnExpanding && node->childCount() > 0 && IsPlaceholder(node->child(0)))
        OnExpanding(node);
    LoadChildren(node);
    // Set last, because LoadChildren gives the node the closed image for each child it adds.
    SetNodeImage(node, 1);
}

void TZWTreeView::LoadChildren(QTreeWidgetItem* node)
{
    if (!node || node->childCount() != 1 || !IsPlaceholder(node->child(0)))
        return;
    // Removed before the checks below, so a node with no child query or no rows ends up childless,
    // and expanding it again reads nothing.
    delete node->takeChild(0);
    const NodeQuery& query = queries_[ChildQuery];
    if (query.head.isEmpty())
        return;
    const TTreeData* data = NodeData(node);
    if (!query.keyKind.isEmpty() && !data) {
        ShowWarningBoxFor(nullptr, QStringLiteral("节点空"));
        return;
    }
    if (DataBaseName.isEmpty())
        return;
    const std::unique_ptr<db::DataSet> rows = OpenSql(DataBaseName, statement(query, data ? data->id : QString()));
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const QString id = rows->Fields(0)->AsString();
        const QString name = rows->Fields(1)->AsString();
        // Padding and suffix shape the caption only; the record keeps the name as read. Width 0
        // means no padding.
        const QString caption = (query.padWidth != 0 ? PadLeftZeros(name, query.padWidth) : name) + query.suffix;
        if (QTreeWidgetItem* child = AddNode(node, newData(id, name), id, caption)) {
            SetNodeImage(node, 0);
            setImageByChildren(child);
        }
    }
}

QTreeWidgetItem* TZWTreeView::AddChildNode(QTreeWidgetItem* parent, const QString& name, const QString& id)
{
    // Children not read yet: the new record shows up when the parent is expanded.
    if (!parent || (parent->childCount() == 1 && IsPlaceholder(parent->child(0))))
        return nullptr;
    QTreeWidgetItem* child = AddNode(parent, newData(id, name), id, name);
    if (child) {
        SetNodeImage(parent, 0);
        setImageByChildren(child);
    }
    return child;
}

// ---- deleting and finding

void TZWTreeView::deleteItem(QTreeWidgetItem* node)
{
    // Deleting an item takes it out of its parent, so child 0 is a new one each time round. The
    // record is released while the item still holds its address.
    while (node->childCount() > 0)
        deleteItem(node->child(0));
    releaseData(NodeData(node));
    delete node;
}

bool TZWTreeView::DeleteNode(QTreeWidgetItem* node, bool force)
{
    if (!node)
        return false;
    // A placeholder counts as a child too, so without force a node that was never expanded can be
    // refused.
    if (node->childCount() > 0 && !force) {
        ShowWarningBoxFor(nullptr, QStringLiteral("请先删除该节点的子节点"));
        return false;
    }
    deleteItem(node);
    // If the current node has just lost its last child, it changes from folder to leaf.
    if (QTreeWidgetItem* current = currentItem())
        setImageByChildren(current);
    return true;
}

QTreeWidgetItem* TZWTreeView::FindNodeByID(const QString& id) const
{
    // The search runs on to the end, so the last match in tree order wins. Nodes not loaded yet
    // cannot be found.
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator it(const_cast<TZWTreeView*>(this)); *it; ++it)
        if (const TTreeData* data = NodeData(*it); data && data->id == id)
            found = *it;
    return found;
}

// Changes the caption of each node with that id but not the name in its record; SetNodeName does
// the reverse.
void TZWTreeView::SetNodeTextByID(const QString& id, const QString& text)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (const TTreeData* data = NodeData(*it); data && data->id == id)
            (*it)->setText(0, text);
}

QString TZWTreeView::GetNodeID(QTreeWidgetItem* node) const
{
    const TTreeData* data = NodeData(node);
    return data ? data->id : QString();
}

QString TZWTreeView::GetNodeName(QTreeWidgetItem* node) const
{
    const TTreeData* data = NodeData(node);
    return data ? data->name : QString();
}

void TZWTreeView::SetNodeName(QTreeWidgetItem* node, const QString& name)
{
    if (TTreeData* data = NodeData(node))
        data->name = name;
}

QString TZWTreeView::GetParentName(QTreeWidgetItem* node) const { return node ? GetNodeName(node->parent()) : QString(); }

void TZWTreeView::currentChanged(QTreeWidgetItem* current)
{
    // One-shot: the flag swallows a single change and clears itself.
    if (SetColor) {
        SetColor = false;
        return;
    }
    if (OnChange)
        OnChange(current);
}
