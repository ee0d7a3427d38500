#include <gtest/gtest.h>

#include <QPointer>
#include <algorithm>
#include <memory>

#include "core/host.h"
#include "data/bookkeeping.h"
#include "data/database.h"
#include "import/transactions/review_listing.h"
#include "models/import_wizard.h"
#include "models/opening_balance_editor.h"
#include "models/review_screen.h"
#include "models/split_view.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/staged_tables.h"
#include "support/temp_home.h"

namespace {

constexpr int initno = RunValues::initno;
constexpr int Checking = 7;

Money cents(qint64 c) { return Money::fromCents(c); }

struct ReviewFixture : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;
    std::unique_ptr<ReviewScreen> screen;
    int closes = 0;

    void SetUp() override {
        wizard = openWizard(home.host, dialogs);
        dialogs.clear();
    }
    Bookkeeping& books() { return wizard->bookkeeping(); }
    void addAccount(int laststatno) {
        Bank b;
        b.bankno = Checking;
        b.bank_desc = QStringLiteral("Checking");
        b.laststatno = laststatno;
        books().add(b);
    }
    void addStatement(int statno, qint64 openingCents, bool complete) {
        books().add(BankStat{0, Checking, statno, cents(openingCents), complete, QDate(), QString()});
    }
    qint64 addTrans(int statno, qint64 amountCents, const char* xtype) {
        Trans t;
        t.bankno = Checking;
        t.statno = statno;
        t.amount = cents(amountCents);
        t.xtype = QString::fromLatin1(xtype);
        return books().add(t);
    }
    StagedTransactions& store() { return wizard->workspace().staged; }
    std::vector<NewTran> staged() { return stagedTransactions(store()); }
    void stage(NewTran t) {
        wizard->run().bankno = Checking;  // the account the transactions step staged for
        t.transno = static_cast<int>(store().transactionCount()) + 1;
        store().add(t);
    }
    ReviewScreen& openScreen(bool addingMore = false) {
        screen = std::make_unique<ReviewScreen>(wizard->session(), wizard->screenServices(),
                                                wizard->navigator(), addingMore);
        QObject::connect(screen.get(), &ReviewScreen::closeRequested, [this] { ++closes; });
        screen->open();
        return *screen;
    }
    ScreenState& state() { return screen->state(); }
    const std::vector<XnsRow>& xns() { return screen->listing(); }
    QStringList listedTexts() {
        QStringList out;
        for (int i = 0; i < static_cast<int>(xns().size()); ++i) out << screen->rowText(i);
        return out;
    }
};

NewTran openingBalance(QDate date, qint64 amountCents, const char* delflag = "") {
    return NewTran{.paidto = "Opening Balance",
                   .AMOUNT = cents(amountCents),
                   .cheqdt = date,
                   .xType = "C",
                   .opngbalrec = true,
                   .delflag = delflag};
}

NewTran transaction(QDate date, qint64 amountCents, const char* xtype, const char* cleared = "",
                    const char* cheqno = "") {
    return NewTran{.paidto = "Shop",
                   .AMOUNT = cents(amountCents),
                   .cheqdt = date,
                   .cheqno = cheqno,
                   .cleared = cleared,
                   .xType = xtype};
}

QDate jan(int day) { return QDate(2005, 1, day); }

const Message Reminder{
    QStringLiteral("Reminder"),
    QStringLiteral("Doublecheck in the next screen...\n\nHave you selected the correct account?"),
    Icon::Question};

void expectMessage(const Message& actual, const Message& expected) {
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.text, expected.text);
    EXPECT_EQ(actual.icon, expected.icon);
}

}  // namespace

