#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "import/reference/builtin_categories.h"
#include "import/transactions/transaction_parser.h"
#include "support/opened_run.h"
#include "support/recording_dialogs.h"
#include "support/staged_tables.h"
#include "support/temp_home.h"

namespace {

// The transfer test relies on these two numbers being the highest in use: the account the parser
// creates there gets 3.
constexpr int Checking = 1;  // the target account
constexpr int Savings = 2;
constexpr int TargetStatno = 3;
// These two categories stand outside the ordinary numbers 1 to 6 in start(). expectElts() uses
// BrokenXfr to choose which special code an element must carry.
constexpr int BrokenXfr = 90;
constexpr int Uncoded = 91;

// Staged category codes are compared at a fixed width, so "Food" has to be expected with 28 blanks
// after it. A text longer than 32 is returned uncut.
QString pad32(const QString& s) { return s.leftJustified(32); }

const QString CategoryStop =
    "Processing aborted. An unrecognised Category was found in the Transaction file\n\n"
    "Click the Show Errors button for more details";

// One staged element as a test expects it.
struct Elt {
    int transno;
    int eltno;
    int catno;
    QString catcd;  // empty: the code of the special category catno names
    int xferfrom;
    int tagnum;
    // Positive when the element runs in the direction of its transaction, negative when it runs
    // against it. A debit of 5000 made of 6000 and -1000 is listed with just those values.
    qint64 cents;
    QString spenton;
    bool transferec;
};

struct ParserFixture : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportRun> session;
    QifSource source = QifSource::Quicken;

