// The archive layout's columns, read from the record engine's catalogue.
#include "ArchiveFieldColumns.h"

#include "records/layout/Catalogues.h"

const std::vector<ArchiveFieldColumn>& ArchiveFieldColumns() { return records::ArchiveCatalogue().Columns; }

const ArchiveFieldColumn* FindArchiveFieldColumn(const QString& fieldName)
{
    return records::ArchiveCatalogue().find(fieldName);
}
