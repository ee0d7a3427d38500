#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/row_mapping.h"
#include "data/tallivar_error.h"
#include "import/import_run.h"
#include "import/intake/qif_lines.h"
#include "import/steps/post_staged.h"
#include "import/transactions/posting.h"
#include "services/error_messages.h"
#include "services/error_trap.h"
#include "support/recording_dialogs.h"
#include "support/staged_tables.h"
#include "support/temp_home.h"

namespace {

constexpr int AccountNo = 3;
constexpr int OtherAccountNo = 4;

Money cents(qint64 c) { return Money::fromCents(c); }

// One overload for each kind of field that fieldsOf prints. A plain string literal would pick the
// bool overload, because a pointer converts to bool before it converts to QString, so pass a
// QString.
QString shown(int v) { return QString::number(v); }
QString shown(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString shown(Money v) { return v.toString(); }
QString shown(const QString& v) { return '"' + v + '"'; }
QString shown(const QDate& v) { return v.isValid() ? v.toString(Qt::ISODate) : QStringLiteral("no date"); }

// Every field of a row, one "name=value" line each, so that a mismatch names the field.
template <class Row>
std::string fieldsOf(const Row& row) {
    QStringList lines;
    std::apply(
        [&](const auto&... f) {
            ((lines << QString::fromLatin1(f.name) + '=' + shown(row.*(f.member))), ...);
        },
        RowMap<Row>::fields);
    return lines.join('\n').toStdString();
}

// Every row of the tables a posting writes, deleted ones included, exactly as stored.
using Snapshot = std::map<std::string, std::vector<std::string>>;

Snapshot snapshot(Database& db) {
    Snapshot out;
    // Reads with plain SQL, so no filter hides deleted rows. The order by recno makes two
    // snapshots comparable with ==.
    for (const char* table : {"banks", "bankstat", "trans", "expelts", "tags"}) {
        const std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY recno";
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &s, nullptr), SQLITE_OK);
        // Creates the entry even for a table without rows, so that a later at("trans") finds an
        // empty list instead of throwing.
        auto& rows = out[table];
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                // SQLite returns a null pointer for NULL. Writing it as "<null>" keeps it apart
                // from an empty string, so a change from one to the other is seen as a difference.
                row += (text ? text : "<null>") + std::string("|");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(s);
    }
    return out;
}

// A statement as "statno openingbal open|complete statdt statref".
std::string statementText(const BankStat& s) {
    // The texts go in through one call of arg, so a percent sign inside a statref would not be
    // taken for a placeholder. Trimming removes the blank left by an empty statref: a new
    // statement reads "1 0.00 open no date".
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(s.statno)
        .arg(s.openingbal.toString(), s.complete ? "complete" : "open", shown(s.statdt), s.statref)
        .trimmed()
        .toStdString();
}

