// The plain template made from a print field list: the title over the whole width, a line
// "caption | {field}" for every field usable in the master band only, then the captions of the
// detail fields, one detail line of those fields and the page numbers. The templates the
// installer ships are made by it when the program is built.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include "printing/PrintFields.h"

namespace printing {

// The template stream; the fields taken are the entries with a caption. A master field named in
// lineHeights gets a line of that height (in pixels), room for a picture. Raises
// std::invalid_argument when there is none.
QByteArray MakeListTemplate(const QString& title, const TPrintFieldsArray& fields,
                            const QMap<QString, int>& lineHeights = {});

} // namespace printing
