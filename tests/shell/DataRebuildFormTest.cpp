// The repair window: the copy of the data folder first, then every table verified and rebuilt,
// with the tables that could not be repaired listed.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "FolderSnapshot.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "framework/data/OpenDirFormUnit.h"
#include "shell/DataRebuildFormUnit.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

using namespace Qt::StringLiterals;

namespace {

// Drives the repair window against a scratch installation and checks what is left on disk, in the
// tables and on screen. The fixture fixes the clock and catches the error log, so that folder
// names and log lines can be compared exactly. A test fills tables, may overwrite a page in them,
// queues the answer for the folder chooser and then calls Button_okClick directly. The queueing
// has to come first, because the call does not return until the chooser has been answered.
const QDateTime Now(QDate(2024, 5, 1), QTime(10, 30));
const QString Separator(51, u'-');

class DataRebuildFormTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        DataDir = installed.dataFolder();
        ProgramDir = installed.programFolder();
        chosen = installed.scratchPath(u"copies"_s);
        QDir().mkpath(chosen);
        // The copy folder carries date and time in its name, so a fixed clock makes it
        // predictable: 10:30 on 1 May 2024 becomes "2024-05-01 10.30" in copyName().
        form.Now = [] { return Now; };
        form.ShowErrorLog = [this](const QStringList& lines) { log = lines; };
    }

    QString copyName() const { return chosen + u"/Morvessa数据修复前2024-05-01 10.30备份文件"_s; }

    void fill(const QString& table, int count)
    {
        // GBK is not a collation built into SQLite, so the connection must have it registered
        // before this table can be made.
        database().exec("CREATE TABLE " + table + " (ID VARCHAR(10) COLLATE GBK PRIMARY KEY, NAME VARCHAR(600))");
        db::Transaction transaction(database());
        db::Statement insert(database(), "INSERT INTO " + table + " VALUES (?, ?)");
        for (int i = 0; i < count; ++i) {
            insert.bind(0, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
            insert.bind(1, QString(300, QChar(u'a' + i % 26)));
            insert.execute();
            insert.reset();
        }
        transaction.commit();
    }

    // Overwrites a page in the middle of the table's leaf pages.
    void damage(const QString& table)
    {
        const QStringList leaves = test::rowTexts(
            database(), "SELECT pageno FROM dbstat WHERE name = '" + table + "' AND pagetype = 'leaf' ORDER BY pageno");
        ASSERT_GT(leaves.size(), 4);
        const int pageSize = test::rowTexts(database(), "PRAGMA page_size").value(0).toInt();
        // The connection is closed before the raw write, so that it neither keeps the old page in
        // its cache nor writes over the damage.
        database().close();
        QFile file(database().fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // SQLite numbers its pages from 1, so page 7 of 4096 bytes starts at 6 * 4096 = 24576.
        file.seek(qint64(leaves[leaves.size() / 2].toInt() - 1) * pageSize);
        file.write(QByteArray(pageSize, '\x5A'));
    }

    QStringList rows(const QString& sql)
    {
        if (!database().isOpen())
            database().open();
        return test::rowTexts(database(), sql);
    }
    qint64 count(const QString& table)
    {
        if (!database().isOpen())
            database().open();
        return test::rowTexts(database(), "SELECT COUNT(*) FROM " + table).value(0).toLongLong();
    }

    QStringList boxes() const { return dialogs.texts(); }

    // The folder chooser answers with the folder, or is closed when it is empty.
    void choose(const QString& folder)
    {
        // The folder is captured by value, since the handler runs after choose() has returned,
        // when a temporary argument is gone.
        test::whenShown<TDirOpenForm>([folder](TDirOpenForm* form) {
            if (folder.isEmpty()) {
                QTest::mouseClick(form->button_close, Qt::LeftButton);
                return;
            }
            form->Edit1->setText(folder);
            QTest::mouseClick(form->button_ok, Qt::LeftButton);
        });
    }

    ScriptedDialogs dialogs;
    TDataRebuildForm form;
    QString chosen;
    QStringList log;
};

} // namespace

