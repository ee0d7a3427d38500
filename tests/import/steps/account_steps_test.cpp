// The account step called on a run built from a fixture, without a screen: what "Accounts"
// stages and hands back, and what its Import writes to banks and bankstat.

#include <gtest/gtest.h>

#include <QFile>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/tallivar_error.h"
#include "import/reference/account_list.h"
#include "import/steps/account_steps.h"
#include "support/opened_run.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

QString pad40(const QString& s) { return s.leftJustified(40); }

struct AccountStepsTest : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportRun> run;

    void SetUp() override { start(); }
    void start() { run = openRun(home.host, dialogs); }
    // A fresh run on an empty database, for each case of a table.
    void restart() {
        run.reset();
        QFile::remove(home.path(Database::FileName));
        start();
    }
    qint64 seedBank(int bankno, const QString& name) {
        Bank b;
        b.bankno = bankno;
        b.bank_desc = name;
        return run->bookkeeping().add(b);
    }
    void take(const QByteArray& content) {
        QFile f(home.path("accounts.qif"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        f.close();
        takeQifFile(*run, f.fileName());
    }
    AccountsScanned scan(const QByteArray& content, QifSource source = QifSource::Quicken) {
        take(content);
        return scanAccounts(*run, {.source = source});
    }
    const std::vector<QifBank>& staged() { return run->workspace().qifBANKS; }
    Bookkeeping& books() { return run->bookkeeping(); }
};

// An account list with an account the database holds, a new one without D and $ lines, a
// block with only a D line, a new one with every line, and that one again in other case;
// the transactions that follow belong to Checking.
const QByteArray AccountList =
    "!Option:AutoSwitch\n"
    "!Account\nNChecking\nTBank\nDMain account\n^\n"
    "NSavings\nTBank\n^\n"
    "DOnly a description\n^\n"
    "NVisa\nTCCard\nDCard\nL2,500.00\n/12/31/2004\n$-1,234.56\n^\n"
    "NVISA\nTCCard\nDAgain\nL9\n^\n"
    "!Clear:AutoSwitch\n"
    "!Account\nNChecking\nTBank\n^\n"
    "!Type:Bank\nD31/01/2005\nT-5.00\nPShop\n^\n";

void expectStaged(const QifBank& b, int bankno, const QString& name, const QString& type,
                  const QString& descript, qint64 credlimitCents, qint64 statbalCents) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(b.bankno, bankno);
    EXPECT_EQ(b.bank_desc, pad40(name));
    EXPECT_EQ(b.acctype, type);
    EXPECT_EQ(b.descript, descript);
    EXPECT_EQ(b.credlimit.cents(), credlimitCents);
    EXPECT_EQ(b.statbal.cents(), statbalCents);
    EXPECT_FALSE(b.statbaldt.isValid());
    EXPECT_TRUE(b.opbal.isZero());
    EXPECT_FALSE(b.existing);
    EXPECT_EQ(b.bankrecno, 0);
}

const QString TooLongMessage =
    "IMPORT PROBLEM FOUND (can be easily fixed)\n\n"
    "Account name in QIF file: %1\n"
    "The name of this account is more than 40 characters long\n\n"
    "Exit this program, and open Quicken or MS Money\n"
    "Edit the account name shown above and make it 40 characters long, or less\n"
    "Export a new QIF file and try the import again\n\n"
    "More info: Tallivar allows a maximum of 40 characters for Bank Account description";

}  // namespace

// --- scanning ----------------------------------------------------------------------------------

TEST_F(AccountStepsTest, QuickenAccountListStagesEachNewNameOnceWithItsValues) {
    const qint64 checking = seedBank(7, "Checking");
    const AccountsScanned scanned = scan(AccountList);

    ASSERT_TRUE(scanned.done());
    ASSERT_EQ(staged().size(), 3u);
    EXPECT_TRUE(staged()[0].existing);
    EXPECT_EQ(staged()[0].bankrecno, checking);
    expectStaged(staged()[1], 8, "Savings", "Bank", "", 0, 0);
    // Thousands commas do not end the number: the limit is 2500.00, not 2.
    expectStaged(staged()[2], 9, "Visa", "CCard", "Card", 250000, -123456);
    EXPECT_EQ(run->props().counters.lastbankno, 9);
    EXPECT_FALSE(scanned.fatalErr);
    EXPECT_EQ(scanned.newAccounts, 2);
    EXPECT_TRUE(scanned.listed);
    ASSERT_EQ(scanned.messages.size(), 1u);
    EXPECT_EQ(scanned.messages[0].title, "Info");
    EXPECT_EQ(scanned.messages[0].icon, Icon::Question);
    EXPECT_EQ(scanned.messages[0].text,
              "         2 new Accounts found in this file and are ready for import");
    EXPECT_TRUE(dialogs.messages.empty());  // the caller shows them
}