TEST_F(ReviewFixture, ListingShowsEverySectionWithItsBannersRowsAndBalances) {
    addAccount(1);
    addStatement(1, 0, false);
    // Staged out of order: the listing sorts by date.
    stage(NewTran{.paidto = "Duplicate",
                  .AMOUNT = cents(999),
                  .cheqdt = jan(14),
                  .cheqno = "102",
                  .cleared = "X",
                  .xType = "D",
                  .delflag = "D"});
    stage(NewTran{.paidto = "Grocer",
                  .AMOUNT = cents(4000),
                  .cheqdt = jan(10),
                  .cheqno = "101",
                  .spenton = "Food",
                  .cleared = "X",
                  .xType = "D"});
    stage(openingBalance(jan(1), 50000));
    stage(NewTran{
        .paidto = "Salary", .AMOUNT = cents(10000), .cheqdt = jan(11), .spenton = "Pay", .xType = "C"});
    stage(openingBalance(jan(2), 2500, "P"));
    stage(NewTran{.paidto = "Cafe", .AMOUNT = cents(125), .cheqdt = jan(13), .cleared = "*", .xType = "D"});
    NewTran ignoredOpening = openingBalance(jan(3), 700, "D");
    ignoredOpening.xType = "D";
    ignoredOpening.spenton = "Old";
    stage(ignoredOpening);
    stage(NewTran{.paidto = "Bank", .AMOUNT = cents(350), .cheqdt = jan(12), .cleared = "U", .xType = "D"});
    openScreen();

    const QStringList expected = {
        "---------------- BEGIN: OPENING BALANCE RECORDS --------------------------------",
        "01/01/2005             500.00   Credit   Opening Balance                                    ",
        "---------------- END: OPENING BALANCE RECORDS --------------------------------",
        "",
        "---------------- BEGIN: REDUNDANT OPENING BALANCES -OR-TO BE IGNORED -----------------------------",
        "02/01/2005              25.00   Credit   Opening Balance                ADDED TO FIRST OPENING "
        "BALANCE",
        "03/01/2005               7.00   Debit    Opening Balance                Old                 ",
        "---------------- END: REDUNDANT OPENING BALANCES -OR- TO BE IGNORED -----------------------------",
        "",
        "---------------- BEGIN: CLEARED TRANSACTIONS --------------------------------",
        "10/01/2005 101          40.00   Debit    Grocer                         Food                 "
        "CLEARED",
        "---------------- END: CLEARED TRANSACTIONS --------------------------------",
        "",
        "---------------- BEGIN: UN-CLEARED TRANSACTIONS --------------------------------",
        "11/01/2005             100.00   Credit   Salary                         Pay                  NOT "
        "cleared",
        "12/01/2005               3.50   Debit    Bank                                                "
        "UnKnown(?=Cleared)",
        "13/01/2005               1.25   Debit    Cafe                                                "
        "UnKnown(=Cleared?)",
        "---------------- END: UN-CLEARED TRANSACTIONS --------------------------------",
        "",
        "---------------- BEGIN: TRANSACTIONS TO BE IGNORED -----------------------------",
        "14/01/2005 102           9.99   Debit    Duplicate                                           "
        "***Will NOT be imported***",
        "---------------- END: TRANSACTIONS TO BE IGNORED -----------------------------",
    };
    EXPECT_EQ(listedTexts(), expected);
    EXPECT_EQ(screen->rowText(-1), "");
    EXPECT_EQ(screen->rowText(static_cast<int>(expected.size())), "");
    int widest = 0;
    for (const QString& text : expected) widest = std::max(widest, static_cast<int>(text.size()));
    EXPECT_EQ(screen->widestRowLength(), widest);

    // The staged row and the opening-balance sequence (the date shown is the staged row's).
    const std::vector<std::pair<int, int>> recnoAndSeq = {
        {initno, 0}, {3, 1},      {initno, 0}, {initno, 0}, {initno, 0}, {5, 2},      {7, 3}, {initno, 0},
        {initno, 0}, {initno, 0}, {2, 0},      {initno, 0}, {initno, 0}, {initno, 0}, {4, 0}, {8, 0},
        {6, 0},      {initno, 0}, {initno, 0}, {initno, 0}, {1, 0},      {initno, 0}};
    ASSERT_EQ(xns().size(), recnoAndSeq.size());
    for (size_t i = 0; i < xns().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(xns()[i].recno, recnoAndSeq[i].first);
        EXPECT_EQ(xns()[i].obSeq, recnoAndSeq[i].second);
    }

    EXPECT_EQ(state().text("lblcolHeader"),
              "ChequeDate CheqNo     Amount   Type     Paid to                        Spent on             "
              "Message");
    EXPECT_TRUE(state().isVisible("lblFormHead3"));
    EXPECT_EQ(state().text("lblFormHead3"), " 1 transactions will NOT be imported ");
    // The "P" record is in PLUS and in the projected balance; the "D" rows count nowhere; the
    // un-cleared rows count in the projected balance only.
    EXPECT_EQ(state().text("OpeningBal"), "500.00");
    EXPECT_TRUE(state().isVisible("PLUSopBal"));
    EXPECT_TRUE(state().isVisible("lblFormHead2"));
    EXPECT_EQ(state().text("PLUSopBal"), "25.00");
    EXPECT_EQ(state().text("Closingbal"), "580.25");
    EXPECT_EQ(state().text("OpenBalrecs"), "1");
    EXPECT_EQ(screen->props().totCleared, 1);
    EXPECT_TRUE(state().isEnabled("cmdProcess"));
    EXPECT_FALSE(state().isVisible("cmdClearAll"));
    EXPECT_FALSE(state().isVisible("cmdClrAllHelp"));
    EXPECT_EQ(wizard->run().bankno, Checking);
}

