/*
 * Gives the attachment list its archive document editor; listing, storing and viewing are left to
 * the base form.
 */
#include "SelectArchivesMasterFileFormUnit.h"

#include "archives/EditArchivesFileFormUnit.h"

TSelectArchivesMasterFileForm::TSelectArchivesMasterFileForm(QWidget* owner, const records::AttachmentListKind& kind)
    : records::AttachmentListForm(kind, owner)
{
}

std::unique_ptr<TAttachmentEditForm> TSelectArchivesMasterFileForm::NewEditor(bool adding)
{
    return NewAttachmentEditor<TEditArchivesFileForm>(adding, *Kind().Kind);
}
