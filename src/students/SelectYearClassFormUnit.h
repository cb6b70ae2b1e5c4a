// TSelectYearClassForm: the class picker the students window lends to the student card; the
// same design as TSelectStudentsYearClassForm.
#pragma once

#include "students/SelectStudentsYearClassFormUnit.h"

class TSelectYearClassForm : public TSelectStudentsYearClassForm {
    Q_OBJECT
public:
    using TSelectStudentsYearClassForm::TSelectStudentsYearClassForm;
};
