// Hands a written workbook to the desktop's spreadsheet program.
#pragma once

#include <QString>

#include <functional>

namespace excel {

// Opens the file with the program the desktop associates with it; false when none could.
bool openInSpreadsheet(const QString& fileName);

// Replaces the desktop call, for tests; an empty function restores it.
void setSpreadsheetOpener(std::function<bool(const QString&)> opener);

} // namespace excel
