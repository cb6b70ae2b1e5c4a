// The backup archive: exact bytes of small archives, round trips, restore modes, volumes, and
// the refusals of damaged, truncated and hostile archives.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zlib.h>

#include "FolderSnapshot.h"
#include "framework/data/ZWFunFileUnit.h"
#include "support/ScriptedDialogs.h"
#include "platform/db/GbkCodec.h"
#include "shell/BackupChecksums.h"
#include "shell/ZWbackupUnit.h"

using namespace Qt::StringLiterals;
using test::noise;
using test::fileBytes;
using test::snapshot;
using test::writeFile;

namespace {

// The seconds are even because DOS time counts in steps of two: 14 is stored as 7 and comes back
// as 14. An odd second here would break the comparisons of restored dates with this value.
const QDateTime Stamp(QDate(2024, 5, 1), QTime(10, 30, 14));
// ((2024 - 1980) << 9 | 5 << 5 | 1) << 16 | (10 << 11 | 30 << 5 | 14 / 2)
const qint32 StampDos = qint32((quint32((44 << 9) | (5 << 5) | 1) << 16) | quint32((10 << 11) | (30 << 5) | 7));

// Builds archive bytes record by record.
struct Bytes {
    QByteArray data;
    // Writes the four bytes lowest first whatever the byte order of the host, so 1 becomes 01 00
    // 00 00. Returning the object lets a test write a record as one chain in file order.
    Bytes& i32(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
        return *this;
    }
    Bytes& raw(const QByteArray& b)
    {
        data += b;
        return *this;
    }
    // The length counts encoded bytes, not characters: 学生.txt has six characters but gives 8,
    // since GBK takes two bytes for each Chinese one.
    Bytes& name(const QString& n)
    {
        const QByteArray b = db::gbk::encode(n);
        return i32(qint32(b.size())).raw(b);
    }
    // Twelve bytes: a zero, the sum of the uncompressed sizes, and the number of files.
    Bytes& header(qint32 total, qint32 count) { return i32(0).i32(total).i32(count); }
    // The size is passed explicitly because the marker ends in a zero byte, which a plain C string
    // conversion would drop.
    Bytes& marker() { return raw(QByteArray("EC2\0", 4)); }
    // The sign of the length tells the two kinds of block apart: negative for bytes stored as they
    // are, positive for a zlib stream. An empty array would write length 0, which ends the body
    // instead of adding a block.
    Bytes& rawBlock(const QByteArray& b) { return i32(-qint32(b.size())).raw(b); }
    Bytes& zBlock(const QByteArray& b) { return i32(qint32(b.size())).raw(b); }
};

// Level 1 is zlib's fastest setting, and the exact comparisons depend on it agreeing with the
// level the backup uses by default. compress2 replaces size with the real length of the stream, so
// the buffer is cut to that afterwards.
QByteArray zlibStream(const QByteArray& source, int level = 1)
{
    uLongf size = compressBound(uLong(source.size()));
    QByteArray out(int(size), Qt::Uninitialized);
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(source.constData()), uLong(source.size()), level),
              Z_OK);
    out.resize(int(size));
    return out;
}

// The body the format prescribes for a file: blocks of 16384 bytes, compressed when the
// stream fits in 16384 bytes.
Bytes& body(Bytes& b, const QByteArray& data)
{
    b.marker();
    for (qsizetype at = 0; at < data.size(); at += 16384) {
        const QByteArray chunk = data.mid(at, 16384);
        const QByteArray packed = zlibStream(chunk);
        // The stream is measured against the full block size, not against its own chunk. For 40000
        // bytes of noise the first two chunks grow past 16384 and go in raw, while the last one of
        // 7232 bytes is written as a zlib stream even if that is longer than the chunk.
        if (packed.size() <= 16384)
            b.zBlock(packed);
        else
            b.rawBlock(chunk);
    }
    // A zero length closes the body. Empty data skips the loop, so its body is just the marker and
    // this zero.
    return b.i32(0);
}

// GoogleTest builds a new object for each test, so each starts with its own temporary folder, a
// backup object with default settings and empty error lists. Within one test these persist: a test
// that restores several times has to clear the lists itself before it compares them.
class BackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Installing a handler keeps errors out of the message box and lets tests compare codes
        // and texts. Both lists grow together, so the same index in each belongs to the same
        // error.
        backup.OnError = [this](TZWBackupFile*, qint32 code, const QString& text) {
            errors << code;
            errorTexts << text;
        };
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Creates the folder and returns it with a trailing slash, so that tests can append a bare
    // file name. path() neither creates anything nor adds the slash.
    QString folder(const QString& name) const
    {
        QDir().mkpath(path(name));
        return path(name) + u'/';
    }
    // Every file of the snapshot written again at its place.
    void restoreFolder(const QString& where, const test::FolderSnapshot& files)
    {
        QDir(where).removeRecursively();
        for (auto it = files.begin(); it != files.end(); ++it)
            writeFile(where + u'/' + it.key(), it->bytes, it->modified);
    }

    QTemporaryDir dir;
    TZWBackupFile backup;
    QList<int> errors;
    QStringList errorTexts;
};

// A backup of one file written at the fixed time, stored as the fixture of its name (the
// fuzz target seeds from them).
QByteArray backUpOne(TZWBackupFile& backup, const QString& source, const QString& archive, const QString& fixture)
{
    EXPECT_TRUE(backup.Backup(source, archive, false));
    // The archive holds the full path of the source, which lies in a temporary folder, so the
    // stored copy differs from run to run. It serves as a seed and not as a reference to compare
    // with; the expected bytes are built in the test.
    const QByteArray bytes = fileBytes(archive);
    QDir().mkpath(QStringLiteral(ZW_BACKUP_FIXTURES));
    writeFile(QStringLiteral(ZW_BACKUP_FIXTURES) + u'/' + fixture, bytes);
    return bytes;
}

// Works on a copy, so the caller's good bytes stay usable for the next case. The XOR is sure to
// change the byte, and on an ASCII letter it just switches the case: n becomes N, which leaves a
// damaged name still well formed.
QByteArray flipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 0x20);
    return bytes;
}

backup::ChecksumList listOf(const QString& archive)
{
    // A list that does not parse becomes an empty one, so the size checks in the tests fail with a
    // message instead of an empty optional being read.
    return backup::ChecksumList::parse(fileBytes(backup::ChecksumList::fileFor(archive))).value_or(backup::ChecksumList{});
}

} // namespace

