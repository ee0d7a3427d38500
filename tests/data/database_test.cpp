#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <utility>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/fresh_file.h"
#include "data/holds.h"
#include "data/raw_sqlite.h"
#include "data/schema.h"
#include "data/tallivar_error.h"
#include "support/small_disk.h"

namespace {

QStringList columnsOf(Database& db, const QString& table) {
    Statement s = db.prepare(
        QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table).toUtf8().constData());
    QStringList names;
    while (s.step()) names << s.text(0);
    return names;
}

QStringList indexesOf(Database& db, const QString& table) {
    Statement s = db.prepare(
        QStringLiteral("SELECT name FROM pragma_index_list('%1')").arg(table).toUtf8().constData());
    QStringList names;
    while (s.step()) names << s.text(0);
    return names;
}

// Gives -1 when f returns normally, so a missing failure shows up as a wrong number in the
// caller's comparison. Other exception types are not caught and fail the test by themselves.
int errorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const TallivarError& e) {
        return e.number();
    }
    return -1;
}

}  // namespace

TEST(DatabaseSchema, FreshFolderHasEveryBookkeepingFieldAndIndexTag) {
    QTemporaryDir dir;
    auto db = Database::open(dir.path());
    EXPECT_EQ(db->schemaVersion(), Schema::Version);

    const std::map<QString, QStringList> fields = {
        {"catcodes",
         {"catno", "catcd", "catde", "taxrelated", "inorex", "budgetam", "taxinfo", "moneyrec", "accgrpcd",
          "usercode", "active", "maincd"}},
        {"catstru", {"dadno", "catno"}},
        {"tagcodes", {"tagnum", "tagcd", "tagde", "active"}},
        {"banks",
         {"bankno", "bank_desc", "acctype", "descript", "credlimit", "statbaldt", "statbal", "opbal",
          "zrostatbal", "statdays", "payday", "days2clear", "laststatno", "active", "address1", "moneycode",
          "usercd", "mainbank", "keepsafedt"}},
        {"bankstat", {"bankno", "statno", "openingbal", "complete", "statdt", "statref"}},
        {"trans",
         {"transno", "bankno", "statno", "cheqno", "cheqdt", "effdt", "paidto", "amount", "xtype", "spenton",
          "expnotes", "xferfrom", "cleared", "transferec", "mthno"}},
        {"expelts",
         {"transno", "eltno", "bankno", "cheqno", "catno", "catcd", "classcd", "tagnum", "paidto", "spenton",
          "expnotes", "transferec", "opngbalrec", "xferfrom", "xamount", "xfrbankno"}},
        {"tags", {"transno", "eltno", "tagnum"}},
        {"syspaths", {"userpath1", "UGlocpath"}},
        {"errfile",
         {"progna", "program", "errnum", "ermesage", "linenumb", "progcode", "progproc", "errdate",
          "errtime"}},
    };
    for (const auto& [table, names] : fields) {
        const QStringList have = columnsOf(*db, table);
        EXPECT_TRUE(have.startsWith("recno")) << table.toStdString();
        EXPECT_TRUE(have.contains("deleted")) << table.toStdString();
        for (const QString& f : names) EXPECT_TRUE(have.contains(f)) << (table + "." + f).toStdString();
    }
    const std::map<QString, QStringList> tags = {
        {"catcodes", {"catcodes_catno", "catcodes_catcd"}}, {"catstru", {"catstru_catno", "catstru_DNOxCNO"}},
        {"banks", {"banks_bankno", "banks_bank_desc"}},     {"bankstat", {"bankstat_BXSNO"}},
        {"trans", {"trans_transno", "trans_BXSNO"}},        {"expelts", {"expelts_BankxCheq"}},
    };
    for (const auto& [table, names] : tags)
        for (const QString& tag : names)
            EXPECT_TRUE(indexesOf(*db, table).contains(tag)) << tag.toStdString();
    for (const QString& table : Schema::zapOpenOrder())
        EXPECT_FALSE(columnsOf(*db, table).isEmpty()) << table.toStdString();
    EXPECT_EQ(Schema::zapOpenOrder().size(), 31u);  // the books' twenty-eight and the import history
    EXPECT_FALSE(columnsOf(*db, "seqnumbs").isEmpty());
}

