#pragma once

// The SQLite settings of the program's connections, in one place: the benchmarks' floor opens
// its database with the same, so that the import is measured against SQLite as it runs here.
namespace SqliteSettings {

// Process-wide, before the first connection opens: SQLite keeps no memory statistics, whose
// global mutex every allocation of every statement would take.
void configureProcess();

// The flags every connection opens with besides read/write/create: a connection is only ever
// used by the thread that opened it, so without SQLite's own locking each bind and step of a
// posting's million rows skips a mutex.
int openFlags();

// The journal of a database file: a write-ahead log, so that readers in other processes go on
// reading while a posting writes, and a posting killed half-way leaves the file as it was.
inline constexpr const char* JournalMode = "PRAGMA journal_mode=WAL";

// On a network file system (when allowed) the log cannot work: a rollback journal, and the
// file locked once for as long as the connection is open, as SQLite advises where its locks
// are not to be relied on, so that no other machine's copy writes it meanwhile.
inline constexpr const char* NetworkJournalMode = "PRAGMA journal_mode=DELETE";
inline constexpr const char* NetworkLockingMode = "PRAGMA locking_mode=EXCLUSIVE";

}  // namespace SqliteSettings