TEST_F(ReviewFixture, SameDayChequesSortAsTextAfterEarlierDays) {
    addAccount(1);
    stage(transaction(jan(20), 100, "D", "X", "9"));
    stage(transaction(jan(20), 200, "D", "X", "10"));
    stage(transaction(QDate(2004, 12, 31), 300, "D", "X", "500"));
    openScreen();
    std::vector<int> order;
    for (const XnsRow& r : xns())
        if (r.recno != initno) order.push_back(r.recno);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
}

TEST_F(ReviewFixture, OpeningBalanceRecordCountDecidesTheImportButton) {
    addAccount(1);
    struct Case {
        int openingRecords;
        bool importEnabled;
        QString firstBanner;
    };
    const Case cases[] = {
        {0, true, "---------------- NO OPENING BALANCE RECORDS FOUND --------------------------------"},
        {1, true, "---------------- BEGIN: OPENING BALANCE RECORDS --------------------------------"},
        {2, false, "---------------- BEGIN: OPENING BALANCE RECORDS --------------------------------"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openingRecords);
        store().clear();
        dialogs.clear();
        for (int i = 0; i < c.openingRecords; ++i) stage(openingBalance(jan(1 + i), 10000));
        stage(transaction(jan(9), 2500, "D"));
        openScreen();

        EXPECT_EQ(screen->rowText(0), c.firstBanner);
        int listedOpenings = 0;
        for (const XnsRow& r : xns()) listedOpenings += r.obSeq > 0 ? 1 : 0;
        EXPECT_EQ(listedOpenings, c.openingRecords);
        EXPECT_EQ(state().text("OpenBalrecs"), QString::number(c.openingRecords));
        EXPECT_EQ(state().text("OpeningBal"), Money::fromCents(10000 * c.openingRecords).toString());
        EXPECT_EQ(state().isEnabled("cmdProcess"), c.importEnabled);
        EXPECT_FALSE(state().isVisible("PLUSopBal"));
        EXPECT_FALSE(state().isVisible("lblFormHead2"));
        EXPECT_FALSE(state().isVisible("lblFormHead3"));
        // Nothing is cleared, so Clear All is offered.
        EXPECT_TRUE(state().isVisible("cmdClearAll"));
        EXPECT_TRUE(state().isVisible("cmdClrAllHelp"));
        if (c.importEnabled) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            expectMessage(dialogs.last(), Reminder);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
        }
    }
}