// Only bankno and bank_desc are set, so the values read back show what a row holds for fields
// nobody filled in: empty text, zero numbers and a NULL date.
TEST(DatabaseSchema, AddedRowLeavesFieldsItDoesNotCarryEmpty) {
    QTemporaryDir dir;
    auto db = Database::open(dir.path());
    Bookkeeping bk(*db);
    Bank b;
    b.bankno = 3;
    b.bank_desc = "Current";
    bk.add(b);
    Statement s = db->prepare("SELECT acctype, credlimit, statbaldt, mainbank, deleted FROM banks");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), "");
    EXPECT_EQ(s.integer(1), 0);
    EXPECT_TRUE(s.isNull(2));
    EXPECT_EQ(s.integer(3), 0);
    EXPECT_EQ(s.integer(4), 0);
}

TEST(DatabaseFailures, MissingUnwritableAndDamagedDatabasesCarryTheTrapsNumbers) {
    QTemporaryDir dir;
    EXPECT_EQ(errorNumberOf([&] { Database::open(dir.filePath("absent")); }), ErrorNumber::FileMissing);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("absent")));  // nothing created elsewhere

    QDir().mkpath(dir.filePath("damaged"));
    QFile junk(dir.filePath("damaged/tallivar.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    EXPECT_EQ(errorNumberOf([&] { Database::open(dir.filePath("damaged")); }), ErrorNumber::TableCorrupted);
    junk.open(QIODevice::ReadOnly);
    EXPECT_EQ(junk.readAll(), QByteArray(8192, 'x'));  // not overwritten

    if (geteuid() != 0) {  // root writes anywhere
        QDir().mkpath(dir.filePath("readonly"));
        QFile::setPermissions(dir.filePath("readonly"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(errorNumberOf([&] { Database::open(dir.filePath("readonly")); }),
                  ErrorNumber::ReadOnlyMedia);
    }
}

TEST(DatabaseFailures, ThePlatformsCauseDecidesTheNumber) {
    const struct {
        int cause;
        int number;
        QString message;
        QString fullDiskFolder;
    } cases[] = {
        {ENOSPC, ErrorNumber::WriteFailed, "Cannot write /b/x: No space left on device", "/b"},
        {EROFS, ErrorNumber::ReadOnlyMedia, "Cannot write /b/x: Read-only file system", ""},
        {EACCES, ErrorNumber::ReadOnlyMedia, "Cannot write /b/x: Permission denied", ""},
        {EPERM, ErrorNumber::ReadOnlyMedia, "Cannot write /b/x: Operation not permitted", ""},
        {ENOMEM, ErrorNumber::OutOfMemory, "Cannot write /b/x: Cannot allocate memory", ""},
        {EIO, ErrorNumber::DeviceNotReady, "Cannot write /b/x: Input/output error", ""},
        {0, ErrorNumber::DeviceNotReady, "Cannot write /b/x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const TallivarError e =
            fileError(c.cause, ErrorNumber::DeviceNotReady, "/b", "Cannot write /b/x", "open x");
        EXPECT_EQ(e.number(), c.number);
        EXPECT_EQ(e.message(), c.message);
        EXPECT_EQ(e.fullDiskFolder(), c.fullDiskFolder);
        EXPECT_EQ(e.statement(), "open x");
    }
}

// SQLite's own limits give the codes a full disk and a read-only file give, on any machine.
TEST(DatabaseFailures, AFullDatabaseNamesItsFolderAndAReadOnlyOneIsReadOnlyMedia) {
    QTemporaryDir dir;
    auto db = Database::open(dir.path());
    const QString file = QDir(dir.path()).filePath("tallivar.db");
    db->exec("PRAGMA max_page_count = 1");  // no room beyond what the file holds
    try {
        // The blob becomes 200000 hex digits, about 49 pages at 4096 bytes each, so free space
        // inside the existing pages cannot absorb it.
        db->exec("INSERT INTO errlog (ermess) VALUES (hex(randomblob(100000)))");
        ADD_FAILURE() << "the insert must fail";
    } catch (const TallivarError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::WriteFailed);
        EXPECT_EQ(e.message(), "database or disk is full (" + file + ")");
        EXPECT_EQ(e.fullDiskFolder(), dir.path());
    }
    // The page limit belongs to the connection and is not stored in the file, so a new connection
    // starts without it. Otherwise the next insert could fail for the wrong reason.
    db = Database::open(dir.path());
    // Makes SQLite refuse writes with its read-only code while the file and its permissions stay
    // writable, so this works for root as well.
    db->exec("PRAGMA query_only = 1");
    try {
        db->exec("INSERT INTO errlog (ermess) VALUES ('x')");
        ADD_FAILURE() << "the insert must fail";
    } catch (const TallivarError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::ReadOnlyMedia);
        EXPECT_EQ(e.message(), "attempt to write a readonly database (" + file + ")");
        EXPECT_TRUE(e.fullDiskFolder().isEmpty());
    }
}

TEST(DatabaseFailures, AReadOnlyFileSystemIsReadOnlyMediaForTheDatabaseAndTheHolds) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    Database::open(disk.path());
    ASSERT_TRUE(disk.remountReadOnly());
    const auto failure = [](const std::function<void()>& f) -> std::pair<int, QString> {
        try {
            f();
        } catch (const TallivarError& e) {
            return {e.number(), e.message()};
        }
        return {-1, {}};
    };
    EXPECT_EQ(failure([&] { Database::open(disk.path()); }),
              std::make_pair(111, "Cannot write " + disk.path() + "/tallivar.db: Read-only file system"));
    EXPECT_EQ(
        failure([&] { TableHolds(disk.path()).hold("errfile", HoldMode::Shared); }),
        std::make_pair(111, "Cannot create " + disk.path() + "/.tallivar-locks: Read-only file system"));
}

// A new file takes its name whole or not at all; one that another process made first is kept.
TEST(NewFileWrittenWhole, KeepsAFileMadeMeanwhileAndLeavesNothingWhenTheDiskIsFull) {
    QTemporaryDir dir;
    const QString path = dir.filePath("made");
    EXPECT_TRUE(writeNewFileWhole(path, "first"));
    EXPECT_FALSE(writeNewFileWhole(path, "second"));
    EXPECT_EQ(bytesOf(path), "first");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"made"});

    // Too small for a new database file. If the mount is refused, the checks above have already
    // run and still count.
    SmallDisk disk("64k");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    const QString file = disk.path() + "/tallivar.db";
    try {
        Database::open(disk.path());
        ADD_FAILURE() << "the new file cannot fit";
    } catch (const TallivarError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::WriteFailed);
        EXPECT_EQ(e.message(), "Cannot write " + file + ": No space left on device");
        EXPECT_EQ(e.fullDiskFolder(), disk.path());
    }
    // Hidden files are listed too, so a partly written temporary file with a leading dot would
    // also be caught.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// Leaving the scope without commit undoes both rows, so the count is 0. The same tag number can
