/*
 * Plugs the archive picture editor into the shared attachment list; the kind passed through the
 * constructor decides which pictures are listed.
 */
#include "SelectArchiveMasterPictureFormUnit.h"

#include "archives/EditArchivePictureFormUnit.h"

TSelectArchiveMasterPictureForm::TSelectArchiveMasterPictureForm(QWidget* owner, const records::AttachmentListKind& kind)
    : records::AttachmentListForm(kind, owner)
{
}

std::unique_ptr<TAttachmentEditForm> TSelectArchiveMasterPictureForm::NewEditor(bool adding)
{
    return NewAttachmentEditor<TEditArchivePictureForm>(adding, *Kind().Kind);
}
