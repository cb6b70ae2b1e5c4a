#include "SelectArchivesMasterFileFormUnit.h"

#include "archives/EditArchivesFileFormUnit.h"

TSelectArchivesMasterFileForm::TSelectArchivesMasterFileForm(QWidget* owner)
    : records::AttachmentListForm(records::attachmentLists::ArchiveDocuments(), owner)
{
}

std::unique_ptr<TZWBasePopEditShowForm> TSelectArchivesMasterFileForm::NewEditor(bool adding)
{
    return NewAttachmentEditor<TEditArchivesFileForm>(adding);
}
