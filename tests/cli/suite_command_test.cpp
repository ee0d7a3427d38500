#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "data/database.h"

// bs419 suite as a script runs it: the real program on the sample's database, with standing
// orders and tax-accounting groups of the suite's other programs beside it.

namespace {

// Built during static initialisation, before main, from the FIXTURES_DIR compile definition. It is
// string work alone, so a missing sample shows up first as a failed import.
const QString Sample = QDir(QStringLiteral(FIXTURES_DIR)).filePath("../../samples/quicken_sample.qif");

struct Outcome {
    // Stays -1 for a run that crashed, a value no expectation here uses, so a crash cannot pass
    // for a usage error or a refusal.
    int exit = -1;
    QString out;
    QString err;
};

struct SuiteCommandTest : ::testing::Test {
    // Googletest constructs a new fixture for each test, so every test starts in an empty folder
    // and no database is carried from one to the next.
    QTemporaryDir dir;

    // The program folder is the core data folder: one file holds everything.
    QString home() const { return dir.filePath("home"); }

    Outcome bs419(QStringList arguments) const {
        arguments << "--home" << home();
        QProcess p;
        p.setProgram(QStringLiteral(BS419_BINARY));
        p.setArguments(arguments);
        p.setStandardInputFile(QProcess::nullDevice());
        p.start();
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    void sql(const char* statements) const { Database::open(home())->exec(statements); }
    void importSample() const { ASSERT_EQ(bs419({"import", Sample, "--yes"}).exit, 0); }
};

TEST_F(SuiteCommandTest, StandingOrdersListsEachDueDate) {
    importSample();
    sql("INSERT INTO STorders (stono, bankno, paidto, amount, xtype, payincrem, firstdate, payments, "
        "repeating) "
        "VALUES ('RENT', 1, 'Landlord', 65000, 'D', 1, '2023-11-30', 4, 0), "
        "('GYM', 1, 'Gym', 2500, 'D', 8, '2024-01-01', 12, 1)");
    const Outcome text = bs419({"suite", "standing-orders", "--from", "2024-01-01", "--to", "2024-12-31"});
    EXPECT_EQ(text.exit, 0) << text.err.toStdString();
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(text.out,
              "sodate      stono  bankno  account          paidto    amount  xtype  catno\n"
              "2024-01-30  RENT        1  Current Account  Landlord  650.00  D          0\n"
              "2024-02-29  RENT        1  Current Account  Landlord  650.00  D          0\n");

    const Outcome json =
        bs419({"suite", "standing-orders", "--from", "2024-02-01", "--to", "2024-02-29", "--json"});
    EXPECT_EQ(json.exit, 0);
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(o["from"], "2024-02-01");
    EXPECT_EQ(o["to"], "2024-02-29");
    ASSERT_EQ(o["due"].toArray().size(), 1);
    const QJsonObject due = o["due"].toArray()[0].toObject();
    EXPECT_EQ(due["sodate"], "2024-02-29");
    EXPECT_EQ(due["stono"], "RENT");
    EXPECT_EQ(due["bank_desc"], "Current Account");
    EXPECT_EQ(due["amount"], 650.0);
    EXPECT_EQ(due["firstdate"], "2023-11-30");
    EXPECT_EQ(due["repeating"], false);
}

TEST_F(SuiteCommandTest, LinkTaxPrintsTheReportAndKeepsLinksOfTheTaxYear) {
    importSample();
    sql("INSERT INTO accgrps (accgrpcd, taxyrno) VALUES ('FOOD', 2023), ('HOME', 2023);"
        "INSERT INTO catsxags (taxyrno, catno, accgrpcd) VALUES (2023, 2, 'FOOD'), (2023, 5, 'HOME');");
    const QStringList january = {"suite",  "link-tax",   "--tax-year", "2023",
                                 "--from", "2023-01-01", "--to",       "2023-01-31"};
    const struct {
        QStringList extra;
        const char* report;
    } runs[] = {
        {{}, "3 Transaction elements were linked to Tax Accounting Categories"},
        {{},
         "0 Transaction elements were linked to Tax Accounting Categories\n    3 pre-linked Transactions "
         "were NOT changed"},
        {{"--overwrite"},
         "3 Transaction elements were linked to Tax Accounting Categories\n"
         "    3 pre-linked Transactions were refreshed"},
    };
    for (const auto& run : runs) {
        const Outcome r = bs419(january + run.extra);
        EXPECT_EQ(r.exit, 0) << r.err.toStdString();
        EXPECT_EQ(r.out,
                  QStringLiteral("Processing status report: Finished...\n    \n    %1\n").arg(run.report));
    }
    const std::unique_ptr<Database> db = Database::open(home());
    Statement s = db->prepare(
        "SELECT group_concat(e.accgrpcd, ' ') FROM expelts e JOIN trans t ON t.transno = "
        "e.transno WHERE e.accgrpcd <> '' ORDER BY t.cheqdt");
    s.step();
    EXPECT_EQ(s.text(0), "FOOD HOME FOOD");
}

// At width 12 "Food:Dining Out" (15 characters) does not fit, so the parent shrinks to a bare
// colon and ":Dining Out" (11) remains. Rows follow the order of the paths, not of catno, and
// tlacatno repeats the parent's number for a child or the row's own number at the top level.
TEST_F(SuiteCommandTest, CategoriesPrintsThePathsFittedToTheWidth) {
    importSample();
    const Outcome narrow = bs419({"suite", "categories", "--width", "12"});
    EXPECT_EQ(narrow.exit, 0);
    EXPECT_EQ(narrow.err, "");
    EXPECT_EQ(narrow.out,
              "seq  catno  dadno  tlacatno  inorex  active  path\n"
              "  1      9      0         9          yes     BROKEN XFR\n"
              "  2      1      0         1  E       yes     Food\n"
              "  3      3      1         1  E       yes     :Dining Out\n"
              "  4      2      1         1  E       yes     :Groceries\n"
              "  5      4      0         4  E       yes     Household\n"
              "  6      5      4         4  E       yes     :Utilities\n"
              "  7      7      0         7  I       yes     Interest Inc\n"
              "  8      6      0         6  I       yes     Salary\n"
              "  9      8      0         8          yes     TRANSFER\n"
              " 10     10      0        10          yes     UNCODED\n");
    const Outcome json = bs419({"suite", "categories", "--json"});
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
    // Without --width the program uses 33, which is wide enough for the full path of the entry
    // checked below.
    EXPECT_EQ(o["width"], 33);
    EXPECT_EQ(o["structure_errors"], 0);
    // Index 2 is seq 3 of the table above, the category with catno 3.
    const QJsonObject dining = o["categories"].toArray()[2].toObject();
    EXPECT_EQ(dining["path"], "Food:Dining Out");
    EXPECT_EQ(dining["catstring"], "FOOD : DINING OUT");
    EXPECT_EQ(dining["tlacatcd"], "Food");
}

TEST_F(SuiteCommandTest, BrokenCategoryFilesAreListedWithTheWarningOnStandardError) {
    importSample();
    sql("DELETE FROM catstru WHERE catno = 3");
    const Outcome r = bs419({"suite", "categories"});
    EXPECT_EQ(r.exit, 0);
    // Its own code is all of its path, so it sorts under it.
    EXPECT_TRUE(r.out.contains("  2      3      0         3  E       yes     Dining Out\n"))
        << r.out.toStdString();
    EXPECT_EQ(r.err,
              "Warning: There are critical errors in your Category files\n    \n"
              "    These files should be fixed before proceeding with an import\n");
}

TEST_F(SuiteCommandTest, UsageErrorsAndRefusals) {
    const struct {
        QStringList arguments;
        int exit;
        const char* err;
    } cases[] = {
        {{"suite"},
         2,
         "bs419: suite needs a SUBCOMMAND: standing-orders|link-tax|categories|tabfile|rate|menu"},
        {{"suite", "menus"},
         2,
         "bs419: \"menus\" is not a subcommand of suite: "
         "standing-orders|link-tax|categories|tabfile|rate|menu"},
        {{"suite", "standing-orders", "--from", "2024-01-01"},
         2,
         "bs419: suite standing-orders needs --from DATE and --to DATE"},
        {{"suite", "standing-orders", "--from", "1/1/24", "--to", "2024-12-31"},
         2,
         "bs419: --from takes a date as ccyy-mm-dd, not \"1/1/24\""},
        {{"suite", "standing-orders", "--from", "2024-12-31", "--to", "2024-01-01"},
         2,
         "bs419: --from 2024-12-31 is after --to 2024-01-01"},
        {{"suite", "standing-orders", "--from", "2024-01-01", "--to", "2024-12-31", "--overwrite"},
         2,
         "bs419: --overwrite is not an option of suite standing-orders"},
        {{"suite", "link-tax", "--from", "2024-01-01", "--to", "2024-12-31"},
         2,
         "bs419: suite link-tax needs --tax-year N"},
        {{"suite", "link-tax", "--tax-year", "next", "--from", "2024-01-01", "--to", "2024-12-31"},
         2,
         "bs419: --tax-year takes a number from 0 to 9999, not \"next\""},
        {{"suite", "categories", "--width", "200"},
         2,
         "bs419: --width takes a number from 1 to 192, not \"200\""},
        {{"suite", "categories", "--json", "all"},
         2,
         "bs419: suite categories takes no arguments, not \"all\""},
        {{"suite", "categories", "--csv"}, 2, "bs419: --csv is not an option of suite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome r = bs419(c.arguments);
        EXPECT_EQ(r.exit, c.exit);
        EXPECT_EQ(r.err, QString::fromUtf8(c.err) + "\nTry 'bs419 suite --help'.\n");
        EXPECT_EQ(r.out, "");
    }
    // No database yet: nothing to read or link, and none is made.
    const struct {
        const char* subcommand;
        QStringList options;
    } refusals[] = {
        {"standing-orders", {"--from", "2024-01-01", "--to", "2024-12-31"}},
        {"link-tax", {"--tax-year", "1", "--from", "2024-01-01", "--to", "2024-12-31"}},
        {"categories", {}},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.subcommand);
        const Outcome r = bs419(QStringList{"suite", c.subcommand} + c.options);
        EXPECT_EQ(r.exit, 1);
        EXPECT_EQ(r.err,
                  QStringLiteral("bs419 suite %1: There is no database in %2 (bs419 init creates one)\n")
                      .arg(c.subcommand, home()));
        EXPECT_FALSE(QFile::exists(QDir(home()).filePath("tallivar.db")));
    }
}

// The tab file, rate and menu examples need a file or a service of their own; their test runs them.
bool isToolExample(const QString& line) {
    // This is a prefix match, so a line is left out whatever arguments follow the tool's name.
    for (const char* tool : {"tabfile", "rate", "menu"})
        if (line.startsWith(QStringLiteral("bs419 suite %1").arg(QLatin1String(tool)))) return true;
    return false;
}

// The examples of the README's section on bs419 suite, run as shown on the sample's database.
TEST_F(SuiteCommandTest, TheReadmeExamplesRunAsShown) {
    importSample();
    QFile readme(QStringLiteral(README_FILE));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype section = text.indexOf("### `bs419 suite`");
    ASSERT_GE(section, 0);
    const QString body = text.mid(section, text.indexOf("\n## ", section) - section);
    QStringList examples;
    static const QRegularExpression block(QStringLiteral("```sh\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch& m : block.globalMatch(body))
        for (const QString& line : m.captured(1).split('\n'))
            if (line.startsWith("bs419 suite ") && !isToolExample(line))
                examples << line.section('#', 0, 0).trimmed();
    EXPECT_GE(examples.size(), 3);
    for (const QString& example : examples) {
        SCOPED_TRACE(example.toStdString());
        const Outcome r = bs419(QProcess::splitCommand(example).mid(1));
        EXPECT_EQ(r.exit, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(r.out.isEmpty());
    }
}

}  // namespace
