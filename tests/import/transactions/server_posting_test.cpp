#include <gtest/gtest.h>

#include <memory>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/tallivar_error.h"
#include "import/import_run.h"
#include "import/steps/post_staged.h"
#include "import/transactions/posting.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"
#include "support/test_server.h"

// A posting into books on a server that another session's changes make fail (a serialization
// failure or a deadlock, error 1705) is rolled back and posted again, a bounded number of times.

namespace {

constexpr int AccountNo = 3;

struct ServerPostingTest : ::testing::Test {
    TestSchema schema;
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportRun> session;
    qint64 accountRecno = 0;

    void load() {
        home.host.fipath = schema.ownerSetting();
        home.host.puQIFfiletype = 1;
        session = std::make_unique<ImportRun>(home.host, dialogs);
        session->load();
        Bank b;
        b.bankno = AccountNo;
        b.bank_desc = QStringLiteral("Checking");
        b.acctype = QStringLiteral("Bank");
        b.laststatno = 1;
        b.active = true;
        accountRecno = session->bookkeeping().add(b);
        session->bookkeeping().add(BankStat{0, AccountNo, 1, Money{}, false, QDate(), QString()});
        session->run().bankno = AccountNo;
        for (int transno = 1; transno <= 3; ++transno) {
            NewTran t;
            t.transno = transno;
            t.cheqdt = QDate(2023, 1, transno);
            t.AMOUNT = Money::fromCents(100 * transno);
            t.xType = "D";
            t.cleared = "X";
            session->workspace().staged.add(t);
            NewElt e;
            e.transno = transno;
            e.eltno = 1;
            e.catno = 10;
            e.AMOUNT = t.AMOUNT;
            session->workspace().staged.add(e);
        }
        dialogs.clear();
    }
    PostingResult post(const PostingHooks& hooks) {
        PostingInput in;
        in.statno1 = 1;
        in.option = 1;
        in.totCleared = 3;
        in.oBankRecNo = accountRecno;
        in.ostatno = 1;
        return postStaged(
                   *session, in, [](const Message&) { return true; }, hooks)
            .posting;
    }
    qint64 rows(const char* table) { return session->database().rawCount(QString::fromLatin1(table)); }
};

TEST_F(ServerPostingTest, AConflictWithAnotherSessionIsPostedAgainABoundedNumberOfTimes) {
    REQUIRE_TEST_SERVER();
    load();
    const struct {
        int conflicts;
        bool posted;
    } cases[] = {{3, false}, {2, true}};  // the failed one leaves nothing to post over
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conflicts);
        int attempts = 0;
        PostingHooks hooks;
        hooks.afterEachWrite = [&](int n) {
            if (n != 2) return;
            if (++attempts <= c.conflicts)
                throw TallivarError(ErrorNumber::FileInUse,
                                    "could not serialize access due to concurrent update");
        };
        if (c.posted) {
            EXPECT_TRUE(post(hooks).posted);
            EXPECT_EQ(rows("trans"), 3);  // once, whatever the attempts
            EXPECT_EQ(rows("expelts"), 3);
            continue;
        }
        try {
            post(hooks);
            ADD_FAILURE() << "posted";
        } catch (const TallivarError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::FileInUse);
            EXPECT_TRUE(e.message().startsWith("The posting met other sessions' changes 3 times"))
                << e.message().toStdString();
        }
        EXPECT_EQ(rows("trans"), 0);
    }
}

}  // namespace
