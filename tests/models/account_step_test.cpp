#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/tallivar_error.h"
#include "import/intake/dates.h"
#include "import/reference/account_list.h"
#include "models/import_wizard.h"
#include "models/steps.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

constexpr int initno = RunValues::initno;

QString pad40(const QString& s) { return s.leftJustified(40); }

struct AccountStepFixture : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;

    void start(int source = 1) {
        home.host.puQIFfiletype = source;
        wizard = openWizard(home.host, dialogs);
    }
    // A fresh start on an empty database, for each case of a table.
    void restart(int source = 1) {
        wizard.reset();
        QFile::remove(home.path(Database::FileName));
        start(source);
    }
    qint64 seedBank(int bankno, const QString& name) {
        Bank b;
        b.bankno = bankno;
        b.bank_desc = name;
        return wizard->bookkeeping().add(b);
    }
    void take(const QByteArray& content) {
        QFile f(home.path("accounts.qif"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        f.close();
        dialogs.files.push_back(f.fileName());
        wizard->getFile();
        dialogs.clear();
    }
    void scan(const QByteArray& content) {
        take(content);
        runAccountsStep(*wizard);
    }
    ImportWizard& w() { return *wizard; }
    ScreenState& state() { return wizard->state(); }
    const std::vector<BksRow>& bks() { return wizard->accountRows(); }
};

// An account list with an account the database holds and two new ones; the transactions that
// follow belong to Checking.
const QByteArray AccountList =
    "!Option:AutoSwitch\n"
    "!Account\nNChecking\nTBank\nDMain account\n^\n"
    "NSavings\nTBank\n^\n"
    "NVisa\nTCCard\nDCard\nL2,500.00\n/12/31/2004\n$-1,234.56\n^\n"
    "!Clear:AutoSwitch\n"
    "!Account\nNChecking\nTBank\n^\n"
    "!Type:Bank\nD31/01/2005\nT-5.00\nPShop\n^\n";

}  // namespace

// What the scan stages is checked by the engine's account step tests; here, how its outcome
// becomes the screen.
TEST_F(AccountStepFixture, NewAccountsOfTheListOfferTheImportAndThePicker) {
    start();
    seedBank(7, "Checking");
    scan(AccountList);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Info");
    EXPECT_EQ(dialogs.last().icon, Icon::Question);
    EXPECT_EQ(dialogs.last().text, "         2 new Accounts found in this file and are ready for import");
    EXPECT_TRUE(state().isVisible("cmdImportBK"));
    EXPECT_FALSE(state().isVisible("lblformheadA"));
    for (const char* name : {"lblBKSx", "BKSx", "cmdLastBank", "cmdGoNext", "cmdTrans"})
        EXPECT_TRUE(state().isVisible(name)) << name;
}

TEST_F(AccountStepFixture, NoNewAccountSaysSoInTheHeading) {
    start();
    scan("!Account\nNLoose\nTBank\n^\n!Type:Bank\nD01/02/2005\nT1.00\n^\n");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(state().isVisible("cmdImportBK"));
    EXPECT_TRUE(state().isVisible("lblformheadA"));
    EXPECT_EQ(state().text("lblformheadA"), "No NEW Account records in this file");
}

TEST_F(AccountStepFixture, ANameTooLongForBanksStopsTheStepWithTheErrorsToRead) {
    const QString fortyOne = QString(41, QLatin1Char('B'));
    start();
    scan(("!Option:AutoSwitch\n!Account\nNFirst\nTBank\n^\nN  " + fortyOne +
          "  \nTBank\n^\n"
          "NAfter\nTBank\n^\n!Clear:AutoSwitch\n")
             .toUtf8());

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Warning");
    EXPECT_EQ(dialogs.last().icon, Icon::Question);
    EXPECT_TRUE(
        dialogs.last().text.startsWith("IMPORT PROBLEM FOUND (can be easily fixed)\n\n"
                                       "Account name in QIF file: " +
                                       fortyOne + "\n"));

    // The scan stopped: no Import, no list, no date finding; the error log can be read.
    EXPECT_FALSE(state().isVisible("cmdImportBK"));
    EXPECT_FALSE(state().isVisible("BKSx"));
    EXPECT_FALSE(state().isVisible("datemsg"));
    EXPECT_TRUE(state().isVisible("cmdShowErrs"));
    EXPECT_EQ(bks().front().text, "Pending Analysis");
}

