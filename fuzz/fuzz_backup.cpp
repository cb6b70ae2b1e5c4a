// Fuzz target for the backup archive reader: any bytes as an archive, restored into a folder
// of their own. The reader must refuse or restore without crashing, and must never write
// outside that folder. Seed it with the archives the tests write:
//   fuzz_backup <corpus> build/tests/shell/fixtures
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "shell/ZWbackupUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("input.arc"));
    const QString target = dir.filePath(QStringLiteral("target"));
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TZWBackupFile backup;
    backup.OnError = [](TZWBackupFile*, qint32, const QString&) {};
    backup.OnNeedDisk = [](TZWBackupFile*, quint16, bool& go) { go = false; };
    try {
        backup.Restore(archive, target + QLatin1Char('/'));
    } catch (const EZWBackupError&) {
    }
    // Only the archive and the target folder may be there.
    const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (entries != QStringList({QStringLiteral("input.arc"), QStringLiteral("target")}))
        std::abort();
    return 0;
}
