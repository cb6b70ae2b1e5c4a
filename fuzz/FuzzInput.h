// The readers take file names, so each fuzz input is written to a file of this process
// in memory-backed /dev/shm before it is read, and removed when the run is over, whether
// the reader took the input or refused it. A process that died on a find leaves its file;
// the next process removes those of processes that are gone.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace fuzz {

class InputFile {
public:
    InputFile(const uint8_t* data, size_t size, const char* suffix)
        : name_(QStringLiteral("%1/%2%3%4").arg(Folder, Prefix).arg(getpid()).arg(QLatin1String(suffix)))
    {
        static const bool cleaned = (removeLeftovers(), true);
        (void)cleaned;
        QFile file(name_);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    ~InputFile() { QFile::remove(name_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const QString& name() const { return name_; }

private:
    static constexpr QLatin1StringView Folder{"/dev/shm"};
    static constexpr QLatin1StringView Prefix{"zw-fuzz-"};

    static void removeLeftovers()
    {
        QDir folder(Folder);
        for (const QString& name : folder.entryList({Prefix + QLatin1Char('*')}, QDir::Files)) {
            const pid_t pid = pid_t(name.mid(Prefix.size()).section(QLatin1Char('.'), 0, 0).toInt());
            if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
                folder.remove(name);
        }
    }

    QString name_;
};

} // namespace fuzz