struct PostingFixture : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportRun> session;
    qint64 accountRecno = 0;
    KeptTexts kept_;  // the texts of the rows below
    // stage() hands out references to the last row, and a deque keeps them valid when more rows
    // are added at its end; a vector could move its rows and leave them dangling. No reference to
    // a tag is handed out, so a vector does for those.
    std::deque<NewTran> trans_;
    std::deque<NewElt> elts_;
    std::vector<NewTag> tags_;

    void SetUp() override {
        home.host.puQIFfiletype = 1;
        session = std::make_unique<ImportRun>(home.host, dialogs);
        session->load();
        accountRecno = seedAccount(AccountNo, "Checking");
        seedAccount(OtherAccountNo, "Savings");
        s().run().bankno = AccountNo;
        dialogs.clear();
    }

    ImportRun& s() { return *session; }
    Bookkeeping& bk() { return session->bookkeeping(); }
    StagingWorkspace& ws() { return session->workspace(); }

    // An account as the account Import leaves it: statement 1, open, balance 0.
    qint64 seedAccount(int bankno, const QString& name) {
        Bank b;
        b.bankno = bankno;
        b.bank_desc = name;
        b.acctype = "Bank";
        b.statdays = 30;
        b.payday = 1;
        b.days2clear = 3;
        b.laststatno = 1;
        b.active = true;
        b.address1 = "To be defined after Import";
        b.moneycode = "GBP";
        b.usercd = 1;
        const qint64 recno = bk().add(b);
        // The statement goes with laststatno = 1 above. The two must agree, because a posting
        // looks up the account and its statement separately and stops if either is missing.
        bk().add(BankStat{0, bankno, 1, Money{}, false, QDate(), QString()});
        return recno;
    }

    // A staged transaction of the account with its single element. The rows stay open to
    // changes until a posting stages them.
    NewTran& stage(int transno, const QDate& date, qint64 amountCents, QByteArrayView xtype,
                   QByteArrayView cleared) {
        NewTran t;
        t.transno = transno;
        t.cheqdt = date;
        t.AMOUNT = cents(amountCents);
        t.xType = xtype;
        t.cleared = cleared;
        t.paidto = kept_(QStringLiteral("Payee %1").arg(transno));
        trans_.push_back(t);
        NewElt e;
        e.transno = transno;
        e.eltno = 1;
        e.catno = 10;
        e.AMOUNT = cents(amountCents);
        elts_.push_back(e);
        return trans_.back();
    }
    NewTran& stageOpeningBalance(int transno, const QDate& date, qint64 amountCents,
                                 QByteArrayView delflag = {}) {
        NewTran& t = stage(transno, date, amountCents, "C", "X");
        t.opngbalrec = true;
        t.delflag = delflag;
        elts_.back().opngbalrec = true;
        return t;
    }
    void tag(int transno, int tagnum) { tags_.push_back({transno, 1, tagnum}); }
    void unstage() {
        trans_.clear();
        elts_.clear();
        tags_.clear();
    }

    void stageRows() {
        ws().staged.clear();
        for (const NewTran& t : trans_) ws().staged.add(t);
        for (const NewElt& e : elts_) ws().staged.add(e);
        for (const NewTag& t : tags_) ws().staged.add(t);
    }
    // "Import all transactions" as the review screen holds it: refusals, question, posting.
    PostingResult post(const PostingInput& in, const PostingHooks& hooks = {}) {
        stageRows();
        const PostedStaged outcome = postStaged(
            s(), in, [&](const Message& question) { return dialogs.ask(question); }, hooks);
        showMessages(dialogs, outcome);
        return outcome.posting;
    }

    // The caller works out totCleared, which is not derived from the staged rows: count the
    // cleared ones without the opening balance and the ignored rows. ostatno names the statement
    // the account has now, statno1 the number it is to have.
    PostingInput input(int option, int statno1, qint64 openingCents, int totCleared) const {
        PostingInput in;
        in.statno1 = statno1;
        in.option = option;
        in.totCleared = totCleared;
        in.OpeningBal = cents(openingCents);
        in.oBankRecNo = accountRecno;
        in.ostatno = 1;
        return in;
    }
    // Queues the yes before posting. Plain post() leaves the answer to the test, and with nothing
    // queued the question counts as answered with no.
    PostingResult postConfirmed(const PostingInput& in, const PostingHooks& hooks = {}) {
        dialogs.answers.push_back(true);
        return post(in, hooks);
    }

    // The account must exist, as the result of the lookup is dereferenced without a check.
    Bank account(int bankno = AccountNo) { return *bk().bankByNo(bankno); }
    std::vector<std::string> statements(int bankno = AccountNo) {
        std::vector<std::string> out;
        for (const BankStat& s : bk().liveRows<BankStat>())
            if (s.bankno == bankno) out.push_back(statementText(s));
        return out;
    }
    // Shows which statement each transaction went to. The map sorts by transno, so the order in
    // which rows were stored is lost here; use transnosIn where that order matters.
    std::map<int, int> statementOfTransaction() {
        std::map<int, int> out;
        for (const Trans& t : bk().liveRows<Trans>()) out[t.transno] = t.statno;
        return out;
    }
    template <class Row>
    std::vector<int> transnosIn() {
        std::vector<int> out;
        for (const Row& r : bk().liveRows<Row>()) out.push_back(r.transno);
        return out;
    }
    // The posted message has to be the last one, but others may come before it, as when a missing
    // statement is reported during the posting. The ASSERT leaves only this helper, so the calling
    // test goes on.
    void expectPostedMessage(const QString& text) {
        ASSERT_FALSE(dialogs.messages.empty());
        EXPECT_EQ(dialogs.last().title, "Information Only");
        EXPECT_EQ(dialogs.last().text, text);
        EXPECT_EQ(dialogs.last().icon, Icon::Question);
    }
};

// Shared ending of the two refusals that concern appending.
const QString FixByIgnoring =
    "To fix this problem, select the opening balance record(s)in\n"
    "the transactions to be imported\n"
    "Then click the Edit button\n"
    "Screen BS419S04 will appear\n"
    "Choose the option to IGNORE (omit) the transaction";

}  // namespace

