// An empty database file in a temporary folder, under an alias of its own, opened: for tests
// of the engine that make their own small tables.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/Aliases.h"
#include "platform/db/Database.h"

namespace test {

class ScratchDatabase {
public:
    explicit ScratchDatabase(const QString& databaseName = db::MainDatabaseName);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    db::Database& database() { return *database_; }
    // A path inside the temporary folder.
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    QString folder() const { return dir_.path(); }

    static inline const QString AliasName = QStringLiteral("TestLink");

private:
    QTemporaryDir dir_;
    QString previousAliasFile_;
    std::unique_ptr<db::Database> database_;
};

} // namespace test
