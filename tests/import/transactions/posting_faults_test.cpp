#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <memory>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/fault_vfs.h"
#include "data/raw_sqlite.h"
#include "data/tallivar_error.h"
#include "import/steps/post_staged.h"
#include "support/opened_run.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

// A posting whose every write (and every sync) fails in turn, as a failing or full disk
// would fail it: each time it is an error, and the database is as it was.

namespace {

constexpr int AccountNo = 3;

// One kind of failure: which call of the shim fails and the SQLite result code it fails with. The
// name becomes part of the test's name.
struct Fault {
    const char* name;
    FaultInjection::Call call;
    int code;
};

struct PostingFaults : ::testing::TestWithParam<Fault> {
    TempHome home;
    // Before the run opens its database, so that its connection goes through the shim.
    FaultInjection faults{home.path(Database::FileName)};
    RecordingDialogs dialogs;
    std::unique_ptr<ImportRun> run;
    qint64 accountRecno = 0;

    void SetUp() override {
        run = openRun(home.host, dialogs);
        Bank b;
        b.bankno = AccountNo;
        b.bank_desc = "Checking";
        b.laststatno = 1;
        b.active = true;
        accountRecno = run->bookkeeping().add(b);
        run->bookkeeping().add(BankStat{0, AccountNo, 1, Money{}, false, QDate(), QString()});
        run->run().bankno = AccountNo;
    }

    // Two months of cleared rows, an un-cleared one, the opening balance, their elements and a
    // tag, cut into monthly statements: every kind of write a posting makes.
    PostingResult post() {
        StagedTransactions& staged = run->workspace().staged;
        staged.clear();
        const struct {
            int transno;
            QDate date;
            qint64 cents;
            const char* xtype;
            const char* cleared;
        } rows[] = {{1, QDate(2025, 1, 1), 100000, "C", "X"},
                    {2, QDate(2025, 1, 10), 6000, "D", "X"},
                    {3, QDate(2025, 2, 15), 500, "D", ""},
                    {4, QDate(2025, 3, 3), 4000, "D", "X"}};
        for (const auto& r : rows) {
            NewTran t;
            t.transno = r.transno;
            t.cheqdt = r.date;
            t.AMOUNT = Money::fromCents(r.cents);
            t.xType = r.xtype;
            t.cleared = r.cleared;
            const QByteArray paidto = QByteArrayLiteral("Payee ") + QByteArray::number(r.transno);
            t.paidto = paidto;
            t.opngbalrec = r.transno == 1;
            staged.add(t);
            NewElt e;
            e.transno = r.transno;
            e.eltno = 1;
            e.catno = 10;
            e.AMOUNT = t.AMOUNT;
            e.opngbalrec = t.opngbalrec;
            staged.add(e);
        }
        staged.add(NewTag{4, 1, 5});
        PostingInput in;
        in.statno1 = 1;
        in.option = 2;
        in.totCleared = 2;
        in.OpeningBal = Money::fromCents(100000);
        in.oBankRecNo = accountRecno;
        in.ostatno = 1;
        dialogs.clear();
        dialogs.answers = {true};
        const PostedStaged outcome =
            postStaged(*run, in, [&](const Message& question) { return dialogs.ask(question); });
        showMessages(dialogs, outcome);
        return outcome.posting;
    }
};

}  // namespace

TEST_P(PostingFaults, EveryFailedWriteIsAnErrorAndLeavesTheDatabaseAsItWas) {
    const QString file = home.path(Database::FileName);
    const std::vector<std::string> before = dumpOf(file);
    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE(n);
        faults.failAt(GetParam().call, n, GetParam().code);
        try {
            if (post().posted) break;  // fewer calls than n: nothing failed
            FAIL() << "refused without an error";
        } catch (const TallivarError& e) {
            EXPECT_TRUE(faults.fired());
            EXPECT_EQ(e.number(), ErrorNumber::WriteFailed);
        }
        ASSERT_EQ(dumpOf(file), before);
        EXPECT_EQ(dialogs.messages.size(), 0u);  // no success reported
        EXPECT_FALSE(run->run().alldone);
        EXPECT_EQ(run->run().statno, 0);
    }
    EXPECT_FALSE(faults.fired());
    faults.failNone();
    EXPECT_GT(n, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().text, "3 Transactions have been imported sucessfully");
    EXPECT_EQ(run->bookkeeping().liveRows<Trans>().size(), 3u);
    EXPECT_EQ(run->bookkeeping().liveRows<Tag>().size(), 1u);
}

// The three result codes differ, yet the test expects the same WriteFailed for each. The names may
// hold only letters, digits and underscores and must differ from one another, as googletest builds
// the test names from them.
INSTANTIATE_TEST_SUITE_P(Faults, PostingFaults,
                         ::testing::Values(Fault{"WriteFails", FaultInjection::Write, SQLITE_IOERR_WRITE},
                                           Fault{"DiskFull", FaultInjection::Write, SQLITE_FULL},
                                           Fault{"SyncFails", FaultInjection::Sync, SQLITE_IOERR_FSYNC}),
                         [](const auto& info) { return std::string(info.param.name); });
