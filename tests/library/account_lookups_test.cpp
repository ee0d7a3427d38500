#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/rows.h"
#include "library/account_lookups.h"

namespace {

constexpr int Account = 4;
constexpr int NoOpenStatement = 999997;

struct AccountLookupsTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<Database> db = Database::open(dir.path());
    // Built from *db, so it has to stay declared after db.
    Bookkeeping books{*db};

    void addStatement(int bankno, int statno, bool complete, bool deleted = false) {
        const qint64 recno = books.add(BankStat{0, bankno, statno, {}, complete, {}, {}});
        if (deleted)
            db->exec(QStringLiteral("UPDATE bankstat SET deleted = 1 WHERE recno = %1")
                         .arg(recno)
                         .toUtf8()
                         .constData());
    }
};

TEST_F(AccountLookupsTest, IncompStatIsTheHighestLiveStatementWhileItIsOpen) {
    const struct {
        const char* what;
        // The lambdas capture nothing and get the running fixture as their argument, so the table
        // itself holds no reference to a test object.
        std::function<void(AccountLookupsTest&)> rows;
        int expected;
    } cases[] = {
        {"no statement", [](AccountLookupsTest&) {}, NoOpenStatement},
        {"the last statement open, added before the complete ones",
         [](AccountLookupsTest& t) {
             // The open statement goes in first, so a lookup that took the newest row instead of
             // the highest statno would meet statement 2, which is complete, and fail.
             t.addStatement(Account, 3, false);
             t.addStatement(Account, 1, true);
             t.addStatement(Account, 2, true);
         },
         3},
        {"the last statement complete, an earlier one open",
         [](AccountLookupsTest& t) {
             t.addStatement(Account, 1, false);
             t.addStatement(Account, 2, true);
         },
         NoOpenStatement},
        {"the open statement of another account",
         [](AccountLookupsTest& t) {
             t.addStatement(Account, 1, true);
             t.addStatement(Account + 1, 2, false);
         },
         NoOpenStatement},
        {"a higher statement marked deleted",
         [](AccountLookupsTest& t) {
             t.addStatement(Account, 1, false);
             t.addStatement(Account, 2, true, true);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db->exec("DELETE FROM bankstat");
        c.rows(*this);
        EXPECT_EQ(IncompStat(*db, Account), c.expected);
    }
}

TEST_F(AccountLookupsTest, GetSafeDtIsTheAccountsKeepSafeDateOrEmpty) {
    Bank kept;
    kept.bankno = Account;
    kept.keepsafedt = QDate(2024, 2, 29);
    books.add(kept);
    Bank none;
    none.bankno = Account + 1;
    books.add(none);
    EXPECT_EQ(getSafeDt(*db, Account), QDate(2024, 2, 29));
    EXPECT_FALSE(getSafeDt(*db, Account + 1).isValid());
    // No bank row exists for this account, unlike the one above, whose row merely has no date;
    // both give an invalid date.
    EXPECT_FALSE(getSafeDt(*db, Account + 2).isValid());
}

}  // namespace
