/*
 * Gives each test its own installed program folder with an open database, without paying for an
 * installation each time. The first use in a process installs into a shared template folder; each
 * fixture then copies that template into its own temporary directory, points the alias file there
 * and opens the database. The alias file is process-wide state, so the previous one is remembered
 * and put back on destruction and on failure. keep() and restore() copy the same tree aside and
 * back, with the database closed meanwhile.
 */
#include "InstalledDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <stdexcept>

#include "platform/db/Aliases.h"
#include "platform/db/Installer.h"
#include "platform/db/Statement.h"

namespace test {

namespace {

const QString ProgramFolderName = QStringLiteral("prog");

// Installing costs tens of milliseconds (the schema and its commit); copying its result
// costs one. So the installer runs once per process and every fixture copies its output.
QString installedProgramFolder()
{
    // Static, so the template outlives the fixtures and is removed at process exit. If the
    // initialiser below throws, the next call tries it again.
    static QTemporaryDir dir;
    static const QString folder = [] {
        if (!dir.isValid())
            throw std::runtime_error("cannot create a temporary directory");
        // The installer runs with an alias file inside the template directory, and the previous
        // one is put back whether it succeeds or throws.
        const QString aliases = db::Aliases::file();
        db::Aliases::setFile(dir.filePath(QStringLiteral("aliases.ini")));
        try {
            db::Installer::install(dir.filePath(ProgramFolderName + QStringLiteral("/data")));
        } catch (...) {
            db::Aliases::setFile(aliases);
            throw;
        }
        db::Aliases::setFile(aliases);
        return dir.filePath(ProgramFolderName);
    }();
    return folder;
}

// Copies into a target that must not hold the same files yet: QFile::copy does not overwrite and
// returns false, which throws here. Folders are listed as entries too, so empty ones are copied.
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        const bool copied = it.fileInfo().isDir() ? QDir().mkpath(target) : QFile::copy(source, target);
        if (!copied)
            throw std::runtime_error(("cannot copy the installed folder to " + target).toStdString());
    }
}

} // namespace

InstalledDatabase::InstalledDatabase()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary directory");
    copyTree(installedProgramFolder(), programFolder());
    previousAliasFile_ = db::Aliases::file();
    db::Aliases::setFile(dir_.filePath(QStringLiteral("aliases.ini")));
    // A constructor that throws gets no destructor call, so the alias file has to be put back
    // here, after the database is released.
    try {
        db::Aliases::add(db::MainAlias, dataFolder());
        database_ = std::make_unique<db::Database>(db::MainDatabaseName, db::MainAlias);
        database_->open();
    } catch (...) {
        database_.reset();
        db::Aliases::setFile(previousAliasFile_);
        throw;
    }
}

InstalledDatabase::~InstalledDatabase()
{
    database_.reset();
    db::Aliases::setFile(previousAliasFile_);
}

QString InstalledDatabase::programFolder() const { return dir_.filePath(ProgramFolderName); }
QString InstalledDatabase::dataFolder() const { return programFolder() + QStringLiteral("/data"); }
QString InstalledDatabase::dataFileFolder() const { return programFolder() + QStringLiteral("/DataFile"); }
QString InstalledDatabase::scratchPath(const QString& name) const { return dir_.filePath(name); }

QString InstalledDatabase::writeScratch(const QString& name, const QByteArray& bytes) const
{
    const QString path = scratchPath(name);
    writeFile(path, bytes);
    return path;
}

void InstalledDatabase::keep()
{
    // An earlier copy is removed first, since copyTree() would fail on its files.
    const QString kept = scratchPath(QStringLiteral("kept"));
    QDir(kept).removeRecursively();
    database_->close();
    copyTree(programFolder(), kept);
    database_->open();
}

// Needs an earlier keep(); without one the program folder would end up empty. The copy stays, so
// it can be restored repeatedly, and the same Database object is reopened, so references to it
// remain valid.
void InstalledDatabase::restore()
{
    database_->close();
    QDir(programFolder()).removeRecursively();
    copyTree(scratchPath(QStringLiteral("kept")), programFolder());
    database_->open();
}

QStringList InstalledDatabase::fileListing() const
{
    QStringList files;
    const QString root = programFolder() + QLatin1Char('/');
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next().mid(root.size());
        if (!path.endsWith(QStringLiteral("-journal")) && !path.endsWith(QStringLiteral("-wal"))
            && !path.endsWith(QStringLiteral("-shm")))
            files << path;
    }
    files.sort();
    return files;
}

// With "-" as nullText, a row of 1 and NULL gives "1|-". By default NULL and an empty text look
// the same.
QStringList rowTexts(db::Database& database, const QString& sql, const QString& nullText)
{
    db::Statement statement(database, sql);
    QStringList result;
    while (statement.step()) {
        QStringList columns;
        for (int c = 0; c < statement.columnCount(); ++c)
            columns << (statement.isNull(c) ? nullText : statement.text(c));
        result << columns.join(u'|');
    }
    return result;
}

} // namespace test
