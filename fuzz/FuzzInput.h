// The readers take file names, so each fuzz input is written to a file of this process
// in memory-backed /dev/shm before it is read.
#pragma once

#include <QFile>
#include <QString>

#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace fuzz {

inline QString inputFile(const uint8_t* data, size_t size, const char* suffix)
{
    static const QString name = QStringLiteral("/dev/shm/zw-fuzz-%1%2").arg(getpid()).arg(QLatin1String(suffix));
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    return name;
}

} // namespace fuzz
