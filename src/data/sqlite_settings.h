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

// On a network file system (when allowed) the log cannot work: a rollback journal.
inline constexpr const char* NetworkJournalMode = "PRAGMA journal_mode=DELETE";

// And the file locked once, when first read, for as long as the process has it open, so that
// no other machine's copy relies on the network's locks meanwhile: SQLite's "unix-excl" VFS,
// which unlike an exclusive locking mode still lets this process's other connections in.
// Nothing (the default VFS) where SQLite lacks it.
const char* networkVfs();

}  // namespace SqliteSettings
