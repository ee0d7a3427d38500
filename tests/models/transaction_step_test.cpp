// How the main screen shows the outcome of step 5: the refusals in their order, the buttons it
// offers, the window shade and the review screen it opens. What the step stages and logs is
// checked by the engine's staging tests.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <initializer_list>

#include "core/host.h"
#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/rows.h"
#include "import/reference/account_list.h"
#include "models/import_wizard.h"
#include "models/review_screen.h"
#include "models/steps.h"
#include "services/screen_services.h"
#include "support/fake_screen.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/staged_tables.h"
#include "support/temp_home.h"

namespace {

QString fixture(const char* name) { return QDir(FIXTURES_DIR).filePath(QString::fromLatin1(name)); }

const QString NoneFound =
    QStringLiteral("No Transactions were found in the selected file\nNo Transactions can be imported");
const QString ErrorsDetected = QStringLiteral(
    "Errors were detected.\nClick Show Errors button for details\n\nNo Transactions can be imported");

// A Quicken file of one bank section whose dates decide the day/month layout.
const QByteArray OneSection = "!Type:Bank\nD31/01/2005\nT-5.00\nPShop\n^\nD02/02/2005\nT9.00\nPRefund\n^\n";

void expectMessages(const RecordingDialogs& dialogs, std::initializer_list<Message> expected) {
    ASSERT_EQ(dialogs.messages.size(), expected.size()) << dialogs.texts().join("\n---\n").toStdString();
    std::size_t i = 0;
    for (const Message& m : expected) {
        const Message& shown = dialogs.messages[i++];
        EXPECT_EQ(shown.title, m.title);
        EXPECT_EQ(shown.text, m.text);
        EXPECT_EQ(shown.icon, m.icon);
    }
}

struct TransactionStepFixture : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;

    void SetUp() override { start(); }
    void start() {
        home.host.puQIFfiletype = 1;
        wizard = openWizard(home.host, dialogs);
    }
    // A fresh start on an empty database, for each case of a table.
    void restart() {
        wizard.reset();
        QFile::remove(home.path(Database::FileName));
        start();
    }
    ImportWizard& w() { return *wizard; }
    ScreenState& state() { return wizard->state(); }
    StagingWorkspace& ws() { return wizard->workspace(); }

