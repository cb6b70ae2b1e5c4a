// What a folder holds, to compare before and after: every file under it by relative path with
// its bytes and modification time.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <ostream>

#include "support/TestFiles.h"

namespace test {

struct FileState {
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState&) const = default;
};

using FolderSnapshot = QMap<QString, FileState>;

FolderSnapshot snapshot(const QString& folder);
// The bytes alone, for copies that do not keep the files' times.
QMap<QString, QByteArray> contents(const FolderSnapshot& files);
// Bytes that zlib cannot shrink, the same for the same seed.
QByteArray noise(int size, unsigned seed = 1);
// Text-like bytes that compress well.
QByteArray text(int size);

} // namespace test

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
