#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Dialogs;
struct Host;

// How the launcher reaches what lies outside the library: the open screens, the table holds,
// the error trap and the system's process start.
struct LaunchHooks {
    // Whether the open screens may close: the open-form registry's "Discard changes?" walk,
    // which closes them when the person allows it. Empty: there is nothing to ask.
    std::function<bool()> screensMayClose;
    // Gives back every table hold of this process, so that the program started can hold them.
    std::function<void()> releaseHolds;
    // The error trap's handler for a program that cannot start (errcatcher), with the error
    // number and the program file's name.
    std::function<void(int number, const QString& programFile)> errcatcher;
    // Starts the program without waiting for it; empty: QProcess::startDetached, no shell.
    std::function<bool(const QString& program, const QStringList& arguments)> start;
};

// What became of a request to start a program.
enum class LaunchOutcome {
    Started,
    NotInTable,  // the code is none of the menu's programs: nothing is run
    NotFound,    // no executable program file: the error trap said so
    Declined,    // the person kept the screens with pending changes: nothing closed or started
    Failed,      // the system could not start it: the error trap said so
};

// Starts the suite's programs from its menu: only those of the menu's fixed table of codes,
// each from its program file in the programs folder (the code in lower case: BS419 is bs419),
// with the same program folder, data folder and user as this run.
class ProgramLauncher {
public:
    ProgramLauncher(Host& host, Dialogs& dialogs, LaunchHooks hooks);

    // Starts the program of the code, once the open screens may close and this process has
    // given back its table holds. A program file that is missing or cannot be executed is
    // found before anything is closed.
    LaunchOutcome doProgramfromMenu(const QString& programCode);
    // The "Discard changes?" walk, for the menu's Exit line as for starting a program.
    bool screensMayClose() const;

    // The file of the program code, and the arguments it is started with.
    QString programFile(const QString& programCode) const;
    QStringList arguments() const;

private:
    Host& host_;
    Dialogs& dialogs_;
    LaunchHooks hooks_;
};
