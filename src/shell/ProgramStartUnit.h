// The program's start: splash, data module with its alias check, main window, the wait for
// the splash, then the logon or (with no administrator yet) the first-run set-up, and the
// message loop.
#pragma once

#include <QString>
#include <functional>
#include <map>

class QWidget;
class TMainForm;

struct TStartOptions {
    int SplashInterval = 3000;
    // The application title, which also names the single-instance guard.
    QString Title = QStringLiteral("Tarvenno");
    // Runs every step up to the logon or set-up, says which one it is on stdout and ends.
    bool Smoke = false;
    // The windows of the layers above the shell, by form name, for the main window's openers.
    std::map<QString, std::function<QWidget*(TMainForm*)>> WindowMakers;
};

// Set when the user asked for a fresh start (after a restore): the program's main starts a new
// copy once this one has ended and let go of its single-instance guard.
extern bool RestartAfterExit;

// The exit code: 0 after the main window closed (or a second copy handed over to the first),
// 1 when start-up failed or the logon or set-up did not complete.
int RunProgram(const TStartOptions& options);
