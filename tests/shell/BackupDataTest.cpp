// Backup and restore of the data folder, and packing, on an installed database.
#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include "FolderSnapshot.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Error.h"
#include "shell/BackupDataUnit.h"
#include "shell/ZWPackTableUnit.h"
#include "shell/ZWbackupUnit.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"

using namespace Qt::StringLiterals;
using test::fileBytes;
using test::snapshot;

namespace {

// The seconds never reach the archive name: 10:30:41 becomes "10.30". Every backup taken with this
// fixed clock therefore aims at the same file name, which the replacement check relies on.
const QDateTime Now(QDate(2024, 5, 1), QTime(10, 30, 41));
const QString Saved = u"数据库成功备份到："_s;

// Gives each test a fresh installed database with one row in NOTES, an administrator logged in as
// G001, and a host whose callbacks answer without any window. Tests change single callbacks to
// reach a branch, then judge the result by the recorded dialogs, the progress captions and the
// files on disk.
class BackupDataTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        DataDir = installed.dataFolder();
        ProgramDir = installed.programFolder();
        CompanyName = u"实验小学"_s;
        CurrentUserId = u"G001"_s;
        IsAdministrator = true;
        // Without the attachment folder a backup asks no question, so this is the plain starting
        // state. Tests about attachments bring the folder back by writing a file into it.
        QDir(installed.dataFileFolder()).removeRecursively();
        // The trailing slash matters: archiveName() and the tests append file names to this string
        // directly.
        backupFolder = installed.scratchPath(u"backups"_s) + u'/';
        QDir().mkpath(backupFolder);
        host.GetBackupFolder = [this] { return backupFolder; };
        host.CheckBackupFolder = [](const QString& folder) { return folder; };
        host.Now = [] { return Now; };
        host.StartProgress = [this](const QString& caption) { progress << caption; };
        // A marker in the same list as the captions lets a test see from the last entry that the
        // progress display was ended.
        host.StopProgress = [this] { progress << u"stop"_s; };
        database().exec("CREATE TABLE NOTES (ID VARCHAR(10) COLLATE GBK PRIMARY KEY, TEXT VARCHAR(200) COLLATE GBK)");
        database().exec("INSERT INTO NOTES VALUES ('1', '第一条')");
    }
    // A test may set a handler that captures its own local variables. Those are gone once the test
    // body returns, while backup lives on as a member of the fixture, so the handler is dropped
    // here.
    void TearDown() override { backup.OnError = nullptr; }

    QString archiveName() const { return backupFolder + u"实验小学Qeltra2024-05-01 10.30备份文件"_s; }
    // Opens the connection first if it is closed, as it is after a restore. Tests also call this
    // with "SELECT 1" just to have an open connection before they use exec() again. Each row comes
    // back as one text with its columns joined by "|", such as "1|第一条".
    QStringList rows(const QString& sql)
    {
        if (!database().isOpen())
            database().open();
        return test::rowTexts(database(), sql);
    }
    QStringList notes() { return rows("SELECT ID, TEXT FROM NOTES ORDER BY ID"); }
    // Clears the dialogs first, so texts() holds the messages of this run alone. Tests that must
    // queue an answer beforehand call BackupData directly instead.
    bool backUp()
    {
        dialogs.clear();
        return BackupData(host, backup, packer);
    }
    // Queues the answers in the order the dialogs come: first the path of the archive, then Yes to
    // the question whether to overwrite the data.
    bool restore(const QString& archive)
    {
        dialogs.clear();
        dialogs.answerPath(archive);
        dialogs.answerYes();
        return RestoreData(host, backup);
    }

    ScriptedDialogs dialogs;
    TBackupHost host;
    TZWBackupFile backup;
    TZWPackTable packer;
    QString backupFolder;
    QStringList progress;
};

} // namespace

