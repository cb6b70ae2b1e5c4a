// TZWPackTable: gives the space of deleted rows back, for every table of a database. The
// tables live in one SQLite file, so packing them is one VACUUM of that file under an
// exclusive lock; it fails when any other connection has the database open.
#pragma once

#include <QObject>
#include <QString>

namespace db {
class Database;
}

class TZWPackTable : public QObject {
public:
    explicit TZWPackTable(QObject* owner = nullptr);

    db::Database* DataBase = nullptr;

    // Packs every table of DataBase (a table named SYS_BACK_TABLE, with or without ".DB", is
    // not one of them). Every data set of the database is closed first; the database is left
    // open again in the shared mode, whatever the outcome. Raises db::Error when another
    // connection holds the database or the pack fails.
    void Pack();
    // True for the tables Pack leaves alone.
    static bool IsSkipped(const QString& tableName);
};
