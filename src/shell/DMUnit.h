// TDM: the data module holding the main database's connection. Its creation checks that the
// alias exists and that its folder holds the database; without them start-up ends after the
// installer advice.
#pragma once

#include <QString>
#include <memory>

namespace db {
class Database;
}

class TDM {
public:
    TDM();
    ~TDM();

    std::unique_ptr<db::Database> MainDatabase;

    // False (after showing AliasAdvice and setting StartupFailed) when the alias or its
    // database is missing.
    bool DataModuleCreate();

    static const QString AliasAdvice;
};
