#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "data/lock_files.h"
#include "data/lock_holder.h"

class ServerLocks;

// Locks on single records of the tables of one folder, seen by every process and user: a lock
// on the table's lock file at the record number (lock_files.h), so that a record lock and a
// hold on the whole table exclude each other. A lock that another holder has is refused at
// once, never waited for; the system releases every lock of a process that ends. For books on
// a server the locks are the server's advisory locks (server_locks.h).
class RecordLocks {
public:
    explicit RecordLocks(QString folder);
    ~RecordLocks();
    RecordLocks(const RecordLocks&) = delete;
    RecordLocks& operator=(const RecordLocks&) = delete;

    // Locks the record (recno >= 1); false when another holder has it, or holds the table
    // exclusively. A record this holder has locked already is locked. Throws TallivarError
    // when the lock file cannot be opened.
    bool lock(const QString& table, qint64 recno);
    void unlock(const QString& table, qint64 recno);
    void unlockAll();

    // Locks every record of the table at once, for an operation over all of them; false when
    // another holder has a record locked or holds the table exclusively.
    bool lockEveryRecord(const QString& table);
    void unlockEveryRecord(const QString& table);

    // What stands in the way of locking the record (or, with no record, every record): the
    // record another holder has locked or its hold on the table, and who that is.
    std::optional<LockFiles::Conflict> conflictOn(const QString& table, std::optional<qint64> recno = {});

    // The record numbers this holder has locked in the table, in the order they were locked.
    std::vector<qint64> locked(const QString& table) const;

private:
    struct TableLocks {
        int fd = -1;
        std::vector<qint64> recnos;
        bool everyRecord = false;
    };
    TableLocks& lockFile(const QString& table);
    void sayWhatIsLocked();

    QString folder_;
    QHash<QString, TableLocks> tables_;  // lower-cased table name -> its lock file and locks
    HolderFile holderFile_;
    std::unique_ptr<ServerLocks> server_;
};
