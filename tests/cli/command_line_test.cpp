#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

// The command line as a shell gives it to the real program: the forms of options, the help of
// each command, names that are not valid text, and the screens without a display.

namespace {

const QString Sample = QDir(QStringLiteral(FIXTURES_DIR)).filePath("../../samples/quicken_sample.qif");

struct Outcome {
    // -1 marks a run that did not end normally; a Unix exit status lies between 0 and 255, so no
    // case can expect it by accident.
    int exit = -1;
    QString out;
    QString err;
};

Outcome run(const QString& program, const QStringList& arguments, const QString& folder,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setWorkingDirectory(folder);
    p.setProcessEnvironment(environment);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

struct CommandLineTest : ::testing::Test {
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }
    // {H} and {D} stand for a program folder and a data folder in the temporary folder.
    QString expand(QString text) const {
        // {H} becomes the folder home inside the temporary folder, so "--home={H}" turns into
        // "--home=" followed by its full path. Neither folder is created here.
        return text.replace("{H}", path("home")).replace("{D}", path("data"));
    }
    Outcome bs419(const QStringList& arguments) const {
        QStringList expanded;
        for (const QString& a : arguments) expanded << expand(a);
        // The temporary folder is also the working directory, which lets a case name a file
        // without its path.
        return run(QStringLiteral(BS419_BINARY), expanded, dir.path());
    }
};

TEST_F(CommandLineTest, OptionForms) {
    QFile::copy(Sample, path("-dashed.qif"));
    const QString initOut = "Program folder: {H} ({H}/tallivar.db)\nData folder:    {D} ({D}/tallivar.db)\n";
    const struct {
        const char* form;
        QStringList arguments;
        int exit;
        QString outStart;  // the beginning of standard output
        QString err;       // standard error, exactly
    } cases[] = {
        {"--x=v", {"init", "--home={H}", "--data={D}"}, 0, initOut, ""},
        {"--x v", {"init", "--home", "{H}", "--data", "{D}"}, 0, initOut, ""},
        {"options before the command", {"--home", "{H}", "--data={D}", "init"}, 0, initOut, ""},
        {"--",
         {"import", "--home", "{H}", "--yes", "--", "-dashed.qif"},
         0,
         "Imported {T}/-dashed.qif (Quicken)",
         {}},
        {"a file name that looks like an option",
         {"import", "--home", "{H}", "--yes", "-dashed.qif"},
         2,
         "",
         "bs419: -d is not an option of import\nTry 'bs419 import --help'.\n"},
        {"stray argument",
         {"init", "stray"},
         2,
         "",
         "bs419: init takes no arguments, not \"stray\"\nTry 'bs419 init --help'.\n"},
        {"stray argument of version",
         {"version", "1"},
         2,
         "",
         "bs419: version takes no arguments, not \"1\"\nTry 'bs419 version --help'.\n"},
        {"missing value",
         {"init", "--home"},
         2,
         "",
         "bs419: --home needs a value\nTry 'bs419 init --help'.\n"},
        {"missing value after =",
         {"show", "accounts", "--account="},
         2,
         "",
         "bs419: --account needs a value\nTry 'bs419 show --help'.\n"},
        {"value that is an option",
         {"init", "--home", "--data", "X"},
         2,
         "",
         "bs419: --home needs a value, not the option --data\nTry 'bs419 init --help'.\n"},
        {"value that is an option, bs419 itself",
         {"--data", "-h"},
         2,
         "",
         "bs419: --data needs a value, not the option -h\nTry 'bs419 --help'.\n"},
        {"value of an option without one",
         {"import", "a.qif", "--yes=no"},
         2,
         "",
         "bs419: --yes takes no value\nTry 'bs419 import --help'.\n"},
        {"unknown option",
         {"--frobnicate"},
         2,
         "",
         "bs419: --frobnicate is not an option of bs419\nTry 'bs419 --help'.\n"},
        {"unknown command",
         {"imprt", "a.qif", "--yes"},
         2,
         "",
         "bs419: \"imprt\" is neither a command nor a file\nTry 'bs419 --help'.\n"},
        {"help of a command", {"import", "--help"}, 0, "Usage: bs419 import FILE [OPTIONS]\n", ""},
        {"-h of a command", {"account", "-h"}, 0, "Usage: bs419 account add NAME [OPTIONS]\n", ""},
        {"help COMMAND", {"help", "show"}, 0, "Usage: bs419 show WHAT [OPTIONS]\n", ""},
        {"help of bs419", {"-h"}, 0, "Usage: bs419 [FILE] [OPTIONS]\n", ""},
        {"help of no such command or code",
         {"help", "frob", "--home", "{H}"},
         2,
         "",
         "bs419: \"frob\" is neither a command nor a help message code\nTry 'bs419 help --help'.\n"},
        {"--version", {"--version"}, 0, "bs419 61\n", ""},
        {"-V", {"-V"}, 0, "bs419 61\n", ""},
        {"version", {"version"}, 0, "bs419 61\n", ""},
        {"--version --json", {"--version", "--json"}, 0, "61\n", ""},
        {"version --json", {"version", "--json"}, 0, "61\n", ""},
        {"--json alone", {"--json"}, 2, "", "bs419: --json goes with --version\nTry 'bs419 --help'.\n"},
        {"--version is bs419's own",
         {"import", "--version"},
         2,
         "",
         "bs419: --version is not an option of import\nTry 'bs419 import --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        QDir(path("home")).removeRecursively();
        QDir(path("data")).removeRecursively();
        QDir().mkpath(path("data"));
        const Outcome r = bs419(c.arguments);
        EXPECT_EQ(r.exit, c.exit) << r.err.toStdString();
        const QString outStart = expand(c.outStart).replace("{T}", dir.path());
        EXPECT_EQ(r.out.left(outStart.size()), outStart);
        if (!c.err.isNull()) {
            EXPECT_EQ(r.err, c.err);
        }
    }
}

TEST_F(CommandLineTest, EachCommandsHelpListsItsOwnOptionsOnly) {
    const QString import = bs419({"import", "--help"}).out;
    const QString show = bs419({"show", "--help"}).out;
    for (const char* option :
         {"--source", "--date-format", "--statements", "--first-statement", "--clear-all", "--dry-run",
          "--yes", "--json", "--account", "--home", "--data", "--user", "--help"})
        EXPECT_TRUE(import.contains(QString::fromLatin1(option))) << option;
    EXPECT_FALSE(import.contains("--csv"));
    EXPECT_FALSE(import.contains("--version"));
    EXPECT_TRUE(show.contains("--csv"));
    EXPECT_FALSE(show.contains("--statements"));
}

// A name made of bytes that are not UTF-8 must not be opened or created under another name
// (the decoder would put U+FFFD in place of the byte). The shell passes the raw byte.
TEST_F(CommandLineTest, NamesThatAreNotValidTextAreRefused) {
    QDir().mkpath(path("home"));
    const struct {
        const char* arguments;  // for the shell; \351 is the byte 0xE9, "é" in Latin-1
        const char* err;
    } cases[] = {
        {"import \"$(printf 'caf\\351.qif')\" --home home",
         "bs419: FILE \"caf\\xE9.qif\" is not valid text in the system's encoding (UTF-8); rename it to "
         "valid "
         "UTF-8 (convmv does that) and try again\nTry 'bs419 import --help'.\n"},
        {"init --home \"$(printf 'h\\351me')\"",
         "bs419: --home \"h\\xE9me\" is not valid text in the system's encoding (UTF-8); rename it to valid "
         "UTF-8 (convmv does that) and try again\nTry 'bs419 init --help'.\n"},
        {"init --home home --data=\"$(printf 'd\\351ta')\"",
         "bs419: --data \"d\\xE9ta\" is not valid text in the system's encoding (UTF-8); rename it to valid "
         "UTF-8 (convmv does that) and try again\nTry 'bs419 init --help'.\n"},
        {"account add \"$(printf 'Caf\\351')\" --home home",
         "bs419: NAME \"Caf\\xE9\" is not valid text in the system's encoding (UTF-8); rename it to valid "
         "UTF-8 (convmv does that) and try again\nTry 'bs419 account --help'.\n"},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome r = run("/bin/sh", {"-c", QStringLiteral("exec \"$0\" ") + c.arguments, BS419_BINARY},
                              dir.path(), environment);
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.err, QString::fromUtf8(c.err));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"home"});
    }
}