TEST_F(AccountStepsTest, RefusedOutOfOrderOrForAFileThatIsNoQifStagingNothing) {
    const struct {
        const char* what;
        QByteArray file;
        AccountRequest request;
        Message expected;
    } cases[] = {
        {"new accounts not imported",
         AccountList,
         {.importOffered = true},
         {"Information", "Click the Import button to add your new Accounts to Tallivar", Icon::Information}},
        {"imported already",
         AccountList,
         {.alreadyImported = true},
         {"Information", "Accounts have already been imported from this file", Icon::Information}},
        {"empty file", "\n\n", {}, {"Warning", "Empty file\nNo Transactions in this file", Icon::Question}},
        {"not a QIF file",
         "Hello\n!Type:Bank\n",
         {},
         {"Warning",
          "Wrong file format. This is NOT a QIF file. Try another button\nNo Transactions were imported",
          Icon::Question}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        take(c.file);
        const AccountsScanned scanned = scanAccounts(*run, c.request);
        EXPECT_EQ(scanned.result, StepResult::Refused);
        ASSERT_EQ(scanned.messages.size(), 1u);
        EXPECT_EQ(scanned.messages[0].title, c.expected.title);
        EXPECT_EQ(scanned.messages[0].text, c.expected.text);
        EXPECT_EQ(scanned.messages[0].icon, c.expected.icon);
        EXPECT_TRUE(staged().empty());
        EXPECT_FALSE(scanned.listed);
    }
}

TEST_F(AccountStepsTest, EuroFlaggedLineIsTheStatementBalance) {
    scan(
        QByteArray("!Option:AutoSwitch\n!Account\nNEuro account\nTBank\n\x80"
                   "1,000.50\n^\n!Clear:AutoSwitch\n"));
    ASSERT_EQ(staged().size(), 1u);
    expectStaged(staged()[0], 1, "Euro account", "Bank", "", 0, 100050);
}

TEST_F(AccountStepsTest, AccountBlocksOutsideTheAutoswitchListAreNotRead) {
    const AccountsScanned scanned = scan("!Account\nNLoose\nTBank\n^\n!Type:Bank\nD01/02/2005\nT1.00\n^\n");
    EXPECT_TRUE(staged().empty());
    EXPECT_TRUE(scanned.messages.empty());
    EXPECT_EQ(scanned.newAccounts, 0);
    EXPECT_TRUE(scanned.listed);
}

// A name too long for banks stops the scan wherever it is met: in the account list, in the
// account after it, or in an MS Money opening balance.
TEST_F(AccountStepsTest, NamesOfFortyCharactersAreTakenAndLongerOnesStopTheStep) {
    const QString forty(40, QLatin1Char('A'));
    const QString fortyOne(41, QLatin1Char('B'));
    const struct {
        const char* what;
        QByteArray file;
        QifSource source;
        std::size_t staged;  // nothing after the long name
        bool listed;         // the scan of the file's accounts finished
    } cases[] = {
        {"in the account list",
         ("!Option:AutoSwitch\n!Account\nN" + forty + "\nTBank\n^\nN  " + fortyOne +
          "  \nTBank\n^\nNAfter\nTBank\n^\n!Clear:AutoSwitch\n")
             .toUtf8(),
         QifSource::Quicken, 1, false},
        {"after the account list",
         ("!Option:AutoSwitch\n!Account\nN" + forty + "\nTBank\n^\n!Clear:AutoSwitch\n!Account\nN" +
          fortyOne + "\nTBank\n^\n")
             .toUtf8(),
         QifSource::Quicken, 1, true},
        {"in an MS Money opening balance",
         ("!Type:Bank\nD01/02/2005\nT0.00\nPOpening Balance\nL[" + fortyOne + "]\n^\n").toUtf8(),
         QifSource::MsMoney, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        const AccountsScanned scanned = scan(c.file, c.source);

        ASSERT_EQ(staged().size(), c.staged);
        if (c.staged > 0) EXPECT_EQ(staged()[0].bank_desc, forty);
        EXPECT_TRUE(scanned.fatalErr);
        EXPECT_EQ(scanned.result, StepResult::Failed);
        EXPECT_TRUE(scanned.showErrors);
        EXPECT_EQ(scanned.listed, c.listed);
        EXPECT_FALSE(scanned.dates);  // no date finding after the stop
        ASSERT_FALSE(scanned.messages.empty());
        const Message& stop = scanned.messages.back();
        EXPECT_EQ(stop.title, "Warning");
        EXPECT_EQ(stop.icon, Icon::Question);
        EXPECT_EQ(stop.text, TooLongMessage.arg(fortyOne));
        EXPECT_EQ(scanned.errorRowsLogged, 1);
        const Log& errors = run->workspace().wkerrlog;
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].code, "BANKNOT40");
        EXPECT_EQ(errors[0].detail, fortyOne);
        EXPECT_EQ(errors[0].detail2, "This Bank name is 41 characters long<> Max of 40 characters allowed");
        EXPECT_EQ(errors[0].date, "");
    }
}

