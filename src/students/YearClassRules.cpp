// The year-class rules.
#include "students/YearClassRules.h"

#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryRulesUnit.h"

#include <algorithm>
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "records/lists/CodeTree.h"

using namespace Qt::StringLiterals;

namespace {

// Indexed by level minus one, so a level must lie in 1 to 3 before it is used here.
const QString LevelNames[] = {u"学年"_s, u"年级"_s, u"班级"_s};

TInsertData counter(const QString& field, const QString& caption, int digits, const QString& prefix,
                    const QString& where)
{
    TInsertData rule;
    rule.FieldName = field;
    rule.Caption = caption;
    rule.Kind = u"C"_s;
    rule.Digits = digits;
    rule.Prefix = prefix;
    rule.Where = where;
    return rule;
}

TInsertData constant(const QString& field, const QString& value)
{
    TInsertData rule;
    rule.FieldName = field;
    rule.Kind = u"A"_s;
    rule.Value = value;
    return rule;
}

} // namespace

int YearClassLevel(const QString& code)
{
    return records::CodeLevel(records::YearClassTree(), code);
}

YearClassLevelTexts LevelTexts(bool inserting, int nodeLevel)
{
    // Inserting, the row lies one level below the node.
    const int level = std::clamp(inserting ? nodeLevel + 1 : std::max(nodeLevel, 1), 1, 3);
    // Inserting under the root (level 0) gives level 1, the first name. Editing at level 0 is also
    // raised to 1, and inserting under level 3 gives 4, which the clamp brings back to 3.
    const QString& name = LevelNames[level - 1];
    return {name, name + u"资料录入编辑窗口"_s, name + u"重复"_s};
}

// The text ends in an open AND, so it is valid SQL only once a condition on the name is appended.
QString SiblingNameHead(bool inserting, int nodeLevel, const QString& nodeId)
{
    QString parent = nodeId;
    // An edited row's siblings share its parent, whose code is its own without the last three
    // digits: 001001001 gives 001001. First-level codes do not carry the root's code, so their
    // parent is named outright.
    if (!inserting)
        parent = nodeLevel <= 1 ? YearClassRoot : nodeId.left(nodeId.size() - 3);
    return u"SELECT YEAR_CLASS_NAME FROM ZW_YEAR_CLASS_TABLE WHERE PRIOR_ID = "_s + SqlQuoted(parent) + u" AND "_s;
}

void BuildYearClassInsertRules(const QString& nodeId, const TInsertDataArray& rules)
{
    // Both counters use this condition, so code and order are each counted among the node's direct
    // children.
    const QString where = u"  PRIOR_ID = "_s + SqlQuoted(nodeId);
    rules.clear();
    // Under the root the prefix is empty and a code is three digits, such as 001; under 001 it
    // becomes 001001. YearClassLevel and SiblingNameHead rely on this shape.
    rules.push_back(counter(u"YEAR_CLASS_ID"_s, u"纪录编号"_s, 3, nodeId == YearClassRoot ? QString() : nodeId, where));
    rules.push_back(constant(u"CREATE_NAME"_s, CurrentUserName));
    rules.push_back(constant(u"CREATE_DATE"_s, TodayText));
    rules.push_back(counter(u"ORDER_ID"_s, u"序号"_s, 0, {}, where));
}

void BuildYearClassCheckRules(const TCheckDataArray& rules)
{
    TCheckData name;
    name.Items[0] = {u"YEAR_CLASS_NAME"_s, u"YEAR_CLASS_NAME"_s, {}, {}, u"C"_s};
    name.KeyField = u"YEAR_CLASS_NAME"_s;
    // This head spans the whole table; SiblingNameHead supplies the one narrowed to a single
    // parent, without which equal names under different parents would clash.
    name.SqlHead = u"SELECT YEAR_CLASS_NAME FROM ZW_YEAR_CLASS_TABLE WHERE "_s;
    name.FailWhenFound = true;
    name.NoRenumber = true;
    name.Message = u"学年重复"_s;
    rules.clear();
    rules.push_back(name);
    rules.push_back(DuplicateCheck(u"ZW_YEAR_CLASS_TABLE"_s, u"YEAR_CLASS_ID"_s, u"纪录编号重复"_s));
}

QString AddChildRefusal(int nodeLevel)
{
    // The limit comes from the tree's Depth, while LevelNames, the clamp in LevelTexts and the
    // refusal's wording are fixed at three; change them together.
    return nodeLevel >= records::YearClassTree().Depth ? ThreeLevelsOnly : QString();
}

// The first reason that applies is returned, so the order of the tests decides which message is
// shown.
QString YearClassDeletionRefusal(db::Database& database, const QString& id, bool hasChildren)
{
    if (id.isEmpty())
        return u"必须选择一个学年班级(节点)"_s;
    if (id == YearClassRoot)
        return u"当前节点不是学年班级(节点)"_s;
    db::Statement children(database, u"SELECT COUNT(*) FROM ZW_YEAR_CLASS_TABLE WHERE PRIOR_ID = :ID"_s);
    children.bind(u"ID"_s, id);
    // A true hasChildren refuses without running the query; otherwise the count finds children
    // stored in the table that the caller did not report.
    if (hasChildren || (children.step() && children.value(0).toInt() > 0))
        return u"请先删除该学年班级(节点)的下级学年班级(节点)"_s;
    // Matching the exact code is enough, because a node with children has already been refused.
    db::Statement students(database, u"SELECT COUNT(YEAR_CLASS_ID) FROM ZW_STUDENTS_TABLE WHERE YEAR_CLASS_ID = :ID"_s);
    students.bind(u"ID"_s, id);
    if (students.step() && students.value(0).toInt() > 0)
        return u"该学年班级(节点)还有学生资料,不能删除"_s;
    return {};
}

// YearClassDeletionRefusal is not consulted here, so a caller asks it first.
records::CascadeResult DeleteYearClass(db::Database& database, const QString& id)
{
    return records::DeleteCascade(database, records::YearClassCascade(), {id});
}