TEST_F(BackupDataTest, OpenChildWindowsRefuseBoth)
{
    // One open child window is enough to refuse. The two identical messages below come from the
    // backup and the restore in turn, and the empty folder shows that the refusal comes before
    // anything is written.
    host.OpenChildCount = [] { return 1; };
    EXPECT_FALSE(BackupData(host, backup, packer));
    EXPECT_FALSE(RestoreData(host, backup));
    EXPECT_EQ(dialogs.texts(), QStringList({u"请先关闭其它的窗口"_s, u"请先关闭其它的窗口"_s}));
    EXPECT_TRUE(QDir(backupFolder).isEmpty());
}

TEST_F(BackupDataTest, BackupWithoutAttachmentFolderAsksNothing)
{
    ASSERT_TRUE(backUp());
    EXPECT_EQ(dialogs.texts(), QStringList{Saved + archiveName()});
    const QString archiveFile = QFileInfo(archiveName()).fileName();
    // entryList sorts by name, so the archive comes before its checksum list, whose name is the
    // same with ".sha256" added.
    EXPECT_EQ(QDir(backupFolder).entryList(QDir::Files), QStringList({archiveFile, archiveFile + u".sha256"_s}));
    EXPECT_EQ(progress.first(), u"正在备份数据....."_s);
    EXPECT_EQ(progress.last(), u"stop"_s);
    EXPECT_EQ(database().openDataSetCount(), 0);

    // The archive holds the data folder's files; its database is whole.
    const QString unpacked = installed.scratchPath(u"unpacked"_s);
    // Unpacks into a separate folder through the archiver itself, without RestoreData, so the
    // installed data stays in place for the comparison.
    ASSERT_TRUE(backup.Restore(archiveName(), unpacked));
    EXPECT_TRUE(QFileInfo::exists(unpacked + u"/zwschool.db"_s));
    EXPECT_EQ(QDir(unpacked).entryList(QDir::Files),
              QDir(installed.dataFolder()).entryList(QDir::Files | QDir::Hidden));

    // A second backup in the same minute replaces the archive.
    rows("SELECT 1");
    // The extra row makes the second archive differ from the first. Two files in the folder
    // afterwards, not four, show that both the archive and its checksum list were replaced.
    database().exec("INSERT INTO NOTES VALUES ('2', '第二条')");
    const QByteArray first = fileBytes(archiveName());
    ASSERT_TRUE(backUp());
    EXPECT_NE(fileBytes(archiveName()), first);
    EXPECT_EQ(QDir(backupFolder).entryList(QDir::Files).size(), 2);
}

