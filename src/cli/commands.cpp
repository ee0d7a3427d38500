#include "cli/commands.h"

#include <QStringList>

#include "cli/help_command.h"
#include "cli/import_command.h"
#include "cli/show_command.h"
#include "cli/suite_command.h"
#include "import/reference/new_account.h"

namespace {

// Label and description share a line of LineWidth columns, so a description has 79 - 30 = 49
// columns for each of its lines.
constexpr int DescriptionColumn = 30;  // where an option's description starts in the help
constexpr int LineWidth = 79;

// The words of a text, wrapped to the width that is left after the indent.
QString wrapped(const QString& text, int indent) {
    QStringList lines{QString()};
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!lines.last().isEmpty() && indent + lines.last().size() + 1 + word.size() > LineWidth)
            lines << QString();
        lines.last() += (lines.last().isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return lines.join(QLatin1Char('\n') + QString(indent, QLatin1Char(' ')));
}

QString quotedWhereSpaced(const QStringList& words) {
    QStringList out;
    for (const QString& w : words)
        out << (w.contains(QLatin1Char(' ')) ? QLatin1Char('"') + w + QLatin1Char('"') : w);
    return out.join(QLatin1Char('|'));
}

// Takes the value name before the description, the reverse of Qt's constructor. The value name
// must not be empty, since that is what makes Qt expect a value after the option.
QCommandLineOption valued(const QString& name, const QString& valueName, const QString& description) {
    return QCommandLineOption(name, description, valueName);
}

QCommandLineOption flag(const QString& name, const QString& description) {
    return QCommandLineOption(name, description);
}

QList<CommandEntry> makeCommands() {
    return {
        {QStringLiteral("init"),
         QString(),
         QStringLiteral("create the databases and say where they are"),
         QStringLiteral(
             "Creates the program folder's and the data folder's databases where they are missing, "
             "says where they are and where the program's own data is, and lists the tables."),
         {}},
        {QStringLiteral("import"),
         QStringLiteral("FILE"),
         QStringLiteral("import a QIF file the way the screens do"),
         QStringLiteral(
             "Imports the QIF FILE without a display: the steps of the screens in their order, every "
             "message on standard error, the summary on standard output."),
         {valued("source", choiceNames(sourceChoices()), "where the file came from (default quicken)"),
          valued("date-format", choiceNames(dateFormatChoices()),
                 "the date layout, when the file's dates leave it open"),
          valued("account", "NAME",
                 "the account that receives the transactions, in any letter case "
                 "(default: the one the screen preselects)"),
          valued("statements", choiceNames(statementChoices()),
                 "one statement, or one per calendar month (default single)"),
          valued("first-statement", "N", "the first statement number"),
          valued("opening-balance", choiceNames(openingBalanceChoices()),
                 "the first opening-balance record: kept as the opening balance, ignored, or imported as a "
                 "transaction (default keep)"),
          valued("further-opening-balances", choiceNames(furtherOpeningBalanceChoices()),
                 "every further opening-balance record: added to the first, ignored, or imported as a "
                 "transaction (default: undecided, and posting refuses)"),
          flag("listing", "print the review listing and its balances before the posting question"),
          flag("append",
               "append to an account that holds transactions already, through Bypass Warnings "
               "(the System Administrator only)"),
          flag("unreconcile",
               "UnReconcile ALL statements of the account when appending, answering its question Yes"),
          flag("skip-duplicates", "when appending, ignore the transactions the account holds already"),
          flag("clear-all", "mark every transaction cleared before posting"),
          flag("dry-run", "run every step, then undo every write"),
          flag("yes", "answer Yes to every question"), flag("json", "print the summary as one JSON object")}},
        {QStringLiteral("show"),
         QStringLiteral("WHAT"),
         QStringLiteral("print a table of the data folder's database"),
         QStringLiteral("Prints a table of the data folder's database. WHAT is one of %1.")
             .arg(showTopics().join(QLatin1String(", "))),
         {valued("account", "NAME",
                 QStringLiteral("only this account (%1)").arg(accountTopics().join(QLatin1String(", ")))),
          flag("csv", "comma-separated values")}},
        {QStringLiteral("account"),
         QStringLiteral("add NAME"),
         QStringLiteral("add a bank account to the data folder"),
         QStringLiteral(
             "Adds the account NAME the way the Accounts step imports an account of a file's account "
             "list: its banks row and its open statement 1. Then 'bs419 import FILE --account NAME' "
             "takes a file that has no account list into it."),
         {valued("type", quotedWhereSpaced(accountTypeWords()), "the account type (default Bank)"),
          valued("opening-balance", "AMOUNT",
                 "the balance the account starts from, such as 1250.00, kept as the "
                 "statement balance an account list gives; needs --date"),
          valued("date", "DATE", "the date of that balance, as ccyy-mm-dd")}},
        {QStringLiteral("zap"),
         QString(),
         QStringLiteral("clear all data of the data folder (administrator only)"),
         QStringLiteral(
             "Clears all data of the data folder the way ZAP on the main screen does: the warning and "
             "the confirmation are questions, the database is first copied beside itself as "
             "tallivar-before-zap-YYYYMMDD-HHMMSS.db, then every table that clearing all data "
             "empties is emptied in one transaction."),
         {flag("yes", "answer Yes to the warning and to the confirmation"),
          flag("json", "print the outcome, the tables emptied and the safety copy as one JSON object")}},
        {QStringLiteral("data"),
         QStringLiteral("copy"),
         QStringLiteral("copy the books from one data folder to another (a file or a server)"),
         QStringLiteral(
             "Copies every table of the data folder's set from --from to --to, keeping each row's "
             "record number: from a folder to a PostgreSQL server (postgresql://... or service=NAME) "
             "or back. A destination that holds books is refused; a missing destination folder is "
             "created. The copy is one transaction, verified by row counts and a SHA-256 checksum "
             "per table, which it prints."),
         {valued("from", "DATA", "the data folder or server to copy from"),
          valued("to", "DATA", "the data folder or server to copy to"),
          flag("json", "print the tables copied, their rows and checksums as one JSON object")}},
        {QStringLiteral("imports"),
         QString(),
         QStringLiteral("list the import history, newest first"),
         QStringLiteral(
             "Lists every posted import of the data folder, newest first: its number, when and by whom it "
             "was made, the file, the account, the mode, the transactions and statements it posted, and "
             "whether it is still posted or has been undone."),
         {valued("account", "NAME", "only the imports into this account, in any letter case"),
          flag("json", "print the history as one JSON object")}},
        {QStringLiteral("undo-import"),
         QStringLiteral("N"),
         QStringLiteral("take import N back (administrator only)"),
         QStringLiteral(
             "Takes import N back in one transaction: the rows it wrote are marked deleted, the rows it "
             "changed are put back as they were, the categories, classes and accounts it created go unless "
             "rows that stay use them. The database is first copied beside itself as "
             "tallivar-before-undo-N-YYYYMMDD-HHMMSS.db. Refused when a later import into the same account "
             "is still posted, or when a row the import wrote or changed has been changed since."),
         {flag("yes", "answer Yes to the question"),
          flag("json", "print the outcome, the rows kept and the safety copy as one JSON object")}},
        {QStringLiteral("suite"), QStringLiteral("SUBCOMMAND"),
         QStringLiteral("run a shared procedure of the suite"),
         QStringLiteral(
             "Runs one of the bookkeeping procedures that the programs of the suite share, on the data "
             "folder's database. SUBCOMMAND is one of %1.")
             .arg(suiteSubcommandNames().replace(QLatin1Char('|'), QLatin1String(", "))),
         suiteOptions(), suiteHelpLines()},
        {QStringLiteral("help"),
         QStringLiteral("[COMMAND|CODE]"),
         QStringLiteral("show this help, the help of a command, or a help message"),
         QStringLiteral(
             "Shows the help of bs419, or of the COMMAND named, or the help message of a call CODE "
             "such as BS419S0202 (the texts the screens' Help buttons and balloons show)."),
         {valued(
             "lang", choiceNames(languageChoices()),
             "the language of the help message: English, or the other language (default en; a message not "
             "translated yet is given in English)")}},
        {QStringLiteral("guide"),
         QStringLiteral("CODE"),
         QStringLiteral("print the address of a User Guide page"),
         QStringLiteral(
             "Prints the address of the page that the User Guide code CODE (such as UG419S0101) opens, "
             "in the on-line guide or the local copy as the User Guide options choose."),
         {}},
        {QStringLiteral("version"),
         QString(),
         QStringLiteral("show the program version"),
         QStringLiteral("Shows the program version."),
         {}},
    };
}

QString optionLabel(const QCommandLineOption& option) {
    QStringList names;
    for (const QString& n : option.names())
        names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    QString label = names.join(QLatin1String(", "));
    if (!option.valueName().isEmpty()) label += QLatin1Char(' ') + option.valueName();
    return label;
}

// One option a line, its description from a fixed column; a long label puts it on the next line.
QString optionLines(const QList<QCommandLineOption>& options) {
    QString out;
    const QString indent(DescriptionColumn, QLatin1Char(' '));
    for (const QCommandLineOption& o : options) {
        QString label = QStringLiteral("  ") + optionLabel(o);
        // At least two spaces must part label and description. A label of 28 characters just fits
        // (28 + 2 = 30); one of 29 is followed by a line break and the indent. "
        // --opening-balance AMOUNT" has 26 and is padded with 4 spaces.
        label = label.size() + 2 > DescriptionColumn ? label + QLatin1Char('\n') + indent
                                                     : label.leftJustified(DescriptionColumn);
        out += label + wrapped(o.description(), DescriptionColumn) + QLatin1Char('\n');
    }
    return out;
}

QString commandLines() {
    QString out;
    for (const CommandEntry& c : commandEntries()) {
        const QString label = QStringLiteral("  ") + (c.name + QLatin1Char(' ') + c.arguments).trimmed();
        out += label.leftJustified(DescriptionColumn) + wrapped(c.summary, DescriptionColumn) +
               QLatin1Char('\n');
    }
    return out;
}

// Each subcommand's usage on a line of its own, its summary below it from the description column.
QString subcommandLines(const QList<std::pair<QString, QString>>& subcommands) {
    QString out;
    const QString indent(DescriptionColumn, QLatin1Char(' '));
    for (const auto& [usage, summary] : subcommands)
        out += QStringLiteral("  ") + usage + QLatin1Char('\n') + indent +
               wrapped(summary, DescriptionColumn) + QLatin1Char('\n');
    return out;
}

// Repeats the values of ExitCode in command_line.h by hand, so a change there has to be made here
// too. The line break is fixed, as this text does not go through wrapped.
const QString ExitStatus =
    QStringLiteral("Exit status: 0 done, 1 refused or answered No, 2 usage error,\n3 unexpected error.\n");

QString programHelp() {
    return QStringLiteral(
               "Usage: bs419 [FILE] [OPTIONS]\n"
               "       bs419 COMMAND [ARGUMENTS] [OPTIONS]\n") +
           wrapped(
               QStringLiteral("Imports a QIF file exported from Quicken or Microsoft Money into the Tallivar "
                              "database."),
               0) +
           QStringLiteral("\n\n") +
           wrapped(
               QStringLiteral("Without a command the start screen opens; FILE, when given, is the file that "
                              "\"Get a QIF file\" takes. The screens need a graphical session."),
               0) +
           QStringLiteral("\n\nCommands:\n") + commandLines() + QStringLiteral("\nOptions:\n") +
           optionLines(commonOptions() + QList<QCommandLineOption>{helpOption(), versionOption()}) +
           QStringLiteral("\nRun 'bs419 COMMAND --help' for the options of a command.\n") + ExitStatus;
}

QString commandHelp(const CommandEntry& entry) {
    QString out = QStringLiteral("Usage: bs419 %1 [OPTIONS]\n")
                      .arg((entry.name + QLatin1Char(' ') + entry.arguments).trimmed());
    out += wrapped(entry.description, 0) + QLatin1Char('\n');
    if (!entry.subcommands.isEmpty())
        out += QStringLiteral("\nSubcommands:\n") + subcommandLines(entry.subcommands);
    if (!entry.options.isEmpty()) out += QStringLiteral("\nOptions:\n") + optionLines(entry.options);
    out += QStringLiteral("\nOptions of every command:\n") +
           optionLines(commonOptions() + QList<QCommandLineOption>{helpOption()});
    return out + QLatin1Char('\n') + ExitStatus;
}

}  // namespace

