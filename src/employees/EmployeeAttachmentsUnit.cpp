// The employees' document and picture lists.
#include "EmployeeAttachmentsUnit.h"

#include "employees/EmployeeKinds.h"

using namespace Qt::StringLiterals;

TEditEmployeeFileForm::TEditEmployeeFileForm(QWidget* owner)
    : TAttachmentEditForm(*employees::EmployeeDocuments().Kind, owner)
{
    setObjectName(u"EditEmployeeFileForm"_s);
}

TEditEmployeePictureForm::TEditEmployeePictureForm(QWidget* owner)
    : TAttachmentEditForm(*employees::EmployeePictures().Kind, owner)
{
    setObjectName(u"EditEmployeePictureForm"_s);
}

TSelectEmployeeFileForm::TSelectEmployeeFileForm(QWidget* owner)
    : AttachmentListForm(employees::EmployeeDocuments(), owner)
{
}

std::unique_ptr<TZWBasePopEditShowForm> TSelectEmployeeFileForm::NewEditor(bool adding)
{
    return NewAttachmentEditor<TEditEmployeeFileForm>(adding);
}

TSelectEmployeePictureForm::TSelectEmployeePictureForm(QWidget* owner)
    : AttachmentListForm(employees::EmployeePictures(), owner)
{
}

std::unique_ptr<TZWBasePopEditShowForm> TSelectEmployeePictureForm::NewEditor(bool adding)
{
    return NewAttachmentEditor<TEditEmployeePictureForm>(adding);
}
