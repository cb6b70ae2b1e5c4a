// The start-up sequence.
#include "shell/ProgramStartUnit.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <memory>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "shell/AdministrationWindowsUnit.h"
#include "shell/DMUnit.h"
#include "shell/EnrolFormUnit.h"
#include "shell/LogonFormUnit.h"
#include "shell/MainFormUnit.h"
#include "shell/ShowExceptionUnit.h"
#include "shell/ShowFormUnit.h"
#include "shell/UserRightsUnit.h"

using namespace Qt::StringLiterals;

bool RestartAfterExit = false;

int RunProgram(const TStartOptions& options)
{
    auto splash = std::make_unique<TShowForm>(options.SplashInterval);
    splash->show();
    splash->repaint();
    StartupFailed = false;
    ui::Application::setReporter(ShowExceptionMessage);

    TDM dm;
    if (!dm.DataModuleCreate())
        return 1;
    TMainForm mainForm(options.Title);
    if (!mainForm.Started())
        return 0;
    // Beside the data folder, where the office's support finds it.
    if (!ProgramDir.isEmpty())
        ErrorLogFile = QDir(ProgramDir).filePath(u"error.log"_s);
    // The title names the program in the task bar; as the application's display name the
    // platform would append it to every window's and message box's caption.
    mainForm.setWindowIconText(options.Title);
    try {
        UpperCaseUserIds(db::MainDatabaseName);
    } catch (const std::exception&) {
        // A database that cannot be written keeps its ids; their users log on by name.
    }
    RegisterAdministrationWindows(mainForm.WindowMakers);
    for (const auto& [formName, maker] : options.WindowMakers)
        mainForm.WindowMakers[formName] = maker;
    splash->WaitForTimer();
    splash.reset();
    // Every write would be refused; the user hears why once, before anything is tried.
    if (db::Database::named(db::MainDatabaseName).isReadOnly())
        ShowWarningBox(db::storageErrorText(db::ReadOnlyDatabase));

    const bool administratorExists =
        SelectNumber(db::MainDatabaseName, u"SELECT  Count(USE_ID) from SYS_USER_TABLE WHERE  SYS_USER ='是'"_s) > 0;
    if (options.Smoke) {
        QTextStream(stdout) << (administratorExists ? "logon" : "set-up") << "\n";
        return 0;
    }
    std::unique_ptr<QDialog> dialog;
    if (administratorExists)
        dialog = std::make_unique<TLogonForm>();
    else
        dialog = std::make_unique<TEnrolForm>();
    const bool accepted = dialog->exec() == QDialog::Accepted;
    dialog.reset();
    if (!accepted)
        return 1;
    mainForm.show();
    return QApplication::exec();
}
