// TZWBackupFile: packs a set of files into one backup archive and unpacks it again. The data
// is stored in independent blocks of at most 16384 source bytes, each one complete zlib stream
// (or raw, when it does not shrink); an archive may run over several volume files. Blocks are
// compressed on all cores and written in order, so the bytes do not depend on the worker count.
//
// Archive layout (all integers 32-bit signed little-endian, texts in GBK without terminator):
//   header      title length L, title, total source bytes, number of file entries
//   records     length N, then: N = 0 end of archive; N < 0 skipped by readers; N > 0 a name:
//               "NEXT:DISK" + 3 digits switches to the next volume, "FILE:LIST" is the file
//               list, anything else a file entry: name, packed DOS date and time, body
//   body part   "EC2\0", blocks (B > 0: zlib stream; B < 0: -B raw bytes), B = 0 ends it
// Names keep their case; readers accept either case.
//
// Safety of the runs: a backup is written under a temporary name and renamed into place only
// when complete, together with its checksum list (BackupChecksums.h); a restore checks the
// archive against that list before it reads it, writes every file beside its target under a
// temporary name, and moves them all into place only when the archive was read to its end mark
// without error and matched the list, so a damaged or truncated archive leaves the target
// folder as it was. An archive without a list (made elsewhere) is restored unchecked.
#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

enum TBackupMode { bmAll, bmIncremental };
enum TCompressionLevel { clFastest, clNone, clDefault, clMax };
enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };
using TPercentage = quint8;

class TZWBackupFile;
namespace backup {
struct Chunk;
}

using TProgressEvent = std::function<void(TZWBackupFile* Sender, const QString& Filename, TPercentage Percent,
                                          bool& Continue)>;
using TNeedDiskEvent = std::function<void(TZWBackupFile* Sender, quint16 DiskID, bool& Continue)>;
using TRestoreFileEvent =
    std::function<void(TZWBackupFile* Sender, QString& Filename, qint32 FA, bool& DoRestore)>;
using TFileRestoredEvent = std::function<void(TZWBackupFile* Sender, QString& Filename, QFile& Stream)>;
using TBackupErrorEvent = std::function<void(TZWBackupFile* Sender, qint32 Error, const QString& ErrString)>;