    // A database with Food, Food:Dining, Home:Repair:Roof, Salary, the special categories, the
    // classes Class1 and Business, and the accounts Checking and Savings.
    void start(int source = 1) {
        this->source = static_cast<QifSource>(source);
        session = openRun(home.host, dialogs);
        Bookkeeping& bk = session->bookkeeping();
        const struct {
            int catno, dadno;
            const char* code;
        } categories[] = {
            {1, 0, "Food"},         {2, 1, "Dining"}, {3, 0, "Home"},      {4, 3, "Repair"},
            {5, 4, "Roof"},         {6, 0, "Salary"}, {89, 0, "TRANSFER"}, {BrokenXfr, 0, "BROKEN XFR"},
            {Uncoded, 0, "UNCODED"}};
        for (const auto& c : categories) {
            bk.add(CatCode{0, c.catno, c.code, c.code});
            bk.add(CatStru{0, c.dadno, c.catno});
        }
        bk.add(TagCode{0, 1, "Class1", "Class one"});
        bk.add(TagCode{0, 2, "Business", "Business"});
        for (const auto& [bankno, name] : {std::pair{Checking, "Checking"}, std::pair{Savings, "Savings"}}) {
            Bank b;
            b.bankno = bankno;
            b.bank_desc = name;
            bk.add(b);
        }
    }
    // Chooses the file and stages the reference data as the earlier steps leave it, plus a
    // path of the six levels A to F, the deepest a key holds.
    void choose(const QString& path) {
        takeQifFile(*session, path);
        writetransfer(*session);
        QifCat deepest;
        deepest.existing = true;
        deepest.catno = 77;
        deepest.catcd = "F";
        deepest.ucatcds = CategoryKey::fromPath({"A", "B", "C", "D", "E", "F"});
        ws().addCategory(deepest);
        dialogs.clear();
    }
    void chooseFixture(const char* name) { choose(QDir(FIXTURES_DIR).filePath(name)); }
    void chooseText(const QByteArray& content) {
        QFile f(home.path("inline.qif"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        f.close();
        choose(f.fileName());
    }
    bool fatal = false;  // the last parse stopped at once
    int parse(int headerRow = 1) {
        const LinesRead read = noninvestaccs(*session, headerRow,
                                             TransactionTarget{Checking, TargetStatno, DateMode::US, source});
        fatal = read.fatal;
        return read.lastRow;
    }

    ImportRun& w() { return *session; }
    StagingWorkspace& ws() { return session->workspace(); }
    std::vector<NewTran> trans() { return stagedTransactions(ws().staged); }
    std::vector<NewElt> elts() { return stagedElements(ws().staged); }
    std::vector<NewTag> tags() { return stagedTags(ws().staged); }

    void expectElts(const std::vector<Elt>& expected) {
        ASSERT_EQ(elts().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const Elt& x = expected[i];
            const NewElt e = elts()[i];
            SCOPED_TRACE(testing::Message() << "element " << x.transno << "/" << x.eltno);
            EXPECT_EQ(e.transno, x.transno);
            EXPECT_EQ(e.eltno, x.eltno);
            EXPECT_EQ(e.catno, x.catno);
            const QString code = !x.catcd.isEmpty()     ? x.catcd
                                 : x.catno == BrokenXfr ? w().props().xfercatcd
                                                        : w().props().UNCODcatcd;
            EXPECT_EQ(textOf(e.catcd), code);
            EXPECT_EQ(e.xferfrom, x.xferfrom);
            EXPECT_EQ(e.tagnum, x.tagnum);
            EXPECT_EQ(e.AMOUNT.cents(), x.cents);
            EXPECT_EQ(textOf(e.spenton), x.spenton);
            EXPECT_EQ(e.transferec, x.transferec);
        }
    }
    void expectNoLogsOrMessages() {
        EXPECT_TRUE(ws().wkerrlog.isEmpty());
        EXPECT_TRUE(ws().msglog.isEmpty());
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_FALSE(fatal);
    }
};

}  // namespace

TEST_F(ParserFixture, UnsplitTransactionsFillEveryField) {
    start();
    chooseFixture("parse_simple.qif");
    ASSERT_EQ(w().props().UNCODcatno, Uncoded);
    EXPECT_EQ(parse(), 27);  // the last line of the file
    expectNoLogsOrMessages();

    ASSERT_EQ(trans().size(), 5u);
    const NewTran t = trans()[0];
    EXPECT_EQ(t.transno, 1);
    EXPECT_EQ(t.cdate, "01/31/2005");
    EXPECT_EQ(t.paidto, "Supermarket Limited");
    EXPECT_EQ(t.desc2, "");
    EXPECT_EQ(t.AMOUNT.cents(), 123456);
    EXPECT_EQ(t.xType, "D");
    EXPECT_EQ(t.cheqdt, QDate(2005, 1, 31));
    EXPECT_EQ(t.effdt, QDate(2005, 1, 31));
    EXPECT_EQ(t.cheqno, "CHQ1234");
    EXPECT_EQ(t.spenton, "Weekly shop");
    EXPECT_EQ(t.expnotes, "");
    EXPECT_EQ(t.xferfrom, 0);
    EXPECT_EQ(t.cleared, "X");
    EXPECT_FALSE(t.doit);
    EXPECT_EQ(t.beginrec, 2);
    EXPECT_FALSE(t.transferec);
    EXPECT_FALSE(t.opngbalrec);
    EXPECT_FALSE(t.wasanOBrec);
    EXPECT_FALSE(t.plusminus);
    EXPECT_EQ(t.delflag, "");

    const NewElt e = elts()[0];
    EXPECT_EQ(e.cheqno, "CHQ1234");
    EXPECT_EQ(e.classcd, "");
    EXPECT_EQ(e.paidto, "Supermarket Limited");
    EXPECT_EQ(e.expnotes, "");
    EXPECT_FALSE(e.opngbalrec);

    // Cleared marks, the short date padded, a memo that never carries over, and the elements
    // of no category, of only a class and of an empty L line all UNCODED.
    const struct {
        const char* cdate;
        const char* xType;
        const char* cleared;
        int beginrec;
    } rest[] = {{"02/03/05", "C", "U", 10},
                {"02/04/2005", "C", "*", 15},
                {"02/05/2005", "D", "", 20},
                {"02/06/2005", "D", "", 24}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 2);
        const NewTran r = trans()[i + 1];
        EXPECT_EQ(r.transno, i + 2);
        EXPECT_EQ(r.cdate, rest[i].cdate);
        EXPECT_EQ(r.xType, rest[i].xType);
        EXPECT_EQ(r.cleared, rest[i].cleared);
        EXPECT_EQ(r.beginrec, rest[i].beginrec);
        EXPECT_EQ(r.spenton, "Undefined");
    }
    EXPECT_EQ(trans()[1].cheqdt, QDate(2005, 2, 3));
    expectElts({{1, 1, 2, pad32("Dining"), 0, 1, 123456, "Weekly shop", false},
                {2, 1, Uncoded, "", 0, 0, 2500, "Undefined", false},
                {3, 1, 1, pad32("Food"), 0, 0, 500, "Undefined", false},
                {4, 1, Uncoded, "", 0, 2, 750, "Undefined", false},
                {5, 1, Uncoded, "", 0, 0, 100, "Undefined", false}});
    ASSERT_EQ(tags().size(), 2u);
    EXPECT_EQ(tags()[0].transno, 1);
    EXPECT_EQ(tags()[0].eltno, 1);
    EXPECT_EQ(tags()[0].tagnum, 1);
    EXPECT_EQ(tags()[1].transno, 4);
    EXPECT_EQ(tags()[1].tagnum, 2);
}