TEST_F(ReviewFixture, NormalModeOpensOnTheAccountWithoutAppendControls) {
    addAccount(4);
    stage(transaction(jan(9), 2500, "D"));
    openScreen();
    EXPECT_EQ(screen->caption(), "Import Transactions from a QIF file- BS419S02");
    EXPECT_EQ(state().text("BankDesc"), "Checking");
    EXPECT_EQ(state().value("statno1"), 4);
    EXPECT_TRUE(state().isEnabled("statno1"));
    EXPECT_EQ(state().text("lblBeginSno"), "1st Statement No");
    EXPECT_EQ(screen->props().ostatno, 4);
    EXPECT_GT(screen->props().oBankRecNo, 0);
    EXPECT_EQ(state().text("lblDataSource"), "Data Source: Default - Installation folder");
    for (const char* hidden : {"lblFormHead4", "lblClosBal1", "ClosBal1", "cmdUndoSTAT", "cmdUndoHelp",
                               "cmdapendHelp", "cmdShowErrs"})
        EXPECT_FALSE(state().isVisible(hidden)) << hidden;
}

TEST_F(ReviewFixture, NoStagedRowsListsNoneAndDisablesImportWithoutReminder) {
    addAccount(1);
    openScreen();
    ASSERT_EQ(xns().size(), 1u);
    EXPECT_EQ(screen->rowText(0), "None");
    EXPECT_EQ(screen->widestRowLength(), 4);
    EXPECT_EQ(xns()[0].recno, initno);
    EXPECT_EQ(xns()[0].obSeq, 0);
    EXPECT_FALSE(state().isEnabled("cmdProcess"));
    EXPECT_EQ(state().text("BankDesc"), "");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ReviewFixture, AppendModeAddsTheCarriedClosingBalance) {
    addAccount(3);
    addStatement(1, 0, true);
    addStatement(3, 10000, false);
    addTrans(3, 5000, "C");
    addTrans(3, 2000, "D");
    addTrans(RunValues::zstatno, 500, "C");
    addTrans(1, 100000, "C");  // an earlier statement: not carried
    books().markDeleted("trans", addTrans(3, 99900, "C"));
    stage(openingBalance(jan(1), 30000, "D"));
    stage(transaction(jan(9), 1000, "D"));
    openScreen(true);

    EXPECT_EQ(state().text("ClosBal1"), "135.00");
    EXPECT_EQ(state().text("OpeningBal"), "135.00");
    EXPECT_EQ(state().text("Closingbal"), "125.00");
    EXPECT_EQ(state().text("lblBeginSno"), "Statement No");
    EXPECT_EQ(state().value("statno1"), 3);
    EXPECT_FALSE(state().isEnabled("statno1"));
    for (const char* shown :
         {"lblFormHead4", "lblClosBal1", "ClosBal1", "cmdapendHelp", "cmdUndoSTAT", "cmdUndoHelp"})
        EXPECT_TRUE(state().isVisible(shown)) << shown;
    EXPECT_TRUE(state().isEnabled("cmdProcess"));
    EXPECT_TRUE(dialogs.messages.empty());  // no reminder when appending

    // A first statement number cannot be set while appending.
    screen->firstStatementChanged(9);
    EXPECT_EQ(state().value("statno1"), 3);
}