// The empty name marks the program itself. The entry is not in commandEntries, so findCommand with
// an empty name returns null and does not find it.
const CommandEntry& programEntry() {
    static const CommandEntry entry{QString(), QStringLiteral("[FILE]"), QString(), QString(), {}};
    return entry;
}

// Built at the first call and kept until the program ends, so references and pointers to its
// entries stay valid. Building it on demand also avoids calling the functions of other source
// files during static initialisation.
const QList<CommandEntry>& commandEntries() {
    static const QList<CommandEntry> commands = makeCommands();
    return commands;
}

// The name must match exactly, letter case included: "Import" does not find import. The result is
// null for an unknown name; otherwise it points into the shared list and must not be deleted.
const CommandEntry* findCommand(const QString& name) {
    for (const CommandEntry& c : commandEntries())
        if (c.name == name) return &c;
    return nullptr;
}

const QList<QCommandLineOption>& commonOptions() {
    static const QList<QCommandLineOption> options = {
        valued("home", "DIR",
               "the program folder (default: $TALLIVAR_HOME, else the user's "
               "application data folder, ~/.local/share/bs419)"),
        valued("data", "DIR", "the data folder for this run (default: fipath of host.ini)"),
        valued("user", "N", "the rights code for this run (1 is the System Administrator)"),
    };
    return options;
}

const QCommandLineOption& helpOption() {
    static const QCommandLineOption option({QStringLiteral("h"), QStringLiteral("help")},
                                           QStringLiteral("show this help"));
    return option;
}

const QCommandLineOption& versionOption() {
    static const QCommandLineOption option({QStringLiteral("V"), QStringLiteral("version")},
                                           QStringLiteral("show the program version"));
    return option;
}

// Returns a new list and leaves the shared ones unchanged. A command's own options must not reuse
// home, data, user, h or help, because QCommandLineParser refuses a second option with a name it
// already has. The version option is added for the program entry only, so --version is not among
// the options of import, for example.
QList<QCommandLineOption> parserOptions(const CommandEntry& entry) {
    QList<QCommandLineOption> options = entry.options + commonOptions();
    options << helpOption();
    if (entry.name.isEmpty()) options << versionOption();
    return options;
}

QString helpText(const CommandEntry& entry) {
    return entry.name.isEmpty() ? programHelp() : commandHelp(entry);
}

QString helpPointer(const CommandEntry& entry) {
    return entry.name.isEmpty() ? QStringLiteral("Try 'bs419 --help'.")
                                : QStringLiteral("Try 'bs419 %1 --help'.").arg(entry.name);
}