TEST_F(PostingFixture, RefusalsStopBeforeTheQuestionAndWriteNothing) {
    stage(1, QDate(2025, 1, 10), 6000, "D", "X");
    const Snapshot before = snapshot(s().database());

    struct Case {
        // Each case changes a valid input just enough to be refused, so the refusal can be traced
        // to those fields.
        const char* name;
        std::function<void(PostingInput&)> setUp;
        QString title;
        QString text;
    };
    const std::vector<Case> cases = {
        {"append with an amount added to the opening balance",
         [](PostingInput& in) {
             in.AddingMore = true;
             // This input breaks two rules. Seeing one message, about the added amount, shows that
             // this rule is tested before the one about the option.
             in.option = 0;  // the first refusal is the only one shown
             in.PLUSopBal = cents(2500);
         },
         "Warning",
         "Cannot process.\n\n"
         "You have selected an Opening Balance record in the transactions to be imported\n"
         "and used the Edit button to reach screen BS419S04\n"
         "In screen BS419S04, you have chosen the Option:\n"
         "Add to first opening balance\n"
         "This is not permissable when appending transactions to a database\n\n" +
             FixByIgnoring},
        {"append with an opening balance other than the carried one",
         [](PostingInput& in) {
             in.AddingMore = true;
             in.option = 0;
             in.statno1 = 12;
             // The carried statement 12 closed at 300.00 while the input opens at 350.00. The
             // blanks before the 12 in the expected text are part of it, as the number is padded
             // on the left.
             in.ClosBal1 = cents(30000);
             in.OpeningBal = cents(35000);
         },
         "Warning",
         "Cannot process.\n"
         "The Opening Balance is incorrect\n\n"
         "The program sets the Opening balance equal to the Closing balance of statement number         12\n"
         "The Opening Balance record(s) in transactions to be imported should be omitted\n\n" +
             FixByIgnoring},
        {"no statement option", [](PostingInput& in) { in.option = 0; }, "Warning",
         "Use the pop-up to select an option to deal with Statement Numbers"},
        {"monthly statements without a cleared transaction",
         [](PostingInput& in) {
             in.option = 2;
             // The staged row is in fact cleared; the refusal goes by the count in the input and
             // does not look at the rows.
             in.totCleared = 0;
         },
         "Information",
         "Cannot Split Transactions into monthly statements\n"
         "There are no cleared Transactions in this account\n\n"
         "Click the Clear All button\n"
         "More info: Click the Help button beside the Clear All button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        // A yes is waiting, so if a refusal were skipped the posting would go through and the
        // snapshot would differ.
        dialogs.answers = {true};
        PostingInput in = input(1, 1, 0, 1);
        c.setUp(in);
        // No hook is passed, and the same staged row serves each case, because a refused posting
        // leaves it in the fixture's containers.
        const PostingResult result = post(in);

        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.last().title, c.title);
        EXPECT_EQ(dialogs.last().text, c.text);
        EXPECT_EQ(dialogs.last().icon, Icon::Question);
        EXPECT_TRUE(dialogs.questions.empty());
        EXPECT_FALSE(result.posted);
        EXPECT_FALSE(result.showErrors);
        EXPECT_FALSE(s().run().alldone);
        EXPECT_EQ(snapshot(s().database()), before);
    }
}

TEST_F(PostingFixture, TheQuestionNamesTheStatementOptionAndNoWritesNothing) {
    stage(1, QDate(2025, 1, 10), 6000, "D", "X");
    const Snapshot before = snapshot(s().database());
    // The option changes just the sentence in the middle of the question; the text around it is
    // the same for both.
    const std::vector<std::pair<int, QString>> cases = {
        {1, "Transactions will NOT be split into monthly statements"},
        {2, "Transactions will be split into monthly statements"},
    };
    for (const auto& [option, notice] : cases) {
        SCOPED_TRACE(option);
        dialogs.clear();
        const PostingResult result = post(input(option, 1, 0, 1));  // answered No

        ASSERT_EQ(dialogs.questions.size(), 1u);
        const Message& q = dialogs.questions[0].message;
        EXPECT_EQ(q.title, "Verification Required");
        EXPECT_EQ(q.text, "Import Transactions as shown\n\n" + notice + "\n\nDo you wish to continue?");
        EXPECT_EQ(q.icon, Icon::Question);
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_FALSE(result.posted);
        EXPECT_FALSE(s().run().alldone);
        EXPECT_EQ(snapshot(s().database()), before);
    }
}

// The staged rows came from the file as it was read: a file changed since is refused after the
// question, with the reason, and nothing is written.
TEST_F(PostingFixture, AFileChangedSinceItWasReadIsNotPosted) {
    QTemporaryDir dir;
    const QString path = dir.filePath("changed.qif");
    const auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    write("!Type:Bank\nD01/10/2025\nT-60.00\nPPayee 1\n^\n");
    QifLines::ReadResult read = QifLines::readFile(path, std::numeric_limits<qint64>::max());
    ASSERT_TRUE(read.lines) << read.error.toStdString();
    s().setQifdata(std::move(*read.lines));
    stage(1, QDate(2025, 1, 10), 6000, "D", "X");
    write("!Type:Bank\nD01/10/2025\nT-60.00\nPPayee 1\n^\nD01/11/2025\nT-1.00\n^\n");
    const Snapshot before = snapshot(s().database());

    const PostingResult result = postConfirmed(input(1, 1, 0, 1));

    EXPECT_EQ(dialogs.questions.size(), 1u);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Warning");
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("The file %1 has changed since it was read: its size is not "
                             "the same\n\nNo Transactions were imported. Get the QIF "
                             "file again to import what it holds now")
                  .arg(path));
    EXPECT_FALSE(result.posted);
    EXPECT_FALSE(s().run().alldone);
    EXPECT_EQ(snapshot(s().database()), before);
}