TEST_F(AccountStepFixture, RefusesOutOfOrderAndNonQifFiles) {
    struct Case {
        const char* what;
        QByteArray file;
        std::function<void(ImportWizard&)> before;
        Message expected;
    };
    const Message importFirst{"Information", "Click the Import button to add your new Accounts to Tallivar",
                              Icon::Information};
    const Message already{"Information", "Accounts have already been imported from this file",
                          Icon::Information};
    const Message empty{"Warning", "Empty file\nNo Transactions in this file", Icon::Question};
    const Message wrong{
        "Warning",
        "Wrong file format. This is NOT a QIF file. Try another button\nNo Transactions were imported",
        Icon::Question};
    const std::vector<Case> cases = {
        {"new accounts not imported", AccountList, [](ImportWizard& w) { runAccountsStep(w); }, importFirst},
        {"imported already", AccountList,
         [](ImportWizard& w) {
             runAccountsStep(w);
             importAccounts(w);
         },
         already},
        {"empty file", "\n\n", {}, empty},
        {"not a QIF file", "Hello\n!Type:Bank\n", {}, wrong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        take(c.file);
        if (c.before) c.before(w());
        dialogs.clear();
        runAccountsStep(w());
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.last().title, c.expected.title);
        EXPECT_EQ(dialogs.last().text, c.expected.text);
        EXPECT_EQ(dialogs.last().icon, c.expected.icon);
    }
}

TEST_F(AccountStepFixture, MsMoneyAccountComesFromTheOpeningBalanceRecordAndIsPreselected) {
    start(2);
    seedBank(1, "Alpha");
    seedBank(4, "Zulu");
    home.host.pu419S01A = 3;
    scan(
        "!Type:Bank\nD01/02/2005\nT0.00\nPOpening Balance\nL[Current Account]\n^\n"
        "D03/02/2005\nT-5.00\nPShop\nL[Savings]\n^\n");

    EXPECT_EQ(dialogs.texts(),
              QStringList{"         1 new Accounts found in this file and are ready for import"});

    // Every account in name order; the file's own account selected, its pick not applied.
    ASSERT_EQ(bks().size(), 3u);
    EXPECT_EQ(bks()[1].text, pad40("Current Account") + " ***NEW");
    EXPECT_EQ(w().selectedBksRow(), 2);
    EXPECT_TRUE(state().isEnabled("cmdTrans"));  // row 1, Alpha, exists
    EXPECT_FALSE(state().isVisible("lblformhead8"));
    EXPECT_EQ(home.host.pu419S01A, 3);
}

TEST_F(AccountStepFixture, MsMoneyFirstTransactionThatIsNoOpeningBalanceSelectsNothing) {
    const QByteArray files[] = {
        "!Type:Bank\nD01/02/2005\nT-5.00\nPShop\nL[Current Account]\n^\n"
        "POpening Balance\nL[Later]\n^\n",                               // not an opening balance
        "!Type:Bank\nD01/02/2005\nT0.00\nPOpening Balance\nLFood\n^\n",  // no bracketed account
        "!Type:Bank\nD01/02/2005\nT0.00\nPOpening Balance\nL[Cut\n!Type:Bank\nL[x]\n^\n"};  // no "^"
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.toStdString());
        restart(2);
        seedBank(1, "Alpha");
        scan(file);
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_TRUE(state().isVisible("lblformheadA"));
        ASSERT_EQ(bks().size(), 1u);
        EXPECT_EQ(bks()[0].text, pad40("Alpha") + " ");
    }
}

TEST_F(AccountStepFixture, ImportSaysHowManyWereWrittenAndListsThemAsExisting) {
    start();
    scan(
        "!Option:AutoSwitch\n!Account\nNZeta\nTBank\nDSecond\nL2,500.00\n$10.00\n^\n"
        "Nalpha\nTCCard\n^\n!Clear:AutoSwitch\n");
    importAccounts(w());

    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.last().title, "Information");
    EXPECT_EQ(dialogs.last().icon, Icon::Question);
    EXPECT_EQ(dialogs.last().text, "2 new Bank Account Profiles have been added to your Tallivar database");
    EXPECT_TRUE(w().props().BksImported);

    EXPECT_FALSE(state().isVisible("cmdImportBK"));
    ASSERT_EQ(bks().size(), 2u);
    EXPECT_EQ(bks()[0].text, pad40("alpha") + " ");
    EXPECT_EQ(bks()[1].text, pad40("Zeta") + " ");
    EXPECT_EQ(bks()[0].existing, "true");
    EXPECT_TRUE(state().isEnabled("cmdTrans"));
}

