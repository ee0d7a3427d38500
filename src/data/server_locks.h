#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "data/holds.h"

class ServerConnection;

// Table holds and record locks on a server: session advisory locks, which the server drops
// when the session ends, however its client died. The keys (see the README):
// - a table hold is the two-number key (schema key, table number), shared or exclusive;
// - a record lock is the one-number key schema key × 2^48 + table number × 2^40 + recno,
//   taken with a shared hold on its table, so that a whole-table operation (which holds the
//   table exclusively) and a record lock exclude each other.
// The schema key is the low 16 bits of the schema name's hash (key1 keeps all 32 bits); the
// table number is the table's place in the schema's list of tables.
class ServerLocks {
public:
    explicit ServerLocks(const QString& setting);
    ~ServerLocks();

    // False when another session has it (or holds it in the other mode).
    bool tryHold(const QString& table, HoldMode mode);
    void releaseHold(const QString& table, HoldMode mode);
    bool tryLockRecord(const QString& table, qint64 recno);
    void unlockRecord(const QString& table, qint64 recno);
    void releaseEverything();
    // Who else holds the table: "bs419 kim@desk pid 4242 (role kim)"; nothing when none does.
    std::optional<QString> holderOf(const QString& table);

private:
    bool call(const QString& sql);
    std::unique_ptr<ServerConnection> connection_;
    qint32 schemaKey_ = 0;
};

// The number a table's locks are keyed by; throws for a table that is not ours.
int serverTableNumber(const QString& table);
