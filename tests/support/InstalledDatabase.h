// A freshly installed data folder in a temporary directory with the main database open on
// it: the starting point of every test that needs the program's tables.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "platform/db/Database.h"
#include "support/TestFiles.h"

namespace test {

// Points the aliases at an INI file of its own, installs <tmp>/prog/data through the
// installer and opens db::MainDatabaseName on db::MainAlias. The destructor closes the
// database, restores the alias file and removes everything.
class InstalledDatabase {
public:
    InstalledDatabase();
    ~InstalledDatabase();
    InstalledDatabase(const InstalledDatabase&) = delete;
    InstalledDatabase& operator=(const InstalledDatabase&) = delete;

    db::Database& database() { return *database_; }
    QString dataFolder() const;      // <tmp>/prog/data, the alias's folder
    QString programFolder() const;   // <tmp>/prog, the data folder's parent
    QString dataFileFolder() const;  // <tmp>/prog/DataFile, the attachment store
    // A path inside the temporary directory, outside the program folder (for test files).
    QString scratchPath(const QString& name) const;
    // Writes bytes to scratchPath(name) and gives that path back.
    QString writeScratch(const QString& name, const QByteArray& bytes) const;
    // Keeps a copy of the program folder as it is now (database and stored files); restore()
    // puts that copy back, so one test can run two ways from the same start. No window may
    // hold the database open meanwhile: both close and reopen it.
    void keep();
    void restore();
    // The files under the program folder, by relative path and sorted; the database's own
    // journal files left out.
    QStringList fileListing() const;

private:
    QTemporaryDir dir_;
    QString previousAliasFile_;
    std::unique_ptr<db::Database> database_;
};

// Every row of the statement as its column texts joined by "|" (NULL as nullText).
QStringList rowTexts(db::Database& database, const QString& sql, const QString& nullText = {});

// Fixture base for tests on an installed database.
class InstalledDatabaseTest : public ::testing::Test {
protected:
    db::Database& database() { return installed.database(); }
    InstalledDatabase installed;
};

} // namespace test
