/*
 * Forces a single path or a whole tree to disk with fsync and reports whether every step
 * succeeded.
 */
#include "DiskSync.h"

#include <QDirIterator>
#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace backup {

bool syncPath(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool syncTree(const QString& path)
{
    bool synced = true;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        // Links are skipped because open would follow them, perhaps out of the tree. syncPath
        // stands first in the && so that an earlier failure does not stop the remaining entries
        // from being flushed.
        if (!it.fileInfo().isSymLink())
            synced = syncPath(entry) && synced;
    }
    return syncPath(path) && synced;
}

} // namespace backup
