/*
 * Packs a database in one exclusive session, run only if it has a table that is not skipped.
 */
#include "ZWPackTableUnit.h"

#include <QStringList>
#include <algorithm>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/TableUtility.h"
#include "shell/ReopenDatabaseUnit.h"

TZWPackTable::TZWPackTable(QObject* owner) : QObject(owner) {}

bool TZWPackTable::IsSkipped(const QString& tableName)
{
    // Upper-casing makes the match blind to case: "sys_back_table.db" is skipped too.
    const QString name = tableName.toUpper();
    return name == QStringLiteral("SYS_BACK_TABLE") || name == QStringLiteral("SYS_BACK_TABLE.DB");
}

void TZWPackTable::Pack()
{
    if (!DataBase)
        throw db::Error(db::OpenFailed, QStringLiteral("No database to pack"));
    db::Database& database = *DataBase;
    // Declared ahead of the exclusive open, so it is destroyed after either close below.
    const TReopenDatabase reopen(database.databaseName());
    database.closeDataSets();
    // The exclusive open is what makes packing fail while another program holds the tables.
    database.openExclusive();
    try {
        const QStringList names = database.tableNames();
        // One pack covers the whole file, so skipped names only decide whether it runs: an empty
        // list or SYS_BACK_TABLE alone means no pack.
        if (std::any_of(names.begin(), names.end(), [](const QString& name) { return !IsSkipped(name); }))
            db::packDatabase(database);
    } catch (...) {
        database.close();
        throw;
    }
    database.close();
}
