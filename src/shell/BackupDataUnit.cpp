#include "BackupDataUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/GbkCodec.h"
#include "platform/ui/Dialogs.h"
#include "shell/BackupChecksums.h"
#include "shell/DiskSync.h"
#include "shell/ZWPackTableUnit.h"
#include "shell/ZWbackupUnit.h"

using namespace Qt::StringLiterals;

namespace {

const QString CloseOthersText = u"请先关闭其它的窗口"_s;
const QString SavedToText = u"数据库成功备份到："_s;
const QString LoggedOutUser = u"GZWThread.Close"_s;
const QString RestoreScratchMark = u".restore-"_s;

QString withSeparator(const QString& folder)
{
    return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
}

// Stops the progress window however the operation ends.
class ProgressGuard {
public:
    explicit ProgressGuard(const TBackupHost& host) : host_(host) {}
    ~ProgressGuard() { host_.StopProgress(); }
    void start(const QString& caption) const { host_.StartProgress(caption); }
    void stop() const { host_.StopProgress(); }

private:
    const TBackupHost& host_;
};

// Leaves the database file whole and unused: the exclusive open rolls back a write that was
// cut off (and fails while another connection holds the database), the close lets go of it.
bool settleDatabase()
{
    try {
        db::Database& database = db::Database::named(db::MainDatabaseName);
        database.closeDataSets();
        database.openExclusive();
        database.close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void closeDatabase()
{
    if (db::Database* database = db::Database::find(db::MainDatabaseName))
        database->close();
}

bool isJournal(const QString& name)
{
    const QString file = db::DatabaseFileName;
    return name == file + u"-journal"_s || name == file + u"-wal"_s || name == file + u"-shm"_s;
}

// "ok" from SQLite's integrity check of a database file, opened read-only.
bool databaseIsWhole(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return false;
    sqlite3* handle = nullptr;
    bool whole = false;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        db::gbk::registerCollation(handle);
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            whole = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok" &&
                    sqlite3_step(check) == SQLITE_DONE;
        sqlite3_finalize(check);
    }
    sqlite3_close(handle);
    return whole;
}

// What the archive did not bring stays: every other entry of the data folder is linked (or
// copied) into the restored folder. Journals of the old database are left behind.
bool carryOver(const QString& dataFolder, const QString& restored)
{
    const QDir data(dataFolder);
    for (const QFileInfo& entry :
         data.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString target = restored + u'/' + entry.fileName();
        if (isJournal(entry.fileName()) || QFileInfo::exists(target))
            continue;
        const bool linked = entry.isFile() && !entry.isSymLink() &&
                            ::link(QFile::encodeName(entry.absoluteFilePath()).constData(),
                                   QFile::encodeName(target).constData()) == 0;
        if (!linked && !(CopyFiles(entry.absoluteFilePath(), target) && backup::syncTree(target)))
            return false;
    }
    return true;
}

// The restored folder and files get the modes of those they replace, not the private ones of
// the scratch folder: other users of the data folder keep their access.
void keepModes(const QString& dataFolder, const QString& restored)
{
    QFile::setPermissions(restored, QFileInfo(dataFolder).permissions());
    for (const QFileInfo& entry : QDir(restored).entryInfoList(QDir::Files | QDir::Hidden)) {
        const QFileInfo old(dataFolder + u'/' + entry.fileName());
        if (old.isFile())
            QFile::setPermissions(entry.absoluteFilePath(), old.permissions());
    }
}

// Exchanges two folders in one step where the file system can; elsewhere in two renames.
bool exchangeFolders(const QString& a, const QString& b)
{
    const QByteArray from = QFile::encodeName(a);
    const QByteArray to = QFile::encodeName(b);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
        return true;
    const QByteArray aside = to + ".swap";
    if (std::rename(to.constData(), aside.constData()) != 0)
        return false;
    if (std::rename(from.constData(), to.constData()) != 0) {
        std::rename(aside.constData(), to.constData());
        return false;
    }
    return std::rename(aside.constData(), from.constData()) == 0;
}

// A folder locked for as long as this object lives: a restore holds its scratch folder so, and
// the clean-up passes over a scratch folder that a running restore holds.
class FolderLock {
public:
    // wait false: only when nobody holds it.
    FolderLock(const QString& folder, bool wait)
        : fd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

QString scratchPrefix(const QFileInfo& dataFolder) { return u'.' + dataFolder.fileName() + RestoreScratchMark; }

// Unpacks the archive beside the data folder, checks it and swaps it in.
bool restoreIntoDataFolder(TZWBackupFile& backup, const QString& archive)
{
    // The real folder, when the data folder is reached through a link: the link stays as it is.
    const QString dataFolder = QFileInfo(QDir::cleanPath(DataDir)).canonicalFilePath();
    if (dataFolder.isEmpty())
        return false;
    RemoveRestoreScratch(dataFolder);
    const QFileInfo data(dataFolder);
    QTemporaryDir scratch(data.path() + u'/' + scratchPrefix(data) + u"XXXXXX"_s);
    if (!scratch.isValid())
        return false;
    const FolderLock lock(scratch.path(), true);
    try {
        if (!backup.Restore(archive, scratch.path() + u'/'))
            return false;
    } catch (const EZWBackupError& error) {
        ShowErrorBox(error.message());
        return false;
    }
    for (const QString& journal : {u"-journal"_s, u"-wal"_s, u"-shm"_s})
        QFile::remove(scratch.path() + u'/' + db::DatabaseFileName + journal);
    if (!databaseIsWhole(scratch.path() + u'/' + db::DatabaseFileName) || !carryOver(dataFolder, scratch.path()))
        return false;
    keepModes(dataFolder, scratch.path());
    // On the disk before the swap, and the swap itself after it.
    if (!backup::syncPath(scratch.path()) || !exchangeFolders(scratch.path(), dataFolder))
        return false;
    backup::syncPath(data.path());
    // After the exchange the scratch path holds the old folder, removed with it.
    return true;
}

} // namespace

int RemoveRestoreScratch(const QString& dataDir)
{
    const QFileInfo data(QFileInfo(QDir::cleanPath(dataDir)).canonicalFilePath());
    if (data.filePath().isEmpty())
        return 0;
    int removed = 0;
    for (const QFileInfo& entry :
         QDir(data.path()).entryInfoList({scratchPrefix(data) + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
        const FolderLock unused(entry.absoluteFilePath(), false);
        if (unused.held() && QDir(entry.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

QString SafeNamePart(const QString& text)
{
    static const QString reserved = u"/\\:*?\"<>|"_s;
    QString safe = text;
    for (QChar& c : safe)
        if (reserved.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'_';
    return safe;
}

namespace {

// The copy is made under a temporary name and takes its final name only once complete, so a
// folder under that name is always a whole copy; a failed copy leaves nothing behind, and an
// earlier copy under the name is never mixed with this one.
bool copyFolderWhole(const QString& source, const QString& target)
{
    const QString partial = target + u".part"_s;
    QDir(partial).removeRecursively();
    if (!QFileInfo::exists(target) && CopyFiles(source, partial) && QDir().rename(partial, target))
        return true;
    QDir(partial).removeRecursively();
    return false;
}

} // namespace

QString BackupArchiveName(const QString& folder, const QString& companyName, const QDateTime& time)
{
    return withSeparator(folder) + SafeNamePart(companyName) + u"Qeltra"_s + time.toString(u"yyyy-MM-dd hh.mm"_s) +
           u"备份文件"_s;
}

bool BackupData(const TBackupHost& host, TZWBackupFile& backup, TZWPackTable& packer)
{
    if (host.OpenChildCount() > 0) {
        ShowWarningBox(CloseOthersText);
        return false;
    }
    ProgressGuard progress(host);
    if (db::Database* database = db::Database::find(db::MainDatabaseName))
        database->closeDataSets();
    QString folder = host.GetBackupFolder ? host.GetBackupFolder() : QString();
    if (folder.isEmpty()) {
        ShowWarningBox(u"没有指定保存备份文件的位置,不能备份数据"_s);
        return false;
    }
    // Never into the data folder itself.
    if (QDir::cleanPath(folder) == QDir::cleanPath(DataDir))
        folder = withSeparator(ProgramDir);
    folder = host.CheckBackupFolder ? host.CheckBackupFolder(folder) : folder;
    if (folder.isEmpty())
        return false;
    progress.start(u"正在备份数据....."_s);
    const QDateTime now = host.Now();
    const QString archive = BackupArchiveName(folder, CompanyName, now);
    if (!settleDatabase() || !backup.Backup(withSeparator(DataDir), archive, true)) {
        progress.stop();
        ShowWarningBox(u"数据备份失败"_s);
        return false;
    }
    packer.DataBase = db::Database::find(db::MainDatabaseName);
    bool packed = true;
    try {
        packer.Pack();
    } catch (const std::exception&) {
        progress.stop();
        ShowWarningBox(SavedToText + archive + u"\n\r"_s + u"但是数据库整理过程发生错误"_s);
        if (!host.GoOnAfterPackFailure)
            return false;
        packed = false;
    }
    const QString dataFile = attachments::Folder();
    progress.stop();
    if (!IsDirectory(dataFile) || !ShowQuestionBox(u"是否备份电子文件"_s)) {
        ShowWarningBox(SavedToText + archive);
        return packed;
    }
    progress.start(u"正在备份数据....."_s);
    const QString copyName = withSeparator(folder) + SafeNamePart(CompanyName) + u"Qeltra"_s +
                             now.toString(u"yyyy-MM-dd hh.mm"_s) + u"电子文档备份文件"_s;
    const bool copied = copyFolderWhole(dataFile, copyName);
    progress.stop();
    if (copied)
        ShowWarningBox(SavedToText + archive);
    else
        ShowWarningBox(SavedToText + archive + u"\r\n"_s +
                       u"Qeltra电子文档需要手工备份,如果要备份电子文档请将软件安装目录下的DataFile目录下的文件复制到其他地方保存起来"_s);
    return packed;
}

bool RestoreData(const TBackupHost& host, TZWBackupFile& backup)
{
    if (host.OpenChildCount() > 0) {
        ShowWarningBox(CloseOthersText);
        return false;
    }
    closeDatabase();
    const QString archive = ui::Dialogs::openFileName(nullptr, QString(), QString());
    if (archive.isEmpty())
        return false;
    if (!QFileInfo::exists(backup::ChecksumList::fileFor(archive)))
        ShowWarningBox(u"这个备份文件没有校验清单,不能检查它是否完好"_s);
    if (!ShowQuestionBox(u"如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，"_s + u"\r\n"_s +
                         u"是否用文件："_s + u'"' + archive + u'"' + u" 恢复数据库"_s))
        return false;
    ProgressGuard progress(host);
    progress.start(u"正在恢复数据....."_s);
    if (!restoreIntoDataFolder(backup, archive)) {
        progress.stop();
        ShowWarningBox(u"备份的数据库文件恢复失败"_s);
        return false;
    }
    progress.stop();
    // The user is logged out below: say so, or every window after this is refused unexplained.
    ShowWarningBox(u"备份的数据库文件已成功恢复"_s + u"\r\n"_s +
                   u"档案电子文档需要手工恢复,如果要恢复档案电子文档请将备份的档案电子文档复制到软件安装目录下的DataFile目录里"_s +
                   u"\r\n"_s + RestartAfterRestoreText);
    CurrentUserId = LoggedOutUser;
    CurrentUserName = LoggedOutUser;
    IsAdministrator = false;
    return true;
}
