/*
 * Installs into a fresh data folder in an order that lets a failed step be undone. install()
 * resolves the paths, refuses a folder that already has a database, makes the folders, builds the
 * database under a temporary name, copies the templates, renames the database into place and
 * registers the alias last. Schema and templates come from resources compiled into the program.
 * Errors travel as exceptions raised by fail(), and the handlers on the way remove the unfinished
 * database before passing them on.
 */
#include "Installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <sqlite3.h>

#include "Aliases.h"
#include "Error.h"
#include "GbkCodec.h"

// The schema's resources sit in a static library, which registers them only when asked.
static void registerSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace db {

namespace {

const QString SchemaFolder = QStringLiteral(":/schema");
const QString TemplateFolder = QStringLiteral(":/schema/templates");
const QString DataFileFolderName = QStringLiteral("DataFile");
// The database is built under this name and renamed into place once complete.
const QString PartialSuffix = QStringLiteral(".installing");

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Every failure here carries the code OpenFailed; sql and native are filled only when SQLite
// reported the error.
[[noreturn]] void fail(const QString& message, const QString& sql = {}, int native = 0)
{
    throw Error(OpenFailed, message, sql, native);
}

QString readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot read the installed schema: %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

// Reading ":/schema" depends on this having run first: the static initializer registers the
// resources once, at the first call. readResource and copyTemplates rely on their callers having
// listed a folder through here.
QDir resourceFolder(const QString& path)
{
    static const bool registered = (registerSchemaResources(), true);
    Q_UNUSED(registered);
    return QDir(path);
}

// The schema's statements in running order; comment lines before a statement are dropped.
QStringList statements(const QString& sql)
{
    // Lines are gathered until sqlite3_complete sees a closing semicolon, so one inside a quoted
    // string or a trigger body does not split the statement. Two statements on one line stay one
    // entry, which sqlite3_exec still runs in full.
    QStringList result;
    QString current;
    for (const QString& line : sql.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (current.isEmpty() && (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--"))))
            continue;
        current += line + QLatin1Char('\n');
        if (sqlite3_complete(current.toUtf8().constData())) {
            result << current.trimmed();
            current.clear();
        }
    }
    // A last statement without a semicolon is kept too.
    if (!current.trimmed().isEmpty())
        result << current.trimmed();
    return result;
}

// Builds the database file from the schema in one transaction; removes it on failure.
void createDatabase(const QString& file)
{
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto run = [&](const QString& sql) {
        if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(QStringLiteral("Cannot create the database %1: %2").arg(shown(file), QString::fromUtf8(sqlite3_errmsg(handle))),
                 sql, sqlite3_extended_errcode(handle));
    };
    try {
        // Thrown inside the try so that the handler closes the handle, which SQLite usually
        // allocates even when opening fails.
        if (rc != SQLITE_OK)
            fail(QStringLiteral("Cannot create the database %1: %2").arg(shown(file), QString::fromUtf8(sqlite3_errstr(rc))), {}, rc);
        sqlite3_extended_result_codes(handle, 1);
        // Must precede the schema: SQLite rejects an index on a collation the connection does not
        // know.
        gbk::registerCollation(handle);
        // With a rollback journal the committed database is one single file, so renaming it later
        // moves everything.
        run(QStringLiteral("PRAGMA journal_mode=DELETE"));
        run(QStringLiteral("BEGIN"));
        for (const QString& statement : statements(Installer::schemaSql()))
            run(statement);
        run(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_close_v2(handle);
        QFile::remove(file);
        QFile::remove(file + QStringLiteral("-journal"));
        throw;
    }
    sqlite3_close_v2(handle);
}

// Copies the shipped templates that the folder does not hold yet: a template already
// there may be the school's own design.
void copyTemplates(const QString& folder, Installer::Result& result)
{
    for (const QString& id : Installer::templateIds()) {
        const QString target = folder + QLatin1Char('/') + id;
        if (QFileInfo::exists(target)) {
            result.templatesKept << id;
            continue;
        }
        if (!QFile::copy(TemplateFolder + QLatin1Char('/') + id, target))
            fail(QStringLiteral("Cannot copy the report template %1").arg(shown(target)));
        // Resource files come out read-only; the designer rewrites templates in place.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        result.templatesCopied << id;
    }
}

void makeFolder(const QString& folder, const QString& what)
{
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        fail(QStringLiteral("Cannot create the %1 %2").arg(what, shown(folder)));
}

} // namespace

Installer::Result Installer::install(const QString& dataFolder)
{
    if (dataFolder.trimmed().isEmpty())
        fail(QStringLiteral("No data folder given"));
    Result result;
    // Cleaning drops a trailing slash, which the parent lookup below depends on: "/srv/zw/data/"
    // becomes "/srv/zw/data", and the attachment folder becomes "/srv/zw/DataFile" instead of
    // landing inside the data folder.
    result.dataFolder = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    result.databaseFile = result.dataFolder + QLatin1Char('/') + DatabaseFileName;
    result.dataFileFolder = QFileInfo(result.dataFolder).absolutePath() + QLatin1Char('/') + DataFileFolderName;
    const QString& file = result.databaseFile;
    // exists() follows links and is false for a dangling one, hence the separate link test.
    if (QFileInfo::exists(file) || QFileInfo(file).isSymLink())
        fail(QStringLiteral("A database already exists: %1").arg(shown(file)));

    makeFolder(result.dataFolder, QStringLiteral("data folder"));
    makeFolder(result.dataFileFolder, QStringLiteral("attachment folder"));
    const QString partial = file + PartialSuffix;
    QFile::remove(partial);   // left over from an interrupted install
    // Stands outside the try because createDatabase removes its own file when it fails.
    createDatabase(partial);
    try {
        // Templates copied before a later failure stay in the folder; the next install lists them
        // as kept.
        copyTemplates(result.dataFolder, result);
        // Renaming never replaces a file, so a database made meanwhile is not overwritten.
        if (!QFile::rename(partial, file))
            fail(QStringLiteral("Cannot put the database in place: %1").arg(shown(file)));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }

    Aliases::add(MainAlias, result.dataFolder);
    // Success is judged by reading the alias back. On a mismatch the database goes too, since the
    // next install would otherwise refuse the folder.
    if (Aliases::path(MainAlias) != result.dataFolder) {
        QFile::remove(file);
        fail(QStringLiteral("Cannot register the alias %1 in %2").arg(MainAlias, shown(Aliases::file())));
    }
    return result;
}

QString Installer::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/zwschool/data");
}

QString Installer::schemaSql()
{
    const QDir folder = resourceFolder(SchemaFolder);
    QString sql;
    // Files are joined in name order, so one that needs another's tables must sort after it
    // ("10.sql" comes before "2.sql"). The added newline keeps a file's last line apart from the
    // next file's first.
    for (const QString& name : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        sql += readResource(folder.filePath(name)) + QLatin1Char('\n');
    return sql;
}

QString Installer::tableSql(const QString& table)
{
    // Captures the table, not the index: "CREATE INDEX ix ON Student(name)" gives "Student". The
    // anchor holds because statements() trims and drops leading comment lines.
    static const QRegularExpression target(QStringLiteral(R"(^CREATE\s+(?:TABLE|INDEX\s+\w+\s+ON)\s+(\w+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList parts;
    for (const QString& statement : statements(schemaSql())) {
        const QRegularExpressionMatch match = target.match(statement);
        if (match.hasMatch() && match.captured(1).compare(table, Qt::CaseInsensitive) == 0)
            parts << statement;
    }
    return parts.join(QLatin1Char('\n'));
}

QStringList Installer::templateIds()
{
    return resourceFolder(TemplateFolder).entryList(QDir::Files, QDir::Name);
}

} // namespace db