TEST_F(ReviewFixture, AppendModeWithoutTheLastStatementWarnsAndDisablesImport) {
    addAccount(4);
    addStatement(1, 0, false);
    stage(transaction(jan(9), 1000, "D"));
    openScreen(true);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    expectMessage(dialogs.last(), warning("ERROR: Not found in BANKSTAT"));
    EXPECT_FALSE(state().isEnabled("cmdProcess"));
    EXPECT_EQ(state().text("lblBeginSno"), "Statement No.");
    EXPECT_FALSE(state().isVisible("cmdapendHelp"));
    // The lowest statement is open: nothing to un-reconcile.
    EXPECT_FALSE(state().isVisible("cmdUndoSTAT"));
    EXPECT_EQ(state().text("ClosBal1"), "0.00");
}

TEST_F(ReviewFixture, MissingAccountIsReportedAndPostingStopsWithItsLoggedError) {
    stage(openingBalance(jan(1), 10000));
    stage(transaction(jan(9), 1000, "D", "X"));
    openScreen();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    expectMessage(dialogs.messages[0], warning("ERROR: Not found in BANKS"));
    // The one opening balance enables Import again, so the reminder follows.
    expectMessage(dialogs.messages[1], Reminder);
    EXPECT_EQ(state().text("BankDesc"), "ERROR: Not found in BANKS");
    EXPECT_EQ(state().value("statno1"), 0);
    EXPECT_EQ(screen->props().oBankRecNo, 0);

    screen->showErrors();
    expectMessage(dialogs.last(),
                  {QStringLiteral("Information"), QStringLiteral("There are no errors"), Icon::Question});

    dialogs.clear();
    dialogs.answers = {true};
    screen->process();
    expectMessage(dialogs.last(), warning("ERROR: Cannot update BANKS with new Statment Number\n\n"
                                          "Click Show Errors button for details"));
    EXPECT_TRUE(state().isVisible("cmdShowErrs"));
    EXPECT_FALSE(screen->isClosed());
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(screen->lastPosting().posted);
    EXPECT_TRUE(books().liveRows<Trans>().empty());

    screen->showErrors();
    ASSERT_EQ(dialogs.browsed.size(), 1u);
    EXPECT_EQ(dialogs.browsed[0].rowCount, 1);
    EXPECT_EQ(dialogs.browsed[0].cell(0, 0), "Process01");
}

TEST_F(ReviewFixture, ClearAllClearsEveryTransactionButTheOpeningBalances) {
    addAccount(1);
    stage(openingBalance(jan(1), 10000));
    stage(transaction(jan(2), 100, "D"));
    stage(transaction(jan(3), 200, "D", "U"));
    stage(transaction(jan(4), 300, "D", "*"));
    NewTran ignored = transaction(jan(5), 400, "D");
    ignored.delflag = "D";
    stage(ignored);
    openScreen();
    ASSERT_TRUE(state().isVisible("cmdClearAll"));

    dialogs.clear();
    screen->clearAll();  // answered No
    ASSERT_EQ(dialogs.questions.size(), 1u);
    expectMessage(dialogs.questions[0].message,
                  {QStringLiteral("Verification Required"),
                   QStringLiteral("Change the status of ALL transactions in this account to CLEARED\n\n"
                                  "Do you wish to continue?"),
                   Icon::Question});
    EXPECT_EQ(staged()[1].cleared, "");
    EXPECT_TRUE(state().isVisible("cmdClearAll"));

    dialogs.answers = {true};
    screen->clearAll();
    QStringList cleared;
    for (const NewTran& t : staged()) cleared << textOf(t.cleared);
    EXPECT_EQ(cleared, (QStringList{"", "X", "X", "X", "X"}));
    EXPECT_EQ(screen->props().totCleared, 3);
    EXPECT_FALSE(state().isVisible("cmdClearAll"));
    EXPECT_FALSE(state().isVisible("cmdClrAllHelp"));
    EXPECT_TRUE(
        listedTexts().contains("02/01/2005               1.00   Debit    Shop                                "
                               "                CLEARED"));
}

