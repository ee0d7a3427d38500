/*
 * Looks for the record first, so a missing one is never locked.
 */
#include "library/translock.h"

#include "data/record_locks.h"
#include "data/record_queries.h"

bool translock(Database& db, RecordLocks& locks, const QString& table, qint64 recno) {
    return hasRecord(db, table, recno) && locks.lock(table, recno);
}
