/*
 * Chooses the list window for the wanted kind of attachment, from one pair of classes for archives
 * and another for details, and runs it modally over the caller's data set. Both entry points end
 * in showList, which sets the owner data, the rights and the height before the window opens. The
 * window is destroyed when the call returns.
 */
#include "ArchiveAttachments.h"

#include <memory>

#include "archives/SelectArchiveDetailPictureFormUnit.h"
#include "archives/SelectArchivesDetailFileFormUnit.h"
#include "framework/data/ZWRightsUnit.h"
#include "platform/db/DataSet.h"
#include "records/lists/OwnerSteps.h"

namespace {

void showList(records::AttachmentListForm& list, db::DataSet& owners, const TProgramRights* rights, int height)
{
    // Set by address, so the data set must outlive the modal run.
    list.OwnerDataSet = &owners;
    if (rights)
        list.Rights = *rights;
    else
        list.OpenReadOnly();
    // With 0 the fitting is skipped; otherwise the current width is passed along with the new
    // height.
    if (height > 0)
        records::FitOwnerList(&list, list.width(), height);
    list.ShowModal();
}

} // namespace

void ShowArchiveAttachments(QWidget* owner, db::DataSet& archives, ArchiveAttachments kind,
                            const TProgramRights* rights)
{
    std::unique_ptr<records::AttachmentListForm> list;
    if (kind == ArchiveAttachments::Documents)
        list = std::make_unique<TSelectArchivesMasterFileForm>(owner);
    else
        list = std::make_unique<TSelectArchiveMasterPictureForm>(owner);
    showList(*list, archives, rights, 0);
}

void ShowArchiveDetailAttachments(QWidget* owner, db::DataSet& details, ArchiveAttachments kind,
                                  const TProgramRights* rights, int height)
{
    std::unique_ptr<records::AttachmentListForm> list;
    if (kind == ArchiveAttachments::Documents)
        list = std::make_unique<TSelectArchivesDetailFileForm>(owner);
    else
        list = std::make_unique<TSelectArchiveDetailPictureForm>(owner);
    showList(*list, details, rights, height);
}
