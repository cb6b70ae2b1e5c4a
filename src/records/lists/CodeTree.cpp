// The code-tree descriptors and their statements.
#include "CodeTree.h"

#include <QTreeWidgetItem>

#include "framework/controls/ZWTreeViewUnit.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// CodeLevel() and the year-class tree's school year width both rest on this, so changing it
// changes how stored codes are read.
constexpr int CodeLevelWidth = 3;
// Four characters long, so it does not fit the three-per-level scheme; by length alone it would
// count as level 2. CodeLevel() therefore compares it by value.
const QString RootCode = u"G001"_s;

// The parent and order columns have the same names in all three tables, so they are set here and
// not passed in.
CodeTreeSpec makeTree(const QString& table, const QString& id, const QString& name, const QString& rootName,
                      int depth, PrefixSqlFunction prefix, int schoolYearWidth)
{
    return {table, id, name, u"PRIOR_ID"_s, u"ORDER_ID"_s, RootCode, rootName, depth, prefix, schoolYearWidth};
}

} // namespace

const CodeTreeSpec& ArchiveTypeTree()
{
    // Type codes hold at most 12 characters: four levels.
    static const CodeTreeSpec tree = makeTree(u"ZW_ARCHIVE_TYPE_TABLE"_s, u"ARCHIVE_TYPE_ID"_s, u"ARCHIVE_TYPE_NAME"_s,
                                              u"档案类别"_s, 4, &ArchiveTypePrefixSql, 0);
    return tree;
}

const CodeTreeSpec& YearClassTree()
{
    // School years, grades, classes; the first level's code keys the per-year layouts.
    static const CodeTreeSpec tree = makeTree(u"ZW_YEAR_CLASS_TABLE"_s, u"YEAR_CLASS_ID"_s, u"YEAR_CLASS_NAME"_s,
                                              u"学年班级"_s, 3, &YearClassPrefixSql, CodeLevelWidth);
    return tree;
}

const CodeTreeSpec& DepartmentTree()
{
    // Built on the first call and kept for the rest of the program, so callers may hold the
    // reference. The width of 0 makes SchoolYearOf() return an empty string for departments.
    static const CodeTreeSpec tree = makeTree(u"SYS_COMPANY_TABLE"_s, u"COMPANY_ID"_s, u"COMPANY_NAME"_s,
                                              u"单位部门"_s, 4, &CompanyPrefixSql, 0);
    return tree;
}

int CodeLevel(const CodeTreeSpec& tree, const QString& code)
{
    if (code.isEmpty() || code == tree.RootId)
        return 0;
    // Rounds up, so an incomplete last group counts as a level: 3 characters give 1, 6 give 2, and
    // 7 give (7 + 2) / 3 = 3.
    return int((code.size() + CodeLevelWidth - 1) / CodeLevelWidth);
}

QString SubtreeCondition(const CodeTreeSpec& tree, const QString& code, const QString& alias)
{
    return tree.PrefixSql(code, CodeLevel(tree, code), alias);
}

QString SchoolYearOf(const CodeTreeSpec& tree, const QString& code)
{
    return tree.SchoolYearWidth > 0 ? code.left(tree.SchoolYearWidth) : QString();
}

QString ChildrenSqlHead(const CodeTreeSpec& tree)
{
    // The text stops after the equals sign so that each user can add the parent's code its own
    // way: Children() appends a bound parameter, the tree control its own value.
    return u"SELECT %1,%2,%3 FROM %4 WHERE %5 = "_s.arg(tree.IdColumn, tree.NameColumn, tree.OrderColumn, tree.Table,
                                                          tree.ParentColumn);
}

QString CountSqlHead(const CodeTreeSpec& tree)
{
    return u"SELECT Count(%1) FROM %2 WHERE %3 = "_s.arg(tree.IdColumn, tree.Table, tree.ParentColumn);
}

// The parent's code is bound, not pasted into the SQL. The order column is selected as well but
// serves only the sorting here.
std::vector<CodeNode> Children(db::Database& database, const CodeTreeSpec& tree, const QString& parentId)
{
    db::Statement statement(database, ChildrenSqlHead(tree) + u":PARENT ORDER BY "_s + tree.OrderColumn);
    statement.bind(u"PARENT"_s, parentId);
    std::vector<CodeNode> nodes;
    while (statement.step())
        nodes.push_back({statement.text(0), statement.text(1)});
    return nodes;
}

void PrepareTree(TZWTreeView& view, const CodeTreeSpec& tree, const QString& databaseName)
{
    view.DataBaseName = databaseName;
    view.RootID = tree.RootId;
    view.RootName = tree.RootName;
    view.HookEvents();
    // Neither query has any SQL yet; SetNodeQueries() supplies it for the level being expanded.
    view.SetNodeQuery(TZWTreeView::ChildQuery, {}, 0, {}, {}, {});
    view.SetNodeQuery(TZWTreeView::CountQuery, {}, 0, {}, u"A"_s, {});
}

int ItemLevel(const QTreeWidgetItem* item) { return TZWTreeView::NodeLevel(item); }

void SetNodeQueries(TZWTreeView& view, const CodeTreeSpec& tree, int level)
{
    view.SetNodeQuery(TZWTreeView::ChildQuery, ChildrenSqlHead(tree), 0, {}, u"C"_s, u" ORDER BY "_s + tree.OrderColumn);
    // Both branches set the count query, so one set for a higher node does not linger when a node
    // of the deepest level is handled.
    if (level < tree.Depth)
        view.SetNodeQuery(TZWTreeView::CountQuery, CountSqlHead(tree), 0, {}, u"C"_s, {});
    else
        view.SetNodeQuery(TZWTreeView::CountQuery, {}, 0, {}, {}, {});
}

} // namespace records