// then be added again and, once committed, the count is 1.
TEST(DatabaseTransaction, WithoutCommitEveryWriteIsRolledBack) {
    QTemporaryDir dir;
    auto db = Database::open(dir.path());
    Bookkeeping bk(*db);
    {
        Transaction tx(*db);
        bk.add(TagCode{0, 1, "A", "A", true});
        bk.add(TagCode{0, 2, "B", "B", true});
    }
    EXPECT_EQ(db->rawCount("tagcodes"), 0);
    {
        Transaction tx(*db);
        bk.add(TagCode{0, 1, "A", "A", true});
        tx.commit();
    }
    EXPECT_EQ(db->rawCount("tagcodes"), 1);
}

TEST(KeyedSearch, FindsLiveRowsByNumberNameAndStatement) {
    QTemporaryDir dir;
    auto db = Database::open(dir.path());
    Bookkeeping bk(*db);
    // Statement 12 goes in before 3, so a search that followed insertion order instead of key
    // order would find the wrong one.
    for (const auto& [bankno, statno] : std::vector<std::pair<int, int>>{{7, 12}, {7, 3}, {9, 1}}) {
        BankStat s;
        s.bankno = bankno;
        s.statno = statno;
        bk.add(s);
    }
    const qint64 gone = bk.add(Bank{0, 4, "Old Account"});
    bk.markDeleted("banks", gone);
    bk.add(Bank{0, 5, "Current Account"});

    // The account alone finds its lowest statement.
    auto lowest = bk.seekStatement(7);
    ASSERT_TRUE(lowest.row);
    EXPECT_TRUE(lowest.exact);
    EXPECT_EQ(lowest.row->statno, 3);
    // A missing key stops on the next higher one.
    auto next = bk.seekStatement(7, 13);
    ASSERT_TRUE(next.row);
    // The keys in order are (7,3), (7,12) and (9,1). Seeking (7,13) therefore lands on another
    // account's statement, and a caller that needs its own account must look at exact or at
    // bankno.
    EXPECT_FALSE(next.exact);
    EXPECT_EQ(next.row->bankno, 9);
    EXPECT_FALSE(bk.seekStatement(9, 2).row);  // at the end

    // The match ignores letter case and trailing spaces.
    EXPECT_EQ(bk.bankByName("current ACCOUNT  ")->bankno, 5);
    EXPECT_FALSE(bk.bankByName("Old Account"));  // deleted rows are invisible
    EXPECT_FALSE(bk.bankByNo(4));
    EXPECT_EQ(bk.liveRows<Bank>().size(), 1u);
}

