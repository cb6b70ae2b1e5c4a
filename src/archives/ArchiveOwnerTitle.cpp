/*
 * Builds the texts that name the current archive, reading number and name afresh on each call; the
 * title drops a name without a caption, while the header lines keep both entries.
 */
#include "ArchiveOwnerTitle.h"

#include "framework/data/ZWStateUnit.h"
#include "records/lists/OwnerSteps.h"

using namespace Qt::StringLiterals;

QString ArchiveOwnerTitle(const db::DataSet* archives)
{
    QString title = ArchiveIdCaption + u": "_s + records::OwnerField(archives, u"ARCHIVE_ID"_s);
    if (!ArchiveNameCaption.isEmpty())
        title += u"  "_s + ArchiveNameCaption + u": "_s + records::OwnerField(archives, u"ARCHIVE_NAME"_s);
    return title;
}

TExcelFieldArray ArchiveOwnerHeaderLines(const db::DataSet* archives)
{
    return {{records::OwnerField(archives, u"ARCHIVE_ID"_s), {}, ArchiveIdCaption},
            {records::OwnerField(archives, u"ARCHIVE_NAME"_s), {}, ArchiveNameCaption}};
}