TEST_F(ParserFixture, SplitAmountsRunInTheDebitsDirectionAndEachSplitNamesItsOwnTransfer) {
    start();
    chooseFixture("parse_splits.qif");
    parse();
    expectNoLogsOrMessages();

    ASSERT_EQ(trans().size(), 2u);
    // The debit: a split written positive runs against it and marks the transaction. Its row is
    // written at the first S line, under the L line's transfer.
    EXPECT_EQ(trans()[0].AMOUNT.cents(), 5000);
    EXPECT_EQ(trans()[0].xType, "D");
    // In a debit the sign of each split is turned round, so one written as positive becomes
    // negative. The elements below are 6000 and -1000, which add up to the 5000 of the
    // transaction.
    EXPECT_TRUE(trans()[0].plusminus);
    EXPECT_TRUE(trans()[0].transferec);
    EXPECT_EQ(trans()[0].xferfrom, Savings);
    // The transaction takes its text from the transfer on the L line. Its first element shares the
    // transfer account but is coded by its own split, and its text stays "Undefined".
    EXPECT_EQ(trans()[0].spenton, "Transfer: SAVINGS");
    EXPECT_EQ(trans()[0].beginrec, 2);
    // The credit keeps its split amounts as written, without the mark.
    EXPECT_EQ(trans()[1].xType, "C");
    EXPECT_FALSE(trans()[1].plusminus);
    // This transaction's transfer stands on its second split. The row is written at the first S
    // line, so a later split does not turn it into a transfer.
    EXPECT_FALSE(trans()[1].transferec);
    EXPECT_EQ(trans()[1].xferfrom, 0);
    EXPECT_EQ(trans()[1].beginrec, 12);

    // The L line's transfer holds for the first split only; a later transfer split does not
    // reach the split after it; a class ends with its split.
    expectElts({{1, 1, 5, pad32("Roof"), Savings, 1, 6000, "Undefined", true},
                {1, 2, 1, pad32("Food"), 0, 0, -1000, "Groceries", false},
                {2, 1, 6, pad32("Salary"), 0, 0, 6000, "Undefined", false},
                {2, 2, BrokenXfr, "", Savings, 0, -1000, "Transfer: SAVINGS", true},
                {2, 3, 1, pad32("Food"), 0, 0, 0, "Undefined", false}});
    ASSERT_EQ(tags().size(), 1u);
    EXPECT_EQ(tags()[0].transno, 1);
    EXPECT_EQ(tags()[0].eltno, 1);
    EXPECT_EQ(tags()[0].tagnum, 1);
}

// Here the date, amount, payee and cheque number follow the S lines, so values already staged have
// to be completed when the transaction ends.
TEST_F(ParserFixture, FieldsWrittenAfterTheSplitsBelongToTheirTransaction) {
    start();
    chooseFixture("parse_splits_first.qif");
    parse();
    expectNoLogsOrMessages();

    const struct {
        qint64 cents;
        const char* xType;
        const char* paidto;
        QDate cheqdt;
        const char* cdate;
        const char* cheqno;
        const char* cleared;
        bool plusminus;
        int beginrec;
    } rows[] = {{5000, "D", "Hardware", QDate(2005, 3, 1), "03/01/2005", "1001", "X", true, 2},
                {5000, "C", "Refund", QDate(2005, 3, 2), "03/02/2005", "", "", false, 14}};
    // The size is asserted before the loop so that a missing row fails cleanly instead of being
    // indexed out of range.
    ASSERT_EQ(trans().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        const NewTran t = trans()[i];
        EXPECT_EQ(t.transno, i + 1);
        EXPECT_EQ(t.AMOUNT.cents(), rows[i].cents);
        EXPECT_EQ(t.xType, rows[i].xType);
        EXPECT_EQ(t.paidto, rows[i].paidto);
        EXPECT_EQ(t.cheqdt, rows[i].cheqdt);
        EXPECT_EQ(t.effdt, rows[i].cheqdt);
        EXPECT_EQ(t.cdate, rows[i].cdate);
        EXPECT_EQ(t.cheqno, rows[i].cheqno);
        EXPECT_EQ(t.cleared, rows[i].cleared);
        EXPECT_EQ(t.plusminus, rows[i].plusminus);
        EXPECT_EQ(t.beginrec, rows[i].beginrec);
        EXPECT_EQ(t.spenton, "Undefined");  // no memo before the first split
        EXPECT_FALSE(t.transferec);
        // The second transaction does hold a transfer to Savings, but on a later split, so it is
        // expected on element 2/2 and not here.
        EXPECT_EQ(t.xferfrom, 0);
    }
    // The debit's splits run in its direction though its T line came after them; an M line
    // stays the memo of the split it follows.
    expectElts({{1, 1, 5, pad32("Roof"), 0, 1, 6000, "Roof tiles", false},
                {1, 2, 1, pad32("Food"), 0, 0, -1000, "Groceries", false},
                {2, 1, 6, pad32("Salary"), 0, 0, 6000, "Undefined", false},
                {2, 2, BrokenXfr, "", Savings, 0, -1000, "Transfer: SAVINGS", true}});
    // Payee and cheque number are repeated on each element, so lines read after the splits must
    // reach elements staged earlier. Transaction numbers start at 1 here, which makes transno - 1
    // the index into rows.
    for (const NewElt& e : elts()) {
        SCOPED_TRACE(testing::Message() << "element " << e.transno << "/" << e.eltno);
        EXPECT_EQ(e.paidto, rows[e.transno - 1].paidto);
        EXPECT_EQ(e.cheqno, rows[e.transno - 1].cheqno);
        EXPECT_FALSE(e.opngbalrec);
    }
    ASSERT_EQ(tags().size(), 1u);
    EXPECT_EQ(tags()[0].transno, 1);
    EXPECT_EQ(tags()[0].eltno, 1);
}

