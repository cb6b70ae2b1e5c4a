#include "ZWbackupUnit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/GbkCodec.h"
#include "platform/ui/Dialogs.h"
#include "shell/BackupBlocks.h"
#include "shell/BackupChecksums.h"
#include "shell/DiskSync.h"

using namespace Qt::StringLiterals;

namespace {

const QByteArray Marker("EC2\0", 4);
const QString FileListName = u"FILE:LIST"_s;
const QString VolumePrefix = u"NEXT:DISK"_s;
const QString PartSuffix = u".part"_s;
// Names are paths: anything longer is not one.
constexpr qint32 MaxNameBytes = 32768;

int zlibLevel(TCompressionLevel level)
{
    switch (level) {
    case clFastest: return 1;
    case clNone: return 0;
    case clDefault: return -1;
    case clMax: return 9;
    }
    return 1;
}

void letEventsThrough()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool isSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// The text after the last "/" or "\".
QString filePart(const QString& name)
{
    qsizetype i = name.size();
    while (i > 0 && !isSeparator(name[i - 1]))
        --i;
    return name.mid(i);
}

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

bool acceptableFileName(const QString& name)
{
    return !name.isEmpty() && name != u"."_s && name != u".."_s && !hasControlCharacter(name) &&
           !name.contains(u'/') && !name.contains(u'\\');
}

// A stored full path that may be written back as it is: absolute, no "." or ".." parts.
bool acceptableFullPath(const QString& name)
{
    if (!name.startsWith(u'/') || hasControlCharacter(name) || name.contains(u'\\'))
        return false;
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    return !parts.isEmpty() && std::none_of(parts.begin(), parts.end(), [](const QString& part) {
        return part == u"."_s || part == u".."_s;
    });
}

bool writeDecision(TRestoreMode mode, bool exists, qint32 existingDate, qint32 storedDate)
{
    switch (mode) {
    case rmAll: return true;
    case rmNoOverwrite: return !exists;
    case rmNewer: return !exists || existingDate < storedDate;
    case rmExisting: return exists;
    case rmExistingNewer: return exists && existingDate < storedDate;
    }
    return false;
}

// The mode a program gives a new file: read and write for all, less the process's umask
// (read from the kernel, as setting it to find it out would race the other threads).
QFile::Permissions newFilePermissions()
{
    static const QFile::Permissions permissions = [] {
        unsigned mask = 022;
        QFile status(u"/proc/self/status"_s);
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("Umask:"))
                    mask = line.mid(6).trimmed().toUInt(nullptr, 8);
        const unsigned mode = 0666 & ~mask;
        QFile::Permissions result;
        const std::pair<unsigned, QFile::Permissions> bits[] = {
            {0400, QFile::ReadOwner | QFile::ReadUser}, {0200, QFile::WriteOwner | QFile::WriteUser},
            {040, QFile::ReadGroup}, {020, QFile::WriteGroup}, {04, QFile::ReadOther}, {02, QFile::WriteOther}};
        for (const auto& [bit, flags] : bits)
            if (mode & bit)
                result |= flags;
        return result;
    }();
    return permissions;
}

bool replaceFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Flushes a written file to the disk before it is renamed into place.
bool flushToDisk(QFile& file) { return file.flush() && ::fsync(file.handle()) == 0; }

bool readInt(QFile& in, qint32& value)
{
    char bytes[4];
    if (in.read(bytes, 4) != 4)
        return false;
    value = qFromLittleEndian<qint32>(bytes);
    return true;
}

} // namespace

EZWBackupError::EZWBackupError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

// The archive being written: its volume files under temporary names until the run succeeds,
// and the checksum list that goes beside it. Bytes are gathered in large pieces, which a sink
// thread writes and hashes.
struct TZWBackupFile::Writer {
    static constexpr qsizetype BufferSize = 1 << 20;

