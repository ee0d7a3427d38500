/*
 * Checks that a record locked through one RecordLocks object is refused to another, both between
 * processes and within one, and that translock locks records through such a holder. The holders of
 * a test all work on one temporary folder, so they compete for the same records. OtherProcess
 * makes each request a blocking exchange: a line goes to the helper's standard input and its
 * answer is read before the test goes on, which fixes the order of the lock attempts.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/record_locks.h"
#include "library/translock.h"

namespace {

// Another process that holds record locks on the folder's tables, driven line by line.
class OtherProcess {
public:
    explicit OtherProcess(const QString& folder) {
        process_.setProgram(QStringLiteral(RECORD_LOCK_HOLDER));
        process_.setArguments({folder});
        process_.start();
        process_.waitForStarted();
    }
    ~OtherProcess() {
        process_.kill();
        process_.waitForFinished();
    }
    // "locked 3", "refused 3", "unlocked 3".
    QString say(const QString& line) {
        process_.write((line + QLatin1Char('\n')).toUtf8());
        // Each wait lasts at most ten seconds. After a timeout, or once the helper has ended, the
        // line read below is empty and the comparison in the test fails.
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    void kill() {
        process_.kill();
        process_.waitForFinished();
    }

private:
    QProcess process_;
};

struct RecordLocksTest : ::testing::Test {
    // Declared before mine, which is built from its path and is destroyed before the folder is
    // removed.
    QTemporaryDir dir;
    RecordLocks mine{dir.path()};
};

TEST_F(RecordLocksTest, ARecordLockedByOneProcessIsRefusedToAnotherUntilItIsReleased) {
    OtherProcess other(dir.path());
    ASSERT_EQ(other.say("lock trans 3"), "locked 3");
    EXPECT_FALSE(mine.lock("trans", 3));
    EXPECT_TRUE(mine.lock("trans", 4)) << "the other record is free";
    EXPECT_TRUE(mine.lock("expelts", 3)) << "so is the same number of another table";
    EXPECT_EQ(other.say("lock trans 4"), "refused 4");

    EXPECT_EQ(other.say("unlock trans 3"), "unlocked 3");
    EXPECT_TRUE(mine.lock("trans", 3));
    EXPECT_EQ(other.say("lock trans 3"), "refused 3");

    mine.unlockAll();
    EXPECT_EQ(other.say("lock trans 3"), "locked 3");
    other.kill();
    EXPECT_TRUE(mine.lock("trans", 3)) << "the system releases the locks of a process that ends";
}

TEST_F(RecordLocksTest, HoldersInOneProcessRefuseEachOther) {
    RecordLocks second{dir.path()};
    ASSERT_TRUE(mine.lock("trans", 8));
    EXPECT_TRUE(mine.lock("trans", 8)) << "a holder keeps its own lock";
    EXPECT_FALSE(second.lock("trans", 8));
    mine.unlock("trans", 8);
    EXPECT_TRUE(second.lock("trans", 8));
}

TEST_F(RecordLocksTest, TranslockLocksARecordOfTheTableAndListsIt) {
    auto db = Database::open(dir.path());
    Bookkeeping books(*db);
    Trans t;
    t.transno = 1;
    const qint64 first = books.add(t);
    // Both records carry transno 1, so only the record number that add returns tells them apart.
    const qint64 second = books.add(t);
    RecordLocks other{dir.path()};
    ASSERT_TRUE(other.lock("trans", first));

    EXPECT_FALSE(translock(*db, mine, "trans", first));
    EXPECT_TRUE(translock(*db, mine, "trans", second));
    EXPECT_FALSE(translock(*db, mine, "trans", second + 1)) << "no such record";
    // Neither the refused record nor the missing one may stay in the list.
    EXPECT_EQ(mine.locked("trans"), std::vector<qint64>{second});
}

}  // namespace