TEST_F(ParserFixture, AmountsAreReadWholeOrLoggedWithTheirLine) {
    const QString invalid = "Invalid amount on line %1 of the QIF file";
    const struct {
        QByteArray lines;  // between the D line and the P line
        const char* xType;
        qint64 cents;     // of the transaction
        qint64 eltCents;  // of its first element
        int errorLine;    // 0: none
    } cases[] = {
        {"T-$41.94", "D", 4194, 4194, 0},
        {"T$-41.94", "D", 4194, 4194, 0},
        {"T41.94\xE2\x82\xAC", "C", 4194, 4194, 0},  // the euro sign in UTF-8
        {"T41.94\x80", "C", 4194, 4194, 0},          // and in Windows-1252
        {"T\xC2\xA3"
         "1,234.50",
         "C", 123450, 123450, 0},
        {"T\xA3"
         "1,234.50",
         "C", 123450, 123450, 0},
        {"T- \xA5"
         "5000",
         "D", 500000, 500000, 0},
        {"T", "C", 0, 0, 0},
        {"U-$41.94", "D", 4194, 4194, 0},           // newer exporters' copy of the amount
        {"T-10.00\nU-100.00", "D", 1000, 1000, 0},  // beside a T line, T is the amount
        {"U-100.00\nT-10.00", "D", 1000, 1000, 0},
        {"T-10.00\nU12.3x4", "D", 1000, 1000, 0},
        {"T-5.00\nSFood\n$-$5.00", "D", 500, 500, 0},
        {"T12.3x4", "C", 0, 0, 3},
        {"T12,50", "C", 0, 0, 3},  // a decimal comma
        {"T-5.00\nSFood\n$-5.00 EUR", "D", 500, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.toStdString());
        session.reset();
        QFile::remove(home.path(Database::FileName));
        start();
        chooseText("!Type:Bank\nD01/31/2005\n" + c.lines + "\nPShop\n^\n");
        parse();
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_FALSE(fatal);
        ASSERT_EQ(trans().size(), 1u);  // the parse goes on; the error row blocks the import
        EXPECT_EQ(trans()[0].xType, c.xType);
        EXPECT_EQ(trans()[0].AMOUNT.cents(), c.cents);
        ASSERT_EQ(elts().size(), 1u);
        EXPECT_EQ(elts()[0].AMOUNT.cents(), c.eltCents);
        if (c.errorLine == 0) {
            EXPECT_TRUE(ws().wkerrlog.isEmpty());
            continue;
        }
        ASSERT_EQ(ws().wkerrlog.size(), 1);
        EXPECT_EQ(ws().wkerrlog[0].code, "TransAMT1");
        EXPECT_EQ(ws().wkerrlog[0].date, "01/31/2005");
        EXPECT_EQ(ws().wkerrlog[0].detail, QString::fromLatin1(c.lines.split('\n').last()));
        EXPECT_EQ(ws().wkerrlog[0].detail2, invalid.arg(c.errorLine));
    }
}

TEST_F(ParserFixture, TransfersFindTheirAccountOrCreateItOnce) {
    start();
    chooseFixture("parse_transfers.qif");
    parse();
    // Only the error log is expected to be empty; one line of this file does leave a row in the
    // message log, checked below.
    EXPECT_TRUE(ws().wkerrlog.isEmpty());
    EXPECT_TRUE(dialogs.messages.empty());  // one opening balance is no problem

    ASSERT_EQ(trans().size(), 4u);
    // The opening balance names its own account: no transfer account, no transfer flag.
    EXPECT_TRUE(trans()[0].opngbalrec);
    EXPECT_FALSE(trans()[0].transferec);
    EXPECT_EQ(trans()[0].xferfrom, 0);
    EXPECT_EQ(trans()[0].spenton, "Transfer: CHECKING");
    EXPECT_TRUE(elts()[0].opngbalrec);
    // A transfer that also names a class keeps its transfer coding and takes the class.
    expectElts({{1, 1, BrokenXfr, "", 0, 0, 10000, "Transfer: CHECKING", false},
                {2, 1, BrokenXfr, "", 3, 0, 2000, "Transfer: NEW ACCOUNT", true},
                {3, 1, BrokenXfr, "", 3, 2, 3000, "Transfer: NEW ACCOUNT", true},
                {4, 1, BrokenXfr, "", Savings, 0, 500, "Transfer: SAVINGS", true}});
    // Transactions 2 and 3 both name the new account. Both must point to number 3, so the second
    // finds what the first created.
    EXPECT_EQ(trans()[2].xferfrom, 3);
    EXPECT_TRUE(trans()[2].transferec);
    ASSERT_EQ(tags().size(), 1u);
    EXPECT_EQ(tags()[0].transno, 3);
    EXPECT_EQ(tags()[0].tagnum, 2);
    // Only transaction 3 is logged, because of the class after its bracket. The detail quotes the
    // line in its own letter case, while the account is stored in capitals.
    ASSERT_EQ(ws().msglog.size(), 1u);
    EXPECT_EQ(ws().msglog[0].code, "TRANSFER-2");
    EXPECT_EQ(ws().msglog[0].date, "01/06/2005");
    EXPECT_EQ(ws().msglog[0].detail,
              "[new account]/Business ::: Please report this record type to " + home.host.supportSite);

    // The new account and its statement 1 are in the database already, for any reader.
    EXPECT_EQ(w().props().counters.lastbankno, 3);
    // The database is opened a second time on purpose: asking the wizard's own bookkeeping could
    // not show that the rows are visible outside its connection.
    auto other = Database::open(home.path());
    Bookkeeping bk(*other);
    // Checking, Savings and one new account; creating it again for transaction 3 would make four.
    EXPECT_EQ(bk.liveRows<Bank>().size(), 3u);
    const std::optional<Bank> b = bk.bankByNo(3);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->bank_desc, "NEW ACCOUNT");
    EXPECT_EQ(b->descript, "Found in a Transfer");
    EXPECT_TRUE(b->zrostatbal.isZero());
    EXPECT_EQ(b->statdays, 30);
    EXPECT_EQ(b->payday, 1);
    EXPECT_EQ(b->days2clear, 3);
    EXPECT_EQ(b->laststatno, 1);
    EXPECT_TRUE(b->active);
    EXPECT_EQ(b->address1, "To be defined after Import");
    EXPECT_EQ(b->moneycode, "GBP");
    EXPECT_EQ(b->usercd, 1);
    // start() adds no statements, so this single row came with the new account, and its number 1
    // agrees with laststatno above.
    ASSERT_EQ(bk.liveRows<BankStat>().size(), 1u);
    const BankStat s = bk.liveRows<BankStat>()[0];
    EXPECT_EQ(s.bankno, 3);
    EXPECT_EQ(s.statno, 1);
    EXPECT_TRUE(s.openingbal.isZero());
    EXPECT_FALSE(s.complete);
}

