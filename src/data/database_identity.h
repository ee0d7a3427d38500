#pragma once

class Database;

// What an opened SQLite file is to this program, read before anything is written to it.
enum class FileIdentity {
    Empty,     // no table yet: it becomes a tallivar.db
    Current,   // marked as ours, of this schema version
    Older,     // marked as ours, of an older schema version: it is upgraded
    Unmarked,  // made before the marking: application id 0, our tables and columns only
    Newer,     // marked as ours by a newer version of the program
    Foreign,   // anything else: another program's database
};

FileIdentity identify(Database& db);
