// The three code trees (archive types, year classes, departments) without their windows: which
// table holds a tree, how deep it goes, which rows lie below a node and which school year a
// code belongs to. A node's code is its parent's code followed by three characters; the root
// "G001" is not stored. The tree control (TZWTreeView) loads the nodes; these functions give it
// its statements, so every window that shows a tree sets it up the same way.
#pragma once

#include <QString>
#include <vector>

class QTreeWidgetItem;
class TZWTreeView;

namespace db {
class Database;
}

namespace records {

// A subtree condition helper of framework/data (YearClassPrefixSql and its twins).
using PrefixSqlFunction = QString (*)(const QString& code, int level, const QString& alias);

struct CodeTreeSpec {
    QString Table;
    QString IdColumn;
    QString NameColumn;
    QString ParentColumn;
    QString OrderColumn;
    QString RootId;
    QString RootName;
    int Depth = 0;            // levels below the root; a node of the last level has no children
    PrefixSqlFunction PrefixSql = nullptr;
    int SchoolYearWidth = 0;  // characters of a code naming its school year; 0 where there is none
};

const CodeTreeSpec& ArchiveTypeTree();
const CodeTreeSpec& YearClassTree();
// The root's name is the school's own name where a window knows it.
const CodeTreeSpec& DepartmentTree();

struct CodeNode {
    QString Id;
    QString Name;
};

// 0 for the root (and an empty code), else the code's length in levels.
int CodeLevel(const CodeTreeSpec& tree, const QString& code);
// The condition selecting the rows of the node's subtree by their code column (qualified by
// the alias when given); empty for the root, where every row qualifies.
QString SubtreeCondition(const CodeTreeSpec& tree, const QString& code, const QString& alias = {});
// The school year a code belongs to: its first characters ("G00" for the root, as stored).
QString SchoolYearOf(const CodeTreeSpec& tree, const QString& code);

// "SELECT id,name,order FROM table WHERE PRIOR_ID = " (the parent's code follows, quoted).
QString ChildrenSqlHead(const CodeTreeSpec& tree);
// "SELECT Count(id) FROM table WHERE PRIOR_ID = " (the node's code follows, quoted).
QString CountSqlHead(const CodeTreeSpec& tree);
// The children of a node in their order.
std::vector<CodeNode> Children(db::Database& database, const CodeTreeSpec& tree, const QString& parentId);

// Gives the control the tree's root and database and an expand mark on the root; the window
// still sets its own OnExpanding and OnChange and calls BuildRoot.
void PrepareTree(TZWTreeView& view, const CodeTreeSpec& tree, const QString& databaseName);
// The level of a tree control's item: 0 for the root (and no item), 1 for its children, …
int ItemLevel(const QTreeWidgetItem* item);
// The node queries for expanding a node of that level: its children, and for children that
// may have children of their own the count that gives them their expand mark.
void SetNodeQueries(TZWTreeView& view, const CodeTreeSpec& tree, int level);

} // namespace records
