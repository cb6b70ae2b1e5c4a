// TSelectArchiveMasterPictureForm, "档案图片保存浏览窗口": the pictures of an archive.
#pragma once

#include "records/attachments/AttachmentListForm.h"

class TSelectArchiveMasterPictureForm : public records::AttachmentListForm {
    Q_OBJECT
public:
    // The kind is a parameter so that a derived list, such as the one for an archive detail's
    // pictures, can pass its own.
    explicit TSelectArchiveMasterPictureForm(QWidget* owner = nullptr,
                                            const records::AttachmentListKind& kind = records::attachmentLists::ArchivePictures());

protected:
    std::unique_ptr<TAttachmentEditForm> NewEditor(bool adding) override;
};
