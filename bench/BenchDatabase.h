// An empty database in a temporary folder under the program's alias, opened: the starting
// point of the engine benchmarks.
#pragma once

#include <QFile>
#include <QTemporaryDir>

#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Installer.h"

namespace bench {

struct BenchDatabase {
    explicit BenchDatabase(const QString& databaseName = db::MainDatabaseName)
    {
        db::Aliases::setFile(dir.filePath("aliases.ini"));
        db::Aliases::add(db::MainAlias, dir.path());
        QFile(dir.filePath(db::DatabaseFileName)).open(QIODevice::WriteOnly); // an empty file is an empty database
        database = std::make_unique<db::Database>(databaseName, db::MainAlias);
        database->open();
    }
    QTemporaryDir dir;
    std::unique_ptr<db::Database> database;
};

// A freshly installed data folder (every table of the program) in a temporary folder, its
// main database open: the starting point of the window benchmarks.
struct InstalledBenchDatabase {
    InstalledBenchDatabase()
    {
        db::Aliases::setFile(dir.filePath("aliases.ini"));
        db::Installer::install(dir.filePath("prog/data"));
        db::Aliases::add(db::MainAlias, dir.filePath("prog/data"));
        database = std::make_unique<db::Database>(db::MainDatabaseName, db::MainAlias);
        database->open();
    }
    QTemporaryDir dir;
    std::unique_ptr<db::Database> database;
};

} // namespace bench
