#include <gtest/gtest.h>

#include <QDir>
#include <memory>

#include "core/host.h"
#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/row_mapping.h"
#include "models/bypass_confirmation.h"
#include "models/import_wizard.h"
#include "models/review_screen.h"
#include "models/steps.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/staged_tables.h"
#include "support/temp_home.h"

namespace {

const QString Samples = QDir(QStringLiteral(FIXTURES_DIR)).filePath(QStringLiteral("../../samples"));
const QString FirstFile = QDir(Samples).filePath(QStringLiteral("quicken_sample.qif"));
const QString NextMonth = QDir(Samples).filePath(QStringLiteral("quicken_sample_april.qif"));
const QString Overlapping = QDir(QStringLiteral(FIXTURES_DIR)).filePath(QStringLiteral("append_overlap.qif"));
const QString Account = QStringLiteral("Current Account");
constexpr int SplitByMonth = 2;

// "statno openingbal open|complete statdt statref"
std::string statementText(const BankStat& s) {
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(s.statno)
        .arg(s.openingbal.toString(), s.complete ? "complete" : "open", s.statdt.toString(Qt::ISODate),
             s.statref)
        .trimmed()
        .toStdString();
}

// Every field of a row, so that two rows compare whole.
template <class Row>
std::string fieldsOf(const Row& row) {
    QStringList out;
    std::apply(
        [&](const auto&... f) {
            ((out << QString::fromLatin1(f.name) + '=' + QVariant::fromValue(row.*(f.member)).toString()),
             ...);
        },
        RowMap<Row>::fields);
    return out.join(' ').toStdString();
}

// The main screen driven through the steps as a person would, over a fresh data folder.
struct AppendFixture : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;

    void SetUp() override {
        home.host.puQIFfiletype = 1;
        wizard = openWizard(home.host, dialogs);
        // The suite's message store, as installed: the bypass screen reads its help message.
        w().database().exec("INSERT INTO language (altlangno, pendingmsg) VALUES (1, 'Translation pending')");
        w().database().exec(
            "INSERT INTO messages (callcode, altlangno, mesage) VALUES ('BS419S0702', 1, 'Append')");
    }
    ImportWizard& w() { return *wizard; }
    Bookkeeping& books() { return w().bookkeeping(); }
    RecordingNavigator& navigator() { return recordingNavigator(w()); }
    bool visible(const char* name) { return w().state().isVisible(name); }

    // Steps 1 to 4, then the account picked in BKSx.
    void readUpToTheAccount(const QString& file) {
        dialogs.files.push_back(file);
        w().getFile();
        runCategoriesStep(w());
        if (visible("cmdImportCA")) importCategories(w());
        if (!visible("cmdAccount") && !visible("cmdImportCLS")) runClassesStep(w());
        if (visible("cmdImportCLS")) importClasses(w());
        if (!visible("BKSx") && !visible("cmdImportBK")) runAccountsStep(w());
        if (visible("cmdImportBK")) importAccounts(w());
        const std::vector<BksRow>& bks = w().accountRows();
        for (size_t i = 0; i < bks.size(); ++i)
            if (bks[i].bankno != RunValues::initno &&
                w().workspace().bankRow(bks[i].qifBanksRow).bank_desc.trimmed() == Account)
                accountPicked(w(), static_cast<int>(i) + 1);
    }
    static void postMonthly(ReviewScreen& screen, RecordingDialogs& dialogs) {
        screen.optionChosen(SplitByMonth);
        dialogs.answers.push_back(true);
        screen.process();
    }
    // The first file posted with monthly statements; the person goes on to another file.
    void importTheFirstFile() {
        readUpToTheAccount(FirstFile);
        navigator().onScreen<ReviewScreen>("BS419S02", [this](ReviewScreen& s) { postMonthly(s, dialogs); });
        runTransactionsStep(w());
        ASSERT_TRUE(w().run().alldone);
        dialogs.answers.push_back(true);  // "Do you wish to import another QIF file?"
        w().activated();
        dialogs.clear();
    }
    // Step 5 refuses the account that holds transactions; Bypass Warnings is confirmed.
    void appendTo(const QString& file) {
        readUpToTheAccount(file);
        runTransactionsStep(w());
        ASSERT_TRUE(visible("cmdBypass"));
        dialogs.clear();
        navigator().onScreen<BypassConfirmation>("BS419S07", [](BypassConfirmation& s) {
            s.optionChosen(1);
            s.goOn();
        });
        bypassWarnings(w());
    }
    std::vector<std::string> statements(int bankno) {
        std::vector<std::string> out;
        for (const BankStat& s : books().liveRows<BankStat>())
            if (s.bankno == bankno) out.push_back(statementText(s));
        return out;
    }
    int transnoOf(const QDate& date, const char* paidto) {
        for (const Trans& t : books().liveRows<Trans>())
            if (t.cheqdt == date && t.paidto == QLatin1String(paidto)) return t.transno;
        return 0;
    }
};

