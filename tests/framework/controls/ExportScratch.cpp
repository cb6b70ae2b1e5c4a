// The scratch folder and recording opener of the export tests.
#include "ExportScratch.h"

#include "framework/data/ZWStateUnit.h"
#include "platform/excel/SpreadsheetLauncher.h"

ExportScratch::ExportScratch()
    : savedTempDir_(TempDir)
{
    TempDir = dir_.path() + QStringLiteral("/");
    excel::setSpreadsheetOpener([this](const QString& file) {
        opened.push_back(file);
        return opens;
    });
}

ExportScratch::~ExportScratch()
{
    excel::setSpreadsheetOpener({});
    TempDir = savedTempDir_;
}
