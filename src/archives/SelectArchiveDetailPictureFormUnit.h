// TSelectArchiveDetailPictureForm, "<detail title>图片保存浏览窗口": the pictures of an archive
// detail, on the archive's picture list with the detail's kind.
#pragma once

#include "archives/SelectArchiveMasterPictureFormUnit.h"

class TSelectArchiveDetailPictureForm : public TSelectArchiveMasterPictureForm {
    Q_OBJECT
public:
    explicit TSelectArchiveDetailPictureForm(QWidget* owner = nullptr)
        : TSelectArchiveMasterPictureForm(owner, records::attachmentLists::ArchiveDetailPictures())
    {
    }
};
