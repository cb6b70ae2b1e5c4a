// zwschool-install: creates a fresh data folder with its database and registers the
// program's alias. Usage: zwschool-install [--if-missing] [folder]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include "platform/db/Aliases.h"
#include "platform/db/Error.h"
#include "platform/db/Installer.h"

namespace {

// Works through the command line in steps that change as little as possible: it leaves an existing
// alias alone, or points a lost alias at a database found in the folder, or refuses to move a live
// alias, and only then runs the installer. The first two need --if-missing. Exit code 0 means done
// or nothing to do, 1 a refusal or a failed installation, 2 wrong usage. Paths are turned into
// native separators for messages only; the file checks use them as they are.
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// With --if-missing an existing alias is left as it is, whatever its folder holds: the
// program itself reports a missing or broken database.
int reportExistingAlias(QTextStream& out)
{
    const QString folder = db::Aliases::path(db::MainAlias);
    out << "Alias " << db::MainAlias << " already points at " << shown(folder) << "; nothing installed.\n";
    if (!QFileInfo::exists(folder + QLatin1Char('/') + db::DatabaseFileName))
        out << "Note: that folder holds no " << db::DatabaseFileName << ".\n";
    // The result is 0 with or without the note, so the exit code alone does not tell a caller that
    // the database is missing.
    return 0;
}

void report(QTextStream& out, const db::Installer::Result& result)
{
    out << "Created the database " << shown(result.databaseFile) << "\n";
    out << "Attachment folder " << shown(result.dataFileFolder) << "\n";
    if (!result.templatesCopied.isEmpty())
        out << "Copied report templates: " << result.templatesCopied.join(QStringLiteral(", ")) << "\n";
    if (!result.templatesKept.isEmpty())
        out << "Kept existing report templates: " << result.templatesKept.join(QStringLiteral(", ")) << "\n";
    out << "Registered the alias " << db::MainAlias << " -> " << shown(result.dataFolder) << " in "
        << shown(db::Aliases::file()) << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zwschool-install"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates the data folder and database of ZW school records."));
    parser.addHelpOption();
    const QCommandLineOption ifMissing(QStringLiteral("if-missing"),
                                       QStringLiteral("Do nothing when the alias %1 already exists.").arg(db::MainAlias));
    parser.addOption(ifMissing);
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("Data folder (default %1).").arg(shown(db::Installer::defaultDataFolder())),
                                 QStringLiteral("[folder]"));
    // On --help or an unknown option, process() ends the program itself, so the code below sees
    // only valid options.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1) {
        err << "Give at most one data folder.\n";
        return 2;
    }
    // This comes before the folder argument is used: when the alias exists, a folder given on the
    // command line has no effect.
    if (parser.isSet(ifMissing) && db::Aliases::exists(db::MainAlias))
        return reportExistingAlias(out);
    const QString folder = folders.isEmpty() ? db::Installer::defaultDataFolder() : folders.first();
    // With --if-missing, this point is reached only when the alias does not exist.
    if (parser.isSet(ifMissing) && QFileInfo::exists(folder + QLatin1Char('/') + db::DatabaseFileName)) {
        // The alias was lost but the data is there: point the alias at it again, touch nothing else.
        db::Aliases::add(db::MainAlias, folder);
        out << "Registered the alias " << db::MainAlias << " -> " << shown(folder) << " for the existing database.\n";
        return 0;
    }
    // Never turn the program away from a database it already uses.
    if (const QString current = db::Aliases::path(db::MainAlias);
        !current.isEmpty() && QDir(current) != QDir(folder) && QFileInfo::exists(current + QLatin1Char('/') + db::DatabaseFileName)) {
        // An alias whose folder has lost its database file does not block the installation, nor
        // does one that already names the target folder.
        err << "The alias " << db::MainAlias << " already points at the database in " << shown(current)
            << "; nothing installed. To install elsewhere, remove the alias from " << shown(db::Aliases::file())
            << " first.\n";
        return 1;
    }
    try {
        // The installer runs before report() prints anything, so a failed installation writes only
        // its error message.
        report(out, db::Installer::install(folder));
    } catch (const db::Error& e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
