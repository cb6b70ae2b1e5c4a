// The three spreadsheet imports: details of one archive, archives into the staging store,
// students of one class.
#pragma once

#include <vector>

#include "records/imports/ImportKind.h"

namespace records {

const ImportKind& ArchiveDetailImport();
const ImportKind& ArchiveImport();
const ImportKind& StudentImport();
std::vector<const ImportKind*> AllImportKinds();

} // namespace records
