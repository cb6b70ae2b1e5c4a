#include "ArchiveAttachments.h"

#include <memory>

#include "archives/SelectArchiveMasterPictureFormUnit.h"
#include "archives/SelectArchivesMasterFileFormUnit.h"
#include "framework/data/ZWRightsUnit.h"
#include "platform/db/DataSet.h"

void ShowArchiveAttachments(QWidget* owner, db::DataSet& archives, ArchiveAttachments kind,
                            const TProgramRights* rights)
{
    std::unique_ptr<records::AttachmentListForm> list;
    if (kind == ArchiveAttachments::Documents)
        list = std::make_unique<TSelectArchivesMasterFileForm>(owner);
    else
        list = std::make_unique<TSelectArchiveMasterPictureForm>(owner);
    list->OwnerDataSet = &archives;
    if (rights)
        list->Rights = *rights;
    else
        list->OpenReadOnly();
    list->ShowModal();
}
