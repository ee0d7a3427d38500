#pragma once

#include <QString>
#include <optional>

#include "data/lock_holder.h"

// One lock model for a table: holds on the whole table and locks on its records are byte-range
// locks on one lock file per table (an open-file-description lock, so two holders in one
// process exclude each other too), laid out so that they exclude each other as they must:
//   byte 0          a shared hold (read lock), which many may have;
//   byte N (N >= 1) the lock on record N;
//   bytes 1..       a lock on every record (an operation over all of a table's records);
//   bytes 0..       an exclusive hold, which excludes every other hold and lock.
namespace LockFiles {

constexpr const char* Folder = ".tallivar-locks";

LockRange sharedHold();
LockRange exclusiveHold();
LockRange record(qint64 recno);  // recno >= 1
LockRange everyRecord();

// The folder's lock folder, and the lock file of a table, opened for reading and writing; both
// are created shared with the folder when missing. Throws TallivarError when they cannot be.
QString lockFolderOf(const QString& folder);
int openLockFile(const QString& folder, const QString& table, const QString& statement);

// Takes the range at once; false when another holder's lock is in the way. Other failures
// throw TallivarError.
bool tryLock(int fd, const LockRange& range, const QString& statement);
void unlock(int fd, const LockRange& range);

// What stands in the way of a lock: a record another holder has locked, or that holder's hold
// on the table, and who that holder is.
struct Conflict {
    QString table;
    std::optional<qint64> record;
    std::optional<LockHolder> holder;

    // "record 17 of the table trans is locked by process 4242 (bs419) of user kim on machine
    // desk1", or "the table trans is in use by ..."; "another user" when the holder is unknown.
    QString describe() const;
};

// The lock in the way of `range` on the table's lock file (open as `fd`) and its holder, other
// than the holder whose file is `exceptFile`; nothing when the range is free now.
std::optional<Conflict> conflictWith(int fd, const QString& folder, const QString& table,
                                     const LockRange& range, const QString& exceptFile);

}  // namespace LockFiles
