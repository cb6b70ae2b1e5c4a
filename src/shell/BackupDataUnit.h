// Backup and restore of the whole data folder, as the main window's two menu commands run
// them. They are free of windows: messages go through the message boxes, and what belongs to
// the main window (its open child windows, the backup-folder questions, its progress window,
// the clock) is lent to them through TBackupHost.
//
// The database is archived only with its connection closed, after an exclusive open has
// rolled back any interrupted write, so the file is whole. A restore unpacks into a scratch
// folder beside the data folder; only an archive read to its end mark that matches its
// checksum list and whose database passes the integrity check is flushed to the disk and
// swapped in, in one rename, so a failed or interrupted restore leaves the data folder as it
// was.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class TZWBackupFile;
class TZWPackTable;

struct TBackupHost {
    // The number of child windows open in the window manager.
    std::function<int()> OpenChildCount = [] { return 0; };
    // The folder to back up into, asked of the user (remembered under "SchoolData"); empty when
    // none was chosen.
    std::function<QString()> GetBackupFolder;
    // The folder when it exists, else empty (having said why).
    std::function<QString(const QString& folder)> CheckBackupFolder;
    // The progress window: started with its caption, stopped (stopping twice is harmless).
    std::function<void(const QString& caption)> StartProgress = [](const QString&) {};
    std::function<void()> StopProgress = [] {};
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    // After a pack that failed (and said so), the attachment copy is still offered.
    bool GoOnAfterPackFailure = false;
};

// Stores every file directly in the data folder into one archive in the backup folder, packs
// the tables and offers to copy the attachment folder. True when the archive was written and
// the tables packed.
bool BackupData(const TBackupHost& host, TZWBackupFile& backup, TZWPackTable& packer);

// The closing message of a restore ends with it: the windows are refused until the next logon.
inline const QString RestartAfterRestoreText = QStringLiteral("必须重新启动程序并登录以后才能使用恢复的数据");
inline const QString RestartQuestionText = QStringLiteral("是否现在重新启动程序");

// Brings back the data folder from a chosen archive after asking; afterwards nobody is logged
// on, and the closing message says the program must be started again. True when the archive
// was restored. An archive without a checksum list is restored after
// a warning that it cannot be checked.
bool RestoreData(const TBackupHost& host, TZWBackupFile& backup);

// Removes the scratch folders that restores cut off (killed, power lost) left beside the data
// folder, passing over one that a running restore holds; part of the clean-up at start.
// Answers how many were removed.
int RemoveRestoreScratch(const QString& dataDir);

// The archive's name: folder + school + "Qeltra" + "yyyy-mm-dd hh.mm" + "备份文件".
QString BackupArchiveName(const QString& folder, const QString& companyName, const QDateTime& time);
// The school's name as a part of a file name: path separators, the characters file systems
// reserve and control characters become "_".
QString SafeNamePart(const QString& text);
