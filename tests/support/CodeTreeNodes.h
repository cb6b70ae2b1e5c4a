// Choosing a node of a code tree (codes of three characters a level) as a user would: each
// level expanded on the way, the node made current. Returns the node, or nullptr.
#pragma once

#include <QString>
#include <QTreeWidgetItem>

namespace test {

template <typename Tree>
QTreeWidgetItem* SelectCodeNode(Tree& tree, const QString& code)
{
    QTreeWidgetItem* node = tree.topLevelItem(0);
    for (int length = 3; length <= code.size() && node; length += 3) {
        node->setExpanded(true);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < node->childCount(); ++i)
            if (tree.GetNodeID(node->child(i)) == code.left(length))
                next = node->child(i);
        node = next;
    }
    if (node)
        tree.setCurrentItem(node);
    return node;
}

} // namespace test
