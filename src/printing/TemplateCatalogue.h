// What the print window, the designer and its catalogue dialog share about the template
// catalogue: how its rows are written (always by print key and template id: titles are
// not unique), where a template's body is found, and the binding lines handed to the run time.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class TReportRunTime;
class TZWQuery;

namespace printing {

// Cached updates for a query over SYS_PRINT_NAME_TABLE: insert, update and delete texts.
void setUpCatalogueWrites(TZWQuery& query);

// The body's file in the folder; after the warning nothing when it is missing.
std::optional<QString> templateFile(const QString& folder, const QString& id);
// The body's blob in the template table; after the warning nothing when there is no row.
std::optional<QByteArray> templateBlob(const QString& databaseName, const QString& table, const QString& id);

// "SetDataSet(<binding>);" for the master and then the detail binding that are set.
void setBindingLines(TReportRunTime& runTime, const QString& master, const QString& detail);

} // namespace printing
