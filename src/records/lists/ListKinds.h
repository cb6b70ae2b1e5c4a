// The list windows' descriptors: what a list reads, how its statement is composed and what
// hangs on its rows. One row per kind of list; the engines of records/lists read them.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "framework/data/ZWFun.h"

namespace records {

struct CascadeSpec;
struct CodeTreeSpec;
struct FieldCatalogue;
struct PrintRequest;

struct ListKind {
    QString FormName;       // the window's component name: grid layouts, print binding
    QString LayoutTable;    // where each user's column layout of the grid is kept
    QString Table;
    QString CheckTable;     // the table the duplicate checks look in; empty: Table
    QString KeyField;
    QString BaseSql;        // the statement before its WHERE, with its trailing blank
    QString JoinCondition;  // joins the base statement's tables; always the first condition
    const FieldCatalogue* Catalogue = nullptr;
    const CodeTreeSpec* Tree = nullptr; // the tree beside the list; nullptr for none
    QString TreeAlias;      // qualifies the tree's code column in the subtree condition
    QString NoRowsCondition; // matches no row: no node chosen, or the first find cancelled
    QString NoNodeCondition; // matches no row when no node is chosen; empty: NoRowsCondition
    bool RootListsNothing = false; // the tree's root shows no rows, whatever the find
    QString DefaultSort;    // the column ordered by when no sort was chosen; empty: unordered
    QString SortHead = QStringLiteral(" ORDER BY "); // what the sort clause begins with
    // A chosen sort column is qualified by SortAlias (unless it names its table) and followed
    // by SortTieBreak, so that rows of equal values keep one order; empty: neither.
    QString SortAlias;
    QString SortTieBreak;
    // Read in place of BaseSql while the root lists nothing: tables of the same shape without
    // rows; empty: BaseSql.
    QString RootBaseSql;
    QString GroupBy;        // follows the conditions, before the order: " GROUP BY …" of a grouped list
    int FewestSortChoices = 2; // the sort order is asked only between at least this many
    QStringList OtherSortColumns; // columns outside the catalogue a sort may name
    // Sort choices after the definitions' own, by caption and column (outside the catalogue);
    // a choice may name several columns, separated by commas.
    QStringList TrailingSortCaptions;
    QStringList TrailingSortColumns;
    QString SortTitle = QStringLiteral("排序方式选择"); // the sort dialog's caption
    QStringList LeadingColumns; // the list's first fields, before those of the definition rows
    QStringList WrittenColumns; // the stored columns the list's update statements write
    QString NoNodeMessage;  // the card asked for without a tree node
    QString NoRowsMessage;  // editing or deleting in an empty list
    QString NoCardMessage;  // the card is not part of this program

    // The field list: the entries before and after the definition rows, its length, the
    // column whose footer counts the rows. Shown entries before and after are printed too.
    std::vector<TFieldsData> Leading;
    std::vector<TFieldsData> Trailing;
    int FieldListSize = 48;
    QString CountColumn;
    QString TotalColumn;    // a definition's column whose footer reads "合计"
    QString FieldAlias;     // qualifies the definitions' columns in the find's conditions
    int PrintListSize = 48;          // single-table templates
    // The single-table list holds the definitions alone, as fields of the template's detail
    // data set "D": no leading or trailing entries, none usable in the master.
    bool PrintsDefinitionsAsDetail = false;
    int MasterDetailListSize = 110;  // master-detail templates; the detail window adds its own
    // Completes the definitions' entries of the field list (fixed footers, find-only entries).
    void (*AdjustEntries)(std::vector<TFieldsData>& definitions) = nullptr;
    // Keeps a definition's caption where the program's other windows read it.
    void (*StoreCaption)(const QString& column, const QString& caption) = nullptr;
    // The record rules: the record id drawn as prefix + time code, its duplicate message; the
    // number column, drawn when numbers are automatic by the rule of NumberKind: "Y" a year
    // and a sequence, "C" a counter (within the scope a window gives the rule's condition).
    QString RecordIdPrefix;
    QString RecordIdMessage;
    QString NumberColumn;
    // Columns whose filled value no two rows share (refused with the caption + "重复"); an
    // empty value is not compared.
    QStringList UniqueWhenFilled;
    int NumberDigits = 0;
    QString NumberKind = QStringLiteral("Y");
    // The type-name lookup of the list: its field, the key it looks up by, the source's
    // statement and the source's key and result columns.
    QString LookupField;
    QString LookupKey;
    QString LookupSql;
    QString LookupResult;
    int LookupWidth = 0;
    // What goes with a deleted row; built when asked, as its messages follow the program's titles.
    CascadeSpec (*Cascade)() = nullptr;
    const PrintRequest* Print = nullptr;
};

const ListKind& ArchiveList();
// The details of one archive: no tree; the window gives the archive's condition.
const ListKind& ArchiveDetailList();
// The details of every archive, joined to their archive for its type: read-only.
const ListKind& QueryArchiveDetailList();
// The staging store of imported archives: the archive's columns and definitions, its checks
// made against the archive table that verification writes to.
const ListKind& StagingArchiveList();
// The students of the chosen year class (its subtree), over the join with their class.
const ListKind& StudentList();
// The teaching teachers of a class, with their documents and pictures as their cascade.
const ListKind& TeachingTeacherList();
// The lendings of every archive, joined to their archive for its number, name and type:
// read-only, no definitions; four fixed orders.
const ListKind& LendQueryList();

} // namespace records