    QString archive;
    std::unique_ptr<QFile> out;
    std::unique_ptr<backup::FileSink> sink;
    QByteArray buffer;
    qint64 position = 0; // in the current volume, with the buffered bytes
    backup::ChecksumList list;
    QStringList finals;
    int volume = 1;
    bool ok = true;

    QString listFile() const { return backup::ChecksumList::fileFor(archive); }
    bool open(const QString& finalName)
    {
        out = std::make_unique<QFile>(finalName + PartSuffix);
        finals << finalName;
        position = 0;
        buffer.reserve(BufferSize);
        if (!out->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return false;
        sink = std::make_unique<backup::FileSink>(*out);
        return true;
    }
    void flush()
    {
        ok = sink->write(std::exchange(buffer, {})) && ok;
        buffer.reserve(BufferSize);
    }
    void put(const char* data, qint64 size)
    {
        if (buffer.size() + size > BufferSize)
            flush();
        position += size;
        buffer.append(data, size);
    }
    void put(const QByteArray& bytes) { put(bytes.constData(), bytes.size()); }
    void putInt(qint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        put(bytes, 4);
    }
    // Writes out the volume, flushes it to the disk and lists it.
    bool closeVolume()
    {
        flush();
        QByteArray sha;
        ok = sink->finish(sha) && ok && flushToDisk(*out);
        sink.reset();
        out->close();
        list.volumes.push_back({filePart(finals.back()), {position, sha}});
        return ok;
    }
    bool writeList()
    {
        QFile file(listFile() + PartSuffix);
        const QByteArray text = list.text();
        const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size() &&
                             flushToDisk(file);
        file.close();
        return written;
    }
    // Puts the list in place, then every volume, the first last: a complete first volume means
    // a complete archive with its list.
    bool commit()
    {
        if (!writeList() || !replaceFile(listFile() + PartSuffix, listFile()))
            return false;
        for (qsizetype i = finals.size() - 1; i >= 0; --i)
            if (!replaceFile(finals[i] + PartSuffix, finals[i]))
                return false;
        return backup::syncPath(QFileInfo(archive).absolutePath());
    }
    void discard()
    {
        sink.reset();
        if (out)
            out->close();
        for (const QString& name : finals)
            QFile::remove(name + PartSuffix);
        QFile::remove(listFile() + PartSuffix);
    }
};

// The files a restore has written so far, beside their targets under temporary names; they are
// moved into place only when the whole archive has been read, and removed otherwise.
struct TZWBackupFile::Reader {
    struct Staged {
        QString target;
        QString temp;
        qint32 date;
    };
    QString archive;
    QFile in;
    std::vector<Staged> staged;
    bool committed = false;
    // The checksum list beside the archive, when there is one, and how far the run has got
    // through it: volumes checked, entries begun, and the content of the entry being written.
    std::optional<backup::ChecksumList> expected;
    std::size_t volumes = 0;
    std::size_t entries = 0;
    bool hashing = false;
    backup::Sha256 content;
    qint64 contentSize = 0;
    backup::Inflater inflater;
    QByteArray packed = QByteArray(backup::BlockSize, Qt::Uninitialized);
    QByteArray plain = QByteArray(backup::BlockSize, Qt::Uninitialized);

