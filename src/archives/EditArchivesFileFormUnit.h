// TEditArchivesFileForm, "档案电子文档保存窗口": one document of an archive or archive detail.
#pragma once

#include "records/attachments/AttachmentEditForm.h"

class TEditArchivesFileForm : public TAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditArchivesFileForm(QWidget* owner = nullptr, const AttachmentKind& kind = attachments::ArchiveDocuments())
        : TAttachmentEditForm(kind, owner)
    {
        setObjectName(QStringLiteral("EditArchivesFileForm"));
    }
};
