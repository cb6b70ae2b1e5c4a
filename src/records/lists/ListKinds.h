// The list windows' descriptors: what a list reads, how its statement is composed and what
// hangs on its rows. One row per kind of list; the engines of records/lists read them.
#pragma once

#include <QString>

namespace records {

struct CodeTreeSpec;
struct FieldCatalogue;

struct ListKind {
    QString FormName;       // the window's component name: grid layouts, print binding
    QString Table;
    QString KeyField;
    QString BaseSql;        // the statement before its WHERE, with its trailing blank
    const FieldCatalogue* Catalogue = nullptr;
    const CodeTreeSpec* Tree = nullptr; // the tree beside the list; nullptr for none
    QString TreeAlias;      // qualifies the tree's code column in the subtree condition
    QString NoRowsCondition; // matches no row: no node chosen, or the first find cancelled
    QString DefaultSort;    // the column ordered by when no sort was chosen
};

const ListKind& ArchiveList();

} // namespace records