// Number 500 exists only on a row marked deleted; a search over live rows alone would answer 499.
TEST(KeyedSearch, HighestTransactionNumberCountsDeletedRows) {
    QTemporaryDir dir;
    auto db = Database::open(dir.path());
    Bookkeeping bk(*db);
    Trans t;
    t.transno = 499;
    bk.add(t);
    t.transno = 500;
    bk.markDeleted("trans", bk.add(t));
    EXPECT_EQ(bk.highestTransnoEverUsed(), 500);
}

TEST(TableHolds, ExclusiveHoldRefusesOtherHoldersAtOnce) {
    QTemporaryDir dir;
    TableHolds first(dir.path());
    first.hold("catcodes", HoldMode::Exclusive);
    first.hold("banks", HoldMode::Shared);

    TableHolds second(dir.path());  // another holder, as a second running copy would be
    EXPECT_EQ(errorNumberOf([&] { second.hold("catcodes", HoldMode::Shared); }), ErrorNumber::FileInUse);
    EXPECT_NO_THROW(second.hold("banks", HoldMode::Shared));
    // All or nothing: the refusal gives back what the call had taken.
    EXPECT_EQ(errorNumberOf([&] {
                  second.holdAll({"trans", "catcodes"}, HoldMode::Exclusive);
              }),
              ErrorNumber::FileInUse);
    EXPECT_FALSE(second.isHeld("trans"));
    first.releaseAll();
    EXPECT_NO_THROW(second.hold("catcodes", HoldMode::Exclusive));
}

TEST(TableHolds, SecondProcessIsRefusedAndAnEndedProcessReleases) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    // Tries the hold in a forked child and reports through its exit code: 0 for granted, 17 for
    // refused as in use, 1 for another TallivarError.
    auto childTries = [&](HoldMode mode) {
        const pid_t pid = fork();
        if (pid == 0) {
            TableHolds h(folder);
            int code = 0;
            try {
                h.hold("catcodes", mode);
            } catch (const TallivarError& e) {
                code = e.number() == ErrorNumber::FileInUse ? 17 : 1;
            }
            // Ends the child without running destructors or exit handlers, so it neither carries
            // on with the parent's tests nor flushes output buffers copied by the fork.
            _exit(code);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WEXITSTATUS(status);
    };
    {
        // The scope ends this hold before the second half. Otherwise the last attempt could be
        // refused because of this process and not the ended child.
        TableHolds mine(folder);
        mine.hold("catcodes", HoldMode::Exclusive);
        EXPECT_EQ(childTries(HoldMode::Shared), 17);
    }
    // A process that holds and ends leaves nothing behind.
    const pid_t holder = fork();
    if (holder == 0) {
        TableHolds h(folder);
        h.hold("catcodes", HoldMode::Exclusive);
        _exit(0);  // no release: the system drops the lock
    }
    // The child must have ended before the next attempt, or its lock might still be in place.
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(childTries(HoldMode::Exclusive), 0);
}

TEST(TableHolds, ARefusedChangeKeepsTheFormerHoldAndNamesTheHolder) {
    QTemporaryDir dir;
    TableHolds mine(dir.path());
    mine.hold("trans", HoldMode::Shared);
    {
        TableHolds other(dir.path());
        other.hold("trans", HoldMode::Shared);
        EXPECT_EQ(errorNumberOf([&] { mine.hold("trans", HoldMode::Exclusive); }), ErrorNumber::FileInUse);
        EXPECT_EQ(mine.mode("trans"), HoldMode::Shared);
        // Both holders are this process: the lock table names it.
        const std::optional<QString> holder = mine.holderOf("trans");
        ASSERT_TRUE(holder);
        EXPECT_TRUE(holder->startsWith(QStringLiteral("process %1 (").arg(getpid())))
            << holder->toStdString();
    }
    TableHolds third(dir.path());
    EXPECT_EQ(errorNumberOf([&] { third.hold("trans", HoldMode::Exclusive); }), ErrorNumber::FileInUse);
    EXPECT_FALSE(mine.mode("banks"));
    EXPECT_FALSE(mine.holderOf("banks"));
}

