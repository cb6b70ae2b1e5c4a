// A small school on an installed data folder: two school years, a grade with two classes in
// the first and one class in the second, and four students; the user U1 logged on.
#pragma once

#include <QString>
#include <QStringList>

#include "ShellTestBase.h"

namespace test {

class StudentFixture : public ShellDatabaseTest {
protected:
    void SetUp() override;
    void exec(const QString& sql);
    QStringList rows(const QString& sql) { return rowTexts(database(), sql, QStringLiteral("NULL")); }
    QString count(const QString& table, const QString& where = {});
    // Writes a stored file of the attachment store.
    void storeFile(const QString& recordId);
    bool stored(const QString& recordId) const;
};

} // namespace test