TEST_F(ReviewFixture, BackFromTheEditorTheListingIsRebuilt) {
    addAccount(1);
    stage(transaction(jan(2), 100, "D"));
    openScreen();
    int rebuilt = 0;
    QObject::connect(screen.get(), &ReviewScreen::listingChanged, [&] { ++rebuilt; });
    store().setDisposition(1, "", "D", false, false);

    screen->offdoing = "VIEWCATS";
    screen->activated();
    EXPECT_EQ(rebuilt, 0);
    EXPECT_FALSE(state().isVisible("lblFormHead3"));

    screen->offdoing = "VIEWQIF";
    screen->activated();
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(screen->offdoing, "");
    EXPECT_EQ(state().text("lblFormHead3"), " 1 transactions will NOT be imported ");
}

TEST_F(ReviewFixture, EditAndViewDetailsWarnUnlessATransactionLineIsSelected) {
    addAccount(1);
    stage(transaction(jan(2), 100, "D", "X"));
    openScreen();
    // Listing: NO OPENING..., blank, BEGIN CLEARED, the transaction, END CLEARED.
    ASSERT_EQ(xns().size(), 5u);
    struct Case {
        int row;
        const char* warning;
    };
    const Case cases[] = {{0, "Select a valid record and try again"},
                          {6, "Select a valid record and try again"},
                          {1, "Select a transaction line and try again"},
                          {2, "Select a transaction line and try again"},
                          {4, nullptr}};
    for (auto handler : {&ReviewScreen::edit, &ReviewScreen::viewDetails}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.row);
            dialogs.clear();
            (screen.get()->*handler)(c.row);
            if (!c.warning) {
                EXPECT_TRUE(dialogs.messages.empty());
                continue;
            }
            ASSERT_EQ(dialogs.messages.size(), 1u);
            expectMessage(dialogs.last(), warning(c.warning));
        }
    }
}

// Edit opens the editor on the chosen row with its record number, its opening-balance sequence
// number and the append flag; back on this screen the listing shows what it decided.
TEST_F(ReviewFixture, EditOpensTheEditorAndTheListingIsRebuiltOnReturn) {
    addAccount(1);
    addStatement(1, 0, false);
    for (const bool addingMore : {false, true}) {
        SCOPED_TRACE(addingMore);
        store().clear();
        stage(openingBalance(jan(1), 10000));
        stage(openingBalance(jan(2), 2500));
        stage(transaction(jan(3), 100, "D"));
        openScreen(addingMore);
        ASSERT_EQ(state().text("OpenBalrecs"), "2");
        ASSERT_FALSE(state().isEnabled("cmdProcess"));

        RecordingNavigator& navigator = recordingNavigator(*wizard);
        navigator.opened.clear();
        EditorProperties seen;
        navigator.onScreen<OpeningBalanceEditor>("BS419S04", [&](OpeningBalanceEditor& editor) {
            seen = editor.props();
            editor.optionChosen(OpeningBalanceEditor::Ignore);
            editor.apply();
        });
        const auto further =
            std::find_if(xns().begin(), xns().end(), [](const XnsRow& r) { return r.obSeq == 2; });
        ASSERT_NE(further, xns().end());
        const qint64 recno = further->recno;
        screen->edit(static_cast<int>(further - xns().begin()) + 1);

        EXPECT_EQ(navigator.opened, QStringList{"BS419S04"});
        EXPECT_EQ(seen.oTRrecno, recno);
        EXPECT_EQ(seen.OBRecSeq, 2);
        EXPECT_EQ(seen.addingMore, addingMore);
        EXPECT_EQ(store().transaction(recno)->delflag, "D");
        EXPECT_EQ(screen->offdoing, "VIEWQIF");
        EXPECT_EQ(state().text("OpenBalrecs"), "2");  // not before the screen has the focus back

        screen->activated();
        EXPECT_EQ(screen->offdoing, "");
        EXPECT_EQ(state().text("OpenBalrecs"), "1");
        EXPECT_TRUE(state().isEnabled("cmdProcess"));
    }
}