TEST(BackupFormat, DosDatesAndVolumeNames)
{
    EXPECT_EQ(TZWBackupFile::DosDateTime(Stamp), StampDos);
    EXPECT_EQ(TZWBackupFile::FromDosDateTime(StampDos), Stamp);
    // DOS dates begin in 1980, so an earlier date is stored as 0. Zero has no valid month or day,
    // and the way back therefore yields an invalid date instead of an invented one.
    EXPECT_EQ(TZWBackupFile::DosDateTime(QDateTime(QDate(1979, 12, 31), QTime(23, 59))), 0);
    EXPECT_FALSE(TZWBackupFile::FromDosDateTime(0).isValid());

    // The number, padded to three digits, replaces what follows the last dot of the file name. In
    // the first case that dot stands inside the time, so 30备份文件 is lost and 10.002 remains. In the
    // last case the dot belongs to the folder, so the number is appended.
    const struct {
        QString archive;
        int volume;
        QString expected;
    } cases[] = {
        {u"/b/学校Qeltra2024-05-01 10.30备份文件"_s, 2, u"/b/学校Qeltra2024-05-01 10.002"_s},
        {u"/b/data.arc"_s, 12, u"/b/data.012"_s},
        {u"/b.d/noext"_s, 3, u"/b.d/noext.003"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TZWBackupFile::VolumeName(c.archive, c.volume), c.expected) << qPrintable(c.archive);
}

TEST(BackupFormat, ErrorTexts)
{
    const QStringList expected = {u"不能读文件"_s,   u"覆盖文件失败"_s, u"不能读备份的文件"_s, u"不能写备份的文件"_s,
                                  u"无效的备份文件"_s, u"压缩错误"_s,     u"不能建立临时文件去保存文件标示"_s};
    for (int code = 1; code <= 7; ++code)
        EXPECT_EQ(TZWBackupFile::ErrorText(code), expected[code - 1]);
}

TEST_F(BackupTest, DefaultsAsConstructed)
{
    EXPECT_EQ(backup.Version(), u"5.00"_s);
    // Setting the version is accepted but has no effect: the value read back stays the same.
    backup.SetVersion(u"9"_s);
    EXPECT_EQ(backup.Version(), u"5.00"_s);
    EXPECT_EQ(backup.RestoreMode, rmAll);
    EXPECT_EQ(backup.BackupMode(), bmAll);
    EXPECT_EQ(backup.CompressionLevel, clFastest);
    EXPECT_FALSE(backup.SaveFileID);
    // Choosing the incremental mode also switches SetArchiveFlag on, without the caller asking for
    // it.
    backup.SetBackupMode(bmIncremental);
    EXPECT_TRUE(backup.SetArchiveFlag);
}

// The exact bytes of one-file archives: empty, exactly one block, one block and one byte,
// and data that does not compress (raw blocks with negative lengths).
TEST_F(BackupTest, GoldenBytesOfOneFileArchives)
{
    const struct {
        const char* fixture;
        QByteArray data;
    } cases[] = {
        {"empty.arc", {}},
        {"block.arc", test::text(16384)},
        {"block-and-byte.arc", test::text(16385)},
        {"incompressible.arc", noise(40000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString source = path(u"Src 文件.Dat"_s);
        writeFile(source, c.data, Stamp);
        // All four cases use the same source and archive names, so each backup also has to replace
        // the archive of the previous case completely; leftover bytes of a longer one would show
        // up in the comparison.
        const QByteArray bytes = backUpOne(backup, source, path(u"one.arc"_s), QString::fromLatin1(c.fixture));
        Bytes expected;
        // The total in the header is the uncompressed size, here that of the single file, whatever
        // its blocks take up in the archive.
        expected.header(qint32(c.data.size()), 1).name(source).i32(StampDos);
        body(expected, c.data);
        // This zero stands where the length of the next name would be and ends the archive. It
        // comes on top of the zero that ends the body of the last file.
        expected.i32(0);
        EXPECT_EQ(bytes.toHex(), expected.data.toHex());
    }
    // Spelled out: an empty file is its entry, the marker and 0.
    const QByteArray name = db::gbk::encode(path(u"Src 文件.Dat"_s));
    writeFile(path(u"Src 文件.Dat"_s), {}, Stamp);
    ASSERT_TRUE(backup.Backup(path(u"Src 文件.Dat"_s), path(u"one.arc"_s), false));
    // Written without the helpers for the numbers of the header, so that a mistake shared by Bytes
    // and the backup would still show. The third number is the count 1, lowest byte first.
    QByteArray literal = QByteArray::fromHex("00000000" "00000000" "01000000");
    literal += Bytes().i32(qint32(name.size())).data + name;
    // The eight zero bytes are two numbers: the end of the empty body and the end of the archive.
    literal += Bytes().i32(StampDos).data + QByteArray("EC2\0", 4) + QByteArray(8, '\0');
    EXPECT_EQ(fileBytes(path(u"one.arc"_s)).toHex(), literal.toHex());

    // 16385 bytes are two blocks, the second one holding the last byte.
    Bytes two;
    body(two, test::text(16385));
    // The length of the first block follows the four bytes of the marker. The second block then
    // starts at 4 + 4 + that length, which holds because test text compresses and the length is
    // positive.
    const qint32 firstLength = qFromLittleEndian<qint32>(two.data.constData() + 4);
    const QByteArray second = two.data.mid(4 + 4 + firstLength);
    // Compressing the last byte by itself must give the same stream as the archive has, which
    // shows that a block does not depend on the data of the block before it.
    const QByteArray lastByte = zlibStream(test::text(16385).right(1));
    EXPECT_EQ(second.toHex(), (Bytes().zBlock(lastByte).i32(0).data).toHex());
    EXPECT_TRUE(errors.isEmpty());
}

// No files: the header, the end mark, and a list of the one volume and no entries.
TEST_F(BackupTest, AnEmptyFolderIsAnArchiveOfNoEntries)
{
    const QString archive = path(u"none.arc"_s);
    // In these tests the third argument is true when the source is a folder, and false when it is
    // a single file or a pattern.
    ASSERT_TRUE(backup.Backup(folder(u"src"_s), archive, true));
    EXPECT_EQ(fileBytes(archive).toHex(), Bytes().header(0, 0).i32(0).data.toHex());
    const backup::ChecksumList list = listOf(archive);
    EXPECT_EQ(list.volumes.size(), 1u);
    EXPECT_TRUE(list.entries.empty());
    EXPECT_TRUE(backup.Restore(archive, folder(u"target"_s)));
}

TEST_F(BackupTest, SameBytesWithOneWorkerAndWithMany)
{
    const QString source = folder(u"src"_s);
    // The 1023457 bytes make 63 blocks, more than the largest number of workers, so workers must
    // take several blocks and finish them out of step. Text and noise mix compressed and raw
    // blocks; 600000 is no multiple of 16384, so one block holds some of both.
    writeFile(source + u"mixed.bin"_s, test::text(600000) + noise(300000) + test::text(123457), Stamp);
    writeFile(source + u"small.txt"_s, "hello", Stamp);
    QByteArray first;
    for (int workers : {1, 2, 7, 16}) {
        backup.Workers = workers;
        ASSERT_TRUE(backup.Backup(source, path(u"w.arc"_s), true));
        const QByteArray bytes = fileBytes(path(u"w.arc"_s));
        // The archive made by one worker becomes the reference for the larger numbers.
        if (first.isEmpty())
            first = bytes;
        // Compared as a bool so that a failure does not print two archives of several hundred
        // kilobytes.
        EXPECT_TRUE(bytes == first) << "workers " << workers;
    }
}

// Names (Chinese, mixed case), empty and large files and a nested folder come back with their
// bytes and dates; a folder backup leaves its subfolders out.
TEST_F(BackupTest, RoundTripOfAFolder)
{
    const QString source = folder(u"src"_s);
    writeFile(source + u"学生表.db"_s, test::text(70000), Stamp);
    // The shifts by whole days and by 3600 seconds keep the seconds even, so these dates also
    // survive the DOS format exactly.
    writeFile(source + u"MixedCase.TXT"_s, "Case Kept", Stamp.addDays(-400));
    writeFile(source + u"empty"_s, {}, Stamp.addSecs(-3600));
    writeFile(source + u"big.bin"_s, noise(1 << 20, 3) + test::text(1 << 19), Stamp);
    writeFile(source + u"sub/Inner 内.txt"_s, "nested", Stamp);
    const test::FolderSnapshot before = snapshot(source);

    // Recursively, back to the stored full paths.
    ASSERT_TRUE(backup.Backup(source + u"* /s"_s, path(u"all.arc"_s), false));
    // With the source gone, what the next snapshot finds can only have come from the archive.
    QDir(source).removeRecursively();
    // An empty target means that files go back to the full paths stored in the archive, including
    // the subfolder.
    ASSERT_TRUE(backup.Restore(path(u"all.arc"_s), QString()));
    EXPECT_EQ(snapshot(source), before);

    // The folder alone, into another folder under the bare names.
    ASSERT_TRUE(backup.Backup(source, path(u"folder.arc"_s), true));
    const QString target = folder(u"target"_s);
    ASSERT_TRUE(backup.Restore(path(u"folder.arc"_s), target));
    test::FolderSnapshot expected = before;
    expected.remove(u"sub/Inner 内.txt"_s);
    EXPECT_EQ(snapshot(target), expected);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(BackupTest, RestoredFilesGetTheModesOfOrdinaryFiles)
{
    const QString source = folder(u"src"_s);
    writeFile(source + u"new.txt"_s, "new", Stamp);
    writeFile(source + u"kept.txt"_s, "kept", Stamp);
    ASSERT_TRUE(backup.Backup(source, path(u"modes.arc"_s), true));
    const QString target = folder(u"target"_s);
    writeFile(target + u"kept.txt"_s, "old", Stamp);
    // Owner may read and write, group may read, others nothing: a mode that a newly created file
    // would not normally get, so keeping it can be told from creating the file anew.
    const auto kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(target + u"kept.txt"_s, kept));
    // Serves as the measure for new.txt. Comparing with a file made in the same run takes the
    // umask of the process into account, where a fixed mode would fail on some machines.
    writeFile(target + u"plain.txt"_s, "a file made the ordinary way", Stamp);

    ASSERT_TRUE(backup.Restore(path(u"modes.arc"_s), target));
    // A new file as any other program would make it; a replaced one keeps the mode it had.
    EXPECT_EQ(QFileInfo(target + u"new.txt"_s).permissions(), QFileInfo(target + u"plain.txt"_s).permissions());
    // On Unix Qt also reports what the current user may do through the ReadUser and WriteUser
    // bits. They were not among the bits set above, so they are masked out on both sides.
    EXPECT_EQ(QFileInfo(target + u"kept.txt"_s).permissions() & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser),
              kept & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser));
}

TEST_F(BackupTest, FileListComesFirstAndIsNeverRestored)
{
    const QString source = folder(u"src"_s);
    writeFile(source + u"a.txt"_s, "12345", Stamp);
    writeFile(source + u"b.txt"_s, "", Stamp);
    backup.SaveFileID = true;
    ASSERT_TRUE(backup.Backup(source, path(u"list.arc"_s), true));
    const QByteArray bytes = fileBytes(path(u"list.arc"_s));
    // One line per file: full path, tab, DOS date as a decimal number, equals sign, size, and a
    // Windows line end, the whole encoded in GBK.
    const QByteArray list = db::gbk::encode(source + u"a.txt\t"_s + QString::number(StampDos) + u"=5\r\n"_s + source +
                                            u"b.txt\t"_s + QString::number(StampDos) + u"=0\r\n"_s);
    Bytes head;
    // The list counts towards the total but not towards the number of files: 5 bytes of a.txt, 0
    // of b.txt and the list itself give the total, while the count stays at 2.
    head.header(qint32(5 + list.size()), 2).name(u"FILE:LIST"_s);
    EXPECT_TRUE(bytes.startsWith(head.data));
    // The list is shorter than 16384 bytes, so it lies in the archive as one zlib stream that can
    // be searched for whole.
    EXPECT_TRUE(bytes.contains(zlibStream(list)));
    const QString target = folder(u"target"_s);
    ASSERT_TRUE(backup.Restore(path(u"list.arc"_s), target));
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList({u"a.txt"_s, u"b.txt"_s}));
    // The list goes through a temporary file while the backup runs, and none may be left when it
    // is done.
    EXPECT_TRUE(QDir(ProgramTempDir()).entryList({u"FID*"_s}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(BackupTest, RestoreModes)
{
    const QString source = folder(u"src"_s);
    writeFile(source + u"f.txt"_s, "archived", Stamp);
    ASSERT_TRUE(backup.Backup(source, path(u"m.arc"_s), true));
    enum Existing { None, Older, Same, Newer };
    // Equal dates do not count as newer, so rmNewer and rmExistingNewer leave a file of the same
    // date alone. They differ when there is no file yet: rmNewer creates it, rmExistingNewer does
    // not.
    const struct {
        TRestoreMode mode;
        Existing existing;
        bool written;
    } cases[] = {
        {rmAll, None, true},           {rmAll, Same, true},           {rmAll, Newer, true},
        {rmNoOverwrite, None, true},   {rmNoOverwrite, Older, false}, {rmNewer, None, true},
        {rmNewer, Older, true},        {rmNewer, Same, false},        {rmNewer, Newer, false},
        {rmExisting, None, false},     {rmExisting, Newer, true},     {rmExistingNewer, None, false},
        {rmExistingNewer, Older, true}, {rmExistingNewer, Same, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " existing " << c.existing);
        const QString target = path(u"t"_s);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        // Two seconds is the smallest difference that DOS time can express; with one second the
        // older and newer cases could fall together with the same date.
        if (c.existing != None)
            writeFile(target + u"/f.txt"_s, "present",
                      c.existing == Older ? Stamp.addSecs(-2) : c.existing == Same ? Stamp : Stamp.addSecs(2));
        backup.RestoreMode = c.mode;
        // Restore reports success even when the mode left the file unwritten, so the outcome has
        // to be read from the file.
        ASSERT_TRUE(backup.Restore(path(u"m.arc"_s), target));
        const QByteArray now = fileBytes(target + u"/f.txt"_s);
        EXPECT_EQ(now == "archived", c.written);
        EXPECT_EQ(QFileInfo::exists(target + u"/f.txt"_s), c.written || c.existing != None);
    }
}

TEST_F(BackupTest, EventsMayRenameVetoAndSeeEachFile)
{
    const QString source = folder(u"src"_s);
    writeFile(source + u"keep.txt"_s, "k", Stamp);
    writeFile(source + u"skip.txt"_s, "s", Stamp);
    ASSERT_TRUE(backup.Backup(source, path(u"e.arc"_s), true));
    const QString target = folder(u"target"_s);
    QStringList restored;
    // The handler can change the name, which then is the full path the file is written to, and can
    // veto the file through doRestore. The date arrives in its packed DOS form.
    backup.OnRestoreFile = [&](TZWBackupFile*, QString& name, qint32 date, bool& doRestore) {
        EXPECT_EQ(date, StampDos);
        if (name.endsWith(u"skip.txt"_s))
            doRestore = false;
        else
            name = target + u"renamed.txt"_s;
    };
    // Called while the restored file is still open, and with the name as the earlier handler
    // changed it. The vetoed file does not get here.
    backup.OnFileRestored = [&](TZWBackupFile*, QString& name, QFile& stream) {
        EXPECT_TRUE(stream.isOpen());
        restored << name;
    };
    QList<int> percents;
    // Set after the backup, so the percentages collected are those of the restore. They must not
    // fall and must end at 100 although one of the two files is skipped.
    backup.OnProgress = [&](TZWBackupFile*, const QString&, TPercentage percent, bool&) { percents << percent; };
    ASSERT_TRUE(backup.Restore(path(u"e.arc"_s), target));
    EXPECT_EQ(restored, QStringList{target + u"renamed.txt"_s});
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{u"renamed.txt"_s});
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.last(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
}

// Replaces the size limit of a volume, so that splitting can be tested with small files on an
// ordinary disk. The limit is a public field because one test changes it between two backups.
class SmallVolumes : public TZWBackupFile {
public:
    qint32 size = 0;

protected:
    qint32 VolumeSize(const QString&) override { return size; }
};

TEST_F(BackupTest, VolumesSplitAFileAndRestoreAppends)
{
    SmallVolumes volumes;
    // A full raw block takes 16388 bytes with its length, so three of them (49164) fit in a volume
    // and a fourth does not. The 100000 bytes are six full blocks and one of 1696 bytes: two
    // volumes take the six, and the third takes the rest and tail.txt.
    volumes.size = 50000;
    volumes.OnError = backup.OnError;
    const QString source = folder(u"src"_s);
    const QByteArray data = noise(100000, 9);
    writeFile(source + u"big.bin"_s, data, Stamp);
    writeFile(source + u"tail.txt"_s, "after", Stamp);
    QList<int> disks;
    volumes.OnNeedDisk = [&](TZWBackupFile*, quint16 disk, bool& go) {
        disks << disk;
        go = true;
    };
    const QString archive = path(u"v.arc"_s);
    ASSERT_TRUE(volumes.Backup(source, archive, true));
    EXPECT_EQ(volumes.MaxSize, 50000);
    // The question for a disk comes before the second and later volumes, not before the first.
    EXPECT_EQ(disks, QList<int>({2, 3}));
    const QByteArray first = fileBytes(archive);
    // A volume that is continued ends with a zero, which closes the blocks of this part, and then
    // a record whose name announces the number of the next volume.
    EXPECT_TRUE(first.endsWith(Bytes().i32(0).name(u"NEXT:DISK002"_s).data));
    const QByteArray second = fileBytes(TZWBackupFile::VolumeName(archive, 2));
    // A following volume starts directly with the marker. It repeats neither the header nor the
    // name and date, so a restore must carry the current file over from the volume before.
    EXPECT_TRUE(second.startsWith(QByteArray("EC2\0", 4)));
    EXPECT_TRUE(second.endsWith(Bytes().i32(0).name(u"NEXT:DISK003"_s).data));
    EXPECT_TRUE(QFileInfo::exists(TZWBackupFile::VolumeName(archive, 3)));

    // The list still holds the disks of the backup; without clearing it the questions asked by the
    // restore could not be checked on their own.
    disks.clear();
    const QString target = folder(u"target"_s);
    ASSERT_TRUE(volumes.Restore(archive, target));
    EXPECT_EQ(disks, QList<int>({2, 3}));
    EXPECT_EQ(fileBytes(target + u"big.bin"_s), data);
    EXPECT_EQ(TZWBackupFile::DosDateTime(QFileInfo(target + u"big.bin"_s).lastModified()), StampDos);
    EXPECT_EQ(fileBytes(target + u"tail.txt"_s), "after");

    // One checksum list for the set, beside the first volume, naming every volume; a damaged
    // second volume is refused when it is reached, and nothing is written.
    const backup::ChecksumList list = listOf(archive);
    ASSERT_EQ(list.volumes.size(), 3u);
    EXPECT_EQ(list.volumes[1].name, u"v.002"_s);
    EXPECT_EQ(list.volumes[2].digest, backup::digestOfFile(TZWBackupFile::VolumeName(archive, 3)));
    EXPECT_FALSE(QFileInfo::exists(backup::ChecksumList::fileFor(TZWBackupFile::VolumeName(archive, 2))));
    writeFile(TZWBackupFile::VolumeName(archive, 2), flipped(second, 1000));
    const QString refused = folder(u"refused"_s);
    EXPECT_FALSE(volumes.Restore(archive, refused));
    EXPECT_EQ(errors, QList<int>{TZWBackupFile::ErrChecksum});
    EXPECT_EQ(errorTexts.value(0), TZWBackupFile::ErrorText(TZWBackupFile::ErrChecksum) + u"：v.002"_s);
    EXPECT_TRUE(QDir(refused).isEmpty(QDir::Files | QDir::Hidden));
    errors.clear();
    errorTexts.clear();

    // A limit below one block puts each block in a volume of its own, and still ends.
    volumes.size = 100;
    const QString tiny = path(u"tiny.arc"_s);
    ASSERT_TRUE(volumes.Backup(source, tiny, true));
    // big.bin has seven blocks and tail.txt one, so with one block per volume an eighth volume
    // must exist. The check for a tenth shows that the splitting stops; a ninth is left open.
    EXPECT_TRUE(QFileInfo::exists(TZWBackupFile::VolumeName(tiny, 8)));
    EXPECT_FALSE(QFileInfo::exists(TZWBackupFile::VolumeName(tiny, 10)));
    const QString tinyTarget = folder(u"tiny"_s);
    ASSERT_TRUE(volumes.Restore(tiny, tinyTarget));
    EXPECT_EQ(fileBytes(tinyTarget + u"big.bin"_s), data);
    EXPECT_EQ(fileBytes(tinyTarget + u"tail.txt"_s), "after");

    // Cancelling the question for the next disk ends the backup with no archive left behind.
    QFile::remove(archive);
    // The limit is still 100 bytes, so the backup is certain to ask for a second volume and to
    // receive the refusal.
    volumes.OnNeedDisk = [](TZWBackupFile*, quint16, bool& go) { go = false; };
    EXPECT_FALSE(volumes.Backup(source, archive, true));
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_FALSE(QFileInfo::exists(archive + u".part"_s));
}

TEST_F(BackupTest, AFailedOrCancelledBackupLeavesNoArchive)
{
    const QString source = folder(u"src"_s);
    writeFile(source + u"a.bin"_s, noise(100000), Stamp);
    const QString archive = path(u"c.arc"_s);
    writeFile(archive, "an older archive");
    // Some progress calls come without a file name. Cancelling waits for one that names a file, so
    // the backup is stopped when it has already begun its work.
    backup.OnProgress = [](TZWBackupFile*, const QString& name, TPercentage, bool& go) {
        if (!name.isEmpty())
            go = false;
    };
    EXPECT_FALSE(backup.Backup(source, archive, true));
    // The archive is written under a .part name and takes its final name on success, so a
    // cancelled run leaves the older archive as it was.
    EXPECT_EQ(fileBytes(archive), "an older archive");
    EXPECT_FALSE(QFileInfo::exists(archive + u".part"_s));

    backup.OnProgress = nullptr;
    EXPECT_FALSE(backup.Backup(source, path(u"no/such/folder/x.arc"_s), true));
    // The list was not cleared after the cancelled backup, so finding one error here also shows
    // that cancelling reports none.
    EXPECT_EQ(errors, QList<int>{TZWBackupFile::ErrWriteArchive});
    EXPECT_EQ(errorTexts, QStringList{u"不能写备份的文件"_s});
}

TEST_F(BackupTest, MissingArchiveIsFalseWithoutAMessage)
{
    ScriptedDialogs dialogs;
    EXPECT_FALSE(backup.Restore(path(u"none.arc"_s), folder(u"t"_s)));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(BackupTest, ErrorsWithoutHandlerGoToAnErrorBox)
{
    ScriptedDialogs dialogs;
    backup.OnError = nullptr;
    backup.ReportError(TZWBackupFile::ErrCompression);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.last().text, u"压缩错误"_s);
    EXPECT_EQ(dialogs.last().kind, ScriptedDialogs::Kind::Error);
}

TEST_F(BackupTest, UnreadableHeaderAndBadMarkerRaise)
{
    // Far less than the 12 bytes of a header. A header that cannot be read and a wrong marker
    // raise an exception, while the damage tried in MalformedRecords gives false and a call of
    // OnError; callers must be ready for both.
    writeFile(path(u"short.arc"_s), "\x05\x00");
    try {
        backup.Restore(path(u"short.arc"_s), folder(u"t"_s));
        FAIL() << "no exception";
    } catch (const EZWBackupError& e) {
        EXPECT_EQ(e.message(), u"不能读备份的文件"_s);
    }
    Bytes bad;
    // Well formed except for the 3 in the marker, so that nothing else can be the cause of the
    // exception.
    bad.header(1, 1).name(u"x.txt"_s).i32(StampDos).raw(QByteArray("EC3\0", 4)).rawBlock("x").i32(0).i32(0);
    writeFile(path(u"marker.arc"_s), bad.data);
    try {
        backup.Restore(path(u"marker.arc"_s), folder(u"t"_s));
        FAIL() << "no exception";
    } catch (const EZWBackupError& e) {
        EXPECT_EQ(e.message(), u"无效的备份文件"_s);
    }
    EXPECT_TRUE(QDir(path(u"t"_s)).isEmpty(QDir::Files | QDir::Hidden));
}

// An archive cut anywhere, or with one bit flipped in a block, gives False and leaves the
// target folder as it was.
TEST_F(BackupTest, TruncatedOrDamagedArchivesLeaveTheTargetUntouched)
{
    const QString source = folder(u"src"_s);
    writeFile(source + u"one.db"_s, test::text(50000), Stamp);
    writeFile(source + u"two.bin"_s, noise(20000), Stamp);
    writeFile(source + u"three.txt"_s, "three", Stamp);
    ASSERT_TRUE(backup.Backup(source, path(u"good.arc"_s), true));
    const QByteArray good = fileBytes(path(u"good.arc"_s));
    const QString target = folder(u"target"_s);
    writeFile(target + u"one.db"_s, "the data before", Stamp.addDays(-1));
    writeFile(target + u"other"_s, "other file", Stamp.addDays(-1));
    const test::FolderSnapshot before = snapshot(target);

    for (qsizetype cut = 0; cut < good.size(); cut += 1000) {
        // The checksum list lies beside good.arc, and cut.arc has none. The refusal therefore has
        // to come from reading the records themselves, not from comparing digests.
        writeFile(path(u"cut.arc"_s), good.left(cut));
        errors.clear();
        bool ok = true;
        // The cut at 0 leaves no header and may raise, whereas a later cut may return false. Both
        // count as a refusal here.
        try {
            ok = backup.Restore(path(u"cut.arc"_s), target);
        } catch (const EZWBackupError&) {
            ok = false;
        }
        EXPECT_FALSE(ok) << "cut at " << cut;
        // Later cuts fall behind the end of the first file, which is then complete in the archive.
        // The old one.db must still be there, so no file may be put in place before the rest of
        // the archive has been read.
        EXPECT_EQ(snapshot(target), before) << "cut at " << cut;
    }
    // The first block of the first file is compressed; flip a bit in its deflate data.
    const qsizetype block = good.indexOf(QByteArray("EC2\0", 4)) + 8 + 10;
    // This local array hides the helper function of the same name for the rest of the test.
    QByteArray flipped = good;
    flipped[block] = char(flipped[block] ^ 0x10);
    writeFile(path(u"flip.arc"_s), flipped);
    errors.clear();
    EXPECT_FALSE(backup.Restore(path(u"flip.arc"_s), target));
    EXPECT_EQ(errors, QList<int>{TZWBackupFile::ErrCompression});
    EXPECT_EQ(snapshot(target), before);
}

TEST_F(BackupTest, MalformedRecords)
{
    const QString target = folder(u"target"_s);
    const QByteArray big = QByteArray(20000, 'z');
    // Errors are given by number: 3 when the file ends before a record does, 5 when a record
    // breaks the rules of the format, 6 when zlib rejects a block. The block of 20000 bytes is
    // over the limit of 16384 both stored raw and when it is small as a stream but inflates beyond
    // it. Negative name lengths are skipped, and the name of the file list is recognised in any
    // case.
    const struct {
        const char* name;
        QByteArray archive;
        bool ok;
        int error;
        bool writesA = false; // the file "a" is restored
    } cases[] = {
        {"negative length skipped", Bytes().header(1, 1).i32(-1).name(u"a"_s).i32(StampDos).marker().rawBlock("a").i32(0).i32(-7).i32(0).data, true, 0, true},
        {"no files", Bytes().header(0, 0).i32(0).data, true, 0},
        {"file list in lower case", Bytes().header(1, 0).name(u"file:list"_s).i32(StampDos).marker().rawBlock("l").i32(0).i32(0).data, true, 0},
        {"no end mark", Bytes().header(1, 1).name(u"a"_s).i32(StampDos).marker().rawBlock("a").i32(0).data, false, 3},
        {"name beyond the file", Bytes().header(1, 1).i32(1000).raw("abc").data, false, 3},
        {"block beyond the file", Bytes().header(1, 1).name(u"a"_s).i32(StampDos).marker().i32(-900).raw("abc").data, false, 3},
        {"raw block too long", Bytes().header(1, 1).name(u"a"_s).i32(StampDos).marker().rawBlock(big).i32(0).i32(0).data, false, 5},
        {"inflates beyond a block", Bytes().header(1, 1).name(u"a"_s).i32(StampDos).marker().zBlock(zlibStream(big)).i32(0).i32(0).data, false, 5},
        {"not a zlib stream", Bytes().header(1, 1).name(u"a"_s).i32(StampDos).marker().zBlock("garbage").i32(0).i32(0).data, false, 6},
        {"bad volume number", Bytes().header(1, 1).name(u"NEXT:DISKx2"_s).data, false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        // The first row writes a file, so the folder is emptied before each row; otherwise the
        // count of files would include it.
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        writeFile(path(u"m.arc"_s), c.archive);
        EXPECT_EQ(backup.Restore(path(u"m.arc"_s), target), c.ok);
        EXPECT_EQ(errors, c.ok ? QList<int>{} : QList<int>{c.error});
        EXPECT_EQ(QFileInfo::exists(target + u"/a"_s), c.writesA);
        // Hidden files are counted too, which would reveal a temporary file left behind by a
        // refused archive.
        EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), c.writesA ? 1 : 0);
    }
}

// Names from the archive never place a file outside the target folder.
TEST_F(BackupTest, HostileNames)
{
    const QString root = folder(u"root"_s);
    const QString target = root + u"target/"_s;
    // With a target folder just the last part of the name counts, after a slash or a backslash, so
    // C:\data\X.DB becomes X.DB. A name whose last part is empty, a dot or two dots, or that holds
    // a control character, is refused. Without a target folder the stored path must be absolute
    // and have no .. in it.
    const struct {
        QString name;
        QString folder; // empty: restore to the stored path
        QString landsAt; // relative to root; empty: refused
    } cases[] = {
        {u"../x"_s, target, u"target/x"_s},
        {u"/etc/x"_s, target, u"target/x"_s},
        {u"C:\\data\\X.DB"_s, target, u"target/X.DB"_s},
        {u"dir/"_s, target, {}},
        {u"."_s, target, {}},
        {u"a/.."_s, target, {}},
        {u"a\x01"_s u"b"_s, target, {}},
        {u"../x"_s, {}, {}},
        {root + u"target/../../escape"_s, {}, {}},
        {root + u"target/full"_s, {}, u"target/full"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        QDir(root).removeRecursively();
        QDir().mkpath(target);
        errors.clear();
        writeFile(path(u"h.arc"_s), Bytes().header(1, 1).name(c.name).i32(StampDos).marker().rawBlock("x").i32(0).i32(0).data);
        const bool ok = backup.Restore(path(u"h.arc"_s), c.folder);
        EXPECT_EQ(ok, !c.landsAt.isEmpty());
        const QStringList expected = c.landsAt.isEmpty() ? QStringList{} : QStringList{c.landsAt};
        EXPECT_EQ(snapshot(root).keys(), expected);
        // From root/target two steps up lead beside root, where the snapshot of root would not see
        // the file, so the whole temporary folder is searched as well.
        EXPECT_EQ(snapshot(dir.path()).keys().filter(u"escape"_s), QStringList{});
        if (!ok) {
            EXPECT_EQ(errors, QList<int>{TZWBackupFile::ErrInvalidArchive});
        }
    }
}

TEST_F(BackupTest, ArchiveAndItsTemporaryAreNotStoredInThemselves)
{
    const QString source = folder(u"src"_s);
    writeFile(source + u"a.txt"_s, "a", Stamp);
    // Both the archive and its .part file lie in the folder being backed up. Neither may become an
    // entry, not even a .part file left by an earlier run.
    writeFile(source + u"self.arc.part"_s, "left over", Stamp);
    ASSERT_TRUE(backup.Backup(source, source + u"self.arc"_s, true));
    const QString target = folder(u"target"_s);
    ASSERT_TRUE(backup.Restore(source + u"self.arc"_s, target));
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{u"a.txt"_s});
}

TEST_F(BackupTest, ChecksumListNamesEveryVolumeAndEntry)
{
    const QString source = folder(u"src"_s);
    const QByteArray photo = noise(40000);
    writeFile(source + u"E0001.JPG"_s, photo, Stamp);
    writeFile(source + u"学生.txt"_s, test::text(30000), Stamp);
    // The file list is an entry of the archive like the others, so it must appear in the checksum
    // list too, and first.
    backup.SaveFileID = true;
    const QString archive = path(u"sums.arc"_s);
    ASSERT_TRUE(backup.Backup(source, archive, true));

    const backup::ChecksumList list = listOf(archive);
    ASSERT_EQ(list.volumes.size(), 1u);
    // Volumes are listed by bare name, which lets the set be moved to another folder together with
    // its list. Entries carry the full stored path.
    EXPECT_EQ(list.volumes[0].name, u"sums.arc"_s);
    EXPECT_EQ(list.volumes[0].digest, backup::digestOfFile(archive));
    const QStringList names = {u"FILE:LIST"_s, source + u"E0001.JPG"_s, source + u"学生.txt"_s};
    ASSERT_EQ(list.entries.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.entries[i].name, names[i]);
        // The digest of a name is taken over its GBK bytes as they stand in the archive, not over
        // the Unicode text.
        EXPECT_EQ(list.entries[i].nameSha, backup::Sha256::of(db::gbk::encode(names[i])));
    }
    // The digest of an entry covers the original data and its size, not the compressed blocks.
    EXPECT_EQ(list.entries[1].content, (backup::Digest{photo.size(), backup::Sha256::of(photo)}));
    EXPECT_EQ(list.entries[2].content, backup::digestOfFile(source + u"学生.txt"_s));
    // The list reads back as written, and its text is what sha256sum would give for the archive.
    EXPECT_EQ(backup::ChecksumList::parse(list.text())->text(), list.text());
    EXPECT_TRUE(fileBytes(backup::ChecksumList::fileFor(archive)).contains("V " + backup::digestOfFile(archive).sha.toHex()));
    EXPECT_FALSE(QFileInfo::exists(backup::ChecksumList::fileFor(archive) + u".part"_s));
}

// A flipped byte anywhere (a raw block, a compressed block, a name, a date, the header) is
// refused before anything is written, naming the archive; the target stays as it was.
TEST_F(BackupTest, EveryByteFlipIsRefused)
{
    const QString source = folder(u"src"_s);
    const QByteArray photo = noise(40000);
    writeFile(source + u"E0001.JPG"_s, photo, Stamp);
    writeFile(source + u"学生 档案.txt"_s, test::text(30000), Stamp);
    writeFile(source + u"empty"_s, {}, Stamp);
    const QString archive = path(u"good.arc"_s);
    ASSERT_TRUE(backup.Backup(source, archive, true));
    const QByteArray good = fileBytes(archive);
    const QString target = folder(u"target"_s);
    writeFile(target + u"E0001.JPG"_s, "the photo before", Stamp.addDays(-1));
    const test::FolderSnapshot before = snapshot(target);

    const QByteArray name = db::gbk::encode(source + u"学生 档案.txt"_s);
    const qsizetype nameAt = good.indexOf(name);
    // After the name come the date, the marker and the length of the first block, four bytes each;
    // 30 more lead into the compressed data. Going back 34 from there gives the length again, and
    // the next check confirms by its sign that the block is compressed.
    const qsizetype textBlock = nameAt + name.size() + 4 + 4 + 4 + 30;
    ASSERT_GT(qFromLittleEndian<qint32>(good.constData() + textBlock - 34), 0) << "a compressed block";
    const struct {
        const char* where;
        // The photo does not compress, so a piece of it can be found verbatim in its raw second
        // block. Offset 6 lies in the total of the header, and two bytes before the end lies
        // inside the closing zero.
        qsizetype at;
    } cases[] = {
        {"raw block", good.indexOf(photo.mid(20000, 32)) + 5},
        {"compressed block", textBlock},
        {"file name", nameAt + name.size() - 3},
        {"file date", nameAt + name.size() + 1},
        {"header", 6},
        {"end mark", good.size() - 2},
    };
    std::vector<std::pair<std::string, qsizetype>> flips;
    for (const auto& c : cases)
        flips.emplace_back(c.where, c.at);
    // A stride of 997 does not line up with the blocks, so the flips spread over different places
    // in them without trying thousands of restores.
    for (qsizetype at = 0; at < good.size(); at += 997)
        flips.emplace_back("byte " + std::to_string(at), at);
    for (const auto& [where, at] : flips) {
        SCOPED_TRACE(where);
        // The damaged bytes take the place of the archive under its own name, because the list is
        // looked up by that name.
        writeFile(archive, flipped(good, at));
        errors.clear();
        errorTexts.clear();
        EXPECT_FALSE(backup.Restore(archive, target));
        EXPECT_EQ(errors, QList<int>{TZWBackupFile::ErrChecksum});
        EXPECT_EQ(errorTexts, QStringList{u"备份文件与它的校验清单不符,不能恢复：good.arc"_s});
        EXPECT_EQ(snapshot(target), before);
    }
    // The same list accepts the good bytes again, so the refusals above came from the flips and
    // changed neither the list nor the way it is used.
    writeFile(archive, good);
    EXPECT_TRUE(backup.Restore(archive, target));
    EXPECT_EQ(fileBytes(target + u"E0001.JPG"_s), photo);
}

// With a list whose volume line agrees with a damaged archive, the checks of each entry's name
// and content still refuse it, naming the entry.
TEST_F(BackupTest, EntryChecksRefuseWhatTheVolumeCheckMissed)
{
    const QString source = folder(u"src"_s);
    const QByteArray photo = noise(40000);
    writeFile(source + u"E0001.JPG"_s, photo, Stamp);
    writeFile(source + u"notes.txt"_s, test::text(30000), Stamp);
    const QString archive = path(u"e.arc"_s);
    ASSERT_TRUE(backup.Backup(source, archive, true));
    const QByteArray good = fileBytes(archive);
    const backup::ChecksumList list = listOf(archive);
    const QString target = folder(u"target"_s);
    const test::FolderSnapshot before = snapshot(target);

    // Repeating the last entry makes the list one longer than the archive. No single entry can be
    // blamed for that, so the error names the archive.
    backup::ChecksumList extra = list;
    extra.entries.push_back(list.entries.back());
    backup::ChecksumList renamed = list;
    // Only the readable name changes; its digest keeps the old value. The two no longer agree, and
    // the message gives the name as the list has it.
    renamed.entries[0].name = source + u"E0002.JPG"_s;
    const struct {
        const char* where;
        QByteArray archive;
        backup::ChecksumList list;
        QString named;
    } cases[] = {
        {"raw block", flipped(good, good.indexOf(photo.mid(100, 16))), list, source + u"E0001.JPG"_s},
        {"name", flipped(good, good.indexOf("notes.txt")), list, source + u"notes.txt"_s},
        {"an entry the archive lacks", good, extra, u"e.arc"_s},
        {"a name only the list has", good, renamed, source + u"E0002.JPG"_s},
    };
    // Taken by value because the volume digest in the list is changed for each case.
    for (auto c : cases) {
        SCOPED_TRACE(c.where);
        writeFile(archive, c.archive);
        // The digest is taken from the damaged archive, so the check of the volume passes and the
        // checks of the entries are left to find the damage.
        c.list.volumes[0].digest = backup::digestOfFile(archive);
        writeFile(backup::ChecksumList::fileFor(archive), c.list.text());
        errors.clear();
        errorTexts.clear();
        EXPECT_FALSE(backup.Restore(archive, target));
        EXPECT_EQ(errors, QList<int>{TZWBackupFile::ErrChecksum});
        EXPECT_EQ(errorTexts, QStringList{TZWBackupFile::ErrorText(TZWBackupFile::ErrChecksum) + u"："_s + c.named});
        EXPECT_EQ(snapshot(target), before);
    }
}

TEST_F(BackupTest, WithoutAListTheArchiveRestoresUncheckedAndAnUnreadableListRefuses)
{
    const QString source = folder(u"src"_s);
    writeFile(source + u"a.txt"_s, "a", Stamp);
    const QString archive = path(u"l.arc"_s);
    ASSERT_TRUE(backup.Backup(source, archive, true));
    const QString list = backup::ChecksumList::fileFor(archive);
    const QByteArray text = fileBytes(list);
    const QString target = folder(u"target"_s);

    // A list that lacks its last byte is not treated as absent: the restore is refused and names
    // the list, although the archive itself is good.
    writeFile(list, text.left(text.size() - 1));
    EXPECT_FALSE(backup.Restore(archive, target));
    EXPECT_EQ(errorTexts, QStringList{TZWBackupFile::ErrorText(TZWBackupFile::ErrChecksum) + u"：l.arc.sha256"_s});
    EXPECT_TRUE(QDir(target).isEmpty(QDir::Files | QDir::Hidden));

    // Without a list there is nothing to compare with, and the same archive restores without any
    // message.
    QFile::remove(list);
    errorTexts.clear();
    EXPECT_TRUE(backup.Restore(archive, target));
    EXPECT_EQ(fileBytes(target + u"a.txt"_s), "a");
    EXPECT_TRUE(errorTexts.isEmpty());
}

TEST_F(BackupTest, ANameGbkCannotHoldFailsTheBackupNamingTheFile)
{
    const QString source = folder(u"src"_s);
    writeFile(source + u"a.txt"_s, "a", Stamp);
    writeFile(source + u"照片😀.jpg"_s, "b", Stamp);
    const QString archive = path(u"n.arc"_s);
    EXPECT_FALSE(backup.Backup(source, archive, true));
    EXPECT_EQ(errors, QList<int>{TZWBackupFile::ErrFileName});
    EXPECT_EQ(errorTexts, QStringList{u"文件名含有GBK不能表示的字符,不能备份："_s + source + u"照片😀.jpg"_s});
    // One unsuitable name stops the whole backup: a.txt could have been stored, yet neither an
    // archive nor a .part file nor a list remains.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// A small data folder (a database, a photo, a document) round trips with its list; its archive
// and list are the seeds of the restore fuzz target (mode byte, list length, list, archive).
TEST_F(BackupTest, ADataFolderRoundTripsWithItsList)
{
    const QString source = folder(u"data"_s);
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(source + u"zwschool.db"_s).constData(), &handle), SQLITE_OK);
    sqlite3_exec(handle, "CREATE TABLE NOTES (ID TEXT, TEXT TEXT); INSERT INTO NOTES VALUES ('1', '第一条')", nullptr,
                 nullptr, nullptr);
    // Closed before the snapshot and the backup, so both read a database file that no connection
    // still holds.
    sqlite3_close(handle);
    writeFile(source + u"E0001.JPG"_s, noise(17000), Stamp);
    writeFile(source + u"A240501103000"_s, test::text(5000), Stamp);
    const test::FolderSnapshot before = snapshot(source);
    const QString archive = path(u"data.arc"_s);
    ASSERT_TRUE(backup.Backup(source, archive, true));
    const QString target = folder(u"target"_s);
    ASSERT_TRUE(backup.Restore(archive, target));
    // The database has its real time of writing, whose seconds may be odd and would not survive
    // the DOS format, so contents are compared here instead of whole snapshots.
    EXPECT_EQ(test::contents(snapshot(target)), test::contents(before));

    const QByteArray list = fileBytes(backup::ChecksumList::fileFor(archive));
    // The length of the list is stored in two bytes of the seed, so it has to stay below 65536.
    ASSERT_LT(list.size(), 65536);
    const QString seeds = QStringLiteral(ZW_BACKUP_FIXTURES) + u"/restore/"_s;
    QDir().mkpath(seeds);
    for (char mode : {0, 1, 2}) {
        const QByteArray withList = mode == 0 ? QByteArray() : list;
        // The length goes in lowest byte first: 300 would be written as 2C 01. Mode 0 has no list,
        // so its two length bytes are zero and the archive follows at once.
        const QByteArray seed = QByteArray(1, mode) + char(withList.size() & 0xFF) + char(withList.size() >> 8) +
                                withList + fileBytes(archive);
        writeFile(seeds + u"data-%1.seed"_s.arg(int(mode)), seed);
    }
}
