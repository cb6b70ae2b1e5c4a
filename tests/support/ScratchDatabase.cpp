/*
 * Points the shared alias file setting at a temporary folder, creates an empty database file there
 * and opens it through an alias, then restores the earlier setting on destruction.
 */
#include "ScratchDatabase.h"

#include <QFile>
#include <stdexcept>

#include "platform/db/Aliases.h"

namespace test {

ScratchDatabase::ScratchDatabase(const QString& databaseName) : previousAliasFile_(db::Aliases::file())
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    db::Aliases::setFile(dir_.filePath(QStringLiteral("aliases.ini")));
    db::Aliases::add(AliasName, dir_.path());
    QFile file(dir_.filePath(db::DatabaseFileName));
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot create the database file");
    file.close();
    database_ = std::make_unique<db::Database>(databaseName, AliasName);
    database_->open();
}

ScratchDatabase::~ScratchDatabase()
{
    // The database goes first, while its alias file is still the one set.
    database_.reset();
    db::Aliases::setFile(previousAliasFile_);
}

} // namespace test
