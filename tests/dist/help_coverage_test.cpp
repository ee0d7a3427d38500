#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

// The manual page and the bash completion are written by hand; these tests hold them to what
// --help says, so that neither can drift from the program.

namespace {

// Gives standard output alone; neither the exit code nor the error output reaches the caller. A
// program that does not start yields an empty text, which the caller's comparison has to catch. An
// empty folder leaves the child in the folder of the test itself.
QString output(const QString& program, const QStringList& arguments, const QString& folder = {}) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    p.start();
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// An empty command stands for the program as a whole: help({}) runs "--help", help("suite") runs
// "suite --help".
QString help(const QString& command) {
    return output(QStringLiteral(BS419_BINARY),
                  command.isEmpty() ? QStringList{"--help"} : QStringList{command, "--help"});
}

// The commands that bs419 --help lists: the first word of each line under "Commands:".
QStringList listedCommands() {
    QStringList commands;
    bool inList = false;
    for (const QString& line : help({}).split('\n')) {
        if (line == QLatin1String("Commands:"))
            inList = true;
        else if (line.isEmpty())
            inList = false;
        else if (inList && line.startsWith(QLatin1String("  ")) && line.at(2) != QLatin1Char(' '))
            commands << line.trimmed().section(' ', 0, 0);
    }
    return commands;
}

// The lookbehind refuses a dash that follows a word character or another dash, so "dd-mm" holds no
// option and "--date-format" is matched once, as a whole. A letter must follow the dashes, which
// leaves out a bare "--".
const QRegularExpression OptionName(QStringLiteral("(?<![\\w-])--?[A-Za-z][A-Za-z-]*"));

// The options a help text lists: the names on its option lines ("  -h, --help  show...").
QStringList listedOptions(const QString& help) {
    QStringList options;
    for (const QString& line : help.split('\n')) {
        if (!line.startsWith(QLatin1String("  -"))) continue;
        for (const QRegularExpressionMatch& m :
             OptionName.globalMatch(line.section(QLatin1String("  "), 1, 1)))
            options << m.captured();
    }
    options.sort();
    return options;
}

// Every option a text names anywhere.
QSet<QString> optionsIn(const QString& text) {
    QSet<QString> options;
    for (const QRegularExpressionMatch& m : OptionName.globalMatch(text)) options << m.captured();
    return options;
}

QString manPage() {
    QFile f(QStringLiteral(MAN_PAGE));
    f.open(QIODevice::ReadOnly);
    // Read as text: roff writes a minus as "\-" and switches fonts with "\fB", "\fI", "\fR", "\fP".
    QString text = QString::fromUtf8(f.readAll());
    // OptionName knows only the plain minus, so "\-\-help" would go unseen without this.
    text.replace(QLatin1String("\\-"), QLatin1String("-"));
    // A font switch left in place would hide the option behind it: in "\fB--help" the B is a word
    // character, which the lookbehind of OptionName refuses.
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    return text;
}

TEST(ManPage, NamesEveryCommandAndEveryOptionThatHelpLists) {
    const QString page = manPage();
    const QStringList commands = listedCommands();
    ASSERT_EQ(commands, (QStringList{"init", "import", "show", "account", "zap", "data", "imports", "undo-import", "suite", "help", "guide", "version"}));
    const QSet<QString> pageOptions = optionsIn(page);
    for (const QString& command : QStringList{QString()} + commands) {
        SCOPED_TRACE(command.toStdString());
        if (!command.isEmpty()) {
            EXPECT_TRUE(page.contains(".SS \"bs419 " + command)) << "no section for the command";
        }
        const QStringList options = listedOptions(help(command));
        EXPECT_FALSE(options.isEmpty());
        for (const QString& option : options)
            EXPECT_TRUE(pageOptions.contains(option)) << option.toStdString();
    }
}

// The subcommands that bs419 suite --help lists, each with the options its usage line names.
std::vector<std::pair<QString, QStringList>> listedSubcommands() {
    std::vector<std::pair<QString, QStringList>> subcommands;
    bool inList = false;
    for (const QString& line : help("suite").split('\n')) {
        if (line == QLatin1String("Subcommands:"))
            inList = true;
        else if (line.isEmpty())
            inList = false;
        else if (inList && line.startsWith(QLatin1String("  ")) && line.at(2) != QLatin1Char(' ')) {
            QStringList options;
            for (const QRegularExpressionMatch& m : OptionName.globalMatch(line)) options << m.captured();
            subcommands.emplace_back(line.trimmed().section(' ', 0, 0), options);
        }
    }
    return subcommands;
}

TEST(ManPage, NamesEverySubcommandOfSuite) {
    const QString page = manPage();
    const auto subcommands = listedSubcommands();
    ASSERT_EQ(subcommands.size(), 6u);
    for (const auto& [name, options] : subcommands) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(page.contains(".B bs419 suite " + name)) << "no entry for the subcommand";
    }
}

