// What the score statistics window reads, without the window: the details and class-averages
// statements for a node of the year-class tree, a find and an order; the field, print, sort
// and export lists from the school year's score layout; the seeding of a year's layouts.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "framework/controls/ZWExcelUnit.h"
#include "framework/data/ZWFun.h"
#include "printing/PrintFields.h"
#include "records/layout/FieldDefinitions.h"

namespace db {
class Database;
}

namespace scores {

// Matches no score record: the first find was cancelled.
inline constexpr char16_t NoScoreCondition[] = u"A.SUBJECT_RECORD_ID IS NULL";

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

// The node's condition on the student's current class: the subtree of a school year, grade or
// class, no row for the root ("G001" or empty).
QString NodeCondition(const QString& node);

// The details of the node's scores: the listed columns (those of the record table, the
// student's and CLASS_NAME), the find (empty for all), then the order (" ORDER BY …").
QString DetailSql(const QStringList& columns, const QString& node, const QString& find, const QString& sort);
// One row per class and term: every score column and the total averaged over the records that
// meet the find, then the order.
QString AverageSql(const QString& node, const QString& find, const QString& sort);

inline const QString DefaultDetailSort = QStringLiteral(" ORDER BY A.SUBJECT_NUMBER_SUM_FIELD,A.STUDENTS_RECORD_ID");
inline const QString DefaultAverageSort = QStringLiteral(" ORDER BY SUBJECT_NUMBER_SUM_FIELD,B.YEAR_CLASS_ID");

// The chosen order of each view with its tie-breaker; empty when nothing was chosen.
QString DetailOrder(const QString& field);
QString AverageOrder(const QString& field);

// The export of a view: the print list's entries that name a field, in order.
TExcelFieldArray ExportFields(const TPrintFieldsArray& printFields);

// Seeds the school year's score and student layouts when they have no rows, the score layout
// with the score list's seed and sort marks; the root and an empty year seed nothing, for no
// such school year exists.
void SeedYearLayouts(db::Database& database, const QString& schoolYear);

// The school year of a node: its first three characters, empty for the root.
QString SchoolYearOfNode(const QString& node);

} // namespace scores
