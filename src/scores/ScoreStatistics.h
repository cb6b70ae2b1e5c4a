// What the score statistics window reads, without the window: the details and class-averages
// lists of the year-class tree and their statements; the field, print, sort and export lists
// from the school year's score layout; the seeding of a year's layouts.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "framework/controls/ZWExcelUnit.h"
#include "framework/data/ZWFun.h"
#include "printing/PrintFields.h"
#include "records/layout/FieldDefinitions.h"
#include "records/lists/ListStatement.h"

namespace db {
class Database;
}

namespace scores {

// The student number and name captions of the year's student layout; empty where it has none.
struct StudentCaptions {
    QString Id;
    QString Name;
};

struct ScoreColumns {
    TFieldsDataArray DetailFields;
    TFieldsDataArray AverageFields;
    TPrintFieldsArray DetailPrintFields;
    TPrintFieldsArray AveragePrintFields;
    QStringList DetailSortCaptions, DetailSortFields;
    QStringList AverageSortCaptions, AverageSortFields;
    // The details' columns in their shown order (the layout's, 平均分 and 总分 before the note).
    QStringList DetailColumns;
};

// "C", "N" or "D" for a FIELD_TYPE text.
QString FieldTypeLetter(const QString& fieldType);

ScoreColumns BuildScoreColumns(const std::vector<records::FieldDefinition>& scoreRows, const StudentCaptions& students);

// The records of a node of the year-class tree and their class averages per term, as lists of
// the tree: base statements (the empty shape tables while the root is chosen), conditions, the
// averages' groups, the orders offered and the default ones.
const records::ListKind& ScoreDetailList();
const records::ListKind& ScoreAverageList();

// The statements of the two views: one find and one node for both, an order each.
struct ScoreStatements {
    ScoreStatements();
    records::ListStatement Details;
    records::ListStatement Averages;

    void Find(const records::FindChoice& choice);
    void SetNode(const QString& code);
    void ClearNode();
    QString Node() const { return Details.NodeCode(); }
    // Both orders asked again.
    void ClearSorts();
    // The details' columns in their shown order (ScoreColumns::DetailColumns).
    void SetDetailColumns(const QStringList& columns);
};

// The export of a view: the print list's entries that name a field, in order.
TExcelFieldArray ExportFields(const TPrintFieldsArray& printFields);

// Seeds the school year's score and student layouts when they have no rows, the score layout
// with the score list's seed and sort marks; the root and an empty year seed nothing, for no
// such school year exists.
void SeedYearLayouts(db::Database& database, const QString& schoolYear);

// The school year of a node: its first three characters, empty for the root.
QString SchoolYearOfNode(const QString& node);

} // namespace scores
