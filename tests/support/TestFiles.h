// Plain files for tests: writing one whole (its folder made) and reading one back.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace test {

// Writes the bytes as the whole file, making its folder, with that modification time when
// given; false, failing the test, when it cannot be written.
bool writeFile(const QString& path, const QByteArray& bytes = {}, const QDateTime& modified = {});

// A file's bytes, or "<none>" when it cannot be read (so a missing file compares unequal).
QByteArray fileBytes(const QString& path);

} // namespace test