TEST_F(ParserFixture, AnOuterRollbackRemovesTheCreatedAccounts) {
    start();
    chooseFixture("parse_transfers.qif");
    {
        // Never committed, so leaving the block undoes what parse() wrote to the database. The
        // account is visible inside the block and gone after it, which shows that parse() does not
        // commit past an outer transaction.
        Transaction dryRun(w().database());
        parse();
        EXPECT_TRUE(w().bookkeeping().bankByName("NEW ACCOUNT"));
    }
    EXPECT_FALSE(w().bookkeeping().bankByName("NEW ACCOUNT"));
    EXPECT_TRUE(w().bookkeeping().liveRows<BankStat>().empty());
    EXPECT_EQ(trans().size(), 4u);  // the staging is not the database's
}

TEST_F(ParserFixture, MsMoneyClassBeforeTheAccountIsATransferWithAClass) {
    // Source 2 matters: with the default source, text before the bracket is logged as TRANSFER-3,
    // as the test of odd category lines shows.
    start(2);
    chooseFixture("parse_msmoney.qif");
    parse();
    expectNoLogsOrMessages();  // no TRANSFER-3 for the Microsoft Money form
    expectElts({{1, 1, BrokenXfr, "", 0, 0, 1000, "Transfer: CHECKING", false},
                {2, 1, BrokenXfr, "", Savings, 2, 100, "Transfer: SAVINGS", true}});
}

// The code tells where the extra text stands: after the bracket for TRANSFER-2, before it for
// TRANSFER-3, on both sides for TRANSFER-4. In the last case the two pieces are joined, so Fo and
// od are looked up as Food.
TEST_F(ParserFixture, OddCategoryLinesAreLoggedAndTheParseGoesOn) {
    start();
    chooseFixture("parse_messages.qif");
    parse();
    EXPECT_TRUE(ws().wkerrlog.isEmpty());
    EXPECT_TRUE(dialogs.messages.empty());

    const QString report = " ::: Please report this record type to " + home.host.supportSite;
    const struct {
        const char* code;
        const char* date;
        QString detail;
    } rows[] = {{"TRANSFER-2", "04/01/2005", "[Savings]Food" + report},
                {"TRANSFER-3", "04/02/2005", "Food[Savings]" + report},
                {"TRANSFER-4", "04/03/2005", "Fo[Savings]od" + report},
                {"EMPTYCAT", "04/04/2005", "EMPTY CATEGORY ::: Will be allocated to the UNCODED account"}};
    // The rows must come in file order, one for each transaction, because the loop compares them
    // by index.
    ASSERT_EQ(ws().msglog.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].code);
        EXPECT_EQ(ws().msglog[i].code, rows[i].code);
        EXPECT_EQ(ws().msglog[i].date, rows[i].date);
        EXPECT_EQ(ws().msglog[i].detail, rows[i].detail);
        EXPECT_EQ(ws().msglog[i].detail2, "");
    }
    // The text beside the brackets is the category; the transfer stays.
    expectElts({{1, 1, 1, pad32("Food"), Savings, 0, 100, "Transfer: SAVINGS", true},
                {2, 1, 1, pad32("Food"), Savings, 0, 200, "Transfer: SAVINGS", true},
                {3, 1, 1, pad32("Food"), Savings, 0, 300, "Transfer: SAVINGS", true},
                {4, 1, Uncoded, "", 0, 0, 400, "Undefined", false}});
}

