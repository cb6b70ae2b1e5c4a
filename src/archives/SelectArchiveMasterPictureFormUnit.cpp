#include "SelectArchiveMasterPictureFormUnit.h"

#include "archives/EditArchivePictureFormUnit.h"

TSelectArchiveMasterPictureForm::TSelectArchiveMasterPictureForm(QWidget* owner)
    : records::AttachmentListForm(records::attachmentLists::ArchivePictures(), owner)
{
}

std::unique_ptr<TZWBasePopEditShowForm> TSelectArchiveMasterPictureForm::NewEditor(bool adding)
{
    return NewAttachmentEditor<TEditArchivePictureForm>(adding);
}
