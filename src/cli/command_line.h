#pragma once

#include <QString>
#include <optional>

#include "cli/arguments.h"
#include "cli/data_command.h"
#include "cli/import_command.h"
#include "cli/imports_command.h"
#include "cli/show_command.h"
#include "cli/suite_command.h"
#include "cli/zap_command.h"
#include "core/host.h"
#include "import/reference/new_account.h"

// The options every command takes: where the program folder and the data are, who is working.
struct HostOptions {
    QString home;             // --home DIR
    QString data;             // --data DIR
    std::optional<int> user;  // --user N (dbUsercd)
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

// What the arguments ask for. An empty command with no usage error opens the screens.
struct ParsedCommand {
    QString command;    // "", "help", "version", "init", "import", "show", "account", "zap", "suite", "guide"
    QString helpTopic;  // help: the command whose help to show; empty for bs419's own
    QString helpCode;   // help CODE: the call code of a help message; guide CODE: the User Guide code
    bool otherLanguage = false;  // help CODE --lang other
    HostOptions host;
    QString screensFile;  // bs419 FILE: the file "Get a QIF file" takes first
    ImportOptions import;
    ShowOptions show;
    NamedAccount account;  // account add
    ZapOptions zap;
    DataCopyOptions dataCopy;  // data copy
    ImportsOptions imports;
    UndoImportOptions undoImport;
    SuiteRequest suite;
    QString usageError;    // without the "bs419: " that begins it
    QString usageCommand;  // the command whose help the usage error points to
};
ParsedCommand parseCommandLine(const Arguments& arguments);

// Runs a headless command (a usage error too); returns the process exit code.
int runHeadlessCommand(const ParsedCommand& command);
