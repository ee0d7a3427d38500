#include "cli/command_line.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <utility>
#include <cstdio>

#include "data/database.h"
#include "data/schema.h"
#include "data/tallivar_error.h"
#include "core/version.h"

namespace {

const QStringList Commands = {"help", "version", "init", "import", "show"};

// The options that belong to one command, for the check once every argument is read.
const QStringList ImportOnly = {"--source",     "--date-format", "--statements", "--first-statement",
                                "--clear-all",  "--dry-run",     "--yes",        "--json"};
const QStringList ShowOnly = {"--csv"};
const QStringList ImportOrShow = {"--account"};

const QList<std::pair<QString, QifSource>> Sources = {{"quicken", QifSource::Quicken},
                                                      {"msmoney", QifSource::MsMoney}};
const QList<std::pair<QString, int>> StatementOptions = {{"single", 1}, {"monthly", 2}};
constexpr int HighestStatementNumber = 99999;  // statno1 takes five digits

void printOut(const QString& text) { std::fprintf(stdout, "%s\n", qUtf8Printable(text)); }
void printErr(const QString& text) { std::fprintf(stderr, "%s\n", qUtf8Printable(text)); }

int runInit(const ParsedCommand& c) {
    Host host = loadHost(c.host);
    const QString data = host.dataFolder();
    if (!QDir().mkpath(data)) {
        printErr(QStringLiteral("Cannot create the data folder %1").arg(data));
        return ExitCode::Unexpected;
    }
    try {
        auto program = Database::open(host.programFolder);
        auto bookkeeping = Database::open(data);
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

template <class T>
std::optional<T> choiceOf(const QList<std::pair<QString, T>>& choices, const QString& value) {
    for (const auto& [name, choice] : choices)
        if (name == value) return choice;
    return std::nullopt;
}

template <class T>
QString namesOf(const QList<std::pair<QString, T>>& choices) {
    QStringList names;
    for (const auto& choice : choices) names << choice.first;
    return names.join(QLatin1Char('|'));
}

// Reads one option of the import or show command at arguments[i]; false when it is none of them.
bool readCommandOption(ParsedCommand& c, const QStringList& arguments, int& i) {
    const QString& a = arguments[i];
    if (!ImportOnly.contains(a) && !ShowOnly.contains(a) && !ImportOrShow.contains(a)) return false;
    ImportOptions& im = c.import;
    if (a == QLatin1String("--clear-all")) im.clearAll = true;
    else if (a == QLatin1String("--dry-run")) im.dryRun = true;
    else if (a == QLatin1String("--yes")) im.yes = true;
    else if (a == QLatin1String("--json")) im.json = true;
    else if (a == QLatin1String("--csv")) c.show.csv = true;
    else if (i + 1 >= arguments.size()) c.usageError = QStringLiteral("%1 needs a value").arg(a);
    else {
        const QString v = arguments[++i];
        auto choose = [&](const auto& choices, auto& target) {
            if (const auto choice = choiceOf(choices, v)) target = *choice;
            else c.usageError = QStringLiteral("%1 takes %2, not \"%3\"").arg(a, namesOf(choices), v);
        };
        if (a == QLatin1String("--account")) im.account = c.show.account = v;
        else if (a == QLatin1String("--source")) choose(Sources, im.source);
        else if (a == QLatin1String("--date-format")) choose(dateFormatChoices(), im.dateFormat);
        else if (a == QLatin1String("--statements")) choose(StatementOptions, im.statements);
        else {
            bool ok = false;
            const int n = v.toInt(&ok);
            if (ok && n >= 1 && n <= HighestStatementNumber) im.firstStatement = n;
            else c.usageError = QStringLiteral("--first-statement takes a number from 1 to %1, not \"%2\"")
                                    .arg(HighestStatementNumber).arg(v);
        }
    }
    return true;
}

// The arguments of a command, once all are read: its positional arguments and its options.
QString commandUsageError(const ParsedCommand& c, const QStringList& options) {
    for (const QString& o : options) {
        const bool fits = (ImportOnly.contains(o) && c.command == QLatin1String("import")) ||
                          (ShowOnly.contains(o) && c.command == QLatin1String("show")) ||
                          (ImportOrShow.contains(o) && (c.command == QLatin1String("import") ||
                                                        c.command == QLatin1String("show")));
        if (!fits) return QStringLiteral("%1 is not an option of %2").arg(o, c.command.isEmpty() ? QStringLiteral("bs419") : c.command);
    }
    if (c.command == QLatin1String("import") && c.positional.size() != 1)
        return QStringLiteral("import takes one QIF FILE");
    if (c.command == QLatin1String("show")) {
        if (c.positional.size() != 1 || !showTopics().contains(c.positional.front()))
            return QStringLiteral("show takes one of %1").arg(showTopics().join(QLatin1Char('|')));
        if (!c.show.account.isEmpty() && !accountTopics().contains(c.positional.front()))
            return QStringLiteral("--account applies to %1 only").arg(accountTopics().join(QLatin1String(", ")));
    }
    return {};
}

int runImport(const ParsedCommand& c) {
    Host host = loadHost(c.host);
    if (!QFileInfo(host.dataFolder()).isDir()) {
        printErr(QStringLiteral("The data folder %1 does not exist (bs419 init --data DIR creates it)")
                     .arg(host.dataFolder()));
        return ExitCode::Usage;
    }
    return runImportCommand(host, c.import);
}

int runShow(const ParsedCommand& c) { return runShowCommand(loadHost(c.host), c.show); }

}  // namespace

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
        "  import FILE          import a QIF file the way the screens do, step by step\n"
        "  show WHAT            print accounts, statements, transactions, categories or tags\n"
        "  help, --help         show this text\n"
        "  version, --version   show the program version\n"
        "\n"
        "Options of every command:\n"
        "  --home DIR           the program folder (default: $TALLIVAR_HOME, else the user's\n"
        "                       application data folder)\n"
        "  --data DIR           the data folder for this run (default: fipath of host.ini)\n"
        "  --user N             the rights code for this run (1 is the System Administrator)\n"
        "\n"
        "Options of import:\n"
        "  --source quicken|msmoney        where the file came from (default quicken)\n"
        "  --date-format dd/mm/yy|mm/dd/yy|ccyy/mm/dd\n"
        "                                  the date layout, when the file's dates leave it open\n"
        "  --account NAME                  the account that receives the transactions (any case;\n"
        "                                  default: the one the screen preselects)\n"
        "  --statements single|monthly     one statement, or one per calendar month (default single)\n"
        "  --first-statement N             the first statement number\n"
        "  --clear-all                     mark every transaction cleared before posting\n"
        "  --dry-run                       run every step, then undo every write\n"
        "  --yes                           answer Yes to every question\n"
        "  --json                          print the summary as one JSON object\n"
        "\n"
        "Options of show:\n"
        "  --account NAME                  only this account (accounts, statements, transactions)\n"
        "  --csv                           comma-separated values\n"
        "\n"
        "Exit status: 0 done, 1 refused or answered No, 2 usage error, 3 unexpected error.\n");
}

