// zwschool: the program's entry point. It connects the main database through its alias,
// prepares the run-time state and shows the main window.
//
// Usage: zwschool [--smoke]
//   --smoke  runs the whole start-up (alias check, connection, run-time state, main window)
//            and quits at once with exit code 0; messages go to stderr instead of boxes, so
//            it never waits for anyone. Tests and CI use it to check that the program starts.
#include <QCommandLineParser>
#include <QDate>
#include <QLabel>
#include <QMainWindow>
#include <QTextStream>
#include <QTimer>

#include "framework/data/ZWFunFileUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Locale.h"

namespace {

const QString AliasAdvice = QStringLiteral(
    "1.没有找到软件设置的数据库连接参数，如果操作系统是Window7 或 以上的操作系统，用鼠标右键点桌面软件图标，"
    "在弹出的菜单里点属性，点兼容方式，把 以管理员身份运行此软件 打勾,然后重新打开软件。\n\r"
    "2.如果打勾后还提示此信息，或者是XP操作系统提示此信息，就要重新安装软件，如果有录入的数据，不要卸载和删除以前装的软件，"
    "换个盘重新安装，不要覆盖以前的软件，安装好后用最新的数据备份恢复数据");

// Unattended runs: every box is written to stderr and every question or dialog is declined.
class ConsoleDialogs final : public ui::Dialogs {
public:
    bool showBox(QWidget*, const QString& caption, const QString& text, Icon icon) override
    {
        QTextStream(stderr) << caption << ": " << text << "\n";
        return icon != Icon::Question;
    }
    QString chooseFile(FileKind, QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QColor> chooseColour(QWidget*, const QString&, const QColor&) override { return std::nullopt; }
    std::optional<QFont> chooseFont(QWidget*, const QString&, const QFont&) override { return std::nullopt; }
    bool setUpPrinter(QWidget*, const QString&, QPrinter&, PrinterKind) override { return false; }
};

// The run-time state the main window's creation prepares.
void prepareState()
{
    TodayText = ui::dateText(QDate::currentDate());
    TempDir = GetTempDir();
    DataDir = GetAliasPath(db::MainAlias);
    ProgramDir = ProgramDirFromDataDir(DataDir);
    // The first row in key order, as the table files kept their rows.
    CompanyName = SelectValue(db::MainDatabaseName,
                              QStringLiteral("SELECT COMPANY_NAME FROM  SYS_COMPANY_TABLE ORDER BY COMPANY_ID"));
    ArchiveIdCaption = QStringLiteral("档案编号");
    ArchiveNameCaption = QStringLiteral("档案名称");
}

} // namespace

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zwschool"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("ZW school records."));
    parser.addHelpOption();
    const QCommandLineOption smoke(QStringLiteral("smoke"),
                                   QStringLiteral("Start up, then quit at once (messages go to stderr)."));
    parser.addOption(smoke);
    parser.process(app);

    ConsoleDialogs console;
    if (parser.isSet(smoke))
        ui::Dialogs::install(&console);

    StartupFailed = false;
    db::Database database(db::MainDatabaseName, db::MainAlias);
    if (!db::Aliases::exists(db::MainAlias)) {
        ShowWarningBox(AliasAdvice);
        StartupFailed = true;
        return 1;
    }
    QMainWindow window;
    try {
        database.open();
        prepareState();
    } catch (...) {
        ui::Application::report(std::current_exception());
        return 1;
    }
    window.setWindowTitle(CompanyName + QStringLiteral("Morvessa"));
    window.setCentralWidget(new QLabel(CompanyName, &window));
    window.showMaximized();
    MainClientWidth = window.centralWidget()->width();
    MainClientHeight = window.centralWidget()->height();

    if (parser.isSet(smoke))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int result = app.exec();
    ui::Dialogs::install(nullptr);
    return result;
}
