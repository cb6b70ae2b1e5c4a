// The nine record cards as descriptors of the slot engine.
#pragma once

#include <vector>

#include "records/layout/SlotKinds.h"

namespace records {

const CardKind& EditArchivesCard();        // TEditArchivesForm
const CardKind& ShowArchivesCard();        // TShowArchivesForm, read-only
const CardKind& EditIntoArchivesCard();    // TEditIntoArchivesForm, the import staging store
const CardKind& EditArchivesDetailCard();  // TEditArchivesDetailForm
const CardKind& EditStudentsCard();        // TEditStudentsForm
const CardKind& ShowStudentsCard();        // TShowStudentsForm, stand-alone
const CardKind& EditStudentsSubjectCard(); // TEditStudentsSubjectForm, an exam-score record
const CardKind& EditEmployeeCard();        // TEditEmployeeForm
const CardKind& TeachingTeacherCard();     // the card of TSelectStudentsEmployeeForm

std::vector<const CardKind*> AllCardKinds();

// The read-only archive card's note rule: lone fields of lower rows pulled up into empty rows,
// then the note line into the highest empty row tested.
void PullUpArchiveSlots(SlotPlan& plan, const CardKind& kind);

} // namespace records
