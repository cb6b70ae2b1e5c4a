// The list descriptors.
#include "ListKinds.h"

#include "framework/data/FieldEntry.h"
#include "framework/data/ZWStateUnit.h"
#include "records/layout/Catalogues.h"
#include "records/lists/Cascade.h"
#include "records/lists/CodeTree.h"
#include "records/lists/PrintRequest.h"

using namespace Qt::StringLiterals;

namespace records {

namespace {

// The creation and edit stamps, listed after a list's own columns.
std::vector<TFieldsData> auditEntries()
{
    // The find type follows the data type, T for the names and D for the dates. The entries carry
    // no table alias, so they suit statements on one table; the lists that join two tables write
    // their stamps with an alias instead.
    return {
        FieldEntry(u"CREATE_NAME"_s, u"建档人员"_s, u"C"_s).Find(u"T"_s),
        FieldEntry(u"CREATE_DATE"_s, u"建档日期"_s, u"D"_s).Find(u"D"_s),
        FieldEntry(u"EDIT_NAME"_s, u"修改人员"_s, u"C"_s).Find(u"T"_s),
        FieldEntry(u"EDIT_DATE"_s, u"修改日期"_s, u"D"_s).Find(u"D"_s),
    };
}

// The id and name captions have variables of their own. Every other column is added to the map,
// known or not, whereas the detail, student and teacher versions below update only columns their
// map already holds.
void storeArchiveCaption(const QString& column, const QString& caption)
{
    if (column == u"ARCHIVE_ID"_s)
        ArchiveIdCaption = caption;
    else if (column == u"ARCHIVE_NAME"_s)
        ArchiveNameCaption = caption;
    else
        ArchiveFieldCaptions.insert(column, caption);
}

// The staging list starts from this descriptor as well, so a change made here reaches both lists
// unless makeStagingArchiveList sets the same member again.
ListKind makeArchiveList()
{
    ListKind kind;
    kind.FormName = u"ArchiveForm"_s;
    kind.LayoutTable = u"SYS_ARCHIVE_DBGRID_TABLE"_s;
    kind.Table = u"ZW_ARCHIVE_MASTER_TABLE"_s;
    kind.KeyField = u"ARCHIVE_RECORD_ID"_s;
    // The blank at the end keeps whatever is appended apart from the table name.
    kind.BaseSql = u"SELECT * FROM ZW_ARCHIVE_MASTER_TABLE "_s;
    kind.Catalogue = &ArchiveCatalogue();
    kind.Tree = &ArchiveTypeTree();
    kind.NoRowsCondition = u"ARCHIVE_TYPE_ID = 'A'"_s; // no archive has that type
    kind.DefaultSort = u"ARCHIVE_ID"_s;
    kind.FewestSortChoices = 1;
    kind.LeadingColumns = {u"ARCHIVE_RECORD_ID"_s, u"ARCHIVE_TYPE_ID"_s, u"ARCHIVE_TYPE_NAME"_s};
    // 31 columns: 4 keys and names, 4 dates, 12 texts, 6 numbers and 5 for the note and stamps. A
    // column left out here is not among those written, so a new table column has to be added to
    // this list too.
    kind.WrittenColumns = QStringList{u"ARCHIVE_RECORD_ID"_s, u"ARCHIVE_TYPE_ID"_s, u"ARCHIVE_ID"_s, u"ARCHIVE_NAME"_s}
                          + numbered(u"DATE_FIELD"_s, 4) + numbered(u"TEXT_FIELD"_s, 12) + numbered(u"NUMBER_FIELD"_s, 6)
                          + QStringList{u"TEXT_NOTE"_s, u"EDIT_NAME"_s, u"EDIT_DATE"_s, u"CREATE_NAME"_s, u"CREATE_DATE"_s};
    kind.NoNodeMessage = u"必须选择一个档案类别节点"_s;
    kind.NoRowsMessage = u"没有档案资料"_s;
    kind.NoCardMessage = u"档案资料卡片不在本程序中"_s;
    // The type name is a lookup of the list, not a stored column.
    kind.Leading = {FieldEntry(u"ARCHIVE_TYPE_NAME"_s, u"档案类别"_s, u"C"_s).Width(20).Footer(u"合计"_s)};
    kind.Trailing = auditEntries();
    // The two ids are hidden: they take places in the field list but none in the print lists,
    // which are drawn from visible entries only.
    kind.Trailing.push_back(FieldEntry(u"ARCHIVE_RECORD_ID"_s, u"纪录编号"_s, u"C"_s).Required().Shown(false));
    kind.Trailing.push_back(FieldEntry(u"ARCHIVE_TYPE_ID"_s, u"ARCHIVE_TYPE_ID"_s, u"C"_s).Required().Shown(false));
    // The leading entry already has the total's caption as its footer, so only the count is left
    // to a definition. definitionEntry tests this column before the numeric type, so it is counted
    // and not summed.
    kind.CountColumn = u"ARCHIVE_ID"_s;
    // Each list that sets a prefix has a letter of its own: A here, B for staging, C for archive
    // details and E for students. A new list needs one that is still free.
    kind.RecordIdPrefix = u"A"_s;
    kind.RecordIdMessage = u"纪录编号重复"_s;
    kind.NumberColumn = u"ARCHIVE_ID"_s;
    kind.NumberDigits = 10;
    // The row's ARCHIVE_TYPE_ID finds the type, and ARCHIVE_TYPE_NAME is what the list shows. Key
    // and result must therefore both be among the columns LookupSql selects.
    kind.LookupField = u"ARCHIVE_TYPE_NAME"_s;
    kind.LookupKey = u"ARCHIVE_TYPE_ID"_s;
    kind.LookupSql = u"SELECT ARCHIVE_TYPE_ID,ARCHIVE_TYPE_NAME,ORDER_ID FROM ZW_ARCHIVE_TYPE_TABLE"_s;
    kind.LookupResult = u"ARCHIVE_TYPE_NAME"_s;
    kind.LookupWidth = 20;
    kind.StoreCaption = &storeArchiveCaption;
    // This is the address of a function, so the cascade is put together when it is asked for.
    // Print below is the address of an object, which must live as long as the descriptor.
    kind.Cascade = &ArchiveCascade;
    kind.Print = &ArchivePrintRequest();
    return kind;
}

// Only the detail columns have captions the other windows read.
void storeDetailCaption(const QString& column, const QString& caption)
{
    // Inserting replaces the caption of a column that is present but would add an absent one; the
    // test keeps the map's set of columns fixed.
    if (ArchiveDetailFieldCaptions.contains(column))
        ArchiveDetailFieldCaptions.insert(column, caption);
}

// Unlike the archive list it sets no tree, leading entries or lookup. Each row carries two ids,
// the archive's and its own, and the second is the key.
ListKind makeArchiveDetailList()
{
    ListKind kind;
    kind.FormName = u"SelectArchivesDetailForm"_s;
    kind.Table = u"ZW_ARCHIVE_DETAIL_TABLE"_s;
    kind.KeyField = u"DETAIL_RECORD_ID"_s;
    kind.BaseSql = u"SELECT * FROM ZW_ARCHIVE_DETAIL_TABLE "_s;
    kind.Catalogue = &ArchiveDetailCatalogue();
    // The right side is quoted text and not the column. Without the quotes the column would be
    // compared with itself and the condition would let the rows through.
    kind.NoRowsCondition = u"DETAIL_RECORD_ID = 'DETAIL_RECORD_ID'"_s;
    kind.DefaultSort = u"DETAIL_ARCHIVE_ID"_s;
    const QString prefix = u"DETAIL_"_s;
    kind.WrittenColumns = QStringList{u"ARCHIVE_RECORD_ID"_s, u"DETAIL_RECORD_ID"_s, u"DETAIL_ARCHIVE_ID"_s,
                                      u"DETAIL_ARCHIVE_NAME"_s}
                          + numbered(prefix + u"DATE_FIELD"_s, 4) + numbered(prefix + u"TEXT_FIELD"_s, 12)
                          + numbered(prefix + u"NUMBER_FIELD"_s, 6)
                          + QStringList{u"DETAIL_TEXT_NOTE"_s, u"EDIT_NAME"_s, u"EDIT_DATE"_s, u"CREATE_NAME"_s,
                                        u"CREATE_DATE"_s};
    kind.Trailing = auditEntries();
    kind.Trailing.push_back(FieldEntry(u"ARCHIVE_RECORD_ID"_s, u"ARCHIVE_RECORD_ID"_s, u"C"_s).Shown(false));
    kind.Trailing.push_back(FieldEntry(u"DETAIL_RECORD_ID"_s, u"DETAIL_RECORD_ID"_s, u"C"_s).Shown(false));
    // BuildFieldLists drops entries beyond this size. The 6 trailing entries leave room for 52
    // definitions; more would push the hidden ids off the end first.
    kind.FieldListSize = 58;
    kind.PrintListSize = 58;
    // The total's caption goes under the number and the row count under the name. Both are given
    // while the definitions are turned into entries, so a layout without these columns shows
    // neither footer.
    kind.TotalColumn = u"DETAIL_ARCHIVE_ID"_s;
    kind.CountColumn = u"DETAIL_ARCHIVE_NAME"_s;
    kind.RecordIdPrefix = u"C"_s;
    kind.RecordIdMessage = u"纪录编号重复"_s;
    // Numbers 0001, 0002, ... within each archive.
    kind.NumberColumn = u"DETAIL_ARCHIVE_ID"_s;
    kind.NumberDigits = 4;
    kind.NumberKind = u"C"_s;
    kind.StoreCaption = &storeDetailCaption;
    kind.Cascade = &ArchiveDetailCascade;
    return kind;
}

// Sets no written columns, record id prefix or cascade, which the archive and archive detail lists
// all have.
ListKind makeQueryArchiveDetailList()
{
    ListKind kind;
    kind.FormName = u"QueryArchiveDetailForm"_s;
    kind.LayoutTable = u"SYS_QUERY_ARCHIVE_DETAIL_TABLE"_s;
    kind.Table = u"ZW_ARCHIVE_DETAIL_TABLE"_s;
    kind.KeyField = u"DETAIL_RECORD_ID"_s;
    // The two tables are listed with a comma and no condition, so JoinCondition has to be part of
    // every statement built on this; otherwise each detail would be paired with every archive.
    kind.BaseSql = u"SELECT A.*,B.ARCHIVE_TYPE_ID FROM ZW_ARCHIVE_DETAIL_TABLE A,ZW_ARCHIVE_MASTER_TABLE B "_s;
    kind.JoinCondition = u"A.ARCHIVE_RECORD_ID = B.ARCHIVE_RECORD_ID"_s;
    kind.Catalogue = &ArchiveDetailCatalogue();
    kind.Tree = &ArchiveTypeTree();
    // The type code is the master table's, so the tree's condition is written for B, while the
    // definitions and stamps are looked up in A.
    kind.TreeAlias = u"B"_s;
    kind.NoRowsCondition = u"A.DETAIL_RECORD_ID = 'DETAIL_RECORD_ID'"_s; // no detail has that id
    kind.DefaultSort = u"DETAIL_ARCHIVE_ID"_s;
    kind.NoRowsMessage = u"没有档案明细资料"_s;
    // Both tables have the stamps: the find names the detail's.
    const QString detail = u"A"_s;
    kind.Trailing = {
        FieldEntry(u"CREATE_NAME"_s, u"建档人员"_s, u"C"_s).Find(u"T"_s).Alias(detail),
        FieldEntry(u"CREATE_DATE"_s, u"建档日期"_s, u"D"_s).Find(u"D"_s).Alias(detail),
        FieldEntry(u"EDIT_NAME"_s, u"修改人员"_s, u"C"_s).Find(u"T"_s).Alias(detail),
        FieldEntry(u"EDIT_DATE"_s, u"修改日期"_s, u"D"_s).Find(u"D"_s).Alias(detail),
        FieldEntry(u"DETAIL_RECORD_ID"_s, u"纪录编号"_s, u"C"_s).Shown(false),
        FieldEntry(u"ARCHIVE_RECORD_ID"_s, u"ARCHIVE_RECORD_ID"_s, u"C"_s).Shown(false),
        FieldEntry(u"ARCHIVE_TYPE_ID"_s, u"ARCHIVE_TYPE_ID"_s, u"C"_s).Shown(false),
    };
    kind.TotalColumn = u"DETAIL_ARCHIVE_ID"_s;
    kind.CountColumn = u"DETAIL_ARCHIVE_NAME"_s;
    // definitionEntry puts this alias on each definition. The trailing entries do not pass through
    // it, which is why they name the alias themselves.
    kind.FieldAlias = detail;
    // The single-table print list then holds the definitions alone, marked as detail fields,
    // without the stamps and ids. The master-detail list is still drawn from the visible entries.
    kind.PrintsDefinitionsAsDetail = true;
    // Writes to the same map as the archive detail list, so the captions stored last are the ones
    // in force.
    kind.StoreCaption = &storeDetailCaption;
    return kind;
}

// A single step: the staging table itself, by record id, with the message for a delete that fails.
// The archive cascade that the copied descriptor brings is replaced by this one.
CascadeSpec stagingCascade()
{
    return {u"Staging"_s, {{u"ZW_TARCHIVE_MASTER_TABLE"_s, u"ARCHIVE_RECORD_ID"_s, {}, nullptr, u"数据删除过程发生错误"_s}}};
}

ListKind makeStagingArchiveList()
{
    // Whatever is not set again below stays the archive list's, among it the layout table,
    // catalogue, tree, written columns and caption store. The staging table therefore needs the
    // same written columns as the archive table.
    ListKind kind = makeArchiveList();
    kind.FormName = u"IntoArchiveForm"_s;
    kind.Table = u"ZW_TARCHIVE_MASTER_TABLE"_s;
    // Names the archive table, while Table and BaseSql name the staging table; the two differ by a
    // single letter and are easily confused.
    kind.CheckTable = u"ZW_ARCHIVE_MASTER_TABLE"_s;
    kind.BaseSql = u"SELECT * FROM ZW_TARCHIVE_MASTER_TABLE "_s;
    kind.NoRowsCondition = u"ARCHIVE_RECORD_ID = 'ARCHIVE_RECORD_ID'"_s;
    kind.RootListsNothing = true;
    kind.NoNodeMessage = u"必须选择一个档案类别节点"_s;
    kind.RecordIdPrefix = u"B"_s;
    kind.Cascade = &stagingCascade;
    kind.Print = &StagingPrintRequest();
    return kind;
}

void storeStudentCaption(const QString& column, const QString& caption)
{
    // Only the columns other windows name keep a caption; the others keep their earlier one.
    if (StudentsFieldCaptions.contains(column))
        StudentsFieldCaptions.insert(column, caption);
}

ListKind makeStudentList()
{
    ListKind kind;
    kind.FormName = u"StudentsForm"_s;
    kind.Table = u"ZW_STUDENTS_TABLE"_s;
    kind.KeyField = u"STUDENTS_RECORD_ID"_s;
    // The class's name comes by the join; every condition names its table (both hold the
    // year-class code and the stamps).
    kind.BaseSql = u"SELECT B.YEAR_CLASS_NAME,A.* FROM ZW_STUDENTS_TABLE A INNER JOIN ZW_YEAR_CLASS_TABLE B "
                   "ON A.YEAR_CLASS_ID = B.YEAR_CLASS_ID "_s;
    kind.Catalogue = &StudentCatalogue();
    kind.Tree = &YearClassTree();
    kind.TreeAlias = u"A"_s;
    kind.FieldAlias = u"A"_s;
    kind.RootListsNothing = true;
    kind.NoRowsCondition = u"A.YEAR_CLASS_ID = 'NO'"_s; // no class has that code
    // Students are ordered by class name, then by number, then by name, so the name only decides
    // between equal numbers in one class.
    kind.DefaultSort = u"B.YEAR_CLASS_NAME,A.STUDENTS_ID,A.STUDENTS_NAME"_s;
    // Caption and column belong together by position. BuildFieldLists appends both lists after the
    // sortable definitions, so adding to one means adding to the other at the same place.
    kind.TrailingSortCaptions = {u"序号"_s};
    kind.TrailingSortColumns = {u"STUDENTS_ORDER_ID"_s};
    kind.LeadingColumns = {u"YEAR_CLASS_NAME"_s, u"STATUS"_s, u"CLASS_NAME"_s};
    // 54 columns: 8 named ones, 5 dates, 16 texts, 16 numbers and 9 for the note, picture, status
    // and stamps. The class name is not among them, as it belongs to the joined table.
    kind.WrittenColumns = QStringList{u"YEAR_CLASS_ID"_s, u"STUDENTS_RECORD_ID"_s, u"STUDENTS_ID"_s, u"STUDENTS_NAME"_s,
                                      u"STUDENTS_SEX"_s, u"STUDENTS_BIRTHDAY"_s, u"STUDENTS_CARD_ID"_s,
                                      u"STUDENTS_ORDER_ID"_s}
                          + numbered(u"STUDENTS_DATE_FIELD"_s, 5) + numbered(u"STUDENTS_TEXT_FIELD"_s, 16)
                          + numbered(u"STUDENTS_NUMBER_FIELD"_s, 16)
                          + QStringList{u"STUDENTS_TEXT_NOTE"_s, u"STUDENTS_PICTURE"_s, u"STATUS"_s, u"VERIFY_NAME"_s,
                                        u"VERIFY_DATE"_s, u"EDIT_NAME"_s, u"EDIT_DATE"_s, u"CREATE_NAME"_s,
                                        u"CREATE_DATE"_s};
    kind.NoNodeMessage = u"必须选择学年班级树节点的第三级节点,就是选择班级节点,就是要先选择录入的学生是哪个班的"_s;
    kind.NoRowsMessage = u"没有学生资料"_s;
    kind.NoCardMessage = u"学生资料卡片不在本程序中"_s;
    // Leading entries do not pass through definitionEntry, so their footers are set here: the
    // total's caption under the status and the count under the class name. No TotalColumn or
    // CountColumn is needed.
    TFieldsData status = FieldEntry(u"STATUS"_s, u"状态"_s, u"C"_s).Width(8).Find(u"B"_s).Required().Footer(u"合计"_s);
    // The find's two choices in one text, parted by a semicolon: not verified, then verified.
    status.FindCaption = u"未审核;已审核"_s;
    kind.Leading = {status, FieldEntry(u"CLASS_NAME"_s, u"班级"_s, u"C"_s).Footer(u"@Count"_s)};
    // Type D is searched as D and any other type as T. auditEntries cannot serve here, because its
    // entries have no alias and the joined class table has stamp columns of the same names.
    const auto stamp = [](const char16_t* column, const char16_t* caption, const QString& type) {
        return TFieldsData(FieldEntry(QString::fromUtf16(column), QString::fromUtf16(caption), type)
                               .Find(type == u"D"_s ? u"D"_s : u"T"_s)
                               .Alias(u"A"_s));
    };
    kind.Trailing = {stamp(u"CREATE_NAME", u"建档人员", u"C"_s), stamp(u"CREATE_DATE", u"建档日期", u"D"_s),
                     stamp(u"EDIT_NAME", u"修改人员", u"C"_s),   stamp(u"EDIT_DATE", u"修改日期", u"D"_s),
                     stamp(u"VERIFY_NAME", u"审核人员", u"C"_s), stamp(u"VERIFY_DATE", u"审核日期", u"D"_s)};
    // 2 leading and 6 trailing entries leave room for 60 definitions. The master-detail list gets
    // the same length, so visible entries are not cut from it sooner than from the field list.
    kind.FieldListSize = 68;
    kind.PrintListSize = 68;
    kind.MasterDetailListSize = 68;
    kind.RecordIdPrefix = u"E"_s;
    kind.RecordIdMessage = u"纪录编号重复"_s;
    kind.NumberColumn = u"STUDENTS_ID"_s;
    kind.NumberKind = u"C"_s;
    kind.NumberDigits = 5;
    // Field and result differ on purpose: the list's CLASS_NAME shows the class table's
    // YEAR_CLASS_NAME, a name the join already gives to a column of the statement.
    kind.LookupField = u"CLASS_NAME"_s;
    kind.LookupKey = u"YEAR_CLASS_ID"_s;
    kind.LookupSql = u"SELECT YEAR_CLASS_ID,YEAR_CLASS_NAME FROM ZW_YEAR_CLASS_TABLE"_s;
    kind.LookupResult = u"YEAR_CLASS_NAME"_s;
    kind.LookupWidth = 20;
    kind.StoreCaption = &storeStudentCaption;
    kind.Cascade = &StudentCascade;
    kind.Print = &StudentListPrintRequest();
    return kind;
}

void storeTeacherCaption(const QString& column, const QString& caption)
{
    // The subscript would create an entry for an unknown column, so only columns already in the
    // map are written.
    if (TeachingTeacherFieldCaptions.contains(column))
        TeachingTeacherFieldCaptions[column] = caption;
}

// The list's field list: the definitions in their order, then the four stamps.
ListKind makeTeachingTeacherList()
{
    ListKind kind;
    kind.FormName = u"SelectStudentsEmployeeForm"_s;
    kind.Table = u"ZW_STUDENTS_EMPLOYEE_TABLE"_s;
    kind.KeyField = u"STUDENTS_EMPLOYEE_ID"_s;
    kind.Catalogue = &TeachingTeacherCatalogue();
    kind.Trailing = auditEntries();
    // The 4 stamps leave room for 44 definitions.
    kind.FieldListSize = 48;
    kind.PrintListSize = 48;
    kind.StoreCaption = &storeTeacherCaption;
    kind.Cascade = &TeachingTeacherCascade;
    return kind;
}

// The field list is the window's own (no definitions); the statement's parts are the kind's.
ListKind makeLendQueryList()
{
    ListKind kind;
    kind.FormName = u"QueryArchiveLendForm"_s;
    kind.LayoutTable = u"SYS_QUERY_ARCHIVE_LEND_TABLE"_s;
    kind.Table = u"ZW_ARCHIVE_LEND_TABLE"_s;
    kind.KeyField = u"LEND_ID"_s;
    kind.BaseSql = u"SELECT A.*,B.ARCHIVE_ID,B.ARCHIVE_NAME,B.ARCHIVE_TYPE_ID FROM ZW_ARCHIVE_LEND_TABLE A,"
                   "ZW_ARCHIVE_MASTER_TABLE B"_s;
    // With the blank the statement's join closes on before its other conditions.
    kind.JoinCondition = u"A.ARCHIVE_RECORD_ID = B.ARCHIVE_RECORD_ID "_s;
    kind.Tree = &ArchiveTypeTree();
    kind.TreeAlias = u"B"_s;
    kind.NoRowsCondition = u"A.LEND_ID = 'LEND_ID'"_s;   // no lending has that number
    kind.NoNodeCondition = u"B.ARCHIVE_TYPE_ID = 'A'"_s; // no archive has that type
    // Unordered until an order is chosen; each order names its tie-breakers, and the window
    // names each after its first column.
    kind.SortHead = u"  ORDER BY "_s;
    kind.SortTitle = u"排序选择窗口"_s;
    kind.TrailingSortColumns = {u"A.LEND_ID,A.LEND_DATE,B.ARCHIVE_ID"_s, u"A.LEND_DATE,A.LEND_ID,B.ARCHIVE_ID"_s,
                                u"B.ARCHIVE_ID,A.LEND_ID,A.LEND_DATE"_s, u"B.ARCHIVE_NAME,A.LEND_ID,A.LEND_DATE"_s};
    kind.Print = &LendQueryPrintRequest();
    return kind;
}

} // namespace

// Built on the first call, once even if several threads ask, and the same object from then on, so
// references and pointers to it stay valid while the program runs. The trees and print requests it
// points to are likewise fetched at first use and not at program start.
const ListKind& LendQueryList()
{
    static const ListKind kind = makeLendQueryList();
    return kind;
}

const ListKind& ArchiveDetailList()
{
    static const ListKind kind = makeArchiveDetailList();
    return kind;
}

const ListKind& QueryArchiveDetailList()
{
    static const ListKind kind = makeQueryArchiveDetailList();
    return kind;
}

// Built from a fresh descriptor, so the overrides for staging do not touch the object ArchiveList
// returns.
const ListKind& StagingArchiveList()
{
    static const ListKind kind = makeStagingArchiveList();
    return kind;
}

const ListKind& StudentList()
{
    static const ListKind kind = makeStudentList();
    return kind;
}

// The windows of a kind share one constant object; a window that needs a different value has to
// work on a copy.
const ListKind& ArchiveList()
{
    static const ListKind kind = makeArchiveList();
    return kind;
}

const ListKind& TeachingTeacherList()
{
    static const ListKind kind = makeTeachingTeacherList();
    return kind;
}

} // namespace records
