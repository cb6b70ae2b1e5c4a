// A program the kill tests start and kill: it runs one backup or restore of the data folder and,
// at the chosen checkpoint (a progress step, the progress window, a message box), says "ready"
// and waits to be killed.
//   shell_kill_helper backup|restore <alias file> <program folder> <backup folder|archive> <checkpoint>
#include <QApplication>
#include <QPrinter>
#include <cstdio>
#include <unistd.h>

#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "shell/BackupDataUnit.h"
#include "shell/ZWPackTableUnit.h"
#include "shell/ZWbackupUnit.h"

namespace {

int checkpoint = 0;
int killAt = 0;

// kind: "progress", "start" (the progress window), "question" or "box" (a message box).
void reach(const char* kind)
{
    if (++checkpoint != killAt)
        return;
    std::printf("ready %d %s\n", checkpoint, kind);
    std::fflush(stdout);
    for (;;)
        pause();
}

// Answers every question with Yes and every file question with the given path.
class Answers : public ui::Dialogs {
public:
    explicit Answers(QString path) : path_(std::move(path)) {}
    bool showBox(QWidget*, const QString&, const QString&, Icon icon) override
    {
        reach(icon == Icon::Question ? "question" : "box");
        return true;
    }
    QString chooseFile(FileKind, QWidget*, const QString&, const QString&, const QString&) override { return path_; }
    std::optional<QColor> chooseColour(QWidget*, const QString&, const QColor&) override { return {}; }
    std::optional<QFont> chooseFont(QWidget*, const QString&, const QFont&) override { return {}; }
    bool setUpPrinter(QWidget*, const QString&, QPrinter&, PrinterKind) override { return false; }

private:
    QString path_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 6)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    db::Aliases::setFile(QString::fromLocal8Bit(argv[2]));
    ProgramDir = QString::fromLocal8Bit(argv[3]);
    DataDir = ProgramDir + QStringLiteral("/data");
    CompanyName = QStringLiteral("实验小学");
    const QString path = QString::fromLocal8Bit(argv[4]);
    killAt = std::atoi(argv[5]);

    Answers answers(path);
    ui::Dialogs::install(&answers);
    db::Database database(db::MainDatabaseName, db::MainAlias);
    database.open();

    TBackupHost host;
    host.GetBackupFolder = [&] { return path; };
    host.CheckBackupFolder = [](const QString& folder) { return folder; };
    host.StartProgress = [](const QString&) { reach("start"); };
    TZWBackupFile backup;
    backup.OnProgress = [](TZWBackupFile*, const QString&, TPercentage, bool&) { reach("progress"); };
    TZWPackTable packer;
    const bool ok = mode == QStringLiteral("backup") ? BackupData(host, backup, packer) : RestoreData(host, backup);
    std::printf("done %d %d\n", ok ? 1 : 0, checkpoint);
    return ok ? 0 : 1;
}
