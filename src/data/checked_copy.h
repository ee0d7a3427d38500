#pragma once

#include <QString>
#include <utility>
#include <vector>

class Database;

// The rows a table must hold in a copy for the copy to be whole.
struct ExpectedRows {
    QString table;
    qint64 rows = 0;
};

// Writes a copy of the database that is either whole under `path` or not there at all: the copy
// is written under `temporaryPath` (in the same folder), synced, checked (SQLite's quick check
// and the rows of each table in `expected`) and only then renamed to `path`, never over a file
// that is there. Whatever fails (the copy, the check, the rename) removes the temporary file and
// is thrown as TallivarError 1105 that says why; a kill half-way leaves only the temporary file.
void writeCheckedCopy(Database& db, const QString& path, const QString& temporaryPath,
                      const std::vector<ExpectedRows>& expected);
