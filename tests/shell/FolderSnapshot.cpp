/*
 * Reads a folder tree into a map keyed by relative path, so two readings compare with ==, and
 * makes repeatable test bytes from seeded std::mt19937 sequences, which the C++ standard fixes.
 */
#include "FolderSnapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <random>

namespace test {

FolderSnapshot snapshot(const QString& folder)
{
    FolderSnapshot result;
    // Hidden and system entries are included, so a stray dot file counts as a difference too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        result.insert(base.relativeFilePath(path), {fileBytes(path), QFileInfo(path).lastModified()});
    }
    return result;
}

QMap<QString, QByteArray> contents(const FolderSnapshot& files)
{
    QMap<QString, QByteArray> result;
    for (auto it = files.begin(); it != files.end(); ++it)
        result.insert(it.key(), it->bytes);
    return result;
}

QByteArray noise(int size, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random() & 0xFF);
    return bytes;
}

QByteArray text(int size)
{
    static const QByteArray words[] = {"student ", "archive ", "2024-05-01 ", "class 3 ", "学生 ", "档案\r\n"};
    QByteArray bytes;
    bytes.reserve(size);
    std::mt19937 random(7);
    while (bytes.size() < size)
        bytes += words[random() % std::size(words)];
    // The last word can overshoot; the cut gives exactly size bytes and may split a multi-byte
    // character.
    bytes.truncate(size);
    return bytes;
}

} // namespace test
