#pragma once

#include <QString>

// Fails one chosen write (xWrite) or sync (xSync) of one database's files (the file itself, its
// WAL, its journal) with the SQLite code a failing or full disk gives. It is a VFS shim over
// SQLite's default VFS, registered as "tallivar-faults" and made the default while a
// FaultInjection lives: every connection opened meanwhile goes through it, a screen model's
// own included, with no change to how the program opens its databases. Other files pass
// untouched. One FaultInjection at a time.
class FaultInjection {
public:
    enum Call { Write, Sync };

    static constexpr const char* VfsName = "tallivar-faults";

    explicit FaultInjection(const QString& databasePath);
    ~FaultInjection();
    FaultInjection(const FaultInjection&) = delete;
    FaultInjection& operator=(const FaultInjection&) = delete;

    // Counts the calls from now on and fails the n-th (from 1) with sqliteCode; 0 fails none.
    void failAt(Call call, int n, int sqliteCode);
    void failNone() { failAt(Write, 0, 0); }
    // The calls of that kind since the last failAt.
    int calls(Call call) const;
    // Whether the planned failure has happened.
    bool fired() const;
};
