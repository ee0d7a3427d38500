#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class ServerLocks;

// Locks on single records of the tables of one folder, seen by every process: a byte-range
// lock on the table's lock file at the record number (an open-file-description lock, so two
// holders in one process refuse each other too). A lock that another holder has is refused at
// once, never waited for; the system releases every lock of a process that ends. For books on
// a server the locks are the server's advisory locks (server_locks.h).
class RecordLocks {
public:
    explicit RecordLocks(QString folder);
    ~RecordLocks();
    RecordLocks(const RecordLocks&) = delete;
    RecordLocks& operator=(const RecordLocks&) = delete;

    // Locks the record; false when another holder has it. A record this holder has locked
    // already is locked. Throws TallivarError when the lock file cannot be opened.
    bool lock(const QString& table, qint64 recno);
    void unlock(const QString& table, qint64 recno);
    void unlockAll();

    // The record numbers this holder has locked in the table, in the order they were locked.
    std::vector<qint64> locked(const QString& table) const;

private:
    struct TableLocks {
        int fd = -1;
        std::vector<qint64> recnos;
    };
    int lockFile(const QString& table);

    QString folder_;
    QHash<QString, TableLocks> tables_;  // lower-cased table name -> its lock file and locks
    std::unique_ptr<ServerLocks> server_;
};