// Splits that miss their transaction's amount are staged as written and logged, in either
// direction; splits that add up, their T line before or after them, log nothing.
TEST_F(ParserFixture, SplitsThatDoNotAddUpAreLogged) {
    start();
    chooseFixture("splits_unbalanced.qif");
    parse();
    EXPECT_TRUE(ws().wkerrlog.isEmpty());
    const struct {
        const char* date;
        const char* detail;
        const char* detail2;
    } rows[] = {
        {"04/02/2005", "Splits add up to 90.00, the transaction amount is 100.00", "Payee: Short by ten"},
        {"04/03/2005", "Splits add up to 55.00, the transaction amount is 50.00", "Payee: Credit over"}};
    ASSERT_EQ(ws().msglog.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(rows[i].date);
        EXPECT_EQ(ws().msglog[i].code, "SPLITSUM");
        EXPECT_EQ(ws().msglog[i].date, rows[i].date);
        EXPECT_EQ(ws().msglog[i].detail, rows[i].detail);
        EXPECT_EQ(ws().msglog[i].detail2, rows[i].detail2);
    }
    ASSERT_EQ(elts().size(), 8u);
    EXPECT_EQ(elts()[3].AMOUNT.cents(), 3000);
}

TEST_F(ParserFixture, TransactionsCutOffByTheirSectionEndAreCompleted) {
    start();
    chooseFixture("parse_cutoff.qif");
    EXPECT_EQ(parse(1), 8);  // the caller meets the next header
    EXPECT_EQ(parse(9), 13);
    expectNoLogsOrMessages();

    // Both calls add to the same staging, and the second section goes on with transaction number
    // 2.
    ASSERT_EQ(trans().size(), 2u);
    EXPECT_EQ(trans()[0].paidto, "Cut by header");
    EXPECT_EQ(trans()[0].AMOUNT.cents(), 1500);
    EXPECT_FALSE(trans()[0].plusminus);
    EXPECT_EQ(trans()[1].paidto, "Cut by end");
    EXPECT_EQ(trans()[1].beginrec, 10);
    expectElts({{1, 1, 1, pad32("Food"), 0, 0, 1000, "Undefined", false},
                {1, 2, 6, pad32("Salary"), 0, 0, 500, "Undefined", false},
                {2, 1, 1, pad32("Food"), 0, 0, 700, "Undefined", false}});
}

// A record without a field, and what follows the last "^" without one (the end-of-file mark of
// DOS-era exporters, an address line), are no transaction: none is staged as an undated 0.00.
TEST_F(ParserFixture, RecordsAndTailsWithoutFieldsAreNoTransaction) {
    const struct {
        const char* tail;  // after a first record, paid to Shop
        QStringList payees;
    } cases[] = {{"\x1A", {"Shop"}},  // the fixture
                 {"\x1A\r\n", {"Shop"}},
                 {"A10 High Street\n", {"Shop"}},
                 {"^\n\n^\n", {"Shop"}},
                 {"A10 High Street\n^\nD01/14/2024\nT-2.00\nPNext\n^\n", {"Shop", "Next"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QByteArray(c.tail).toHex().constData());
        session.reset();
        QFile::remove(home.path(Database::FileName));
        start();
        if (QByteArray(c.tail) == "\x1A")
            chooseFixture("dos_end_of_file.qif");
        else
            chooseText(QByteArray("!Type:Bank\nD01/13/2024\nT-1.00\nPShop\n^\n") + c.tail);
        parse();
        expectNoLogsOrMessages();
        QStringList payees;
        for (const NewTran& t : trans()) payees << textOf(t.paidto);
        EXPECT_EQ(payees, c.payees);
        EXPECT_EQ(trans().back().transno, c.payees.size());
        EXPECT_EQ(elts().size(), static_cast<std::size_t>(c.payees.size()));
    }
}

TEST_F(ParserFixture, DatesThatDoNotConvertAreErrorsAndNeverTakeThePreviousDate) {
    start();
    chooseFixture("parse_dates.qif");
    parse();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(fatal);

    ASSERT_EQ(trans().size(), 3u);  // the parse goes on; the error log blocks the import
    EXPECT_EQ(trans()[0].cheqdt, QDate(2005, 1, 31));
    for (int i : {1, 2}) {
        EXPECT_FALSE(trans()[i].cheqdt.isValid()) << i;
        EXPECT_FALSE(trans()[i].effdt.isValid()) << i;
        EXPECT_EQ(trans()[i].cdate, "") << i;
    }
    ASSERT_EQ(ws().wkerrlog.size(), 2);
    const char* values[] = {"02/30/2005", "last week"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ws().wkerrlog[i].code, "TransDATE1");
        EXPECT_EQ(ws().wkerrlog[i].date, values[i]);
        EXPECT_EQ(ws().wkerrlog[i].detail, values[i]);
        EXPECT_EQ(ws().wkerrlog[i].detail2,
                  "This date does not fit the chosen date format or does not exist");
    }
}

