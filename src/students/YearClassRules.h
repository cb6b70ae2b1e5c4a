// The year-class tree's records without windows: the rules a new node's row gets (its code is
// the parent's followed by the next three digits among the parent's children, its order the
// next among them), the captions by level, the sibling-name check, the three-level limit and
// the deletion of a node with what hangs on its code.
#pragma once

#include <QString>

#include "framework/data/ZWFun.h"
#include "records/lists/Cascade.h"

namespace db {
class Database;
}

inline const QString YearClassRoot = QStringLiteral("G001");
inline const QString ThreeLevelsOnly = QStringLiteral("学年班级只能有三级，第一级学年、第二级年级、第三级班级");

struct YearClassLevelTexts {
    QString Label;     // "学年", "年级" or "班级"
    QString Caption;   // the dialog's caption
    QString Duplicate; // the sibling-name rule's message
};

// The level of a code: 0 for the root, else its length in levels.
int YearClassLevel(const QString& code);
// What the dialog shows: inserting names the level below the node, editing the node's own.
YearClassLevelTexts LevelTexts(bool inserting, int nodeLevel);
// The head of the name check, limited to the siblings of the row being saved.
QString SiblingNameHead(bool inserting, int nodeLevel, const QString& nodeId);
// The insert rules of a child of nodeId: code and order counters among its children, the stamps.
void BuildYearClassInsertRules(const QString& nodeId, const TInsertDataArray& rules);
// The sibling-name rule (head set at each save) and the code's duplicate rule.
void BuildYearClassCheckRules(const TCheckDataArray& rules);
// The refusal of a child under the node of that level (a class has none), empty when allowed.
QString AddChildRefusal(int nodeLevel);

// Why the node cannot be deleted (children, students), empty when it can.
QString YearClassDeletionRefusal(db::Database& database, const QString& id, bool hasChildren);
// Deletes the node and what hangs on its code in one transaction, files after the commit.
// Raises records::CascadeError.
records::CascadeResult DeleteYearClass(db::Database& database, const QString& id);
