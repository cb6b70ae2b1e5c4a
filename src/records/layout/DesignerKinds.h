// The six layout designers as descriptors: their slot buttons, their preview placers and the
// presets of their fixed slots.
#pragma once

#include <vector>

#include "records/layout/SlotKinds.h"

namespace records {

const DesignerKind& ArchiveDesigner();         // TSetArchiveFieldForm
const DesignerKind& ArchiveDetailDesigner();   // TSetArchiveDetailFieldForm
const DesignerKind& StudentDesigner();         // TSetStudentsFieldForm
const DesignerKind& TeachingTeacherDesigner(); // TSetStudentsEmployeeFieldForm
const DesignerKind& ScoreDesigner();           // TSetStudentsSubjectFieldForm
const DesignerKind& EmployeeDesigner();        // TSetEmployeeFieldForm

std::vector<const DesignerKind*> AllDesignerKinds();

} // namespace records
