#pragma once

#include <QString>

class Database;
class RecordLocks;

// Locks the record of that number in the table, for as long as the locks hold it or the
// process runs; the locks keep the list of the records held (wflocklist). False, at once, when
// another holder has locked it, or when the table has no such record.
bool translock(Database& db, RecordLocks& locks, const QString& table, qint64 recno);