TEST_F(CommandLineTest, TheScreensWithoutADisplaySayWhatToUseInstead) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    const QString refusal =
        "bs419: the screens need a graphical session, and neither DISPLAY nor WAYLAND_DISPLAY is set\n"
        "Without a display, import a file with 'bs419 import FILE' (see 'bs419 import --help').\n";
    for (const QStringList& arguments :
         {QStringList{"--home", path("home")}, QStringList{Sample, "--home", path("home")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Outcome r = run(QStringLiteral(BS419_BINARY), arguments, dir.path(), environment);
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.err, refusal);
        EXPECT_EQ(r.out, "");
    }
    // A headless command needs no display.
    EXPECT_EQ(
        run(QStringLiteral(BS419_BINARY), {"init", "--home", path("home")}, dir.path(), environment).exit, 0);
}

}  // namespace

// A word that is no command is a call code: bs419 help prints its message, from the help the
// program brings; bs419 guide prints the address of the page a User Guide code opens.
TEST_F(CommandLineTest, HelpMessagesAndUserGuidePages) {
    const QString guide = QDir::cleanPath(QStringLiteral(FIXTURES_DIR) + "/../../data/guide");
    const QString clearAll =
        "Clear All\n\nMarks every transaction in the list as cleared (opening-balance records excepted). "
        "Only "
        "cleared transactions can be cut into monthly statements: posting refuses to split when none is "
        "cleared.\n\nIt changes only the staged transactions; nothing is written until you press \"Import "
        "all "
        "transactions\".\n";
    const QString report =
        "\nPlease report this error to support@tallivar.example quoting the error reference\n";
    const struct {
        const char* form;
        QStringList arguments;
        int exit;
        QString out;
        QString err;
    } cases[] = {
        {"a help message", {"help", "BS419S0204", "--home", "{H}"}, 0, clearAll, ""},
        {"not translated: English",
         {"help", "BS419S0204", "--lang", "other", "--home", "{H}"},
         0,
         clearAll,
         ""},
        {"a balloon's text",
         {"help", "BLBS000S01", "--home", "{H}"},
         0,
         "Open the User Guide page about this help text, with screenshots and examples.\n",
         ""},
        {"a command still", {"help", "guide", "--home", "{H}"}, 0, "Usage: bs419 guide CODE [OPTIONS]\n", ""},
        {"--lang of a command",
         {"help", "show", "--lang", "en"},
         2,
         "",
         "bs419: --lang applies to the help message of a CODE only\nTry 'bs419 help --help'.\n"},
        {"an unknown language",
         {"help", "BS419S0204", "--lang", "fr"},
         2,
         "",
         "bs419: --lang takes en|other, not \"fr\"\nTry 'bs419 help --help'.\n"},
        {"a local page",
         {"guide", "UG419S0201", "--home", "{H}"},
         0,
         QUrl::fromLocalFile(guide + "/UG419S0201.html").toString() + "\n",
         ""},
        {"a page part",
         {"guide", "chkBALLOON", "--home", "{H}"},
         0,
         QUrl::fromLocalFile(guide + "/UG419S0101.html").toString() + "#balloons\n",
         ""},
        {"no such page",
         {"guide", "UG419S0299", "--home", "{H}"},
         1,
         "",
         "bs419: Cannot show Web Page\n\nERROR reference: URL record not found in UGLINKS for UG419S0299" +
             report},
        {"guide without a code",
         {"guide"},
         2,
         "",
         "bs419: guide takes one User Guide CODE\nTry 'bs419 guide --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const Outcome r = bs419(c.arguments);
        EXPECT_EQ(r.exit, c.exit) << r.err.toStdString();
        if (c.form == std::string("a command still"))
            EXPECT_TRUE(r.out.startsWith(c.out)) << r.out.toStdString();
        else
            EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }

    // The on-line guide is chosen but none is set: refused, rather than opening a bare address.
    {
        QSettings ini(path("home/host.ini"), QSettings::IniFormat);
        ini.setValue("puUserGuid", "R");
    }
    const Outcome online = bs419({"guide", "UG419S0201", "--home", "{H}"});
    EXPECT_EQ(online.exit, 1);
    EXPECT_EQ(online.err,
              "bs419: Cannot show Web Page\n\nERROR reference: no address of the on-line User Guide "
              "(ugRemPath) for UG419S0201" +
                  report);
    {
        QSettings ini(path("home/host.ini"), QSettings::IniFormat);
        ini.setValue("ugRemPath", "https://guide.tallivar.example/bs419/");
    }
    EXPECT_EQ(bs419({"guide", "UG419S0201", "--home", "{H}"}).out,
              "https://guide.tallivar.example/bs419/UG419S0201.html\n");
}
