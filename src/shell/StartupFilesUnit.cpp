// Stray table files, orphan attachment files and the program's own temporary copies.
#include "shell/StartupFilesUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

using namespace Qt::StringLiterals;

int DeleteStrayTableFiles(const QString& programDir, const QString& dataDir)
{
    if (programDir.isEmpty())
        return 0;
    const QString program = QFileInfo(programDir).canonicalFilePath();
    const QString data = QFileInfo(dataDir).canonicalFilePath();
    if (program.isEmpty() || program == data)
        return 0;
    int deleted = 0;
    // Files directly in the program folder only: the data folder is a sub-folder and never listed.
    for (const QFileInfo& file : QDir(program).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QString name = file.fileName();
        const bool tableFile = name.endsWith(QStringLiteral(".DB")) || name.endsWith(QStringLiteral(".MB"));
        if (tableFile && name != QStringLiteral("SYS_BACK_TABLE.DB") && QFile::remove(file.absoluteFilePath()))
            ++deleted;
    }
    return deleted;
}

namespace {

// Every key of the table's rows, which are the names of their files.
void addKeys(db::Database& database, const QString& table, const QString& key, QSet<QString>& names)
{
    db::Statement statement(database, u"SELECT "_s + key + u" FROM "_s + table);
    while (statement.step())
        names.insert(statement.text(0));
}

int removeOrphans(const QString& folder, const QSet<QString>& named, bool (*follows)(const QString&))
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    int removed = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QString name = file.fileName();
        const bool orphan = follows(name) && !named.contains(name);
        const bool staged = name.endsWith(u".new"_s) && follows(name.chopped(4));
        if ((orphan || staged) && QFile::remove(file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

} // namespace

int RemoveOrphanAttachmentFiles(db::Database& database, const QString& attachmentFolder, const QString& dataFolder)
{
    // Ids of several kinds share prefixes, so a file is kept when any row of any kind names it.
    QSet<QString> inAttachments, inData;
    try {
        for (const AttachmentKind& kind : attachments::Kinds())
            addKeys(database, kind.Table, kind.KeyField, inAttachments);
        for (const PhotoKind& kind : attachments::Photos())
            addKeys(database, kind.Table, kind.KeyField, kind.InDataFolder ? inData : inAttachments);
    } catch (const std::exception&) {
        return 0;
    }
    // The data folder holds the database and its own files: only photo names are looked at there.
    if (QFileInfo(attachmentFolder).canonicalFilePath() == QFileInfo(dataFolder).canonicalFilePath())
        return removeOrphans(attachmentFolder, inAttachments + inData, &attachments::FollowsNameRule);
    return removeOrphans(attachmentFolder, inAttachments, &attachments::FollowsNameRule) +
           removeOrphans(dataFolder, inData, &attachments::FollowsPhotoNameRule);
}

int EmptyPrivateTempDir()
{
    QString folder = PrivateTempDir();
    if (folder.isEmpty())
        return 0;
    folder.chop(1); // with its separator the last name would be followed were it a link
    // Opened without following a link and checked again through the handle: every name below
    // is looked up in the folder that was checked, whatever is put in its place meanwhile.
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return 0;
    struct stat info {};
    DIR* entries = nullptr;
    if (fstat(handle, &info) != 0 || info.st_uid != getuid() || (info.st_mode & 077) != 0 ||
        !(entries = fdopendir(handle))) {
        ::close(handle);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = readdir(entries)) {
        struct stat item {};
        if (fstatat(handle, entry->d_name, &item, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISREG(item.st_mode) || S_ISLNK(item.st_mode)) && unlinkat(handle, entry->d_name, 0) == 0)
            ++removed;
    }
    closedir(entries); // closes the handle too
    return removed;
}
