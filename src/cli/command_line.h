#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/host.h"
#include "cli/import_command.h"
#include "cli/show_command.h"

// The options every command takes: where the program folder and the data are, who is working.
struct HostOptions {
    QString home;                 // --home DIR
    QString data;                 // --data DIR
    std::optional<int> user;      // --user N (dbUsercd)
};

// Exit codes of the headless commands.
namespace ExitCode {
constexpr int Done = 0;
constexpr int Refused = 1;
constexpr int Usage = 2;
constexpr int Unexpected = 3;
}  // namespace ExitCode

// The host values for a run: host.ini of the program folder, then the command line's overrides.
Host loadHost(const HostOptions& options);

// What the arguments ask for. Screens means: open the start screen (no command was named).
struct ParsedCommand {
    QString command;  // "", "help", "version", "init", "import", "show"
    HostOptions host;
    QStringList positional;
    ImportOptions import;
    ShowOptions show;
    QString usageError;
};
ParsedCommand parseCommandLine(const QStringList& arguments);

QString usageText();

// Runs a headless command; returns the process exit code.
int runHeadlessCommand(const ParsedCommand& command);
