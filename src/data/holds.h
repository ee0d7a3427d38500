#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

enum class HoldMode { Shared, Exclusive };

class ServerLocks;

// Shared and exclusive holds on the tables of one folder, seen by every process: an advisory
// lock file per table. A hold that cannot be had is refused at once (error 1705), never
// waited for; the system releases every hold of a process that ends. For books on a server
// the holds are the server's advisory locks (server_locks.h).
class TableHolds {
public:
    explicit TableHolds(QString folder);
    ~TableHolds();
    TableHolds(const TableHolds&) = delete;
    TableHolds& operator=(const TableHolds&) = delete;

    // Takes (or changes) the hold on a table; throws TallivarError 1705 when another holder
    // refuses it. A refused change keeps the former hold unless the system lost it meanwhile.
    void hold(const QString& table, HoldMode mode);
    // Takes every hold or none: on a refusal the holds taken by this call are given back.
    void holdAll(const QStringList& tables, HoldMode mode);
    void release(const QString& table);
    void releaseAll();

    bool isHeld(const QString& table) const { return held_.contains(table.toLower()); }
    // The mode this holder holds the table in; nothing when it does not hold it.
    std::optional<HoldMode> mode(const QString& table) const;
    // Who else holds the table, as the system names the process ("process 4242 (bs419) of
    // user kim"); nothing when the system does not say.
    std::optional<QString> holderOf(const QString& table) const;
    const QString& folder() const { return folder_; }

private:
    struct Held {
        int fd;
        HoldMode mode;
    };
    QString lockPath(const QString& table) const;

    QString folder_;
    QHash<QString, Held> held_;  // lower-cased table name -> its lock file and mode
    std::unique_ptr<ServerLocks> server_;
    void holdOnServer(const QString& key, HoldMode mode);
};
