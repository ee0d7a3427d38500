#include "cli/command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <optional>
#include <utility>

#include "cli/account_command.h"
#include "cli/commands.h"
#include "cli/help_command.h"
#include "core/install_paths.h"
#include "core/terminal_text.h"
#include "core/version.h"
#include "data/database.h"
#include "data/network_folders.h"
#include "data/schema.h"
#include "data/server_connection.h"
#include "data/server_location.h"
#include "data/server_schema.h"
#include "data/tallivar_error.h"
#include "services/help_content.h"
#include "services/shipped_content.h"

namespace {

constexpr int HighestStatementNumber = 99999;  // statno1 takes five digits

void printOut(const QString& text) { std::fprintf(stdout, "%s\n", terminalUtf8(text).constData()); }
void printErr(const QString& text) { std::fprintf(stderr, "%s\n", terminalUtf8(text).constData()); }

// ---- Reading the arguments -------------------------------------------------------------

// A word that a person means as an option rather than as a value: "-x", "--x", not "-12.50".
bool looksLikeOption(const QString& word) {
    return word.size() > 1 && word.front() == QLatin1Char('-') && !word.at(1).isDigit() &&
           word.at(1) != QLatin1Char('.');
}

const QCommandLineOption* optionNamed(const QList<QCommandLineOption>& options, const QString& name) {
    for (const QCommandLineOption& o : options)
        if (o.names().contains(name)) return &o;
    return nullptr;
}

// The position of the command word: the first word that is neither an option nor the value of
// a common option written apart from it ("--home DIR"), before any "--". 0 when there is none.
int commandWordAt(const QStringList& words) {
    // Word 0 is the program's name, so 0 is free to mean that no command word was found.
    for (int i = 1; i < words.size(); ++i) {
        const QString& w = words[i];
        if (w == QLatin1String("--")) return 0;
        if (!looksLikeOption(w)) return i;
        // In "bs419 --home DIR import" this steps over DIR, so that import at 3 is found. With
        // "--home=DIR" there is no separate word to skip.
        if (w.startsWith(QLatin1String("--")) && !w.contains(QLatin1Char('=')) &&
            optionNamed(commonOptions(), w.mid(2)) && i + 1 < words.size())
            ++i;
    }
    return 0;
}

// What QCommandLineParser takes as it comes: an option with a value swallows the next word
// even when that is another option, and an option without one says little of a value given.
std::optional<QString> valueShapeError(const QList<QCommandLineOption>& options, const QStringList& words) {
    for (int i = 1; i < words.size(); ++i) {
        const QString& w = words[i];
        if (w == QLatin1String("--")) break;
        if (!w.startsWith(QLatin1String("--"))) continue;
        const qsizetype equals = w.indexOf(QLatin1Char('='));
        // For "--home=DIR" the '=' is at 6, so four characters from 2 give "home"; without an '='
        // the length -1 takes the rest.
        const QString name = w.mid(2, equals < 0 ? -1 : equals - 2);
        const QCommandLineOption* option = optionNamed(options, name);
        // A name that is not known is left to the parser, whose complaint parseError() words.
        if (!option) continue;
        const bool takesValue = !option->valueName().isEmpty();
        if (!takesValue && equals >= 0) return QStringLiteral("--%1 takes no value").arg(name);
        if (!takesValue) continue;
        if (equals >= 0) {
            if (equals + 1 == w.size()) return QStringLiteral("--%1 needs a value").arg(name);
            continue;
        }
        if (i + 1 >= words.size()) return QStringLiteral("--%1 needs a value").arg(name);
        // A negative amount such as -80.50 passes here as a value, while "--" is refused like an
        // option.
        if (looksLikeOption(words[i + 1]))
            return QStringLiteral("--%1 needs a value, not the option %2").arg(name, words[i + 1]);
        ++i;
    }
    return std::nullopt;
}

// An unknown option is named before anything else; the number of dashes follows the name's length,
// so "x" is shown as -x and "hoem" as --hoem.
QString parseError(const QCommandLineParser& parser, const CommandEntry& entry) {
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty()) return parser.errorText();
    const QString& name = unknown.front();
    return QStringLiteral("%1%2 is not an option of %3")
        .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name,
             entry.name.isEmpty() ? QStringLiteral("bs419") : entry.name);
}

