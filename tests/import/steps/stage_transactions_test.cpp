// Step 5 called on a run built from a fixture, without a screen: the file taken and the steps
// before it done through the engine, then stageTransactions; what it stages, logs and hands
// back.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/rows.h"
#include "import/reference/account_list.h"
#include "import/steps/account_steps.h"
#include "import/steps/category_steps.h"
#include "import/steps/class_steps.h"
#include "import/steps/stage_transactions.h"
#include "support/opened_run.h"
#include "support/recording_dialogs.h"
#include "support/staged_tables.h"
#include "support/temp_home.h"

namespace {

QString fixture(const char* name) { return QDir(FIXTURES_DIR).filePath(QString::fromLatin1(name)); }

const QString ErrorsDetected = QStringLiteral(
    "Errors were detected.\nClick Show Errors button for details\n\nNo Transactions can be imported");

// A Quicken file of one bank section with its days first.
const QByteArray OneSection = "!Type:Bank\nD31/01/2005\nT-5.00\nPShop\n^\nD02/02/2005\nT9.00\nPRefund\n^\n";

std::vector<QString> textsOf(const StepOutcome& outcome) {
    std::vector<QString> texts;
    for (const Message& m : outcome.messages) texts.push_back(m.text);
    return texts;
}

struct StageTransactionsTest : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportRun> run;
    std::vector<BksRow> accounts;  // the target-account list as step 4 left it

    void SetUp() override { start(); }
    void start() { run = openRun(home.host, dialogs); }
    // A fresh run on an empty database, for each case of a table.
    void restart() {
        run.reset();
        QFile::remove(home.path(Database::FileName));
        start();
    }
    StagingWorkspace& ws() { return run->workspace(); }
    std::vector<NewTran> trans() { return stagedTransactions(ws().staged); }