const QString WrongOpeningBalance = QStringLiteral(
    "Cannot process.\nThe Opening Balance is incorrect\n\n"
    "The program sets the Opening balance equal to the Closing balance of statement number          3\n"
    "The Opening Balance record(s) in transactions to be imported should be omitted\n\n"
    "To fix this problem, select the opening balance record(s)in\nthe transactions to be imported\n"
    "Then click the Edit button\nScreen BS419S04 will appear\nChoose the option to IGNORE (omit) the "
    "transaction");

}  // namespace

TEST_F(AppendFixture, TheNextMonthsFileContinuesTheStatementsOfTheAccount) {
    importTheFirstFile();
    const Bank accountBefore = *books().bankByName(Account);
    const BankStat firstStatementBefore = *books().seekStatement(accountBefore.bankno).row;
    ASSERT_EQ(statements(accountBefore.bankno),
              (std::vector<std::string>{"1 1250.00 complete 2023-01-31 January 2023",
                                        "2 2919.43 complete 2023-02-28 February 2023",
                                        "3 4881.93 open 2023-03-31 March 2023"}));

    std::vector<std::string> refusals;
    bool reviewed = false;
    navigator().onScreen<ReviewScreen>("BS419S02", [&](ReviewScreen& s) {
        reviewed = true;
        EXPECT_TRUE(s.props().AddingMore);
        EXPECT_EQ(s.state().value("statno1"), 3);
        EXPECT_FALSE(s.state().isEnabled("statno1"));
        EXPECT_EQ(s.state().text("lblBeginSno"), "Statement No");
        EXPECT_EQ(s.state().text("ClosBal1"), "4536.80");
        EXPECT_TRUE(s.state().isVisible("cmdapendHelp"));
        EXPECT_TRUE(s.state().isVisible("cmdUndoSTAT"));  // statement 1 is complete
        EXPECT_TRUE(s.duplicates().empty());
        EXPECT_TRUE(dialogs.messages.empty());  // no pre-check warning, no reminder

        // The file's own opening balance has not been ignored yet: posting refuses.
        postMonthly(s, dialogs);
        EXPECT_FALSE(s.lastPosting().posted);
        for (const Message& m : dialogs.messages) refusals.push_back(m.text.toStdString());

        // What the editor's "ignore" does to the opening-balance record.
        StagedTransactions& staged = w().workspace().staged;
        for (const NewTran& t : stagedTransactions(staged))
            if (t.opngbalrec) staged.setDisposition(t.recno, t.cleared, "D", t.opngbalrec, t.wasanOBrec);
        s.offdoing = QStringLiteral("VIEWQIF");
        s.activated();
        EXPECT_EQ(s.state().text("OpeningBal"), "4536.80");
        dialogs.clear();
        postMonthly(s, dialogs);
        EXPECT_TRUE(s.lastPosting().posted);
    });
    appendTo(NextMonth);

    ASSERT_TRUE(reviewed);
    EXPECT_EQ(refusals, std::vector<std::string>{WrongOpeningBalance.toStdString()});
    EXPECT_EQ(dialogs.texts(), QStringList{"8 Transactions have been imported sucessfully"});
    // April goes on in the last statement, which the first cut (May) closes at April's end.
    EXPECT_EQ(statements(accountBefore.bankno),
              (std::vector<std::string>{
                  "1 1250.00 complete 2023-01-31 January 2023", "2 2919.43 complete 2023-02-28 February 2023",
                  "3 4881.93 complete 2023-04-30 April 2023", "4 6162.15 open 2023-05-31 May 2023"}));
    Bank accountWanted = accountBefore;
    accountWanted.laststatno = 4;
    EXPECT_EQ(fieldsOf(*books().bankByName(Account)), fieldsOf(accountWanted));
    EXPECT_EQ(fieldsOf(*books().seekStatement(accountBefore.bankno).row), fieldsOf(firstStatementBefore));
    std::map<int, int> perStatement;
    for (const Trans& t : books().liveRows<Trans>())
        if (t.bankno == accountBefore.bankno) ++perStatement[t.statno];
    // The un-cleared rows of April go into the statement in use when the cleared ones end.
    EXPECT_EQ(perStatement, (std::map<int, int>{{1, 4}, {2, 3}, {3, 10}, {4, 3}}));

    // Back on the main screen append mode ends with the posting.
    EXPECT_TRUE(w().props().AddMoreData);
    dialogs.answers.push_back(true);
    w().activated();
    EXPECT_FALSE(w().props().AddMoreData);
    EXPECT_FALSE(visible("cmdBypass"));
}

