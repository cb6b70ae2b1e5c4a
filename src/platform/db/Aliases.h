// Database aliases: an alias names a data folder. They are kept in one INI file in the
// user's configuration folder, shared by the installer and the program.
#pragma once

#include <QString>

namespace db {

class Aliases {
public:
    // The INI file that holds the aliases (a test may point it elsewhere).
    static QString file();
    static void setFile(const QString& path);

    static bool exists(const QString& alias);
    // The alias's folder without a trailing separator; empty when the alias is unknown.
    static QString path(const QString& alias);
    static void add(const QString& alias, const QString& folder);
    static void remove(const QString& alias);
};

// The names the whole program uses.
inline const QString MainAlias = QStringLiteral("ZWSchoolLink");
inline const QString MainDatabaseName = QStringLiteral("ZWSchoolDataBase");
// The SQLite file inside the alias folder.
inline const QString DatabaseFileName = QStringLiteral("zwschool.db");

} // namespace db