TEST_F(PostingFixture, AMissingAccountOrStatementIsLoggedAndNothingIsWritten) {
    struct Case {
        const char* code;
        int runBankno;  // the account posting looks up
        int ostatno;
        QString text;
        QString logText;
    };
    const std::vector<Case> cases = {
        {"Process01", 8, 1,
         "ERROR: Cannot update BANKS with new Statment Number\n\nClick Show Errors button for details",
         "Cannot update BANKS with new Statment Number:-          8"},
        {"Process02", AccountNo, 5,
         "ERROR: Cannot update BANKSTAT with new Statment Number\n\nClick Show Errors button for details",
         "Cannot update BANKSTAT with new Statment Number:-          3         5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        unstage();
        ws().wkerrlog.clear();
        dialogs.clear();
        stage(1, QDate(2025, 1, 10), 6000, "D", "X");
        s().run().bankno = c.runBankno;
        const Snapshot before = snapshot(s().database());
        PostingInput in = input(1, 1, 0, 1);
        in.ostatno = c.ostatno;
        const PostingResult result = postConfirmed(in);

        EXPECT_EQ(dialogs.questions.size(), 1u);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.last().title, "Warning");
        EXPECT_EQ(dialogs.last().text, c.text);
        EXPECT_EQ(dialogs.last().icon, Icon::Question);
        ASSERT_EQ(ws().wkerrlog.size(), 1);
        EXPECT_EQ(ws().wkerrlog[0].code, c.code);
        EXPECT_EQ(ws().wkerrlog[0].detail, c.logText);
        EXPECT_EQ(ws().wkerrlog[0].date, "");
        EXPECT_EQ(ws().wkerrlog[0].detail2, "");
        EXPECT_TRUE(result.showErrors);
        EXPECT_FALSE(result.posted);
        EXPECT_FALSE(s().run().alldone);
        EXPECT_EQ(snapshot(s().database()), before);
    }
}

TEST_F(PostingFixture, OneStatementNumberedAsChosenHoldsEveryTransaction) {
    // Held back from the transactions: 5 rows are staged and 4 are posted. Its 1000.00 becomes the
    // opening balance of the account and of the statement.
    stageOpeningBalance(1, QDate(2025, 1, 1), 100000);
    stage(2, QDate(2025, 1, 10), 6000, "D", "X").cheqno = "9";
    stage(3, QDate(2025, 2, 12), 20000, "C", "");
    stage(4, QDate(2025, 3, 3), 4000, "D", "X");
    stage(5, QDate(2025, 1, 10), 100, "D", "X").cheqno = "10";
    // The 3 stands for the cleared transactions 2, 4 and 5. Statement 1 of the account is expected
    // to become number 7, not to stay beside a new one.
    const PostingResult result = postConfirmed(input(1, 7, 100000, 3));

    EXPECT_TRUE(result.posted);
    EXPECT_EQ(result.transactionsPosted, 4);
    expectPostedMessage("4 Transactions have been imported sucessfully");
    // Cleared ones first, by date, then cheque number as text ("10" before "9").
    EXPECT_EQ(transnosIn<Trans>(), (std::vector<int>{5, 2, 4, 3}));
    EXPECT_TRUE(s().run().alldone);
    EXPECT_EQ(s().run().statno, 0);  // no statement was cut
    EXPECT_EQ(account().laststatno, 7);
    EXPECT_EQ(account().opbal, cents(100000));
    EXPECT_EQ(statements(), std::vector<std::string>{"7 1000.00 open no date"});
    EXPECT_EQ(statementOfTransaction(), (std::map<int, int>{{2, 7}, {3, 7}, {4, 7}, {5, 7}}));
}

// The engine on a session alone: it asks nothing and says nothing, and writes what the input
// decides; the review screen holds the conversation.
TEST_F(PostingFixture, TheEngineWritesWithoutAQuestionOrAMessage) {
    stageOpeningBalance(1, QDate(2025, 1, 1), 100000);
    stage(2, QDate(2025, 1, 10), 6000, "D", "X");
    stage(3, QDate(2025, 2, 3), 2500, "C", "X");
    // The engine is called without post(), so the rows have to be brought to the workspace here.
    stageRows();
    const PostingResult result = postTransactions(s(), input(2, 1, 100000, 2));

    EXPECT_TRUE(result.posted);
    EXPECT_EQ(result.transactionsPosted, 2);
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(s().run().alldone);
    // January starts at 1000.00 and its debit of 60.00 leaves 940.00, which opens statement 2. The
    // credit of 25.00 in February is not in that figure, since the text shows opening balances.
    // The last statement stays open.
    EXPECT_EQ(statements(), (std::vector<std::string>{"1 1000.00 complete 2025-01-31 January 2025",
                                                      "2 940.00 open 2025-02-28 February 2025"}));
    EXPECT_EQ(statementOfTransaction(), (std::map<int, int>{{2, 1}, {3, 2}}));
}

