#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/holds.h"
#include "data/raw_sqlite.h"
#include "data/tallivar_error.h"

// bs419 import and bs419 show, run as the real program so that exit codes and output are the
// ones a script sees.

namespace {

const QString Sample = QDir(QStringLiteral(FIXTURES_DIR)).filePath("../../samples/quicken_sample.qif");

struct Outcome {
    int exit = -1;
    // Kept as bytes because the JSON parser takes bytes; a test that searches the text decodes it
    // as UTF-8 first.
    QByteArray out;
    QString err;

    // Output that is not a JSON object gives an empty object, so a test then fails on its
    // comparisons rather than on a parse error.
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
    // The command's own last word on standard error.
    QString lastErrLine() const { return err.trimmed().split(QLatin1Char('\n')).last(); }
};

// One account with an opening balance and a cleared debit; every date fits both day-first and
// month-first, so the date layout is the person's to choose.
const QByteArray UndecidedDates =
    "!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\n!Clear:AutoSwitch\n!Account\nNChecking\nTBank\n^\n"
    "!Type:Bank\nD01/01/2023\nT100.00\nPOpening Balance\nL[Checking]\n^\n"
    "D01/02/2023\nT-10.00\nCX\nPCorner Shop\n^\n";

// Nothing cleared: statements can be cut by month only after Clear All.
const QByteArray NothingCleared =
    "!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\n!Clear:AutoSwitch\n!Account\nNChecking\nTBank\n^\n"
    "!Type:Bank\nD15/01/2023\nT100.00\nPOpening Balance\nL[Checking]\n^\n"
    "D16/01/2023\nT-10.00\nPShop\n^\nD16/02/2023\nT-20.00\nPShop\n^\n";

// A bare register: transactions with no account list to say whose they are.
const QByteArray BareRegister =
    "!Type:Bank\nD15/01/2023\nT-1.00\nPShop\nCX\n^\nD16/01/2023\nT-2.50\nPShop\n^\n";

// Transactions of two accounts in one file.
const QByteArray TwoBankSections =
    "!Type:Bank\nD15/01/2023\nT-1.00\nPShop\n^\n!Type:Bank\nD16/01/2023\nT-2.00\nPShop\n^\n";

struct ImportCommandTest : ::testing::Test {
    QTemporaryDir dir;
    // bs419() reads this at each run. A test lowers it after SetUp, so the init there has run
    // without a limit.
    rlim_t addressSpace = RLIM_INFINITY;  // the memory a run may map

    QString home() const { return dir.filePath("home"); }
    QString data() const { return dir.filePath("data"); }
    QString dataFile() const { return QDir(data()).filePath(Database::FileName); }

    void SetUp() override {
        QDir(dir.path()).mkpath("home");
        QDir(dir.path()).mkpath("data");
        // An ASSERT in SetUp keeps the test body from running when init fails, so no test reports
        // errors that only follow from a missing database.
        ASSERT_EQ(bs419({"init"}).exit, 0);
    }

