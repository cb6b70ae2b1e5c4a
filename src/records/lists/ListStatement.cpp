// Composing a list's statement.
#include "ListStatement.h"

#include "records/layout/FieldCatalogue.h"
#include "records/lists/CodeTree.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// Keeps the find, the chosen node, the extra condition and the sort order as separate pieces and
// composes them only when Sql is asked for, so a window may change any one without restating the
// others. Sql picks the base statement, then adds Where, the grouping and SortClause. ListsNothing
// decides both which base is read and which conditions are dropped.
const QString CaptionHead = u"查找条件："_s;

} // namespace

// The kind is held by reference and must outlive the statement. A node counts as chosen from the
// start, so a kind without a tree lists its rows with no call to SetNode.
ListStatement::ListStatement(const ListKind& kind) : kind_(kind), caption_(CaptionHead)
{
    if (kind_.Tree)
        node_ = kind_.Tree->RootId;
}

void ListStatement::FindAll()
{
    find_.clear();
    caption_ = CaptionHead;
}

void ListStatement::FindWhere(const QStringList& whereList, const QString& conditionText)
{
    // An empty list must not reach the join below, which would leave "()" as a condition.
    if (whereList.isEmpty())
        return FindAll();
    // The brackets keep an " or " of the find apart from the node condition that follows.
    find_ = u"("_s + whereList.join(QString()) + u")"_s;
    caption_ = CaptionHead + conditionText;
}

void ListStatement::FindPreset(const QString& condition, const QString& caption)
{
    find_ = condition.trimmed().isEmpty() ? QString() : u"("_s + condition + u")"_s;
    caption_ = caption;
}

void ListStatement::FindNothing()
{
    // Stored like any other find, so the kind needs a NoRowsCondition: with an empty one every row
    // would be listed.
    find_ = kind_.NoRowsCondition;
    caption_ = CaptionHead + u"不显示资料"_s;
}

void ListStatement::Find(const FindChoice& choice)
{
    if (choice.Outcome == FindChoice::Cancelled)
        FindNothing();
    else if (choice.Outcome == FindChoice::AllData)
        FindAll();
    else
        FindWhere(choice.WhereList, choice.ConditionText);
}

void ListStatement::SetNode(const QString& code)
{
    node_ = code;
    hasNode_ = true;
}

void ListStatement::ClearNode()
{
    node_ = kind_.Tree ? kind_.Tree->RootId : QString();
    hasNode_ = false;
}

bool ListStatement::SetSort(const QString& column)
{
    if (column.isEmpty())
        return false;
    // A trailing choice is accepted whole; otherwise "A,B" is split, and one unknown part refuses
    // the entire order.
    if (!kind_.TrailingSortColumns.contains(column))
        for (const QString& part : column.split(u','))
            if (!(kind_.Catalogue && kind_.Catalogue->find(part)) && !kind_.OtherSortColumns.contains(part) &&
                !kind_.TrailingSortColumns.contains(part))
                return false;
    sort_ = column;
    return true;
}

void ListStatement::ChooseSort(const QStringList& captions, const QStringList& columns,
                               const std::function<QString(const QStringList&, const QStringList&)>& ask)
{
    if (SortChosen())
        return;
    // With too few captions ask is not called at all; an empty answer fails in SetSort and settles
    // the default.
    if (captions.size() < kind_.FewestSortChoices || !SetSort(ask(captions, columns)))
        KeepDefaultSort();
}

QString ListStatement::SortClause() const
{
    if (sort_.isEmpty())
        return kind_.DefaultSort.isEmpty() ? QString() : kind_.SortHead + kind_.DefaultSort;
    QStringList parts = sort_.split(u',');
    // With sort "A,t.B", alias "x" and tie-break "x.ID" the clause ends in "x.A,t.B,x.ID". The
    // default order above gets neither alias nor tie-break.
    if (!kind_.SortAlias.isEmpty())
        for (QString& part : parts)
            if (!part.contains(u'.'))
                part = kind_.SortAlias + u'.' + part;
    if (!kind_.SortTieBreak.isEmpty())
        parts << kind_.SortTieBreak;
    return kind_.SortHead + parts.join(u',');
}

QString ListStatement::nodeCondition() const
{
    if (!hasNode_)
        return kind_.NoNodeCondition.isEmpty() ? kind_.NoRowsCondition : kind_.NoNodeCondition;
    if (!kind_.Tree)
        return {};
    if (kind_.RootListsNothing && CodeLevel(*kind_.Tree, node_) == 0)
        return kind_.NoRowsCondition;
    // Trimmed because Where drops only truly empty parts.
    return SubtreeCondition(*kind_.Tree, node_, kind_.TreeAlias).trimmed();
}

bool ListStatement::ListsNothing() const
{
    return kind_.RootListsNothing && nodeCondition() == kind_.NoRowsCondition;
}

QString ListStatement::Where() const
{
    const QString node = nodeCondition();
    const bool nothing = ListsNothing();
    // The parts are joined without brackets of their own, so a condition holding " or " must
    // arrive bracketed, as the finds do.
    QStringList conditions{kind_.JoinCondition, nothing ? QString() : find_, node, nothing ? QString() : condition_};
    conditions.removeAll(QString());
    return conditions.join(u" AND "_s);
}

QString ListStatement::Sql() const
{
    QString base = ListsNothing() && !kind_.RootBaseSql.isEmpty() ? kind_.RootBaseSql : kind_.BaseSql;
    // Everything before the first " FROM " is replaced: "SELECT A,B FROM T" with columns "B,C"
    // becomes "SELECT B,C FROM T". The base needs that word in capitals between blanks, with no
    // subselect ahead of it.
    if (!columns_.isEmpty())
        base = u"SELECT "_s + columns_ + base.mid(base.indexOf(u" FROM "_s));
    const QString where = Where();
    return base + (where.isEmpty() ? QString() : u" WHERE "_s + where) + kind_.GroupBy + SortClause();
}

} // namespace records