template <class T>
std::optional<T> choiceOf(const QList<std::pair<QString, T>>& choices, const QString& value) {
    // The match is exact, upper and lower case included.
    for (const auto& [name, choice] : choices)
        if (name == value) return choice;
    return std::nullopt;
}

// Reads the options and positional arguments of one command into c, or sets its usage error.
class CommandReader {
public:
    CommandReader(ParsedCommand& c, const CommandEntry& entry, const QCommandLineParser& parser,
                  const Arguments& arguments)
        : c_(c),
          entry_(entry),
          parser_(parser),
          arguments_(arguments),
          positional_(parser.positionalArguments()) {}

    void read();

private:
    bool failed() const { return !c_.usageError.isEmpty(); }
    // Only the first error is kept, so a reader may go on after a failed check without hiding the
    // reason that came first.
    void fail(const QString& error) {
        if (!failed()) c_.usageError = error;
    }
    bool isSet(const char* name) const { return parser_.isSet(QLatin1String(name)); }
    QString value(const char* name) const { return parser_.value(QLatin1String(name)); }
    // A name that is not valid text would open or create another file than the one meant.
    QString text(const QString& what, const QString& value);
    template <class T>
    void choose(const char* option, const QList<std::pair<QString, T>>& choices, T& target);

    void readHost();
    void readScreens();
    void readHelp();
    void readGuide();
    void readNoArguments();
    void readImport();
    void readShow();
    void readAccount();
    void readZap();
    void readDataCopy();
    void readImports();
    void readUndoImport();
    void readBalance();
    void readSuite();

    ParsedCommand& c_;
    const CommandEntry& entry_;
    const QCommandLineParser& parser_;
    const Arguments& arguments_;
    const QStringList positional_;
};

// Returns the value even when it fails: the usage error set here keeps the command from running,
// so no command gets to use the text.
QString CommandReader::text(const QString& what, const QString& value) {
    if (const std::optional<QByteArray> bytes = arguments_.undecodableBytes(value))
        fail(QStringLiteral("%1 \"%2\" is not valid text in the system's encoding (UTF-8); rename it to "
                            "valid UTF-8 (convmv does that) and try again")
                 .arg(what, escapedBytes(*bytes)));
    return value;
}

template <class T>
void CommandReader::choose(const char* option, const QList<std::pair<QString, T>>& choices, T& target) {
    if (!isSet(option)) return;
    const QString v = value(option);
    if (const std::optional<T> choice = choiceOf(choices, v))
        target = *choice;
    else
        fail(QStringLiteral("--%1 takes %2, not \"%3\"").arg(QLatin1String(option), choiceNames(choices), v));
}

void CommandReader::readHost() {
    if (isSet("home")) c_.host.home = text(QStringLiteral("--home"), value("home"));
    if (isSet("data")) c_.host.data = text(QStringLiteral("--data"), value("data"));
    if (isSet("user")) {
        bool ok = false;
        const int n = value("user").toInt(&ok);
        if (ok)
            c_.host.user = n;
        else
            fail(QStringLiteral("--user needs a number, not \"%1\"").arg(value("user")));
    }
}

// bs419 [FILE]: a word that is no command is the file to open, when there is such a file.
void CommandReader::readScreens() {
    if (isSet("json")) return fail(QStringLiteral("--json goes with --version"));
    if (positional_.isEmpty()) return;
    const QString& first = positional_.front();
    if (positional_.size() > 1) return fail(QStringLiteral("\"%1\" is not a command").arg(first));
    if (!QFileInfo(first).isFile())
        return fail(QStringLiteral("\"%1\" is neither a command nor a file").arg(first));
    c_.screensFile = QFileInfo(text(QStringLiteral("FILE"), first)).absoluteFilePath();
}

// A word that names a command asks for its help; any other word is the call code of a help
// message, which only the message store can say is one.
void CommandReader::readHelp() {
    if (positional_.size() > 1) return fail(QStringLiteral("help takes one COMMAND or CODE at most"));
    const bool code = !positional_.isEmpty() && !findCommand(positional_.front());
    if (isSet("lang") && !code)
        return fail(QStringLiteral("--lang applies to the help message of a CODE only"));
    choose("lang", languageChoices(), c_.otherLanguage);
    if (positional_.isEmpty()) return;
    if (code)
        c_.helpCode = text(QStringLiteral("CODE"), positional_.front());
    else
        c_.helpTopic = positional_.front();
}

