#pragma once

#include <QString>
#include <vector>

class Database;

// What a copy of the books moved and verified, per table.
struct TableCopied {
    QString table;
    qint64 rows = 0;
    QString checksum;  // SHA-256 of the table's rows in recno order, as both engines read them
};

// Copies every table of the data folder's set (bookkeeping, suite and history tables,
// seqnumbs) from one set of books to another, on either engine, keeping each row's recno; on a
// server the record-number sequences are set past the copied rows. A destination that holds
// books (a row in a table that clearing all data empties) is refused (TallivarError 1105)
// untouched; its other tables (seqnumbs, wsecfile, predicts, monthend) take the source's rows. The copy is
// one transaction on the destination, verified before it commits: the rows read back from the destination
// must have the source's count and checksum, else nothing is kept.
std::vector<TableCopied> copyBooks(Database& from, Database& to);

// True when a table that clearing all data empties holds a row.
bool holdsBooks(Database& db);

// Writes the books into a new SQLite file at `path` (a data folder's tallivar.db, under another
// name): the safety copy of books on a server. Refuses a path that exists; what was written of
// a copy that fails is removed (TallivarError 1105).
void copyBooksToFile(Database& from, const QString& path);