// A dry run (rolled back by its caller) cuts and writes the statements, which its summary shows,
// and only counts the rows it would post.
TEST_F(PostingFixture, ADryRunWritesTheStatementsAndCountsTheRowsItWouldPost) {
    stageOpeningBalance(1, QDate(2025, 1, 1), 100000);
    stage(2, QDate(2025, 1, 10), 6000, "D", "X");
    stage(3, QDate(2025, 2, 3), 2500, "C", "X");
    tag(3, 1);
    stageRows();
    s().run().dryRun = true;
    const PostingResult result = postTransactions(s(), input(2, 1, 100000, 2));

    EXPECT_TRUE(result.posted);
    EXPECT_EQ(std::tie(result.transactionsPosted, result.elementsPosted, result.tagsPosted),
              std::make_tuple(2, 2, 1));
    EXPECT_EQ(statements(), (std::vector<std::string>{"1 1000.00 complete 2025-01-31 January 2025",
                                                      "2 940.00 open 2025-02-28 February 2025"}));
    const Snapshot written = snapshot(s().database());
    EXPECT_TRUE(written.at("trans").empty());
    EXPECT_TRUE(written.at("expelts").empty());
    EXPECT_TRUE(written.at("tags").empty());
}

TEST_F(PostingFixture, MonthlyStatementsSkipAMonthWithoutClearedTransactions) {
    // Staged out of date order, as the parser leaves them (by cheque number).
    stage(6, QDate(2025, 3, 3), 4000, "D", "X");
    stage(4, QDate(2025, 1, 20), 1000, "C", "X");
    stage(1, QDate(2024, 12, 30), 1500, "D", "");  // un-cleared and older than every statement
    stage(3, QDate(2025, 1, 10), 6000, "D", "X");
    stage(7, QDate(2025, 4, 2), 700, "C", "U");  // un-cleared and newer than every statement
    stageOpeningBalance(2, QDate(2025, 1, 1), 100000);
    stage(5, QDate(2025, 2, 15), 500, "D", "");
    // Cleared rows in January and March make two statements, numbered from 100; the 3 counts
    // transactions 3, 4 and 6. The staged order must not matter, as the posting is expected to
    // sort by date itself.
    const PostingResult result = postConfirmed(input(2, 100, 100000, 3));

    EXPECT_TRUE(result.posted);
    expectPostedMessage("6 Transactions have been imported sucessfully");
    // 1000.00 less 60.00 plus 10.00 gives 950.00 for statement 101. February has just the
    // un-cleared 5, so no statement is cut for it and the numbers run on without a gap.
    EXPECT_EQ(statements(), (std::vector<std::string>{"100 1000.00 complete 2025-01-31 January 2025",
                                                      "101 950.00 open 2025-03-31 March 2025"}));
    // The un-cleared 1, 5 and 7 go to the last statement whatever their dates: 1 is from December
    // and still lands in 101. The "U" of 7 is treated like an empty mark, so only "X" is seen to
    // clear a row here.
    EXPECT_EQ(statementOfTransaction(),
              (std::map<int, int>{{1, 101}, {3, 100}, {4, 100}, {5, 101}, {6, 101}, {7, 101}}));
    EXPECT_EQ(account().laststatno, 101);
    EXPECT_EQ(account().opbal, cents(100000));
    EXPECT_EQ(s().run().statno, 101);
    EXPECT_TRUE(s().run().alldone);
    EXPECT_EQ(statements(OtherAccountNo), std::vector<std::string>{"1 0.00 open no date"});
}

TEST_F(PostingFixture, ALeapYearFebruaryStatementEndsOnThe29th) {
    stage(1, QDate(2024, 2, 10), 100, "D", "X");
    // The last day of the month still belongs to its statement, while 1 March opens the next. The
    // opening balance is 0, so 1.00 and 2.00 paid out carry -3.00 forward.
    stage(2, QDate(2024, 2, 29), 200, "D", "X");
    stage(3, QDate(2024, 3, 1), 300, "D", "X");
    postConfirmed(input(2, 1, 0, 3));

    EXPECT_EQ(statements(), (std::vector<std::string>{"1 0.00 complete 2024-02-29 February 2024",
                                                      "2 -3.00 open 2024-03-31 March 2024"}));
    EXPECT_EQ(statementOfTransaction(), (std::map<int, int>{{1, 1}, {2, 1}, {3, 2}}));
}

