#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/fault_vfs.h"
#include "data/raw_sqlite.h"
#include "data/tallivar_error.h"

namespace {

struct Fault {
    const char* name;
    FaultInjection::Call call;
    int code;
};

const Fault Faults[] = {
    {"a write fails", FaultInjection::Write, SQLITE_IOERR_WRITE},
    {"the disk is full", FaultInjection::Write, SQLITE_FULL},
    {"a sync fails", FaultInjection::Sync, SQLITE_IOERR_FSYNC},
};

// Enough rows of two tables, with a long text each, to fill several pages of the WAL.
void addRows(Bookkeeping& bk) {
    for (int n = 1; n <= 200; ++n) {
        Trans t;
        t.transno = n;
        t.paidto = QString(90, QLatin1Char('a' + n % 26));
        bk.add(t);
        bk.add(BankStat{0, 1, n, Money{}, false, QDate(2025, 1, 1).addDays(n),
                        QStringLiteral("Statement %1").arg(n)});
    }
}

}  // namespace

TEST(DatabaseWriteFaults, ATransactionWhoseNthWriteOrSyncFailsLeavesNothingBehind) {
    QTemporaryDir dir;
    const QString file = dir.filePath(Database::FileName);
    FaultInjection faults(file);
    const auto db = Database::open(dir.path());
    Bookkeeping bk(*db);
    bk.add(Bank{0, 1, "Current"});
    const std::vector<std::string> before = dumpOf(file);

    for (const Fault& fault : Faults) {
        SCOPED_TRACE(fault.name);
        int n = 1;
        for (;; ++n) {
            SCOPED_TRACE(n);
            faults.failAt(fault.call, n, fault.code);
            try {
                // The transaction object ends with the try block, before the handler and the
                // checks below run, so they see the state after its destructor.
                Transaction tx(*db);
                addRows(bk);
                tx.commit();
                break;  // fewer calls than n: nothing failed
            } catch (const TallivarError& e) {
                EXPECT_TRUE(faults.fired());
                EXPECT_EQ(e.number(), ErrorNumber::WriteFailed);
            }
            ASSERT_EQ(dumpOf(file), before);
            ASSERT_EQ(db->rawCount("trans"), 0);
        }
        // n is now the first count that no call reached: with 7 writes it ends at 8. A value above
        // 1 proves that at least one fault struck.
        EXPECT_FALSE(faults.fired());
        EXPECT_GT(n, 1);
        EXPECT_EQ(db->rawCount("trans"), 200);
        faults.failNone();
        db->exec("DELETE FROM trans; DELETE FROM bankstat");
        ASSERT_EQ(dumpOf(file).size(), before.size());
    }
}
