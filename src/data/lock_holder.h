#pragma once

#include <QString>
#include <optional>

// A process that holds a lock on a file, as the system's lock table names it.
struct LockHolder {
    qint64 pid = 0;
    QString program;  // empty when the system does not say
    QString user;     // empty when the system does not say

    // "process 4242 (bs419) of user kim", leaving out what is not known.
    QString describe() const;
};

// Who holds a lock on the file, another process rather than this one when both do; nothing on
// a system without a lock table (/proc/locks) or when no holder is listed.
std::optional<LockHolder> lockHolder(const QString& path);