ParsedCommand parseCommandLine(const QStringList& arguments) {
    ParsedCommand c;
    QStringList commandOptions;
    auto valueOf = [&](int& i, const QString& name) -> std::optional<QString> {
        if (i + 1 >= arguments.size()) {
            c.usageError = QStringLiteral("%1 needs a value").arg(name);
            return std::nullopt;
        }
        return arguments[++i];
    };
    for (int i = 1; i < arguments.size() && c.usageError.isEmpty(); ++i) {
        const QString& a = arguments[i];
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
        } else if (readCommandOption(c, arguments, i)) commandOptions << a;
        else if (a.startsWith(QLatin1String("--"))) c.usageError = QStringLiteral("Unknown option %1").arg(a);
        else if (c.command.isEmpty() && c.positional.isEmpty()) {
            if (!Commands.contains(a)) c.usageError = QStringLiteral("Unknown command %1").arg(a);
            c.command = a;
        } else c.positional << a;
    }
    if (c.usageError.isEmpty() && c.command != QLatin1String("help")) c.usageError = commandUsageError(c, commandOptions);
    if (c.command == QLatin1String("import") && c.usageError.isEmpty()) c.import.file = c.positional.front();
    if (c.command == QLatin1String("show") && c.usageError.isEmpty()) c.show.topic = c.positional.front();
    return c;
}

int runHeadlessCommand(const ParsedCommand& c) {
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
    try {
        if (c.command == QLatin1String("init")) return runInit(c);
        if (c.command == QLatin1String("import")) return runImport(c);
        if (c.command == QLatin1String("show")) return runShow(c);
    } catch (const TallivarError& e) {
        // The host values could not be read or written.
        printErr(QStringLiteral("Error %1: %2").arg(e.number()).arg(e.message()));
        return ExitCode::Unexpected;
    }
    printErr(QStringLiteral("Unknown command %1").arg(c.command));
    return ExitCode::Usage;
}
