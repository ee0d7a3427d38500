#include "data/record_locks.h"

#include <unistd.h>

#include <algorithm>

#include "data/server_location.h"
#include "data/server_locks.h"
#include "data/tallivar_error.h"

RecordLocks::RecordLocks(QString folder)
    : folder_(std::move(folder)), holderFile_(LockFiles::lockFolderOf(folder_)) {
    if (ServerLocation::names(folder_)) server_ = std::make_unique<ServerLocks>(folder_);
}

RecordLocks::~RecordLocks() { unlockAll(); }

RecordLocks::TableLocks& RecordLocks::lockFile(const QString& table) {
    const QString key = table.toLower();
    if (const auto found = tables_.find(key); found != tables_.end()) return *found;
    if (server_) return *tables_.insert(key, {-1, {}, false});
    const int fd = LockFiles::openLockFile(folder_, table, QStringLiteral("lock ") + table);
    return *tables_.insert(key, {fd, {}, false});
}

bool RecordLocks::lock(const QString& table, qint64 recno) {
    const QString statement = QStringLiteral("lock ") + table;
    // Byte 0 of the lock file is the table's shared hold: record numbers start at 1.
    if (recno < 1)
        throw TallivarError(ErrorNumber::InvalidArgument,
                            QStringLiteral("No record %1 in %2 to lock").arg(recno).arg(table), statement);
    TableLocks& t = lockFile(table);
    if (std::find(t.recnos.begin(), t.recnos.end(), recno) != t.recnos.end()) return true;
    if (server_ ? !server_->tryLockRecord(table, recno)
                : !LockFiles::tryLock(t.fd, LockFiles::record(recno), statement))
        return false;
    t.recnos.push_back(recno);
    sayWhatIsLocked();
    return true;
}

void RecordLocks::unlock(const QString& table, qint64 recno) {
    const auto found = tables_.find(table.toLower());
    if (found == tables_.end()) return;
    auto& recnos = found->recnos;
    const auto at = std::find(recnos.begin(), recnos.end(), recno);
    if (at == recnos.end()) return;
    // Within this holder's own lock on every record the byte stays locked by that one.
    if (server_)
        server_->unlockRecord(table, recno);
    else if (!found->everyRecord)
        LockFiles::unlock(found->fd, LockFiles::record(recno));
    recnos.erase(at);
    sayWhatIsLocked();
}

bool RecordLocks::lockEveryRecord(const QString& table) {
    TableLocks& t = lockFile(table);
    if (t.everyRecord) return true;
    if (server_ ? !server_->tryLockEveryRecord(table)
                : !LockFiles::tryLock(t.fd, LockFiles::everyRecord(),
                                      QStringLiteral("lock every record of ") + table))
        return false;
    t.everyRecord = true;
    sayWhatIsLocked();
    return true;
}

void RecordLocks::unlockEveryRecord(const QString& table) {
    const auto found = tables_.find(table.toLower());
    if (found == tables_.end() || !found->everyRecord) return;
    if (server_) {
        server_->unlockEveryRecord(table);
        found->everyRecord = false;
        return;
    }
    // Only the gaps between the records this holder had locked on their own are given back,
    // so that those stay locked throughout.
    std::vector<qint64> kept = found->recnos;
    std::sort(kept.begin(), kept.end());
    qint64 from = 1;
    for (qint64 recno : kept) {
        if (recno > from) LockFiles::unlock(found->fd, {from, recno - from, true});
        from = recno + 1;
    }
    LockFiles::unlock(found->fd, {from, 0, true});
    found->everyRecord = false;
    sayWhatIsLocked();
}

void RecordLocks::unlockAll() {
    if (server_) {
        for (auto t = tables_.cbegin(); t != tables_.cend(); ++t) {
            for (const qint64 recno : t->recnos) server_->unlockRecord(t.key(), recno);
            if (t->everyRecord) server_->unlockEveryRecord(t.key());
        }
    } else {
        for (const TableLocks& t : std::as_const(tables_)) ::close(t.fd);  // closing drops its locks
    }
    tables_.clear();
    sayWhatIsLocked();
}

std::optional<LockFiles::Conflict> RecordLocks::conflictOn(const QString& table,
                                                           std::optional<qint64> recno) {
    if (server_) return server_->recordConflict(table, recno);
    const TableLocks& t = lockFile(table);
    const LockRange range = recno ? LockFiles::record(*recno) : LockFiles::everyRecord();
    return LockFiles::conflictWith(t.fd, folder_, table, range, holderFile_.path());
}

std::vector<qint64> RecordLocks::locked(const QString& table) const {
    const auto found = tables_.constFind(table.toLower());
    return found == tables_.cend() ? std::vector<qint64>{} : found->recnos;
}

void RecordLocks::sayWhatIsLocked() {
    if (server_) return;  // the server's own lock table says who locks what
    QHash<QString, std::vector<LockRange>> locks;
    for (auto t = tables_.cbegin(); t != tables_.cend(); ++t) {
        std::vector<LockRange>& ranges = locks[t.key()];
        if (t->everyRecord) ranges.push_back(LockFiles::everyRecord());
        for (qint64 recno : t->recnos) ranges.push_back(LockFiles::record(recno));
    }
    holderFile_.update(locks);
}
