// The employees' document and picture lists.
#include "EmployeeAttachmentsUnit.h"

#include "employees/EmployeeKinds.h"

using namespace Qt::StringLiterals;

// Binds the general attachment list and editor to the employee kinds: each list passes its kind to
// the base class and overrides NewEditor to supply the matching editor.
TEditEmployeeFileForm::TEditEmployeeFileForm(QWidget* owner, const AttachmentKind& kind)
    : TAttachmentEditForm(kind, owner)
{
    setObjectName(u"EditEmployeeFileForm"_s);
}

TEditEmployeePictureForm::TEditEmployeePictureForm(QWidget* owner, const AttachmentKind& kind)
    : TAttachmentEditForm(kind, owner)
{
    setObjectName(u"EditEmployeePictureForm"_s);
}

TSelectEmployeeFileForm::TSelectEmployeeFileForm(QWidget* owner)
    : AttachmentListForm(employees::EmployeeDocuments(), owner)
{
}

// The editor gets the same kind the list was built with, so both work on the same sort of
// attachment.
std::unique_ptr<TAttachmentEditForm> TSelectEmployeeFileForm::NewEditor(bool adding)
{
    return NewAttachmentEditor<TEditEmployeeFileForm>(adding, *employees::EmployeeDocuments().Kind);
}

TSelectEmployeePictureForm::TSelectEmployeePictureForm(QWidget* owner)
    : AttachmentListForm(employees::EmployeePictures(), owner)
{
}

std::unique_ptr<TAttachmentEditForm> TSelectEmployeePictureForm::NewEditor(bool adding)
{
    return NewAttachmentEditor<TEditEmployeePictureForm>(adding, *employees::EmployeePictures().Kind);
}
