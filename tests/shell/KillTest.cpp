// A backup or a restore killed (SIGKILL) part way, at several points: the data folder stays
// whole, and no file under an archive's name is anything but a complete archive.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "FolderSnapshot.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Statement.h"
#include "shell/BackupDataUnit.h"
#include "shell/ZWbackupUnit.h"
#include "support/InstalledDatabase.h"

using namespace Qt::StringLiterals;

namespace {

class KillTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        DataDir = installed.dataFolder();
        ProgramDir = installed.programFolder();
        database().exec("CREATE TABLE NOTES (ID INTEGER PRIMARY KEY, TEXT VARCHAR(400) COLLATE GBK)");
        db::Transaction transaction(database());
        db::Statement insert(database(), "INSERT INTO NOTES VALUES (?, ?)");
        for (int i = 0; i < 3000; ++i) {
            insert.bind(0, i);
            insert.bind(1, QString(200, QChar(0x4E00 + i % 500)));
            insert.execute();
            insert.reset();
        }
        transaction.commit();
        test::writeFile(installed.dataFolder() + u"/Report.bin"_s, test::noise(600000));
        test::writeFile(installed.dataFolder() + u"/E0001.JPG"_s, test::noise(300000, 5));
        database().close();
        archive = installed.scratchPath(u"saved.arc"_s);
        TZWBackupFile backup;
        ASSERT_TRUE(backup.Backup(installed.dataFolder() + u'/', archive, true));
        archived = notes();
        database().exec("INSERT INTO NOTES VALUES (5000, '备份以后')");
        current = notes();
        database().close();
        before = test::snapshot(installed.dataFolder());
    }

    QStringList notes()
    {
        if (!database().isOpen())
            database().open();
        return test::rowTexts(database(), "SELECT COUNT(*), SUM(ID), MAX(TEXT) FROM NOTES") +
               test::rowTexts(database(), "PRAGMA integrity_check");
    }

    // Runs the helper; kills it at the checkpoint (0: never). The number of checkpoints it
    // passed when it was let run to the end, or -1 when it was killed; killedAt says what it
    // was doing then ("progress", "start", "question" or "box").
    int run(const QString& mode, const QString& path, int killAt, QByteArray* killedAt = nullptr)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(ZW_KILL_HELPER), {mode, db::Aliases::file(), installed.programFolder(), path,
                                                     QString::number(killAt)});
        EXPECT_TRUE(child.waitForStarted());
        QByteArray said;
        while (!said.contains("ready") && !said.contains("done") && child.waitForReadyRead(60000))
            said += child.readAllStandardOutput();
        said += child.readAllStandardOutput();
        if (said.contains("ready")) {
            if (killedAt)
                *killedAt = said.trimmed().split(' ').value(2);
            child.kill(); // SIGKILL
            child.waitForFinished();
            return -1;
        }
        child.waitForFinished();
        const QList<QByteArray> words = said.trimmed().split(' ');
        return words.size() == 3 ? words[2].toInt() : 0;
    }

    void putBack()
    {
        QDir(installed.dataFolder()).removeRecursively();
        for (auto it = before.begin(); it != before.end(); ++it)
            test::writeFile(installed.dataFolder() + u'/' + it.key(), it->bytes, it->modified);
    }

    QString archive;
    QStringList archived;
    QStringList current;
    test::FolderSnapshot before;
};

// Every file of the folder that carries an archive's name restores completely, and matches
// its checksum list.
void expectOnlyCompleteArchives(const QString& folder, const QString& scratch)
{
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
        if (file.fileName().endsWith(u".part"_s) || file.fileName().endsWith(u".sha256"_s))
            continue;
        EXPECT_TRUE(QFileInfo::exists(file.absoluteFilePath() + u".sha256"_s)) << file.fileName().toStdString();
        TZWBackupFile reader;
        reader.OnError = [](TZWBackupFile*, qint32, const QString&) {};
        EXPECT_TRUE(reader.Restore(file.absoluteFilePath(), scratch)) << file.fileName().toStdString();
    }
}

} // namespace

TEST_F(KillTest, BackupKilledPartWay)
{
    const QString folder = installed.scratchPath(u"backups/"_s);
    QDir().mkpath(folder);
    const int points = run(u"backup"_s, folder, 0);
    ASSERT_GT(points, 20);
    for (int at : {1, 2, points / 4, points / 2, points - 3, points - 1, points}) {
        SCOPED_TRACE(testing::Message() << "killed at " << at << " of " << points);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QByteArray kind;
        EXPECT_EQ(run(u"backup"_s, folder, at, &kind), -1);
        expectOnlyCompleteArchives(folder, installed.scratchPath(u"check"_s));
        // By the closing message the archive is in place.
        if (kind == "box") {
            EXPECT_EQ(QDir(folder).entryList({u"*备份文件"_s}, QDir::Files).size(), 1);
        }
        const test::FolderSnapshot now = test::snapshot(installed.dataFolder());
        for (const QString& file : {u"Report.bin"_s, u"E0001.JPG"_s})
            EXPECT_EQ(now.value(file).bytes, before.value(file).bytes);
        EXPECT_FALSE(now.contains(u"zwschool.db-journal"_s));
        EXPECT_EQ(notes(), current);
        database().close();
    }
}

TEST_F(KillTest, RestoreKilledPartWay)
{
    const int points = run(u"restore"_s, archive, 0);
    ASSERT_GT(points, 20);
    EXPECT_EQ(notes(), archived);
    database().close();
    for (int at : {1, 2, points / 4, points / 2, points - 2, points - 1, points}) {
        SCOPED_TRACE(testing::Message() << "killed at " << at << " of " << points);
        putBack();
        QByteArray kind;
        EXPECT_EQ(run(u"restore"_s, archive, at, &kind), -1);
        const test::FolderSnapshot now = test::snapshot(installed.dataFolder());
        // Only the closing message comes after the swap.
        EXPECT_EQ(now != before, kind == "box");
        // Either the folder as it was, or the whole restored one.
        if (now != before) {
            EXPECT_EQ(notes(), archived);
            EXPECT_EQ(now.value(u"Report.bin"_s).bytes, before.value(u"Report.bin"_s).bytes);
            database().close();
        }
        EXPECT_FALSE(now.contains(u"zwschool.db-journal"_s));
        // The clean-up at the next start removes what the killed restore left beside the folder.
        RemoveRestoreScratch(DataDir);
        EXPECT_EQ(QDir(installed.programFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                      .filter(u"restore"_s),
                  QStringList{});
    }
    // A restore run to its end clears what the killed ones left beside the data folder.
    putBack();
    EXPECT_EQ(run(u"restore"_s, archive, 0), points);
    EXPECT_EQ(QDir(installed.programFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .filter(u"restore"_s),
              QStringList{});
}
