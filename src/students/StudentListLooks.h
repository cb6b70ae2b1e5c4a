// What the students' lists share beside the list engine: unverified rows in their own colours,
// and the find dialog's value lists on the student text columns.
#pragma once

class TFindFormDialog;
class TZWNDBGrid;

namespace db {
class DataSet;
}

// Rows whose STATUS is "未审核" on their own background; their selected cells in a light font.
void MarkUnverifiedStudents(TZWNDBGrid& grid, const db::DataSet& students);

// The value button of the find dialog on STUDENTS_TEXT_FIELD1 to 12 picks from that column's
// value list under the column's caption.
void PickStudentFindValues(TFindFormDialog& find);