// Imitates a version 1 file by dropping two tables from a current one and setting the version
// back. The screen-services tables stay in it, so the upgrade must also get through with those
// already present.
TEST(DatabaseSchema, AFileOfTheFormerVersionGainsTheMessageStoreAndKeepsItsRows) {
    QTemporaryDir dir;
    {
        auto db = Database::open(dir.path());
        db->exec("DROP TABLE messages");
        db->exec("DROP TABLE language");
        db->exec("PRAGMA user_version=1");
        Bookkeeping(*db).add(Bank{0, 3, "Current"});
    }
    auto db = Database::open(dir.path());
    EXPECT_EQ(db->schemaVersion(), Schema::Version);
    EXPECT_EQ(columnsOf(*db, "messages"),
              (QStringList{"recno", "deleted", "callcode", "altlangno", "mesage", "omesage", "descript"}));
    EXPECT_EQ(columnsOf(*db, "language"), (QStringList{"recno", "deleted", "altlangno", "pendingmsg"}));
    EXPECT_TRUE(indexesOf(*db, "messages").contains("messages_callcode"));
    EXPECT_EQ(Bookkeeping(*db).bankByNo(3)->bank_desc, "Current");
}

// After the inner commit and the second, uncommitted inner scope, the outer one sees 1 row: A is
// kept and B is undone. The outer scope then ends without commit, which takes A away too and
// leaves 0.
TEST(DatabaseTransaction, AnInnerCommitIsUndoneWithItsOuterTransaction) {
    QTemporaryDir dir;
    auto db = Database::open(dir.path());
    Bookkeeping bk(*db);
    {
        Transaction outer(*db);
        {
            Transaction inner(*db);
            bk.add(TagCode{0, 1, "A", "A", true});
            inner.commit();
        }
        {
            Transaction failed(*db);
            bk.add(TagCode{0, 2, "B", "B", true});
        }
        EXPECT_EQ(db->rawCount("tagcodes"), 1);
    }
    EXPECT_EQ(db->rawCount("tagcodes"), 0);
}

// Version 2 knew no screen-services tables: the upgrade adds them and keeps every row.
TEST(DatabaseSchema, AFileOfVersionTwoGainsTheScreenServicesTablesAndKeepsItsRows) {
    QTemporaryDir dir;
    {
        auto db = Database::open(dir.path());
        for (const char* table : {"balloons", "uglinks", "userpref"})
            db->exec(QStringLiteral("DROP TABLE %1").arg(table).toUtf8().constData());
        db->exec("PRAGMA user_version=2");
        db->exec("INSERT INTO messages (callcode, mesage) VALUES ('BS419S0204', 'Clear All')");
        Bookkeeping(*db).add(Bank{0, 3, "Current"});
    }
    auto db = Database::open(dir.path());
    EXPECT_EQ(db->schemaVersion(), Schema::Version);
    EXPECT_EQ(columnsOf(*db, "balloons"), (QStringList{"recno", "deleted", "formname", "showthem"}));
    EXPECT_EQ(columnsOf(*db, "uglinks"),
              (QStringList{"recno", "deleted", "callcode", "descript", "UGremURL", "UGlocURL"}));
    EXPECT_EQ(columnsOf(*db, "userpref"), (QStringList{"recno", "deleted", "usercd", "UserGuid"}));
    EXPECT_TRUE(indexesOf(*db, "balloons").contains("balloons_formname"));
    EXPECT_TRUE(indexesOf(*db, "uglinks").contains("uglinks_callcode"));
    EXPECT_TRUE(indexesOf(*db, "userpref").contains("userpref_usercd"));
    EXPECT_EQ(db->rawCount("messages"), 1);
    EXPECT_EQ(Bookkeeping(*db).bankByNo(3)->bank_desc, "Current");
}