// Raised when an archive's header cannot be read ("不能读备份的文件") or a body part lacks its
// marker ("无效的备份文件").
class EZWBackupError : public std::runtime_error {
public:
    explicit EZWBackupError(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

class TZWBackupFile : public QObject {
public:
    // Error codes of a run.
    enum : int {
        ErrNone = 0,
        ErrReadFile = 1,
        ErrOverwrite = 2,
        ErrReadArchive = 3,
        ErrWriteArchive = 4,
        ErrInvalidArchive = 5,
        ErrCompression = 6,
        ErrFileList = 7,
        // Beyond the original's codes: a file name the archive cannot hold, and an archive that
        // differs from its checksum list.
        ErrFileName = 8,
        ErrChecksum = 9,
    };
    static constexpr int BlockSize = 16384;
    static constexpr qint32 FloppySize = 1400000;

    explicit TZWBackupFile(QObject* owner = nullptr);
    ~TZWBackupFile() override;

    QString Version() const { return QStringLiteral("5.00"); }
    void SetVersion(const QString&) {} // read-only: writes are ignored

    QString BackupTitle;
    // Files here carry no archive attribute: in bmIncremental every file counts as changed, and
    // SetArchiveFlag has nothing to clear.
    TBackupMode BackupMode() const { return backupMode_; }
    // bmIncremental also sets SetArchiveFlag.
    void SetBackupMode(TBackupMode mode);
    TCompressionLevel CompressionLevel = clFastest;
    TRestoreMode RestoreMode = rmAll;
    // Volume size limit in bytes, 0 = none; every backup sets it from the archive name.
    qint32 MaxSize = 0;
    bool SetArchiveFlag = false;
    bool SaveFileID = false;
    // Compression threads; 0 = one per core. The archive's bytes are the same for any count.
    int Workers = 0;

    TProgressEvent OnProgress;
    TNeedDiskEvent OnNeedDisk;
    TRestoreFileEvent OnRestoreFile;
    TFileRestoredEvent OnFileRestored;
    TBackupErrorEvent OnError;

    // Stores a folder's files (wholeFolder: source is a folder, its subfolders left out) or one
    // path or mask (" /s" after it searches subfolders too), and writes the checksum list
    // beside the archive. True when the archive was written completely; otherwise no file is
    // left under the archive's name.
    bool Backup(const QString& source, const QString& archiveName, bool wholeFolder);
    // Unpacks into targetFolder under each entry's bare file name, or to each stored full path
    // when targetFolder is empty. True when the archive was read to its end mark without error,
    // matched its checksum list (when it has one) and the run was not stopped; only then is
    // anything written, and flushed to the disk. A missing archive gives False with no message.
    // Raises EZWBackupError for an unreadable header or a bad body marker.
    bool Restore(const QString& archiveName, const QString& targetFolder);

    // Reports the code's message through OnError, or in an error box when it is not bound.
    void ReportError(int error);
    static QString ErrorText(int error);
    // The error code of the last run (0 = none), and its message with the file it concerns.
    int LastError() const { return error_; }
    QString LastErrorText() const;

    // The volume file for a volume number: the archive name with its extension (from the last
    // dot of the file name on) replaced by "." and three digits.
    static QString VolumeName(const QString& archiveName, int volume);
    // Packed DOS date and time (high word date, low word time) of a local time, 0 outside 1980-2107.
    static qint32 DosDateTime(const QDateTime& time);
    static QDateTime FromDosDateTime(qint32 packed);

protected:
    // MaxSize for an archive: a floppy size for an archive on drive A: or B: (after telling the
    // user to insert a blank disk), else 0.
    virtual qint32 VolumeSize(const QString& archiveName);

private:
    struct Writer;
    struct Reader;

    bool CollectAll(const QString& source, const QString& archiveName, bool wholeFolder);
    void FindFiles(const QString& folder, const QString& mask, bool recursive, QStringList& list);
    void CollectFiles(const QString& path, const QString& archiveName);
    bool WriteFileList();
    bool WriteArchive(Writer& writer);
    void BeginEntry(Writer& writer, const QString& path, const QDateTime& modified, bool isList);
    bool WriteChunk(Writer& writer, const backup::Chunk& chunk);
    bool SwitchVolume(Writer& writer);
    bool ReadFileBody(Reader& reader, QFile* target);
    bool RestorePart(Reader& reader, int staged, bool append);
    QString TargetFor(const QString& name, const QString& folder) const;
    int RestoreEntry(Reader& reader, const QByteArray& nameBytes, const QString& folder);
    bool LoadChecksums(Reader& reader);
    bool CheckVolume(Reader& reader, const QString& file);
    bool BeginCheckedEntry(Reader& reader, const QByteArray& nameBytes, bool written);
    bool EndCheckedEntry(Reader& reader);
    bool CheckComplete(Reader& reader);
    bool NextVolume(Reader& reader, const QString& name, int staged);
    bool AskForDisk(int volume);
    // Calls OnProgress with the share processed, or with fixedPercent when it is 0..100.
    void Progress(const QString& fileName, int fixedPercent = -1);
    void Fail(int error, const QString& detail = {});
    void Report(int error, const QString& text);
    // Reports the run's error, when there is one, with the file it concerns.
    void ReportRunError();

    TBackupMode backupMode_ = bmAll;
    // Run state.
    QStringList files_;
    qint64 total_ = 0;
    qint64 processed_ = 0;
    QString current_;
    bool continue_ = true;
    int error_ = 0;
    QString errorDetail_;
    QString listFile_;
};
