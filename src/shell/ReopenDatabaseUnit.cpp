#include "ReopenDatabaseUnit.h"

#include "platform/db/Database.h"

TReopenDatabase::TReopenDatabase(QString databaseName) : databaseName_(std::move(databaseName)) {}

TReopenDatabase::~TReopenDatabase()
{
    try {
        if (db::Database* database = db::Database::find(databaseName_); database && !database->isOpen())
            database->open();
    } catch (const std::exception&) {
        // A database that cannot be opened says so when it is next used.
    }
}
