// A small tmpfs mounted on a temporary folder, where this process may mount one (as root in a
// container); unmounted at the end. Tests that need a full or read-only file system use it and
// fall back (or skip) when it cannot be mounted.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <sys/mount.h>

namespace test {

class SmallDisk {
public:
    explicit SmallDisk(const QByteArray& options) : options_(options)
    {
        mounted_ = dir_.isValid() && ::mount("tmpfs", path().constData(), "tmpfs", 0, options_.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(path().constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    QString folder() const { return dir_.path(); }
    bool remountReadOnly()
    {
        return ::mount("tmpfs", path().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, options_.constData()) == 0;
    }

private:
    QByteArray path() const { return QFile::encodeName(dir_.path()); }
    QTemporaryDir dir_;
    QByteArray options_;
    bool mounted_ = false;
};

} // namespace test
