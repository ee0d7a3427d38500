#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "data/lock_files.h"
#include "data/lock_holder.h"

enum class HoldMode { Shared, Exclusive };

class ServerLocks;

// Shared and exclusive holds on the tables of one folder, seen by every process and user: a
// lock on the table's lock file (lock_files.h), which a record lock of the table stands in the
// way of too. A hold that cannot be had is refused at once (error 1705, naming what is in the
// way and who has it), never waited for; the system releases every hold of a process that ends.
// For books on a server the holds are the server's advisory locks (server_locks.h).
class TableHolds {
public:
    explicit TableHolds(QString folder);
    ~TableHolds();
    TableHolds(const TableHolds&) = delete;
    TableHolds& operator=(const TableHolds&) = delete;

    // Takes (or changes) the hold on a table; throws TallivarError 1705 when another holder
    // refuses it. A refused change keeps the former hold.
    void hold(const QString& table, HoldMode mode);
    // Takes every hold or none: on a refusal the holds taken by this call are given back.
    void holdAll(const QStringList& tables, HoldMode mode);
    void release(const QString& table);
    void releaseAll();

    bool isHeld(const QString& table) const { return held_.contains(table.toLower()); }
    // The mode this holder holds the table in; nothing when it does not hold it.
    std::optional<HoldMode> mode(const QString& table) const;
    // What stands in the way of holding the table in `mode` now: another holder's hold or a
    // record it has locked, and who that is; nothing when the hold could be had.
    std::optional<LockFiles::Conflict> conflictOn(const QString& table, HoldMode mode) const;
    // Who else holds the table, or a record of it ("process 4242 (bs419) of user kim on machine
    // desk1"); nothing when no one stands in the way of an exclusive hold, or no one says who.
    std::optional<QString> holderOf(const QString& table) const;
    const QString& folder() const { return folder_; }

private:
    struct Held {
        int fd;
        HoldMode mode;
    };
    // hold() without telling the holder file; false when nothing changed.
    bool holdOne(const QString& table, HoldMode mode);
    bool take(int fd, std::optional<HoldMode> former, HoldMode mode, const QString& statement);
    void sayWhatIsHeld();

    QString folder_;
    QHash<QString, Held> held_;  // lower-cased table name -> its lock file and mode
    HolderFile holderFile_;
    std::unique_ptr<ServerLocks> server_;
    bool holdOnServer(const QString& table, std::optional<HoldMode> former, HoldMode mode);
};