TEST_F(AccountStepsTest, MsMoneyAccountComesFromTheOpeningBalanceRecordAndIsPreselected) {
    seedBank(1, "Alpha");
    seedBank(4, "Zulu");
    const AccountsScanned scanned = scan(
        "!Type:Bank\nD01/02/2005\nT0.00\nPOpening Balance\nL[Current Account]\n^\n"
        "D03/02/2005\nT-5.00\nPShop\nL[Savings]\n^\n",
        QifSource::MsMoney);

    ASSERT_EQ(staged().size(), 3u);
    const QifBank& b = staged()[2];
    EXPECT_EQ(b.bankno, 5);
    EXPECT_EQ(b.bank_desc, pad40("Current Account"));
    EXPECT_EQ(b.acctype, "BANK");
    EXPECT_EQ(b.descript, "01/02/2005");
    EXPECT_TRUE(b.credlimit.isZero());
    EXPECT_TRUE(b.statbal.isZero());
    EXPECT_FALSE(b.existing);
    EXPECT_EQ(b.bankrecno, 0);
    EXPECT_FALSE(scanned.fatalErr);
    EXPECT_EQ(scanned.listing, AccountListing::AllAccounts);
    ASSERT_EQ(scanned.rows.size(), 3u);
    EXPECT_EQ(scanned.rows[1].text, pad40("Current Account") + " ***NEW");
    EXPECT_EQ(scanned.openingBalanceRow, 2);
}

TEST_F(AccountStepsTest, MsMoneyHeadersGiveTheAccountType) {
    const std::pair<const char*, const char*> cases[] = {
        {"!Type:CCard", "CCARD"}, {"!Type:Cash", "CASH"},       {"!Type:Oth A", "CASH"},
        {"!Type:Oth L", "CASH"},  {"!Type:Invoice", "INVOICE"}, {"!Type:Bank ", "BANK"}};
    for (const auto& [header, type] : cases) {
        SCOPED_TRACE(header);
        restart();
        scan(QByteArray(header) + "\nPOPENING BALANCE\nL[]\n^\n", QifSource::MsMoney);
        ASSERT_EQ(staged().size(), 1u);
        EXPECT_EQ(staged()[0].acctype, type);
        EXPECT_EQ(staged()[0].bank_desc, pad40("No name in MS Money"));
    }
}

TEST_F(AccountStepsTest, MsMoneyFirstTransactionThatIsNoOpeningBalanceStagesNothing) {
    const QByteArray files[] = {
        "!Type:Bank\nD01/02/2005\nT-5.00\nPShop\nL[Current Account]\n^\n"
        "POpening Balance\nL[Later]\n^\n",                               // not an opening balance
        "!Type:Bank\nD01/02/2005\nT0.00\nPOpening Balance\nLFood\n^\n",  // no bracketed account
        "!Type:Bank\nD01/02/2005\nT0.00\nPOpening Balance\nL[Cut\n!Type:Bank\nL[x]\n^\n"};  // no "^"
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.toStdString());
        restart();
        seedBank(1, "Alpha");
        const AccountsScanned scanned = scan(file, QifSource::MsMoney);
        EXPECT_EQ(staged().size(), 1u);
        EXPECT_TRUE(scanned.messages.empty());
        EXPECT_EQ(scanned.newAccounts, 0);
        EXPECT_FALSE(scanned.openingBalanceRow);
    }
}

TEST_F(AccountStepsTest, QuickenDatesAreRepairedByTheScan) {
    const AccountsScanned scanned = scan("!Type:Bank\nD1/31'05\nT1.00\n^\nD1-1-97\n^\n");
    EXPECT_EQ(run->qifdata()->text(2), "D1/31/05");
    EXPECT_EQ(run->qifdata()->text(5), "D1/1/97");
    ASSERT_TRUE(scanned.dates);
    EXPECT_FALSE(scanned.dates->conflict);
}

// --- the Import --------------------------------------------------------------------------------

