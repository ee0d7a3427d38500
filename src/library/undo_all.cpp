#include "library/undo_all.h"

#include <QStringList>
#include <optional>
#include <vector>

#include "core/dialogs.h"
#include "data/account_contents.h"
#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/record_locks.h"
#include "data/unreconcile_queries.h"

namespace {

// The writes of one un-reconcile, inside the caller's database transaction.
class Unreconciler {
public:
    Unreconciler(Database& db, const UndoAllHooks& hooks) : q_(db), hooks_(hooks) {}

    void moveInto(int target, const std::vector<TransPlace>& tobemoved) {
        for (const TransPlace& t : tobemoved) {
            // A transaction already in the target costs no write and does not raise the count
            // given to the hook.
            if (t.statno == target) continue;
            q_.moveTransaction(t.recno, target);
            wrote();
        }
    }

    // Rows already marked deleted are walked too: the target opens, whatever else it is.
    void keepOnly(int target, const std::vector<BankStat>& statements) {
        for (const BankStat& s : statements) {
            if (s.statno == target)
                q_.reopenStatement(s.recno);
            else
                q_.deleteStatement(s.recno);
            wrote();
        }
    }

    void pointAccountAt(qint64 bankRecno, int target) {
        q_.setLastStatement(bankRecno, target);
        wrote();
    }

    std::vector<TransPlace> tobemoved(int bankno) { return q_.transactionsOutsideHolding(bankno); }
    std::vector<BankStat> everyStatement(int bankno) { return q_.everyStatement(bankno); }

private:
    void wrote() {
        ++written_;
        // An empty std::function throws when called, hence the test. A hook that throws leaves
        // before the commit is reached.
        if (hooks_.afterEachWrite) hooks_.afterEachWrite(written_);
    }

    UnreconcileQueries q_;
    // Held by reference, so the hooks must outlive this object.
    const UndoAllHooks& hooks_;
    int written_ = 0;
};

// The un-reconcile itself, one database transaction; false, with nothing written, when the
// account's lowest statement is not the lowest one that holds a transaction.
bool unreconcile(Database& db, const Bank& account, const UndoAllHooks& hooks) {
    Transaction tx(db);
    Unreconciler undo(db, hooks);
    const std::vector<TransPlace> tobemoved = undo.tobemoved(account.bankno);
    const Seek<BankStat> lowest = Bookkeeping(db).seekStatement(account.bankno);
    // The order of the tests matters: front() needs a list that is not empty, and the row is read
    // only after an exact find. The front element stands for the lowest statement in use, so the
    // list must come ordered by statement number. With statements 3, 4 and 5, transactions in 4
    // and 5 are refused, as 3 is not 4; transactions in 3 and 5 give target 3.
    if (tobemoved.empty() || !lowest.exact || lowest.row->statno != tobemoved.front().statno) return false;
    const int target = tobemoved.front().statno;
    // Transactions move out before their old statements are deleted.
    undo.moveInto(target, tobemoved);
    undo.keepOnly(target, undo.everyStatement(account.bankno));
    undo.pointAccountAt(account.recno, target);
    tx.commit();
    return true;
}

// The tables an un-reconcile rewrites, every record of each locked for its length: a record
// that another copy has locked, or a table it holds alone, refuses it before anything changes.
const QStringList RewrittenTables = {QStringLiteral("banks"), QStringLiteral("bankstat"),
                                     QStringLiteral("trans")};

std::optional<LockFiles::Conflict> lockEveryRecord(RecordLocks& locks) {
    for (const QString& table : RewrittenTables)
        if (!locks.lockEveryRecord(table)) {
            std::optional<LockFiles::Conflict> conflict = locks.conflictOn(table);
            return conflict ? conflict : LockFiles::Conflict{table, {}, {}};
        }
    return std::nullopt;
}

}  // namespace

bool UndoALL(Database& db, Dialogs& dialogs, qint64 bankRecno, const UndoAllHooks& hooks) {
    RecordLocks locks(db.folder());
    if (const std::optional<LockFiles::Conflict> conflict = lockEveryRecord(locks)) {
        dialogs.message({QStringLiteral("Warning"),
                         QStringLiteral("UnReconcile ALL cannot go ahead: %1\n\nNothing has been changed")
                             .arg(conflict->describe()),
                         Icon::Exclamation});
        return false;
    }
    const std::optional<Bank> account = bankByRecno(db, bankRecno);
    if (!account || !unreconcile(db, *account, hooks)) {
        dialogs.message(
            {QStringLiteral("Warning"), QStringLiteral("Unable to perform this operation"), Icon::Question});
        return false;
    }
    dialogs.message({QStringLiteral("Confirmation"),
                     QStringLiteral("All statments in this account have been Un-Reconciled"),
                     Icon::Information});
    return true;
}
