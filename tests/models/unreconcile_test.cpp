#include <gtest/gtest.h>

#include <memory>

#include "core/host.h"
#include "data/bookkeeping.h"
#include "data/database.h"
#include "models/import_wizard.h"
#include "models/review_screen.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/table_snapshot.h"
#include "support/temp_home.h"

namespace {

constexpr int Checking = 7;

Money cents(qint64 c) { return Money::fromCents(c); }

const Message Question{
    QStringLiteral("Confirmation Required"),
    QStringLiteral("Un-Reconcile ALL Statements in this account?\n\nDo you wish to continue?"),
    Icon::Question};

void expectMessage(const Message& actual, const Message& expected) {
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.text, expected.text);
    EXPECT_EQ(actual.icon, expected.icon);
}

// The review screen in append mode over an account whose statements 1 and 2 are complete and
// 3 is open, with transactions in each and some held in no statement.
struct UnreconcileFixture : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;
    std::unique_ptr<ReviewScreen> screen;

    void SetUp() override {
        wizard = openWizard(home.host, dialogs);
        Bank b;
        b.bankno = Checking;
        b.bank_desc = QStringLiteral("Checking");
        b.laststatno = 3;
        books().add(b);
    }
    Bookkeeping& books() { return wizard->bookkeeping(); }
    void addStatement(int statno, qint64 openingCents, bool complete) {
        books().add(BankStat{0, Checking, statno, cents(openingCents), complete, QDate(), QString()});
    }
    void addTrans(int statno, qint64 amountCents, const char* xtype) {
        Trans t;
        t.bankno = Checking;
        t.statno = statno;
        t.amount = cents(amountCents);
        t.xtype = QString::fromLatin1(xtype);
        books().add(t);
    }
    // Statement 1's opening balance does not follow from the later ones, so that a balance
    // read from the wrong statement shows.
    void threeStatements() {
        addStatement(1, 110000, true);
        addStatement(2, 90000, true);
        addStatement(3, 95000, false);
        addTrans(1, 10000, "D");
        addTrans(2, 5000, "C");
        addTrans(3, 2000, "D");
        addTrans(HoldingStatno, 300, "D");
    }
    ReviewScreen& openAppending() {
        wizard->run().bankno = Checking;
        StagedTransactions& staged = wizard->workspace().staged;
        staged.add(NewTran{.transno = 1,
                           .paidto = "Shop",
                           .AMOUNT = cents(1000),
                           .cheqdt = QDate(2024, 5, 2),
                           .xType = "D"});
        screen = std::make_unique<ReviewScreen>(wizard->session(), wizard->screenServices(),
                                                wizard->navigator(), true);
        screen->open();
        dialogs.clear();
        return *screen;
    }
    ScreenState& state() { return screen->state(); }
};

}  // namespace

TEST_F(UnreconcileFixture, YesMovesEverythingIntoStatementOneAndShowsItsCarriedBalance) {
    threeStatements();
    openAppending();
    ASSERT_TRUE(state().isVisible("cmdUndoSTAT"));
    ASSERT_TRUE(state().isEnabled("cmdUndoSTAT"));
    EXPECT_EQ(state().text("ClosBal1"), "927.00");  // 950.00 - 20.00 - 3.00
    const QString openingBefore = state().text("OpeningBal");

    dialogs.answers = {true};
    screen->unreconcileAll();

    ASSERT_EQ(dialogs.questions.size(), 1u);
    expectMessage(dialogs.questions[0].message, Question);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    expectMessage(
        dialogs.messages[0],
        {QStringLiteral("Confirmation"),
         QStringLiteral("All statments in this account have been Un-Reconciled"), Icon::Information});
    std::vector<int> statnos;
    for (const Trans& t : books().liveRows<Trans>()) statnos.push_back(t.statno);
    EXPECT_EQ(statnos, (std::vector<int>{1, 1, 1, HoldingStatno}));
    ASSERT_EQ(books().liveRows<BankStat>().size(), 1u);
    EXPECT_FALSE(books().liveRows<BankStat>()[0].complete);
    EXPECT_EQ(books().bankByNo(Checking)->laststatno, 1);

    // Statement 1's opening balance with every transaction of the account, the held ones too.
    EXPECT_EQ(state().text("ClosBal1"), "1027.00");
    EXPECT_EQ(screen->props().ClosBal1, cents(102700));
    EXPECT_EQ(screen->props().ostatno, 1);
    EXPECT_EQ(state().value("statno1"), 1);
    EXPECT_FALSE(state().isEnabled("statno1"));
    EXPECT_EQ(state().text("lblBeginSno"), "Statement No");
    EXPECT_TRUE(state().isVisible("cmdapendHelp"));
    EXPECT_TRUE(state().isVisible("cmdUndoSTAT"));
    EXPECT_FALSE(state().isEnabled("cmdUndoSTAT"));  // the lowest statement is open now
    EXPECT_TRUE(state().isEnabled("cmdProcess"));
    EXPECT_EQ(state().text("OpeningBal"), openingBefore);  // the listing is not rebuilt
}

