// The score statistics window's statements and lists.
#include "ScoreStatistics.h"

#include "ScoreTotals.h"

#include "framework/data/FieldEntry.h"
#include "framework/data/ZWFunFileUnit.h"
#include "records/layout/Catalogues.h"
#include "records/lists/CodeTree.h"

using namespace Qt::StringLiterals;

namespace scores {

namespace {

// Prepares what the score statistics show: a detail list of single score records and a list of
// averages per class and term. BuildScoreColumns turns the year's layout rows into parallel grid,
// print, sort and select lists for both. The two ListKind descriptors hold the SQL parts, and
// ScoreStatements passes each find, node and sort reset to both statements so that they cover the
// same selection. SchoolYearOfNode and SeedYearLayouts supply the year and its layouts.
const QString MasterSet = u"M"_s;
const QString DetailSet = u"D"_s;
const QString AverageField = u"SUBJECT_NUMBER_AVG_FIELD"_s;
const QString SumField = u"SUBJECT_NUMBER_SUM_FIELD"_s;
const QString TermField = u"SUBJECT_YEAR_FIELD"_s;
// The lists have a fixed length, and put writes by index without extending them. The details need
// up to 11 entries besides the layout's rows (class, two student columns, two totals, four for
// creation and editing, two hidden keys), so at most 66 - 11 = 55 layout rows fit.
constexpr int ListSize = 66;
constexpr int ScoreColumnCount = 36;

// The prefix takes in SUBJECT_NUMBER_FIELD1 and its siblings but not the stored average and total,
// whose names continue with AVG or SUM after SUBJECT_NUMBER_.
bool isScoreColumn(const QString& field) { return field.startsWith(u"SUBJECT_NUMBER_FIELD"_s); }

TFieldsData entry(const QString& name, const QString& caption, const QString& type, const QString& find,
                  const QString& alias, int width = 0)
{
    FieldEntry e(name, caption, type);
    e.Width(width).Find(find).Alias(alias);
    return e;
}

TFieldsData hidden(const QString& name)
{
    FieldEntry e(name, name, u"C"_s);
    e.Shown(false);
    return e;
}

TFieldsData layoutEntry(const records::FieldDefinition& row)
{
    return entry(row.FieldName, row.DisplayName, FieldTypeLetter(row.FieldType), row.FindType, u"A"_s,
                 qRound(MoneyTextToFloat(row.DisplayWidth)));
}

// This overload advances the position, while the print overload below does not. For one column the
// print entry is therefore written first and the field entry second, which puts both at the same
// index.
void put(TFieldsDataArray& list, int& at, const TFieldsData& field) { list[size_t(at++)] = field; }
void put(TPrintFieldsArray& list, int at, const QString& name, const QString& caption, const QString& set)
{
    list[size_t(at)] = {name, caption, set, true, true};
}

} // namespace

// The comparison is exact; a type other than these three, an empty one included, counts as text.
QString FieldTypeLetter(const QString& fieldType)
{
    if (fieldType == u"Integer"_s || fieldType == u"Float"_s)
        return u"N"_s;
    if (fieldType == u"Date"_s)
        return u"D"_s;
    return u"C"_s;
}

// "struct": ScoreTotals.h has a function of the same name.
struct ScoreColumns BuildScoreColumns(const std::vector<records::FieldDefinition>& scoreRows, const StudentCaptions& students)
{
    struct ScoreColumns c;
    c.DetailFields.resize(ListSize);
    c.AverageFields.resize(ListSize);
    c.DetailPrintFields.resize(ListSize);
    c.AveragePrintFields.resize(ListSize);
    const QString className = u"CLASS_NAME"_s, classCaption = u"班级"_s;
    int detail = 0;
    put(c.DetailFields, detail, entry(className, classCaption, u"C"_s, {}, {}));
    c.AverageFields[0] = c.DetailFields[0];
    put(c.DetailPrintFields, 0, className, classCaption, MasterSet);
    put(c.AveragePrintFields, 0, className, classCaption, MasterSet);
    // An empty caption drops the column from both detail lists and moves the later ones up: the
    // first layout row lands at index 3 with both captions, at 2 with one and at 1 with none.
    for (const auto& [name, caption] : {std::pair{u"STUDENTS_ID"_s, students.Id}, {u"STUDENTS_NAME"_s, students.Name}})
        if (!caption.isEmpty()) {
            put(c.DetailPrintFields, detail, name, caption, MasterSet);
            put(c.DetailFields, detail, entry(name, caption, u"C"_s, u"T"_s, u"B"_s));
        }
    // The averages keep the layout's entries at the details' positions from the third on.
    int average = 3;
    c.AverageSortCaptions << classCaption;
    c.AverageSortFields << u"C.YEAR_CLASS_NAME"_s;
    for (const records::FieldDefinition& row : scoreRows) {
        // Print entries of both lists use the detail index. A row that is not averaged leaves a
        // blank entry in the averages' print list, which ExportFields skips.
        put(c.DetailPrintFields, detail, row.FieldName, row.DisplayName, DetailSet);
        // The averages print and export only what the grouped statement selects.
        const bool averaged = row.FieldName == TermField || isScoreColumn(row.FieldName);
        if (averaged)
            put(c.AveragePrintFields, detail, row.FieldName, row.DisplayName, DetailSet);
        put(c.DetailFields, detail, layoutEntry(row));
        put(c.AverageFields, average, layoutEntry(row));
        if (row.OrderType != u"是"_s)
            continue;
        // Captions and fields are appended in pairs, so an index into one list is valid for the
        // other.
        c.DetailSortCaptions << row.DisplayName;
        c.DetailSortFields << row.FieldName;
        if (averaged) {
            c.AverageSortCaptions << row.DisplayName;
            c.AverageSortFields << row.FieldName;
        }
    }
    put(c.DetailPrintFields, detail, AverageField, u"平均分"_s, DetailSet);
    put(c.DetailFields, detail, entry(AverageField, u"平均分"_s, u"Float"_s, u"T"_s, u"A"_s));
    put(c.DetailPrintFields, detail, SumField, u"总分"_s, DetailSet);
    put(c.DetailFields, detail, entry(SumField, u"总分"_s, u"Float"_s, u"T"_s, u"A"_s));
    // The total goes to the index it has in the details' print list. With both captions and 10
    // layout rows the loop ends at 13, the average takes 13, the total 14, and detail is then 15,
    // so 15 - 1 = 14; entry 13 stays blank here because averages are not averaged again.
    put(c.AveragePrintFields, detail - 1, SumField, u"总分"_s, DetailSet);
    put(c.AverageFields, average, entry(SumField, u"总分"_s, u"Float"_s, u"T"_s, u"A"_s));
    for (const auto& [name, caption, type] : {std::tuple{u"CREATE_NAME"_s, u"建档人员"_s, u"C"_s},
                                              {u"CREATE_DATE"_s, u"建档日期"_s, u"D"_s},
                                              {u"EDIT_NAME"_s, u"修改人员"_s, u"C"_s},
                                              {u"EDIT_DATE"_s, u"修改日期"_s, u"D"_s}})
        put(c.DetailFields, detail, entry(name, caption, type, type == u"D"_s ? u"D"_s : u"T"_s, u"A"_s));
    // The keys are in the field list but not shown, and they get no print entry.
    put(c.DetailFields, detail, hidden(u"STUDENTS_RECORD_ID"_s));
    put(c.DetailFields, detail, hidden(u"SUBJECT_RECORD_ID"_s));
    if (!scoreRows.empty()) {
        c.DetailSortCaptions << u"平均分"_s << u"总分"_s;
        c.DetailSortFields << AverageField << SumField;
        c.AverageSortCaptions << u"总分"_s;
        c.AverageSortFields << SumField;
    }

