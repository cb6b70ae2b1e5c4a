// The plain list template made from a print field list: the title over the whole width, the
// captions of the detail fields, one detail line of those fields and the page numbers. The
// templates the installer ships are made by it when the program is built.
#pragma once

#include <QByteArray>
#include <QString>

#include "printing/PrintFields.h"

namespace printing {

// The template stream; the fields are the entries usable as detail fields that have a
// caption. Raises std::invalid_argument when there is none.
QByteArray MakeListTemplate(const QString& title, const TPrintFieldsArray& fields);

} // namespace printing
