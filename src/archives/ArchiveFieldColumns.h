// The columns of the archive master table that an archive layout can use, with what the slot
// dialog stores for each, from the archive catalogue of the record engine.
#pragma once

#include <QString>
#include <vector>

#include "records/layout/FieldCatalogue.h"

using ArchiveFieldColumn = records::CatalogueColumn;

// The 25 choices of the slot dialog, in the order it offers them.
const std::vector<ArchiveFieldColumn>& ArchiveFieldColumns();
// The column's entry, or nullptr for any other name.
const ArchiveFieldColumn* FindArchiveFieldColumn(const QString& fieldName);

inline const QString ArchiveIdColumn = QStringLiteral("ARCHIVE_ID");
inline const QString ArchiveNameColumn = QStringLiteral("ARCHIVE_NAME");
inline const QString ArchiveNoteColumn = QStringLiteral("TEXT_NOTE");
inline constexpr int ArchiveSlotCount = 21;
