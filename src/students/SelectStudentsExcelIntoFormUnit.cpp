// The students' Excel import.
#include "SelectStudentsExcelIntoFormUnit.h"

#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWQueryUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "records/imports/ImportForm.h"
#include "records/imports/ImportKinds.h"
#include "records/lists/CodeTree.h"

using namespace Qt::StringLiterals;

// Runs the Excel import modally for one class: rows go into the caller's open or closed student
// query with YEAR_CLASS_ID fixed to classId, and the school year is derived from that same id
// before the form is shown.
void ShowStudentImport(QWidget* owner, TZWQuery& students, const QString& classId, const QString& className)
{
    records::ImportForm form(records::StudentImport(), db::Database::named(db::MainDatabaseName),
                             {&students, {{u"YEAR_CLASS_ID"_s, classId}}}, owner);
    form.SchoolYear = records::SchoolYearOf(records::YearClassTree(), classId);
    form.TargetName = className;
    ForceForegroundFocus(&form);
    form.exec();
}