// The editor is modeless: it stays open beside the screen after Edit returns, the next Edit
// replaces it, and it closes when the screen posts or closes.
TEST_F(ReviewFixture, EditKeepsOneEditorThatClosesWhenTheScreenPostsOrCloses) {
    addAccount(1);
    addStatement(1, 0, false);
    RecordingNavigator& navigator = recordingNavigator(*wizard);
    std::vector<QPointer<OpeningBalanceEditor>> editors;
    navigator.onScreen<OpeningBalanceEditor>(
        "BS419S04", [&](OpeningBalanceEditor& editor) { editors.emplace_back(&editor); });
    const auto transactionRows = [&] {
        std::vector<int> rows;
        for (int i = 0; i < static_cast<int>(xns().size()); ++i)
            if (xns()[i].recno != RunValues::initno) rows.push_back(i + 1);
        return rows;
    };
    for (const bool posts : {false, true}) {
        SCOPED_TRACE(posts);
        store().clear();
        editors.clear();
        stage(transaction(jan(3), 100, "D"));
        stage(transaction(jan(4), 200, "D"));
        openScreen();
        const std::vector<int> rows = transactionRows();
        ASSERT_EQ(rows.size(), 2u);

        screen->edit(rows[0]);
        ASSERT_EQ(editors.size(), 1u);
        ASSERT_TRUE(editors[0]);
        EXPECT_FALSE(editors[0]->isModal());
        EXPECT_FALSE(editors[0]->isClosed());  // open beside the screen
        screen->edit(rows[1]);
        ASSERT_EQ(editors.size(), 2u);
        EXPECT_FALSE(editors[0]);  // one editor at a time: the first went
        ASSERT_TRUE(editors[1]);
        EXPECT_FALSE(editors[1]->isClosed());

        if (posts) {
            dialogs.answers = {true};
            screen->process();
            ASSERT_TRUE(screen->lastPosting().posted);
        } else {
            screen->close();
        }
        EXPECT_TRUE(!editors[1] || editors[1]->isClosed());
    }
}

