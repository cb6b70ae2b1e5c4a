// The statement a list window opens: its kind's base statement, the find condition, the
// subtree of the chosen tree node and the sort order, composed the same way for every list.
// Conditions arrive built (the find dialogs quote what users type); column names for the sort
// are taken only from the kind's catalogue, so nothing typed becomes an identifier.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "records/lists/ListKinds.h"

namespace records {

// What a find dialog gave.
struct FindChoice {
    enum Outcome { Cancelled, AllData, Conditions } Outcome = Cancelled;
    QStringList WhereList;
    QString ConditionText;
};

class ListStatement {
public:
    explicit ListStatement(const ListKind& kind);

    const ListKind& kind() const { return kind_; }

    // Every row, as after "全部数据".
    void FindAll();
    // The find dialog's conditions, each after the first beginning with its own " and " or
    // " or ", and the dialog's text for them. No condition is the same as FindAll.
    void FindWhere(const QStringList& whereList, const QString& conditionText);
    // A ready condition with its caption (a reminder's preset).
    void FindPreset(const QString& condition, const QString& caption);
    // No rows until the next find: the first find was cancelled.
    void FindNothing();
    // What the find dialog gave: its conditions, every row, or none when it was cancelled.
    void Find(const FindChoice& choice);
    // "查找条件：" and what the find selects.
    QString FindCaption() const { return caption_; }
    bool HasFind() const { return !find_.isEmpty(); }

    // The chosen node's subtree; the tree's root lists every row.
    void SetNode(const QString& code);
    // No node chosen: no rows.
    void ClearNode();
    QString NodeCode() const { return node_; }
    bool HasNode() const { return hasNode_; }

    // A condition every listed row meets besides the find and the node (a status shown).
    void SetCondition(const QString& condition) { condition_ = condition; }
    // The listed columns in place of those of the base statement (a layout read at run time
    // arranges them); none: the base statement's own.
    void SetColumns(const QStringList& columns) { columns_ = columns.join(u','); }
    // The root is chosen (or no node) and the kind lists nothing there.
    bool ListsNothing() const;

    // Columns of the kind's catalogue (or its other sort columns) to order by, separated by
    // commas; false (and nothing changed) for any other.
    bool SetSort(const QString& column);
    // Keeps the kind's default order as settled: the choice was cancelled or there was none.
    void KeepDefaultSort()
    {
        sort_.clear();
        sortSettled_ = true;
    }
    // Forgets the chosen order, so the window asks again (after a find).
    void ClearSort()
    {
        sort_.clear();
        sortSettled_ = false;
    }
    // An order was chosen or the default kept: the window does not ask again.
    bool SortChosen() const { return sortSettled_ || !sort_.isEmpty(); }
    // Asks for the order once until it is cleared: among fewer captions than the kind's fewest,
    // or when the choice was cancelled or names no sortable column, the default is kept.
    void ChooseSort(const QStringList& captions, const QStringList& columns,
                    const std::function<QString(const QStringList&, const QStringList&)>& ask);
    // The kind's sort head and the chosen column (qualified and tie-broken as the kind says),
    // or the kind's default; empty for a kind without a default while none is chosen.
    QString SortClause() const;

    // The WHERE condition without "WHERE"; empty when every row qualifies.
    QString Where() const;
    QString Sql() const;

private:
    QString nodeCondition() const;

    const ListKind& kind_;
    QString find_;
    QString caption_;
    QString node_;
    bool hasNode_ = true;
    QString sort_;
    bool sortSettled_ = false;
    QString condition_;
    QString columns_;
};

} // namespace records
