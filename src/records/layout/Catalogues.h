// The six field catalogues: archives, archive details, students, teaching teachers, exam
// scores and employees.
#pragma once

#include "records/layout/FieldCatalogue.h"

namespace records {

const FieldCatalogue& ArchiveCatalogue();
const FieldCatalogue& ArchiveDetailCatalogue();
const FieldCatalogue& StudentCatalogue();
const FieldCatalogue& TeachingTeacherCatalogue();
const FieldCatalogue& ScoreCatalogue();
const FieldCatalogue& EmployeeCatalogue();

// All six, for tests and look-ups by definitions table.
std::vector<const FieldCatalogue*> AllCatalogues();

// The default score layout of a school year: its subjects depend on the setting "小学".
std::vector<SeedRow> ScoreSeed(bool primarySchool);

} // namespace records