// The split view is modeless: it stays open after View Details returns, the next View Details
// replaces it, and it closes with this screen.
TEST_F(ReviewFixture, ViewDetailsKeepsOneSplitViewThatClosesWithTheScreen) {
    addAccount(1);
    stage(transaction(jan(2), 100, "D", "X"));
    stage(transaction(jan(3), 200, "D", "X"));
    store().add(NewElt{.transno = 1, .catcd = "Food", .AMOUNT = cents(100)});
    store().add(NewElt{.transno = 2, .catcd = "Fuel", .AMOUNT = cents(200)});
    openScreen();
    dialogs.clear();
    int rebuilt = 0;
    QObject::connect(screen.get(), &ReviewScreen::listingChanged, [&] { ++rebuilt; });
    RecordingNavigator& navigator = recordingNavigator(*wizard);
    std::vector<QPointer<SplitView>> views;
    std::vector<int> closed;
    navigator.onScreen<SplitView>("BS419S03", [&](SplitView& view) {
        views.emplace_back(&view);
        closed.push_back(0);
        const size_t index = closed.size() - 1;
        QObject::connect(&view, &ScreenModel::closeRequested, [&closed, index] { ++closed[index]; });
    });
    // Listing: NO OPENING..., blank, BEGIN CLEARED, the two transactions, END CLEARED.
    screen->viewDetails(4);
    ASSERT_EQ(views.size(), 1u);
    ASSERT_TRUE(views[0]);
    EXPECT_EQ(views[0]->props().transno, 1);
    EXPECT_EQ(views[0]->state().text("totamount"), "1.00");
    EXPECT_FALSE(views[0]->isClosed());
    EXPECT_EQ(screen->offdoing, "VIEWCATS");
    screen->activated();
    EXPECT_EQ(screen->offdoing, "");
    EXPECT_EQ(rebuilt, 0);

    screen->viewDetails(5);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(closed[0], 1);
    EXPECT_FALSE(views[0]);  // the former model is gone
    EXPECT_EQ(views[1]->props().transno, 2);
    EXPECT_EQ(closed[1], 0);

    screen->close();
    EXPECT_EQ(closed[1], 1);
    EXPECT_EQ(navigator.opened, (QStringList{"BS419S03", "BS419S03"}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ReviewFixture, StatementOptionStartsFromAndIsKeptInTheHost) {
    addAccount(1);
    stage(transaction(jan(2), 100, "D"));
    home.host.pu419S02A = 2;
    openScreen();
    EXPECT_EQ(state().value("OPTSx"), 2);
    EXPECT_EQ(state().text("OPTSx"), "Ending last day of each calendar month");
    EXPECT_EQ(screen->props().OPTS,
              (QStringList{"Do not split into statements", "Ending last day of each calendar month"}));

    screen->optionChosen(1);
    EXPECT_EQ(home.host.pu419S02A, 1);
    EXPECT_EQ(state().value("OPTSx"), 1);
    screen->optionChosen(3);  // no such option
    EXPECT_EQ(home.host.pu419S02A, 1);

    home.host.pu419S02A = 7;
    openScreen();
    EXPECT_EQ(state().value("OPTSx"), 0);
}

TEST_F(ReviewFixture, FirstStatementNumberTakesFiveDigitsAtMost) {
    addAccount(1);
    stage(transaction(jan(2), 100, "D"));
    openScreen();
    screen->firstStatementChanged(99999);
    EXPECT_EQ(state().value("statno1"), 99999);
    screen->firstStatementChanged(100);
    screen->firstStatementChanged(100000);
    screen->firstStatementChanged(-1);
    EXPECT_EQ(state().value("statno1"), 100);
    EXPECT_EQ(state().text("statno1"), "100");
}

TEST_F(ReviewFixture, ImportPostsIntoTheChosenFirstStatementAndCloses) {
    addAccount(1);
    addStatement(1, 0, false);
    stage(openingBalance(jan(1), 50000));
    stage(transaction(jan(2), 4000, "D", "X", "101"));
    stage(transaction(jan(3), 10000, "C"));
    openScreen();
    screen->optionChosen(1);
    screen->firstStatementChanged(100);
    dialogs.clear();
    dialogs.answers = {true};
    screen->process();

    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].message.title, "Verification Required");
    expectMessage(dialogs.last(),
                  {QStringLiteral("Information Only"),
                   QStringLiteral("2 Transactions have been imported sucessfully"), Icon::Question});
    const std::vector<Trans> posted = books().liveRows<Trans>();
    ASSERT_EQ(posted.size(), 2u);
    for (const Trans& t : posted) EXPECT_EQ(t.statno, 100);
    EXPECT_EQ(books().bankByNo(Checking)->opbal, cents(50000));
    EXPECT_EQ(books().bankByNo(Checking)->laststatno, 100);

    EXPECT_TRUE(screen->lastPosting().posted);
    EXPECT_EQ(screen->lastPosting().transactionsPosted, 2);
    EXPECT_TRUE(wizard->run().alldone);
    EXPECT_TRUE(screen->isClosed());
    EXPECT_EQ(closes, 1);
    ASSERT_FALSE(dialogs.progressShown.empty());
    EXPECT_EQ(dialogs.progressShown.back().text, "Importing transactions");
    EXPECT_EQ(dialogs.progressShown.back().done, dialogs.progressShown.back().total);
}

TEST_F(ReviewFixture, CloseEndsTheScreenWithoutPosting) {
    addAccount(1);
    stage(transaction(jan(2), 100, "D"));
    openScreen();
    screen->close();
    EXPECT_TRUE(screen->isClosed());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(wizard->run().alldone);
    EXPECT_TRUE(books().liveRows<Trans>().empty());
}