TEST_F(AccountStepFixture, ImportWithNothingNewSaysSoAndSetsNoFlag) {
    start();
    seedBank(1, "Checking");
    scan("!Type:Bank\nD01/02/2005\nT1.00\n^\n");
    importAccounts(w());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Information");
    EXPECT_EQ(dialogs.last().icon, Icon::Question);
    EXPECT_EQ(dialogs.last().text, "NO New Bank Accounts were added to your Tallivar database");
    EXPECT_FALSE(w().props().BksImported);
}

TEST_F(AccountStepFixture, FailedImportReportsNoSuccessAndKeepsTheImportOffered) {
    start();
    scan("!Option:AutoSwitch\n!Account\nNOne\nTBank\n^\nNTwo\nTBank\n^\n!Clear:AutoSwitch\n");
    w().database().exec("DROP TABLE bankstat");  // the opening statement cannot be written
    EXPECT_THROW(importAccounts(w()), TallivarError);
    EXPECT_FALSE(w().props().BksImported);
    EXPECT_EQ(dialogs.messages.size(), 1u);  // only the scan's: no success reported
    EXPECT_TRUE(state().isVisible("cmdImportBK"));
}

TEST_F(AccountStepFixture, ListOfAFileWithAnAccountListHoldsOnlyTheFileOwnAccount) {
    struct Case {
        const char* what;
        const char* after;  // the block after "!Clear:AutoSwitch"
        int rows;
        QString firstText;
        bool transactions;
        bool notice;
    };
    const Case cases[] = {
        {"existing account", "!Account\nNchecking\nTBank\n^\n", 1, pad40("Checking") + " ", true, false},
        {"new account", "!Account\nNSavings\nTBank\n^\n", 1, pad40("Savings") + " ***NEW", false, true},
        {"account not in the list: every account", "!Account\nNElsewhere\n^\n", 2, pad40("Checking") + " ",
         true, false},
        {"no account block: every account", "!Type:Bank\nD01/02/2005\n^\n", 2, pad40("Checking") + " ", true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        const qint64 checking = seedBank(3, "Checking");
        scan(QByteArray("!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\nNSavings\nTBank\n^\n"
                        "!Clear:AutoSwitch\n") +
             c.after);
        ASSERT_EQ(static_cast<int>(bks().size()), c.rows);
        EXPECT_EQ(bks()[0].text, c.firstText);
        EXPECT_EQ(state().isEnabled("cmdTrans"), c.transactions);
        EXPECT_EQ(state().isVisible("lblformhead8"), c.notice);
        EXPECT_EQ(w().selectedBksRow(), 1);
        if (c.transactions) {
            EXPECT_EQ(bks()[0].qifBanksRow, 1);
            EXPECT_EQ(bks()[0].bankno, 3);
            EXPECT_EQ(bks()[0].existing, "true");
            EXPECT_EQ(bks()[0].banksRecno, checking);
        } else {
            EXPECT_EQ(bks()[0].qifBanksRow, 2);
            EXPECT_EQ(bks()[0].bankno, 4);
            EXPECT_EQ(bks()[0].existing, "false");
            EXPECT_EQ(bks()[0].banksRecno, 0);
        }
    }
}

TEST_F(AccountStepFixture, EmptyDatabaseAndNoAccountsLeaveThePlaceholder) {
    start();
    home.host.pu419S01A = 4;
    scan("!Type:Bank\nD01/02/2005\nT1.00\n^\n");
    ASSERT_EQ(bks().size(), 1u);
    EXPECT_EQ(bks()[0].text, "No Bank Accounts found in Tallivar");
    EXPECT_EQ(bks()[0].qifBanksRow, initno);
    EXPECT_EQ(bks()[0].bankno, initno);
    EXPECT_EQ(bks()[0].existing, "");
    EXPECT_EQ(bks()[0].banksRecno, initno);
    // The list's change handling, run for the placeholder, leaves step 5 to refuse by itself.
    EXPECT_TRUE(state().isEnabled("cmdTrans"));
    EXPECT_FALSE(state().isVisible("lblformhead8"));
    EXPECT_EQ(home.host.pu419S01A, 4);
}

TEST_F(AccountStepFixture, PickingARowSetsStepFiveAndIsRemembered) {
    start();
    seedBank(1, "Alpha");
    home.host.pu419S01A = 2;
    scan("!Option:AutoSwitch\n!Account\nNBeta\nTBank\n^\n!Clear:AutoSwitch\n!Type:Bank\nD01/02/2005\n^\n");
    ASSERT_EQ(bks().size(), 2u);
    EXPECT_EQ(home.host.pu419S01A, 2);  // filling the list keeps the remembered row
    w().lastBank();
    EXPECT_EQ(w().selectedBksRow(), 2);

    state().setVisible("cmdBypass", true);
    w().props().AddMoreData = true;
    accountPicked(w(), 2);  // Beta, new
    EXPECT_EQ(w().selectedBksRow(), 2);
    EXPECT_FALSE(state().isEnabled("cmdTrans"));
    EXPECT_TRUE(state().isVisible("lblformhead8"));
    EXPECT_FALSE(state().isVisible("cmdBypass"));
    EXPECT_FALSE(w().props().AddMoreData);
    EXPECT_EQ(home.host.pu419S01A, 2);

    state().setVisible("cmdBypass", true);
    accountPicked(w(), 1);  // Alpha, existing
    EXPECT_TRUE(state().isEnabled("cmdTrans"));
    EXPECT_FALSE(state().isVisible("lblformhead8"));
    EXPECT_FALSE(state().isVisible("cmdBypass"));
    EXPECT_EQ(home.host.pu419S01A, 1);

    w().resetAccountList();  // "Pending Analysis"
    accountPicked(w(), 2);
    accountPicked(w(), 1);
    EXPECT_TRUE(state().isEnabled("cmdTrans"));
    EXPECT_FALSE(state().isVisible("lblformhead8"));
    EXPECT_EQ(home.host.pu419S01A, 1);  // a placeholder is not remembered
}

TEST_F(AccountStepFixture, DateBoxesShowTheFinding) {
    struct Case {
        const char* what;
        const char* dates;
        const char* datemsg;
        const char* ticked;  // nullptr: none
        bool enabled;
        bool conflict;
    };
    const Case cases[] = {
        {"undecided", "D01/02/2005\nD03/04/05\n", "Unable to determine date format", nullptr, true, false},
        {"day first", "D31/01/2005\nD01/02/2005\n", "All transaction dates are in dd/mm/yy format",
         "chkddmmyy", false, false},
        {"repaired month first", "D1/31'05\n", "All transaction dates are in mm/dd/yy format", "chkmmddyy",
         false, false},
        {"year first", "D2005/01/31\n", "All transaction dates are in ccyy/mm/dd format", "chkyymmdd", false,
         false},
        {"conflict", "D31/01/2005\nD01/31/2005\n", "Conflict in date formats in the Transaction data",
         nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        scan(QByteArray("!Type:Bank\n") + c.dates + "T1.00\n^\n");
        EXPECT_EQ(state().text("datemsg"), c.datemsg);
        EXPECT_TRUE(state().isVisible("datemsg"));
        for (const char* box : {"chkddmmyy", "chkmmddyy", "chkyymmdd"}) {
            SCOPED_TRACE(box);
            EXPECT_TRUE(state().isVisible(box));
            EXPECT_EQ(state().value(box), c.ticked && QString(box) == c.ticked ? 1 : 0);
            EXPECT_EQ(state().isEnabled(box), c.enabled);
        }
        if (c.conflict) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.last().title, "Warning");
            EXPECT_EQ(dialogs.last().icon, Icon::Question);
            EXPECT_EQ(dialogs.last().text,
                      "Error Code: NotUS-NotUK\n\nConflict error in transaction DATES\n\n"
                      "Tallivar cannot process Bank Transactions for this file\n\n"
                      "Please report this problem to " +
                          home.host.supportSite);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
        }
    }
}