TEST_F(ParserFixture, ErrorsStopTheParseAtTheirLine) {
    const QString long33(33, QLatin1Char('x'));
    const QString long41(41, QLatin1Char('n'));
    const QString bigAccount =
        QStringList{"IMPORT PROBLEM FOUND (can be easily fixed)",
                    "",
                    "Account name in QIF file: " + long41.toUpper(),
                    "The name of this account is more than 40 characters long",
                    "",
                    "Exit this program, and open Quicken or MS Money",
                    "Edit the account name shown above and make it 40 characters long, or less",
                    "Export a new QIF file and try the import again",
                    "",
                    "More info: Tallivar allows a maximum of 40 characters for Bank Account description"}
            .join('\n');
    const struct {
        QString line;
        const char* code;  // empty: no log row
        QString detail;
        QString detail2;
        QString message;  // empty: none
        bool fatal;
    } cases[] = {
        {"LFood/Unknown", "TransCLS1", "LFood/Unknown", "Unknown ==> CLASS Not found in QIFCLASSES",
         "Error detected. An unknown CLASS was found in the Transaction file\n\n"
         "Click the Show Errors button for more details",
         false},
        {"LFood:Snacks", "TransCAT2", "Food:Snacks<>Food:Snacks", "Category not found in QIFCATS",
         CategoryStop, false},
        {"LA:B:C", "TransCAT3", "C", "This Transaction Category not found in QIFCATS", CategoryStop, false},
        // Seven levels do not fit the key; they must not find the six-level path A:B:C:D:E:F.
        {"LA:B:C:D:E:F:G", "TransCAT3", "G", "This Transaction Category not found in QIFCATS", CategoryStop,
         false},
        {"LFood:" + long33, "CATX32", long33, "This code has 33 characters<> Max of 32 characters expected",
         "", true},
        {"L[" + long41 + "]", "BANKNOT40", long41.toUpper(),
         "This Bank name is 41 characters long<> Max of 40 characters allowed", bigAccount, true},
        {"LFood/" + long33, "", "", "",
         "Cannot process this file. Do not attempt to Import\n\nClass: " + long33 +
             " - No of characters= 33\n\nTallivar expects Class fields to be maximum 32 characters\n"
             "Please report this problem to " +
             home.host.supportSite,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        session.reset();
        QFile::remove(home.path(Database::FileName));
        start();
        chooseText("!Type:Bank\nD01/31/2005\nT-1.00\nPShop\n" + c.line.toUtf8() + "\n^\n");
        EXPECT_EQ(parse(), 5);
        EXPECT_EQ(fatal, c.fatal);
        EXPECT_TRUE(trans().empty());
        if (QString(c.code).isEmpty()) {
            EXPECT_TRUE(ws().wkerrlog.isEmpty());
        } else {
            ASSERT_EQ(ws().wkerrlog.size(), 1);
            EXPECT_EQ(ws().wkerrlog[0].code, c.code);
            EXPECT_EQ(ws().wkerrlog[0].date, "01/31/2005");
            EXPECT_EQ(ws().wkerrlog[0].detail, c.detail);
            EXPECT_EQ(ws().wkerrlog[0].detail2, c.detail2);
        }
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.empty());
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.last().title, "Warning");
            EXPECT_EQ(dialogs.last().icon, Icon::Question);
            EXPECT_EQ(dialogs.last().text, c.message);
        }
    }
}

TEST_F(ParserFixture, TwoOpeningBalancesAreReportedForTheReview) {
    start();
    chooseText(
        "!Type:Bank\nD01/01/2005\nT1.00\nPOpening Balance\nL[Checking]\n^\n"
        "D01/02/2005\nT2.00\nPopening balance 2\n^\n");
    parse();
    ASSERT_EQ(trans().size(), 2u);
    EXPECT_TRUE(trans()[1].opngbalrec);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Warning");
    EXPECT_EQ(dialogs.last().icon, Icon::Question);
    EXPECT_EQ(dialogs.last().text,
              "Possible ERROR.\n\n         2 Opening Balance records found in this file\n\n"
              "You can resolve this problem in the next screen\n"
              "Select an extra Opening Balance record and click the Edit button\n"
              "Options to deal with the Extra records will be offered");
}

