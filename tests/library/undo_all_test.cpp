#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/record_locks.h"
#include "data/rows.h"
#include "data/tallivar_error.h"
#include "library/undo_all.h"
#include "support/recording_dialogs.h"
#include "support/table_snapshot.h"

namespace {

constexpr int Account = 4;
constexpr int OtherAccount = 9;
// The tables an un-reconcile may write to; snapshots of these three show whether anything changed.
const QStringList Written = {"banks", "bankstat", "trans"};

Money cents(qint64 c) { return Money::fromCents(c); }

const Message Done{QStringLiteral("Confirmation"),
                   QStringLiteral("All statments in this account have been Un-Reconciled"),
                   Icon::Information};
const Message Refused{QStringLiteral("Warning"), QStringLiteral("Unable to perform this operation"),
                      Icon::Question};

void expectMessages(const RecordingDialogs& d, const std::vector<Message>& expected) {
    // A wrong count ends the helper here, before the loop could index past the recorded messages.
    ASSERT_EQ(d.messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(d.messages[i].title, expected[i].title);
        EXPECT_EQ(d.messages[i].text, expected[i].text);
        EXPECT_EQ(d.messages[i].icon, expected[i].icon);
    }
}

struct UndoAllFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<Database> db = Database::open(dir.path());
    Bookkeeping books{*db};
    RecordingDialogs dialogs;

    qint64 addAccount(int bankno, int laststatno) {
        Bank b;
        b.bankno = bankno;
        b.bank_desc = QStringLiteral("Account %1").arg(bankno);
        b.laststatno = laststatno;
        return books.add(b);
    }
    qint64 addStatement(int bankno, int statno, qint64 openingCents, bool complete) {
        return books.add(BankStat{0, bankno, statno, cents(openingCents), complete,
                                  QDate(2024, statno % 12 + 1, 1), QStringLiteral("S%1").arg(statno)});
    }
    qint64 addTrans(int bankno, int statno, int transno) {
        Trans t;
        t.transno = transno;
        t.bankno = bankno;
        t.statno = statno;
        t.amount = cents(100 * transno);
        t.xtype = QStringLiteral("D");
        return books.add(t);
    }
    // The statement of every transaction, by transno, rows marked deleted included.
    std::map<int, int> statementOfEachTransaction() {
        std::map<int, int> out;
        Statement s = db->prepare("SELECT transno, statno FROM trans ORDER BY recno");
        while (s.step()) out[static_cast<int>(s.integer(0))] = static_cast<int>(s.integer(1));
        return out;
    }
    // "bankno statno complete|open live|deleted" for every bankstat row.
    std::vector<std::string> statementRows() {
        std::vector<std::string> out;
        Statement s = db->prepare("SELECT bankno, statno, complete, deleted FROM bankstat ORDER BY recno");
        while (s.step())
            out.push_back(QStringLiteral("%1 %2 %3 %4")
                              .arg(s.integer(0))
                              .arg(s.integer(1))
                              .arg(s.logical(2) ? "complete" : "open", s.logical(3) ? "deleted" : "live")
                              .toStdString());
        return out;
    }
    int laststatno(int bankno) { return books.bankByNo(bankno)->laststatno; }
};

}  // namespace

// Statements 1 and 2 complete, 3 open, each with transactions, and transactions held in no
// statement: everything but the held ones moves into statement 1, which opens again.
TEST_F(UndoAllFixture, EveryTransactionMovesIntoTheLowestStatementWhichOpensAgain) {
    const qint64 account = addAccount(Account, 3);
    addAccount(OtherAccount, 2);
    addStatement(Account, 1, 10000, true);
    addStatement(Account, 2, 9700, true);
    addStatement(OtherAccount, 2, 500, true);
    addStatement(Account, 3, 9000, false);
    books.markDeleted("bankstat", addStatement(Account, 4, 0, true));  // deleted long ago
    addTrans(Account, 1, 1);
    addTrans(Account, 2, 2);
    addTrans(Account, 2, 3);
    addTrans(Account, 3, 4);
    addTrans(Account, HoldingStatno, 5);
    addTrans(OtherAccount, 2, 6);
    books.markDeleted("trans", addTrans(Account, 3, 7));  // a deleted row is not moved

    EXPECT_TRUE(UndoALL(*db, dialogs, account));

    expectMessages(dialogs, {Done});
    EXPECT_EQ(statementOfEachTransaction(),
              (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, HoldingStatno}, {6, 2}, {7, 3}}));
    EXPECT_EQ(statementRows(),
              (std::vector<std::string>{"4 1 open live", "4 2 complete deleted", "9 2 complete live",
                                        "4 3 open deleted", "4 4 complete deleted"}));
    EXPECT_EQ(laststatno(Account), 1);
    EXPECT_EQ(laststatno(OtherAccount), 2);
    // The lowest statement keeps its opening balance; its date and reference stay too.
    const Seek<BankStat> lowest = books.seekStatement(Account);
    ASSERT_TRUE(lowest.exact);
    EXPECT_EQ(lowest.row->openingbal, cents(10000));
    EXPECT_EQ(lowest.row->statref, "S1");
}

