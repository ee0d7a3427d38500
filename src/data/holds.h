#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

enum class HoldMode { Shared, Exclusive };

// Shared and exclusive holds on the tables of one folder, seen by every process: an advisory
// lock file per table. A hold that cannot be had is refused at once (error 1705), never
// waited for; the system releases every hold of a process that ends.
class TableHolds {
public:
    explicit TableHolds(QString folder);
    ~TableHolds();
    TableHolds(const TableHolds&) = delete;
    TableHolds& operator=(const TableHolds&) = delete;

    // Takes (or changes) the hold on a table; throws TallivarError 1705 when another holder refuses it.
    void hold(const QString& table, HoldMode mode);
    // Takes every hold or none: on a refusal the holds taken by this call are given back.
    void holdAll(const QStringList& tables, HoldMode mode);
    void release(const QString& table);
    void releaseAll();

    bool isHeld(const QString& table) const { return fds_.contains(table.toLower()); }
    const QString& folder() const { return folder_; }

private:
    QString lockPath(const QString& table) const;

    QString folder_;
    QHash<QString, int> fds_;  // lower-cased table name -> lock file descriptor
};
