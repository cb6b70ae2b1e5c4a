// Flushing files and folders to the disk, so that what a backup or restore renames into place
// is there after a crash or power cut, not only in the page cache.
#pragma once

#include <QString>

namespace backup {

// fsync of a file or a folder (a folder's entries: the renames and links made in it).
bool syncPath(const QString& path);
// Every file and folder under path, and path itself.
bool syncTree(const QString& path);

} // namespace backup
