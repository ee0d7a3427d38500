/*
 * Turns the program's arguments into a ParsedCommand and carries out the commands that need no
 * screen. parseCommandLine() does no work beyond noting the first usage error;
 * runHeadlessCommand() reports that error or runs the command and returns the exit code. Of the
 * commands only init loads the host settings and opens databases, through loadHost() and
 * runInit().
 */
#include "entry/command_line.h"

#include <QDir>
#include <cstdio>

#include "data/database.h"
#include "data/schema.h"
#include "data/tallivar_error.h"
#include "import/version.h"

namespace {

// The words accepted as a command. A name added here also needs its branch in
// runHeadlessCommand(), or it ends there as an unknown command.
const QStringList Commands = {"help", "version", "init"};

// The text is passed as an argument, not as the format, so a percent sign in a path prints as it
// stands.
void printOut(const QString& text) { std::fprintf(stdout, "%s\n", qUtf8Printable(text)); }
void printErr(const QString& text) { std::fprintf(stderr, "%s\n", qUtf8Printable(text)); }

int runInit(const ParsedCommand& c) {
    Host host = loadHost(c.host);
    const QString data = host.dataFolder();
    // mkpath() also succeeds when the folder already exists, so init can be run again on the same
    // folders.
    if (!QDir().mkpath(data)) {
        printErr(QStringLiteral("Cannot create the data folder %1").arg(data));
        return ExitCode::Unexpected;
    }
    try {
        auto program = Database::open(host.programFolder);
        auto bookkeeping = Database::open(data);
        // Both databases are open before the first line is printed, so a failed open leaves only
        // the error on stderr. Both texts go into one arg() call: a "%2" inside a folder name is
        // then not taken for a place marker.
        printOut(QStringLiteral("Program folder: %1 (%2)").arg(host.programFolder, program->filePath()));
        printOut(QStringLiteral("Data folder:    %1 (%2)%3")
                     .arg(data, bookkeeping->filePath(),
                          host.isCoreDataFolder() ? QStringLiteral(", the core data folder") : QString()));
        printOut(QStringLiteral("Tables of the data folder (rows):"));
        for (const TableDef& t : Schema::tables())
            printOut(QStringLiteral("  %1 %2").arg(QString::fromLatin1(t.name), -10).arg(bookkeeping->rawCount(t.name)));
    } catch (const TallivarError& e) {
        printErr(QStringLiteral("Error %1: %2").arg(e.number()).arg(e.message()));
        return ExitCode::Unexpected;
    }
    return ExitCode::Done;
}

}  // namespace

// The options override the loaded settings in this Host object only. A relative data folder is
// resolved against the current directory, and since `user` is an optional, a given 0 counts too.
Host loadHost(const HostOptions& options) {
    Host host = Host::load(resolveProgramFolder(options.home));
    if (!options.data.isEmpty()) host.fipath = QDir(options.data).absolutePath();
    if (options.user) host.dbUsercd = *options.user;
    return host;
}

QString usageText() {
    return QStringLiteral(
        "Usage: bs419 [COMMAND] [OPTIONS]\n"
        "Imports a QIF file exported from Quicken or Microsoft Money into the Tallivar database.\n"
        "\n"
        "Without a command the start screen opens.\n"
        "\n"
        "Commands:\n"
        "  init                 create the program folder's and the data folder's databases\n"
        "  help, --help         show this text\n"
        "  version, --version   show the program version\n"
        "\n"
        "Options of every command:\n"
        "  --home DIR           the program folder (default: $TALLIVAR_HOME, else the user's\n"
        "                       application data folder)\n"
        "  --data DIR           the data folder for this run (default: fipath of host.ini)\n"
        "  --user N             the rights code for this run (1 is the System Administrator)\n");
}

ParsedCommand parseCommandLine(const QStringList& arguments) {
    ParsedCommand c;
    // Takes the argument after an option and moves the loop's own index onto it, so that the value
    // is not read again as a command. With "init --user 2", i goes from 2 to 3, "2" is returned
    // and the loop ends. The next argument is taken whatever it looks like, even with leading
    // dashes.
    auto valueOf = [&](int& i, const QString& name) -> std::optional<QString> {
        if (i + 1 >= arguments.size()) {
            c.usageError = QStringLiteral("%1 needs a value").arg(name);
            return std::nullopt;
        }
        return arguments[++i];
    };
    // Starts at 1 to pass over the program name, and stops at the first usage error so that a
    // later one cannot replace it.
    for (int i = 1; i < arguments.size() && c.usageError.isEmpty(); ++i) {
        const QString& a = arguments[i];
        // These two options set the command outright, even over an earlier one: "init --help"
        // shows the help.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) c.command = "help";
        else if (a == QLatin1String("--version")) c.command = "version";
        else if (a == QLatin1String("--home")) { if (auto v = valueOf(i, a)) c.host.home = *v; }
        else if (a == QLatin1String("--data")) { if (auto v = valueOf(i, a)) c.host.data = *v; }
        else if (a == QLatin1String("--user")) {
            if (auto v = valueOf(i, a)) {
                bool ok = false;
                const int n = v->toInt(&ok);
                if (ok) c.host.user = n;
                else c.usageError = QStringLiteral("--user needs a number, not \"%1\"").arg(*v);
            }
        } else if (a.startsWith(QLatin1String("--"))) c.usageError = QStringLiteral("Unknown option %1").arg(a);
        else if (c.command.isEmpty() && c.positional.isEmpty()) {
            // Only the first bare word is tested as a command; later ones are collected in
            // `positional`. A single-dash word other than -h also comes here, so "-x" is an
            // unknown command.
            if (!Commands.contains(a)) c.usageError = QStringLiteral("Unknown command %1").arg(a);
            c.command = a;
        } else c.positional << a;
    }
    return c;
}

int runHeadlessCommand(const ParsedCommand& c) {
    // Tested before the command, so "--help --user x" reports the bad number and returns the usage
    // code instead of showing the help.
    if (!c.usageError.isEmpty()) {
        printErr(c.usageError);
        printErr(QStringLiteral("Try: bs419 --help"));
        return ExitCode::Usage;
    }
    if (c.command == QLatin1String("help")) {
        printOut(usageText());
        return ExitCode::Done;
    }
    if (c.command == QLatin1String("version")) {
        printOut(QString::number(ProgramVersion));
        return ExitCode::Done;
    }
    if (c.command == QLatin1String("init")) return runInit(c);
    // An empty command ends here too, so a caller that wants the start screen must test for it
    // first.
    printErr(QStringLiteral("Unknown command %1").arg(c.command));
    return ExitCode::Usage;
}