    ~Reader()
    {
        if (!committed)
            for (const Staged& file : staged)
                QFile::remove(file.temp);
    }
    qint64 left() const { return in.size() - in.pos(); }
    // The latest file staged for a target, as if it were already there.
    const Staged* find(const QString& target) const
    {
        for (auto it = staged.rbegin(); it != staged.rend(); ++it)
            if (it->target == target)
                return &*it;
        return nullptr;
    }
    // A new empty temporary beside the target, or -1.
    int stage(const QString& target, qint32 date)
    {
        QTemporaryFile temp(QFileInfo(target).path() + u"/.zwrestore-XXXXXX"_s);
        temp.setAutoRemove(false);
        if (!temp.open())
            return -1;
        // Not the temporary's private mode: a replaced file keeps its own, a new one is ordinary.
        const QFileInfo existing(target);
        temp.setPermissions(existing.isFile() ? existing.permissions() : newFilePermissions());
        staged.push_back({target, temp.fileName(), date});
        return int(staged.size()) - 1;
    }
    // Moves every staged file into place, each on the disk before it is renamed, and makes
    // the renames last. The files are flushed together at the end: the first flush commits
    // the file system's journal for all of them.
    bool commit()
    {
        bool ok = true;
        for (const Staged& file : staged)
            ok = backup::syncPath(file.temp) && ok;
        if (!ok)
            return false;
        committed = true;
        QSet<QString> folders;
        for (const Staged& file : staged) {
            if (!replaceFile(file.temp, file.target)) {
                QFile::remove(file.temp);
                ok = false;
            }
            folders.insert(QFileInfo(file.target).absolutePath());
        }
        for (const QString& folder : folders)
            ok = backup::syncPath(folder) && ok;
        return ok;
    }
};

TZWBackupFile::TZWBackupFile(QObject* owner) : QObject(owner) {}

TZWBackupFile::~TZWBackupFile() = default;

void TZWBackupFile::SetBackupMode(TBackupMode mode)
{
    backupMode_ = mode;
    if (mode == bmIncremental)
        SetArchiveFlag = true;
}

QString TZWBackupFile::ErrorText(int error)
{
    static const QStringList texts = {
        {},
        u"不能读文件"_s,
        u"覆盖文件失败"_s,
        u"不能读备份的文件"_s,
        u"不能写备份的文件"_s,
        u"无效的备份文件"_s,
        u"压缩错误"_s,
        u"不能建立临时文件去保存文件标示"_s,
        u"文件名含有GBK不能表示的字符,不能备份"_s,
        u"备份文件与它的校验清单不符,不能恢复"_s,
    };
    return error > 0 && error < texts.size() ? texts[error] : QString();
}

void TZWBackupFile::ReportError(int error) { Report(error, ErrorText(error)); }

void TZWBackupFile::Report(int error, const QString& text)
{
    if (OnError)
        OnError(this, error, text);
    else
        ShowErrorBox(text);
}

QString TZWBackupFile::LastErrorText() const
{
    const QString text = ErrorText(error_);
    return errorDetail_.isEmpty() ? text : text + u"："_s + errorDetail_;
}

void TZWBackupFile::ReportRunError()
{
    if (error_ != 0)
        Report(error_, LastErrorText());
}

void TZWBackupFile::Fail(int error, const QString& detail)
{
    if (error_ == 0) {
        error_ = error;
        errorDetail_ = detail;
    }
    continue_ = false;
}

QString TZWBackupFile::VolumeName(const QString& archiveName, int volume)
{
    const qsizetype nameStart = archiveName.size() - filePart(archiveName).size();
    const qsizetype dot = archiveName.lastIndexOf(u'.');
    const QString stem = dot >= nameStart ? archiveName.left(dot) : archiveName;
    return stem + u'.' + QStringLiteral("%1").arg(volume, 3, 10, QLatin1Char('0'));
}

qint32 TZWBackupFile::DosDateTime(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    if (!local.isValid() || d.year() < 1980 || d.year() > 2107)
        return 0;
    const quint32 date = quint32(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
    const quint32 clock = quint32((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    return qint32((date << 16) | clock);
}

QDateTime TZWBackupFile::FromDosDateTime(qint32 packed)
{
    const quint32 bits = quint32(packed);
    const quint32 date = bits >> 16;
    const quint32 clock = bits & 0xFFFF;
    const QDate d(int(date >> 9) + 1980, int((date >> 5) & 0x0F), int(date & 0x1F));
    const QTime t(int(clock >> 11), int((clock >> 5) & 0x3F), int(clock & 0x1F) * 2);
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t);
}

qint32 TZWBackupFile::VolumeSize(const QString& archiveName)
{
    // Only a drive letter and colon name a floppy drive; a file name beginning with "a" does not.
    const QString name = archiveName.trimmed();
    if (name.size() < 2 || name[1] != u':')
        return 0;
    const QChar drive = name[0].toUpper();
    if (drive != u'A' && drive != u'B')
        return 0;
    ShowWarningBox(u"请插入一个空白的软盘到驱动器"_s + drive);
    return FloppySize;
}

void TZWBackupFile::Progress(const QString& fileName, int fixedPercent)
{
    if (!OnProgress)
        return;
    const qint64 percent = fixedPercent >= 0 ? fixedPercent
                           : total_ > 0      ? std::clamp<qint64>(processed_ * 100 / total_, 0, 100)
                                             : 100;
    bool go = continue_;
    OnProgress(this, fileName, TPercentage(percent), go);
    continue_ = continue_ && go;
}

bool TZWBackupFile::AskForDisk(int volume)
{
    bool go = true;
    if (OnNeedDisk)
        OnNeedDisk(this, quint16(volume), go);
    else
        go = ui::Dialogs::question(nullptr, u"提示信息"_s,
                                   u"请插入一个空白的磁盘%1并且按《确定》按钮继续。"_s.arg(volume));
    continue_ = continue_ && go;
    return continue_;
}

// ---- collecting

void TZWBackupFile::FindFiles(const QString& folder, const QString& mask, bool recursive, QStringList& list)
{
    QString base = folder;
    if (!base.isEmpty() && !isSeparator(base.back()))
        base += u'/';
    const QDir dir(base.isEmpty() ? u"."_s : base);
    if (recursive)
        for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                QDir::Name))
            FindFiles(base + sub, mask, true, list);
    // "*.*" means every file, with or without an extension.
    const QString pattern = mask == u"*.*"_s ? u"*"_s : mask;
    for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        list << base + name;
}

void TZWBackupFile::CollectFiles(const QString& path, const QString& archiveName)
{
    QString p = path.trimmed();
    const bool recursive = p.endsWith(u" /s"_s, Qt::CaseInsensitive);
    if (recursive)
        p = p.chopped(3).trimmed();
    const QFileInfo info(p);
    QStringList found;
    if (!recursive && info.isFile())
        found << info.absoluteFilePath();
    else
        FindFiles(info.path(), info.fileName(), recursive, found);
    const QString archive = QFileInfo(archiveName).absoluteFilePath();
    const QString list = backup::ChecksumList::fileFor(archive);
    const QStringList own = {archive, archive + PartSuffix, list, list + PartSuffix};
    for (const QString& file : found) {
        const QString full = QFileInfo(file).absoluteFilePath();
        if (own.contains(full) || files_.contains(full))
            continue;
        // No archive attribute here: in incremental mode every file counts as changed.
        files_ << full;
    }
}

bool TZWBackupFile::WriteFileList()
{
    QString text;
    for (const QString& file : files_) {
        const QFileInfo info(file);
        if (info.exists())
            text += file + u'\t' + QString::number(DosDateTime(info.lastModified())) + u'=' +
                    QString::number(info.size()) + u"\r\n"_s;
    }
    const QByteArray bytes = db::gbk::encode(text);
    QTemporaryFile temp(QDir(ProgramTempDir()).filePath(u"FIDXXXXXX"_s));
    temp.setAutoRemove(false);
    if (!temp.open() || temp.write(bytes) != bytes.size() || !temp.flush()) {
        if (!temp.fileName().isEmpty())
            QFile::remove(temp.fileName());
        return false;
    }
    listFile_ = temp.fileName();
    files_.prepend(listFile_);
    total_ += bytes.size();
    return true;
}

bool TZWBackupFile::CollectAll(const QString& source, const QString& archiveName, bool wholeFolder)
{
    QStringList listed;
    if (wholeFolder)
        FindFiles(source, u"*.*"_s, false, listed);
    else
        listed << source;
    for (const QString& path : listed)
        CollectFiles(path, archiveName);
    // A name GBK cannot hold would come back as another name: refused before anything is written.
    for (const QString& file : files_) {
        const QString name = file.trimmed();
        if (db::gbk::decode(db::gbk::encode(name)) != name) {
            Fail(ErrFileName, file);
            return false;
        }
    }
    for (const QString& file : files_)
        total_ += QFileInfo(file).size();
    if (SaveFileID && !WriteFileList()) {
        Fail(ErrFileList);
        return false;
    }
    return true;
}

// ---- writing

// Begins a file's entry: its name, date and the marker of its body.
void TZWBackupFile::BeginEntry(Writer& w, const QString& path, const QDateTime& modified, bool isList)
{
    const QString name = isList ? FileListName : path.trimmed();
    const QByteArray nameBytes = db::gbk::encode(name);
    w.putInt(qint32(nameBytes.size()));
    w.put(nameBytes);
    w.putInt(DosDateTime(modified));
    w.put(Marker);
    w.list.entries.push_back({name, backup::Sha256::of(nameBytes), {}});
    current_ = path;
}

// Writes one chunk of a file: the entry when it begins there, its blocks, and the end of the
// body part when the file ends there.
bool TZWBackupFile::WriteChunk(Writer& w, const backup::Chunk& chunk)
{
    using Status = backup::Chunk::Status;
    const QString& path = files_[chunk.file];
    switch (chunk.status) {
    case Status::Ok: break;
    case Status::Vanished: return true; // gone since it was collected: passed over
    case Status::OpenFailed: Fail(ErrReadFile, path); return false;
    case Status::ReadFailed: Fail(ErrWriteArchive, path); return false;
    case Status::PackFailed: Fail(ErrCompression, path); return false;
    }
    if (chunk.first)
        BeginEntry(w, path, chunk.modified, SaveFileID && chunk.file == 0);
    for (const backup::PackedBlock& block : chunk.blocks) {
        if (!continue_)
            return false;
        // The volume is full: end this part and go on in the next volume. The block goes
        // there whatever the room, so even a tiny limit makes progress.
        if (MaxSize > 0 && w.position >= qint64(MaxSize) - (backup::BlockSize + 100) && !SwitchVolume(w))
            return false;
        w.putInt(block.compressed ? qint32(block.size) : -qint32(block.size));
        w.put(block.data, block.size);
        if (!w.ok) {
            Fail(ErrWriteArchive);
            return false;
        }
        processed_ += block.sourceSize;
        letEventsThrough();
        Progress(current_);
    }
    if (chunk.last) {
        w.putInt(0);
        w.list.entries.back().content = {chunk.contentSize, chunk.contentSha};
    }
    return continue_;
}

// Ends the current part and volume with the switch record, asks for the next disk and begins
// the next part there.
bool TZWBackupFile::SwitchVolume(Writer& w)
{
    w.putInt(0);
    ++w.volume;
    const QString next = VolumePrefix + QStringLiteral("%1").arg(w.volume, 3, 10, QLatin1Char('0'));
    w.putInt(qint32(next.size()));
    w.put(next.toLatin1());
    if (!w.closeVolume()) {
        Fail(ErrWriteArchive);
        return false;
    }
    if (!AskForDisk(w.volume))
        return false;
    if (!w.open(VolumeName(w.archive, w.volume))) {
        Fail(ErrWriteArchive);
        return false;
    }
    w.put(Marker);
    return true;
}

bool TZWBackupFile::WriteArchive(Writer& w)
{
    if (!w.open(w.archive)) {
        Fail(ErrWriteArchive);
        return false;
    }
    const QByteArray title = db::gbk::encode(BackupTitle);
    w.putInt(qint32(title.size()));
    w.put(title);
    w.putInt(qint32(total_));
    w.putInt(qint32(files_.size() - (SaveFileID ? 1 : 0)));
    backup::FilePacker packer(files_, Workers, zlibLevel(CompressionLevel));
    while (continue_) {
        const backup::Chunk* chunk = packer.next();
        if (!chunk)
            break;
        if (!WriteChunk(w, *chunk))
            return false;
    }
    if (!continue_)
        return false;
    w.putInt(0);
    if (!w.closeVolume()) {
        Fail(ErrWriteArchive);
        return false;
    }
    return true;
}

bool TZWBackupFile::Backup(const QString& source, const QString& archiveName, bool wholeFolder)
{
    MaxSize = VolumeSize(archiveName);
    files_.clear();
    total_ = 0;
    processed_ = 0;
    current_.clear();
    continue_ = true;
    error_ = 0;
    errorDetail_.clear();
    listFile_.clear();

    bool ok = false;
    Writer writer;
    writer.archive = archiveName;
    if (CollectAll(source, archiveName, wholeFolder)) {
        Progress(QString(), 0);
        ok = WriteArchive(writer) && continue_ && error_ == 0;
    }
    if (ok && !writer.commit()) {
        Fail(ErrWriteArchive);
        ok = false;
    }
    if (!ok)
        writer.discard();
    if (!listFile_.isEmpty())
        QFile::remove(listFile_);
    Progress(QString(), 100);
    ReportRunError();
    return ok;
}

// ---- reading

bool TZWBackupFile::ReadFileBody(Reader& r, QFile* target)
{
    char marker[4];
    if (r.in.read(marker, 4) != 4) {
        Fail(ErrReadArchive);
        return false;
    }
    if (QByteArray(marker, int(qstrnlen(marker, 4))) != "EC2")
        throw EZWBackupError(ErrorText(ErrInvalidArchive));
    for (;;) {
        qint32 b = 0;
        if (!readInt(r.in, b)) {
            Fail(ErrReadArchive);
            return false;
        }
        if (b == 0)
            return true;
        const qint64 length = b < 0 ? -qint64(b) : qint64(b);
        if (length > backup::BlockSize) {
            Fail(ErrInvalidArchive);
            return false;
        }
        if (length > r.left()) {
            Fail(ErrReadArchive);
            return false;
        }
        if (!target) {
            r.in.seek(r.in.pos() + length);
        } else {
            if (r.in.read(r.packed.data(), length) != length) {
                Fail(ErrReadArchive);
                return false;
            }
            const char* data = r.packed.constData();
            int produced = int(length);
            if (b > 0) {
                const backup::Unpacked result = r.inflater.unpack(r.packed.constData(), int(length),
                                                                  r.plain.data(), produced);
                if (result != backup::Unpacked::Ok) {
                    Fail(result == backup::Unpacked::TooLong ? ErrInvalidArchive : ErrCompression);
                    return false;
                }
                data = r.plain.constData();
            }
            if (target->write(data, produced) != produced) {
                Fail(ErrReadFile);
                return false;
            }
            if (r.hashing) {
                r.content.add(data, produced);
                r.contentSize += produced;
            }
            processed_ += produced;
            Progress(current_);
        }
        letEventsThrough();
        if (!continue_)
            return false;
    }
}

// Writes one body part into the staged file (appending after a volume switch) or skips it.
bool TZWBackupFile::RestorePart(Reader& r, int staged, bool append)
{
    if (staged < 0)
        return ReadFileBody(r, nullptr);
    Reader::Staged& file = r.staged[staged];
    QFile out(file.temp);
    if (!out.open(append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate)) {
        Fail(ErrReadFile);
        return false;
    }
    const bool ok = ReadFileBody(r, &out);
    if (OnFileRestored) {
        QString name = file.target;
        OnFileRestored(this, name, out);
    }
    // Written out first: a later write would move the date again. The disk starts on it now;
    // the commit waits for it.
    const bool flushed = out.flush();
    const QDateTime stamp = FromDosDateTime(file.date);
    if (stamp.isValid())
        out.setFileTime(stamp, QFileDevice::FileModificationTime);
    ::sync_file_range(out.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    out.close();
    if (ok && !flushed)
        Fail(ErrReadFile, file.target);
    return ok && flushed;
}

// ---- checking against the checksum list

bool TZWBackupFile::LoadChecksums(Reader& r)
{
    const QString listFile = backup::ChecksumList::fileFor(r.archive);
    if (!QFileInfo::exists(listFile))
        return true;
    QFile file(listFile);
    if (file.open(QIODevice::ReadOnly))
        r.expected = backup::ChecksumList::parse(file.readAll());
    if (!r.expected)
        Fail(ErrChecksum, filePart(listFile));
    return bool(r.expected);
}

// The volume file, before anything is read from it, is the one the list names next.
bool TZWBackupFile::CheckVolume(Reader& r, const QString& file)
{
    if (!r.expected)
        return true;
    const std::size_t index = r.volumes++;
    if (index < r.expected->volumes.size() && backup::digestOfFile(file) == r.expected->volumes[index].digest)
        return true;
    Fail(ErrChecksum, filePart(file));
    return false;
}

// The entry about to be read is the list's next one, by the hash of its stored name; its
// content is checked when it is written.
bool TZWBackupFile::BeginCheckedEntry(Reader& r, const QByteArray& nameBytes, bool written)
{
    if (!r.expected)
        return true;
    const std::size_t index = r.entries++;
    const QString name = db::gbk::decode(nameBytes);
    if (index >= r.expected->entries.size()) {
        Fail(ErrChecksum, name);
        return false;
    }
    const backup::ChecksumList::Entry& entry = r.expected->entries[index];
    if (backup::Sha256::of(nameBytes) != entry.nameSha || backup::ChecksumList::lineName(name) != entry.name) {
        Fail(ErrChecksum, entry.name);
        return false;
    }
    r.hashing = written;
    r.contentSize = 0;
    r.content.result();
    return true;
}

// The entry just read had the content the list gives it.
bool TZWBackupFile::EndCheckedEntry(Reader& r)
{
    if (!r.hashing)
        return true;
    r.hashing = false;
    const backup::ChecksumList::Entry& entry = r.expected->entries[r.entries - 1];
    if (backup::Digest{r.contentSize, r.content.result()} == entry.content)
        return true;
    Fail(ErrChecksum, entry.name);
    return false;
}

// At the end mark: every entry and every volume of the list was met.
bool TZWBackupFile::CheckComplete(Reader& r)
{
    if (!r.expected || (r.entries == r.expected->entries.size() && r.volumes == r.expected->volumes.size()))
        return true;
    Fail(ErrChecksum, filePart(r.archive));
    return false;
}

QString TZWBackupFile::TargetFor(const QString& name, const QString& folder) const
{
    if (folder.isEmpty())
        return acceptableFullPath(name) ? name : QString();
    const QString base = filePart(name);
    return acceptableFileName(base) ? folder + base : QString();
}

// One file entry: its date, the decision, and its body written or skipped. -1 when it was
// skipped, else the staged file; -2 when the run stops.
int TZWBackupFile::RestoreEntry(Reader& r, const QByteArray& nameBytes, const QString& folder)
{
    const QString name = db::gbk::decode(nameBytes);
    qint32 date = 0;
    if (!readInt(r.in, date)) {
        Fail(ErrReadArchive);
        return -2;
    }
    current_ = name;
    if (name.compare(FileListName, Qt::CaseInsensitive) == 0)
        return BeginCheckedEntry(r, nameBytes, false) && ReadFileBody(r, nullptr) ? -1 : -2;
    QString target = TargetFor(name, folder);
    if (target.isEmpty()) {
        Fail(ErrInvalidArchive);
        return -2;
    }
    const Reader::Staged* earlier = r.find(target);
    const QFileInfo existing(target);
    const bool exists = earlier || existing.exists();
    const qint32 existingDate = earlier ? earlier->date : exists ? DosDateTime(existing.lastModified()) : 0;
    bool doRestore = writeDecision(RestoreMode, exists, existingDate, date);
    if (OnRestoreFile)
        OnRestoreFile(this, target, date, doRestore);
    int staged = -1;
    if (doRestore && QDir().mkpath(QFileInfo(target).path())) {
        staged = r.stage(target, date);
        if (staged < 0) {
            Fail(ErrReadFile, target);
            return -2;
        }
    }
    if (!BeginCheckedEntry(r, nameBytes, staged >= 0))
        return -2;
    return RestorePart(r, staged, false) ? staged : -2;
}

bool TZWBackupFile::NextVolume(Reader& r, const QString& name, int staged)
{
    const QString digits = name.mid(VolumePrefix.size());
    bool numeric = false;
    const int volume = digits.toInt(&numeric);
    if (digits.size() != 3 || !numeric || volume < 1) {
        Fail(ErrInvalidArchive);
        return false;
    }
    r.in.close();
    const QString file = VolumeName(r.archive, volume);
    do {
        if (!AskForDisk(volume))
            return false;
    } while (!QFileInfo::exists(file));
    if (!CheckVolume(r, file))
        return false;
    r.in.setFileName(file);
    if (!r.in.open(QIODevice::ReadOnly)) {
        Fail(ErrReadArchive);
        return false;
    }
    return RestorePart(r, staged, true);
}

bool TZWBackupFile::Restore(const QString& archiveName, const QString& targetFolder)
{
    QString folder = targetFolder;
    if (!folder.isEmpty() && !isSeparator(folder.back()))
        folder += u'/';
    continue_ = true;
    error_ = 0;
    errorDetail_.clear();
    processed_ = 0;
    current_.clear();
    if (!QFileInfo(archiveName).isFile())
        return false;

    Reader r;
    r.archive = archiveName;
    // With a checksum list nothing of a damaged archive is read.
    if (!LoadChecksums(r) || !CheckVolume(r, archiveName)) {
        ReportRunError();
        return false;
    }
    r.in.setFileName(archiveName);
    qint32 titleLength = 0;
    qint32 total = 0;
    qint32 count = 0; // not needed to read the entries
    if (!r.in.open(QIODevice::ReadOnly) || !readInt(r.in, titleLength) || titleLength < 0 ||
        titleLength > r.left() || r.in.read(titleLength).size() != titleLength || !readInt(r.in, total) ||
        !readInt(r.in, count))
        throw EZWBackupError(ErrorText(ErrReadArchive));
    total_ = total;
    Q_UNUSED(count);

    bool endMark = false;
    int staged = -1;
    while (continue_) {
        qint32 n = 0;
        if (!readInt(r.in, n)) {
            Fail(ErrReadArchive);
            break;
        }
        if (n < 0)
            continue;
        if (n == 0) {
            endMark = EndCheckedEntry(r) && CheckComplete(r);
            break;
        }
        if (n > r.left() || n > MaxNameBytes) {
            Fail(n > r.left() ? ErrReadArchive : ErrInvalidArchive);
            break;
        }
        const QByteArray nameBytes = r.in.read(n);
        const QString name = db::gbk::decode(nameBytes);
        if (name.left(VolumePrefix.size()).compare(VolumePrefix, Qt::CaseInsensitive) == 0) {
            if (!NextVolume(r, name, staged))
                break;
            continue;
        }
        if (!EndCheckedEntry(r))
            break;
        staged = RestoreEntry(r, nameBytes, folder);
        if (staged == -2)
            break;
    }
    if (!endMark && continue_)
        Fail(ErrReadArchive);
    bool ok = error_ == 0 && continue_;
    r.in.close();
    if (ok && !r.commit()) {
        Fail(ErrReadFile);
        ok = false;
    }
    Progress(QString(), 100);
    ReportRunError();
    return ok;
}