TEST_F(PostingFixture, AMonthOfOnlyOpeningBalanceIgnoredAndUnclearedRowsCutsNoStatement) {
    stage(1, QDate(2024, 12, 15), 900, "D", "X").delflag = "D";
    stage(2, QDate(2024, 12, 20), 1200, "D", "");
    stageOpeningBalance(3, QDate(2024, 12, 31), 50000);
    stage(4, QDate(2025, 1, 5), 1000, "D", "X");
    stage(5, QDate(2025, 2, 5), 2000, "D", "X");
    // Only 4 and 5 count as cleared: 1 is ignored and 3 is the opening balance. No December
    // statement may appear, so number 1 goes to January, with 500.00, and February opens at
    // 490.00. The un-cleared 2 from December joins the last statement.
    postConfirmed(input(2, 1, 50000, 2));

    EXPECT_EQ(statements(), (std::vector<std::string>{"1 500.00 complete 2025-01-31 January 2025",
                                                      "2 490.00 open 2025-02-28 February 2025"}));
    EXPECT_EQ(statementOfTransaction(), (std::map<int, int>{{2, 2}, {4, 1}, {5, 2}}));
    EXPECT_EQ(account().laststatno, 2);
}

TEST_F(PostingFixture, IgnoredOpeningBalanceAndAddedRowsNeverReachTheBooks) {
    stageOpeningBalance(1, QDate(2025, 1, 1), 50000);
    // Tagged on purpose, like the ignored transaction 4 below: a tag must vanish together with the
    // transaction it hangs on.
    tag(1, 5);
    // The row marked "P" does not become a transaction. Its amount enters through PLUSopBal
    // further down, where the input has to repeat the same 25.00.
    stageOpeningBalance(2, QDate(2025, 1, 2), 2500, "P");
    stageOpeningBalance(3, QDate(2025, 1, 3), 9900, "D");
    stage(4, QDate(2025, 1, 4), 1200, "D", "X").delflag = "D";
    tag(4, 5);
    stage(5, QDate(2025, 1, 5), 3000, "D", "X");
    tag(5, 5);
    // A former opening balance turned into a transaction; its element keeps the flag.
    NewTran& former = stage(6, QDate(2025, 1, 6), 4000, "C", "X");
    former.wasanOBrec = true;
    // The transaction itself is no longer flagged, so 6 is posted while its element is held back.
    // This is why two transactions but one element are expected.
    elts_.back().opngbalrec = true;
    PostingInput in = input(1, 1, 50000, 2);
    in.PLUSopBal = cents(2500);
    const PostingResult result = postConfirmed(in);

    EXPECT_EQ(transnosIn<Trans>(), (std::vector<int>{5, 6}));
    EXPECT_EQ(transnosIn<ExpElt>(), std::vector<int>{5});
    EXPECT_EQ(transnosIn<Tag>(), std::vector<int>{5});
    EXPECT_EQ(result.transactionsPosted, 2);
    EXPECT_EQ(result.elementsPosted, 1);
    EXPECT_EQ(result.tagsPosted, 1);
    // The added amount reaches the account only through the opening balance.
    EXPECT_EQ(account().opbal, cents(52500));
    EXPECT_EQ(statements(), std::vector<std::string>{"1 525.00 open no date"});
}

TEST_F(PostingFixture, NothingToPostStillEndsThePostingWithoutACount) {
    stageOpeningBalance(1, QDate(2025, 1, 1), 50000);
    stage(2, QDate(2025, 1, 4), 1200, "D", "X").delflag = "D";
    // Option 1 is needed here: with a cleared count of 0, monthly statements would be refused and
    // the posting would not start.
    const PostingResult result = postConfirmed(input(1, 1, 50000, 0));

    EXPECT_TRUE(result.posted);
    EXPECT_EQ(result.transactionsPosted, 0);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(s().run().alldone);
    EXPECT_TRUE(bk().liveRows<Trans>().empty());
    EXPECT_TRUE(bk().liveRows<ExpElt>().empty());
    // The account is updated even though no transaction follows it.
    EXPECT_EQ(account().opbal, cents(50000));
}

