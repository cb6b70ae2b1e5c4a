// What the archive windows with a type tree beside their list share: the tree's set-up and
// node queries, the grid's per-user layout, the right click that restores it, the shared type
// picker, and the size taken from the main window.
#pragma once

#include <QString>
#include <functional>

class QEvent;
class QObject;
class QTreeWidgetItem;
class QWidget;
class TSelectArchivesTypeForm;
class TZWNDBGrid;
class TZWTreeView;

namespace records {
class RecordList;
}

// The archive-type tree on the main database: its root, its children read level by level as
// nodes expand, collapsed nodes back to the first image, each selection (none: nullptr) to
// the handler.
void PrepareArchiveTypeTree(TZWTreeView& tree, std::function<void(QTreeWidgetItem*)> onChange);
// The grid keeps each user's column widths and order in the table under the form name.
void KeepUserGridLayout(TZWNDBGrid& grid, const QString& formName, const QString& table);
// The type picker a window makes on first use and keeps between uses.
TSelectArchivesTypeForm* MakeArchiveTypePicker();
// Shows the picker; false when it was not confirmed.
bool PickArchiveType(TSelectArchivesTypeForm& picker, QString& typeId, QString& typeName);
// The first show of a record list beside the tree: its rules, the tree's root chosen while the
// list still only records the node, the definitions seeded, arranged and listed with their
// checks, the window's first find, then the list opened.
void ShowRecordListFirst(records::RecordList& list, TZWTreeView& tree, bool autoNumbering,
                         const std::function<void()>& firstFind);
// The list follows the selected node (none: no rows), whose code and name the window keeps.
void FollowTypeNode(records::RecordList& list, TZWTreeView& tree, QTreeWidgetItem* node, QString& typeCode,
                    QString& typeName);
// The find dialog's value button of a generic text column opens that column's value list;
// false for any other column.
bool PickArchiveTextValue(QString& value, QString& id, const QString& fieldName);
