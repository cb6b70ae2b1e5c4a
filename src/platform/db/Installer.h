// The installer of a fresh data folder: creates the folders and the database from the
// schema compiled into the program, copies the shipped report templates and registers
// the main alias. It never touches an existing database.
#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Installer {
public:
    // What an install did, for the installer's report.
    struct Result {
        QString dataFolder;
        QString databaseFile;
        QString dataFileFolder;
        QStringList templatesCopied;   // template ids copied into the data folder
        QStringList templatesKept;     // ids whose file was already there and was left alone
    };

    // Creates dataFolder (and its parents), DataFile beside it, the database and the shipped
    // templates, then points MainAlias at dataFolder. Raises db::Error (OpenFailed) when
    // the folder already holds a database or a step fails; a failed install leaves no
    // database file and no alias change behind.
    static Result install(const QString& dataFolder);

    // <generic data location>/zwschool/data.
    static QString defaultDataFolder();

    // The schema: every CREATE TABLE, CREATE INDEX and installed row, in running order.
    static QString schemaSql();
    // The CREATE TABLE statement of one installed table followed by its CREATE INDEX
    // statements (name compared without regard to case); empty for an unknown table.
    static QString tableSql(const QString& table);
    // Ids of the report templates shipped with the program.
    static QStringList templateIds();
};

} // namespace db
