/*
 * Finds the process that holds a lock on a file by matching the file's device and inode against
 * the lines of /proc/locks, then reads the program and user from that process's own /proc entry.
 * The steps run one after the other without a common snapshot, so the process may end in between;
 * its program or user is then left empty and the pid is still reported.
 */
#include "data/lock_holder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>

namespace {

// "08:01:1234567", the device and inode as /proc/locks writes them.
QString lockTableKey(const struct stat& st) {
    // Device numbers are hexadecimal with at least two digits, the inode is decimal: major 253 and
    // minor 0 begin the key with "fd:00".
    return QStringLiteral("%1:%2:%3")
        .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
        .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
        .arg(static_cast<qulonglong>(st.st_ino));
}

// The pids of the granted locks on the file; a waiter's line ("->") holds nothing.
QList<qint64> lockingPids(const QString& key) {
    QFile table(QStringLiteral("/proc/locks"));
    if (!table.open(QIODevice::ReadOnly)) return {};
    QList<qint64> pids;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "1:" type mode access pid dev:inode start end
        if (fields.size() < 6 || fields.contains(QLatin1String("->"))) continue;
        if (fields.at(5).compare(key, Qt::CaseInsensitive) != 0) continue;
        bool ok = false;
        const qint64 pid = fields.at(4).toLongLong(&ok);
        // Some locks belong to no single process and are listed with pid -1; they cannot be named.
        if (ok && pid > 0) pids << pid;
    }
    return pids;
}

QString programOf(qint64 pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
}

QString userOf(qint64 pid) {
    struct stat st {};
    if (::stat(QStringLiteral("/proc/%1").arg(pid).toLocal8Bit().constData(), &st) != 0) return {};
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[1024];
    if (getpwuid_r(st.st_uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    // Without an account entry, or with one too long for the buffer, the user's number stands in
    // for the name.
    return QString::number(st.st_uid);
}

}  // namespace

QString LockHolder::describe() const {
    QString text = QStringLiteral("process %1").arg(pid);
    if (!program.isEmpty()) text += QStringLiteral(" (%1)").arg(program);
    if (!user.isEmpty()) text += QStringLiteral(" of user %1").arg(user);
    return text;
}

std::optional<LockHolder> lockHolder(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    const QList<qint64> pids = lockingPids(lockTableKey(st));
    if (pids.isEmpty()) return std::nullopt;
    // The first pid stays when all are this process; otherwise the first other one wins: for
    // process 50, the list 50, 70, 80 gives 70.
    qint64 pid = pids.first();
    for (qint64 p : pids)
        if (p != ::getpid()) {
            pid = p;
            break;
        }
    return LockHolder{pid, programOf(pid), userOf(pid)};
}