// Closing the review screen without posting keeps append mode: Transactions appends again.
TEST_F(AppendFixture, ClosedWithoutPostingTheNextTransactionsClickAppendsAgain) {
    importTheFirstFile();
    int opened = 0;
    navigator().onScreen<ReviewScreen>("BS419S02", [&](ReviewScreen& s) {
        ++opened;
        EXPECT_TRUE(s.props().AddingMore);
        s.close();
    });
    appendTo(NextMonth);
    ASSERT_EQ(opened, 1);
    EXPECT_TRUE(w().props().AddMoreData);
    dialogs.clear();
    runTransactionsStep(w());
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(AppendFixture, TransactionsAlreadyInTheAccountAreReportedWithTheirLines) {
    importTheFirstFile();
    const int olive = transnoOf(QDate(2023, 3, 22), "The Olive Tree");
    const int transfer = transnoOf(QDate(2023, 3, 29), "Transfer to savings");
    ASSERT_GT(olive, 0);
    ASSERT_GT(transfer, 0);
    std::vector<PostedDuplicate> found;
    std::vector<std::string> shownOnOpening;
    navigator().onScreen<ReviewScreen>("BS419S02", [&](ReviewScreen& s) {
        found = s.duplicates();
        for (const Message& m : dialogs.messages) shownOnOpening.push_back(m.text.toStdString());
        EXPECT_EQ(dialogs.messages.size() == 1 ? dialogs.messages[0].title : QString(), "Information");
    });
    appendTo(Overlapping);

    // The payee written in another case and with blanks around it still matches; the second
    // copy of the transfer, another cheque number and the opposite sign do not.
    EXPECT_EQ(
        shownOnOpening,
        std::vector<std::string>{"2 transactions of this file are already in the account (same date, amount, "
                                 "number and payee). They are listed in Show errors."});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].line, 8);
    EXPECT_EQ(found[0].transno, olive);
    EXPECT_EQ(found[1].line, 14);
    EXPECT_EQ(found[1].transno, transfer);
    const Log& log = w().workspace().msglog;
    std::vector<std::string> rows;
    for (const LogRow& r : log.rows())
        if (r.code == QLatin1String("DUPLICATE"))
            rows.push_back(QStringLiteral("%1 | %2 | %3 | %4 | %5")
                               .arg(r.line)
                               .arg(r.date, r.detail, r.detail2)
                               .arg(QString())
                               .toStdString());
    EXPECT_EQ(
        rows,
        (std::vector<std::string>{
            QStringLiteral(
                "8 | 22/03/2023 | Line 8 of the QIF file is already in the account as transaction %1 | "
                "Payee: the OLIVE tree  Number: 105  Amount: -38.90 | ")
                .arg(olive)
                .toStdString(),
            QStringLiteral(
                "14 | 29/03/2023 | Line 14 of the QIF file is already in the account as transaction %1 | "
                "Payee: Transfer to savings  Number:   Amount: -150.00 | ")
                .arg(transfer)
                .toStdString()}));
    // Nothing is ignored by itself; the main screen offers the message log.
    for (const NewTran& t : stagedTransactions(w().workspace().staged))
        EXPECT_EQ(t.delflag, "") << t.beginrec;
    EXPECT_TRUE(visible("cmdMsgLog"));
}
