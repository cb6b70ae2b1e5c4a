// While it lives, exports write into a temporary folder of their own and the workbooks
// they would hand to the spreadsheet program are recorded instead.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <vector>

class ExportScratch {
public:
    ExportScratch();
    ~ExportScratch();
    ExportScratch(const ExportScratch&) = delete;
    ExportScratch& operator=(const ExportScratch&) = delete;

    QString folder() const { return dir_.path(); }
    std::vector<QString> opened;  // the workbooks handed over, in order
    bool opens = true;            // false: the desktop has no program for them

private:
    QTemporaryDir dir_;
    QString savedTempDir_;
};