    // An account with the given statements; the account list of the next file offers it.
    qint64 seedAccount(int bankno, const QString& name, int laststatno,
                       const std::vector<int>& statements = {1}) {
        Bank b;
        b.bankno = bankno;
        b.bank_desc = name;
        b.laststatno = laststatno;
        const qint64 recno = w().bookkeeping().add(b);
        for (int statno : statements) {
            BankStat s;
            s.bankno = bankno;
            s.statno = statno;
            w().bookkeeping().add(s);
        }
        return recno;
    }
    QString write(const QByteArray& content) {
        QFile f(home.path("transactions.qif"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return f.fileName();
    }
    // Takes the file and runs steps 2 to 4 as the person would, pressing each Import shown
    // unless told not to.
    void prepare(const QString& path, bool pressImports = true) {
        dialogs.files.push_back(path);
        w().getFile();
        runCategoriesStep(w());
        if (pressImports) {
            if (state().isVisible("cmdImportCA")) importCategories(w());
            if (state().isVisible("cmdImportCLS")) importClasses(w());
            if (state().isVisible("cmdAccount") && !state().isVisible("BKSx")) runAccountsStep(w());
            if (state().isVisible("cmdImportBK")) importAccounts(w());
        }
        dialogs.clear();
        dialogs.progressShown.clear();
    }
    // What the step showed; the review screen opening over it greets with its own reminder.
    QStringList stepTexts() const {
        QStringList out;
        for (const Message& m : dialogs.messages)
            if (m.title != QLatin1String("Reminder")) out << m.text;
        return out;
    }
    // Picks the list row of the account named, as the person would.
    void pick(const QString& name) {
        const std::vector<BksRow>& bks = w().accountRows();
        for (std::size_t i = 0; i < bks.size(); ++i)
            if (bks[i].text.trimmed() == name) return accountPicked(w(), static_cast<int>(i) + 1);
        FAIL() << "no list row " << name.toStdString();
    }
};

}  // namespace

TEST_F(TransactionStepFixture, CleanFileIsStagedOnceAndHandedToTheReviewScreen) {
    home.host.windowshade = true;
    ScreenServices& services = w().screenServices();
    FakeRegisteredScreen window;
    services.focused(w(), window);  // the screen is shown
    prepare(fixture("trans_clean.qif"));
    ASSERT_TRUE(state().isVisible("BKSx"));
    ASSERT_EQ(state().value("chkddmmyy"), 1);
    bool addingMore = true;
    recordingNavigator(*wizard).onScreen<ReviewScreen>(
        "BS419S02", [&](ReviewScreen& screen) { addingMore = screen.props().AddingMore; });
    w().run().alldone = true;  // left over from an earlier posting

    runTransactionsStep(w());

    EXPECT_TRUE(stepTexts().isEmpty()) << stepTexts().join("\n").toStdString();
    EXPECT_EQ(recordingNavigator(*wizard).timesOpened("BS419S02"), 1);
    EXPECT_FALSE(addingMore);
    EXPECT_EQ(w().offdoing, "BS419S02");
    EXPECT_FALSE(w().run().alldone);
    EXPECT_TRUE(state().isVisible("lbImage"));
    ASSERT_FALSE(dialogs.progressShown.empty());
    const auto& end = dialogs.progressShown.back();
    EXPECT_EQ(end.text, "Reading transactions");
    EXPECT_EQ(end.done, w().qifdata()->rowCount());
    EXPECT_EQ(end.total, w().qifdata()->rowCount());

    // Focus back without a posting: the shade goes and step 5 may run again.
    services.focused(w(), window);
    EXPECT_FALSE(state().isVisible("lbImage"));
    EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(TransactionStepFixture, WithoutTheWindowShadeSettingNoShadeIsSpread) {
    prepare(fixture("trans_clean.qif"));
    runTransactionsStep(w());
    EXPECT_EQ(recordingNavigator(*wizard).timesOpened("BS419S02"), 1);
    EXPECT_FALSE(state().isVisible("lbImage"));
}

TEST_F(TransactionStepFixture, PressingTransactionsTwiceOpensTheReviewEachTime) {
    prepare(fixture("trans_clean.qif"));
    runTransactionsStep(w());
    w().activated();
    runTransactionsStep(w());

    EXPECT_EQ(recordingNavigator(*wizard).timesOpened("BS419S02"), 2);
}

TEST_F(TransactionStepFixture, ClickRefusesInItsOrderWithExactTexts) {
    const QString moreThanOne = QStringLiteral(
        "Cannot process transactions\n\n"
        "The transactions in this QIF file belong to more than one account\n\n"
        "All transactions muct belong to one single account type for this program to work\n"
        "Do another QIF extraction, or edit this QIF file and try again");
    const QString noTypes = QStringLiteral(
        "There are no recognised transaction types in this QIF file\nDo another QIF extraction and try "
        "again");
    const QString importFirst =
        QStringLiteral("Click Import button(s) in step 2, 3 and 4 before beginning Transactions");
    const QString twoBoxes = QStringLiteral(
        "ERROR: Two or more date format checkboxes are checked\n\nSelect ONE date format and try again");
    const QString noBox = QStringLiteral(
        "ERROR: Date format has not been checked\n\nSelect ONE date format and try again\n\nTip:\n"
        "Click the Browse QIF button and view the dates in the transactions to be imported");
    const QString selectAccount =
        QStringLiteral("Select a Bank Account for the transactions in the QIF file");
    const QString notImported = QStringLiteral(
        "This account has not been imported to Tallivar yet\n\nClick the Account Import button, then try "
        "again");

    struct Case {
        const char* what;
        QByteArray file;
        bool pressImports;
        std::function<void(TransactionStepFixture&)> then;  // what the person did after the steps
        QString expected;
    };
    const std::vector<Case> cases = {
        // Each case also fails the tests after its own, so the order shows.
        {"bank and card sections",
         "!Type:Bank\nD01/02/2005\nT1.00\n^\n!Type:CCard\nD01/02/2005\nT2.00\n^\n",
         true,
         {},
         moreThanOne},
        {"two bank sections",
         QByteArray(OneSection) + "!Type:Bank\nD31/01/2005\nT1.00\n^\n",
         true,
         {},
         moreThanOne},
        {"only lists", "!Type:Class\nNHoliday\n^\n", false, {}, noTypes},
        {"class Import not pressed",
         QByteArray("!Type:Class\nNHoliday\n^\n") + OneSection,
         false,
         {},
         importFirst},
        {"two date boxes", OneSection, true,
         [](TransactionStepFixture& f) {
             f.w().setDateBox("chkmmddyy", true);
             f.w().state().setValue("BKSx", 0);
         },
         twoBoxes},
        {"undecided dates", "!Type:Bank\nD01/02/2005\nT1.00\n^\n", true,
         [](TransactionStepFixture& f) { f.w().state().setValue("BKSx", 0); }, noBox},
        {"no row chosen", OneSection, true,
         [](TransactionStepFixture& f) { f.w().state().setValue("BKSx", 0); }, selectAccount},
        {"placeholder row", OneSection, true,
         [](TransactionStepFixture& f) {
             f.w().setAccountList({BksRow{"No Bank Accounts found in QIF file", RunValues::initno,
                                          RunValues::initno, QString(), RunValues::initno}});
         },
         selectAccount},
        {"new account", OneSection, true,
         [](TransactionStepFixture& f) {
             f.w().setAccountList({BksRow{"Savings ***NEW", 2, 8, QString::fromLatin1(ExistingNo), 0}});
         },
         notImported},
        {"account gone from banks", OneSection, true,
         [](TransactionStepFixture& f) {
             f.w().bookkeeping().markDeleted("banks", f.w().accountRows()[0].banksRecno);
         },
         notImported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        seedAccount(1, "Checking", 1);
        prepare(write(c.file), c.pressImports);
        if (c.then) c.then(*this);
        runTransactionsStep(w());
        expectMessages(dialogs, {warning(c.expected)});
        EXPECT_TRUE(ws().staged.empty());
        EXPECT_TRUE(dialogs.progressShown.empty());
        EXPECT_EQ(recordingNavigator(*wizard).timesOpened("BS419S02"), 0);
    }
}

TEST_F(TransactionStepFixture, PreCheckRefusesAnAccountThatIsNotEmptyOrNotSetUp) {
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
        if (c.holds) c.holds(w().bookkeeping());
        prepare(write(OneSection));
        pick("Target");
        // Append mode confirmed for another account does not carry over to this one.
        w().props().AddMoreData = true;
        w().run().bankno = 3;

        runTransactionsStep(w());

        expectMessages(dialogs, {warning(c.expected)});
        EXPECT_EQ(state().isVisible("cmdBypass"), c.offersBypass);
        if (c.offersBypass) {
            EXPECT_FALSE(w().props().AddMoreData);
        }
        EXPECT_EQ(recordingNavigator(*wizard).timesOpened("BS419S02"), 0);
    }
}

TEST_F(TransactionStepFixture, ConfirmedAppendSkipsThePreCheckAndParsesIntoThatAccount) {
    seedAccount(5, "Target", 3, {1, 2, 3});
    Trans t;
    t.transno = 40;
    t.bankno = 5;
    t.statno = 3;
    w().bookkeeping().add(t);
    prepare(write(OneSection));
    pick("Target");
    runTransactionsStep(w());
    ASSERT_TRUE(state().isVisible("cmdBypass"));
    dialogs.clear();

    // What Bypass Warnings does once the person confirmed.
    w().props().AddMoreData = true;
    bool addingMore = false;
    recordingNavigator(*wizard).onScreen<ReviewScreen>(
        "BS419S02", [&](ReviewScreen& screen) { addingMore = screen.props().AddingMore; });
    runTransactionsStep(w());

    EXPECT_TRUE(stepTexts().isEmpty()) << stepTexts().join("\n").toStdString();
    EXPECT_EQ(recordingNavigator(*wizard).timesOpened("BS419S02"), 1);
    EXPECT_TRUE(addingMore);
}

TEST_F(TransactionStepFixture, AnomaliesOfTheParseShowTheMessageLogButton) {
    seedAccount(1, "Checking", 1);
    prepare(write("!Type:Bank\nD31/01/2005\nT-1.00\nL[Checking]Food\n^\n"));
    ASSERT_FALSE(state().isVisible("cmdMsgLog"));
    runTransactionsStep(w());
    EXPECT_TRUE(state().isVisible("cmdMsgLog"));
}

TEST_F(TransactionStepFixture, InvestmentSectionIsNotReadAndLeavesNothingToImport) {
    seedAccount(1, "Checking", 1);
    prepare(fixture("trans_invst.qif"));
    runTransactionsStep(w());
    expectMessages(dialogs, {warning("Not programmed to deal with INVST type QIF files\n\n"
                                     "Please contact support@tallivar.example"),
                             warning(NoneFound)});
    EXPECT_EQ(recordingNavigator(*wizard).timesOpened("BS419S02"), 0);
}

TEST_F(TransactionStepFixture, ErrorLogRowsStopBeforeTheReviewOnEveryRun) {
    seedAccount(1, "Checking", 1);
    prepare(fixture("trans_unknown_category.qif"));
    const Message parserMessage = warning(
        "Processing aborted. An unrecognised Category was found in the Transaction file\n\n"
        "Click the Show Errors button for more details");
    runTransactionsStep(w());
    expectMessages(dialogs, {parserMessage, warning(ErrorsDetected)});
    EXPECT_TRUE(state().isVisible("cmdShowErrs"));
    EXPECT_EQ(recordingNavigator(*wizard).timesOpened("BS419S02"), 0);

    dialogs.clear();
    runTransactionsStep(w());
    expectMessages(dialogs, {parserMessage, warning(ErrorsDetected)});
    EXPECT_EQ(recordingNavigator(*wizard).timesOpened("BS419S02"), 0);
}

TEST_F(TransactionStepFixture, AnAmountThatCannotBeReadBlocksTheImport) {
    seedAccount(1, "Checking", 1);
    prepare(write("!Type:Bank\nD31/01/2005\nT-$5.00\nPShop\n^\nD02/02/2005\nT12.3x4\nPRefund\n^\n"));
    runTransactionsStep(w());
    expectMessages(dialogs, {warning(ErrorsDetected)});
    EXPECT_TRUE(state().isVisible("cmdShowErrs"));
    EXPECT_EQ(recordingNavigator(*wizard).timesOpened("BS419S02"), 0);
}

TEST_F(TransactionStepFixture, FatalParseErrorEndsTheStepAtOnceWithTheErrorsToRead) {
    seedAccount(1, "Checking", 1);
    prepare(fixture("trans_long_class.qif"));
    runTransactionsStep(w());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.last().text.startsWith("Cannot process this file. Do not attempt to Import"));
    EXPECT_TRUE(state().isVisible("cmdShowErrs"));
    EXPECT_EQ(recordingNavigator(*wizard).timesOpened("BS419S02"), 0);
    ASSERT_FALSE(dialogs.progressShown.empty());
    EXPECT_EQ(dialogs.progressShown.back().done, dialogs.progressShown.back().total);
}