TEST_F(AccountStepsTest, ImportWritesEveryDefaultInNameOrderAndTheMainAccountIntoAnEmptyTable) {
    scan(
        "!Option:AutoSwitch\n!Account\nNZeta\nTBank\nDSecond\nL2,500.00\n$10.00\n^\n"
        "Nalpha\nTCCard\n^\n!Clear:AutoSwitch\n");
    const AccountsImported imported = importStagedAccounts(*run);

    EXPECT_EQ(imported.written, 2);
    ASSERT_EQ(imported.messages.size(), 1u);
    EXPECT_EQ(imported.messages[0].text,
              "2 new Bank Account Profiles have been added to your Tallivar database");
    const std::vector<Bank> banks = books().liveRows<Bank>();
    ASSERT_EQ(banks.size(), 2u);
    struct Expected {
        int bankno;
        const char* name;
        const char* type;
        const char* descript;
        qint64 credlimit;
        qint64 statbal;
        bool mainbank;
    };
    const Expected expected[] = {{2, "alpha", "CCard", "", 0, 0, true},
                                 {1, "Zeta", "Bank", "Second", 250000, 1000, false}};
    for (std::size_t i = 0; i < 2; ++i) {
        const Bank& b = banks[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(b.bankno, e.bankno);
        EXPECT_EQ(b.bank_desc, e.name);
        EXPECT_EQ(b.acctype, e.type);
        EXPECT_EQ(b.descript, e.descript);
        EXPECT_EQ(b.credlimit.cents(), e.credlimit);
        EXPECT_EQ(b.statbal.cents(), e.statbal);
        EXPECT_FALSE(b.statbaldt.isValid());
        EXPECT_TRUE(b.opbal.isZero());
        EXPECT_TRUE(b.zrostatbal.isZero());
        EXPECT_EQ(b.statdays, 30);
        EXPECT_EQ(b.payday, 1);
        EXPECT_EQ(b.days2clear, 3);
        EXPECT_EQ(b.laststatno, 1);
        EXPECT_TRUE(b.active);
        EXPECT_EQ(b.address1, "To be defined after Import");
        EXPECT_EQ(b.moneycode, "GBP");
        EXPECT_EQ(b.usercd, 1);
        EXPECT_EQ(b.mainbank, e.mainbank);
        EXPECT_FALSE(b.keepsafedt.isValid());
    }
    const std::vector<BankStat> stats = books().liveRows<BankStat>();
    ASSERT_EQ(stats.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(stats[i].bankno, expected[i].bankno);
        EXPECT_EQ(stats[i].statno, 1);
        EXPECT_TRUE(stats[i].openingbal.isZero());
        EXPECT_FALSE(stats[i].complete);
        EXPECT_FALSE(stats[i].statdt.isValid());
        EXPECT_EQ(stats[i].statref, "");
    }

    // The staged rows now name their banks rows; the list holds them as existing.
    EXPECT_TRUE(staged()[0].existing);
    EXPECT_EQ(staged()[0].bankrecno, banks[1].recno);
    EXPECT_EQ(staged()[1].bankrecno, banks[0].recno);
    ASSERT_EQ(imported.rows.size(), 2u);
    EXPECT_EQ(imported.rows[0].existing, "true");
    EXPECT_EQ(imported.rows[0].banksRecno, banks[0].recno);
    EXPECT_FALSE(imported.fatalErr);
}

TEST_F(AccountStepsTest, NoMainAccountWhenBanksHeldAnyRowEvenADeletedOne) {
    for (bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted row" : "live row");
        restart();
        const qint64 old = seedBank(1, "Old");
        if (deleted) books().markDeleted("banks", old);
        scan("!Option:AutoSwitch\n!Account\nNNew\nTBank\n^\n!Clear:AutoSwitch\n");
        importStagedAccounts(*run);
        const std::vector<Bank> banks = books().liveRows<Bank>();
        ASSERT_FALSE(banks.empty());
        EXPECT_EQ(banks.back().bank_desc, "New");
        EXPECT_FALSE(banks.back().mainbank);
        EXPECT_EQ(banks.back().bankno, deleted ? 1 : 2);  // deleted rows give no number
    }
}

TEST_F(AccountStepsTest, ImportWithNothingNewWritesNothing) {
    seedBank(1, "Checking");
    scan("!Type:Bank\nD01/02/2005\nT1.00\n^\n");
    const AccountsImported imported = importStagedAccounts(*run);
    EXPECT_EQ(imported.written, 0);
    EXPECT_EQ(run->database().rawCount("bankstat"), 0);
}

TEST_F(AccountStepsTest, FailedImportLeavesDatabaseAndStagedRowsAsTheyWere) {
    scan("!Option:AutoSwitch\n!Account\nNOne\nTBank\n^\nNTwo\nTBank\n^\n!Clear:AutoSwitch\n");
    run->database().exec("DROP TABLE bankstat");  // the opening statement cannot be written
    EXPECT_THROW(importStagedAccounts(*run), TallivarError);
    EXPECT_EQ(run->database().rawCount("banks"), 0);
    ASSERT_EQ(staged().size(), 2u);
    for (const QifBank& b : staged()) {
        EXPECT_FALSE(b.existing);
        EXPECT_EQ(b.bankrecno, 0);
    }
}