TEST_F(PostingFixture, PostedRowsReadBackFieldByField) {
    const Bank accountBefore = account();
    const Bank otherBefore = account(OtherAccountNo);
    NewTran& t = stage(41, QDate(2025, 5, 6), 12345, "D", "X");
    t.cheqno = "101";  // the parser stages texts as the books keep them
    t.paidto = "Grocer";
    t.spenton = "Food";
    t.expnotes = "Weekly shop";
    t.effdt = QDate(2025, 5, 8);
    t.xferfrom = OtherAccountNo;
    t.transferec = true;
    t.cdate = "05/06/2025";
    NewElt& food = elts_.back();
    food.cheqno = "101";
    food.catno = 12;
    food.catcd = "Food                            ";  // staged codes are padded; the books' are not
    food.classcd = "Home";
    food.tagnum = 5;
    food.paidto = "Grocer";
    food.AMOUNT = cents(10000);
    food.spenton = "Bread";
    food.expnotes = "Split one";
    NewElt transfer;
    transfer.transno = 41;
    transfer.eltno = 2;
    transfer.cheqno = "101";
    transfer.catno = 3;
    transfer.catcd = "TRANSFER";
    transfer.xferfrom = OtherAccountNo;
    transfer.AMOUNT = cents(2345);
    transfer.transferec = true;
    elts_.push_back(transfer);
    tag(41, 5);
    std::vector<std::pair<qint64, qint64>> progress;
    PostingHooks hooks;
    hooks.progress = [&](qint64 done, qint64 total) { progress.emplace_back(done, total); };
    postConfirmed(input(1, 1, 0, 1), hooks);

    const std::vector<Trans> trans = bk().liveRows<Trans>();
    ASSERT_EQ(trans.size(), 1u);
    Trans wantTrans{trans[0].recno,    41,       AccountNo,    1,   "101",  QDate(2025, 5, 6),
                    QDate(2025, 5, 8), "Grocer", cents(12345), "D", "Food", "Weekly shop",
                    OtherAccountNo,    "X",      true,         5};
    EXPECT_EQ(fieldsOf(trans[0]), fieldsOf(wantTrans));

    const std::vector<ExpElt> elts = bk().liveRows<ExpElt>();
    ASSERT_EQ(elts.size(), 2u);
    ExpElt wantFood{elts[0].recno, 41,      1,           AccountNo, "101", 12, "Food",       "Home", 5,
                    "Grocer",      "Bread", "Split one", false,     false, 0,  cents(10000), 0};
    ExpElt wantTransfer{elts[1].recno,
                        41,
                        2,
                        AccountNo,
                        "101",
                        3,
                        "TRANSFER",
                        "",
                        0,
                        "",
                        "",
                        "",
                        true,
                        false,
                        OtherAccountNo,
                        cents(2345),
                        OtherAccountNo};
    EXPECT_EQ(fieldsOf(elts[0]), fieldsOf(wantFood));
    EXPECT_EQ(fieldsOf(elts[1]), fieldsOf(wantTransfer));

    const std::vector<Tag> tags = bk().liveRows<Tag>();
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(fieldsOf(tags[0]), fieldsOf(Tag{tags[0].recno, 41, 1, 5}));

    // Only the opening statement number and balance of the target account change.
    Bank wantAccount = accountBefore;
    wantAccount.laststatno = 1;
    wantAccount.opbal = Money{};
    EXPECT_EQ(fieldsOf(account()), fieldsOf(wantAccount));
    EXPECT_EQ(fieldsOf(account(OtherAccountNo)), fieldsOf(otherBefore));

    // The progress notice starts at nothing done and ends with everything done.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front(), std::make_pair(qint64{0}, qint64{4}));
    EXPECT_EQ(progress.back(), std::make_pair(qint64{4}, qint64{4}));
}

TEST_F(PostingFixture, AppendingClosesTheCarriedStatementAtTheMonthOfItsTransactions) {
    // Turns the seeded account into one with a finished import behind it. The amount is written in
    // cents, and the 3 in both statements has to match AccountNo.
    s().database().exec("UPDATE banks SET laststatno = 2, opbal = 10000 WHERE bankno = 3");
    s().database().exec(
        "UPDATE bankstat SET complete = 1, statdt = '2025-03-31', statref = 'March 2025' WHERE bankno = 3");
    // Added after the update above, which picks rows by account alone: done the other way round,
    // statement 2 would be marked complete as well.
    bk().add(BankStat{0, AccountNo, 2, cents(30000), false, QDate(2025, 4, 30), "April 2025"});
    stage(1, QDate(2025, 4, 10), 2000, "D", "X");
    stage(2, QDate(2025, 5, 5), 5000, "C", "X");
    PostingInput in = input(2, 2, 30000, 2);
    in.AddingMore = true;
    in.ostatno = 2;
    // Equal to the opening balance in the input, as appending is refused when the two differ.
    in.ClosBal1 = cents(30000);
    postConfirmed(in);

    // Statement 2 keeps its 300.00 and is closed at the end of April. Its debit of 20.00 leaves
    // 280.00 to open statement 3; the 50.00 of May is not yet in that figure. Statement 1 stays as
    // it was.
    EXPECT_EQ(statements(), (std::vector<std::string>{"1 0.00 complete 2025-03-31 March 2025",
                                                      "2 300.00 complete 2025-04-30 April 2025",
                                                      "3 280.00 open 2025-05-31 May 2025"}));
    EXPECT_EQ(statementOfTransaction(), (std::map<int, int>{{1, 2}, {2, 3}}));
    EXPECT_EQ(account().laststatno, 3);
    EXPECT_EQ(account().opbal, cents(10000));  // appending leaves the account's opening balance
}