TEST_F(ParserFixture, HeaderOnTheLastLineStagesNothing) {
    start();
    chooseText("!Type:Cat\nNFood\n^\n!Type:Bank\n");
    EXPECT_EQ(parse(4), 4);
    EXPECT_TRUE(trans().empty());
    EXPECT_TRUE(elts().empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Warning");
    EXPECT_EQ(dialogs.last().icon, Icon::Question);
    EXPECT_EQ(dialogs.last().text, "Error NONINV01: EOF encountered");
}

TEST_F(ParserFixture, NumbersFollowTheHighestEverUsedAcrossSections) {
    start();
    Bookkeeping& bk = w().bookkeeping();
    Trans t;
    t.transno = 3;
    bk.add(t);
    t.transno = 500;
    // The row is added live and then marked deleted, using what add() returns to identify it. Its
    // number 500 must still count as used.
    bk.markDeleted("trans", bk.add(t));
    chooseText("!Type:Bank\nD01/01/2005\nT1.00\n^\n!Type:Bank\nD01/02/2005\nT2.00\n^\n");
    parse(1);
    parse(5);
    ASSERT_EQ(trans().size(), 2u);
    // The live transaction has number 3 and the deleted one 500, so numbering starts at 501. The
    // next section takes 502 although 501 is so far only staged, not in the database.
    EXPECT_EQ(trans()[0].transno, 501);
    EXPECT_EQ(trans()[1].transno, 502);
    EXPECT_EQ(elts()[1].transno, 502);
}

// A category line met again codes its transaction as its first reading did, in whatever
// transaction it stands; a line that logs, logs each time.
TEST_F(ParserFixture, CategoryLinesReadAgainCodeAsTheirFirstReading) {
    start();
    chooseText(
        "!Type:Bank\n"
        "D01/01/2005\nT-1.00\nPShop\nL[Savings]\n^\n"
        "D01/01/2005\nT2.00\nPOpening Balance\nL[Savings]\n^\n"
        "D01/02/2005\nT-3.00\nPShop\nL[Savings]\n^\n"
        "D01/02/2005\nT-4.00\nPCafe\nLFood:Dining/Business\n^\n"
        "D01/03/2005\nT-5.00\nPCafe\nLFood:Dining/Business\n^\n"
        "D01/03/2005\nT-6.00\nPShop\nLNowhere\n^\n"
        "D01/04/2005\nT-7.00\nPShop\nLNowhere\n^\n");
    parse();
    EXPECT_TRUE(ws().wkerrlog.isEmpty());
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_EQ(trans().size(), 7u);
    EXPECT_TRUE(trans()[1].opngbalrec);
    EXPECT_FALSE(trans()[1].transferec);
    EXPECT_TRUE(trans()[2].transferec);
    expectElts({{1, 1, BrokenXfr, "", Savings, 0, 100, "Transfer: SAVINGS", true},
                {2, 1, BrokenXfr, "", Savings, 0, 200, "Transfer: SAVINGS", false},
                {3, 1, BrokenXfr, "", Savings, 0, 300, "Transfer: SAVINGS", true},
                {4, 1, 2, pad32("Dining"), 0, 2, 400, "Undefined", false},
                {5, 1, 2, pad32("Dining"), 0, 2, 500, "Undefined", false},
                {6, 1, Uncoded, "", 0, 0, 600, "Undefined", false},
                {7, 1, Uncoded, "", 0, 0, 700, "Undefined", false}});
    ASSERT_EQ(tags().size(), 2u);
    EXPECT_EQ(tags()[1].transno, 5);
    ASSERT_EQ(ws().msglog.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ws().msglog[i].code, "EMPTYCAT");
        EXPECT_EQ(ws().msglog[i].date, i == 0 ? "01/03/2005" : "01/04/2005");
    }
}

// Widths count characters, not bytes; a blank beyond ASCII that ends a value is dropped too.
TEST_F(ParserFixture, TextsBeyondAsciiAreCutByCharacters) {
    start();
    chooseText(QString("!Type:Bank\nD01/01/2005\nT-1.00\nP" + QString(120, QChar(0xE9)) + "\nM" +
                       QString(40, QChar(0xFC)) +
                       "\nN\u2116123456789\nC\u00E9\n^\n"
                       "D01/02/2005\nT-2.00\nPCaf\u00E9\u00A0\nMNoon\u3000\n^\n")
                   .toUtf8());
    parse();
    expectNoLogsOrMessages();
    ASSERT_EQ(trans().size(), 2u);
    EXPECT_EQ(textOf(trans()[0].paidto), QString(100, QChar(0xE9)));
    EXPECT_EQ(textOf(elts()[0].paidto), QString(100, QChar(0xE9)));
    EXPECT_EQ(textOf(trans()[0].spenton), QString(30, QChar(0xFC)));
    EXPECT_EQ(textOf(elts()[0].spenton), QString(30, QChar(0xFC)));
    EXPECT_EQ(textOf(trans()[0].cheqno), QString::fromUtf8("\u2116123456"));
    EXPECT_EQ(textOf(trans()[0].cleared), QString(QChar(0xE9)));
    EXPECT_EQ(textOf(trans()[1].paidto), QString::fromUtf8("Caf\u00E9"));
    EXPECT_EQ(elts()[1].spenton, "Noon");
}

// Texts are staged as the books keep them: the spaces that a cut to a field's width leaves at
// the end of a value go; spaces inside and in front stay. A category code keeps its padding.
TEST_F(ParserFixture, CutsAndCodesAreStagedWithoutTrailingSpaces) {
    start();
    const QByteArray longPayee = QByteArray(99, 'p') + " beyond";
    const QByteArray accented = QStringLiteral("\u00E9").toUtf8() + QByteArray(98, 'a') + " beyond";
    chooseText("!Type:Bank\nD01/01/2005\nT-1.00\nN123456 89\nP" + longPayee + "\nM" + QByteArray(29, 'm') +
               " beyond\nLFood\n^\n"
               "D01/02/2005\nT-2.00\nN  7\nP" +
               accented + "\nL[Savings ]\n^\n");
    parse();
    expectNoLogsOrMessages();
    ASSERT_EQ(trans().size(), 2u);
    const struct {
        QByteArrayView staged;
        QByteArray expected;
    } cases[] = {
        {trans()[0].cheqno, "123456"},
        {elts()[0].cheqno, "123456"},
        {trans()[0].paidto, QByteArray(99, 'p')},
        {trans()[0].spenton, QByteArray(29, 'm')},
        {elts()[0].spenton, QByteArray(29, 'm')},
        {elts()[0].catcd, pad32("Food").toUtf8()},
        {trans()[1].cheqno, "  7"},
        {trans()[1].paidto, accented.first(accented.size() - 7)},
        {trans()[1].spenton, "Transfer: SAVINGS"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.staged.toByteArray(), c.expected);
    EXPECT_EQ(trans()[1].xferfrom, Savings);
}
