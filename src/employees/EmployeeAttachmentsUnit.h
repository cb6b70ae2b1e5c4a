// The documents and pictures of one employee: TSelectEmployeeFileForm
// "员工电子文档保存浏览窗口" and TSelectEmployeePictureForm "员工图片资料保存浏览窗口", each with
// its editor (TEditEmployeeFileForm, TEditEmployeePictureForm) on the list's own query.
#pragma once

#include "employees/EmployeeKinds.h"
#include "records/attachments/AttachmentEditForm.h"
#include "records/attachments/AttachmentListForm.h"

// Declares the employee's document and picture windows as thin layers over the shared attachment
// forms. A list creates its editor through the NewEditor override, and the employee kinds tell the
// shared code which attachments it handles.
class TEditEmployeeFileForm : public TAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditEmployeeFileForm(QWidget* owner = nullptr,
                                   const AttachmentKind& kind = *employees::EmployeeDocuments().Kind);
};

class TEditEmployeePictureForm : public TAttachmentEditForm {
    Q_OBJECT
public:
    // The default kind lets the editor be constructed with an owner alone; the reference must
    // outlive its use by the base class.
    explicit TEditEmployeePictureForm(QWidget* owner = nullptr,
                                      const AttachmentKind& kind = *employees::EmployeePictures().Kind);
};

class TSelectEmployeeFileForm : public records::AttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectEmployeeFileForm(QWidget* owner = nullptr);

protected:
    std::unique_ptr<TAttachmentEditForm> NewEditor(bool adding) override;
};

class TSelectEmployeePictureForm : public records::AttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectEmployeePictureForm(QWidget* owner = nullptr);

protected:
    // The caller owns the editor returned; adding tells a new attachment from an existing one.
    std::unique_ptr<TAttachmentEditForm> NewEditor(bool adding) override;
};