TEST_F(DataRebuildFormTest, HealthyDatabaseIsCopiedAndRepaired)
{
    fill(u"T"_s, 200);
    form.show();
    EXPECT_FALSE(form.ProgressBar1->isVisible());
    EXPECT_TRUE(form.Label_Warning->isVisible());
    const test::FolderSnapshot data = test::snapshot(installed.dataFolder());
    choose(chosen);
    form.Button_okClick();
    EXPECT_EQ(boxes(), QStringList({u"修复前需要备份一下数据库文件,请选择保存备份文件的位置"_s,
                                            u"数据库文件成功备份到："_s + copyName(), u"数据库文件修复完成"_s}));
    // Asked before count() and rows(), which would open a closed database themselves and hide the
    // difference.
    EXPECT_TRUE(database().isOpen()) << "for the next window";
    EXPECT_EQ(test::contents(test::snapshot(copyName())), test::contents(data));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(count(u"T"_s), 200);
    EXPECT_EQ(rows("PRAGMA integrity_check"), QStringList{u"ok"_s});
    EXPECT_FALSE(form.ProgressBar1->isVisible());
}

TEST_F(DataRebuildFormTest, CancelledChooserDoesNothing)
{
    const test::FolderSnapshot before = test::snapshot(installed.programFolder());
    choose(QString());
    form.Button_okClick();
    EXPECT_EQ(boxes(), QStringList{u"修复前需要备份一下数据库文件,请选择保存备份文件的位置"_s});
    EXPECT_TRUE(database().isOpen()) << "closed for the copy, open again";
    EXPECT_EQ(test::snapshot(installed.programFolder()), before);
    EXPECT_TRUE(QDir(chosen).isEmpty());
}

TEST_F(DataRebuildFormTest, FailedCopyRepairsNothing)
{
    // A plain file stands where a parent folder is needed, so the target folder cannot be created.
    test::writeFile(chosen + u"/a file"_s, "not a folder");
    choose(chosen + u"/a file/below"_s);
    // choose() has only queued its handler so far, so this is still the state before the click.
    const test::FolderSnapshot before = test::snapshot(installed.dataFolder());
    form.Button_okClick();
    EXPECT_EQ(dialogs.last().text, u"数据库文件备份失败"_s);
    EXPECT_EQ(test::snapshot(installed.dataFolder()), before);
}

TEST_F(DataRebuildFormTest, DamagedTablesAreLoggedAndTheirReadableRowsKept)
{
    fill(u"T"_s, 3000);
    fill(u"U"_s, 3000);
    try {
        // dbstat exists only where SQLite was built with it, so a query tries it out before
        // damage() relies on it.
        test::rowTexts(database(), "SELECT COUNT(*) FROM dbstat");
    } catch (const db::Error&) {
        GTEST_SKIP() << "this SQLite has no dbstat table";
    }
    damage(u"T"_s);
    // damage() left the database closed, and the second call has to query dbstat through it.
    database().open();
    damage(u"U"_s);
    choose(chosen);
    form.Button_okClick();
    EXPECT_EQ(log, QStringList({u"T 数据文件修复失败！"_s, Separator, u"U 数据文件修复失败！"_s, Separator}));
    EXPECT_EQ(boxes().size(), 2);
    for (const QString& table : {u"T"_s, u"U"_s}) {
        // A lost page costs some rows but not many: at 300 characters a row, a 4096-byte page
        // holds about a dozen of the 3000.
        EXPECT_GT(count(table), 2500);
        EXPECT_LT(count(table), 3000);
    }
    EXPECT_EQ(rows("PRAGMA integrity_check"), QStringList{u"ok"_s});
    EXPECT_TRUE(QFileInfo::exists(copyName() + u"/zwschool.db"_s));
}

TEST_F(DataRebuildFormTest, LogLines)
{
    EXPECT_EQ(TDataRebuildForm::LogLines(u"SYS_USER_TABLE"_s, TDataRebuildForm::StructureText),
              QStringList({u"SYS_USER_TABLE 数据文件数据结构错误，不能修复！"_s, Separator}));
    EXPECT_EQ(Separator, u"---------------------------------------------------"_s);
}
