// An empty database in a temporary folder under the program's alias, opened: the starting
// point of the engine benchmarks.
#pragma once

#include <QFile>
#include <algorithm>
#include <QTemporaryDir>

#include "platform/db/Aliases.h"
#include "platform/db/Database.h"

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

// The fastest of several runs of the measure: a short run on a shared machine is mostly noise
// otherwise.
template <typename Measure>
double BestOf(int runs, Measure measure)
{
    double best = measure();
    for (int i = 1; i < runs; ++i)
        best = std::min(best, measure());
    return best;
}

} // namespace bench
