// The list descriptors.
#include "ListKinds.h"

#include "records/layout/Catalogues.h"
#include "records/lists/CodeTree.h"

using namespace Qt::StringLiterals;

namespace records {

const ListKind& ArchiveList()
{
    static const ListKind kind{
        u"ArchiveForm"_s,
        u"ZW_ARCHIVE_MASTER_TABLE"_s,
        u"ARCHIVE_RECORD_ID"_s,
        u"SELECT * FROM ZW_ARCHIVE_MASTER_TABLE "_s,
        &ArchiveCatalogue(),
        &ArchiveTypeTree(),
        {},
        u"ARCHIVE_TYPE_ID = 'A'"_s, // no archive has that type
        u"ARCHIVE_ID"_s,
    };
    return kind;
}

} // namespace records
