// Stray table files and orphan attachment files.
#include "shell/StartupFilesUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "framework/data/AttachmentStore.h"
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
