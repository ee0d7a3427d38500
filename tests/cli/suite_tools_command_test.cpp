#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

// bs419 suite tabfile, rate and menu as a script runs them: the real program, its output.

namespace {

struct Outcome {
    // Remains -1 after a crash, so it differs from the codes 0, 1 and 2 expected below.
    int exit = -1;
    QString out;
    QString err;
};

struct SuiteToolsCommandTest : ::testing::Test {
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }
    Outcome bs419(QStringList arguments) const {
        arguments << "--home" << path("home");
        QProcess p;
        p.setProgram(QStringLiteral(BS419_BINARY));
        p.setArguments(arguments);
        p.setWorkingDirectory(dir.path());
        p.setStandardInputFile(QProcess::nullDevice());
        p.start();
        p.waitForFinished(60000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(SuiteToolsCommandTest, TabfileRewritesTheFileAndPrintsTheBlocksReplaced) {
    write("table.txt", "name   amount\r\nrent    500\r\n");
    Outcome o = bs419({"suite", "tabfile", "table.txt"});
    EXPECT_EQ(o.exit, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, path("table.txt") + "\t2\n");
    EXPECT_EQ(read("table.txt"), "name\tamount\r\nrent\t500\r\n");
    EXPECT_EQ(
        o.err,
        "Information: Tab delimited txt file has been created\n    File is called:\n    table.txt\n    \n"
        "    More info:\n    2 blocks of white space were removed\n");

    o = bs419({"suite", "tabfile", path("table.txt"), "--json"});
    EXPECT_EQ(o.exit, 0);
    EXPECT_EQ(o.out, QStringLiteral("{\"blocks\":0,\"file\":\"%1\"}\n").arg(path("table.txt")));

    o = bs419({"suite", "tabfile", "missing.txt"});
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "Warning: Unable to make Tabbed file\n    txt File does not exist\n");
}

TEST_F(SuiteToolsCommandTest, RateWithoutAServiceSaysSoAndFetchesNothing) {
    const Outcome o = bs419({"suite", "rate", "USD", "EUR", "--json"});
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err,
              "Warning: Currency conversion is not set up\n    \n"
              "    Set CurrencyService in host.ini to the https address of a currency-conversion service\n");
}

TEST_F(SuiteToolsCommandTest, MenuPrintsTheBarAsItShowsIt) {
    Outcome o = bs419({"suite", "menu"});
    EXPECT_EQ(o.exit, 0) << o.err.toStdString();
    EXPECT_TRUE(
        o.out.startsWith("File\n"
                         "  17  Exit\n"
                         "Edit\n"
                         "      Undo        Ctrl+Z\n"
                         "      Cut         Ctrl+X\n"
                         "      ----\n"))
        << o.out.toStdString();
    EXPECT_TRUE(o.out.contains("Tools\n"));
    EXPECT_TRUE(o.out.endsWith("      ----\n   5  Import QIF files - BS419\nHelp\n   9  Menu Version\n"))
        << o.out.toStdString();
    EXPECT_EQ(o.err, "Wait: Creating table nodefile\n");

    o = bs419({"suite", "menu", "--json"});
    EXPECT_EQ(o.exit, 0);
    EXPECT_EQ(o.err, "") << "filled once";
    const QJsonArray headings = QJsonDocument::fromJson(o.out.toUtf8()).object().value("headings").toArray();
    ASSERT_EQ(headings.size(), 5);
    EXPECT_EQ(headings[0].toObject().value("list").toString(), "PopFile");
    EXPECT_EQ(QJsonDocument(headings[0].toObject().value("lines").toArray()).toJson(QJsonDocument::Compact),
              R"([{"accessKey":"x","kind":"exit","line":17,"prompt":"Exit"}])");
}

TEST_F(SuiteToolsCommandTest, UsageErrors) {
    const struct {
        QStringList arguments;
        QString err;
    } cases[] = {
        {{"suite"},
         "bs419: suite needs a SUBCOMMAND: standing-orders|link-tax|categories|tabfile|rate|menu\n"},
        {{"suite", "sort"},
         "bs419: \"sort\" is not a subcommand of suite: "
         "standing-orders|link-tax|categories|tabfile|rate|menu\n"},
        {{"suite", "tabfile"}, "bs419: suite tabfile takes FILE\n"},
        {{"suite", "rate", "USD"}, "bs419: suite rate takes FROM TO\n"},
        {{"suite", "menu", "extra"}, "bs419: suite menu takes no arguments\n"},
        {{"suite", "menu", "--csv"}, "bs419: --csv is not an option of suite\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome o = bs419(c.arguments);
        EXPECT_EQ(o.exit, 2);
        EXPECT_EQ(o.err, c.err + "Try 'bs419 suite --help'.\n");
    }
}

}  // namespace