TEST_F(UnreconcileFixture, NoChangesNothing) {
    threeStatements();
    openAppending();
    const TableSnapshot before = tableSnapshot(wizard->database(), {"banks", "bankstat", "trans"});
    screen->unreconcileAll();  // answered No
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(tableSnapshot(wizard->database(), {"banks", "bankstat", "trans"}), before);
    EXPECT_TRUE(state().isEnabled("cmdUndoSTAT"));
    EXPECT_EQ(state().text("ClosBal1"), "927.00");
}

// The lowest statement holds nothing while a later one does: refused, and the button stays.
TEST_F(UnreconcileFixture, RefusedWhenTheLowestStatementHoldsNothing) {
    addStatement(1, 0, true);
    addStatement(3, 50000, false);
    addTrans(3, 2000, "C");
    openAppending();
    const TableSnapshot before = tableSnapshot(wizard->database(), {"banks", "bankstat", "trans"});

    dialogs.answers = {true};
    screen->unreconcileAll();

    ASSERT_EQ(dialogs.messages.size(), 1u);
    expectMessage(dialogs.messages[0], {QStringLiteral("Warning"),
                                        QStringLiteral("Unable to perform this operation"), Icon::Question});
    EXPECT_EQ(tableSnapshot(wizard->database(), {"banks", "bankstat", "trans"}), before);
    EXPECT_TRUE(state().isEnabled("cmdUndoSTAT"));
    EXPECT_EQ(state().text("ClosBal1"), "520.00");
    EXPECT_EQ(state().value("statno1"), 3);
}

// Refused while the statement laststatno names has gone: the append cannot start anywhere.
TEST_F(UnreconcileFixture, AMissingLastStatementDisablesImportAgain) {
    addStatement(1, 0, true);
    addStatement(2, 0, false);
    addTrans(2, 2000, "C");
    openAppending();
    ASSERT_FALSE(state().isEnabled("cmdProcess"));  // "ERROR: Not found in BANKSTAT" at opening
    state().setEnabled("cmdProcess", true);

    dialogs.answers = {true};
    screen->unreconcileAll();

    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, "Unable to perform this operation");
    expectMessage(dialogs.messages[1], {QStringLiteral("Warning"),
                                        QStringLiteral("ERROR: Not found in BANKSTAT"), Icon::Question});
    EXPECT_FALSE(state().isEnabled("cmdProcess"));
}

// In the other language the question comes from the message store, "?????" where it has none.
TEST_F(UnreconcileFixture, TheOtherLanguageAsksInTheMessageStoresWords) {
    threeStatements();
    home.host.PA_altlang = true;
    wizard->database().exec(
        "INSERT INTO messages (callcode, mesage, omesage) VALUES ('BS419S0201', 'Un-reconcile?', 'Alles "
        "aufheben?')");
    openAppending();
    screen->unreconcileAll();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    expectMessage(dialogs.questions[0].message,
                  {QStringLiteral("?????"), QStringLiteral("Alles aufheben?"), Icon::Question});
}

// "Text Help" opens the help message beside the screen; "User Guide" the page in the guide the
// person chose.
TEST_F(UnreconcileFixture, TheButtonsMenuOpensItsHelpMessageAndItsUserGuidePage) {
    threeStatements();
    openAppending();
    ShortMenu menu = screen->shortMenu(QStringLiteral("cmdUndoSTAT"));
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].prompt, "Text Help");
    EXPECT_EQ(menu[0].accessKey, QLatin1Char('T'));
    EXPECT_TRUE(menu[1].isSeparator());
    EXPECT_EQ(menu[2].prompt, "User Guide");
    EXPECT_EQ(menu[2].accessKey, QLatin1Char('U'));
    EXPECT_TRUE(menu[0].enabled && menu[2].enabled);
    EXPECT_TRUE(screen->shortMenu(QStringLiteral("cmdClearAll")).empty());

    menu[0].chosen();
    EXPECT_EQ(recordingNavigator(*wizard).opened, QStringList{"BS000S01"});
    EXPECT_EQ(screen->offdoing, "BS000S01");

    // No uglinks row yet: the page cannot be shown, and the message says which code.
    dialogs.clear();
    menu[2].chosen();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.last().text.contains("URL record not found in UGLINKS for UG421S0109"));
    EXPECT_TRUE(dialogs.links.empty());
}
