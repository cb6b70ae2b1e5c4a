// TSelectArchivesMasterFileForm, "档案电子文档保存浏览窗口": the documents of an archive.
#pragma once

#include "records/attachments/AttachmentListForm.h"

// The base list form does the work, and only the editor differs; an opener may pass another kind,
// which then also reaches the editor.
class TSelectArchivesMasterFileForm : public records::AttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectArchivesMasterFileForm(QWidget* owner = nullptr,
                                          const records::AttachmentListKind& kind = records::attachmentLists::ArchiveDocuments());

protected:
    std::unique_ptr<TAttachmentEditForm> NewEditor(bool adding) override;
};
