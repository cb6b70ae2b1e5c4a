// TEditArchivePictureForm, "档案图片保存窗口": one picture of an archive or archive detail.
#pragma once

#include "records/attachments/AttachmentEditForm.h"

class TEditArchivePictureForm : public TAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditArchivePictureForm(QWidget* owner = nullptr,
                                     const AttachmentKind& kind = attachments::ArchivePictures())
        : TAttachmentEditForm(kind, owner)
    {
        setObjectName(QStringLiteral("EditArchivePictureForm"));
    }
};
