// TSelectArchivesDetailFileForm, "<detail title>电子文档保存浏览窗口": the documents of an
// archive detail, on the archive's document list with the detail's kind.
#pragma once

#include "archives/SelectArchivesMasterFileFormUnit.h"

class TSelectArchivesDetailFileForm : public TSelectArchivesMasterFileForm {
    Q_OBJECT
public:
    explicit TSelectArchivesDetailFileForm(QWidget* owner = nullptr)
        : TSelectArchivesMasterFileForm(owner, records::attachmentLists::ArchiveDetailDocuments())
    {
    }
};
