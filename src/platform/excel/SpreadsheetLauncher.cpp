// The desktop call behind openInSpreadsheet, replaceable for tests.
#include "SpreadsheetLauncher.h"

#include <QDesktopServices>
#include <QUrl>

namespace excel {

namespace {

// Holds the replacement opener in a function-local static, which both functions below share. While
// it is empty, files go to the desktop; once set, it decides the result of openInSpreadsheet.
std::function<bool(const QString&)>& opener()
{
    static std::function<bool(const QString&)> current;
    return current;
}

} // namespace

bool openInSpreadsheet(const QString& fileName)
{
    if (opener())
        return opener()(fileName);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

void setSpreadsheetOpener(std::function<bool(const QString&)> replacement)
{
    opener() = std::move(replacement);
}

} // namespace excel