TEST_F(UndoAllFixture, WithoutTransactionsInTheLowestStatementNothingChanges) {
    struct Case {
        const char* name;
        std::function<qint64(UndoAllFixture&)> setUp;  // returns the record number given to UndoALL
    };
    const Case cases[] = {
        {"the lowest statement holds nothing while a later one does",
         [](UndoAllFixture& f) {
             const qint64 account = f.addAccount(Account, 2);
             f.addStatement(Account, 1, 0, true);
             f.addStatement(Account, 2, 0, false);
             f.addTrans(Account, 2, 1);
             return account;
         }},
        {"transactions held in no statement only",
         [](UndoAllFixture& f) {
             const qint64 account = f.addAccount(Account, 1);
             f.addStatement(Account, 1, 0, true);
             f.addTrans(Account, HoldingStatno, 1);
             return account;
         }},
        {"the statement holding the transactions is not in bankstat",
         [](UndoAllFixture& f) {
             const qint64 account = f.addAccount(Account, 2);
             f.addStatement(Account, 2, 0, true);
             f.addTrans(Account, 1, 1);
             f.addTrans(Account, 2, 2);
             return account;
         }},
        {"no account with that record number",
         [](UndoAllFixture& f) {
             f.addAccount(Account, 1);
             f.addStatement(Account, 1, 0, true);
             f.addTrans(Account, 1, 1);
             return qint64{99};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"banks", "bankstat", "trans"})
            db->exec(QStringLiteral("DELETE FROM %1").arg(table).toUtf8());
        dialogs.clear();
        const qint64 recno = c.setUp(*this);
        const TableSnapshot before = tableSnapshot(*db, Written);
        EXPECT_FALSE(UndoALL(*db, dialogs, recno));
        expectMessages(dialogs, {Refused});
        EXPECT_EQ(tableSnapshot(*db, Written), before);
    }
}

TEST_F(UndoAllFixture, AFailureHalfWayLeavesEveryTableAsItWas) {
    const qint64 account = addAccount(Account, 3);
    for (int statno : {1, 2, 3}) addStatement(Account, statno, 0, statno < 3);
    // Integer division puts two transactions in each statement: 1 and 2 in statement 1, 3 and 4 in
    // 2, 5 and 6 in 3. Four of them therefore have to move.
    for (int transno = 1; transno <= 6; ++transno) addTrans(Account, 1 + (transno - 1) / 2, transno);
    const TableSnapshot before = tableSnapshot(*db, Written);

    int writes = 0;  // how many an un-reconcile writes, found by one that is undone
    {
        // This transaction is never committed, so leaving the block rolls the trial run back. The
        // hook receives a running number, and the last one it stores is the total.
        Transaction undone(*db);
        UndoALL(*db, dialogs, account, {[&](int n) { writes = n; }});
    }
    ASSERT_EQ(writes, 4 + 3 + 1);  // four transactions moved, three statements, the account
    ASSERT_EQ(tableSnapshot(*db, Written), before);

    // With 8 writes the failures come at 1, 4 and 8: at the start, half way and at the very last
    // one, when everything else has been done.
    for (int failAt : {1, writes / 2, writes}) {
        SCOPED_TRACE(failAt);
        // Also drops the success message of the trial run, which was shown although its writes
        // were undone.
        dialogs.clear();
        const UndoAllHooks hooks{[failAt](int n) {
            if (n == failAt) throw TallivarError(ErrorNumber::WriteFailed, "disk full");
        }};
        EXPECT_THROW(UndoALL(*db, dialogs, account, hooks), TallivarError);
        EXPECT_EQ(tableSnapshot(*db, Written), before);
        EXPECT_TRUE(dialogs.messages.empty());  // no success reported
    }
}

// A record that another copy has locked in a table the un-reconcile rewrites refuses it before
// anything changes, naming the record and who has it; unlocked, it runs.
TEST_F(UndoAllFixture, ARecordLockedElsewhereRefusesTheUnReconcileUntilItIsUnlocked) {
    const qint64 account = addAccount(Account, 2);
    addStatement(Account, 1, 10000, true);
    addStatement(Account, 2, 9000, false);
    addTrans(Account, 1, 1);
    const qint64 locked = addTrans(Account, 2, 2);
    for (const QString& table : Written) {
        SCOPED_TRACE(table.toStdString());
        dialogs.messages.clear();
        RecordLocks other(dir.path());
        ASSERT_TRUE(other.lock(table, table == "trans" ? locked : 1));
        const std::map<int, int> before = statementOfEachTransaction();

        EXPECT_FALSE(UndoALL(*db, dialogs, account));

        expectMessages(dialogs,
                       {{QStringLiteral("Warning"),
                         QStringLiteral("UnReconcile ALL cannot go ahead: record %1 of the table %2 is "
                                        "locked by %3\n\nNothing has been changed")
                             .arg(table == "trans" ? locked : 1)
                             .arg(table, LockHolder::self().describe()),
                         Icon::Exclamation}});
        EXPECT_EQ(statementOfEachTransaction(), before);
    }
    dialogs.messages.clear();
    EXPECT_TRUE(UndoALL(*db, dialogs, account));
    expectMessages(dialogs, {Done});
}