    c.DetailColumns << className;
    for (const QString& name : {u"STUDENTS_ID"_s, u"STUDENTS_NAME"_s})
        if (!(name == u"STUDENTS_ID"_s ? students.Id : students.Name).isEmpty())
            c.DetailColumns << name;
    c.DetailColumns << ColumnsWithTotals(scoreRows);
    for (const QString& name : {u"EDIT_NAME"_s, u"EDIT_DATE"_s, u"CREATE_NAME"_s, u"CREATE_DATE"_s,
                                u"YEAR_CLASS_ID"_s, u"STUDENTS_RECORD_ID"_s, u"SUBJECT_RECORD_ID"_s})
        c.DetailColumns << name;
    // The student's number and name are selected even when they have no caption. With an empty
    // number caption STUDENTS_ID was left out above and now follows SUBJECT_RECORD_ID at the end;
    // a column already listed is not added twice.
    for (const QString& name : {u"STUDENTS_ID"_s, u"STUDENTS_NAME"_s})
        if (!c.DetailColumns.contains(name))
            c.DetailColumns << name;
    return c;
}

namespace {

bool isRoot(const QString& node) { return records::CodeLevel(records::YearClassTree(), node) == 0; }

// Turns a bare column name into a select item of the detail statement, which joins only A and B.
// The class name therefore comes from a subquery, student columns from B and the rest from A, as
// in A.SUBJECT_YEAR_FIELD.
QString qualified(const QString& column)
{
    if (column == u"CLASS_NAME"_s)
        return u"(SELECT C.YEAR_CLASS_NAME FROM ZW_YEAR_CLASS_TABLE C WHERE C.YEAR_CLASS_ID = B.YEAR_CLASS_ID) AS CLASS_NAME"_s;
    if (column == u"STUDENTS_ID"_s || column == u"STUDENTS_NAME"_s || column == u"YEAR_CLASS_ID"_s)
        return u"B."_s + column;
    return u"A."_s + column;
}

// A score record belongs to the class its student is in now: the node's subtree is taken on
// the student's class (B); no rows for the root. The find's fragments name A and B, so they
// narrow the records before anything is averaged.
records::ListKind yearClassList()
{
    records::ListKind kind;
    kind.FormName = u"StudentsSubjectSumForm"_s;
    kind.Table = u"ZW_STUDENTS_SUBJECT_TABLE"_s;
    kind.KeyField = u"SUBJECT_RECORD_ID"_s;
    kind.Catalogue = &records::ScoreCatalogue();
    kind.Tree = &records::YearClassTree();
    kind.TreeAlias = u"B"_s;
    kind.FieldAlias = u"A"_s;
    kind.NoRowsCondition = u"B.YEAR_CLASS_ID = 'NO'"_s; // no class has that code
    kind.RootListsNothing = true;
    return kind;
}

records::ListKind makeDetailList()
{
    records::ListKind kind = yearClassList();
    kind.BaseSql = u"SELECT B.STUDENTS_ID,B.STUDENTS_NAME,B.YEAR_CLASS_ID,A.* FROM ZW_STUDENTS_SUBJECT_TABLE A,ZW_STUDENTS_TABLE B "_s;
    kind.RootBaseSql = u"SELECT B.STUDENTS_ID,B.STUDENTS_NAME,B.YEAR_CLASS_ID,A.* FROM ZW_STUDENTS_SUBJECT_TABLE A,"
                       "ZW_SHOW_STUDENTS_TABLE B "_s;
    kind.JoinCondition = u"A.STUDENTS_RECORD_ID = B.STUDENTS_RECORD_ID"_s;
    // The second column settles the order of records with equal totals; SortTieBreak names the
    // same one.
    kind.DefaultSort = u"SUBJECT_NUMBER_SUM_FIELD,A.STUDENTS_RECORD_ID"_s;
    kind.SortAlias = u"A"_s;
    kind.SortTieBreak = u"A.STUDENTS_RECORD_ID"_s;
    // BuildScoreColumns offers these two as sorts although they do not come from the layout rows,
    // so the names must agree with its lists.
    kind.OtherSortColumns = {AverageField, SumField};
    return kind;
}

QString averageColumns()
{
    QString columns = u"SELECT C.YEAR_CLASS_NAME AS CLASS_NAME,B.YEAR_CLASS_ID,A.SUBJECT_YEAR_FIELD"_s;
    // Both %1 marks take the same number, so n = 7 gives AVG(A.SUBJECT_NUMBER_FIELD7) AS
    // SUBJECT_NUMBER_FIELD7, and the result keeps the name the layout entries use. AVG passes over
    // NULL: 80, 90 and NULL give 85.
    for (int n = 1; n <= ScoreColumnCount; ++n)
        columns += u",AVG(A.SUBJECT_NUMBER_FIELD%1) AS SUBJECT_NUMBER_FIELD%1"_s.arg(n);
    // The stored per-record average is not averaged.
    return columns + u",AVG(A.SUBJECT_NUMBER_SUM_FIELD) AS SUBJECT_NUMBER_SUM_FIELD"_s;
}

// One row per class and term: every score column and the total averaged.
records::ListKind makeAverageList()
{
    records::ListKind kind = yearClassList();
    kind.BaseSql = averageColumns() + u" FROM ZW_STUDENTS_SUBJECT_TABLE A,ZW_STUDENTS_TABLE B,ZW_YEAR_CLASS_TABLE C "_s;
    kind.RootBaseSql =
        averageColumns() + u" FROM ZW_SHOW_STUDENTS_SUBJECT_TABLE A,ZW_SHOW_STUDENTS_TABLE B,ZW_YEAR_CLASS_TABLE C "_s;
    kind.JoinCondition = u"A.STUDENTS_RECORD_ID = B.STUDENTS_RECORD_ID AND B.YEAR_CLASS_ID = C.YEAR_CLASS_ID"_s;
    // These are exactly the plain columns averageColumns selects; a further column selected there
    // without an aggregate must be added here too.
    kind.GroupBy = u" GROUP BY C.YEAR_CLASS_NAME,B.YEAR_CLASS_ID,A.SUBJECT_YEAR_FIELD"_s;
    // The averaged columns are ordered by their output names.
    kind.DefaultSort = u"SUBJECT_NUMBER_SUM_FIELD,B.YEAR_CLASS_ID"_s;
    kind.SortTieBreak = u"B.YEAR_CLASS_ID"_s;
    // The class is sorted by its source column, the same text BuildScoreColumns puts first into
    // AverageSortFields.
    kind.OtherSortColumns = {u"C.YEAR_CLASS_NAME"_s, SumField};
    return kind;
}

} // namespace

const records::ListKind& ScoreDetailList()
{
    // Built at the first call and kept until the program ends, so the reference stays valid for
    // the statements made from it.
    static const records::ListKind kind = makeDetailList();
    return kind;
}

const records::ListKind& ScoreAverageList()
{
    static const records::ListKind kind = makeAverageList();
    return kind;
}

ScoreStatements::ScoreStatements() : Details(ScoreDetailList()), Averages(ScoreAverageList()) {}

// The two statements share no state; they agree on the selection only because each change goes to
// both, so a new kind of filter must do the same.
void ScoreStatements::Find(const records::FindChoice& choice)
{
    Details.Find(choice);
    Averages.Find(choice);
}

void ScoreStatements::SetNode(const QString& code)
{
    Details.SetNode(code);
    Averages.SetNode(code);
}

void ScoreStatements::ClearNode()
{
    Details.ClearNode();
    Averages.ClearNode();
}

void ScoreStatements::ClearSorts()
{
    Details.ClearSort();
    Averages.ClearSort();
}

// Takes bare names such as those in DetailColumns and qualifies them in the given order. The
// averages have no counterpart, since their select list must match the grouping.
void ScoreStatements::SetDetailColumns(const QStringList& columns)
{
    QStringList items;
    for (const QString& column : columns)
        items << qualified(column);
    Details.SetColumns(items);
}

TExcelFieldArray ExportFields(const TPrintFieldsArray& printFields)
{
    TExcelFieldArray fields;
    // Keeps the print order and closes the gaps: entries 0, 3 and 5 filled out of six give three
    // export columns.
    for (const TPrintFields& field : printFields)
        if (!field.FieldName.isEmpty())
            fields.push_back({field.FieldName, {}, field.Caption});
    return fields;
}

QString SchoolYearOfNode(const QString& node)
{
    // The root belongs to no single year and yields an empty string, which SeedYearLayouts takes
    // as nothing to do.
    return isRoot(node) ? QString() : records::SchoolYearOf(records::YearClassTree(), node);
}

void SeedYearLayouts(db::Database& database, const QString& schoolYear)
{
    if (schoolYear.isEmpty())
        return;
    // The student layout gets its default, while the score layout's seed depends on the setting
    // read below.
    records::FieldDefinitions(database, records::StudentCatalogue(), schoolYear).SeedDefault();
    records::FieldDefinitions(database, records::ScoreCatalogue(), schoolYear)
        .Seed(records::ScoreSeed(SettingIsYes(u"小学"_s)));
}

} // namespace scores
