#pragma once

#include <QString>

class Database;

// Whether the table has a row of that record number, marked deleted or not. Throws
// TallivarError (1, file missing) for a name that is no table of ours.
bool hasRecord(Database& db, const QString& table, qint64 recno);