void CommandReader::readGuide() {
    if (positional_.size() != 1) return fail(QStringLiteral("guide takes one User Guide CODE"));
    c_.helpCode = text(QStringLiteral("CODE"), positional_.front());
}

void CommandReader::readNoArguments() {
    if (c_.command == QLatin1String("version")) c_.versionNumberOnly = isSet("json");
    if (!positional_.isEmpty())
        fail(QStringLiteral("%1 takes no arguments, not \"%2\"")
                 .arg(c_.command, positional_.join(QLatin1Char(' '))));
}

void CommandReader::readImport() {
    if (positional_.size() != 1) return fail(QStringLiteral("import takes one QIF FILE"));
    ImportOptions& im = c_.import;
    im.file = text(QStringLiteral("FILE"), positional_.front());
    choose("source", sourceChoices(), im.source);
    if (isSet("date-format")) {
        DateBox box = DateBox::none;
        choose("date-format", dateFormatChoices(), box);
        im.dateFormat = box;
    }
    choose("statements", statementChoices(), im.statements);
    if (isSet("first-statement")) {
        bool ok = false;
        const int n = value("first-statement").toInt(&ok);
        if (ok && n >= 1 && n <= HighestStatementNumber)
            im.firstStatement = n;
        else
            fail(QStringLiteral("--first-statement takes a number from 1 to %1, not \"%2\"")
                     .arg(HighestStatementNumber)
                     .arg(value("first-statement")));
    }
    if (isSet("account")) im.account = text(QStringLiteral("--account"), value("account"));
    choose("opening-balance", openingBalanceChoices(), im.openingBalance);
    if (isSet("further-opening-balances")) {
        int option = 0;
        choose("further-opening-balances", furtherOpeningBalanceChoices(), option);
        im.furtherOpeningBalances = option;
    }
    im.listing = isSet("listing");
    im.append = isSet("append");
    im.unreconcile = isSet("unreconcile");
    im.skipDuplicates = isSet("skip-duplicates");
    im.clearAll = isSet("clear-all");
    im.dryRun = isSet("dry-run");
    im.yes = isSet("yes");
    im.json = isSet("json");
}

void CommandReader::readShow() {
    if (positional_.size() != 1 || !showTopics().contains(positional_.front()))
        return fail(QStringLiteral("show takes one of %1").arg(showTopics().join(QLatin1Char('|'))));
    c_.show.topic = positional_.front();
    c_.show.csv = isSet("csv");
    if (!isSet("account")) return;
    if (!accountTopics().contains(c_.show.topic))
        return fail(
            QStringLiteral("--account applies to %1 only").arg(accountTopics().join(QLatin1String(", "))));
    c_.show.account = text(QStringLiteral("--account"), value("account"));
}

void CommandReader::readZap() {
    readNoArguments();
    c_.zap.yes = isSet("yes");
    c_.zap.json = isSet("json");
}

void CommandReader::readDataCopy() {
    if (positional_.size() != 1 || positional_.front() != QLatin1String("copy"))
        return fail(QStringLiteral("data needs an action: data copy --from DATA --to DATA"));
    if (!isSet("from") || !isSet("to"))
        return fail(QStringLiteral("data copy needs --from DATA and --to DATA"));
    c_.dataCopy.from = text(QStringLiteral("--from"), value("from"));
    c_.dataCopy.to = text(QStringLiteral("--to"), value("to"));
    c_.dataCopy.json = isSet("json");
}

void CommandReader::readImports() {
    readNoArguments();
    c_.imports.json = isSet("json");
    if (isSet("account")) c_.imports.account = text(QStringLiteral("--account"), value("account"));
}

void CommandReader::readUndoImport() {
    bool ok = false;
    const int n = positional_.size() == 1 ? positional_.front().toInt(&ok) : 0;
    if (!ok || n < 1)
        return fail(QStringLiteral("undo-import takes one import number N, as bs419 imports lists it"));
    c_.undoImport.importno = n;
    c_.undoImport.yes = isSet("yes");
    c_.undoImport.json = isSet("json");
}

