// The print field list handed to the report run time and the template designer: per field
// its name, the caption the user sees, the data-set name ("M" or "D") and whether it may be
// used as a master field and as a detail field.
#pragma once

#include <QString>
#include <vector>

struct TPrintFields {
    QString FieldName;
    QString Caption;
    QString DataSetName;
    bool MasterField = false;
    bool DetailField = false;
};

using TPrintFieldsArray = std::vector<TPrintFields>;