TEST_F(PostingFixture, AStatementMissingAtACutIsLoggedAndPostingGoesOn) {
    stage(1, QDate(2025, 1, 10), 1000, "D", "X");
    stage(2, QDate(2025, 2, 10), 2000, "D", "X");
    PostingInput in = input(2, 7, 0, 2);  // appending from a statement 7 the account lacks
    in.AddingMore = true;
    const PostingResult result = postConfirmed(in);

    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].title, "Warning");
    EXPECT_EQ(
        dialogs.messages[0].text,
        "ERROR: Cannot update BANKSTAT with new Statment Details\n\nClick Show Errors button for details");
    EXPECT_EQ(dialogs.messages[0].icon, Icon::Question);
    expectPostedMessage("2 Transactions have been imported sucessfully");
    ASSERT_EQ(ws().wkerrlog.size(), 1);
    EXPECT_EQ(ws().wkerrlog[0].code, "MkStat-3");
    EXPECT_EQ(ws().wkerrlog[0].detail,
              "Cannot update BANKSTAT with new Statement Details:-          3         7");
    EXPECT_TRUE(result.posted);
    EXPECT_TRUE(s().run().alldone);
    EXPECT_EQ(statements(),
              (std::vector<std::string>{"1 0.00 open no date", "8 -10.00 open 2025-02-28 February 2025"}));
    EXPECT_EQ(statementOfTransaction(), (std::map<int, int>{{1, 7}, {2, 8}}));
    EXPECT_EQ(account().laststatno, 8);
    EXPECT_EQ(s().run().statno, 8);
}

namespace {

// Two months of cleared rows, an un-cleared one, their elements and a tag: every kind of write.
void stageTwoMonths(PostingFixture& f) {
    // Transactions 2 and 4 are cleared, so callers pass 2 as totCleared together with the 100000
    // staged here. Posted are three transactions, three elements and one tag.
    f.stageOpeningBalance(1, QDate(2025, 1, 1), 100000);
    f.stage(2, QDate(2025, 1, 10), 6000, "D", "X");
    f.stage(3, QDate(2025, 2, 15), 500, "D", "");
    f.stage(4, QDate(2025, 3, 3), 4000, "D", "X");
    f.tag(4, 5);
}

}  // namespace

TEST_F(PostingFixture, AFailureHalfWayLeavesEveryTableAsItWas) {
    stageTwoMonths(*this);
    const Snapshot before = snapshot(s().database());
    const PostingInput in = input(2, 1, 100000, 2);

    // How many writes a whole posting makes, found by one that is undone.
    int writes = 0;
    PostingHooks counting;
    counting.afterEachWrite = [&](int n) { writes = n; };
    {
        Transaction undone(s().database());
        postConfirmed(in, counting);
    }
    ASSERT_GT(writes, 8);
    ASSERT_EQ(snapshot(s().database()), before);
    s().run() = RunValues();
    s().run().bankno = AccountNo;

    for (int failAt : {1, 2, writes / 2, writes - 1, writes}) {
        SCOPED_TRACE(failAt);
        dialogs.clear();
        PostingHooks hooks;
        hooks.afterEachWrite = [failAt](int n) {
            if (n == failAt) throw TallivarError(ErrorNumber::WriteFailed, "disk full");
        };
        EXPECT_THROW(postConfirmed(in, hooks), TallivarError);
        EXPECT_EQ(snapshot(s().database()), before);
        EXPECT_TRUE(dialogs.messages.empty());  // no success reported
        EXPECT_FALSE(s().run().alldone);
        EXPECT_EQ(s().run().statno, 0);
    }
}

TEST_F(PostingFixture, ADatabaseTurnedReadOnlyHalfWayGoesToTheErrorTrapAndKeepsTheBooks) {
    stageTwoMonths(*this);
    const Snapshot before = snapshot(s().database());
    s().errorTrap().setonerror("BS419");
    PostingHooks hooks;
    hooks.afterEachWrite = [&](int n) {
        // From here on SQLite refuses changes on this connection, so the fifth write fails by
        // itself. The four before it have to be undone while the setting is still on.
        if (n == 4) s().database().exec("PRAGMA query_only = 1");
    };
    // The trap catches the error, so it does not reach the test: it shows the text for read-only
    // media and ends the session. The question was already answered, which leaves the trap's
    // message as the only one.
    s().errorTrap().guarded([&] { postConfirmed(input(2, 1, 100000, 2), hooks); });

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Warning");
    EXPECT_EQ(dialogs.last().text, ErrorMessages::errtrapaText(ErrorNumber::ReadOnlyMedia));
    EXPECT_EQ(dialogs.last().icon, Icon::Exclamation);
    EXPECT_TRUE(s().hasEnded());
    EXPECT_FALSE(s().run().alldone);
    // Read through a fresh connection: what is on disk.
    const std::unique_ptr<Database> reopened = Database::open(home.host.dataFolder());
    // The first connection would also see changes of its own that were not yet committed; the
    // second sees only what was, so half a posting cannot hide here.
    EXPECT_EQ(snapshot(*reopened), before);
}