    // Without a data folder of its own the program folder is the core data folder: one file.
    Outcome bs419(QStringList arguments, bool ownDataFolder = true) const {
        // The folders are added behind the caller's arguments. A caller that brings a --data of
        // its own must pass ownDataFolder as false, or the option would be there twice.
        arguments << "--home" << home();
        if (ownDataFolder) arguments << "--data" << data();
        QProcess p;
        p.setProgram(QStringLiteral(BS419_BINARY));
        p.setArguments(arguments);
        p.setStandardInputFile(QProcess::nullDevice());
        const rlim_t limit = addressSpace;
        // The modifier runs in the child between fork and exec, so the limit binds bs419 and not
        // the test process. The value is copied into a local first, which leaves the lambda
        // without a reference to the fixture.
        p.setChildProcessModifier([limit] {
            const rlimit r{limit, limit};
            ::setrlimit(RLIMIT_AS, &r);
        });
        p.start();
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Writes the content to one fixed name, so each call replaces the file of the call before. The
    // QFile is closed when the function returns, which puts the bytes on disk before the caller
    // hands the path to bs419.
    QString qif(const QByteArray& content) const {
        QFile f(dir.filePath("file.qif"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return f.fileName();
    }

    // Hashes the whole database file, so a change that leaves every row alone, such as a new mark
    // in the header, is noticed as well.
    QByteArray dataHash() const {
        QFile f(dataFile());
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
    }
};

QJsonObject counts(int categories, int classes, int accounts, int transactions, int elements, int tags) {
    return {{"categories", categories},     {"classes", classes},   {"accounts", accounts},
            {"transactions", transactions}, {"elements", elements}, {"tags", tags}};
}

// A null statdt becomes a JSON null and not an empty string: that is how a statement without a
// date is reported.
QJsonObject statement(int statno, const char* statdt, const char* statref, double openingbal, bool complete) {
    return {{"statno", statno},
            {"statdt", statdt ? QJsonValue(QString::fromLatin1(statdt)) : QJsonValue()},
            {"statref", QString::fromLatin1(statref)},
            {"openingbal", openingbal},
            {"complete", complete}};
}

const QJsonObject SampleCounts = counts(10, 2, 2, 12, 13, 4);

// The names of the fields in which two rows of a table differ.
template <class Row>
QStringList differingFields(const Row& a, const Row& b) {
    QStringList names;
    std::apply(
        [&](const auto&... f) { ((a.*(f.member) == b.*(f.member) ? void() : void(names << f.name)), ...); },
        RowMap<Row>::fields);
    return names;
}

TEST_F(ImportCommandTest, SampleImportsIntoMonthlyStatements) {
    const Outcome r = bs419({"import", Sample, "--yes", "--statements", "monthly", "--json"});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    const QJsonObject j = r.json();
    EXPECT_EQ(j["outcome"].toString(), "posted");
    EXPECT_EQ(j["source"].toString(), "quicken");
    EXPECT_FALSE(j["dry_run"].toBool());
    EXPECT_EQ(j["account"].toObject(), (QJsonObject{{"bankno", 1}, {"bank_desc", "Current Account"}}));
    EXPECT_EQ(j["written"].toObject(), SampleCounts);
    EXPECT_EQ(j["statements"].toArray(),
              (QJsonArray{statement(1, "2023-01-31", "January 2023", 1250.00, true),
                          statement(2, "2023-02-28", "February 2023", 2919.43, true),
                          statement(3, "2023-03-31", "March 2023", 4881.93, false)}));
    const QJsonArray messages = j["messages"].toArray();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().toObject(),
              (QJsonObject{{"title", "Information Only"},
                           {"text", "12 Transactions have been imported sucessfully"}}));
    // Every message is on standard error with its title.
    EXPECT_TRUE(r.err.contains("Information Only: 12 Transactions have been imported sucessfully\n"));
    EXPECT_TRUE(r.err.contains("Verification Required: Import Transactions as shown\n"));
}

TEST_F(ImportCommandTest, DryRunWritesNothingAndCountsAsTheRealImport) {
    const QByteArray before = dataHash();
    const Outcome dry = bs419({"import", Sample, "--dry-run", "--yes", "--json"});
    ASSERT_EQ(dry.exit, 0) << dry.err.toStdString();
    EXPECT_EQ(dataHash(), before);
    EXPECT_TRUE(dry.json()["dry_run"].toBool());
    EXPECT_EQ(dry.json()["written"].toObject(), SampleCounts);
    EXPECT_EQ(bs419({"show", "accounts", "--csv"}).out,
              "bankno,bank_desc,acctype,descript,opbal,laststatno,active\n");

    const Outcome real = bs419({"import", Sample, "--yes", "--json"});
    ASSERT_EQ(real.exit, 0) << real.err.toStdString();
    EXPECT_EQ(real.json()["written"], dry.json()["written"]);
    EXPECT_EQ(real.json()["statements"], dry.json()["statements"]);
    EXPECT_EQ(real.json()["statements"].toArray(), (QJsonArray{statement(1, nullptr, "", 1250.00, false)}));
}

TEST_F(ImportCommandTest, DryRunInTheCoreDataFolderLeavesItsOneFileAsItWas) {
    const QString coreFile = QDir(home()).filePath(Database::FileName);
    // Run before the first hash, so that whatever init writes to this file is already in it and a
    // later difference can come from the import alone.
    ASSERT_EQ(bs419({"init"}, false).exit, 0);
    auto hash = [&] {
        QFile f(coreFile);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = hash();
    const Outcome dry = bs419({"import", Sample, "--dry-run", "--yes", "--json"}, false);
    ASSERT_EQ(dry.exit, 0) << dry.err.toStdString();
    EXPECT_EQ(dry.json()["written"].toObject(), SampleCounts);
    EXPECT_EQ(hash(), before);
}

TEST_F(ImportCommandTest, ShowPrintsTheImportedSample) {
    ASSERT_EQ(bs419({"import", Sample, "--yes", "--statements", "monthly"}).exit, 0);

    EXPECT_EQ(bs419({"show", "statements", "--account", "current account"}).out,
              "bankno  account          statno  statdt      statref        openingbal  complete\n"
              "     1  Current Account       1  2023-01-31  January 2023      1250.00  yes\n"
              "     1  Current Account       2  2023-02-28  February 2023     2919.43  yes\n"
              "     1  Current Account       3  2023-03-31  March 2023        4881.93  no\n");
    EXPECT_EQ(bs419({"show", "accounts", "--csv"}).out,
              "bankno,bank_desc,acctype,descript,opbal,laststatno,active\n"
              "1,Current Account,Bank,Everyday current account,1250.00,3,yes\n"
              "2,Savings Account,Bank,Instant access savings,0.00,1,yes\n");

    const QStringList rows =
        QString::fromUtf8(bs419({"show", "transactions", "--csv"}).out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows[0], "bankno,statno,transno,cheqdt,cheqno,amount,type,paidto,spenton,cleared");
    EXPECT_EQ(rows[3], "1,1,4,2023-01-20,,200.00,Debit,Transfer to savings,Transfer: SAVINGS ACCOUNT,X");
    EXPECT_EQ(rows[12], "1,3,13,2023-03-29,,150.00,Debit,Transfer to savings,Transfer: SAVINGS ACCOUNT,");

    const QStringList categories = QString::fromUtf8(bs419({"show", "categories", "--csv"}).out).split('\n');
    EXPECT_EQ(categories[5], "5,Household:Utilities,\"Gas, electricity and water\",E,");
}

TEST_F(ImportCommandTest, UsageErrorsExitTwo) {
    const struct {
        QStringList arguments;
        const char* error;
    } cases[] = {
        {{"import"}, "import takes one QIF FILE"},
        {{"import", "a.qif", "b.qif"}, "import takes one QIF FILE"},
        {{"import", "a.qif", "--statements", "weekly"}, "--statements takes single|monthly, not \"weekly\""},
        {{"import", "a.qif", "--first-statement", "100000"},
         "--first-statement takes a number from 1 to 99999, not \"100000\""},
        {{"import", "a.qif", "--date-format", "yy/mm/dd"},
         "--date-format takes dd/mm/yy|mm/dd/yy|ccyy/mm/dd, not \"yy/mm/dd\""},
        {{"import", "a.qif", "--csv"}, "--csv is not an option of import"},
        {{"show", "everything"}, "show takes one of accounts|statements|transactions|categories|tags"},
        {{"show", "tags", "--account", "Current Account"},
         "--account applies to accounts, statements, transactions only"},
        {{"init", "--dry-run"}, "--dry-run is not an option of init"},
        {{"account", "add"}, "account add takes one NAME"},
        {{"account", "remove", "Visa"}, "account needs an action: account add NAME"},
        {{"account", "add", "Visa", "--type", "Savings"},
         "--type takes Bank|CCard|Cash|\"Oth A\"|\"Oth L\", not \"Savings\""},
        {{"account", "add", "Visa", "--opening-balance", "10.00"},
         "--opening-balance and --date go together"},
        {{"account", "add", "Visa", "--opening-balance", "1,250", "--date", "2023-01-01"},
         "--opening-balance takes an amount such as 1250.00 or -80.50, at most nine digits before the point, "
         "not \"1,250\""},
        {{"account", "add", "Visa", "--opening-balance", "5", "--date", "31/01/2023"},
         "--date takes a date as ccyy-mm-dd, not \"31/01/2023\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome r = bs419(c.arguments);
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.err, "bs419: " + QString::fromUtf8(c.error) + "\nTry 'bs419 " + c.arguments.front() +
                             " --help'.\n");
    }
}

TEST_F(ImportCommandTest, RefusalsExitOneNamingTheMessage) {
    const struct {
        QByteArray file;  // empty: the sample; "/dev/..." names a device
        QStringList options;
        const char* refusal;
    } cases[] = {
        {TwoBankSections,
         {"--yes"},
         "\"Transactions\" refused: Warning: Cannot process transactions The transactions in this QIF file "
         "belong to "
         "more than one account All transactions muct belong to one single account type for this program to "
         "work Do "
         "another QIF extraction, or edit this QIF file and try again"},
        {{},
         {},
         "\"Verification Required\" was answered No: Import Transactions as shown Transactions will NOT be "
         "split "
         "into monthly statements Do you wish to continue?"},
        {{},
         {"--yes", "--date-format", "mm/dd/yy"},
         "--date-format mm/dd/yy contradicts the dates of the file: All transaction dates are in dd/mm/yy "
         "format"},
        {UndecidedDates,
         {"--yes"},
         "\"Transactions\" refused: Warning: ERROR: Date format has not been checked Select ONE date format "
         "and try "
         "again Tip: Click the Browse QIF button and view the dates in the transactions to be imported"},
        {NothingCleared,
         {"--yes", "--statements", "monthly"},
         "\"Import all transactions\" refused: Information: Cannot Split Transactions into monthly "
         "statements There "
         "are no cleared Transactions in this account Click the Clear All button More info: Click the Help "
         "button "
         "beside the Clear All button"},
        {{},
         {"--yes", "--account", "Nowhere"},
         "No account named \"Nowhere\" in the list of target accounts (Current Account)"},
        {"/dev/zero",
         {"--yes"},
         "\"Get a QIF file\" refused: Warning: Unable to read this file /dev/zero is a device, not a file"},
        {BareRegister,
         {"--yes"},
         "\"Transactions\" refused: Warning: Select a Bank Account for the transactions in the QIF file (add "
         "one "
         "with 'bs419 account add NAME', then import with --account NAME)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        QDir(data()).removeRecursively();
        QDir().mkpath(data());
        const QString file = c.file.isEmpty()             ? Sample
                             : c.file.startsWith("/dev/") ? QString(c.file)
                                                          : qif(c.file);
        const Outcome r = bs419(QStringList{"import", file, "--json"} + c.options);
        EXPECT_EQ(r.exit, 1);
        EXPECT_EQ(r.lastErrLine(), "bs419 import: " + QString::fromUtf8(c.refusal));
        EXPECT_EQ(r.json()["outcome"].toString(), "refused");
        EXPECT_EQ(r.json()["written"].toObject()["transactions"].toInt(), 0);
        EXPECT_EQ(r.json()["statements"].toArray(), QJsonArray());
    }
}

// The rows of the error log behind "Errors were detected" reach the terminal and the JSON,
// each with the QIF line it is about.
TEST_F(ImportCommandTest, ErrorLogRowsArePrintedWithTheirLines) {
    const QByteArray file =
        "!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\n!Clear:AutoSwitch\n!Account\nNChecking\nTBank\n^"
        "\n"
        "!Type:Bank\nD15/01/2023\nT100.00\nPOpening Balance\nL[Checking]\n^\n"
        "D16/01/2023\nT12.3x4\nPShop\n^\n";
    const Outcome r = bs419({"import", qif(file), "--yes", "--json"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(
        r.err.contains("bs419 import: error TransAMT1 (line 18): T12.3x4 - Invalid amount on line 18 of the "
                       "QIF file\n"))
        << r.err.toStdString();
    const QJsonArray errors = r.json()["errors"].toArray();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].toObject()["code"].toString(), "TransAMT1");
    EXPECT_EQ(errors[0].toObject()["line"].toInt(), 18);
    EXPECT_TRUE(
        r.lastErrLine().startsWith("bs419 import: \"Transactions\" refused: Warning: Errors were detected."));
}

// Two opening-balance records: posting waits until the further one is decided, and the editor's
// options decide them from the command line.
TEST_F(ImportCommandTest, OpeningBalanceOptionsDecideTheRecordsAsTheEditorWould) {
    const QByteArray file =
        "!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\n!Clear:AutoSwitch\n!Account\nNChecking\nTBank\n^"
        "\n"
        "!Type:Bank\nD15/01/2023\nT100.00\nCX\nPOpening Balance\nL[Checking]\n^\n"
        "D16/01/2023\nT-10.00\nCX\nPShop\n^\n"
        "D01/02/2023\nT25.00\nCX\nPOpening Balance\nL[Checking]\n^\n";
    const Outcome undecided = bs419({"import", qif(file), "--yes"});
    EXPECT_EQ(undecided.exit, 1);
    EXPECT_TRUE(
        undecided.lastErrLine().startsWith("bs419 import: \"Import all transactions\" is disabled: Warning: "
                                           "Possible ERROR.          2 Opening Balance records"));

    const struct {
        QStringList options;
        int transactions;
        QString opening;  // the balance statement 1 opens with
    } cases[] = {
        {{"--further-opening-balances", "ignore"}, 1, "100.00"},
        {{"--further-opening-balances", "add"}, 1, "125.00"},
        {{"--further-opening-balances", "transaction"}, 2, "100.00"},
        {{"--opening-balance", "ignore", "--further-opening-balances", "ignore"}, 1, "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        QDir(data()).removeRecursively();
        QDir().mkpath(data());
        const Outcome r = bs419(QStringList{"import", qif(file), "--yes", "--json"} + c.options);
        EXPECT_EQ(r.exit, 0) << r.err.toStdString();
        EXPECT_EQ(r.json()["written"].toObject()["transactions"].toInt(), c.transactions);
        EXPECT_EQ(
            QString::number(r.json()["statements"].toArray()[0].toObject()["openingbal"].toDouble(), 'f', 2),
            c.opening);
    }
}

// --listing with --dry-run: the review listing and its balances, and nothing written.
TEST_F(ImportCommandTest, ListingPreviewsTheImport) {
    const QByteArray before = dataHash();
    const Outcome r = bs419({"import", Sample, "--yes", "--dry-run", "--listing", "--statements", "monthly"});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    const QString out = QString::fromUtf8(r.out);
    EXPECT_TRUE(out.contains("Opening Balance: 1250.00\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("Number of opening Balance records: 1\n"));
    EXPECT_TRUE(out.contains("Greenleaf Market"));
    // The listing has to come before the closing summary, so the positions of the two texts are
    // compared.
    EXPECT_LT(out.indexOf("Protracted Closing Balance:"), out.indexOf("Dry run: would have imported"));
    EXPECT_EQ(dataHash(), before);
    const Outcome json = bs419({"import", Sample, "--yes", "--dry-run", "--listing", "--json"});
    // In the JSON each line of the listing is an array element of its own, without the line break
    // that the text output has.
    EXPECT_TRUE(json.json()["listing"].toArray().contains(QJsonValue("Opening Balance: 1250.00")));
}

// --data and --user hold for the run they are given to: host.ini keeps its own values.
TEST_F(ImportCommandTest, DataAndUserOptionsAreNotSavedForLaterRuns) {
    const QString ini = QDir(home()).filePath("host.ini");
    // Reads the file anew at each call, since the runs in between could rewrite it.
    const auto iniText = [&] {
        QFile f(ini);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    // SetUp has already run init with --data, so finding fipath=./ in this first copy shows that
    // init did not keep the option either.
    const QByteArray before = iniText();
    // User 2 is refused. Had the option been saved, the next run, which names no user, would be
    // refused as well.
    EXPECT_EQ(bs419({"import", Sample, "--yes", "--user", "2"}).exit, 1);
    EXPECT_EQ(bs419({"import", Sample, "--yes"}).exit, 0);  // still the administrator
    const QByteArray after = iniText();
    EXPECT_TRUE(after.contains("dbUsercd=1")) << after.toStdString();
    EXPECT_TRUE(after.contains("fipath=./")) << after.toStdString();
    EXPECT_TRUE(before.contains("fipath=./"));
}

// Appending the April sample to the imported sample: through Bypass Warnings, its opening
// balance ignored, the statements going on from the last one.
TEST_F(ImportCommandTest, AppendContinuesTheStatementsOfTheAccount) {
    const QString april =
        QDir(QStringLiteral(FIXTURES_DIR)).filePath("../../samples/quicken_sample_april.qif");
    ASSERT_EQ(bs419({"import", Sample, "--yes", "--statements", "monthly"}).exit, 0);
    const Outcome refused = bs419({"import", april, "--yes", "--statements", "monthly"});
    EXPECT_EQ(refused.exit, 1);
    EXPECT_TRUE(refused.lastErrLine().contains("Bank Account already has transactions in TRANS file"));
    const Outcome notAdmin = bs419({"import", april, "--yes", "--append", "--user", "2"});
    EXPECT_EQ(notAdmin.exit, 1);
    EXPECT_TRUE(notAdmin.err.contains("Access denied")) << notAdmin.err.toStdString();

    const Outcome r = bs419({"import", april, "--append", "--opening-balance", "ignore", "--yes",
                             "--statements", "monthly", "--json"});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    QStringList statements;
    for (const QJsonValue& v : r.json()["statements"].toArray())
        statements << QStringLiteral("%1 %2 %3")
                          .arg(v["statno"].toInt())
                          .arg(v["statdt"].toString(), v["complete"].toBool() ? "complete" : "open");
    EXPECT_EQ(statements, (QStringList{"1 2023-01-31 complete", "2 2023-02-28 complete",
                                       "3 2023-04-30 complete", "4 2023-05-31 open"}));
    EXPECT_EQ(r.json()["written"].toObject()["accounts"].toInt(), 0);
}

// bs419 zap: refused for another user, cancelled without --yes, done with it, the safety copy
// holding what was there.
TEST_F(ImportCommandTest, ZapEmptiesTheDataFolderAfterItsQuestionsAndKeepsACopy) {
    ASSERT_EQ(bs419({"import", Sample, "--yes"}).exit, 0);
    const Outcome notAdmin = bs419({"zap", "--yes", "--user", "2"});
    EXPECT_EQ(notAdmin.exit, 1);
    EXPECT_TRUE(notAdmin.err.contains("Access denied"));
    // Without --yes nobody answers the questions, as standard input is the null device, and that
    // counts as cancelling. The twelve transactions must still be there afterwards.
    const Outcome cancelled = bs419({"zap"});
    EXPECT_EQ(cancelled.exit, 1);
    EXPECT_EQ(cancelled.lastErrLine(), "Information: ZAP has been cancelled");
    EXPECT_EQ(Database::open(data())->rawCount("trans"), 12);

    const Outcome r = bs419({"zap", "--yes", "--json"});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(r.json()["outcome"].toString(), "zapped");
    const QString copy = r.json()["safety_copy"].toString();
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith("tallivar-before-zap-")) << copy.toStdString();
    EXPECT_EQ(Database::open(data())->rawCount("trans"), 0);
    // Becomes true only when the list has an entry for trans with the twelve rows that were there
    // before, so a missing entry and a wrong count both fail.
    bool listed = false;
    for (const QJsonValue& t : r.json()["emptied"].toArray())
        if (t["table"].toString() == "trans") listed = t["rows"].toInt() == 12;
    EXPECT_TRUE(listed);
    // Database::open takes a folder and looks for its fixed file name there, so the safety copy is
    // put under that name in a folder of its own before it is opened.
    QDir().mkpath(dir.filePath("copy"));
    ASSERT_TRUE(QFile::copy(copy, QDir(dir.filePath("copy")).filePath(Database::FileName)));
    EXPECT_EQ(Database::open(dir.filePath("copy"))->rawCount("trans"), 12);
}

// A category the database lacks goes to UNCODED with a message-log row: the summary says so.
TEST_F(ImportCommandTest, MessageLogRowsReachTheSummary) {
    const QByteArray file =
        "!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\n!Clear:AutoSwitch\n!Account\nNChecking\nTBank\n^"
        "\n"
        "!Type:Bank\nD15/01/2023\nT100.00\nCX\nPOpening Balance\nL[Checking]\n^\n"
        "D16/01/2023\nT-10.00\nCX\nPShop\nLRent\n^\n";
    const Outcome text = bs419({"import", qif(file), "--yes", "--dry-run"});
    EXPECT_EQ(text.exit, 0) << text.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(
        "The message log holds 1 rows of anomalies (first: EMPTYCAT (line 22): "
        "EMPTY CATEGORY ::: Will be allocated to the UNCODED account)"))
        << text.out.toStdString();
    const Outcome json = bs419({"import", qif(file), "--yes", "--dry-run", "--json"});
    const QJsonArray rows = json.json()["message_log"].toArray();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["code"].toString(), "EMPTYCAT");
    EXPECT_EQ(rows[0]["line"].toInt(), 22);  // the L line
}

TEST_F(ImportCommandTest, AccountInAnyCaseAndTheDateLayoutTheFileLeavesOpen) {
    const Outcome r = bs419({"import", qif(UndecidedDates), "--yes", "--json", "--account", "CHECKING",
                             "--date-format", "mm/dd/yy"});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(r.json()["account"].toObject()["bank_desc"].toString(), "Checking");
    EXPECT_EQ(bs419({"show", "transactions", "--account", "checking", "--csv"}).out,
              "bankno,statno,transno,cheqdt,cheqno,amount,type,paidto,spenton,cleared\n"
              "1,1,2,2023-01-02,,10.00,Debit,Corner Shop,Undefined,X\n");
}

TEST_F(ImportCommandTest, ClearAllThenMonthlyStatementsFromTheFirstNumberChosen) {
    const Outcome r = bs419({"import", qif(NothingCleared), "--yes", "--json", "--clear-all", "--statements",
                             "monthly", "--first-statement", "100"});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(r.json()["statements"].toArray(),
              (QJsonArray{statement(100, "2023-01-31", "January 2023", 100.00, true),
                          statement(101, "2023-02-28", "February 2023", 90.00, false)}));
}

TEST_F(ImportCommandTest, AccountAddThenABareRegisterImportsIntoIt) {
    const Outcome added = bs419({"account", "add", "Visa Card", "--type", "ccard", "--opening-balance",
                                 "-80.5", "--date", "2023-01-01"});
    EXPECT_EQ(added.exit, 0) << added.err.toStdString();
    EXPECT_EQ(added.out,
              "Account 1 added: Visa Card (CCard), balance -80.50 on 2023-01-01, statement 1 open, "
              "the main account\n");
    const QString fortyLetters(40, QLatin1Char('x'));
    const struct {
        QString name;
        int exit;
        const char* out;
        const char* err;
    } cases[] = {
        {"VISA CARD", 1, "",
         "bs419 account add: An account named \"Visa Card\" exists already (account 1)\n"},
        {"  visa card ", 1, "",
         "bs419 account add: An account named \"Visa Card\" exists already (account 1)\n"},
        {fortyLetters + "y", 1, "",
         "bs419 account add: The account name \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxy\" is 41 characters "
         "long; "
         "Tallivar allows at most 40\n"},
        {" ", 1, "", "bs419 account add: An account needs a name\n"},
        {fortyLetters, 0,
         "Account 2 added: xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx (Bank), statement 1 open\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const Outcome r = bs419({"account", "add", c.name});
        EXPECT_EQ(r.exit, c.exit);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(bs419({"show", "accounts", "--csv"}).out,
              "bankno,bank_desc,acctype,descript,opbal,laststatno,active\n"
              "1,Visa Card,CCard,,0.00,1,yes\n"
              "2," +
                  fortyLetters + ",Bank,,0.00,1,yes\n");

    const Outcome imported =
        bs419({"import", qif(BareRegister), "--account", "visa card", "--yes", "--json"});
    ASSERT_EQ(imported.exit, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.json()["account"].toObject(),
              (QJsonObject{{"bankno", 1}, {"bank_desc", "Visa Card"}}));
    EXPECT_EQ(imported.json()["written"].toObject(), counts(3, 0, 0, 2, 2, 0));
    EXPECT_EQ(bs419({"show", "transactions", "--account", "Visa Card", "--csv"}).out,
              "bankno,statno,transno,cheqdt,cheqno,amount,type,paidto,spenton,cleared\n"
              "1,1,1,2023-01-15,,1.00,Debit,Shop,Undefined,X\n"
              "1,1,2,2023-01-16,,2.50,Debit,Shop,Undefined,\n");
}

// The account command and the Accounts step's Import write the same rows for the same account.
TEST_F(ImportCommandTest, AccountAddWritesTheRowsOfTheAccountsStep) {
    // The file's account list is imported, then the run stops at the date check, before posting.
    const Outcome stepped = bs419({"import", qif(UndecidedDates), "--yes"});
    ASSERT_EQ(stepped.exit, 1) << stepped.err.toStdString();
    // A second data folder, so that each way of adding the account starts from a database without
    // one.
    QTemporaryDir other;
    ASSERT_EQ(bs419({"account", "add", "Checking", "--data", other.path()}, false).exit, 0);

    auto rows = [](const QString& folder) {
        auto db = Database::open(folder);
        Bookkeeping books(*db);
        std::vector<Bank> banks = books.liveRows<Bank>();
        std::vector<BankStat> statements = books.liveRows<BankStat>();
        // The record number says where a row is stored and not what it holds, so it is set to 0 on
        // both sides and left out of the comparison.
        for (Bank& b : banks) b.recno = 0;
        for (BankStat& s : statements) s.recno = 0;
        return std::pair{banks, statements};
    };
    const auto [stepBanks, stepStatements] = rows(data());
    const auto [addedBanks, addedStatements] = rows(other.path());
    ASSERT_EQ(stepBanks.size(), 1u);
    ASSERT_EQ(addedBanks.size(), 1u);
    // Comparing the list of differing names with an empty list makes a failure print which fields
    // differ.
    EXPECT_EQ(differingFields(stepBanks.front(), addedBanks.front()), QStringList());
    ASSERT_EQ(stepStatements.size(), 1u);
    ASSERT_EQ(addedStatements.size(), 1u);
    EXPECT_EQ(differingFields(stepStatements.front(), addedStatements.front()), QStringList());
}

TEST_F(ImportCommandTest, UnexpectedErrorExitsThreeAndIsLogged) {
    QFile db(dataFile());
    ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // An SQLite database begins with a fixed header text, so a file of 4096 times the letter x is
    // rejected when it is read.
    db.write(QByteArray(4096, 'x'));
    db.close();
    const Outcome r = bs419({"import", Sample, "--yes", "--json"});
    EXPECT_EQ(r.exit, 3);
    EXPECT_EQ(r.json()["outcome"].toString(), "error");
    EXPECT_EQ(r.lastErrLine(), "bs419 import: stopped by an unexpected error (logged in errfile)");
    // The error is logged in the program folder's database, which is a separate file here and
    // still sound.
    EXPECT_EQ(Database::open(home())->rawCount("errfile"), 1);
}

TEST_F(ImportCommandTest, ShowReadsAFileAndFolderMadeReadOnlyAndLeavesThemAsTheyWere) {
    ASSERT_EQ(bs419({"import", Sample, "--yes"}).exit, 0);
    // Unmarked, as the releases before the marking left it: opening it for writing would mark it.
    ASSERT_EQ(rawExec(dataFile(), "PRAGMA application_id = 0"), "");
    // Both values lie in the header of the database file, so a command that marked the file again
    // would change the hash compared at the end.
    ASSERT_EQ(rawExec(dataFile(), "PRAGMA user_version = 1"), "");
    const QByteArray before = dataHash();
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(dataFile(), readOnly);
    // The execute bit stays because a folder cannot be entered without it. With no write
    // permission, SQLite cannot create a journal or other side file next to the database.
    QFile::setPermissions(data(), readOnly | QFileDevice::ExeOwner);

    const Outcome r = bs419({"show", "accounts", "--csv"});
    // Write permission comes back as soon as the command has ended, because the temporary folder
    // cannot be removed while this folder refuses changes.
    QFile::setPermissions(data(), readOnly | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              "bankno,bank_desc,acctype,descript,opbal,laststatno,active\n"
              "1,Current Account,Bank,Everyday current account,1250.00,1,yes\n"
              "2,Savings Account,Bank,Instant access savings,0.00,1,yes\n");
    EXPECT_EQ(dataHash(), before);
}

// Read-only media: a read-only bind mount, in a mount namespace of its own so that nothing is
// left mounted. There the shared-memory file a WAL database needs cannot be made.
TEST_F(ImportCommandTest, ShowReadsADatabaseOnReadOnlyMedia) {
    ASSERT_EQ(bs419({"import", Sample, "--yes"}).exit, 0);
    ASSERT_FALSE(QFile::exists(dataFile() + "-shm"));
    const QByteArray before = dataHash();
    QDir(dir.path()).mkpath("media");
    const QString script = QStringLiteral(
        "mount --bind \"$1\" \"$2\" && mount -o remount,ro,bind \"$2\" || exit 77\n"
        "exec \"$3\" show accounts --csv --home \"$4\" --data \"$2\"");
    QProcess p;
    p.start("unshare",
            {"--mount", "sh", "-c", script, "sh", data(), dir.filePath("media"), BS419_BINARY, home()});
    p.waitForFinished(60000);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (p.error() == QProcess::FailedToStart || p.exitCode() == 77 || err.startsWith("unshare: "))
        GTEST_SKIP() << "no read-only bind mount here: " << err.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(p.readAllStandardOutput(),
              "bankno,bank_desc,acctype,descript,opbal,laststatno,active\n"
              "1,Current Account,Bank,Everyday current account,1250.00,1,yes\n"
              "2,Savings Account,Bank,Instant access savings,0.00,1,yes\n");
    EXPECT_EQ(dataHash(), before);
}

TEST_F(ImportCommandTest, AnImportIntoADamagedFileStopsBeforeItsFirstWrite) {
    // A page of a table that no import reads or writes: only a check of the whole file sees it.
    const qint64 page =
        std::stoll(rawValue(dataFile(), "SELECT rootpage FROM sqlite_schema WHERE name = 'SUPPinvs'"));
    const qint64 size = std::stoll(rawValue(dataFile(), "PRAGMA page_size"));
    {
        QFile f(dataFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((page - 1) * size);
        f.write(QByteArray(size, '\0'));
    }
    const QByteArray before = dataHash();

    const Outcome r = bs419({"import", Sample, "--yes", "--json"});
    EXPECT_EQ(r.exit, 3);
    EXPECT_EQ(r.json()["outcome"].toString(), "error");
    EXPECT_EQ(dataHash(), before);
    const auto program = Database::open(home());
    Statement logged = program->prepare("SELECT errnum, ermesage FROM errfile");
    ASSERT_TRUE(logged.step());
    EXPECT_EQ(logged.integer(0), ErrorNumber::TableCorrupted);
    EXPECT_EQ(logged.text(1), dataFile() + " is damaged");
}

// A file within the size limit that there is no memory to hold: the error trap's row, no abort.
TEST_F(ImportCommandTest, RunningOutOfMemoryIsTrappedAndLogged) {
    QFile big(dir.filePath("big.qif"));
    // resize makes a file of 1 GiB without writing its content, so it takes hardly any room on
    // disk.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(qint64(1) << 30));  // sparse
    big.close();
    // 512 << 20 bytes is 512 MiB, half the size of the file, so its content cannot be held in
    // memory although bs419 itself still starts.
    addressSpace = rlim_t(512) << 20;
    const Outcome r = bs419({"import", big.fileName(), "--yes"});
    EXPECT_EQ(r.exit, 3) << r.err.toStdString();
    EXPECT_EQ(r.lastErrLine(), "bs419 import: stopped by an unexpected error (logged in errfile)");
    auto db = Database::open(home());
    Statement s = db->prepare("SELECT errnum, ermesage FROM errfile");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.integer(0), 43);
    EXPECT_EQ(s.text(1), "There is not enough memory to complete this operation");
    // One failure, one row: the error must not be logged a second time on the way out.
    EXPECT_FALSE(s.step());
}

// The last line says where the error trap's record is, and never names a row that is not there.
TEST_F(ImportCommandTest, TheLastLineSaysWhereTheErrorWasLogged) {
    const struct {
        const char* heldTable;  // held alone by another copy
        QString folder;         // whose table
        QString line;
        qint64 errlogRows;  // added to the program folder's errlog
    } cases[] = {
        {"errfile", home(),
         "bs419 import: stopped by an unexpected error (not logged in errfile: File is in use by another: "
         "errfile (the table errfile is in use by " +
             LockHolder::self().describe() +
             "); "
             "logged in errlog of " +
             home() + ")",
         1},
        {"catcodes", data(), "bs419 import: stopped by an unexpected error (nothing logged)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heldTable);
        QDir(data()).removeRecursively();
        QDir().mkpath(data());
        if (QLatin1String(c.heldTable) == "errfile") {  // and the data folder's database damaged
            QFile db(dataFile());
            ASSERT_TRUE(db.open(QIODevice::WriteOnly));
            db.write(QByteArray(4096, 'x'));
        } else {
            Database::open(data());
        }
        TableHolds other(c.folder);
        other.hold(QLatin1String(c.heldTable), HoldMode::Exclusive);
        const qint64 errlogBefore = Database::open(home())->rawCount("errlog");

        const Outcome r = bs419({"import", Sample, "--yes"});

        EXPECT_EQ(r.exit, 3);
        EXPECT_EQ(r.lastErrLine(), c.line);
        EXPECT_EQ(Database::open(home())->rawCount("errfile"), 0);
        EXPECT_EQ(Database::open(home())->rawCount("errlog") - errlogBefore, c.errlogRows);
    }
}

// A step stopped by a fatal parse error shows no message of its own: the refusal says so and
// points at the error printed before it, rather than quoting what an earlier step said.
TEST_F(ImportCommandTest, ARefusalWithoutAMessageOfItsOwnNamesTheErrorLog) {
    ASSERT_EQ(bs419({"account", "add", "Checking"}).exit, 0);
    const QString file = QDir(QStringLiteral(FIXTURES_DIR)).filePath("trans_category_too_long.qif");
    const Outcome r = bs419({"import", file, "--account", "checking", "--yes"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(r.err.contains("bs419 import: error CATX32 (line 5): Groceries and household supplies X"))
        << r.err.toStdString();
    EXPECT_EQ(r.lastErrLine(), "bs419 import: \"Transactions\" refused: the error log holds 1 rows");
}

// Files in the forms that exporters write (tests/fixtures/exporters), imported as a person would:
// what is posted, in which account, and the sum of its signed amounts as `show` reads them back.
TEST_F(ImportCommandTest, FilesOfManyExportersPostWhatTheyHold) {
    const struct {
        const char* file;
        QStringList options;  // with --yes; "Main" is a Bank account made first when named
        int transactions;     // -1: refused
        const char* account;
        const char* signedSum;
        double openingbal;
    } cases[] = {
        // account list, categories with tax and budget lines, classes, splits with % lines, transfers
        {"quicken_windows.qif", {"--clear-all"}, 4, "Checking", "815.44", 1000.0},
        // M/D'YY and ' M/D'YY years, a memorised list, an Oth A section
        {"quicken_2004_apostrophe_years.qif", {"--account", "Main"}, 3, "Main", "45.00", 0.0},
        // CR LF, a header with a trailing blank, the account named by its opening balance
        {"msmoney_crlf.qif", {"--source", "msmoney", "--clear-all"}, 3, "HSBC Current", "1874.90", 1000.0},
        {"homebank_dashes.qif", {"--account", "Main"}, 2, "Main", "-20.00", 0.0},
        {"moneydance_ccard.qif", {"--account", "Main"}, 2, "Main", "-49.98", 0.0},
        // lower-case header, a blank before a date, thousands commas, a memo of 600 characters
        {"bank_download.qif",
         {"--account", "Main", "--date-format", "dd/mm/yy"},
         2,
         "Main",
         "-1234517.89",
         0.0},
        {"kmymoney_dots_liability.qif",
         {"--account", "Main", "--date-format", "dd/mm/yy"},
         2,
         "Main",
         "-600.00",
         0.0},
        {"bom_iso_dates_last_record_open.qif", {"--account", "Main"}, 2, "Main", "-11.00", 0.0},
        {"cp1252_tabs_blank_lines.qif",
         {"--account", "Main", "--date-format", "dd/mm/yy"},
         2,
         "Main",
         "-21.00",
         0.0},
        // CR only; an amount in parentheses is refused with its line
        {"cr_only_parentheses.qif", {"--account", "Main"}, -1, "", "", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QDir(data()).removeRecursively();
        QDir(dir.path()).mkpath("data");
        if (c.options.contains("Main")) ASSERT_EQ(bs419({"account", "add", "Main"}).exit, 0);
        const QString file =
            QDir(QStringLiteral(FIXTURES_DIR)).filePath(QStringLiteral("exporters/") + c.file);
        const Outcome r = bs419(QStringList{"import", file, "--yes", "--json"} + c.options);
        const QJsonObject j = r.json();
        if (c.transactions < 0) {
            EXPECT_EQ(r.exit, 1);
            EXPECT_EQ(j["outcome"].toString(), "refused");
            EXPECT_EQ(j["errors"].toArray().first()["code"].toString(), "TransAMT1");
            continue;
        }
        ASSERT_EQ(r.exit, 0) << r.err.toStdString();
        EXPECT_EQ(j["written"].toObject()["transactions"].toInt(), c.transactions);
        EXPECT_EQ(j["account"].toObject()["bank_desc"].toString(), c.account);
        EXPECT_EQ(j["statements"].toArray().first()["openingbal"].toDouble(), c.openingbal);
        const Outcome shown = bs419({"show", "transactions", "--account", c.account, "--csv"});
        const QStringList rows = QString::fromUtf8(shown.out).trimmed().split(QLatin1Char('\n')).mid(1);
        ASSERT_EQ(rows.size(), c.transactions);
        qint64 cents = 0;
        for (const QString& row : rows) {
            const QStringList f = row.split(QLatin1Char(','));  // no payee of these holds a comma
            const qint64 amount = qRound64(f[5].toDouble() * 100);
            cents += f[6] == "Credit" ? amount : -amount;
        }
        EXPECT_EQ(QString::number(cents / 100.0, 'f', 2), c.signedSum);
    }
}

// A first run with no bs419 init before it: the program folder is made by the import itself,
// and appending still finds the help texts its confirmation reads, instead of calling the
// message store empty.
struct FreshProgramFolderTest : ImportCommandTest {
    void SetUp() override {
        QDir(dir.path()).mkpath("home");
        QDir(dir.path()).mkpath("data");
    }
};

TEST_F(FreshProgramFolderTest, AppendWithoutInitReadsTheShippedHelp) {
    const QString april =
        QDir(QStringLiteral(FIXTURES_DIR)).filePath("../../samples/quicken_sample_april.qif");
    ASSERT_EQ(bs419({"import", Sample, "--yes", "--statements", "monthly"}).exit, 0);
    const Outcome r = bs419(
        {"import", april, "--append", "--opening-balance", "ignore", "--yes", "--statements", "monthly"});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Messages file is empty")) << r.err.toStdString();
    EXPECT_GT(Database::open(home())->rawCount("messages"), 0);
}

}  // namespace