TEST_F(BackupDataTest, ArchiveNamesAndFolders)
{
    // The folder may come with or without its closing slash; the result has exactly one. The time
    // is written with a dot, not a colon.
    EXPECT_EQ(BackupArchiveName(u"/b/"_s, u"实验小学"_s, Now), u"/b/实验小学Qeltra2024-05-01 10.30备份文件"_s);
    // Each character that is unfit for a file name becomes one underscore, and neighbours are not
    // merged: the six characters ?, ", <, >, | and 0x01 after the "e" give six underscores. The
    // slash inside the company name is replaced too, so it cannot add a folder level.
    EXPECT_EQ(BackupArchiveName(u"/b"_s, u"a/b\\c:d*e?\"<>|\x01"_s, Now), u"/b/a_b_c_d_e______Qeltra2024-05-01 10.30备份文件"_s);

    // The data folder itself is never the backup folder: the program folder is taken instead.
    host.GetBackupFolder = [this] { return installed.dataFolder() + u'/'; };
    ASSERT_TRUE(backUp());
    EXPECT_TRUE(QFileInfo::exists(installed.programFolder() + u"/实验小学Qeltra2024-05-01 10.30备份文件"_s));

    // The two callbacks fail differently. An empty folder from GetBackupFolder is reported to the
    // user, while an empty result from CheckBackupFolder ends the backup without a message.
    host.GetBackupFolder = [] { return QString(); };
    EXPECT_FALSE(backUp());
    EXPECT_EQ(dialogs.texts(), QStringList{u"没有指定保存备份文件的位置,不能备份数据"_s});

    host.GetBackupFolder = [this] { return backupFolder; };
    host.CheckBackupFolder = [](const QString&) { return QString(); };
    EXPECT_FALSE(backUp());
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(BackupDataTest, AttachmentFolderCopiedOnYes)
{
    // Writing a file brings back the attachment folder that SetUp removed, and with it the
    // question about the electronic documents.
    test::writeFile(installed.dataFileFolder() + u"/A240501103000"_s, "document");
    dialogs.answerYes();
    ASSERT_TRUE(BackupData(host, backup, packer));
    EXPECT_EQ(dialogs.texts(), QStringList({u"是否备份电子文件 ?"_s, Saved + archiveName()}));
    EXPECT_EQ(fileBytes(backupFolder + u"实验小学Qeltra2024-05-01 10.30电子文档备份文件/A240501103000"_s), "document");

    dialogs.clear();
    // The copy made by the first run would otherwise still be there and hide whether answering No
    // makes one.
    QDir(backupFolder).removeRecursively();
    QDir().mkpath(backupFolder);
    dialogs.answerNo();
    ASSERT_TRUE(BackupData(host, backup, packer));
    EXPECT_EQ(dialogs.texts(), QStringList({u"是否备份电子文件 ?"_s, Saved + archiveName()}));
    EXPECT_EQ(QDir(backupFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
}

// A copy that fails half-way (a file that cannot be read) leaves no folder that looks like a
// whole copy, and says that the documents must be saved by hand.
TEST_F(BackupDataTest, AnAttachmentCopyThatFailsHalfWayLeavesNoCopyFolder)
{
    test::writeFile(installed.dataFileFolder() + u"/A240501103000"_s, "document");
    // A link to a target that does not exist cannot be opened for reading. Unlike a file with its
    // read permission taken away, it also fails when the tests run as root. Its name sorts between
    // A and C, so there are good files on both sides of it.
    ASSERT_EQ(symlink("/nonexistent/zw-gone", QFile::encodeName(installed.dataFileFolder() + u"/B240501103000"_s)), 0);
    test::writeFile(installed.dataFileFolder() + u"/C240501103000"_s, "later");
    dialogs.answerYes();
    // The backup still counts as a success, because the archive of the data folder was made. The
    // failed copy only adds a second line to the success message.
    ASSERT_TRUE(BackupData(host, backup, packer));
    EXPECT_EQ(dialogs.texts(),
              QStringList({u"是否备份电子文件 ?"_s,
                           Saved + archiveName() + u"\r\n"_s +
                               u"Qeltra电子文档需要手工备份,如果要备份电子文档请将软件安装目录下的DataFile目录下的文件复制到其他地方保存起来"_s}));
    EXPECT_EQ(QDir(backupFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});

    // Mended, the next backup makes the whole copy under the final name.
    QFile::remove(installed.dataFileFolder() + u"/B240501103000"_s);
    dialogs.clear();
    dialogs.answerYes();
    ASSERT_TRUE(BackupData(host, backup, packer));
    // Comparing the whole list, not just looking for the name, also shows that no second folder
    // from the failed attempt remains.
    EXPECT_EQ(QDir(backupFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{u"实验小学Qeltra2024-05-01 10.30电子文档备份文件"_s});
    EXPECT_EQ(fileBytes(backupFolder + u"实验小学Qeltra2024-05-01 10.30电子文档备份文件/C240501103000"_s), "later");
}

TEST_F(BackupDataTest, FailedBackupAndFailedPack)
{
    backup.OnError = [](TZWBackupFile*, qint32, const QString&) {};
    // This folder is never created, so the archive has nowhere to go.
    host.CheckBackupFolder = [this](const QString&) { return backupFolder + u"missing/"_s; };
    EXPECT_FALSE(backUp());
    EXPECT_EQ(dialogs.texts(), QStringList{u"数据备份失败"_s});

    // Another connection holding the database makes packing fail after a good archive.
    host.CheckBackupFolder = [](const QString& folder) { return folder; };
    database().close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database().fileName()).constData(), &other), SQLITE_OK);
    // BEGIN alone takes no lock in SQLite; the SELECT takes a shared lock, which the open
    // transaction then keeps. Without the SELECT the other connection would not stand in the way.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT * FROM NOTES;", nullptr, nullptr, nullptr), SQLITE_OK);
    // The settling open needs the database to itself: the archive is refused too.
    EXPECT_FALSE(backUp());
    EXPECT_EQ(dialogs.texts(), QStringList{u"数据备份失败"_s});
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST_F(BackupDataTest, PackSkipsNothingButFailsWhileHeld)
{
    // A name is matched with or without the ".db" ending and in either case.
    EXPECT_TRUE(TZWPackTable::IsSkipped(u"sys_back_table.db"_s));
    EXPECT_TRUE(TZWPackTable::IsSkipped(u"SYS_BACK_TABLE"_s));
    EXPECT_FALSE(TZWPackTable::IsSkipped(u"SYS_USER_TABLE"_s));

    // Adds 2999 rows, numbered 2 to 3000, of 1000 characters each (500 random bytes in hex), about
    // 3 MB. SQLite does not enforce the length in VARCHAR(200). Deleting them frees pages inside
    // the file without making it smaller, so the drop in size below comes from packing.
    database().exec("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                    "INSERT INTO NOTES SELECT i, hex(randomblob(500)) FROM n");
    database().exec("DELETE FROM NOTES WHERE ID <> '1'");
    const qint64 before = QFileInfo(database().fileName()).size();
    packer.DataBase = &database();
    packer.Pack();
    EXPECT_LT(QFileInfo(database().fileName()).size(), before);
    EXPECT_EQ(notes(), QStringList{u"1|第一条"_s});

    database().close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database().fileName()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT * FROM NOTES;", nullptr, nullptr, nullptr), SQLITE_OK);
    // The other connection still holds its shared lock from the SELECT, so packing cannot get the
    // file to itself. Closing that connection afterwards rolls back its open transaction, so no
    // COMMIT is needed.
    EXPECT_THROW(packer.Pack(), db::Error);
    sqlite3_close(other);
}

TEST_F(BackupDataTest, RestoreBringsBackTheDataAndLogsOut)
{
    ASSERT_TRUE(backUp());
    rows("SELECT 1");
    database().exec("INSERT INTO NOTES VALUES ('2', '备份以后')");
    // A restore replaces the files the archive holds and leaves others alone, so this one must
    // survive.
    test::writeFile(installed.dataFolder() + u"/later.txt"_s, "not in the archive");
    // SQLite looks for a journal beside the database when it opens it. One left from the old
    // database could be played back into the restored one, so the restore has to remove it.
    test::writeFile(installed.dataFolder() + u"/zwschool.db-journal"_s, "stale");
    database().close();
    progress.clear();

    ASSERT_TRUE(restore(archiveName()));
    // The three dialogs are the choice of file, the question and the result.
    ASSERT_EQ(dialogs.calls().size(), 3u);
    EXPECT_EQ(dialogs.calls()[1].text, u"如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，\r\n是否用文件：\""_s +
                                           archiveName() + u"\" 恢复数据库 ?"_s);
    EXPECT_EQ(dialogs.last().text,
              u"备份的数据库文件已成功恢复\r\n档案电子文档需要手工恢复,如果要恢复档案电子文档请将备份的档案电子文档复制到软件安装目录下的DataFile目录里"
              "\r\n必须重新启动程序并登录以后才能使用恢复的数据"_s);
    EXPECT_EQ(progress.first(), u"正在恢复数据....."_s);
    // After a restore the login no longer fits the data. Both user fields get the same marker text
    // and the administrator right is dropped, so the user has to log in again.
    EXPECT_EQ(CurrentUserId, u"GZWThread.Close"_s);
    EXPECT_EQ(CurrentUserName, u"GZWThread.Close"_s);
    EXPECT_FALSE(IsAdministrator);
    EXPECT_FALSE(database().isOpen());

    EXPECT_EQ(notes(), QStringList{u"1|第一条"_s});
    EXPECT_EQ(fileBytes(installed.dataFolder() + u"/later.txt"_s), "not in the archive");
    EXPECT_FALSE(QFileInfo::exists(installed.dataFolder() + u"/zwschool.db-journal"_s));
    EXPECT_EQ(rows("PRAGMA integrity_check"), QStringList{u"ok"_s});
    // Nothing is left beside the data folder.
    EXPECT_EQ(QDir(installed.programFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(u"restore"_s),
              QStringList{});
}

TEST_F(BackupDataTest, RestoreKeepsTheDataFolderOpenToWhomItWas)
{
    // These are the rights 0755. If the restore put a private scratch folder in place of the data
    // folder without copying the rights, group and others would lose their access.
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                      QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(installed.dataFolder(), mode));
    const QFile::Permissions database = QFileInfo(installed.dataFolder() + u"/zwschool.db"_s).permissions();
    ASSERT_TRUE(backUp());
    ASSERT_TRUE(restore(archiveName()));
    // Qt reports the User bits as the access of whoever runs the program, in addition to the Owner
    // bits. They are not in mode, so comparing without masking them would fail even when the
    // rights are unchanged.
    const auto user = QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    EXPECT_EQ(QFileInfo(installed.dataFolder()).permissions() & ~user, mode & ~user);
    EXPECT_EQ(QFileInfo(installed.dataFolder() + u"/zwschool.db"_s).permissions() & ~user, database & ~user);
}

TEST_F(BackupDataTest, FailedRestoresLeaveTheDataFolderAsItWas)
{
    ASSERT_TRUE(backUp());
    rows("SELECT 1");
    database().exec("INSERT INTO NOTES VALUES ('2', '备份以后')");
    database().close();
    QStringList errors;
    backup.OnError = [&](TZWBackupFile*, qint32, const QString& text) { errors << text; };
    // Taken of the whole program folder, so a scratch folder left beside the data folder would
    // show up as well.
    const test::FolderSnapshot before = snapshot(installed.programFolder());

    // A flipped bit in a block.
    QByteArray damaged = fileBytes(archiveName());
    // The explicit length 4 keeps the zero byte in the search text. The damaged byte lies 28 bytes
    // after the start of the first match. The damaged copy is saved under a new name with no
    // checksum list beside it, so the unpacking has to notice the damage.
    const qsizetype block = damaged.indexOf(QByteArray("EC2\0", 4)) + 8 + 20;
    damaged[block] = char(damaged[block] ^ 0x04);
    const QString bad = installed.scratchPath(u"bad.arc"_s);
    test::writeFile(bad, damaged);
    // Cut short, and an archive of a folder without the database.
    const QString cut = installed.scratchPath(u"cut.arc"_s);
    test::writeFile(cut, fileBytes(archiveName()).left(5000));
    const QString other = installed.scratchPath(u"other/"_s);
    test::writeFile(other + u"x.txt"_s, "x");
    const QString foreign = installed.scratchPath(u"foreign.arc"_s);
    // A well-formed archive that holds only x.txt. It has to be refused for lacking the database,
    // not for being damaged.
    ASSERT_TRUE(backup.Backup(other, foreign, true));

    for (const QString& archive : {bad, cut, foreign, installed.scratchPath(u"missing.arc"_s)}) {
        SCOPED_TRACE(qPrintable(archive));
        EXPECT_FALSE(restore(archive));
        EXPECT_EQ(dialogs.last().text, u"备份的数据库文件恢复失败"_s);
        EXPECT_EQ(snapshot(installed.programFolder()), before);
        EXPECT_EQ(CurrentUserId, u"G001"_s);
    }
    // Four restores fail but the archiver reports only two errors. The other refusals show in the
    // closing dialog alone.
    EXPECT_EQ(errors, QStringList({u"压缩错误"_s, u"不能读备份的文件"_s}));
    EXPECT_EQ(notes(), QStringList({u"1|第一条"_s, u"2|备份以后"_s}));
}

TEST_F(BackupDataTest, CancelledRestoreChangesNothing)
{
    const test::FolderSnapshot before = snapshot(installed.programFolder());
    // An empty path stands for cancelling the file dialog. The second attempt below chooses a file
    // but answers No.
    dialogs.answerPath(QString());
    EXPECT_FALSE(RestoreData(host, backup));
    // The connection was open for the inserts in SetUp; RestoreData has closed it even though no
    // file was chosen. Code that goes on after a cancelled restore has to open it again.
    EXPECT_FALSE(database().isOpen());
    dialogs.answerPath(archiveName());
    dialogs.answerNo();
    EXPECT_FALSE(RestoreData(host, backup));
    EXPECT_EQ(snapshot(installed.programFolder()), before);
    // Neither attempt got as far as starting the progress display.
    EXPECT_TRUE(progress.isEmpty());
}

TEST_F(BackupDataTest, RestoreThroughALinkedDataFolderKeepsTheLink)
{
    ASSERT_TRUE(backUp());
    rows("SELECT 1");
    database().exec("INSERT INTO NOTES VALUES ('2', '备份以后')");
    database().close();
    const QString real = installed.scratchPath(u"real-data"_s);
    // Moves the real folder elsewhere and puts a link under its old name, as when the data is kept
    // in another place.
    ASSERT_TRUE(QDir().rename(installed.dataFolder(), real));
    ASSERT_TRUE(QFile::link(real, installed.dataFolder()));

    ASSERT_TRUE(restore(archiveName()));
    // The restore has to change what the link points to. Replacing the link itself by a folder
    // would leave the real data folder out of date.
    EXPECT_TRUE(QFileInfo(installed.dataFolder()).isSymLink());
    EXPECT_EQ(notes(), QStringList{u"1|第一条"_s});
    // Scratch may be made beside the target of the link instead of beside the link, so the parent
    // of the real folder is searched here.
    EXPECT_EQ(QDir(installed.scratchPath(QString())).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter(u"restore"_s),
              QStringList{});
}

// A flipped byte in a raw block (a photo), a compressed block (the database) or a stored name
// is refused with the checksum list's message; the data folder stays as it was.
TEST_F(BackupDataTest, DamagedArchivesAreRefusedAndTheDataFolderStays)
{
    // Noise does not compress, so the archive stores this photo as raw bytes, and a piece of it
    // can be found again in the archive.
    const QByteArray photo = test::noise(60000);
    test::writeFile(installed.dataFolder() + u"/E0001.JPG"_s, photo);
    ASSERT_TRUE(backUp());
    rows("SELECT 1");
    database().exec("INSERT INTO NOTES VALUES ('2', '备份以后')");
    database().close();
    const test::FolderSnapshot before = snapshot(installed.dataFolder());
    const QByteArray good = fileBytes(archiveName());
    const qsizetype database = good.indexOf("zwschool.db");
    // The name zwschool.db is 11 bytes long, and the number read here starts 8 bytes after it.
    // This check makes sure the second case below really hits a compressed block.
    ASSERT_GT(qFromLittleEndian<qint32>(good.constData() + database + 11 + 8), 0) << "a compressed block";
    // The offsets count from the stored name. For the compressed block, 11 + 12 skips the name,
    // the 8 bytes after it and the 4-byte number checked above; 50 more lands inside the data. The
    // name case changes its third letter.
    const struct {
        const char* where;
        qsizetype at;
    } cases[] = {
        {"raw block", good.indexOf(photo.mid(30000, 32)) + 7},
        {"compressed block", database + 11 + 12 + 50},
        {"file name", database + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        QByteArray damaged = good;
        damaged[c.at] = char(damaged[c.at] ^ 0x01);
        // Overwrites the archive in place, so the checksum list written by the backup still lies
        // beside it and no longer matches.
        test::writeFile(archiveName(), damaged);
        EXPECT_FALSE(restore(archiveName()));
        // The first two texts belong to the file choice and the question, so the comparison starts
        // with the third.
        EXPECT_EQ(dialogs.texts().mid(2), QStringList({u"备份文件与它的校验清单不符,不能恢复："_s + QFileInfo(archiveName()).fileName(),
                                                       u"备份的数据库文件恢复失败"_s}));
        EXPECT_EQ(snapshot(installed.dataFolder()), before);
        EXPECT_EQ(CurrentUserId, u"G001"_s);
    }
    EXPECT_EQ(notes(), QStringList({u"1|第一条"_s, u"2|备份以后"_s}));
}

TEST_F(BackupDataTest, AnArchiveWithoutAChecksumListIsRestoredAfterAWarning)
{
    ASSERT_TRUE(backUp());
    ASSERT_TRUE(QFile::remove(archiveName() + u".sha256"_s));
    rows("SELECT 1");
    database().exec("INSERT INTO NOTES VALUES ('2', '备份以后')");
    database().close();
    ASSERT_TRUE(restore(archiveName()));
    // One dialog more than a normal restore: the warning comes between the file choice and the
    // question. The single Yes queued by restore() still goes to the question.
    ASSERT_EQ(dialogs.calls().size(), 4u);
    EXPECT_EQ(dialogs.calls()[1].text, u"这个备份文件没有校验清单,不能检查它是否完好"_s);
    EXPECT_EQ(dialogs.calls()[1].kind, ScriptedDialogs::Kind::Warning);
    EXPECT_TRUE(dialogs.last().text.startsWith(u"备份的数据库文件已成功恢复"_s));
    EXPECT_EQ(notes(), QStringList{u"1|第一条"_s});
}

TEST_F(BackupDataTest, AFileNameGbkCannotHoldIsNamedWhenTheBackupFails)
{
    // The emoji has no GBK code. The message must give the full path, so that the user can find
    // and rename the file.
    const QString odd = installed.dataFolder() + u"/照片😀.jpg"_s;
    test::writeFile(odd, "photo");
    EXPECT_FALSE(backUp());
    EXPECT_EQ(dialogs.texts(), QStringList({u"文件名含有GBK不能表示的字符,不能备份："_s + odd, u"数据备份失败"_s}));
    // The failed backup leaves neither a partial archive nor a checksum list.
    EXPECT_TRUE(QDir(backupFolder).isEmpty());
}

// The clean-up at start removes what cut-off restores left beside the data folder, but not a
// scratch folder a running restore holds, nor folders of other names.
TEST_F(BackupDataTest, StartUpCleanUpRemovesTheScratchOfACutOffRestore)
{
    const QString beside = installed.programFolder() + u'/';
    const QString data = QFileInfo(installed.dataFolder()).fileName();
    // Scratch folders are named with a leading dot, the data folder's name, ".restore-" and a
    // suffix. Of the names in others, one carries a different folder name and one lacks the dot,
    // so both must stay.
    const QString stale = beside + u'.' + data + u".restore-Ab12Cd"_s;
    const QString held = beside + u'.' + data + u".restore-Xy34Zw"_s;
    const QStringList others = {beside + u".other.restore-Ab12Cd"_s, beside + data + u".restore-Ab12Cd"_s};
    for (const QString& folder : QStringList{stale, held} + others)
        test::writeFile(folder + u"/zwschool.db"_s, "unpacked");
    // flock belongs to the open descriptor, not to the process. A lock taken here therefore blocks
    // the clean-up even though both run in the same process, just as a restore running in another
    // program would.
    const int lock = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    EXPECT_EQ(RemoveRestoreScratch(DataDir), 1);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(held + u"/zwschool.db"_s));
    for (const QString& folder : others)
        EXPECT_TRUE(QFileInfo::exists(folder + u"/zwschool.db"_s)) << folder.toStdString();
    ::close(lock);
    // Closing the descriptor released the lock, as the system also does when a process dies. The
    // folder now counts as left over, and the second call removes it.
    EXPECT_EQ(RemoveRestoreScratch(DataDir), 1);
    EXPECT_FALSE(QFileInfo::exists(held));
    EXPECT_TRUE(QFileInfo::exists(installed.dataFolder() + u"/zwschool.db"_s));
}