void CommandReader::readAccount() {
    if (positional_.isEmpty() || positional_.front() != QLatin1String("add"))
        return fail(QStringLiteral("account needs an action: account add NAME"));
    if (positional_.size() != 2) return fail(QStringLiteral("account add takes one NAME"));
    c_.account.name = text(QStringLiteral("NAME"), positional_[1]);
    if (isSet("type")) {
        const QString wanted = value("type");
        QString found;
        // The case of the given word does not matter; the spelling from accountTypeWords() is the
        // one kept.
        for (const QString& word : accountTypeWords())
            if (word.compare(wanted, Qt::CaseInsensitive) == 0) found = word;
        if (found.isEmpty())
            return fail(QStringLiteral("--type takes %1, not \"%2\"")
                            .arg(optionNamed(entry_.options, QStringLiteral("type"))->valueName(), wanted));
        c_.account.acctype = found;
    }
    readBalance();
}

void CommandReader::readBalance() {
    if (isSet("opening-balance") != isSet("date"))
        return fail(QStringLiteral("--opening-balance and --date go together"));
    if (!isSet("date")) return;
    static const QRegularExpression amount(QStringLiteral("^(-?)(\\d{1,9})(?:\\.(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = amount.match(value("opening-balance"));
    if (!m.hasMatch())
        return fail(
            QStringLiteral("--opening-balance takes an amount such as 1250.00 or -80.50, at most nine "
                           "digits before the point, not \"%1\"")
                .arg(value("opening-balance")));
    const qint64 cents =
        m.captured(2).toLongLong() * 100 + m.captured(3).leftJustified(2, QLatin1Char('0')).toLongLong();
    c_.account.statbal = Money::fromCents(m.captured(1).isEmpty() ? cents : -cents);
    c_.account.statbaldt = QDate::fromString(value("date"), QStringLiteral("yyyy-MM-dd"));
    if (!c_.account.statbaldt.isValid())
        fail(QStringLiteral("--date takes a date as ccyy-mm-dd, not \"%1\"").arg(value("date")));
}

// The subcommand and every option given go to its own check; arguments are kept as text.
void CommandReader::readSuite() {
    SuiteRequest& r = c_.suite;
    if (!positional_.isEmpty()) r.subcommand = positional_.front();
    for (const QString& argument : positional_.mid(1))
        r.arguments << text(QStringLiteral("ARGUMENT"), argument);
    for (const QCommandLineOption& o : entry_.options) {
        const QString name = o.names().constLast();
        if (parser_.isSet(name))
            r.options.insert(name, o.valueName().isEmpty() ? QString() : parser_.value(name));
    }
    if (const QString error = checkSuiteRequest(r); !error.isEmpty()) fail(error);
}

void CommandReader::read() {
    readHost();
    const QString& command = c_.command;
    if (command.isEmpty())
        readScreens();
    else if (command == QLatin1String("help"))
        readHelp();
    else if (command == QLatin1String("guide"))
        readGuide();
    else if (command == QLatin1String("import"))
        readImport();
    else if (command == QLatin1String("show"))
        readShow();
    else if (command == QLatin1String("account"))
        readAccount();
    else if (command == QLatin1String("zap"))
        readZap();
    else if (command == QLatin1String("data"))
        readDataCopy();
    else if (command == QLatin1String("imports"))
        readImports();
    else if (command == QLatin1String("undo-import"))
        readUndoImport();
    else if (command == QLatin1String("suite"))
        readSuite();
    else
        readNoArguments();
}

// ---- Running the commands --------------------------------------------------------------

QString programDataLine() {
    const QString folder = programDataFolder();
    return QStringLiteral("Program data:   %1").arg(folder.isEmpty() ? QStringLiteral("not found") : folder);
}

// The owner of the schema may empty the books; other people's roles get what their rights
// code allows, from the administrator.
void printGrantAdvice(ServerConnection& server) {
    printOut(QStringLiteral("The books belong to the role %1; it alone may clear all data or copy books in.")
                 .arg(serverSchemaOwner(server)));
    printOut(QStringLiteral("To let other roles read (reader_role) or import (importer_role), run as %1:")
                 .arg(serverSchemaOwner(server)));
    for (const QString& line : serverGrantAdvice(server.location().schema))
        printOut(QStringLiteral("  ") + line);
}

int runInit(const ParsedCommand& c) {
    Host host = loadHost(c.host);
    const QString data = host.dataFolder();
    if (!host.isServerDataFolder() && !QDir().mkpath(data)) {
        printErr(QStringLiteral("Cannot create the data folder %1").arg(data));
        return ExitCode::Unexpected;
    }
    try {
        // In a core data folder the two files are one: made at once with both sets of tables.
        const Database::Folder kind = host.dataFolderKind();
        auto program = Database::open(host.programFolder,
                                      kind == Database::Folder::CoreData ? kind : Database::Folder::Program);
        loadProgramHelp(host.programFolder, programDataFolder());
        loadShippedContent(host.programFolder, programDataFolder());
        auto bookkeeping = Database::open(data, host.dataFolderKind());
        printOut(QStringLiteral("Program folder: %1 (%2)").arg(host.programFolder, program->filePath()));
        printOut(QStringLiteral("Data folder:    %1 (%2)%3")
                     .arg(data, bookkeeping->filePath(),
                          host.isCoreDataFolder() ? QStringLiteral(", the core data folder") : QString()));
        printOut(programDataLine());
        printOut(QStringLiteral("Tables of the data folder (rows):"));
        for (const TableDef* t : Schema::tablesIn(bookkeeping->tableHomes()))
            printOut(QStringLiteral("  %1 %2")
                         .arg(QString::fromLatin1(t->name), -10)
                         .arg(bookkeeping->rawCount(t->name)));
        if (ServerConnection* server = bookkeeping->server()) printGrantAdvice(*server);
    } catch (const TallivarError& e) {
        printErr(QStringLiteral("Error %1: %2").arg(e.number()).arg(e.message()));
        return ExitCode::Unexpected;
    }
    return ExitCode::Done;
}

// An empty or unknown command gets the pointer to the program's own help.
int usageError(const QString& error, const QString& command) {
    printErr(QStringLiteral("bs419: ") + error);
    const CommandEntry* entry = findCommand(command);
    printErr(helpPointer(entry ? *entry : programEntry()));
    return ExitCode::Usage;
}

// The commands that write need the data folder that init or the person made.
std::optional<int> missingDataFolder(const Host& host, const QString& command) {
    // A server is reached when the books are opened, and its own reason given if it is not.
    if (host.isServerDataFolder() || QFileInfo(host.dataFolder()).isDir()) return std::nullopt;
    return usageError(QStringLiteral("the data folder %1 does not exist (bs419 init --data DIR creates it)")
                          .arg(host.dataFolder()),
                      command);
}

// The import's screens read the program's help texts (the bypass confirmation among them), so a
// program folder that no init or screen run has filled gets them first, as the screens do. The
// books of a core data folder are that file: it is left to the run, which checks it before its
// first write and leaves it as it was in a dry run, unless the run is about to make it.
void loadImportHelp(const Host& host, const ImportOptions& options) {
    const bool booksExist = QFileInfo::exists(QDir(host.programFolder).filePath(Database::FileName));
    if (host.isCoreDataFolder() && (options.dryRun || booksExist)) return;
    try {
        loadProgramHelp(host.programFolder, programDataFolder());
    } catch (const TallivarError& e) {
        printErr(QStringLiteral("bs419: the help texts could not be loaded: %1").arg(e.message()));
    }
}

int runImport(const ParsedCommand& c) {
    Host host = loadHost(c.host);
    if (const auto refused = missingDataFolder(host, c.command)) return *refused;
    loadImportHelp(host, c.import);
    return runImportCommand(host, c.import);
}

int runAccount(const ParsedCommand& c) {
    Host host = loadHost(c.host);
    if (const auto refused = missingDataFolder(host, c.command)) return *refused;
    return runAccountAddCommand(host, c.account);
}

int runZap(const ParsedCommand& c) {
    Host host = loadHost(c.host);
    if (const auto refused = missingDataFolder(host, c.command)) return *refused;
    return runZapCommand(host, c.zap);
}

int runImports(const ParsedCommand& c) { return runImportsCommand(loadHost(c.host), c.imports); }

int runUndoImport(const ParsedCommand& c) {
    Host host = loadHost(c.host);
    if (const auto refused = missingDataFolder(host, c.command)) return *refused;
    return runUndoImportCommand(host, c.undoImport);
}

int runShow(const ParsedCommand& c) { return runShowCommand(loadHost(c.host), c.show); }

// Only a CODE needs the host values; a topic that names no command gets the program's own help.
int runHelp(const ParsedCommand& c) {
    if (!c.helpCode.isEmpty()) {
        Host host = loadHost(c.host);
        return runHelpMessage(host, c.helpCode, c.otherLanguage);
    }
    const CommandEntry* entry = findCommand(c.helpTopic);
    std::fputs(qUtf8Printable(helpText(entry ? *entry : programEntry())), stdout);
    return ExitCode::Done;
}

}  // namespace

Host loadHost(const HostOptions& options) {
    Host host = Host::load(resolveProgramFolder(options.home));
    if (!options.data.isEmpty())
        host.fipath = ServerLocation::names(options.data) ? options.data : QDir(options.data).absolutePath();
    if (options.user) host.dbUsercd = *options.user;
    return host;
}

ParsedCommand parseCommandLine(const Arguments& arguments) {
    ParsedCommand c;
    QStringList words = arguments.texts;
    const CommandEntry* entry = &programEntry();
    const int at = commandWordAt(words);
    if (at > 0 && findCommand(words[at])) {
        entry = findCommand(words[at]);
        words.removeAt(at);
    } else if (at > 0 && !QFileInfo(words[at]).isFile()) {
        // Said before any option is read: a mistyped command makes its options look wrong.
        c.usageError = QStringLiteral("\"%1\" is neither a command nor a file").arg(words[at]);
        return c;
    }
    c.command = c.usageCommand = entry->name;

    const QList<QCommandLineOption> options = parserOptions(*entry);
    if (const std::optional<QString> error = valueShapeError(options, words)) {
        c.usageError = *error;
        return c;
    }
    QCommandLineParser parser;
    parser.addOptions(options);
    if (!parser.parse(words)) {
        c.usageError = parseError(parser, *entry);
        return c;
    }
    if (parser.isSet(helpOption())) {
        c.command = QStringLiteral("help");
        c.helpTopic = entry->name;
        return c;
    }
    if (entry->name.isEmpty() && parser.isSet(versionOption())) {
        c.command = QStringLiteral("version");
        c.versionNumberOnly = parser.isSet(QStringLiteral("json"));
        return c;
    }
    CommandReader(c, *entry, parser, arguments).read();
    return c;
}

namespace {

int runParsedCommand(const ParsedCommand& c) {
    if (!c.usageError.isEmpty()) return usageError(c.usageError, c.usageCommand);
    if (c.command == QLatin1String("help") && c.helpCode.isEmpty()) return runHelp(c);
    if (c.command == QLatin1String("version")) {
        const QString number = QString::number(ProgramVersion);
        printOut(c.versionNumberOnly ? number : QStringLiteral("bs419 ") + number);
        return ExitCode::Done;
    }
    try {
        if (c.command == QLatin1String("help")) return runHelp(c);
        if (c.command == QLatin1String("guide")) {
            Host host = loadHost(c.host);
            return runGuideCommand(host, c.helpCode);
        }
        if (c.command == QLatin1String("init")) return runInit(c);
        if (c.command == QLatin1String("import")) return runImport(c);
        if (c.command == QLatin1String("show")) return runShow(c);
        if (c.command == QLatin1String("account")) return runAccount(c);
        if (c.command == QLatin1String("zap")) return runZap(c);
        if (c.command == QLatin1String("data")) return runDataCopyCommand(loadHost(c.host), c.dataCopy);
        if (c.command == QLatin1String("imports")) return runImports(c);
        if (c.command == QLatin1String("undo-import")) return runUndoImport(c);
        if (c.command == QLatin1String("suite")) return runSuiteCommand(loadHost(c.host), c.suite);
    } catch (const TallivarError& e) {
        // The host values could not be read or written.
        printErr(QStringLiteral("Error %1: %2").arg(e.number()).arg(e.message()));
        return ExitCode::Unexpected;
    }
    return usageError(QStringLiteral("\"%1\" is not a command").arg(c.command), QString());
}

}  // namespace

int runHeadlessCommand(const ParsedCommand& c) {
    const int code = runParsedCommand(c);
    // The import tells it as it opens the books; the other commands that write them, last.
    if (const std::optional<QString> notice = NetworkFolders::takeNotice())
        printErr(QStringLiteral("Information: ") + *notice);
    return code;
}