    // An account with the given statements.
    void seedAccount(int bankno, const QString& name, int laststatno,
                     const std::vector<int>& statements = {1}) {
        Bank b;
        b.bankno = bankno;
        b.bank_desc = name;
        b.laststatno = laststatno;
        run->bookkeeping().add(b);
        for (int statno : statements) {
            BankStat s;
            s.bankno = bankno;
            s.statno = statno;
            run->bookkeeping().add(s);
        }
    }
    QString write(const QByteArray& content) {
        QFile f(home.path("transactions.qif"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return f.fileName();
    }
    // Takes the file and runs steps 2 to 4 with each Import done, as the person would.
    void prepare(const QString& path) {
        takeQifFile(*run, path);
        scanCategories(*run, {.source = QifSource::Quicken});
        importStagedCategories(*run);
        scanClasses(*run, {});
        importStagedClasses(*run);
        const AccountsScanned scanned = scanAccounts(*run, {.source = QifSource::Quicken});
        accounts = scanned.rows;
        if (scanned.newAccounts > 0) accounts = importStagedAccounts(*run).rows;
        dialogs.clear();
        dialogs.progressShown.clear();
    }
    // The list row of the account named.
    BksRow account(const QString& name) {
        for (const BksRow& row : accounts)
            if (row.text.trimmed() == name) return row;
        ADD_FAILURE() << "no list row " << name.toStdString();
        return {};
    }
    // Step 5 with the days-first box ticked and the account named chosen.
    TransactionsStaged stage(const QString& name = QStringLiteral("Checking"), bool appending = false) {
        return stageTransactions(*run, {.ddmmyy = true, .account = account(name), .appending = appending});
    }
};

}  // namespace

TEST_F(StageTransactionsTest, CleanFileIsStagedIntoTheChosenAccount) {
    prepare(fixture("trans_clean.qif"));
    const TransactionsStaged staged = stage();

    ASSERT_TRUE(staged.done()) << (staged.messages.empty() ? "" : staged.messages[0].text.toStdString());
    EXPECT_TRUE(staged.messages.empty());
    ASSERT_EQ(ws().staged.transactionCount(), 2);
    EXPECT_EQ(staged.transactions, 2);
    EXPECT_EQ(staged.elements, 2);
    EXPECT_EQ(staged.tags, 1);
    const Bank checking = *run->bookkeeping().bankByName("Checking");
    EXPECT_EQ(run->run().bankno, checking.bankno);
    EXPECT_EQ(run->run().statno, 1);
    EXPECT_EQ(trans()[0].cheqdt, QDate(2005, 1, 31));  // the ticked day/month box decides
    EXPECT_EQ(trans()[1].AMOUNT.cents(), 120000);
}

TEST_F(StageTransactionsTest, StagingTwiceStagesEachRowOnce) {
    prepare(fixture("trans_clean.qif"));
    stage();
    stage();

    ASSERT_EQ(ws().staged.transactionCount(), 2);
    EXPECT_EQ(trans()[0].transno, 1);
    EXPECT_EQ(trans()[1].transno, 2);
    EXPECT_EQ(ws().staged.elementCount(), 2);
    ASSERT_EQ(ws().staged.tagCount(), 1);
    EXPECT_EQ(stagedTags(ws().staged)[0].transno, 1);
}

// One long section reports its progress while it is read, not only at its end.
TEST_F(StageTransactionsTest, LongSectionShowsProgressAsItIsRead) {
    QByteArray qif = "!Type:Bank\n";
    for (int i = 0; i < 4000; ++i) qif += "D31/01/2005\nT-5.00\nPShop\n^\n";
    seedAccount(1, "Checking", 1);
    prepare(write(qif));
    stage();

    ASSERT_EQ(ws().staged.transactionCount(), 4000);
    const int total = run->qifdata()->rowCount();
    ASSERT_GE(dialogs.progressShown.size(), 3u);
    qint64 previous = 0;
    for (const auto& p : dialogs.progressShown) {
        EXPECT_EQ(p.text, "Reading transactions");
        EXPECT_EQ(p.total, total);
        EXPECT_GT(p.done, previous);
        previous = p.done;
    }
    EXPECT_EQ(previous, total);
}

TEST_F(StageTransactionsTest, PreCheckRefusesAnAccountThatIsNotEmptyOrNotSetUp) {
    struct Case {
        const char* what;
        int laststatno;
        std::vector<int> statements;
        std::function<void(Bookkeeping&)> holds;
        QString expected;
        bool offersBypass;
    };
    const std::vector<Case> cases = {
        {"last statement 0", 0, {1}, {}, "Bank Account is not set up properly. Processing aborted", false},
        {"opening statement missing",
         2,
         {1},
         {},
         "Opening statement not found in BANKSTAT. Processing aborted",
         false},
        {"transactions",
         1,
         {1},
         [](Bookkeeping& db) {
             Trans t;
             t.transno = 40;
             t.bankno = 5;
             t.statno = 1;
             db.add(t);
         },
         "Bank Account already has transactions in TRANS file\n\n\nHave you selected the correct account?\n"
         "If you wish to add more transactions to this account by importing this QIF file then:\n"
         "click the Bypass Warnings button for options",
         true},
        {"elements",
         1,
         {1},
         [](Bookkeeping& db) {
             ExpElt e;
             e.transno = 40;
             e.eltno = 1;
             e.bankno = 5;
             db.add(e);
         },
         "Bank Account already has transactions in EXPELTS file. Processing aborted",
         false},
        {"two statements",
         2,
         {1, 2},
         {},
         "Bank Account has more than one statement. Processing aborted",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        seedAccount(3, "Another", 1);
        seedAccount(5, "Target", c.laststatno, c.statements);
        if (c.holds) c.holds(run->bookkeeping());
        prepare(write(OneSection));
        // Append mode confirmed for another account does not carry over to this one.
        run->run().bankno = 3;

        const TransactionsStaged staged = stage("Target", true);

        EXPECT_EQ(staged.result, StepResult::Refused);
        EXPECT_EQ(textsOf(staged), std::vector<QString>{c.expected});
        EXPECT_EQ(staged.offerBypass, c.offersBypass);
        EXPECT_EQ(run->run().bankno, 5);
        EXPECT_TRUE(ws().staged.empty());
        EXPECT_TRUE(dialogs.progressShown.empty());
    }
}

TEST_F(StageTransactionsTest, ConfirmedAppendSkipsThePreCheckAndParsesIntoThatAccount) {
    seedAccount(5, "Target", 3, {1, 2, 3});
    Trans t;
    t.transno = 40;
    t.bankno = 5;
    t.statno = 3;
    run->bookkeeping().add(t);
    prepare(write(OneSection));
    ASSERT_TRUE(stage("Target").offerBypass);

    const TransactionsStaged staged = stage("Target", true);

    EXPECT_TRUE(staged.done());
    EXPECT_TRUE(staged.messages.empty());
    EXPECT_EQ(run->run().statno, 3);
    ASSERT_EQ(ws().staged.transactionCount(), 2);
    EXPECT_EQ(trans()[0].transno, 41);
}

// What the parse meets in the sections, and what the step makes of it.
TEST_F(StageTransactionsTest, SectionsAreReadAsTheirHeadersSay) {
    const struct {
        const char* what;
        QString file;
        int transactions;
        const char* firstPayee;
    } cases[] = {
        {"memorised sections passed over", fixture("trans_memorised.qif"), 1, "Shop"},
        {"account block without its end", write(QByteArray("!Account\nNChecking\nTBank\n") + OneSection), 2,
         "Shop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        seedAccount(1, "Checking", 1);
        prepare(c.file);
        const TransactionsStaged staged = stage();
        EXPECT_TRUE(staged.done());
        EXPECT_TRUE(staged.messages.empty());
        ASSERT_EQ(ws().staged.transactionCount(), c.transactions);
        EXPECT_EQ(trans()[0].paidto, c.firstPayee);
    }
}

TEST_F(StageTransactionsTest, AnomaliesOfTheParseAreCountedAndDoNotStopIt) {
    seedAccount(1, "Checking", 1);
    prepare(write("!Type:Bank\nD31/01/2005\nT-1.00\nL[Checking]Food\n^\n"));
    const TransactionsStaged staged = stage();
    EXPECT_FALSE(ws().msglog.isEmpty());
    EXPECT_EQ(staged.messageRowsLogged, ws().msglog.size());
}

TEST_F(StageTransactionsTest, InvestmentSectionIsNotReadAndLeavesNothingToImport) {
    seedAccount(1, "Checking", 1);
    prepare(fixture("trans_invst.qif"));
    const TransactionsStaged staged = stage();
    EXPECT_EQ(staged.result, StepResult::Failed);
    EXPECT_EQ(textsOf(staged), (std::vector<QString>{"Not programmed to deal with INVST type QIF files\n\n"
                                                     "Please contact support@tallivar.example",
                                                     "No Transactions were found in the selected file\n"
                                                     "No Transactions can be imported"}));
    EXPECT_TRUE(ws().staged.empty());
}

TEST_F(StageTransactionsTest, ErrorLogRowsStopTheStepOnEveryRun) {
    seedAccount(1, "Checking", 1);
    prepare(fixture("trans_unknown_category.qif"));
    for (int attempt : {1, 2}) {
        SCOPED_TRACE(attempt);
        const TransactionsStaged staged = stage();
        EXPECT_EQ(staged.result, StepResult::Failed);
        EXPECT_TRUE(staged.showErrors);
        EXPECT_FALSE(staged.fatalErr);
        EXPECT_EQ(textsOf(staged),
                  (std::vector<QString>{
                      "Processing aborted. An unrecognised Category was found in the Transaction file\n\n"
                      "Click the Show Errors button for more details",
                      ErrorsDetected}));
        EXPECT_TRUE(ws().wkerrlog.hasCode("TransCAT2"));
    }
}

TEST_F(StageTransactionsTest, AnAmountThatCannotBeReadIsLoggedWithItsLine) {
    seedAccount(1, "Checking", 1);
    prepare(write("!Type:Bank\nD31/01/2005\nT-$5.00\nPShop\n^\nD02/02/2005\nT12.3x4\nPRefund\n^\n"));
    const TransactionsStaged staged = stage();
    EXPECT_EQ(staged.result, StepResult::Failed);
    EXPECT_TRUE(staged.showErrors);
    EXPECT_EQ(textsOf(staged), std::vector<QString>{ErrorsDetected});
    EXPECT_EQ(staged.errorRowsLogged, 1);
    ASSERT_EQ(ws().wkerrlog.size(), 1);
    EXPECT_EQ(ws().wkerrlog[0].code, "TransAMT1");
    EXPECT_EQ(ws().wkerrlog[0].detail2, "Invalid amount on line 7 of the QIF file");
}

// In a category list T marks a tax-related category and in an account list it names the
// account type: neither is an amount.
TEST_F(StageTransactionsTest, TLinesOfCategoryAndAccountListsAreNoAmounts) {
    seedAccount(1, "Checking", 1);
    prepare(
        write("!Type:Cat\nNFood\nT$1099 x\n^\n!Account\nNChecking\nTBank\n^\n"
              "!Type:Bank\nD31/01/2005\nT-$5.00\nPShop\nLFood\n^\nD02/02/2005\nT9.00\nPRefund\n^\n"));
    const TransactionsStaged staged = stage();
    EXPECT_TRUE(staged.done());
    EXPECT_TRUE(staged.messages.empty());
    ASSERT_EQ(trans().size(), 2u);
    EXPECT_EQ(trans()[0].AMOUNT.cents(), 500);
    std::vector<QString> taxMarks;
    for (const CatCode& c : run->bookkeeping().liveRows<CatCode>())
        if (c.catcd == "Food") taxMarks.push_back(c.taxrelated);
    EXPECT_EQ(taxMarks, std::vector<QString>{"$1099 x"});
}
