/*
 * Maps alias names to data folders through an INI file, with one group per alias and the folder
 * under its PATH key. Each operation opens its own QSettings on the path that file() gives at that
 * moment, so a new setFile path counts from the next call. Folders lose trailing separators on
 * writing and on reading.
 */
#include "Aliases.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace db {

namespace {
QString& overrideFile()
{
    static QString file;
    return file;
}

QString stripSeparator(QString folder)
{
    // The size test keeps the root: "/" stays, while "/data/" becomes "/data".
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}
} // namespace

QString Aliases::file()
{
    if (!overrideFile().isEmpty())
        return overrideFile();
    // An empty variable counts as unset.
    if (const QByteArray env = qgetenv("ZWSCHOOL_ALIASES"); !env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/zwschool/aliases.ini");
}

void Aliases::setFile(const QString& path) { overrideFile() = path; }

bool Aliases::exists(const QString& alias) { return !path(alias).isEmpty(); }

QString Aliases::path(const QString& alias)
{
    QSettings ini(file(), QSettings::IniFormat);
    return stripSeparator(ini.value(alias + QStringLiteral("/PATH")).toString());
}

void Aliases::add(const QString& alias, const QString& folder)
{
    QDir().mkpath(QFileInfo(file()).absolutePath());
    QSettings ini(file(), QSettings::IniFormat);
    ini.setValue(alias + QStringLiteral("/PATH"), stripSeparator(QDir::cleanPath(folder)));
    ini.sync();
}

void Aliases::remove(const QString& alias)
{
    QSettings ini(file(), QSettings::IniFormat);
    ini.remove(alias);
    ini.sync();
}

} // namespace db
