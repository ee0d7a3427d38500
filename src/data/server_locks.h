#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "data/holds.h"
#include "data/lock_files.h"

class ServerConnection;

// Table holds and record locks on a server: session advisory locks, which the server drops
// when the session ends, however its client died. The keys (see the README):
// - a table hold is the two-number key (schema key, table number), shared or exclusive;
// - a record lock is the one-number key (schema key & 0xFFFF) << 48 | table number << 40 |
//   recno, taken with a shared hold on its table and a shared lock on the table's records
//   gate (schema key, 65536 + table number);
// - a lock on every record of a table is the records gate taken exclusively, with a shared
//   hold on the table;
// so that a whole-table hold and a record lock exclude each other, as on SQLite. The schema key
// is the first four bytes of the SHA-1 of the schema name; the table number is the table's
// place (from 1) in the program's list of tables. Who holds a lock comes from the other
// session's application_name ("bs419 USER@MACHINE pid N").
class ServerLocks {
public:
    explicit ServerLocks(const QString& setting);
    ~ServerLocks();

    // False when another session has it (or holds it in the other mode).
    bool tryHold(const QString& table, HoldMode mode);
    void releaseHold(const QString& table, HoldMode mode);
    bool tryLockRecord(const QString& table, qint64 recno);
    void unlockRecord(const QString& table, qint64 recno);
    bool tryLockEveryRecord(const QString& table);
    void unlockEveryRecord(const QString& table);

    // What another session has that stands in the way of a hold in `mode`, or of a record
    // lock (every record with none), and who that session is; nothing when none does.
    std::optional<LockFiles::Conflict> holdConflict(const QString& table, HoldMode mode);
    std::optional<LockFiles::Conflict> recordConflict(const QString& table, std::optional<qint64> recno);

private:
    bool call(const QString& sql);
    std::optional<LockHolder> otherHolder(const QString& condition);
    std::unique_ptr<ServerConnection> connection_;
    qint32 schemaKey_ = 0;
};

// The number a table's locks are keyed by; throws for a table that is not ours.
int serverTableNumber(const QString& table);
// "bs419 kim@desk pid 4242" as a holder: what a session's application_name says of it.
std::optional<LockHolder> holderFromApplicationName(const QString& name);
