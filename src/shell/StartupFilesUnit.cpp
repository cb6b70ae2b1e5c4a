// Stray table files.
#include "shell/StartupFilesUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

int DeleteStrayTableFiles(const QString& programDir, const QString& dataDir)
{
    if (programDir.isEmpty())
        return 0;
    const QString program = QFileInfo(programDir).canonicalFilePath();
    const QString data = QFileInfo(dataDir).canonicalFilePath();
    if (program.isEmpty() || program == data)
        return 0;
    int deleted = 0;
    // Files directly in the program folder only: the data folder is a sub-folder and never listed.
    for (const QFileInfo& file : QDir(program).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QString name = file.fileName();
        const bool tableFile = name.endsWith(QStringLiteral(".DB")) || name.endsWith(QStringLiteral(".MB"));
        if (tableFile && name != QStringLiteral("SYS_BACK_TABLE.DB") && QFile::remove(file.absoluteFilePath()))
            ++deleted;
    }
    return deleted;
}
