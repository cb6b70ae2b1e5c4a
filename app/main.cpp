// zwschool: the program's entry point. It runs the start-up: the data folder's check, the main
// window, then the logon or, on a database without an administrator, the first-run set-up.
//
// Usage: zwschool [--smoke] [template]
//   --smoke  runs the start-up (alias check, connection, run-time state, main window) up to the
//            logon or set-up, prints "logon" or "set-up" and quits with exit code 0; messages go
//            to stderr instead of boxes, so it never waits for anyone. Tests and CI use it to
//            check that the program starts.
//   template a report template file that every template designer window opens first.
#include <QCommandLineParser>
#include <QProcess>
#include <QTextStream>

#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "archives/ArchiveWindowsUnit.h"
#include "employees/EmployeeWindowsUnit.h"
#include "scores/ScoreWindowsUnit.h"
#include "students/StudentWindowsUnit.h"
#include "framework/data/ZWStateUnit.h"
#include "shell/ProgramStartUnit.h"

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zwschool"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("ZW school records."));
    parser.addHelpOption();
    const QCommandLineOption smoke(QStringLiteral("smoke"),
                                   QStringLiteral("Start up to the logon or set-up, say which, then quit."));
    parser.addOption(smoke);
    parser.addPositionalArgument(QStringLiteral("template"),
                                 QStringLiteral("A report template file every designer window opens."), QStringLiteral("[template]"));
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        ProgramArgument = parser.positionalArguments().first();

    ConsoleDialogs console;
    TStartOptions options;
    options.WindowMakers = ArchiveWindowMakers();
    options.WindowMakers.merge(StudentWindowMakers());
    options.WindowMakers.merge(ScoreWindowMakers());
    options.WindowMakers.merge(EmployeeWindowMakers());
    if (parser.isSet(smoke)) {
        ui::Dialogs::install(&console);
        options.Smoke = true;
        options.SplashInterval = 0;
    }
    int result = 1;
    try {
        result = RunProgram(options);
    } catch (...) {
        // Start-up catches nothing itself: an error while it runs ends the program.
        ui::Application::report(std::current_exception());
    }
    ui::Dialogs::install(nullptr);
    if (RestartAfterExit)
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    return result;
}
