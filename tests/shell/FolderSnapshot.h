// What a folder holds, to compare before and after: every file under it by relative path with
// its bytes and modification time.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

namespace test {

struct FileState {
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState&) const = default;
};

using FolderSnapshot = QMap<QString, FileState>;

FolderSnapshot snapshot(const QString& folder);
// Writes a file (making its folder), optionally with a modification time.
void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = {});
QByteArray readFile(const QString& path);
// Bytes that zlib cannot shrink, the same for the same seed.
QByteArray noise(int size, unsigned seed = 1);
// Text-like bytes that compress well.
QByteArray text(int size);

} // namespace test
