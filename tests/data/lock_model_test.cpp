#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <functional>

#include "data/holds.h"
#include "data/record_locks.h"
#include "data/tallivar_error.h"

// One lock model: holds on whole tables and locks on records exclude each other, and a refusal
// names the table, the record and who has it.

namespace {

QString me() { return LockHolder::self().describe(); }

// What one holder takes on trans: a hold, a record lock or a lock on every record.
using Take = std::function<bool(TableHolds&, RecordLocks&)>;

bool holds(TableHolds& h, HoldMode mode) {
    try {
        h.hold("trans", mode);
        return true;
    } catch (const TallivarError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::FileInUse);
        return false;
    }
}

const Take Shared = [](TableHolds& h, RecordLocks&) { return holds(h, HoldMode::Shared); };
const Take Exclusive = [](TableHolds& h, RecordLocks&) { return holds(h, HoldMode::Exclusive); };
const Take Record3 = [](TableHolds&, RecordLocks& r) { return r.lock("trans", 3); };
const Take Record4 = [](TableHolds&, RecordLocks& r) { return r.lock("trans", 4); };
const Take EveryRecord = [](TableHolds&, RecordLocks& r) { return r.lockEveryRecord("trans"); };

TEST(LockModel, HoldsAndRecordLocksOfOneTableExcludeEachOtherAsTheyMust) {
    struct Case {
        const char* name;
        Take first, second;
        bool secondGetsIt;
    };
    const Case cases[] = {
        {"shared, shared", Shared, Shared, true},
        {"shared, exclusive", Shared, Exclusive, false},
        {"record, exclusive hold", Record3, Exclusive, false},
        {"exclusive hold, record", Exclusive, Record3, false},
        {"record, shared hold", Record3, Shared, true},
        {"shared hold, record", Shared, Record3, true},
        {"record, same record", Record3, Record3, false},
        {"record, another record", Record3, Record4, true},
        {"record, every record", Record3, EveryRecord, false},
        {"every record, record", EveryRecord, Record4, false},
        {"every record, shared hold", EveryRecord, Shared, true},
        {"every record, exclusive hold", EveryRecord, Exclusive, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        TableHolds firstHolds(dir.path()), secondHolds(dir.path());
        RecordLocks firstLocks(dir.path()), secondLocks(dir.path());
        ASSERT_TRUE(c.first(firstHolds, firstLocks));
        EXPECT_EQ(c.second(secondHolds, secondLocks), c.secondGetsIt);
        firstHolds.releaseAll();
        firstLocks.unlockAll();
        EXPECT_TRUE(c.second(secondHolds, secondLocks)) << "free once the first lets go";
    }
}

TEST(LockModel, ARefusalNamesTheTableTheRecordAndItsHolder) {
    QTemporaryDir dir;
    RecordLocks other(dir.path());
    ASSERT_TRUE(other.lock("trans", 17));
    TableHolds mine(dir.path());
    try {
        mine.hold("trans", HoldMode::Exclusive);
        FAIL() << "held";
    } catch (const TallivarError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("File is in use by another: trans (record 17 of the table trans "
                                 "is locked by %1)")
                      .arg(me()));
    }
    EXPECT_EQ(me(), QStringLiteral("process %1 (engine_tests) of user %2 on machine %3")
                        .arg(getpid())
                        .arg(LockHolder::self().user, QSysInfo::machineHostName()));

    TableHolds holder(dir.path());
    holder.hold("banks", HoldMode::Exclusive);
    RecordLocks locks(dir.path());
    EXPECT_FALSE(locks.lock("banks", 2));
    const std::optional<LockFiles::Conflict> conflict = locks.conflictOn("banks", 2);
    ASSERT_TRUE(conflict);
    EXPECT_EQ(conflict->describe(), QStringLiteral("the table banks is in use by %1").arg(me()));
    holder.releaseAll();
    EXPECT_FALSE(locks.conflictOn("banks", 2)) << "nothing in the way once released";
}

TEST(LockModel, ARecordLockOfAnotherProcessRefusesAnExclusiveHoldAndNamesThatProcess) {
    QTemporaryDir dir;
    QProcess other;
    other.start(QStringLiteral(RECORD_LOCK_HOLDER), {dir.path()});
    ASSERT_TRUE(other.waitForStarted());
    other.write("lock catcodes 5\n");
    while (!other.canReadLine() && other.waitForReadyRead(10000)) {
    }
    ASSERT_EQ(other.readLine().trimmed(), "locked 5");

    TableHolds mine(dir.path());
    const std::optional<LockFiles::Conflict> conflict = mine.conflictOn("catcodes", HoldMode::Exclusive);
    ASSERT_TRUE(conflict);
    EXPECT_EQ(conflict->record, 5);
    ASSERT_TRUE(conflict->holder);
    EXPECT_EQ(conflict->holder->pid, other.processId());
    EXPECT_EQ(conflict->holder->program, "record_lock_hol");  // the system keeps 15 characters
    EXPECT_NO_THROW(mine.hold("catcodes", HoldMode::Shared)) << "a record lock leaves shared holds be";

    other.kill();
    other.waitForFinished();
    EXPECT_NO_THROW(mine.hold("catcodes", HoldMode::Exclusive)) << "an ended process holds nothing";
}

TEST(LockModel, GivingBackEveryRecordKeepsTheRecordsLockedOnTheirOwn) {
    QTemporaryDir dir;
    RecordLocks mine(dir.path()), other(dir.path());
    ASSERT_TRUE(mine.lock("trans", 4));
    ASSERT_TRUE(mine.lock("trans", 9));
    ASSERT_TRUE(mine.lockEveryRecord("trans"));
    mine.unlock("trans", 9);
    EXPECT_FALSE(other.lock("trans", 9)) << "still within every record";
    mine.unlockEveryRecord("trans");
    EXPECT_FALSE(other.lock("trans", 4));
    EXPECT_TRUE(other.lock("trans", 9));
    EXPECT_TRUE(other.lock("trans", 5));
    EXPECT_THROW(mine.lock("trans", 0), TallivarError) << "record numbers start at 1";
}

}  // namespace
