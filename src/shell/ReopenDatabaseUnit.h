// TReopenDatabase: a scope after which the database is open again, however the scope ends.
// Packing, repair, restore and the purge close the connection (or hold it exclusively and then
// let go of it); the windows opened afterwards find it open in the ordinary, shared mode.
#pragma once

#include <QString>

class TReopenDatabase {
public:
    explicit TReopenDatabase(QString databaseName);
    ~TReopenDatabase();
    TReopenDatabase(const TReopenDatabase&) = delete;
    TReopenDatabase& operator=(const TReopenDatabase&) = delete;

private:
    QString databaseName_;
};