// Runs the completion function on the words of a command line, the last being the one the
// cursor is in, and gives the completions.
QStringList complete(const QStringList& words, const QString& folder) {
    const QString script = QStringLiteral(
        "source \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _bs419; "
        "printf '%s\\n' \"${COMPREPLY[@]}\"");
    const QString out =
        output(QStringLiteral("bash"), QStringList{"-c", script, "bash", COMPLETION_FILE} + words, folder);
    return out.split('\n', Qt::SkipEmptyParts);
}

// Sorted and joined, for a readable comparison: the order of completions is bash's to choose.
std::string asText(QStringList list) {
    list.sort();
    return list.join(QLatin1String(" | ")).toStdString();
}

TEST(BashCompletion, OffersEveryOptionThatHelpListsForEachCommand) {
    for (const QString& command : QStringList{QString()} + listedCommands()) {
        SCOPED_TRACE(command.toStdString());
        QStringList words{"bs419"};
        if (command == QLatin1String("account"))
            words << "account"
                  << "add"
                  << "NAME";
        else if (!command.isEmpty())
            words << command;
        QStringList offered = complete(words << "-", QDir::tempPath());
        offered.sort();
        EXPECT_EQ(offered.join(' ').toStdString(), listedOptions(help(command)).join(' ').toStdString());
    }
}

TEST(BashCompletion, OffersEachSubcommandOfSuiteItsOwnOptions) {
    QStringList common = listedOptions(help("suite"));
    for (const auto& [name, options] : listedSubcommands())
        for (const QString& o : options) common.removeAll(o);
    for (const auto& [name, options] : listedSubcommands()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(asText(complete({"bs419", "suite", name, "-"}, QDir::tempPath())),
                  asText(options + common));
    }
}

TEST(BashCompletion, CommandsValuesAndFileNames) {
    QTemporaryDir dir;
    for (const char* name : {"a.qif", "B.QIF", "notes.txt"}) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
    }
    QDir(dir.path()).mkdir("sub");
    const QStringList commands{"init", "import", "show", "account", "zap", "data", "imports", "undo-import", "suite", "help", "guide", "version"};
    const QStringList qifAndFolders{"sub", "B.QIF", "a.qif"};
    const struct {
        QStringList words;
        QStringList completions;
    } cases[] = {
        {{"bs419", ""}, commands + qifAndFolders},
        {{"bs419", "im"}, {"import", "imports"}},
        {{"bs419", "undo-import", ""}, {}},
        {{"bs419", "imports", "--account", ""}, {}},
        {{"bs419", "--home", "/", "sh"}, {"show"}},
        {{"bs419", "import", ""}, qifAndFolders},
        {{"bs419", "import", "a.qif", ""}, {}},
        {{"bs419", "import", "--", ""}, qifAndFolders},
        {{"bs419", "import", "--source", ""}, {"quicken", "msmoney"}},
        {{"bs419", "import", "--source", "=", ""}, {"quicken", "msmoney"}},
        {{"bs419", "import", "--source", "=", "q"}, {"quicken"}},
        {{"bs419", "import", "--source=q"}, {"--source=quicken"}},
        {{"bs419", "import", "--statements", ""}, {"single", "monthly"}},
        {{"bs419", "import", "--date-format", ""}, {"dd/mm/yy", "mm/dd/yy", "ccyy/mm/dd"}},
        {{"bs419", "import", "--account", ""}, {}},
        {{"bs419", "show", ""}, {"accounts", "statements", "transactions", "categories", "tags"}},
        {{"bs419", "show", "--csv", "st"}, {"statements"}},
        {{"bs419", "account", ""}, {"add"}},
        {{"bs419", "account", "add", "Visa", "--type", ""}, {"Bank", "CCard", "Cash", "Oth\\ A", "Oth\\ L"}},
        {{"bs419", "account", "add", "Visa", "--type", "Oth\\ "}, {"Oth\\ A", "Oth\\ L"}},
        {{"bs419", "suite", ""}, {"standing-orders", "link-tax", "categories", "tabfile", "rate", "menu"}},
        {{"bs419", "suite", "--json", "t"}, {"tabfile"}},
        {{"bs419", "suite", "tabfile", ""}, {"sub", "B.QIF", "a.qif", "notes.txt"}},
        {{"bs419", "suite", "tabfile", "n"}, {"notes.txt"}},
        {{"bs419", "suite", "rate", ""}, {}},
        {{"bs419", "suite", "menu", ""}, {}},
        {{"bs419", "help", ""}, commands},
        {{"bs419", "suite", "cat"}, {"categories"}},
        {{"bs419", "suite", "link-tax", "--from", ""}, {}},
        {{"bs419", "suite", "link-tax", "--from", "2024-01-01", "--o"}, {"--overwrite"}},
        {{"bs419", "suite", "categories", ""}, {}},
        {{"bs419", "help", "--lang", ""}, {"en", "other"}},
        {{"bs419", "help", "BS419S0202", "--lang", "o"}, {"other"}},
        {{"bs419", "guide", ""}, {}},
        {{"bs419", "--data", ""}, {"sub"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        EXPECT_EQ(asText(complete(c.words, dir.path())), asText(c.completions));
    }
}

}  // namespace
